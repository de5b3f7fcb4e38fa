// The browser build reads numbers from text with its own strtod and strtof (linked in place
// of the C library's): the same bits, the same end and the same range report as the
// desktop's C library, for the callers that name them and for the JSON library.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

template <typename T>
bool SameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WebNumbers, StrtodAndStrtofReadExactly) {
    // The compiler's own reading of each literal is exact: those are the bits to expect.
    const struct {
        const char* text;
        double value;
        long length;
        bool outOfRange;
    } doubles[] = {
        {" 0.1", 0.1, 4, false},
        {"-0", -0.0, 2, false},
        {"9007199254740993", 9007199254740992.0, 16, false},
        {"2.2250738585072011e-308", 2.2250738585072011e-308, 23, true},
        {"4.9406564584124654e-324x", 4.9406564584124654e-324, 23, true},
        {"1e400", std::numeric_limits<double>::infinity(), 5, true},
        {"0x1.8p1", 3.0, 7, false},
        {"1e+", 1.0, 1, false},
        {"nan(x", std::numeric_limits<double>::quiet_NaN(), 3, false},
    };
    for (const auto& c : doubles) {
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(c.text, &end);
        if (c.value != c.value)
            EXPECT_NE(v, v) << c.text;
        else
            EXPECT_TRUE(SameBits(v, c.value)) << c.text;
        EXPECT_EQ(end - c.text, c.length) << c.text;
        EXPECT_EQ(errno == ERANGE, c.outOfRange) << c.text;
    }
    const struct {
        const char* text;
        float value;
    } floats[] = {{"16777217", 16777216.0f},
                  {"1.000000059604644775390625", 1.0f},
                  {"1.0000000596046447753906250001", 1.00000012f},
                  {"3.4028235e38", std::numeric_limits<float>::max()},
                  {"3.40282357e38", std::numeric_limits<float>::infinity()},
                  {"1.4e-45", 1.4e-45f}};
    for (const auto& c : floats)
        EXPECT_TRUE(SameBits(std::strtof(c.text, nullptr), c.value)) << c.text;
}

TEST(WebNumbers, TheJsonLibraryReadsThroughThem) {
    const auto json =
        nlohmann::json::parse("[0.1, 2.2250738585072011e-308, 1.7976931348623157e308]");
    EXPECT_TRUE(SameBits(json[0].get<double>(), 0.1));
    EXPECT_TRUE(SameBits(json[1].get<double>(), 2.2250738585072011e-308));
    EXPECT_TRUE(SameBits(json[2].get<double>(), 1.7976931348623157e308));
}

}  // namespace
