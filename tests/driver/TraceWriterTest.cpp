#include <gtest/gtest.h>

#include <sstream>

#include "driver/TraceWriter.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(TraceWriterTest, RecordsStartWithFrameTimeAndTypeThenTheFieldsInOrder) {
    std::ostringstream out;
    TraceWriter w(out, [] { return TraceWriter::Stamp{10, 0.16666700318455696}; });
    Json f = Json::object();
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
    f["frame"] = 99;
    f["type"] = "forged";
    f["t"] = 7;
    f["level"] = 2;
    w.Write("OnLevelStart", f);
    w.Write("state");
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
    w.Error(4, "unknown command 'x\xff'", "x\xff 1");
    const std::string line = Lines(out.str()).at(0);
    Json r = Json::parse(line);  // must be valid JSON
    EXPECT_EQ(r["type"], "error");
    EXPECT_EQ(r["line"], 4);
    EXPECT_EQ(r["text"], "unknown command 'x\xEF\xBF\xBD'");
    EXPECT_EQ(r["source"], "x\xEF\xBF\xBD 1");
}

}  // namespace
}  // namespace headless
