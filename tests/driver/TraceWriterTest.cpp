/*
 * Checks the exact text of the trace: one JSON object per line, opening with frame, time and type,
 * then the caller's fields. The writer gets its stamp from a callback, which the tests replace
 * with fixed values or a list to step through. Records take two routes, a whole JSON value handed
 * to Write or a TraceRecord built up by chained Add calls, and both must give the same bytes. A
 * TraceRecord has no closing call: its line is in the output once the statement holding the
 * temporary ends.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "driver/TraceRecord.h"
#include "driver/TraceWriter.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

// A newline at the end gives no extra empty entry, so the size of the result is the number of
// records written.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(TraceWriterTest, RecordsStartWithFrameTimeAndTypeThenTheFieldsInOrder) {
    std::ostringstream out;
    // The time has more digits than the trace keeps: it is rounded to six decimals, giving
    // 0.166667.
    TraceWriter w(out, [] { return TraceWriter::Stamp{10, 0.16666700318455696}; });
    Json f = Json::object();
    // Added in reverse alphabetical order, so a writer or JSON type that sorted its keys would
    // fail the comparison.
    f["zeta"] = 1;
    f["alpha"] = "two";
    w.Write("GameStateChanged", f);
    EXPECT_EQ(out.str(),
              R"({"frame":10,"t":0.166667,"type":"GameStateChanged","zeta":1,"alpha":"two"})"
              "\n");
}

TEST(TraceWriterTest, TheStampCannotBeOverwrittenByFields) {
    std::ostringstream out;
    TraceWriter w(out, [] { return TraceWriter::Stamp{3, 0.5}; });
    Json f = Json::object();
    // These three keys belong to the stamp, so the caller's values are dropped while level is
    // kept.
    f["frame"] = 99;
    f["type"] = "forged";
    f["t"] = 7;
    f["level"] = 2;
    w.Write("OnLevelStart", f);
    w.Write("state");
    // A value that is not an object has no keys to merge, so it is written under the key "value".
    w.Write("odd", Json(5));
    EXPECT_EQ(Lines(out.str()),
              (std::vector<std::string>{R"({"frame":3,"t":0.5,"type":"OnLevelStart","level":2})",
                                        R"({"frame":3,"t":0.5,"type":"state"})",
                                        R"({"frame":3,"t":0.5,"type":"odd","value":5})"}));
    EXPECT_EQ(w.Count(), 3);
}

TEST(TraceWriterTest, ErrorRecordsNameTheLineAndTextsThatAreNotUtf8SurviveAsReplacements) {
    std::ostringstream out;
    TraceWriter w(out, [] { return TraceWriter::Stamp{}; });
    // The byte 0xFF cannot occur in UTF-8. Each one must come out as U+FFFD, the bytes EF BF BD,
    // in both the message and the source text.
    w.Error(4, "unknown command 'x\xff'", "x\xff 1");
    const std::string line = Lines(out.str()).at(0);
    Json r = Json::parse(line);  // must be valid JSON
    EXPECT_EQ(r["type"], "error");
    EXPECT_EQ(r["line"], 4);
    EXPECT_EQ(r["text"], "unknown command 'x\xEF\xBF\xBD'");
    EXPECT_EQ(r["source"], "x\xEF\xBF\xBD 1");
}

// A record written field by field reads exactly as the same fields written as a JSON value:
// numbers of every kind, texts that need escaping or are not ASCII, bytes that are not UTF-8.
TEST(TraceWriterTest, RecordsWrittenFieldByFieldMatchTheJsonWriter) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*add)(TraceRecord&);
        Json fields;
    };
    const Case cases[] = {
        {"plain text",
         [](TraceRecord& r) { r.Add("clip", "ColoredAudio2"); },
         {{"clip", "ColoredAudio2"}}},
        {"escapes",
         [](TraceRecord& r) { r.Add("text", "a \"b\"\n\\c\t\x01\x7f"); },
         {{"text", "a \"b\"\n\\c\t\x01\x7f"}}},
        {"UTF-8 and bytes that are not",
         [](TraceRecord& r) {
             // The literal is split because A is a hex digit: written in one piece, the escape
             // \x87 would swallow it.
             r.Add("text", std::string("\xe6\x96\x87"
                                       "A \xff\xc3"));
         },
         {{"text",
           "\xe6\x96\x87"
           "A \xff\xc3"}}},
        {"integers",
         [](TraceRecord& r) {
             // 1 << 40 does not fit in 32 bits, and a uint8_t is a character type to streams, yet
             // 255 must come out as a number.
             r.Add("a", -1).Add("b", int64_t(1) << 40).Add("c", size_t(7)).Add("d", uint8_t(255));
         },
         {{"a", -1}, {"b", int64_t(1) << 40}, {"c", size_t(7)}, {"d", 255}}},
        {"numbers and flags",
         [](TraceRecord& r) {
             // The spelling has to match too: a whole double such as 2.0 keeps its decimal point,
             // which tells it from an integer.
             r.Add("x", TraceWriter::Number(0.1f)).Add("y", 1e21).Add("z", 2.0).Add("on", true);
         },
         {{"x", TraceWriter::Number(0.1f)}, {"y", 1e21}, {"z", 2.0}, {"on", true}}},
        {"arrays and values",
         [](TraceRecord& r) {
             r.Add("euler", {0.0, 90.0, -0.5}).Add("v", Json::parse(R"({"k":[1,null]})"));
         },
         {{"euler", {0.0, 90.0, -0.5}}, {"v", Json::parse(R"({"k":[1,null]})")}}},
        {"the stamp's keys are left out",
         [](TraceRecord& r) { r.Add("frame", 9).Add("level", 2).Add("type", "x").Add("t", 1.0); },
         {{"level", 2}}},
    };
    for (const Case& c : cases) {
        std::ostringstream byField, byValue;
        TraceWriter a(byField, [] { return TraceWriter::Stamp{12, 0.2}; });
        TraceWriter b(byValue, [] { return TraceWriter::Stamp{12, 0.2}; });
        // Add returns a reference to the record, which lets the temporary bind to the non-const
        // parameter. It lives until the end of this statement, so the line is complete before the
        // outputs are compared.
        c.add(TraceRecord(a, "kind").Add("first", "x"));
        Json f = {{"first", "x"}};
        // Copied key by key to keep "first" in front, matching the order of the Add calls on the
        // other route.
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) f[it.key()] = it.value();
        b.Write("kind", f);
        EXPECT_EQ(byField.str(), byValue.str()) << c.name;
        // One record, however many fields were added.
        EXPECT_EQ(a.Count(), 1) << c.name;
    }
}

// A record raised while another is being written (a log line on the way) is a line of its
// own, written first; the outer record is whole after it.
TEST(TraceWriterTest, ARecordBegunInsideAnotherIsWrittenWholeBeforeIt) {
    std::ostringstream out;
    TraceWriter w(out, [] { return TraceWriter::Stamp{1, 0.5}; });
    auto inner = [&w] {
        w.Write("log", {{"text", "inside"}});
        return 3;
    };
    // The object of a call is evaluated before its arguments (C++17), so the outer record already
    // holds "a" when inner() writes its log line. Text shared between the two records would show
    // up as a mixed line.
    TraceRecord(w, "outer").Add("a", 1).Add("b", inner()).Add("c", "end");
    EXPECT_EQ(
        Lines(out.str()),
        (std::vector<std::string>{R"({"frame":1,"t":0.5,"type":"log","text":"inside"})",
                                  R"({"frame":1,"t":0.5,"type":"outer","a":1,"b":3,"c":"end"})"}));
}

// Records of one frame share their stamp's text; a stamp that moves in its frame number or
// its time alone (by less than the microsecond written, too) is written anew.
TEST(TraceWriterTest, EachRecordCarriesItsOwnStamp) {
    // 0.2500004 still rounds to 0.25, but 0.2500006 rounds to 0.250001. -0.0 and 0.0 compare equal
    // yet are written differently, so reusing the stamp's text after a plain == on the time would
    // get record 6 wrong.
    const TraceWriter::Stamp stamps[] = {{4, 0.25},      {4, 0.25}, {4, 0.2500004}, {4, 0.2500006},
                                         {5, 0.2500006}, {5, -0.0}, {5, 0.0},       {0, 0.0}};
    size_t next = 0;
    std::ostringstream out;
    TraceWriter w(out, [&] { return stamps[next]; });
    // The loop must use the outer next, not declare its own, since the stamp callback reads it by
    // reference.
    for (next = 0; next < std::size(stamps); ++next) TraceRecord(w, "r").Add("i", int(next));
    EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                    R"({"frame":4,"t":0.25,"type":"r","i":0})",
                                    R"({"frame":4,"t":0.25,"type":"r","i":1})",
                                    R"({"frame":4,"t":0.25,"type":"r","i":2})",
                                    R"({"frame":4,"t":0.250001,"type":"r","i":3})",
                                    R"({"frame":5,"t":0.250001,"type":"r","i":4})",
                                    R"({"frame":5,"t":-0.0,"type":"r","i":5})",
                                    R"({"frame":5,"t":0.0,"type":"r","i":6})",
                                    R"({"frame":0,"t":0.0,"type":"r","i":7})",
                                }));
}

}  // namespace
}  // namespace headless
