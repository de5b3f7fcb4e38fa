#pragma once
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
    // Opens or creates the store at `path`. A file that is not a database, or fails the
    // integrity check, is renamed to "<path>.damaged-<UTC time>" and a fresh store is started.
    // When the folder or file cannot be used at all, the result is a MemoryStore (holding what
    // could still be read from the file) so the game runs on. Both cases log a warning.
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
    bool Prepare(std::string& error);
    bool Run(sqlite3_stmt* statement, const std::string& what);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::map<std::string, StoreValue, std::less<>> _values;
    int _failedWrites = 0;
};

}  // namespace eng
