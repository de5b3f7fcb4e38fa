#include "engine/store/MemoryStore.h"

#include "engine/system/ContextValue.h"

namespace eng {

// The store in use (KeyValueStore::Current) lives here, with the default it starts as.
namespace {
// In the current context: a fresh MemoryStore until the platform sets another.
ContextValue<std::shared_ptr<KeyValueStore>> g_current([] {
    return std::make_shared<std::shared_ptr<KeyValueStore>>(std::make_shared<MemoryStore>());
});
std::shared_ptr<KeyValueStore>& CurrentSlot() {
    return g_current.Get();
}
}  // namespace

KeyValueStore& KeyValueStore::Current() {
    return *CurrentSlot();
}

std::shared_ptr<KeyValueStore> KeyValueStore::CurrentShared() {
    return CurrentSlot();
}

void KeyValueStore::SetCurrent(std::shared_ptr<KeyValueStore> store) {
    CurrentSlot() = store ? std::move(store) : std::make_shared<MemoryStore>();
}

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
