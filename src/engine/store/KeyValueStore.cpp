/*
 * Typed reads and checked writes on top of the storage hooks a derived store supplies. The getters
 * go through Read and fall back to the caller's default. Set passes a pair through Refusal, then
 * Write, then Written, so a pair that fails either step is never announced. Written is static,
 * shared by all stores, and its arguments don't say which one was written.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/system/Log.h"

namespace eng {

Event<const std::string&, const StoreValue&> KeyValueStore::Written;

namespace {
// The value when it is there with the asked type, else the default.
template <class T>
T ValueOr(const std::optional<StoreValue>& v, const T& defaultValue) {
    // Nothing is converted: an int 3 read through GetFloat gives the default, not 3.0.
    if (v && std::holds_alternative<T>(*v)) return std::get<T>(*v);
    return defaultValue;
}
}  // namespace

const char* StoreValueTypeName(const StoreValue& value) {
    // The cases follow the order of alternatives in StoreValue; reordering the variant would
    // mislabel values.
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    return ValueOr(Read(key), defaultValue);
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    return ValueOr(Read(key), defaultValue);
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    return ValueOr(Read(key), defaultValue);
}

std::string KeyValueStore::Refusal(const std::string& key, const StoreValue& value) {
    // The limit is inclusive: 1024 bytes pass, 1025 are refused.
    if (key.size() > kMaxKeyBytes)
        return "the key is " + std::to_string(key.size()) + " bytes long, more than the " +
               std::to_string(kMaxKeyBytes) + " a key may have";
    if (auto* s = std::get_if<std::string>(&value); s && s->size() > kMaxValueBytes)
        return "the value is " + std::to_string(s->size()) + " bytes long, more than the " +
               std::to_string(kMaxValueBytes) + " a value may have";
    return {};
}

bool KeyValueStore::Set(const std::string& key, const StoreValue& value) {
    if (std::string why = Refusal(key, value); !why.empty()) {
        // The key itself may be the long part: only its start goes into the line.
        const std::string shown = key.size() > 64 ? key.substr(0, 64) + "..." : key;
        Log::Error("Key-value store " + Describe() + ": not stored \"" + shown + "\": " + why);
        return false;
    }
    if (!Write(key, value)) return false;
    Written.Invoke(key, value);
    return true;
}

void KeyValueStore::SetStatus(StoreStatus status, const std::string& path) {
    // Session-only is sticky: a later Durable or SetAside is dropped along with its path, while
    // another SessionOnly still replaces the path.
    if (_status == StoreStatus::SessionOnly && status != StoreStatus::SessionOnly) return;
    _status = status;
    _statusPath = path;
}

// Current, CurrentShared and SetCurrent are in MemoryStore.cpp, beside the default they make.

}  // namespace eng
