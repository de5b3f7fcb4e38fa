#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <thread>

#include "LogCapture.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/system/Log.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;
using eng::KeyValueStore;
using eng::LogLevel;
using eng::MemoryStore;
using eng::SqliteStore;
using eng::StoreValue;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "zindle-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool SameValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        if (std::isnan(*fa)) return std::isnan(fb);
        return std::memcmp(fa, &fb, sizeof fb) == 0;  // keeps -0 apart from 0
    }
    return a == b;
}

// Values that tend to break a storage layer: range ends, odd floats, text that looks like
// SQL, embedded NUL bytes, non-ASCII text, and an empty key.
const std::vector<std::pair<std::string, StoreValue>>& AwkwardValues() {
    static const std::vector<std::pair<std::string, StoreValue>> values = {
        {"Highest Level Enabled", 13},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"Best Seconds 0", 12.25f},
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"qor_settings_language", std::string("ChineseTraditional")},
        {"empty text", std::string()},
        {"sql'); DROP TABLE kv; --", std::string("x'); DELETE FROM kv; --")},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"繁體", std::string("简体 ✓")},
        {"", 7},
    };
    return values;
}

struct StoreKind {
    const char* name;
    std::function<std::shared_ptr<KeyValueStore>(const TempDir&)> make;
};

class AnyStore : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { store = GetParam().make(dir); }
    TempDir dir;
    std::shared_ptr<KeyValueStore> store;
};

TEST_P(AnyStore, KeepsEveryValueExactlyAndRaisesWritten) {
    std::vector<std::pair<std::string, StoreValue>> written;
    auto id = KeyValueStore::Written.Add(
        [&](const std::string& k, const StoreValue& v) { written.emplace_back(k, v); });
    for (auto& [key, value] : AwkwardValues()) store->Set(key, value);
    KeyValueStore::Written.Remove(id);

    ASSERT_EQ(written.size(), AwkwardValues().size());
    for (size_t i = 0; i < written.size(); ++i) {
        const auto& [key, value] = AwkwardValues()[i];
        EXPECT_EQ(written[i].first, key);
        EXPECT_TRUE(SameValue(written[i].second, value)) << i;
        auto read = store->Get(key);
        ASSERT_TRUE(read.has_value()) << "key #" << i;
        EXPECT_TRUE(SameValue(*read, value)) << "key #" << i;
    }
    EXPECT_EQ(store->GetInt("Highest Level Enabled", 1), 13);
    EXPECT_EQ(store->GetFloat("Best Seconds 0", -1), 12.25f);
    EXPECT_EQ(store->GetString("qor_settings_language", "English"), "ChineseTraditional");
}

TEST_P(AnyStore, WrongTypeOrMissingKeyReadsTheDefault) {
    store->SetInt("i", 5);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "7");
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "def"), "def");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "def"), "def");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("absent", 42), 42);
    EXPECT_EQ(store->GetString("absent", "x"), "x");
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_TRUE(store->HasKey("s"));
}

TEST_P(AnyStore, OverwriteReplacesValueAndType) {
    store->SetInt("k", 1);
    store->SetInt("k", 2);
    EXPECT_EQ(store->GetInt("k", 0), 2);
    store->SetString("k", "now text");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "now text");
}

