#include "engine/store/MemoryStore.h"

namespace eng {

std::optional<StoreValue> MemoryStore::Read(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool MemoryStore::Write(const std::string& key, const StoreValue& value) {
    _values.insert_or_assign(key, value);
    return true;
}

}  // namespace eng
