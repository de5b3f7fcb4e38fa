#include "platform/web/WebNumberReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether `p` starts with `word` (lower case), case ignored.
bool StartsWith(const char* p, const char* word) {
    for (; *word; ++p, ++word)
        if (Lower(*p) != *word) return false;
    return true;
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// An exponent's digits, held within a range far beyond any format's so that adding it to
// the digits' own exponent cannot overflow. Returns the first character after them, or
// `p` itself when no digits follow the optional sign.
const char* ReadExponent(const char* p, int64_t& exponent) {
    const char* q = p;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    if (!IsDigit(*q)) return p;
    int64_t e = 0;
    for (; IsDigit(*q); ++q)
        if (e < 100000000) e = e * 10 + (*q - '0');
    exponent = negative ? -e : e;
    return q;
}

template <typename T>
using Result = WebNumberReader::Result<T>;

template <typename T>
constexpr int kPrecision = std::numeric_limits<T>::digits;  // 53 or 24 bits
// The exponent of the last bit of the smallest normal number's significand, and so of
// every subnormal's.
template <typename T>
constexpr int kLowest = std::numeric_limits<T>::min_exponent - 1 - (kPrecision<T> - 1);

// `bits` x 2^exponent, with `sticky` when a part below the last bit was cut off (not zero),
// rounded once to T (to nearest, ties to even). Sets `tinyAndInexact` when the result is not
// the value and the value is tiny, as C libraries judge it: below the normal range even when
// rounded to T's precision with an exponent of any size.
template <typename T>
T RoundBits(uint64_t bits, int64_t exponent, bool sticky, bool& tinyAndInexact) {
    tinyAndInexact = false;
    if (bits == 0) return T(0);
    int length = 64;
    while (!(bits >> (length - 1))) --length;
    bool inexact = sticky;
    // Bits kept: T's precision, fewer where the result falls below the normal range.
    const int64_t lowest = std::max<int64_t>(exponent + length - kPrecision<T>, kLowest<T>);
    const int64_t drop = lowest - exponent;
    uint64_t kept = bits;
    if (drop > 0) {
        const uint64_t rest = drop >= 64 ? bits : bits & ((uint64_t(1) << drop) - 1);
        kept = drop >= 64 ? 0 : bits >> drop;
        // The first bit dropped decides, then whether anything after it is set.
        const bool half = drop <= 64 && (rest >> (drop - 1)) & 1;
        const uint64_t below = drop > 64 ? bits : rest & ((uint64_t(1) << (drop - 1)) - 1);
        kept += half && (sticky || below != 0 || (kept & 1));
        inexact |= rest != 0;
    }
    const int64_t top = exponent + length - 1;
    const int normal = std::numeric_limits<T>::min_exponent - 1;
    bool tiny = top < normal;
    if (top == normal - 1 && length > kPrecision<T>) {
        // Just below the smallest normal number: tiny unless rounding carries into it.
        const int cut = length - kPrecision<T>;
        const uint64_t high = bits >> cut;
        const bool half = (bits >> (cut - 1)) & 1;
        const bool below = sticky || (bits & ((uint64_t(1) << (cut - 1)) - 1)) != 0;
        tiny = !((high + (half && (below || (high & 1)))) >> kPrecision<T>);
    }
    tinyAndInexact = inexact && tiny;
    // Exact in a double: at most 54 bits at a power of two it holds, or (far) beyond T's
    // largest, which gives T's infinity.
    const int64_t scale = std::clamp<int64_t>(std::max<int64_t>(exponent, lowest), -2000, 2000);
    return T(std::ldexp(double(kept), int(scale)));
}

// "0x" and then hexadecimal digits with an optional point, and a binary exponent if digits
// follow its "p". The first 60 bits of the digits' value are held exactly, whether any
// digit after those is not zero as one sticky bit.
template <typename T>
Result<T> ReadHex(const char* p, bool negative, const char* zeroEnd) {
    uint64_t bits = 0;
    int64_t exponent = 0;  // of the last bit held
    bool sticky = false;
    bool any = false;
    for (; HexDigit(*p) >= 0; ++p, any = true) {
        if (bits >> 56)
            exponent += 4, sticky |= *p != '0';
        else
            bits = bits << 4 | uint64_t(HexDigit(*p));
    }
    if (*p == '.') {
        for (++p; HexDigit(*p) >= 0; ++p, any = true) {
            if (bits >> 56) {
                sticky |= *p != '0';
            } else {
                bits = bits << 4 | uint64_t(HexDigit(*p));
                exponent -= 4;
            }
        }
    }
    // "0x" without digits is the number 0 followed by the letter x.
    if (!any) return {negative ? T(-0.0) : T(0), zeroEnd, false};
    if (Lower(*p) == 'p') {
        int64_t e = 0;
        const char* after = ReadExponent(p + 1, e);
        if (after != p + 1) {
            exponent += e;
            p = after;
        }
    }
    bool tinyAndInexact = false;
    const T value = RoundBits<T>(bits, exponent, sticky, tinyAndInexact);
    return {negative ? -value : value, p, std::isinf(value) || tinyAndInexact};
}

// A natural number of up to kLimbs 32-bit limbs, enough for the comparisons below: a
// decimal text of at most kDigits significant digits against a halfway point between two
// doubles, each side scaled to an integer.
class Natural {
  public:
    static constexpr int kLimbs = 160;

    explicit Natural(uint64_t v) {
        limb_[0] = uint32_t(v);
        limb_[1] = uint32_t(v >> 32);
        size_ = limb_[1] ? 2 : 1;
    }

    void MulAdd(uint32_t factor, uint32_t add) {
        uint64_t carry = add;
        for (int i = 0; i < size_; ++i) {
            const uint64_t v = uint64_t(limb_[i]) * factor + carry;
            limb_[i] = uint32_t(v);
            carry = v >> 32;
        }
        if (carry && size_ < kLimbs) limb_[size_++] = uint32_t(carry);
    }

    void MulPow5(int64_t n) {
        for (; n >= 13; n -= 13) MulAdd(1220703125u, 0);  // 5^13, the most a limb holds
        uint32_t rest = 1;
        while (n-- > 0) rest *= 5;
        MulAdd(rest, 0);
    }

    void Shift(int64_t n) {
        const int whole = int(n / 32), part = int(n % 32);
        const int size = std::min(size_ + whole + 1, kLimbs);
        for (int i = size - 1; i >= 0; --i) {
            const int from = i - whole;
            const uint64_t hi = from >= 0 && from < size_ ? limb_[from] : 0;
            const uint64_t lo = from >= 1 && from - 1 < size_ ? limb_[from - 1] : 0;
            limb_[i] = uint32_t(part ? (hi << part | lo >> (32 - part)) : hi);
        }
        size_ = size;
        while (size_ > 1 && !limb_[size_ - 1]) --size_;
    }

    friend int Compare(const Natural& a, const Natural& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i)
            if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
        return 0;
    }

  private:
    uint32_t limb_[kLimbs] = {};
    int size_ = 1;
};

