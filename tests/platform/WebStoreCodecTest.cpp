/*
 * Checks the text form in which store values are kept, in both directions. One test encodes values
 * of each type, decodes them and compares type and content; the other decodes malformed texts and
 * expects no value at all. The comparison helper is stricter than == for floats, since the codec
 * must keep their bits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/web/WebStoreCodec.h"

namespace {

using eng::StoreValue;
using platform::WebStoreCodec;

// Compares the held types first, which also keeps std::get from throwing. Floats are compared by
// their bytes because == calls 0.0f and -0.0f equal; a NaN, which never equals itself, matches any
// other NaN.
bool Same(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        if (std::isnan(*fa)) return std::isnan(fb);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

TEST(WebStoreCodec, EveryValueComesBackWithItsTypeAndBits) {
    // The string "i:3" looks like an encoded integer and must still come back as a string. "a\0b"
    // is given its length because the literal would otherwise end at the zero byte.
    const StoreValue values[] = {0,
                                 INT_MIN,
                                 INT_MAX,
                                 0.1f,
                                 -0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::string(),
                                 std::string("i:3"),
                                 std::string("a\0b", 3),
                                 std::string("繁體")};
    for (const StoreValue& v : values) {
        const std::string text = WebStoreCodec::Encode(v);
        auto back = WebStoreCodec::Decode(text);
        // Stops the test here, since the next line dereferences the result.
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_TRUE(Same(*back, v)) << text;
    }
}

// Entries edited by hand or damaged read as absent, never as another type or a crash.
TEST(WebStoreCodec, EntriesNoWriteMakesAreAbsent) {
    // Numbers must fill the whole text after the prefix, with no spaces, plus sign or trailing
    // bytes; the explicit length 4 keeps the zero byte after "i:1". Range counts too: -2147483649
    // is one below INT_MIN, and 1e99 is beyond the largest float.
    const std::string bad[] = {"",
                               "i",
                               "i:",
                               "i:12x",
                               "i: 3",
                               "i:+3",
                               "i:3 ",
                               "i:0x10",
                               "i:1e3",
                               "i:99999999999",
                               "i:-2147483649",
                               "f:",
                               "f: 1",
                               "f:1.5.2",
                               "f:0x1p3",
                               "f:1e99",
                               "f:abc",
                               "f:1,5",
                               "x:1",
                               "S:text",
                               "plain",
                               ":s",
                               std::string("i:1\0", 4),
                               "s:" + std::string(eng::KeyValueStore::kMaxValueBytes + 1, 'x')};
    for (const std::string& text : bad)
        EXPECT_FALSE(WebStoreCodec::Decode(text).has_value()) << text.substr(0, 40);
    // The longest string the store keeps still reads.
    const std::string longest(eng::KeyValueStore::kMaxValueBytes, 'x');
    // The limit applies to the string without its prefix, so this text is two bytes longer than
    // kMaxValueBytes.
    EXPECT_TRUE(WebStoreCodec::Decode("s:" + longest).has_value());
}

}  // namespace
