#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace platform {

// The key-value store in the browser's local storage, one entry per key under a prefix
// ("zindle/level" holds the value of "level"). The text of an entry is its type and value
// ("i:3", "f:0.5", "s:text"), so a value reads back with the type it was written with.
// localStorage writes are synchronous, so a write is stored when the call returns.
// Values are also kept in memory: reads never touch local storage, and a write it refuses
// (storage full, or blocked by the browser's privacy settings) still holds for the session.
class WebStore : public eng::KeyValueStore {
  public:
    static constexpr const char* kPrefix = "zindle/";

    // Loads every entry under the prefix. Entries that do not decode are logged and skipped.
    // When local storage cannot be used at all, the store keeps values for the session only
    // and says so in the log.
    static std::shared_ptr<WebStore> Open();

    bool Persistent() const override { return _available; }
    std::string Describe() const override {
        return _available ? "localStorage" : "memory (localStorage unavailable)";
    }
    int FailedWrites() const { return _failedWrites; }

    // The entry text for a value and back; none for a text that is not an entry.
    static std::string Encode(const eng::StoreValue& value);
    static std::optional<eng::StoreValue> Decode(const std::string& text);

  protected:
    std::optional<eng::StoreValue> Read(const std::string& key) const override;
    bool Write(const std::string& key, const eng::StoreValue& value) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;

  private:
    WebStore() = default;
    void Refused(const std::string& what);

    bool _available = false;
    bool _warned = false;
    int _failedWrites = 0;
    std::map<std::string, eng::StoreValue, std::less<>> _values;
};

}  // namespace platform