TEST_P(AnyStore, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    store->DeleteKey("b");
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("b", -1), -1);
    EXPECT_EQ(store->GetInt("a", -1), 1);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    store->SetInt("a", 4);
    EXPECT_EQ(store->GetInt("a", -1), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, AnyStore,
    ::testing::Values(
        StoreKind{"Memory", [](const TempDir&) { return std::make_shared<MemoryStore>(); }},
        StoreKind{"Sqlite",
                  [](const TempDir& d) { return SqliteStore::Open(d.File("store.db")); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyValueStoreCurrent, DefaultsToMemoryAndNullRestoresAFreshOne) {
    EXPECT_NE(dynamic_cast<MemoryStore*>(&KeyValueStore::Current()), nullptr);
    auto mine = std::make_shared<MemoryStore>();
    KeyValueStore::SetCurrent(mine);
    KeyValueStore::Current().SetInt("x", 1);
    EXPECT_EQ(mine->GetInt("x", 0), 1);
    KeyValueStore::SetCurrent(nullptr);
    EXPECT_NE(&KeyValueStore::Current(), mine.get());
    EXPECT_FALSE(KeyValueStore::Current().HasKey("x"));
}

class SqliteFile : public ::testing::Test {
  protected:
    std::shared_ptr<KeyValueStore> Open() { return SqliteStore::Open(path); }
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        static const std::regex name(R"(store\.db\.damaged-\d{8}T\d{6}Z(-\d+)?)");
        for (auto& e : fs::directory_iterator(dir.Path()))
            if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    TempDir dir;
    std::string path = dir.File("store.db");
};

TEST_F(SqliteFile, ValuesSurviveReopening) {
    {
        auto s = Open();
        ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
        for (auto& [key, value] : AwkwardValues()) s->Set(key, value);
        s->SetInt("deleted", 1);
        s->DeleteKey("deleted");
        s->SetInt("Highest Level Enabled", 14);
    }
    auto s = Open();
    ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
    for (size_t i = 1; i < AwkwardValues().size(); ++i) {
        const auto& [key, value] = AwkwardValues()[i];
        auto read = s->Get(key);
        ASSERT_TRUE(read.has_value()) << "key #" << i;
        EXPECT_TRUE(SameValue(*read, value)) << "key #" << i;
    }
    EXPECT_EQ(s->GetInt("Highest Level Enabled"), 14);
    EXPECT_FALSE(s->HasKey("deleted"));
}

TEST_F(SqliteFile, WriteIsKeptWhenTheProcessIsKilledRightAfter) {
    {
        auto s = Open();
        s->SetInt("before", 1);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto s = SqliteStore::Open(path);
        s->SetInt("Highest Level Enabled", 9);
        s->SetFloat("Best Seconds 3", 17.5f);
        s->SetString("qor_settings_language", "ChineseSimplified");
        s->DeleteKey("before");
        // No destructor, no close, no checkpoint: only what each call made durable remains.
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(fs::exists(path + "-wal"));  // the writes are still only in the log

    auto s = Open();
    ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
    EXPECT_EQ(s->GetInt("Highest Level Enabled"), 9);
    EXPECT_EQ(s->GetFloat("Best Seconds 3"), 17.5f);
    EXPECT_EQ(s->GetString("qor_settings_language"), "ChineseSimplified");
    EXPECT_FALSE(s->HasKey("before"));
}

// A real store with enough rows to span many pages, cut short.
std::string TruncatedDatabase(const std::string& scratch) {
    {
        auto s = SqliteStore::Open(scratch);
        for (int i = 0; i < 500; ++i)
            s->SetString("key " + std::to_string(i), std::string(200, 'v'));
    }
    std::string bytes = ReadBytes(scratch);
    return bytes.substr(0, bytes.size() / 2);
}

// A database, but not one of ours: a table of the same name with other columns.
std::string ForeignDatabase(const std::string& scratch) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE kv (a, b); INSERT INTO kv VALUES (1, 2);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

TEST_F(SqliteFile, DamagedFileIsSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> bytes;
    };
    const Case cases[] = {
        {"garbage", [](const std::string&) { return std::string(5000, '\x5a') + "not a db"; }},
        {"header only", [](const std::string&) { return std::string("SQLite format 3\0", 16); }},
        {"truncated database", TruncatedDatabase},
        {"foreign table", ForeignDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
        const std::string damaged = c.bytes(dir.File("scratch.db"));
        for (auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
        WriteBytes(path, damaged);

        LogCapture log;
        auto s = Open();
        ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(aside[0]) == damaged);  // set aside untouched
        auto warnings = log.Of(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(aside[0].string()), std::string::npos) << warnings[0];

        EXPECT_FALSE(s->HasKey("key 1"));
        s->SetInt("fresh", 1);
        s.reset();
        auto again = Open();
        EXPECT_EQ(again->GetInt("fresh", 0), 1);
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

// Files that pass a quick look at open but cannot keep a write, each made from a real store
// holding `kept`.
void MarkReadOnlyForThisVersion(const std::string& path) {
    // Byte 18 is the file format version needed to write; a later one lets this SQLite read
    // the file but refuse every write.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(18);
    f.put('\x03');
}

// A table with rowids whose key index has lost its entries: a lookup by key misses rows that
// are there, so an upsert would add a second row for a key.
void EmptyTheKeyIndex(const std::string& path, const std::string& spare = "spare") {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "PRAGMA journal_mode = DELETE;"
        "CREATE TABLE " +
        spare +
        " (key TEXT PRIMARY KEY NOT NULL, t, v);"
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_schema SET rootpage = (SELECT rootpage FROM "
        " sqlite_schema WHERE name = 'sqlite_autoindex_" +
        spare + "_1') WHERE name = 'sqlite_autoindex_kv_1';";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Rows of one key in the file itself, counted past any index.
int RowsOf(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM kv NOT INDEXED WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

TEST_F(SqliteFile, FileThatCannotKeepAWriteIsSetAsideWithItsValues) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"read-only for this version",
         [](const std::string& p) {
             {
                 auto s = SqliteStore::Open(p);
                 s->SetInt("Highest Level Enabled", 3);
                 s->SetString("qor_settings_language", "ChineseSimplified");
             }
             MarkReadOnlyForThisVersion(p);
         }},
        {"key index missing rows",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                          " value);"
                          "INSERT INTO kv VALUES ('Highest Level Enabled', 'int', 3),"
                          " ('qor_settings_language', 'string', 'ChineseSimplified');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             EmptyTheKeyIndex(p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
        c.make(path);
        const std::string damaged = ReadBytes(path);
        {
            LogCapture log;
            auto s = Open();
            ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
            auto aside = AsideFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(ReadBytes(aside[0]) == damaged);
            EXPECT_EQ(s->Status(), eng::StoreStatus::SetAside);
            EXPECT_EQ(s->StatusPath(), aside[0].string());
            ASSERT_EQ(log.Of(LogLevel::Warning).size(), 1u);
            EXPECT_NE(log.Of(LogLevel::Warning)[0].find("2 values"), std::string::npos)
                << log.Of(LogLevel::Warning)[0];
            EXPECT_TRUE(log.Of(LogLevel::Error).empty());
            // The values the damage spared are there, and the progress made now stays.
            EXPECT_EQ(s->GetString("qor_settings_language"), "ChineseSimplified");
            EXPECT_EQ(s->GetInt("Highest Level Enabled"), 3);
            s->SetInt("Highest Level Enabled", 5);
        }
        LogCapture log;
        auto s = Open();
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(s->Status(), eng::StoreStatus::Durable);
        EXPECT_EQ(s->GetInt("Highest Level Enabled"), 5);
        EXPECT_EQ(s->GetString("qor_settings_language"), "ChineseSimplified");
        EXPECT_EQ(RowsOf(path, "Highest Level Enabled"), 1);
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

TEST_F(SqliteFile, KeyInTwoRowsIsNotCarriedWhateverTheOrder) {
    // Two rows for one key can only come from damage; which one is newer is unknown, so the
    // key starts over rather than take whichever row the file happens to list last.
    for (const bool newFirst : {false, true}) {
        SCOPED_TRACE(newFirst ? "newer row first" : "older row first");
        for (auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                     "INSERT INTO kv VALUES ('other', 'int', 8);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Each row goes in while the index misses the rows before it.
        const char* values[] = {newFirst ? "9" : "4", newFirst ? "4" : "9"};
        for (int i = 0; i < 2; ++i) {
            EmptyTheKeyIndex(path, "spare" + std::to_string(i));
            sqlite3_open(path.c_str(), &db);
            const std::string row =
                std::string("INSERT INTO kv VALUES ('Highest Level Enabled', 'int', ") + values[i] +
                ")";
            ASSERT_EQ(sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        ASSERT_EQ(RowsOf(path, "Highest Level Enabled"), 2);

        LogCapture log;
        auto s = Open();
        ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
        EXPECT_EQ(AsideFiles().size(), 1u);
        EXPECT_FALSE(s->HasKey("Highest Level Enabled"));
        EXPECT_EQ(s->GetInt("other"), 8);
        s->SetInt("Highest Level Enabled", 6);
        s.reset();
        EXPECT_EQ(Open()->GetInt("Highest Level Enabled"), 6);
        EXPECT_EQ(RowsOf(path, "Highest Level Enabled"), 1);
    }
}

TEST_F(SqliteFile, StartUpKilledDuringItsTestWriteLeavesNothingVisible) {
    Open()->SetInt("Highest Level Enabled", 2);
    // What a kill between the test write and its removal leaves in the file.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "INSERT INTO kv VALUES (char(0) || 'zindle write probe', 'string', '1')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(RowsOf(path, std::string("\0zindle write probe", 19)), 1);

    LogCapture log;
    auto s = Open();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(s->GetInt("Highest Level Enabled"), 2);
    EXPECT_FALSE(s->HasKey(std::string("\0zindle write probe", 19)));
    s.reset();
    EXPECT_EQ(RowsOf(path, std::string("\0zindle write probe", 19)), 0);
}

TEST_F(SqliteFile, LeftoverLogGoesAsideWithTheDamagedFile) {
    // A crash leaves writes in the log; then the main file is damaged. None of the old pages
    // may reach the fresh file.
    {
        auto s = Open();
        for (int i = 0; i < 30; ++i)
            s->SetString("old " + std::to_string(i), std::string(1000, 'v'));
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto s = SqliteStore::Open(path);
        s->SetString("old 0", "in the log only");
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    WriteBytes(path, std::string(fs::file_size(path), '\x33'));

    auto s = Open();
    ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
    EXPECT_EQ(AsideFiles().size(), 1u);
    EXPECT_FALSE(s->HasKey("old 0"));
    s->SetInt("fresh", 1);
    s.reset();
    LogCapture log;
    EXPECT_EQ(Open()->GetInt("fresh"), 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SqliteFile, SecondDamageInTheSameSecondGetsItsOwnName) {
    WriteBytes(path, "first garbage, long enough to be looked at by the reader........");
    Open().reset();
    WriteBytes(path, "second garbage, long enough to be looked at by the reader.......");
    Open().reset();
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadBytes(aside[0]), ReadBytes(aside[1]));
}

TEST_F(SqliteFile, UnreadableRowsAreSkippedAndTheRestLoads) {
    Open()->SetInt("good", 5);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "INSERT INTO kv VALUES ('text as int', 'int', 'abc'),"
                 " ('too big', 'int', 9999999999), ('odd type', 'bool', 1),"
                 " ('blob text', 'string', x'6869');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    LogCapture log;
    auto s = Open();
    ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
    EXPECT_EQ(s->GetInt("good"), 5);
    EXPECT_EQ(s->GetString("blob text"), "hi");
    EXPECT_FALSE(s->HasKey("text as int"));
    EXPECT_FALSE(s->HasKey("too big"));
    EXPECT_FALSE(s->HasKey("odd type"));
    ASSERT_EQ(log.Of(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Of(LogLevel::Warning)[0].find("ignored 3"), std::string::npos);
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SqliteFile, UnusablePlaceGivesAMemoryStoreAndAWarning) {
    WriteBytes(dir.File("plain-file"), "x");
    fs::create_directory(dir.File("a-folder"));
    const std::string cases[] = {
        dir.File("plain-file") + "/store.db",  // a folder that is a regular file
        dir.File("no/such/folder/store.db"),   // a folder that does not exist
        dir.File("a-folder"),                  // the path is a folder
    };
    for (const auto& p : cases) {
        SCOPED_TRACE(p);
        LogCapture log;
        auto s = SqliteStore::Open(p);
        ASSERT_NE(dynamic_cast<MemoryStore*>(s.get()), nullptr);
        auto warnings = log.Of(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(p), std::string::npos) << warnings[0];
        s->SetInt("Highest Level Enabled", 3);
        EXPECT_EQ(s->GetInt("Highest Level Enabled"), 3);
    }
    EXPECT_TRUE(fs::is_directory(dir.File("a-folder")));
    EXPECT_FALSE(fs::exists(dir.File("no")));
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SqliteFile, ReadOnlyFolderRunsOnMemoryStartingFromTheStoredValues) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    Open()->SetInt("Highest Level Enabled", 6);  // closing checkpoints and removes the log
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    auto s = Open();
    fs::permissions(dir.Path(), fs::perms::owner_all);
    ASSERT_NE(dynamic_cast<MemoryStore*>(s.get()), nullptr);
    EXPECT_EQ(s->GetInt("Highest Level Enabled"), 6);
    EXPECT_EQ(log.Of(LogLevel::Warning).size(), 1u);
}

TEST_F(SqliteFile, RefusedWriteIsLoggedAndHoldsForTheSession) {
    Open()->SetInt("small", 1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files of this process may not grow past 64 KiB: the log refuses a large value as a
        // full disk would.
        signal(SIGXFSZ, SIG_IGN);
        LogCapture log;
        auto s = SqliteStore::Open(path);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(256 * 1024, 'b');
        s->SetString("big", big);
        int failures = 0;
        if (s->GetString("big") != big) failures |= 1;
        if (log.Of(LogLevel::Error).size() != 1 ||
            log.Of(LogLevel::Error)[0].find("\"big\"") == std::string::npos)
            failures |= 2;
        if (static_cast<SqliteStore*>(s.get())->FailedWrites() != 1) failures |= 4;
        s->SetInt("small", 2);  // small writes still reach the file
        if (s->GetInt("small") != 2) failures |= 8;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits";
    auto s = Open();
    EXPECT_FALSE(s->HasKey("big"));
    EXPECT_EQ(s->GetInt("small"), 2);
}

// A read-only place, made so that root is stopped too: the folder bind-mounted read-only in a
// mount namespace of a child process. The game runs on memory from the stored values, says so,
// and leaves the file as it was.
TEST_F(SqliteFile, ReadOnlyMountRunsOnMemoryAndLeavesTheFile) {
    Open()->SetInt("Highest Level Enabled", 6);
    const std::string before = ReadBytes(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
        if (uid != 0) {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        const std::string folder = dir.Path().string();
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(77);
        if (std::ofstream(dir.File("probe"))) _exit(78);  // the mount did not take
        LogCapture log;
        auto s = SqliteStore::Open(path);
        int failures = 0;
        if (!dynamic_cast<MemoryStore*>(s.get())) failures |= 1;
        if (s->GetInt("Highest Level Enabled") != 6) failures |= 2;
        if (s->Status() != eng::StoreStatus::SessionOnly || s->StatusPath() != path) failures |= 4;
        if (log.Of(LogLevel::Warning).size() != 1) failures |= 8;
        s->SetInt("Highest Level Enabled", 7);
        if (s->GetInt("Highest Level Enabled") != 7) failures |= 16;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    ASSERT_NE(WEXITSTATUS(status), 78);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits";
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(Open()->GetInt("Highest Level Enabled"), 6);
}

// Killed while opening (the integrity check, the test write, its removal) as often as while
// writing: no kill may make the next start set the file aside or lose a write that returned.
// The kills land at random moments of the child's second and later start-ups, spread over
// twice as long as its first one took: a start-up waits on the disk several times, so on a
// loaded machine it can last many times longer than on a quiet one, and a window of fixed
// length would then end every round before a single start-up got anywhere.
TEST_F(SqliteFile, KilledDuringStartUpKeepsTheFileAndEveryWrite) {
    Open()->SetInt("count", 0);
    std::mt19937 rng(11);
    int reached = 0;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const auto forked = std::chrono::steady_clock::now();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            eng::Log::SetEcho(false);
            // Start-ups one after another, each saving one more: most of the time goes on
            // opening.
            for (int i = reached + 1;; ++i) {
                auto s = SqliteStore::Open(path);
                s->SetInt("count", i);
                if (write(report[1], &i, sizeof i) != sizeof i) _exit(2);
            }
        }
        close(report[1]);
        int last = reached, value = 0;
        pollfd first{report[0], POLLIN, 0};
        const bool started =
            poll(&first, 1, 60'000) == 1 && read(report[0], &value, sizeof value) == sizeof value;
        if (started) {
            last = value;
            const auto startUp = std::chrono::steady_clock::now() - forked;
            std::this_thread::sleep_for(std::uniform_real_distribution<double>(0.0, 2.0)(rng) *
                                        startUp);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "the child finished no start-up within a minute";
        while (read(report[0], &value, sizeof value) == sizeof value) last = value;
        close(report[0]);

        LogCapture log;
        auto s = Open();
        ASSERT_NE(dynamic_cast<SqliteStore*>(s.get()), nullptr);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
        EXPECT_GE(s->GetInt("count"), last);  // one more may have landed before its report
        EXPECT_LE(s->GetInt("count"), last + 1);
        EXPECT_FALSE(s->HasKey(std::string("\0zindle write probe", 19)));
        reached = s->GetInt("count");
    }
    EXPECT_TRUE(AsideFiles().empty());
}

// Another game's write lands at the worst moment of a start: between the start's test write
// and its removal (where a start on a loaded machine can be held up for a while). The start
// waits its turn and opens on the file; it does not fall back to memory.
sqlite3* gOtherGame = nullptr;
int gOtherWrites = 0;

int WriteFromTheOtherGameBeforeTheTestWriteGoes(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::string_view(sql).starts_with("DELETE FROM kv WHERE key") &&
        sqlite3_exec(gOtherGame, "INSERT OR REPLACE INTO kv VALUES ('other', 'int', 1)", nullptr,
                     nullptr, nullptr) == SQLITE_OK)
        ++gOtherWrites;
    return 0;
}

int HookEveryNewConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, WriteFromTheOtherGameBeforeTheTestWriteGoes, nullptr);
    return SQLITE_OK;
}

// Opens the store at `path` with `hook` run on every connection opened meanwhile (the
// store's: it sets what runs as each statement starts), the log's lines into `logged`; then
// closes the other game's connection. Null where the hook could not be set.
std::shared_ptr<KeyValueStore> OpenHooked(const std::string& path,
                                          int (*hook)(sqlite3*, char**,
                                                      const sqlite3_api_routines*),
                                          std::vector<std::string>& logged) {
    const auto entry = reinterpret_cast<void (*)()>(hook);
    if (sqlite3_auto_extension(entry) != SQLITE_OK) return nullptr;
    std::shared_ptr<KeyValueStore> s;
    {
        LogCapture log;
        s = SqliteStore::Open(path);
        for (auto& line : log.lines) logged.push_back(line.text);
    }
    sqlite3_cancel_auto_extension(entry);
    sqlite3_close(gOtherGame);
    gOtherGame = nullptr;
    return s;
}

TEST_F(SqliteFile, AnotherGamesWriteDuringTheStartsTestWriteKeepsTheStartOnTheFile) {
    Open()->SetInt("start", 1);
    ASSERT_EQ(sqlite3_open(path.c_str(), &gOtherGame), SQLITE_OK);
    sqlite3_busy_timeout(gOtherGame, 2000);
    gOtherWrites = 0;
    std::vector<std::string> logged;
    std::shared_ptr<KeyValueStore> s = OpenHooked(path, HookEveryNewConnection, logged);
    EXPECT_EQ(gOtherWrites, 1);
    auto* sqlite = dynamic_cast<SqliteStore*>(s.get());
    ASSERT_NE(sqlite, nullptr) << (logged.empty() ? "" : logged.front());
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_EQ(s->GetInt("other"), 1);
    EXPECT_FALSE(s->HasKey(std::string("\0zindle write probe", 19)));
    s->SetInt("after", 2);
    EXPECT_EQ(sqlite->FailedWrites(), 0);
    s.reset();
    EXPECT_EQ(Open()->GetInt("after"), 2);
    EXPECT_TRUE(AsideFiles().empty());
}

// Another game starting on the same file at the same moment makes its own test write under
// the same key: when it tries to replace or remove this start's test write between the write
// and its reading back, this start still opens on the file; the file is not taken for one
// that loses writes and set aside.
const char* gOtherStartsSql = nullptr;
int gOtherStartTries = 0;

int OtherStartBetweenTheTestWriteAndItsReading(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::string_view(sql).starts_with("SELECT value FROM kv WHERE key")) {
        ++gOtherStartTries;
        sqlite3_exec(gOtherGame, gOtherStartsSql, nullptr, nullptr, nullptr);
    }
    return 0;
}

int HookEveryNewConnectionForTheOtherStart(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, OtherStartBetweenTheTestWriteAndItsReading, nullptr);
    return SQLITE_OK;
}

TEST_F(SqliteFile, AnotherStartsTestWriteBetweenThisStartsWriteAndItsReadingKeepsTheFile) {
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"its test write replaces this one",
         "INSERT OR REPLACE INTO kv VALUES (char(0) || 'zindle write probe', 'string', 'x')"},
        {"it removes its test write, which is this one",
         "DELETE FROM kv WHERE key = char(0) || 'zindle write probe'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open()->SetInt("Highest Level Enabled", 5);
        ASSERT_EQ(sqlite3_open(path.c_str(), &gOtherGame), SQLITE_OK);
        gOtherStartsSql = c.sql;
        gOtherStartTries = 0;
        std::vector<std::string> logged;
        std::shared_ptr<KeyValueStore> s =
            OpenHooked(path, HookEveryNewConnectionForTheOtherStart, logged);
        EXPECT_EQ(gOtherStartTries, 1);
        auto* sqlite = dynamic_cast<SqliteStore*>(s.get());
        ASSERT_NE(sqlite, nullptr) << (logged.empty() ? "" : logged.front());
        EXPECT_TRUE(logged.empty()) << logged.front();
        EXPECT_EQ(s->Status(), eng::StoreStatus::Durable);
        EXPECT_EQ(s->GetInt("Highest Level Enabled"), 5);
        s->SetInt("after", 2);
        s.reset();
        EXPECT_EQ(Open()->GetInt("after"), 2);
        EXPECT_TRUE(AsideFiles().empty());
    }
}

// Two games on one store file at once (two windows): every write of each, made while the
// other opens and writes, is in the file afterwards.
TEST_F(SqliteFile, TwoProcessesWritingOneStoreKeepEveryWrite) {
    Open()->SetInt("start", 1);
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            eng::Log::SetEcho(false);
            auto s = SqliteStore::Open(path);
            auto* sqlite = dynamic_cast<SqliteStore*>(s.get());
            if (!sqlite) _exit(100);
            const std::string name = c == 0 ? "a " : "b ";
            int failed = 0;
            for (int i = 0; i < kWrites; ++i) {
                s->SetInt(name + std::to_string(i), i * 10 + c);
                if (i % 50 == 49) {  // and start again now and then
                    failed += dynamic_cast<SqliteStore*>(s.get())->FailedWrites();
                    s = SqliteStore::Open(path);
                    if (!dynamic_cast<SqliteStore*>(s.get())) _exit(100);
                }
            }
            failed += dynamic_cast<SqliteStore*>(s.get())->FailedWrites();
            _exit(std::min(99, failed));
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "refused writes (100: not opened on the file)";
    }
    LogCapture log;
    auto s = Open();
    EXPECT_TRUE(log.lines.empty());
    int missing = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i)
            missing += s->GetInt((c == 0 ? "a " : "b ") + std::to_string(i), -1) != i * 10 + c;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(s->GetInt("start"), 1);
    EXPECT_TRUE(AsideFiles().empty());
}

// Stands for another game on the same file whose every save holds the file for a while, as
// synced commits do on a busy disk: commits `saves` writes of "other" one after another,
// each held for `hold` before its commit, and says on `ready` once it holds the file.
// Exits 0 when every commit went through.
[[noreturn]] void SaveOneThingAfterAnother(const std::string& path, int ready, int saves,
                                           std::chrono::milliseconds hold) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(1);
    sqlite3_busy_timeout(db, 60'000);
    for (int i = 1; i <= saves; ++i) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
        const std::string insert =
            "INSERT OR REPLACE INTO kv VALUES ('other', 'int', " + std::to_string(i) + ")";
        if (sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
        if (i == 1 && write(ready, "r", 1) != 1) _exit(4);
        std::this_thread::sleep_for(hold);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(5);
    }
    sqlite3_close(db);
    _exit(0);
}

// Another game saves one thing after another for seconds while this one starts and saves:
// this one waits its turn for as long as the other keeps writing, and both keep every write.
// A file held by a process that writes nothing is given up on: the start runs on memory from
// the stored values, and the next start, once the file is free, is on the file again.
TEST_F(SqliteFile, StartWaitsForAnotherGameThatKeepsSavingButNotForAStuckLock) {
    Open()->SetInt("before", 5);
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0)
            SaveOneThingAfterAnother(path, ready[1], 40, std::chrono::milliseconds(100));
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        std::shared_ptr<KeyValueStore> s;
        std::vector<std::string> logged;
        {
            LogCapture log;
            s = Open();
            s->SetInt("mine", 1);
            for (auto& line : log.lines) logged.push_back(line.text);
        }
        auto* sqlite = dynamic_cast<SqliteStore*>(s.get());
        EXPECT_NE(sqlite, nullptr) << (logged.empty() ? "" : logged.front());
        EXPECT_TRUE(logged.empty()) << logged.front();
        EXPECT_EQ(sqlite ? sqlite->FailedWrites() : -1, 0);
        s.reset();
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other game: " << status;
        auto after = Open();
        EXPECT_EQ(after->GetInt("mine"), 1);
        EXPECT_EQ(after->GetInt("other"), 40);
        EXPECT_EQ(after->GetInt("before"), 5);
    }
    {
        // Holds the file's write lock, writing nothing, until the pipe closes.
        int hold[2], ready[2];
        ASSERT_EQ(pipe(hold), 0);
        ASSERT_EQ(pipe(ready), 0);
        const pid_t stuck = fork();
        ASSERT_GE(stuck, 0);
        if (stuck == 0) {
            close(hold[1]);
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
                write(ready[1], "r", 1) != 1)
                _exit(1);
            char c = 0;
            while (read(hold[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(hold[0]);
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        LogCapture log;
        auto s = Open();
        close(hold[1]);
        int status = 0;
        ASSERT_EQ(waitpid(stuck, &status, 0), stuck);
        ASSERT_NE(dynamic_cast<MemoryStore*>(s.get()), nullptr);
        EXPECT_EQ(s->GetInt("mine"), 1);
        ASSERT_EQ(log.Of(LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.Of(LogLevel::Warning)[0].find("locked"), std::string::npos)
            << log.Of(LogLevel::Warning)[0];
    }
    EXPECT_NE(dynamic_cast<SqliteStore*>(Open().get()), nullptr);
    EXPECT_TRUE(AsideFiles().empty());
}

}  // namespace
