#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The key-value store in an SQLite file: one table, write-ahead log, full sync, so a write that
// has returned survives a crash or a power loss. Values are also kept in memory: reads never
// touch the file, and a write the file refuses (disk full) still holds for the session.
class SqliteStore : public KeyValueStore {
  public:
    // Opens or creates the store at `path`, and proves it keeps a write (a test value is
    // written, read back and removed). A file that is not a database, fails the integrity
    // check, holds a key twice or refuses the test write for a reason of its own is renamed to
    // "<path>.damaged-<UTC time>" and a fresh store is started from the values that could still
    // be read from it (status SetAside). When the folder or file cannot be used at all (no
    // permission, read-only place, full disk, held by a process that writes nothing to it for
    // a while), the result is a MemoryStore holding what could still be read (status
    // SessionOnly) so the game runs on. Both cases log a warning. Another game that is
    // writing to the file is waited for as long as it goes on writing.
    static std::shared_ptr<KeyValueStore> Open(const std::string& path);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool Persistent() const override { return true; }
    std::string Describe() const override { return _path; }
    const std::string& Path() const { return _path; }
    // Writes and deletions since opening that the file refused.
    int FailedWrites() const { return _failedWrites; }

  protected:
    std::optional<StoreValue> Read(const std::string& key) const override;
    bool Write(const std::string& key, const StoreValue& value) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;

  private:
    struct Attempt;
    static Attempt TryOpen(const std::string& path);

    SqliteStore(std::string path, sqlite3* db);
    // SQLite's busy handler: whether to try a locked file again. See the .cpp.
    static int WaitForTheFile(void* store, int attempt);
    bool Prepare(std::string& error);
    // Binds the key (and value) and runs one statement: SQLite's answer.
    int Step(sqlite3_stmt* statement, const std::string& key,
             const std::optional<StoreValue>& value);
    // Step, logging a refusal and counting it in FailedWrites.
    void Run(sqlite3_stmt* statement, const std::string& key,
             const std::optional<StoreValue>& value, const std::string& what);
    // Writes values read from a damaged file into this fresh one.
    void Carry(const std::map<std::string, StoreValue, std::less<>>& values);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::map<std::string, StoreValue, std::less<>> _values;
    int _failedWrites = 0;
    // While waiting for a file another process holds: what its files looked like when last
    // looked at, and since when they have looked so.
    std::uint64_t _lockMarks = 0;
    std::chrono::steady_clock::time_point _lockQuietSince;
};

}  // namespace eng
