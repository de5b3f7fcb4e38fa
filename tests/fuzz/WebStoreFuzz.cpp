// The browser store's entry decoding: any text reads as a value or as absent, and a value
// read encodes back to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/web/WebStoreCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::WebStoreCodec;
    auto value = WebStoreCodec::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    auto again = WebStoreCodec::Decode(WebStoreCodec::Encode(*value));
    if (!again || again->index() != value->index()) __builtin_trap();
    if (auto* f = std::get_if<float>(&*value)) {
        const float g = std::get<float>(*again);
        if (std::isnan(*f) ? !std::isnan(g) : std::memcmp(f, &g, sizeof g) != 0) __builtin_trap();
    } else if (*again != *value) {
        __builtin_trap();
    }
    return 0;
}
