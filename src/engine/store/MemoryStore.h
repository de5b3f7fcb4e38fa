#pragma once
#include <map>

#include "engine/store/KeyValueStore.h"

namespace eng {

// Values kept in memory for the life of the object: the store of tests and the fallback when
// no file can be used.
class MemoryStore : public KeyValueStore {
  public:
    MemoryStore() = default;

    bool Persistent() const override { return false; }
    std::string Describe() const override { return "memory"; }
    size_t Size() const { return _values.size(); }
    // Puts a value without raising Written: for filling the store from elsewhere.
    void Load(const std::string& key, StoreValue value) {
        _values.insert_or_assign(key, std::move(value));
    }

  protected:
    std::optional<StoreValue> Read(const std::string& key) const override;
    bool Write(const std::string& key, const StoreValue& value) override;
    void Erase(const std::string& key) override { _values.erase(key); }
    void EraseAll() override { _values.clear(); }

  private:
    std::map<std::string, StoreValue, std::less<>> _values;
};

}  // namespace eng
