#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>

#include "engine/store/MemoryStore.h"
#include "engine/system/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

enum class Outcome { Ok, Damaged, Unusable };

// Damage is something in the file's bytes; every other failure is about the place it lives in
// (missing folder, no permission, locked, I/O) and must never cost the player the file.
Outcome Classify(int rc) {
    const int primary = rc & 0xff;
    return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? Outcome::Damaged
                                                                   : Outcome::Unusable;
}

std::string Errmsg(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    return text;
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// Reads every row of the table. Rows whose type tag or value cannot be read (the file was edited
// by hand, or written by something else) are skipped and counted in `skipped`.
int LoadRows(sqlite3* db, const std::function<void(std::string, StoreValue)>& put, int& skipped) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT ||
            sqlite3_column_type(st.s, 1) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)),
                        sqlite3_column_bytes(st.s, 0));
        std::string type(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1)),
                         sqlite3_column_bytes(st.s, 1));
        const int valueType = sqlite3_column_type(st.s, 2);
        if (type == kTypeInt && valueType == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st.s, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                ++skipped;
                continue;
            }
            put(std::move(key), StoreValue(static_cast<int>(v)));
        } else if (type == kTypeFloat &&
                   (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            put(std::move(key), StoreValue(static_cast<float>(sqlite3_column_double(st.s, 2))));
        } else if (type == kTypeFloat && valueType == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            put(std::move(key), StoreValue(std::numeric_limits<float>::quiet_NaN()));
        } else if (type == kTypeString && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
            const void* bytes = valueType == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(st.s, 2))
                                    : sqlite3_column_blob(st.s, 2);
            const int n = sqlite3_column_bytes(st.s, 2);
            put(std::move(key), StoreValue(n > 0 ? std::string(static_cast<const char*>(bytes), n)
                                                 : std::string()));
        } else {
            ++skipped;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// "<path>.damaged-<UTC time>", with a counter when a file of that name is already there.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".damaged-" + UtcStamp();
    std::error_code ec;
    std::string name = base;
    for (int i = 1; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++i)
        name = base + "-" + std::to_string(i);
    return name;
}

// Moves the damaged file and its log aside; a leftover log must not be replayed into the fresh
// file. Returns false (with a reason) when the main file cannot be moved.
bool SetAside(const std::string& path, const std::string& aside, std::string& reason) {
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    }
    fs::remove(path + "-shm", ec);
    return true;
}

// Fills `memory` from a store file that cannot be opened for writing. A plain read-only open
// needs the shared-memory file of the log, which a read-only folder may lack; without a log
// whose content would be missed, the file can be read as immutable instead.
void LoadReadOnly(const std::string& path, MemoryStore& memory) {
    auto put = [&](std::string k, StoreValue v) { memory.Load(k, std::move(v)); };
    auto load = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        int skipped = 0;
        if (rc == SQLITE_OK) rc = LoadRows(db, put, skipped);
        sqlite3_close(db);
        return rc == SQLITE_OK;
    };
    if (load(path, SQLITE_OPEN_READONLY)) return;
    std::error_code ec;
    const auto walSize = fs::file_size(path + "-wal", ec);
    if (!ec && walSize > 0) return;
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    load(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

}  // namespace

struct SqliteStore::Attempt {
    Outcome outcome = Outcome::Unusable;
    std::string reason;
    std::shared_ptr<SqliteStore> store;
};

SqliteStore::SqliteStore(std::string path, sqlite3* db) : _path(std::move(path)), _db(db) {}

SqliteStore::~SqliteStore() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_deleteAll);
    sqlite3_close(_db);
}

bool SqliteStore::Prepare(std::string& error) {
    const char* upsert =
        "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    for (auto [sql, out] :
         {std::pair{upsert, &_upsert}, std::pair{"DELETE FROM kv WHERE key = ?1", &_delete},
          std::pair{"DELETE FROM kv", &_deleteAll}}) {
        const int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        if (rc != SQLITE_OK) {
            error = Errmsg(_db, rc);
            return false;
        }
    }
    return true;
}