// The significant digits of a decimal text (no leading or trailing zeros) and the power
// of ten that scales them: the text's value is digits x 10^exponent. Beyond kDigits the
// digits only tell whether any was not zero: every halfway point between two doubles has
// fewer significant digits than that, so the kept digits and that one bit decide the
// rounding as the whole text would.
struct Decimal {
    static constexpr int kDigits = 800;
    char digits[kDigits];
    int count = 0;
    int64_t exponent = 0;
    bool sticky = false;

    // -1, 0 or 1 as the value is below, at or above mantissa x 2^power.
    int CompareWith(uint64_t mantissa, int64_t power) const {
        Natural left(0);
        for (int i = 0; i < count; i += 9) {
            uint32_t chunk = 0, scale = 1;
            for (int j = i; j < std::min(count, i + 9); ++j)
                chunk = chunk * 10 + uint32_t(digits[j] - '0'), scale *= 10;
            left.MulAdd(scale, chunk);
        }
        Natural right(mantissa);
        // digits x 5^e x 2^e against mantissa x 2^power.
        if (exponent >= 0)
            left.MulPow5(exponent);
        else
            right.MulPow5(-exponent);
        if (exponent - power >= 0)
            left.Shift(exponent - power);
        else
            right.Shift(power - exponent);
        const int c = Compare(left, right);
        return c == 0 && sticky ? 1 : c;
    }
};

