/*
 * Turns argument lists into DriverOptions and checks the defaults, a line that sets each valued
 * option, and a table of lines that must be refused. Parse stands between the tests and
 * ParseCommandLine, so a test can take the error text or ignore it. A refusal is an empty optional
 * plus a message, of which only a telling part is compared.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace headless {
namespace {

// The message is copied out on success too, so whatever the caller's string held before is
// overwritten either way.
std::optional<DriverOptions> Parse(std::vector<std::string> args, std::string* error = nullptr) {
    std::string e;
    auto o = ParseCommandLine(args, e);
    if (error) *error = e;
    return o;
}

TEST(DriverOptionsTest, DefaultsMatchTheDocumentedOnes) {
    auto o = Parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->script, "-");
    EXPECT_FLOAT_EQ(o->dt, 0.0166667f);
    EXPECT_FLOAT_EQ(o->fixedDt, 0.02f);
    EXPECT_EQ(o->platform, "Headless");
    EXPECT_EQ(o->screenWidth, 1080);
    EXPECT_EQ(o->screenHeight, 1920);
    EXPECT_FALSE(o->seed);
    // With no --safe-area the optional member stays empty and SafeArea() answers with the whole
    // screen.
    const auto safe = o->SafeArea();
    EXPECT_EQ(safe.width, 1080);
    EXPECT_EQ(safe.height, 1920);
}

TEST(DriverOptionsTest, ReadsEveryOption) {
    // The area is x, y, width, height and just fits the screen: 0 + 720 is 720 wide, and 40.5 +
    // 1200 = 1240.5 stays under 1280.
    auto o = Parse({"--trace", "t.jsonl", "--seed", "42", "--dt", "0.05", "--fixed-dt", ".01",
                    "--platform", "Android", "--safe-area", "0,40.5,720,1200", "--screen",
                    "720x1280", "--store", "s.db", "play.zscript"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->tracePath, "t.jsonl");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_FLOAT_EQ(o->dt, 0.05f);
    EXPECT_FLOAT_EQ(o->fixedDt, 0.01f);
    EXPECT_EQ(o->platform, "Android");
    EXPECT_EQ(o->screenWidth, 720);
    EXPECT_EQ(o->screenHeight, 1280);
    ASSERT_TRUE(o->safeArea);
    EXPECT_FLOAT_EQ(o->safeArea->y, 40.5f);
    EXPECT_FLOAT_EQ(o->safeArea->height, 1200);
    EXPECT_EQ(o->storePath, "s.db");
    EXPECT_EQ(o->script, "play.zscript");
    EXPECT_TRUE(Parse({"--levels"})->levels);
    EXPECT_TRUE(Parse({"--help"})->help);
    EXPECT_TRUE(Parse({"--version"})->version);
}

TEST(DriverOptionsTest, RejectsBadOptionsWithAReason) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12x"}, "--seed"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "abc"}, "--dt"},
        {{"--fixed-dt", "-0.02"}, "--fixed-dt"},
        {{"--platform", "android"}, "unknown platform 'android'"},
        {{"--screen", "1080"}, "--screen"},
        {{"--screen", "0x1920"}, "--screen"},
        {{"--screen", "1080x1920x3"}, "--screen"},
        {{"--safe-area", "0,0,100"}, "--safe-area"},
        {{"--safe-area", "0,0,0,100"}, "--safe-area"},
        {{"--safe-area", "0,-1,100,100"}, "--safe-area"},
        // Checked against the screen given later on the line too.
        {{"--safe-area", "0,0,1080,1920", "--screen", "720x1280"}, "outside the screen"},
        {{"--trace", ""}, "--trace"},
        {{"a.zscript", "b.zscript"}, "only one script"},
    };
    for (const auto& [args, reason] : cases) {
        std::string error;
        // A case needs at least one argument, since args[0] labels its failures.
        EXPECT_FALSE(Parse(args, &error)) << args[0];
        EXPECT_NE(error.find(reason), std::string::npos) << args[0] << ": " << error;
    }
}

}  // namespace
}  // namespace headless
