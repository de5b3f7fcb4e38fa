/*
 * Checks the level table, the dealing of colours and the random helpers, with plain GameCore
 * objects and no running world. kTable holds the expected columns, and the other tests pick levels
 * by index into core.Levels, so inserting a level would shift their cases too. A deal happens in
 * ResetLevel, which rewrites ColorIndexes for the marked Places. Deals draw on the shared
 * eng::Random generator, so the tests that repeat deals over many seeds check counts that must not
 * depend on the seed.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/GameCore.h"
#include "core/Level.h"
#include "core/QorRandom.h"
#include "core/Util.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

namespace {

using LT = Level::TypeEnum;
using LD = Level::DifficultyEnum;

// One expected row. The one, two and three columns are star limits in seconds: low is good in the
// timed levels, while in Endless the last two rise (120, then 150). The recover seconds follow the
// gap between one and three stars, within 5 to 10: gaps of 20, 18, 16 and 14 s give 9, 8, 7 and 6.
// The id is the index for Normal and 100 + index - 13 for Hard, so index 25 gives 112.
struct Row {
    int display;
    LD difficulty;
    LT type;
    int x, y, z, colors, one, two, three, cubes, recover, id;
};

// The whole table, with the derived columns (cubes, recover seconds, analytics number).
const Row kTable[26] = {
    {1, LD::Normal, LT::ThreeD, 2, 2, 2, 3, 10000, 10000, 10000, 8, 5, 0},
    {2, LD::Normal, LT::ThreeD, 2, 2, 2, 2, 30, 18, 6, 8, 10, 1},
    {3, LD::Normal, LT::ThreeD, 2, 2, 2, 3, 30, 19, 8, 8, 10, 2},
    {4, LD::Normal, LT::ThreeD, 2, 2, 2, 4, 30, 20, 10, 8, 9, 3},
    {1, LD::Normal, LT::Gravity, 2, 2, 2, 2, 26, 16, 6, 8, 9, 4},
    {2, LD::Normal, LT::Gravity, 2, 3, 2, 3, 30, 21, 12, 12, 8, 5},
    {3, LD::Normal, LT::Gravity, 2, 3, 2, 4, 36, 25, 14, 12, 10, 6},
    {4, LD::Normal, LT::Gravity, 2, 3, 3, 5, 40, 31, 22, 18, 8, 7},
    {1, LD::Normal, LT::Space, 4, 4, 4, 2, 76, 45, 14, 12, 10, 8},
    {2, LD::Normal, LT::Space, 4, 4, 4, 3, 76, 46, 16, 12, 10, 9},
    {3, LD::Normal, LT::Space, 4, 4, 4, 4, 76, 48, 20, 12, 10, 10},
    {4, LD::Normal, LT::Space, 4, 4, 4, 6, 76, 50, 24, 12, 10, 11},
    {1, LD::Normal, LT::Endless, 2, 2, 2, 3, 1000, 120, 150, 0, 10, 12},
    {1, LD::Hard, LT::ThreeD, 3, 3, 2, 4, 30, 22, 14, 18, 7, 100},
    {2, LD::Hard, LT::ThreeD, 3, 3, 3, 4, 34, 29, 24, 26, 5, 101},
    {3, LD::Hard, LT::ThreeD, 3, 3, 3, 5, 48, 40, 32, 26, 7, 102},
    {4, LD::Hard, LT::ThreeD, 3, 3, 3, 6, 54, 45, 36, 26, 8, 103},
    {1, LD::Hard, LT::Gravity, 3, 3, 3, 5, 46, 39, 32, 26, 6, 104},
    {2, LD::Hard, LT::Gravity, 3, 3, 3, 6, 50, 42, 34, 26, 7, 105},
    {3, LD::Hard, LT::Gravity, 3, 3, 3, 7, 54, 45, 36, 26, 8, 106},
    {4, LD::Hard, LT::Gravity, 3, 3, 3, 8, 58, 48, 38, 26, 9, 107},
    {1, LD::Hard, LT::Space, 4, 4, 4, 3, 34, 28, 22, 18, 5, 108},
    {2, LD::Hard, LT::Space, 4, 4, 4, 5, 38, 32, 26, 18, 5, 109},
    {3, LD::Hard, LT::Space, 4, 4, 4, 6, 50, 42, 34, 24, 7, 110},
    {4, LD::Hard, LT::Space, 4, 4, 4, 8, 58, 49, 40, 24, 8, 111},
    {1, LD::Hard, LT::Endless, 3, 3, 3, 5, 2000, 200, 240, 0, 10, 112},
};

int CountPlaces(const Level& l) {
    int n = 0;
    for (bool b : l.Places) n += b ? 1 : 0;
    return n;
}

// Counts the cubes per colour and checks on the way that a colour sits exactly where Places marks
// a cube. Colours that were not dealt have no entry, so comparing with an expected map also
// catches a missing colour. The checks are EXPECTs because ASSERT cannot be used in a function
// that returns a value.
std::map<int, int> ColourCounts(const Level& l) {
    std::map<int, int> m;
    for (size_t i = 0; i < l.ColorIndexes.size(); ++i) {
        if (l.Places[i]) {
            EXPECT_GE(l.ColorIndexes[i], 0) << "place " << i;
        } else {
            EXPECT_EQ(l.ColorIndexes[i], -1) << "place " << i;
        }
        if (l.ColorIndexes[i] >= 0) ++m[l.ColorIndexes[i]];
    }
    return m;
}

TEST(LevelTable, EveryEntryAsTabled) {
    GameCore core;
    ASSERT_EQ(core.Levels.size(), 26u);
    EXPECT_EQ(core.LevelCounts, (std::array<int, 4>{0, 13, 26, 26}));
    for (int i = 0; i < 26; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const Level& l = *core.Levels[size_t(i)];
        const Row& r = kTable[i];
        EXPECT_EQ(l.ArrayIndex, i);
        EXPECT_EQ(l.IsTutorial(), i == 0);
        EXPECT_EQ(l.DisplayIndex, r.display);
        EXPECT_EQ(l.Difficulty, r.difficulty);
        EXPECT_EQ(l.Type, r.type);
        EXPECT_EQ(l.Dimension, QorInt3(r.x, r.y, r.z));
        EXPECT_EQ(l.ColorsCount, r.colors);
        EXPECT_EQ(l.OneStarSeconds, r.one);
        EXPECT_EQ(l.TwoStarSeconds, r.two);
        EXPECT_EQ(l.ThreeStarSeconds, r.three);
        EXPECT_EQ(CountPlaces(l), r.cubes);
        EXPECT_EQ(l.PairsCount() * 2, r.cubes);
        EXPECT_EQ(l.RecoverSeconds(), r.recover);
        EXPECT_EQ(l.IDNumber, r.id);
        EXPECT_FLOAT_EQ(l.SecondsLeft, float(r.one));
        EXPECT_FLOAT_EQ(l.TimeLeftInPercentage(), 1.0f);
    }
    EXPECT_EQ(core.Levels[1]->LevelTypeLocalizationID, "level_type_3d");
    EXPECT_EQ(core.Levels[4]->LevelTypeLocalizationID, "level_type_gravity");
    EXPECT_EQ(core.Levels[8]->LevelTypeLocalizationID, "level_type_space");
    EXPECT_EQ(core.Levels[12]->LevelTypeLocalizationID, "level_type_endless");
}

TEST(LevelTable, ShellsAndGravityCentre) {
    GameCore core;
    const Level& hard3d = *core.Levels[14];  // 3 x 3 x 3 shell
    const Level& hardGravity = *core.Levels[17];
    const int centre = Util::GetIndex(hard3d.Dimension, 1, 1, 1);
    EXPECT_EQ(centre, 13);
    EXPECT_FALSE(hard3d.Places[size_t(centre)]);
    EXPECT_FALSE(hardGravity.Places[size_t(centre)]);
    // A 2 x 3 x 3 gravity block has no hole.
    EXPECT_EQ(CountPlaces(*core.Levels[7]), 18);
    // Places are numbered x + X * (y + Y * z), x fastest: 3 + 4 * (2 + 4 * 1) = 27, and the centre
    // above is 1 + 3 * (1 + 3 * 1) = 13.
    EXPECT_EQ(Util::GetIndex(QorInt3(4, 4, 4), 3, 2, 1), 27);
}

TEST(Level, OddCubeCountIsLoggedAndTheLevelStillBuilds) {
    std::vector<std::string> logs;
    int sink = eng::Log::AddSink([&](eng::LogLevel level, const std::string& text) {
        if (level == eng::LogLevel::Message) logs.push_back(text);
    });
    // A 3 x 3 x 1 gravity block has 9 places.
    Level l(false, 0, 1, QorInt3(3, 3, 1), 2, LT::Gravity, LD::Normal, 30, 20, 10);
    // The sink writes to the local vector, so it is removed before the first ASSERT: a failing
    // ASSERT returns at once and would leave a sink that refers to a dead vector.
    eng::Log::RemoveSink(sink);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "ERROR: cubesCount % 2 != 0!!!");
    EXPECT_EQ(l.PairsCount(), 4);
    l.ResetLevel();  // deals 4 pairs and leaves one place without a colour
    int dealt = 0;
    // Counted directly, not with ColourCounts, which expects a colour on each marked place and
    // would object to the ninth.
    for (int c : l.ColorIndexes) dealt += c >= 0 ? 1 : 0;
    EXPECT_EQ(dealt, 8);
}

TEST(Level, StarCountAtTheThresholds) {
    GameCore core;
    struct Case {
        int level, seconds, stars;
    };
    // Limits are inclusive. Level 1 has 18 and 6 s, so 6 s still gives three stars and 7 s two.
    // Level 12 is Endless and runs the other way: 150 s gives three, 149 s two and 119 s one.
    // Minus one gives no star in either level.
    const Case cases[] = {
        {1, -1, 0},   {1, 0, 3},   {1, 6, 3},    {1, 7, 2},    {1, 18, 2},
        {1, 19, 1},   {12, -1, 0}, {12, 150, 3}, {12, 149, 2}, {12, 120, 2},
        {12, 119, 1}, {12, 0, 1},  {25, 240, 3}, {25, 200, 2}, {25, 199, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core.Levels[size_t(c.level)]->StarCount(c.seconds), c.stars)
            << "level " << c.level << " at " << c.seconds << " s";
}

TEST(Level, ResetRestoresThePlayAndDealsAgain) {
    eng::Random::Seed(7);
    GameCore core;
    Level& l = *core.Levels[15];
    l.ResetLevel();
    const std::vector<int> first = l.ColorIndexes;
    l.SecondsLeft = -3;
    l.HasUsedTheRecoverOption = true;
    EXPECT_LT(l.TimeLeftInPercentage(), 0.0f);
    l.ResetLevel();
    EXPECT_FLOAT_EQ(l.SecondsLeft, 48.0f);
    EXPECT_FALSE(l.HasUsedTheRecoverOption);
    EXPECT_NE(l.ColorIndexes, first);  // 26 cubes: a repeat of the deal is vanishingly rare
}

TEST(Level, PairDealsGiveColoursInTurn) {
    GameCore core;
    struct Case {
        int level;
        std::map<int, int> counts;
    };
    // Colours are handed out pair by pair in turn, so the first ones get the surplus. Level 20 has
    // 13 pairs for 8 colours: colours 0 to 4 get two pairs, or 4 cubes, and 5 to 7 get one pair.
    // The seed moves the colours about but must not change these counts.
    const Case cases[] = {
        {14, {{0, 8}, {1, 6}, {2, 6}, {3, 6}}},  // 13 pairs over 4 colours
        {1, {{0, 4}, {1, 4}}},
        {3, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {7, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 2}}},
        {20, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 2}, {6, 2}, {7, 2}}},
    };
    for (int seed = 0; seed < 20; ++seed) {
        eng::Random::Seed(uint64_t(seed));
        for (const Case& c : cases) {
            Level& l = *core.Levels[size_t(c.level)];
            l.ResetLevel();
            EXPECT_EQ(ColourCounts(l), c.counts) << "level " << c.level << " seed " << seed;
        }
    }
}

TEST(Level, SpaceDealsSpreadEveryColourOverFaces) {
    GameCore core;
    const std::map<int, std::map<int, int>> expected = {
        {8, {{0, 6}, {1, 6}}},
        {9, {{0, 4}, {1, 4}, {2, 4}}},
        {10, {{0, 4}, {1, 4}, {2, 2}, {3, 2}}},  // L = 12, h = 2
        {11, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {21, {{0, 6}, {1, 6}, {2, 6}}},
        {22, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 2}}},  // L = 18, h = 4
        {23, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}},
        {24, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
    };
    for (int seed = 0; seed < 200; ++seed) {
        eng::Random::Seed(uint64_t(seed) * 7919u + 1);
        for (auto& [index, counts] : expected) {
            Level& l = *core.Levels[size_t(index)];
            l.ResetLevel();
            ASSERT_EQ(ColourCounts(l), counts) << "level " << index << " seed " << seed;
            for (int f = 0; f < 6; ++f) {
                // insert reports false for a colour already seen, so no face may show a colour
                // twice. Level 8 has two cubes on each of its six faces and two colours, so each
                // face must hold both, which gives the 6 and 6 expected above.
                std::set<int> seen;
                for (int p = 0; p < 64; ++p) {
                    if (Level::_faces4[size_t(f)][size_t(p)] != '1' || !l.Places[size_t(p)])
                        continue;
                    ASSERT_TRUE(seen.insert(l.ColorIndexes[size_t(p)]).second)
                        << "level " << index << " seed " << seed << " face " << f;
                }
            }
        }
    }
}

TEST(Level, SpacePatternsPutEveryCubeOnExactlyOneFace) {
    struct Case {
        const char* pattern;
        int perFace;
    };
    // With a cube on one face only, choosing colours for one face cannot break the no-repeat rule
    // on another. The 12 places make 6 * 2, the 18 make 6 * 3 and the 24 make 6 * 4.
    for (const Case& c : {Case{Level::SPACE_PLACES_12, 2}, Case{Level::SPACE_PLACES_18, 3},
                          Case{Level::SPACE_PLACES_24, 4}}) {
        int faceCounts[6] = {};
        for (int p = 0; p < 64; ++p) {
            if (c.pattern[p] != '1') continue;
            int faces = 0;
            for (int f = 0; f < 6; ++f)
                if (Level::_faces4[size_t(f)][size_t(p)] == '1') ++faces, ++faceCounts[f];
            EXPECT_EQ(faces, 1) << "place " << p;
        }
        for (int n : faceCounts) EXPECT_EQ(n, c.perFace);
    }
}

TEST(Level, EndlessDealsNothing) {
    GameCore core;
    for (int index : {12, 25}) {
        Level& l = *core.Levels[size_t(index)];
        l.ResetLevel();
        for (int c : l.ColorIndexes) EXPECT_EQ(c, -1);
    }
}

TEST(QorRandom, ShufflesPermuteAndBlocksStayTogether) {
    eng::Random::Seed(99);
    std::vector<int> seenAt0;
    for (int round = 0; round < 200; ++round) {
        std::vector<int> a = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        QorRandom::ShuffleOnlyWithinTheRange(a, 2);
        // With blocks of two, entries 0 and 1 may swap but not mix with 2 and 3, so halving the
        // value must give the block number. Thirteen entries make six whole blocks and one left
        // over.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(a[size_t(i)] / 2, i / 2) << "entry " << i;
        EXPECT_EQ(a[12], 12);  // the rest past the last whole block stays
        std::vector<int> b = {0, 1, 2, 3, 4};
        QorRandom::Shuffle(b);
        EXPECT_EQ(std::set<int>(b.begin(), b.end()), (std::set<int>{0, 1, 2, 3, 4}));
        seenAt0.push_back(b[0]);
    }
    // Every value reaches the front sometimes.
    EXPECT_EQ(std::set<int>(seenAt0.begin(), seenAt0.end()).size(), 5u);

    // The bool shuffle swaps values too (not references into the packed array): the one set
    // entry survives every shuffle and visits every position.
    std::set<int> setAt;
    for (int round = 0; round < 200; ++round) {
        std::vector<bool> flags = {true, false, false, false, false, false};
        QorRandom::Shuffle(flags);
        int set = 0;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) {
                ++set;
                setAt.insert(int(i));
            }
        ASSERT_EQ(set, 1) << "round " << round;
    }
    EXPECT_EQ(setAt.size(), 6u);
    EXPECT_TRUE(QorRandom::ArrayHas({3, 4, 5}, 5));
    EXPECT_FALSE(QorRandom::ArrayHas({3, 4, 5}, 6));
    int plus = 0;
    for (int i = 0; i < 400; ++i) {
        int s = QorRandom::Sign();
        ASSERT_TRUE(s == 1 || s == -1);
        plus += s == 1;
    }
    // A fair sign gives about 200 in 400 draws with a standard deviation of 10, so these limits
    // lie eight deviations away.
    EXPECT_GT(plus, 120);
    EXPECT_LT(plus, 280);
}

}  // namespace
