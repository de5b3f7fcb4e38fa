#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/store/MemoryStore.h"
#include "engine/system/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

enum class Outcome { Ok, Damaged, Unusable };

// Whether the process may change the file (and make the log beside it): a read-only
// answer from SQLite then comes from the file's own bytes, not from where it lives. Asks the
// system rather than the permission bits, so a read-only mount counts for root too.
bool PlaceWritable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    return ::access(folder.c_str(), W_OK) == 0;
}

// Damage is something in the file's bytes; a failure that comes from the place the file lives
// in (missing folder, no permission, read-only mount, locked, full, I/O) must never cost the
// player the file. So: a file SQLite calls damaged is; in a place the process may write, any
// failure but those of the place is the file's (a read-only or newer format in its header,
// for one); elsewhere the place is the cause.
Outcome Classify(int rc, const std::string& path) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Outcome::Damaged;
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_CANTOPEN:
            return Outcome::Unusable;
        default:
            return PlaceWritable(path) ? Outcome::Damaged : Outcome::Unusable;
    }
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

// A key the game never uses: open writes it, reads it back and deletes it, to prove the file
// keeps writes. A start-up killed in between leaves it behind; loading skips it and the next
// open deletes it.
const std::string kProbeKey("\0zindle write probe", 19);

// What a scan of the table found.
struct Rows {
    std::map<std::string, StoreValue, std::less<>> values;
    int skipped = 0;     // rows whose type tag or value cannot be read, or that are too long
    int duplicates = 0;  // keys found in more than one row
};

// Reads every row of the table, in whatever order the file holds them. Rows whose type tag or
// value cannot be read (the file was edited by hand, or written by something else) are
// skipped. A key in two rows can only come from damage; which row is newer is unknown, so
// such a key keeps no value at all rather than one that depends on the order of the rows.
int LoadRows(sqlite3* db, Rows& rows) {
    Statement st;
    // NOT INDEXED: the rows themselves, not an index that may disagree with them.
    int rc =
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv NOT INDEXED", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::set<std::string, std::less<>> doubled;
    auto put = [&](std::string key, StoreValue value) {
        if (key == kProbeKey) return;
        if (!KeyValueStore::Refusal(key, value).empty()) {
            ++rows.skipped;
            return;
        }
        if (doubled.count(key)) return;
        if (rows.values.count(key)) {
            ++rows.duplicates;
            rows.values.erase(key);
            doubled.insert(std::move(key));
            return;
        }
        rows.values.emplace(std::move(key), std::move(value));
    };
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT ||
            sqlite3_column_type(st.s, 1) != SQLITE_TEXT) {
            ++rows.skipped;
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
                ++rows.skipped;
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
            const int n = sqlite3_column_bytes(st.s, 2);
            if (size_t(n) > KeyValueStore::kMaxValueBytes) {
                ++rows.skipped;
                continue;
            }
            const void* bytes = valueType == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(st.s, 2))
                                    : sqlite3_column_blob(st.s, 2);
            put(std::move(key),
                StoreValue(n > 0 && bytes ? std::string(static_cast<const char*>(bytes), n)
                                          : std::string()));
        } else {
            ++rows.skipped;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs a statement that answers one text row (a pragma's verdict) into `out`; SQLite's code.
int Verdict(sqlite3* db, const char* sql, std::string& out) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return rc;
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    out = text ? text : "";
    return SQLITE_OK;
}

// Files up to this size (with their log) get the full integrity check, which also compares
// every index with its table; a store is a few kilobytes. Larger ones get the quick check.
constexpr std::uintmax_t kFullCheckBytes = 4u << 20;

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

// Reads what can still be read of a store file without changing it: the values of a file
// that cannot be opened for writing, or of a damaged one being set aside. A plain read-only
// open needs the shared-memory file of the log, which a read-only folder may lack; without a
// log whose content would be missed, the file can be read as immutable instead. Rows before
// a damaged page are kept.
Rows ReadWhatCan(const std::string& path) {
    Rows rows;
    auto load = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        Rows attempt;
        if (rc == SQLITE_OK) rc = LoadRows(db, attempt);
        sqlite3_close(db);
        if (attempt.values.size() + size_t(attempt.skipped) >
            rows.values.size() + size_t(rows.skipped))
            rows = std::move(attempt);
        return rc == SQLITE_OK;
    };
    if (load(path, SQLITE_OPEN_READONLY)) return rows;
    std::error_code ec;
    const auto walSize = fs::file_size(path + "-wal", ec);
    if (!ec && walSize > 0) return rows;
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
    return rows;
}

// How long a file may stay locked by another process that writes nothing before the store
// stops waiting for it (and a start runs on memory, a write holds for the session only).
constexpr auto kLockQuietLimit = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(2);

// A fingerprint of the store file and its log as the file system shows them (identity, size,
// time of the last change): every write another process commits changes it.
std::uint64_t FileMarks(const std::string& path) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const char* suffix : {"", "-wal", "-journal"}) {
        struct stat st {};
        if (::stat((path + suffix).c_str(), &st) != 0) {
            mix(0);
            continue;
        }
        mix(std::uint64_t(st.st_ino));
        mix(std::uint64_t(st.st_size));
        mix(std::uint64_t(st.st_mtim.tv_sec));
        mix(std::uint64_t(st.st_mtim.tv_nsec));
    }
    return h;
}

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

