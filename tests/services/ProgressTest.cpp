/*
 * Checks stored progress, the achievement percentages derived from it, the score of a win and the
 * report that sends them out. Storage writes the highest level and best times into the fixture's
 * store, and the achievement calculation combines those times with a level table and a highest
 * level. The win report runs as a sequence on a node, so its calls appear only as the world is
 * stepped. Tests read them from the analytics and games recorders.
 */
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "core/Level.h"
#include "core/Storage.h"
#include "core/WinReport.h"
#include "engine/scene/World.h"
#include "services/BuildSettings.h"

namespace {

using LT = Level::TypeEnum;
using LD = Level::DifficultyEnum;

// A level table shaped like the game's: the tutorial, 12 Normal levels ending with Endless,
// 12 Hard levels ending with Endless.
std::vector<std::unique_ptr<Level>> Table() {
    // Index 0 is the tutorial, 1 to 12 are Normal and 13 to 25 are Hard, with Endless at 12 and
    // 25. That makes 26 levels, 13 of them Normal when the tutorial is counted; the expected
    // percentages below depend on these counts.
    std::vector<std::unique_ptr<Level>> t;
    t.push_back(std::make_unique<Level>(true, 0, 1, QorInt3(2, 2, 2), 3, LT::ThreeD, LD::Normal,
                                        10000, 10000, 10000));
    for (int i = 1; i < 26; ++i) {
        const LD d = i < 13 ? LD::Normal : LD::Hard;
        const bool endless = i == 12 || i == 25;
        t.push_back(endless ? std::make_unique<Level>(false, i, 1, QorInt3(2, 2, 2), 3, LT::Endless,
                                                      d, 1000, 120, 150)
                            : std::make_unique<Level>(false, i, 1, QorInt3(2, 2, 2), 2, LT::ThreeD,
                                                      d, 30, 18, 6));
    }
    return t;
}

std::string Id(const char* last) {
    return std::string(BuildSettings::GAME_SERVICES_PREFIX) + last;
}

// Levels are built anew for each test, because tests change SecondsLeft and one empties the table.
struct ProgressTest : ServiceFixture {
    std::vector<std::unique_ptr<Level>> levels = Table();
};

TEST_F(ProgressTest, StoredKeysAndEnableLevelNeverLowers) {
    EXPECT_EQ(Storage::HighestLevelEnabled(), 0);
    Storage::EnableLevel(0);  // absent reads as -1, so even 0 is written
    // The fallback of -5 differs from 0, so this proves that a value was written.
    EXPECT_EQ(store->GetInt("Highest Level Enabled", -5), 0);
    store->SetInt("Highest Level Enabled", 9);
    // 5 is below the stored 9 and is ignored; 13 is above it and replaces it.
    Storage::EnableLevel(5);
    EXPECT_EQ(Storage::HighestLevelEnabled(), 9);
    Storage::EnableLevel(13);
    EXPECT_EQ(Storage::HighestLevelEnabled(), 13);

    EXPECT_EQ(Storage::GetBestSeconds(*levels[3], 99999), 99999);
    Storage::SetBestSeconds(*levels[3], 17);
    // The key is the prefix plus the level's index. Changing its spelling would cut players off
    // from times already saved.
    EXPECT_EQ(store->GetInt("Best Seconds 3", -1), 17);
    EXPECT_EQ(Storage::GetBestSecondsByIndex(3, -1), 17);
    Storage::SetBestSeconds(*levels[3], 40);  // unconditional: the caller judges the best
    EXPECT_EQ(Storage::GetBestSeconds(levels[3].get(), 0), 40);
    // A null level gives back the fallback, not a crash.
    EXPECT_EQ(Storage::GetBestSeconds(static_cast<const Level*>(nullptr), 7), 7);
}

TEST_F(ProgressTest, AchievementListsByHighestAndStars) {
    // Percentages are shares cut to whole numbers. With highest at 1, silver is 1 of 13, so 7, and
    // gold 1 of 26, so 3. In "half way", levels 1 (6 s) and 12 (150 s) earn three stars while
    // level 2 (7 s) misses by a second: 2 of 13 gives 15. In "everything", Hard levels 13, 14 and
    // 25 qualify: 3 of 13 gives 23. Entries that have not begun are left out, except silver, which
    // is listed even at 0.
    struct Case {
        const char* name;
        int highest;
        std::vector<std::pair<int, int>> bests;  // level index, stored seconds
        std::vector<std::pair<std::string, int>> expected;
    } cases[] = {
        {"nothing unlocked", 0, {}, {{Id("silvermember"), 0}}},
        {"tutorial won, no best",
         1,
         {},
         {{Id("finishedtutorial"), 100}, {Id("silvermember"), 7}, {Id("goldmember"), 3}}},
        {"tutorial won in 4 s",
         1,
         {{0, 4}},
         {{Id("finishedtutorial"), 100},
          {Id("silvermember"), 7},
          {Id("goldmember"), 3},
          {Id("perfectlevel"), 100},
          {Id("platinummember"), 7}}},
        {"a best of 0 s is not three stars",
         1,
         {{0, 0}},
         {{Id("finishedtutorial"), 100}, {Id("silvermember"), 7}, {Id("goldmember"), 3}}},
        // Only levels below highest count (besides the tutorial): level 13 is not reached.
        {"half way",
         13,
         {{1, 6}, {2, 7}, {12, 150}, {13, 6}},
         {{Id("finishedtutorial"), 100},
          {Id("silvermember"), 100},
          {Id("goldmember"), 50},
          {Id("perfectlevel"), 100},
          {Id("platinummember"), 15}}},
        {"everything",
         26,
         {{1, 6}, {2, 7}, {13, 6}, {14, 5}, {25, 240}, {24, 19}},
         {{Id("finishedtutorial"), 100},
          {Id("silvermember"), 100},
          {Id("goldmember"), 100},
          {Id("perfectlevel"), 100},
          {Id("platinummember"), 7},
          {Id("executiveplatinummember"), 23}}},
        // A store edited by hand: the percentages are capped, not overflowed.
        {"damaged store",
         2147483647,
         {},
         {{Id("finishedtutorial"), 100}, {Id("silvermember"), 100}, {Id("goldmember"), 100}}},
    };
    for (const auto& c : cases) {
        // Best times from one case would otherwise count towards the next.
        store->DeleteAll();
        for (auto [i, s] : c.bests) Storage::SetBestSeconds(*levels[size_t(i)], s);
        const AchievementProgress p = ComputeAchievementProgress(levels, c.highest);
        std::vector<std::pair<std::string, int>> got;
        for (size_t i = 0; i < p.identifiers.size(); ++i)
            got.emplace_back(p.identifiers[i], p.percentages[i]);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(ProgressTest, Scores) {
    Level& l1 = *levels[1];
    // A timed level scores hundredths of the seconds left and ignores the time passed in: 12.25
    // gives 1225. The product is cut, not rounded, so 12.999 gives 1299 and not 1300.
    l1.SecondsLeft = 12.25f;
    EXPECT_EQ(WinScore(l1, 99.0f), 1225);
    l1.SecondsLeft = 12.999f;
    EXPECT_EQ(WinScore(l1, 99.0f), 1299);
    levels[25]->SecondsLeft = 5.0f;  // Endless scores the time survived instead
    EXPECT_EQ(WinScore(*levels[25], 245.5f), 24550);
}

// The report spreads its calls over six frames and reports the Endless leaderboard.
struct Reporter : eng::ComponentOf<Reporter> {};

TEST_F(ProgressTest, HardEndlessWinReportFrameByFrame) {
    eng::World world;
    Reporter* owner = world.CreateNode("Core")->AddComponent<Reporter>();
    store->SetInt("Highest Level Enabled", 26);
    // Stored before the report starts, since the achievements are worked out from saved times.
    // This single three-star Hard level is the 7 percent, 1 of 13, expected at the end.
    Storage::SetBestSeconds(*levels[25], 245);
    owner->StartSequence(reportLevelWinSequence(levels, levels[25].get(), 245.5f));
    levels.clear();  // the report keeps its own copies

    // Lists all analytics calls first and games calls after them, so the order across the two
    // recorders shows only in the frame-by-frame growth.
    auto names = [&] {
        std::vector<std::string> v;
        for (auto& c : analytics->calls) v.push_back(c["name"]);
        for (auto& c : games->calls) v.push_back(c["op"]);
        return v;
    };
    // Starting the sequence sends nothing; the first call waits for the first Step.
    EXPECT_TRUE(names().empty());
    std::vector<std::vector<std::string>> perFrame;
    // Each entry holds all calls so far. Equal neighbours, as after the second and third steps,
    // mean that a frame passed without a call.
    for (int f = 0; f < 6; ++f) {
        world.Step(1.0f / 60);
        perFrame.push_back(names());
    }
    using V = std::vector<std::string>;
    EXPECT_EQ(perFrame[0], (V{"level_up"}));
    EXPECT_EQ(perFrame[1], (V{"level_up", "post_score"}));
    EXPECT_EQ(perFrame[2], (V{"level_up", "post_score"}));
    EXPECT_EQ(perFrame[3], (V{"level_up", "post_score", "Report"}));
    EXPECT_EQ(perFrame[4], (V{"level_up", "post_score", "Report", "ReportLeaderboard"}));
    EXPECT_EQ(perFrame[5], perFrame[4]);

    // Both events carry the level index plus 87, here 112, so they can be matched to each other.
    EXPECT_EQ(analytics->calls[0]["params"], (ServiceJson{{"level", 25 + 87}}));
    EXPECT_EQ(analytics->calls[1]["params"], (ServiceJson{{"level", 112}, {"score", 24550}}));
    EXPECT_EQ(games->calls[1]["id"], Id("hardendless"));
    EXPECT_EQ(games->calls[1]["score"], 24550);
    // The order is finished tutorial, silver, gold, perfect level and executive platinum. Platinum
    // is absent because no Normal level has a stored best.
    EXPECT_EQ(games->calls[0]["percentages"], (ServiceJson{100, 100, 100, 100, 7}));
}

TEST_F(ProgressTest, NormalTimedWinHasNoLeaderboardAndAndroidReportsNothing) {
    eng::World world;
    Reporter* owner = world.CreateNode("Core")->AddComponent<Reporter>();
    store->SetInt("Highest Level Enabled", 2);
    levels[1]->SecondsLeft = 12.25f;
    owner->StartSequence(reportLevelWinSequence(levels, levels[1].get(), 17.75f));
    // Eight steps outlast the six-frame report, so a leaderboard call would have shown up by now.
    for (int f = 0; f < 8; ++f) world.Step(1.0f / 60);
    ASSERT_EQ(analytics->calls.size(), 2u);
    // The score comes from the 12.25 seconds left, not from the 17.75 passed to the report.
    EXPECT_EQ(analytics->calls[1]["params"]["score"], 1225);
    ASSERT_EQ(games->calls.size(), 1u);
    EXPECT_EQ(games->calls[0]["op"], "Report");

    eng::Platform::SetCurrent(eng::RuntimePlatform::Android);
    // Level 12 is the Normal Endless one, yet on Android neither achievements nor a leaderboard
    // score is added to the earlier single games call.
    owner->StartSequence(reportLevelWinSequence(levels, levels[12].get(), 30.0f));
    for (int f = 0; f < 8; ++f) world.Step(1.0f / 60);
    EXPECT_EQ(analytics->calls.size(), 4u);  // analytics still go out
    EXPECT_EQ(games->calls.size(), 1u);
}

}  // namespace
