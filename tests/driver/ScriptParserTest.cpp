/*
 * Pins down the grammar of driver scripts: how a line splits into a command name and arguments,
 * and which texts count as numbers. A table of single lines goes through ParseLine, while a stream
 * of lines goes through Next to check the numbering. ToNumber and ToInteger are fed lists of texts
 * to accept and to refuse. Faults come back in the result, as an Error kind with a message or as a
 * value that tests false, so the tests expect no exceptions.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "driver/ScriptParser.h"

namespace headless {
namespace {

using Kind = ScriptParser::Kind;

// Which fields count depends on kind: name and args are compared for Command rows, error for Error
// rows. Blank rows carry empty fillers.
struct LineCase {
    const char* text;
    Kind kind;
    const char* name;
    std::vector<std::string> args;
    const char* error = "";  // part of the message, for errors
};

class ParseLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLineTest, SplitsWordsOrReportsTheFault) {
    const LineCase& c = GetParam();
    // The 7 is arbitrary, but it must come back in the result for blank and faulty lines too.
    auto r = ScriptParser::ParseLine(c.text, 7);
    // A wrong kind stops the test here, before fields that belong to another kind are compared.
    ASSERT_EQ(r.kind, c.kind) << c.text << " -> " << r.error;
    EXPECT_EQ(r.line.number, 7);
    if (c.kind == Kind::Command) {
        EXPECT_EQ(r.line.name, c.name);
        EXPECT_EQ(r.line.args, c.args);
    }
    if (c.kind == Kind::Error) {
        // An empty text is found in any message, so an Error row that leaves error out would check
        // nothing here.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseLineTest,
    ::testing::Values(
        LineCase{"frames 10", Kind::Command, "frames", {"10"}},
        LineCase{"  tap \t 1.5\t-2  ", Kind::Command, "tap", {"1.5", "-2"}},
        LineCase{"state", Kind::Command, "state", {}},
        LineCase{"frames 10\r", Kind::Command, "frames", {"10"}},
        LineCase{"state # what the game shows", Kind::Command, "state", {}},
        LineCase{"frames 10#no blank needed", Kind::Command, "frames", {"10"}},
        LineCase{R"(store-set "Highest Level Enabled" int 13)",
                 Kind::Command,
                 "store-set",
                 {"Highest Level Enabled", "int", "13"}},
        LineCase{R"(store-set "a#b" string "say \"hi\" \\ \n")",
                 Kind::Command,
                 "store-set",
                 {"a#b", "string", R"(say "hi" \ \n)"}},
        LineCase{R"(store-set k string "")", Kind::Command, "store-set", {"k", "string", ""}},
        LineCase{R"(click "Canvas/Main Menu/Start")",
                 Kind::Command,
                 "click",
                 {"Canvas/Main Menu/Start"}},
        LineCase{"", Kind::Blank, "", {}}, LineCase{" \t ", Kind::Blank, "", {}},
        LineCase{"# a comment", Kind::Blank, "", {}},
        LineCase{"   # indented comment", Kind::Blank, "", {}},
        LineCase{R"(store-set "open int 1)", Kind::Error, "", {}, "unterminated quote"},
        LineCase{R"(store-set ab"cd" int 1)", Kind::Error, "", {}, "quote inside a word"},
        LineCase{R"(store-set "ab"cd int 1)", Kind::Error, "", {}, "closing quote"},
        LineCase{R"("" 1)", Kind::Error, "", {}, "command name"}));

TEST(ScriptParserTest, CountsEveryLineIncludingSkippedOnes) {
    std::istringstream in("frames 1\n\n# note\r\n  state\nbad \"quote\n");
    ScriptParser parser(in);
    ScriptParser::Result r;
    ASSERT_TRUE(parser.Next(r));
    EXPECT_EQ(r.line.number, 1);
    ASSERT_TRUE(parser.Next(r));
    EXPECT_EQ(r.line.name, "state");
    EXPECT_EQ(r.line.number, 4);
    // The text keeps its indentation, although the name was read without it.
    EXPECT_EQ(r.line.text, "  state");
    ASSERT_TRUE(parser.Next(r));
    EXPECT_EQ(r.kind, Kind::Error);
    EXPECT_EQ(r.line.number, 5);
    EXPECT_FALSE(parser.Next(r));
}

TEST(ScriptParserTest, NumbersAreDecimalsOnly) {
    const std::pair<const char*, double> good[] = {{"12", 12},  {"-3.5", -3.5}, {"0.25", 0.25},
                                                   {".5", 0.5}, {"5.", 5},      {"-0", 0}};
    // EXPECT_DOUBLE_EQ holds -0.0 and 0.0 equal, so the sign of "-0" goes unchecked.
    for (auto [text, value] : good) {
        auto v = ScriptParser::ToNumber(text);
        ASSERT_TRUE(v) << text;
        EXPECT_DOUBLE_EQ(*v, value) << text;
    }
    for (const char* bad :
         {"", "-", ".", "-.", "1e3", "inf", "nan", "0x10", "+1", "1.2.3", "1,5", " 1", "1 ", "--1"})
        EXPECT_FALSE(ScriptParser::ToNumber(bad)) << bad;
    // Too large for a double: an error, not infinity.
    EXPECT_FALSE(ScriptParser::ToNumber(std::string(400, '9')));
}

TEST(ScriptParserTest, IntegersAreWholeAndInRange) {
    EXPECT_EQ(ScriptParser::ToInteger("10"), 10);
    EXPECT_EQ(ScriptParser::ToInteger("-3"), -3);
    // The largest 64-bit value must pass; one more, ending in 808, is refused below rather than
    // wrapped or clamped.
    EXPECT_EQ(ScriptParser::ToInteger("9223372036854775807"), INT64_MAX);
    for (const char* bad : {"", "-", "1.0", "1.", "+2", "9223372036854775808", "12a", "0x1"})
        EXPECT_FALSE(ScriptParser::ToInteger(bad)) << bad;
}

}  // namespace
}  // namespace headless