struct SqliteStore::Attempt {
    Outcome outcome = Outcome::Unusable;
    std::string reason;
    std::shared_ptr<SqliteStore> store;
};

SqliteStore::SqliteStore(std::string path, sqlite3* db) : _path(std::move(path)), _db(db) {}

// Another game on the same file (a second window) holds it while it commits a write. A fixed
// time limit is the wrong measure of that: a waiter only gets in when its retry falls between
// two of the other's commits, so while the other writes one thing after another the waiter
// loses every time, and on a loaded machine, where each synced commit can take a good part of
// a second, a few saves in a row outlast any short limit. That cost a start its file for the
// whole session. So the store waits as long as the other process keeps changing the file, and
// gives up only when the file has stayed locked without a change for kLockQuietLimit: a
// program that holds the file and does nothing with it.
int SqliteStore::WaitForTheFile(void* store, int attempt) {
    auto& self = *static_cast<SqliteStore*>(store);
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t marks = FileMarks(self._path);
    if (attempt == 0 || marks != self._lockMarks) {
        self._lockMarks = marks;
        self._lockQuietSince = now;
    } else if (now - self._lockQuietSince >= kLockQuietLimit) {
        return 0;
    }
    std::this_thread::sleep_for(kLockPoll);
    return 1;
}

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
        a.outcome = Classify(code, path);
        a.reason = why;
        return a;
    };
    if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, WaitForTheFile, store.get());
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    {
        std::error_code ec, walEc;
        const std::uintmax_t size = fs::file_size(path, ec);
        const std::uintmax_t wal = fs::file_size(path + "-wal", walEc);
        const bool full = !ec && (walEc ? 0 : wal) + size <= kFullCheckBytes;
        std::string verdict;
        rc = Verdict(db, full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)", verdict);
        if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
        if (verdict != "ok")
            return fail(SQLITE_CORRUPT,
                        "integrity check: " + (verdict.empty() ? "no answer" : verdict));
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
            // The key alone must be the primary key, or two rows could hold one key.
            Statement pk;
            rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('kv') WHERE pk > 0", -1,
                                    &pk.s, nullptr);
            if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
            std::vector<std::string> keys;
            while ((rc = sqlite3_step(pk.s)) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(pk.s, 0)));
            if (rc != SQLITE_DONE) return fail(rc, Errmsg(db, rc));
            if (keys != std::vector<std::string>{"key"})
                return fail(SQLITE_CORRUPT,
                            "unexpected table layout: the key is not the primary key");
        }
    }
    {
        std::string mode;
        rc = Verdict(db, "PRAGMA journal_mode = WAL", mode);
        if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
        if (mode != "wal")
            return fail(SQLITE_CANTOPEN, "cannot keep a write-ahead log next to the file");
    }
    rc = sqlite3_exec(db,
                      "PRAGMA synchronous = FULL;"
                      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL,"
                      " type TEXT NOT NULL, value) WITHOUT ROWID;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
    std::string error;
    // The right columns without the key constraint the writes rely on.
    if (!store->Prepare(error)) return fail(SQLITE_CORRUPT, "unexpected table layout: " + error);

    // A file can pass both checks and still refuse or lose writes (a header that marks it
    // read-only for this SQLite, an index that misses rows): make a real write, read it back
    // and remove it, each committed to the file as the game's writes are. The write and its
    // reading back are one transaction: another game starting on the same file at the same
    // moment makes its own test write under the same key, and must not be able to change or
    // remove this one in between (which read as a file that loses writes, and set a sound
    // store aside while the other game went on writing to it).
    {
        const std::string token =
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "a test write failed: " + Errmsg(db, rc));
        const auto failInWrite = [&](int code, const std::string& why) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(code, why);
        };
        rc = store->Step(store->_upsert, kProbeKey, StoreValue(token));
        if (rc != SQLITE_DONE) return failInWrite(rc, "a test write failed: " + Errmsg(db, rc));
        Statement back;
        rc = sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &back.s, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(back.s, 1, kProbeKey.data(), int(kProbeKey.size()), SQLITE_STATIC);
            rc = sqlite3_step(back.s);
        }
        if (rc != SQLITE_ROW)
            return failInWrite(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc,
                               "a test write did not read back");
        const char* got = reinterpret_cast<const char*>(sqlite3_column_text(back.s, 0));
        if (!got || token != got)
            return failInWrite(SQLITE_CORRUPT, "a test write read back wrong");
        sqlite3_reset(back.s);
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failInWrite(rc, "a test write failed: " + Errmsg(db, rc));
        // The removal is a commit of its own, as a game's removal is. Another game's start may
        // have removed or replaced the key since: its own test write, read back already.
        rc = store->Step(store->_delete, kProbeKey, std::nullopt);
        if (rc != SQLITE_DONE) return fail(rc, "removing a test write failed: " + Errmsg(db, rc));
    }

    Rows rows;
    rc = LoadRows(db, rows);
    if (rc != SQLITE_OK) return fail(rc, Errmsg(db, rc));
    if (rows.duplicates > 0)
        return fail(SQLITE_CORRUPT,
                    Count(size_t(rows.duplicates), "key is", "keys are") + " stored twice");
    if (rows.skipped > 0)
        Log::Warning("Key-value store " + path + ": ignored " + std::to_string(rows.skipped) +
                     " unreadable entries");
    store->_values = std::move(rows.values);
    a.outcome = Outcome::Ok;
    a.store = std::move(store);
    return a;
}

