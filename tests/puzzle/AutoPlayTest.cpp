// Every level can be played to its end through taps, swipes and waiting alone. With
// ZINDLE_WRITE_SCRIPTS=DIR the runs are also written out as seeded driver scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AutoPlayer.h"
#include "engine/system/Log.h"

namespace {

using GS = GameCore::GameStateEnum;

struct Case {
    int level;
    uint64_t seed;
};

class AutoPlay : public ::testing::TestWithParam<Case> {};

TEST_P(AutoPlay, ReachesPlayed) {
    // The seed goes to the driver before it starts and later into the .expect file, so a replay
    // begins from the same state as this run.
    const Case c = GetParam();
    eng::Log::SetEcho(false);
    headless::DriverOptions options;
    options.seed = c.seed;
    std::ostringstream trace;
    headless::HeadlessDriver driver(options, trace);
    driver.Start();
    autoplay::AutoPlayer player(driver);
    // Fatal on failure, because the lines below need a loaded level.
    ASSERT_TRUE(player.Run("level " + std::to_string(c.level))) << player.error;
    GameCore* core = player.Core();
    ASSERT_NE(core, nullptr);
    const Level& level = *core->Levels[size_t(c.level)];
    // The limit is in game seconds. An endless level is won by waiting alone and gets 200; the
    // others get 120.
    const GS end = player.PlayToEnd(level.Type == Level::TypeEnum::Endless ? 200 : 120);
    EXPECT_EQ(player.error, "");
    EXPECT_EQ(end, GS::Played) << "level " << c.level;
    EXPECT_EQ(core->CubeCountInGrid(), 0);
    // Within the level's own time limit, and the trace saw the win.
    if (level.Type != Level::TypeEnum::Endless) {
        EXPECT_GT(level.SecondsLeft, 0.0f) << "level " << c.level;
    }
    EXPECT_NE(trace.str().find("\"new\":\"Played\""), std::string::npos);

    // Without the variable nothing is written. The directory must already exist, as ofstream does
    // not create it.
    if (const char* dir = std::getenv("ZINDLE_WRITE_SCRIPTS")) {
        const std::string name = std::string(dir) + "/puzzle_level" + std::to_string(c.level);
        std::ofstream script(name + ".zscript");
        // The closing "state" command makes the driver report its state, which the "last" line of
        // the .expect file matches.
        script << "# Plays level " << c.level << " to its end with taps, swipes and waits.\n"
               << "# Written by a recorded automatic play with --seed " << c.seed << ".\n"
               << player.Script() << "state\n";
        std::ofstream expect(name + ".expect");
        expect << "args --seed " << c.seed << "\n"
               << "record {\"type\": \"OnLevelStart\", \"level\": " << c.level << "}\n"
               << "record {\"type\": \"GameStateChanged\", \"old\": \"Playing\", \"new\": "
                  "\"Played\"}\n"
               << "record {\"type\": \"LevelFinishedEvent\", \"level\": " << c.level << "}\n"
               << "no-record {\"type\": \"error\"}\n"
               << "no-record {\"type\": \"GameStateChanged\", \"new\": \"Failed\"}\n"
               << "last {\"type\": \"state\", \"game\": \"Played\", \"cubes\": []}\n";
    }
}

// Levels 1 to 25 without 4, 8 and 12, so 22 cases. Each has its own fixed seed, such as 1005 for
// level 5.
std::vector<Case> AllPlayableLevels() {
    std::vector<Case> cases;
    for (int i = 1; i < 26; ++i)
        if (i != 4 && i != 8 && i != 12) cases.push_back({i, uint64_t(1000 + i)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoPlay, ::testing::ValuesIn(AllPlayableLevels()),
                         [](const auto& info) {
                             // Test names must be unique and free of punctuation; the level number
                             // is enough because each level occurs once.
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
