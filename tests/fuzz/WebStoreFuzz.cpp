// The browser store's entry decoding: any text reads as a value or as absent, and a value
// read encodes back to the same value. And the browser build's strtod and strtof: any text
// reads as the desktop's C library reads it (the same bits, end and range report).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "NumberReading.h"
#include "platform/web/WebStoreCodec.h"

namespace {

// Any text reads as the desktop's C library reads it (NumberReading.h says where glibc itself
// is corrected, and which texts have no reference).
template <typename T>
void ReadsAsTheLibrary(const std::string& text) {
    const auto want = number_reading::Library<T>(text);
    if (want && !number_reading::Same(*want, number_reading::Ours<T>(text))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::WebStoreCodec;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadsAsTheLibrary<double>(text);
    ReadsAsTheLibrary<float>(text);

    auto value = WebStoreCodec::Decode(text);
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
