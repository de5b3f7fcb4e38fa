#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace platform {

// The text of a local-storage entry for a stored value, and back: its type and value ("i:3",
// "f:0.5", "s:text"), so a value reads back with the type it was written with. Plain C++, so
// that native tests and fuzzing reach it as well as the browser build.
class WebStoreCodec {
  public:
    static std::string Encode(const eng::StoreValue& value);
    // None for a text that no write of this store makes: an unknown or missing type, a
    // number with anything around it or out of its range, a string longer than the store
    // keeps. Whatever decodes encodes back to the same value.
    static std::optional<eng::StoreValue> Decode(std::string_view text);
};

}  // namespace platform
