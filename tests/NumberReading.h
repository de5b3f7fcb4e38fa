#pragma once
// What the desktop's C library makes of a text as a double or a float, and whether the
// browser build's own reading (platform::WebNumberReader) makes the same of it: for the
// number reader's tests and its fuzzer alike.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "platform/web/WebNumberReader.h"

namespace number_reading {

template <typename T>
struct Reading {
    T value;
    long length;  // characters read
    bool outOfRange;
};

// The significant hexadecimal digits of a "0x" text, or -1 for a decimal one.
inline int HexDigits(const std::string& text) {
    const char* p = text.c_str() + std::strspn(text.c_str(), " \t\n\v\f\r");
    if (*p == '+' || *p == '-') ++p;
    if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return -1;
    int digits = 0;
    bool point = false;
    for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)) || (*p == '.' && !point); ++p) {
        if (*p == '.')
            point = true;
        else if (digits > 0 || *p != '0')
            ++digits;
    }
    return digits;
}

// The right reading of a text, from the desktop's C library. Below the normal range glibc
// rounds hexadecimal texts wrongly at times (0x1.ffffffffffffa8p-1024 reads as
// 0x0.7fffffffffffep-1022); there the x87 long double, which holds 16 hexadecimal digits
// exactly, and its correctly rounded conversion give the value and whether it was exact,
// and longer such texts have no reference (nullopt).
template <typename T>
std::optional<Reading<T>> Library(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (sizeof(T) == sizeof(double))
        v = std::strtod(text.c_str(), &end);
    else
        v = std::strtof(text.c_str(), &end);
    Reading<T> r{v, long(end - text.c_str()), errno == ERANGE};
    const int hexDigits = HexDigits(text);
    if (hexDigits >= 0 && std::fabs(r.value) < std::numeric_limits<T>::min()) {
        if (hexDigits > 16) return std::nullopt;
        const long double exact = std::strtold(text.c_str(), nullptr);
        r.value = T(exact);
        r.outOfRange = static_cast<long double>(r.value) != exact || (exact == 0 && hexDigits > 0);
    }
    return r;
}

template <typename T>
Reading<T> Ours(const std::string& text) {
    platform::WebNumberReader::Result<T> r;
    if constexpr (sizeof(T) == sizeof(double))
        r = platform::WebNumberReader::ReadDouble(text.c_str());
    else
        r = platform::WebNumberReader::ReadFloat(text.c_str());
    return {r.value, long(r.end - text.c_str()), r.outOfRange};
}

// Same bits (any NaN of the same sign counts as the same: neither side's payload is one
// the game reads), same length read, same range report; for a NaN glibc leaves the errno
// of reading its payload ("nan(99999999999999999999)"), so its range is not compared.
template <typename T>
bool Same(const Reading<T>& want, const Reading<T>& got) {
    const bool sameValue =
        std::isnan(want.value)
            ? std::isnan(got.value) && std::signbit(want.value) == std::signbit(got.value)
            : std::memcmp(&want.value, &got.value, sizeof(T)) == 0;
    return sameValue && want.length == got.length &&
           (want.outOfRange == got.outOfRange || std::isnan(want.value));
}

}  // namespace number_reading