std::shared_ptr<KeyValueStore> SqliteStore::Open(const std::string& path) {
    Attempt a = TryOpen(path);
    std::string aside;
    Rows carried;
    if (a.outcome == Outcome::Damaged) {
        a.store.reset();  // closes the file before it moves
        aside = AsideName(path);
        std::string why;
        if (SetAside(path, aside, why)) {
            // The values that can still be read go into the fresh store, so the player keeps
            // what the damage spared. Reading makes a shared-memory file for the log; it goes.
            carried = ReadWhatCan(aside);
            std::error_code ec;
            fs::remove(aside + "-shm", ec);
            std::string kept = carried.values.empty()
                                   ? "no values could be read from it"
                                   : Count(carried.values.size(), "value", "values") +
                                         " that could still be read carried over";
            Log::Warning("Key-value store " + path + " is damaged (" + a.reason +
                         "); moved it to " + aside + " and started a fresh store, " + kept);
            a = TryOpen(path);
        } else {
            aside.clear();
            a.outcome = Outcome::Unusable;
            a.reason += "; could not move it aside: " + why;
        }
    }
    if (a.outcome == Outcome::Ok) {
        if (!aside.empty()) {
            a.store->Carry(carried.values);
            a.store->SetStatus(StoreStatus::SetAside, aside);
        }
        return a.store;
    }

    // The folder or file cannot be written: run on memory, keeping what can still be read so
    // the session starts from the player's progress.
    auto memory = std::make_shared<MemoryStore>();
    std::error_code ec;
    if (aside.empty() && fs::is_regular_file(path, ec)) carried = ReadWhatCan(path);
    for (auto& [key, value] : carried.values) memory->Load(key, value);
    Log::Warning("Key-value store " + path + " cannot be used (" + a.reason +
                 "); values are kept in memory for this session only");
    memory->SetStatus(StoreStatus::SessionOnly, path);
    return memory;
}

std::optional<StoreValue> SqliteStore::Read(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

int SqliteStore::Step(sqlite3_stmt* statement, const std::string& key,
                      const std::optional<StoreValue>& value) {
    if (statement != _deleteAll)
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
        sqlite3_bind_text(statement, 2, StoreValueTypeName(*value), -1, SQLITE_STATIC);
        if (auto* i = std::get_if<int>(&*value)) {
            sqlite3_bind_int64(statement, 3, *i);
        } else if (auto* f = std::get_if<float>(&*value)) {
            if (std::isnan(*f))
                sqlite3_bind_null(statement, 3);
            else
                sqlite3_bind_double(statement, 3, *f);
        } else {
            const auto& s = std::get<std::string>(*value);
            sqlite3_bind_text(statement, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

void SqliteStore::Run(sqlite3_stmt* statement, const std::string& key,
                      const std::optional<StoreValue>& value, const std::string& what) {
    const int rc = Step(statement, key, value);
    if (rc == SQLITE_DONE) return;
    ++_failedWrites;
    SetStatus(StoreStatus::SessionOnly, _path);
    Log::Error("Key-value store " + _path + ": could not " + what + " (" + Errmsg(_db, rc) +
               "); the change holds for this session only");
}

void SqliteStore::Carry(const std::map<std::string, StoreValue, std::less<>>& values) {
    if (values.empty()) return;
    // One transaction: a kill part-way leaves the fresh file as it was, not half filled.
    const bool began = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    int failed = 0;
    for (auto& [key, value] : values) {
        if (Step(_upsert, key, value) != SQLITE_DONE) ++failed;
        _values.insert_or_assign(key, value);
    }
    const int rc = began ? sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) : SQLITE_ERROR;
    if (failed == 0 && rc == SQLITE_OK) return;
    if (began && rc != SQLITE_OK) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    ++_failedWrites;
    SetStatus(StoreStatus::SessionOnly, _path);
    Log::Error("Key-value store " + _path + ": could not save the values carried over (" +
               Errmsg(_db, rc) + "); they hold for this session only");
}

bool SqliteStore::Write(const std::string& key, const StoreValue& value) {
    Run(_upsert, key, value, "save \"" + key + "\"");
    _values.insert_or_assign(key, value);
    return true;
}

void SqliteStore::Erase(const std::string& key) {
    Run(_delete, key, std::nullopt, "delete \"" + key + "\"");
    _values.erase(key);
}

void SqliteStore::EraseAll() {
    Run(_deleteAll, {}, std::nullopt, "delete every key");
    _values.clear();
}

}  // namespace eng