// A first guess within a few units in the last place: the first 19 digits in a double,
// scaled by powers of ten; each step to a neighbour then asks the exact comparison whether
// the value lies past the halfway point on that side.
template <typename T>
T RoundDecimal(const Decimal& d) {
    using Limits = std::numeric_limits<T>;
    const int used = std::min(d.count, 19);
    uint64_t leading = 0;
    for (int i = 0; i < used; ++i) leading = leading * 10 + uint64_t(d.digits[i] - '0');
    double guess = double(leading);
    for (int64_t e = d.exponent + (d.count - used); e != 0;) {
        const int64_t step = std::clamp<int64_t>(e, -22, 22);
        double power = 1;
        for (int64_t i = 0; i < (step < 0 ? -step : step); ++i) power *= 10;
        guess = step < 0 ? guess / power : guess * power;
        e -= step;
    }
    T x = std::clamp(T(guess), Limits::denorm_min(), Limits::max());
    for (;;) {
        // x = m x 2^q, with q no lower than the subnormals' last bit.
        int e2 = 0;
        const double fraction = std::frexp(double(x), &e2);
        int64_t q = int64_t(e2) - kPrecision<T>;
        uint64_t m = uint64_t(std::ldexp(fraction, kPrecision<T>));
        if (q < kLowest<T>) {
            m >>= kLowest<T> - q;
            q = kLowest<T>;
        }
        const int above = d.CompareWith(2 * m + 1, q - 1);
        if (above > 0 || (above == 0 && (m & 1))) {
            if (x == Limits::max()) return Limits::infinity();
            x = std::nextafter(x, Limits::infinity());
            continue;
        }
        // The neighbour below is closer where x is the first number of its binade.
        const bool binade = m == uint64_t(1) << (kPrecision<T> - 1) && q > kLowest<T>;
        const int below =
            binade ? d.CompareWith(4 * m - 1, q - 2) : d.CompareWith(2 * m - 1, q - 1);
        if (below < 0 || (below == 0 && (m & 1))) {
            if (x == Limits::denorm_min()) return T(0);
            x = std::nextafter(x, T(0));
            continue;
        }
        return x;
    }
}

template <typename T>
Result<T> Read(const char* text) {
    Result<T> none{T(0), text, false};
    const char* p = text;
    while (IsSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;

    if (StartsWith(p, "inf")) {
        p += StartsWith(p, "infinity") ? 8 : 3;
        const T inf = std::numeric_limits<T>::infinity();
        return {negative ? -inf : inf, p, false};
    }
    if (StartsWith(p, "nan")) {
        p += 3;
        if (*p == '(') {
            const char* q = p + 1;
            while (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_') ++q;
            if (*q == ')') p = q + 1;
        }
        const T nan = std::numeric_limits<T>::quiet_NaN();
        return {negative ? -nan : nan, p, false};
    }
    if (*p == '0' && Lower(p[1]) == 'x') return ReadHex<T>(p + 2, negative, p + 1);

    // Digits, a point, digits (one digit at least), then an exponent if digits follow its
    // letter.
    Decimal d;
    bool any = false;
    for (; IsDigit(*p); ++p, any = true) {
        if (d.count == 0 && *p == '0') continue;
        if (d.count < Decimal::kDigits)
            d.digits[d.count++] = *p;
        else
            d.sticky |= *p != '0', ++d.exponent;
    }
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p, any = true) {
            if (d.count == 0 && *p == '0') {
                --d.exponent;
            } else if (d.count < Decimal::kDigits) {
                d.digits[d.count++] = *p;
                --d.exponent;
            } else {
                d.sticky |= *p != '0';
            }
        }
    }
    if (!any) return none;
    if (Lower(*p) == 'e') {
        int64_t e = 0;
        const char* after = ReadExponent(p + 1, e);
        if (after != p + 1) {
            d.exponent += e;
            p = after;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count, ++d.exponent;

    Result<T> r{negative ? T(-0.0) : T(0), p, false};
    if (d.count == 0) return r;
    // The value is below 10^leading and at least a tenth of that.
    const int64_t leading = d.exponent + d.count;
    T value;
    if (leading > 310)
        value = std::numeric_limits<T>::infinity();
    else if (leading < -324)
        value = 0;
    else
        value = RoundDecimal<T>(d);
    r.value = negative ? -value : value;
    // Below the normal range the text reports the range unless it is the result exactly;
    // and so does one that rounds up to the smallest normal number but would not have at
    // T's precision with an exponent of any size (below the halfway point under it at that
    // precision).
    const T min = std::numeric_limits<T>::min();
    const uint64_t halfwayBelowMin = (uint64_t(1) << (kPrecision<T> + 1)) - 1;
    if (std::isinf(value) || value == 0)
        r.outOfRange = true;
    else if (value < min)
        r.outOfRange = d.CompareWith(uint64_t(std::ldexp(value, -kLowest<T>)), kLowest<T>) != 0;
    else if (value == min)
        r.outOfRange = d.CompareWith(halfwayBelowMin, kLowest<T> - 2) < 0;
    return r;
}

}  // namespace

WebNumberReader::Result<double> WebNumberReader::ReadDouble(const char* text) {
    return Read<double>(text);
}

WebNumberReader::Result<float> WebNumberReader::ReadFloat(const char* text) {
    return Read<float>(text);
}

}  // namespace platform
