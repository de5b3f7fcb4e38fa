/*
 * Checks that the browser build's number reader gives the same value, the same count of characters
 * read and the same range flag as the C library. One template helper compares a single text for a
 * single type, and a second helper runs it for both double and float. Three tests feed them: a
 * fixed table of awkward texts, generated midpoints between neighbouring numbers with texts just
 * beside them, and a broad random mix. The random engines start from fixed seeds, so a failing
 * text turns up again on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "NumberReading.h"
#include "platform/web/WebNumberReader.h"

namespace {

using platform::WebNumberReader;

using number_reading::Reading;

// Whether the browser build's reading of a text is the desktop's C library's (see
// NumberReading.h for what counts as the same, and where glibc itself is corrected).
template <typename T>
::testing::AssertionResult SameAsLibrary(const std::string& text) {
    // An empty result means there is no library reading to compare with, so the text passes
    // without our reader being called.
    const auto want = number_reading::Library<T>(text);
    if (!want) return ::testing::AssertionSuccess();
    const Reading<T> got = number_reading::Ours<T>(text);
    if (number_reading::Same(*want, got)) return ::testing::AssertionSuccess();
    char buffer[200];
    // %a prints the exact bits in hexadecimal, so two values one unit apart look different in the
    // message. Widening a float to double for printing loses nothing.
    std::snprintf(buffer, sizeof buffer, "library %a (read %ld%s), ours %a (read %ld%s)",
                  double(want->value), want->length, want->outOfRange ? ", ERANGE" : "",
                  double(got.value), got.length, got.outOfRange ? ", ERANGE" : "");
    return ::testing::AssertionFailure() << (sizeof(T) == sizeof(double) ? "strtod" : "strtof")
                                         << "(\"" << text << "\"): " << buffer;
}

// Both checks are EXPECTs, so a double mismatch does not hide the float one. The same text can be
// harmless for one type and a tie for the other: 16777217 is exact as a double but halfway between
// two floats.
void ExpectBoth(const std::string& text) {
    EXPECT_TRUE(SameAsLibrary<double>(text));
    EXPECT_TRUE(SameAsLibrary<float>(text));
}

TEST(WebNumberReader, AwkwardTextsReadAsTheDesktopsCLibraryReadsThem) {
    // Half the smallest subnormal double exactly, in all its digits: a tie.
    const std::string halfSubnormal =
        "2."
        "470328229206232720882843964341106861825299013071623822127928412503377536351043759326499181"
        "808179961898982823477228588654633283551779698981993873980053909390631503565951557022639229"
        "085839244910518443593180284993653615250031937045767824921936562366986365848075700158576926"
        "990370631192827955855133292783433840935197801553124659726357957462276646527282722005637400"
        "648549997709659947045402082816622623785739345073633900796776193057750674017632467360096895"
        "134053553745851666113422376667860416215968046191446729184030053005753084904876539171138659"
        "164623952491262365388187963623937328042389101867234849766823508986338858792562830275599565"
        "752445550725518931369083625477918694866799496832404970582102851318545139621383772282614543"
        "7693412532098591327667236328125";
    // 400 nines are far above the largest double, about 1.8e308, so alone they overflow. With
    // "e-400" the same digits lie just below 1 and round to it, so a reader must not give up
    // before it sees the exponent.
    const std::string long9(400, '9');
    // Ties go to the neighbour with an even last bit. 9007199254740993 is 2^53 + 1, midway between
    // doubles, and reads as 9007199254740992; the version with a 1 far behind the point must read
    // as 9007199254740994, so no digit may be dropped unseen. Likewise halfSubnormal with "e-324"
    // ties to zero, while the one with 44 zeros and a 1 added reads as the smallest subnormal.
    const std::string texts[] = {
        // Forms and where reading stops.
        "0", "-0", "+0", ".5", "5.", "-.5e1", "  \t\n\v\f\r 42", "1e", "1e+", "1e-x", "1.5e3x",
        "12abc", "1..2", "--1", "+-1", ".", "-.", "e5", "", " ", "x", "0x", "0x.", "0xg", "0x.p1",
        "1,5", "1_000", "1e+0010", "0e999999999999", "0.000e-99999999999",
        // Infinities and NaNs.
        "inf", "-INF", "Infinity", "infinit", "infinityx", "in", "nan", "-NaN", "nan()",
        "nan(12ab_)", "nan(99999999999999999999)", "nan(", "nan(1", "nan(-)", "nanx",
        // Hexadecimal.
        "0x1p0", "0X1P-2", "0x1.8p1", "-0x.1", "0x1p", "0x1p+", "0xAbC.dEfP3", "0x1p-1074",
        "0x1p-1075", "0x1.8p-1075", "0x1p-1076", "0x1.fffffffffffffp1023",
        "0x1.fffffffffffff8p1023", "0x1p1024", "0x1.000000000000080000000001p0",
        "0x1.00000000000008p0", "0x1.00000000000018p0", "0x1.000002p0", "0x1.000003p0",
        "0x1.0000030000000000001p0", "0x1p-149", "0x1p-150", "0x1.8p-150", "0x1p-126",
        "0x1.fffffep127", "0x1.ffffffp127", "0x0000000000000000000000001p0",
        "0x123456789abcdef123456789p-40", "0x1p99999999999", "0x1p-99999999999",
        "0x1.00000000000008p-1030", "0x1.fffffffffff408p-1023", "0x1.ffffffffffffa8p-1024",
        "0x1.0000008p-140", "0x1.01p-1030", "0x1.fffffffffffff8p-1023", "0x1.fffffffffffffp-1023",
        "0x0.fffffffffffff8p-1022", "0x1.fffffep-127", "0x1.ffffffp-127", "0x1.fffffe8p-127",
        "0x1.fffffffffffff7ffp-1023", "0x1.fffffffffffff8000001p-1023", "0x1.fffffefp-127",
        // Halfway cases between neighbours, each way and exactly.
        "9007199254740993", "9007199254740993.0000000000000000000001", "9007199254740995",
        "9007199254740994.9999999999999999999", "16777217", "16777217.000000001", "16777219",
        "1.00000005960464477539062", "1.000000059604644775390625", "1.0000000596046447753906250001",
        "2.2250738585072011e-308", "2.2250738585072012e-308", "2.2250738585072014e-308", "0.1",
        "0.2", "0.3", "1.1", "3.14159265358979323846",
        // Subnormals, underflow and overflow.
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
        halfSubnormal + "e-324", halfSubnormal + std::string(44, '0') + "1e-324", "1e-324",
        "1e-400", "-1e-400", "1.4e-45", "7e-46", "7.1e-46", "1.17549435e-38", "1.1754942e-38",
        "1.17549432e-38", "1.1754943e-38", "2.225073858507201e-308", "2.2250738585072013e-308",
        "1.1754943e-38", "1.17549434e-38", "1.175494345e-38", "3.4028234e38", "3.4028235e38",
        "3.40282357e38", "3.4028236e38", "1.7976931348623157e308", "1.7976931348623158e308",
        "1.7976931348623159e308", "1e308", "1e309", "1e400", "-1e400", "1e99999999999999999999",
        "1e-99999999999999999999",
        // Long digit strings.
        "0." + std::string(350, '0') + "1e350", std::string(330, '0') + "1", long9, long9 + "e-400",
        "0." + long9, "1" + std::string(800, '0') + "1e-800", "1." + std::string(900, '0') + "1",
        "123456789012345678901234567890",
        "0.1000000000000000055511151231257827021181583404541015625",
        "0.1000000000000000055511151231257827021181583404541015624",
        "0.1000000000000000055511151231257827021181583404541015626"};
    for (const std::string& text : texts) ExpectBoth(text);
}

// Doubles written out to their last digit, exact halfway points between neighbouring
// doubles (and floats), and a hair either side: the x87 long double holds every double's
// midpoint exactly, and prints all its digits.
TEST(WebNumberReader, HalfwayPointsRoundToEvenAndTheirNeighboursToTheNearest) {
    std::mt19937_64 random(20261225);
    // Room for a digit, the point, 1100 decimals and the exponent of a long double.
    char buffer[1400];
    // An exact "%e" text as its digits without the zeros that end them, and its power.
    const auto Shortest = [](const std::string& exact) {
        // Splits at the exponent so that callers can put more digits before it: "1.500e+01" gives
        // "1.5" and "e+01". The zero stripping stops at the point at the latest.
        const size_t e = exact.find('e');
        std::string digits = exact.substr(0, e);
        while (digits.back() == '0') digits.pop_back();
        return std::pair{digits, exact.substr(e)};
    };
    for (int i = 0; i < 1500; ++i) {
        // Clears the sign bit, so the texts have no minus and the next double up is also the
        // larger in size.
        uint64_t bits = random() & 0x7fffffffffffffffu;
        // Every third round also clears the exponent bits. Random exponents alone would give a
        // subnormal only about once in 2048 draws.
        if (i % 3 == 0) bits &= 0x000fffffffffffffu;  // subnormals
        double x;
        std::memcpy(&x, &bits, sizeof x);
        // The largest double is skipped along with infinities and NaNs, because its upper
        // neighbour is infinity and there is no finite midpoint.
        if (!std::isfinite(x) || x == std::numeric_limits<double>::max()) continue;
        // The cast has to come before the addition. The sum needs 54 significant bits, which a
        // long double holds but a double would round away, leaving one of the two neighbours
        // instead of the point between them.
        const long double mid = (static_cast<long double>(x) + std::nextafter(x, INFINITY)) / 2;
        std::snprintf(buffer, sizeof buffer, "%.1100Le", static_cast<long double>(x));
        EXPECT_TRUE(SameAsLibrary<double>(buffer));  // exact, subnormal or not
        std::snprintf(buffer, sizeof buffer, "%.1100Le", mid);
        const auto [digits, power] = Shortest(buffer);
        EXPECT_TRUE(SameAsLibrary<double>(digits + power));
        // The stripped digits are the whole midpoint, so anything but zeros added behind them
        // lands just above it and must round up.
        EXPECT_TRUE(SameAsLibrary<double>(digits + "000000001" + power));
        // Builds a text just below the midpoint: the last nonzero digit drops by one and thirty
        // nines follow, so "1.5" becomes "1.4999...".
        std::string less = digits;
        size_t last = less.size() - 1;
        while (less[last] == '0' || less[last] == '.') --last;
        // The loop has stopped on a nonzero digit, so this stays a digit and needs no borrow.
        --less[last];
        EXPECT_TRUE(SameAsLibrary<double>(less + std::string(30, '9') + power));
    }
    // The same for floats, where a plain double is wide enough to hold each midpoint exactly.
    for (int i = 0; i < 1500; ++i) {
        uint32_t bits = uint32_t(random()) & 0x7fffffffu;
        if (i % 3 == 0) bits &= 0x007fffffu;
        float x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x) || x == std::numeric_limits<float>::max()) continue;
        const double mid = (double(x) + double(std::nextafter(x, INFINITY))) / 2;
        // 200 decimals are enough to write out a float midpoint in full, so the text is an exact
        // tie.
        std::snprintf(buffer, sizeof buffer, "%.200e", mid);
        const auto [digits, power] = Shortest(buffer);
        EXPECT_TRUE(SameAsLibrary<float>(digits + power));
        EXPECT_TRUE(SameAsLibrary<float>(digits + "1" + power));
    }
}

// Every double and float printed at the lengths programs write them, hexadecimal included,
// and random digits at random powers of ten.
TEST(WebNumberReader, RandomNumbersReadAsTheDesktopsCLibraryReadsThem) {
    std::mt19937_64 random(7);
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // Raw bit patterns spread evenly over the exponents and both signs, and can also print as
        // "inf" or "nan".
        const uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        float f;
        const uint32_t fbits = uint32_t(bits >> 32);
        std::memcpy(&f, &fbits, sizeof f);
        // From 1 to 20, on both sides of the 17 significant digits that identify a double. The
        // float below uses the remainder by 10, so 0 to 9.
        const int digits = 1 + int(random() % 20);
        for (const char* format : {"%.*g", "%.*e", "%.*a"}) {
            std::snprintf(buffer, sizeof buffer, format, digits, x);
            ExpectBoth(buffer);
            std::snprintf(buffer, sizeof buffer, format, digits % 10, double(f));
            ExpectBoth(buffer);
        }
        std::string text(1 + random() % 30, '0');
        for (char& c : text) c = char('0' + random() % 10);
        // The position is below the size, so the point can come first but has a digit after it.
        text.insert(random() % text.size(), ".");
        // Powers run from -350 to 349, past both ends of the double range. The cast comes before
        // the subtraction because the engine's unsigned result would wrap instead of going
        // negative.
        text += "e" + std::to_string(int(random() % 700) - 350);
        ExpectBoth(text);
    }
}

}  // namespace
