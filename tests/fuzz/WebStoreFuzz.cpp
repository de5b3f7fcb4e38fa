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

#include "platform/web/WebNumberReader.h"
#include "platform/web/WebStoreCodec.h"

namespace {

// Below the normal range glibc rounds hexadecimal texts wrongly at times; there the x87
// long double, which holds 16 hexadecimal digits exactly, and its correctly rounded
// conversion tell the value and whether it was exact (longer texts are not compared).
template <typename T, typename Ours, typename Library>
void ReadsAsTheLibrary(const std::string& text, Ours ours, Library library) {
    char* end = nullptr;
    errno = 0;
    T want = library(text.c_str(), &end);
    bool range = errno == ERANGE;
    const auto got = ours(text.c_str());
    const char* p = text.c_str() + std::strspn(text.c_str(), " \t\n\v\f\r");
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        std::fabs(want) < std::numeric_limits<T>::min()) {
        int digits = 0;
        bool point = false;
        for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)) || (*p == '.' && !point); ++p) {
            if (*p == '.')
                point = true;
            else if (digits > 0 || *p != '0')
                ++digits;
        }
        if (digits > 16) return;
        const long double exact = std::strtold(text.c_str(), nullptr);
        want = T(exact);
        range = static_cast<long double>(want) != exact || (exact == 0 && digits > 0);
    }
    const bool same = std::isnan(want)
                          ? std::isnan(got.value) && std::signbit(want) == std::signbit(got.value)
                          : std::memcmp(&want, &got.value, sizeof want) == 0;
    // For a NaN, glibc leaves the errno of reading its payload ("nan(99999999999999999999)").
    if (!same || got.end != end || (got.outOfRange != range && !std::isnan(want))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::WebNumberReader;
    using platform::WebStoreCodec;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadsAsTheLibrary<double>(text, WebNumberReader::ReadDouble, std::strtod);
    ReadsAsTheLibrary<float>(text, WebNumberReader::ReadFloat, std::strtof);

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
