#include "engine/store/KeyValueStore.h"

namespace eng {

Event<const std::string&, const StoreValue&> KeyValueStore::Written;

namespace {
// The value when it is there with the asked type, else the default.
template <class T>
T ValueOr(const std::optional<StoreValue>& v, const T& defaultValue) {
    if (v && std::holds_alternative<T>(*v)) return std::get<T>(*v);
    return defaultValue;
}
}  // namespace

const char* StoreValueTypeName(const StoreValue& value) {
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

void KeyValueStore::Set(const std::string& key, const StoreValue& value) {
    if (Write(key, value)) Written.Invoke(key, value);
}

// Current, CurrentShared and SetCurrent are in MemoryStore.cpp, beside the default they make.

}  // namespace eng