SqliteStore::Attempt SqliteStore::TryOpen(const std::string& path) {
    Attempt a;
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // From here the store owns the handle, so every early return closes it.
    std::shared_ptr<SqliteStore> store(new SqliteStore(path, db));
    auto fail = [&](int code, const std::string& why) {
        a.outcome = Classify(code);
        a.reason = why;
        return a;
    };
    if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    {
        Statement st;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW) return fail(rc, Errmsg(db, rc));
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        if (!verdict || std::string(verdict) != "ok")
            return fail(SQLITE_CORRUPT,
                        std::string("integrity check: ") + (verdict ? verdict : "no answer"));
    }
    {
        // A table of this name with other columns: a database, but not a store. Checked
        // before anything is written, so a file set aside keeps its bytes.
        Statement st;
        rc = sqlite3_prepare_v2(db,
                                "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
                                -1, &st.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, Errmsg(db, rc));
        if (rc == SQLITE_ROW) {
            Statement probe;
            rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &probe.s, nullptr);
            if ((rc & 0xff) == SQLITE_ERROR)
                return fail(SQLITE_CORRUPT, "unexpected table layout: " + Errmsg(db, rc));
            if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
        }
    }
    {
        Statement st;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &st.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW) return fail(rc, Errmsg(db, rc));
        const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        if (!mode || std::string(mode) != "wal")
            return fail(SQLITE_CANTOPEN, "cannot keep a write-ahead log next to the file");
    }
    rc = sqlite3_exec(db,
                      "PRAGMA synchronous = FULL;"
                      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL,"
                      " type TEXT NOT NULL, value) WITHOUT ROWID;"
                      "BEGIN IMMEDIATE; COMMIT;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(rc, Errmsg(db, rc));
    }
    std::string error;
    // The right columns without the key constraint the writes rely on.
    if (!store->Prepare(error)) return fail(SQLITE_CORRUPT, "unexpected table layout: " + error);

    int skipped = 0;
    rc = LoadRows(
        db, [&](std::string k, StoreValue v) { store->_values.insert_or_assign(k, std::move(v)); },
        skipped);
    if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
    if (skipped > 0)
        Log::Warning("Key-value store " + path + ": ignored " + std::to_string(skipped) +
                     " unreadable entries");
    a.outcome = Outcome::Ok;
    a.store = std::move(store);
    return a;
}

std::shared_ptr<KeyValueStore> SqliteStore::Open(const std::string& path) {
    Attempt a = TryOpen(path);
    if (a.outcome == Outcome::Damaged) {
        const std::string aside = AsideName(path);
        std::string why;
        if (SetAside(path, aside, why)) {
            Log::Warning("Key-value store " + path + " is damaged (" + a.reason +
                         "); moved it to " + aside + " and started a fresh store");
            a = TryOpen(path);
        } else {
            a.outcome = Outcome::Unusable;
            a.reason += "; could not move it aside: " + why;
        }
    }
    if (a.outcome == Outcome::Ok) return a.store;

    // The folder or file cannot be written: run on memory, keeping what can still be read so
    // the session starts from the player's progress.
    auto memory = std::make_shared<MemoryStore>();
    std::error_code ec;
    if (a.outcome == Outcome::Unusable && fs::is_regular_file(path, ec))
        LoadReadOnly(path, *memory);
    Log::Warning("Key-value store " + path + " cannot be used (" + a.reason +
                 "); values are kept in memory for this session only");
    return memory;
}

std::optional<StoreValue> SqliteStore::Read(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool SqliteStore::Run(sqlite3_stmt* statement, const std::string& what) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    ++_failedWrites;
    Log::Error("Key-value store " + _path + ": could not " + what + " (" + Errmsg(_db, rc) +
               "); the change holds for this session only");
    return false;
}

bool SqliteStore::Write(const std::string& key, const StoreValue& value) {
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_upsert, 2, StoreValueTypeName(value), -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int64(_upsert, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        if (std::isnan(*f))
            sqlite3_bind_null(_upsert, 3);
        else
            sqlite3_bind_double(_upsert, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(_upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    Run(_upsert, "save \"" + key + "\"");
    _values.insert_or_assign(key, value);
    return true;
}

void SqliteStore::Erase(const std::string& key) {
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Run(_delete, "delete \"" + key + "\"");
    _values.erase(key);
}

void SqliteStore::EraseAll() {
    Run(_deleteAll, "delete every key");
    _values.clear();
}

}  // namespace eng
