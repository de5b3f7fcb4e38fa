// GameCore's level table: the 26 levels of both difficulties, built when the controller is
// made, and the tutorial's fixed colour layout.
#include <memory>
#include <string>

#include "core/GameCore.h"

using LT = Level::TypeEnum;
using LD = Level::DifficultyEnum;

int GameCore::initNormalLevel(int arrayIndex, int displayIndex, int x, int y, int z,
                              int colorsCount, Level::TypeEnum aType,
                              Level::DifficultyEnum difficulty, int oneStarSeconds,
                              int twoStarSeconds, int threeStarSeconds,
                              const std::string& cubesString,
                              const std::string& cubeCountsPerFaceString) {
    // A negative index builds nothing but still moves the chain on: -1 returns 0.
    if (arrayIndex < 0) return arrayIndex + 1;
    // An index past the end grows the table and leaves null entries in the gap: index 30 in a
    // table of 26 makes 31 entries, with 26 to 29 null.
    if (size_t(arrayIndex) >= Levels.size()) Levels.resize(size_t(arrayIndex) + 1);
    // Replacing an entry destroys the Level that was there, so CurrentLevel must not point to it
    // at that moment.
    Levels[size_t(arrayIndex)] = std::make_unique<Level>(
        false, arrayIndex, displayIndex, QorInt3(x, y, z), colorsCount, aType, difficulty,
        oneStarSeconds, twoStarSeconds, threeStarSeconds, cubesString, cubeCountsPerFaceString);
    return arrayIndex + 1;
}

void GameCore::_InitLevels() {
    Levels.clear();
    Levels.resize(26);
    // The bounds match the order of the table below: entries 0 to 12 are Normal and 13 to 25 Hard.
    // Adding or removing a level means changing these numbers and the size above.
    LevelCounts = {0, 13, 26, 26};
    // Built directly because initNormalLevel passes false for the tutorial flag. It takes display
    // number 1 of the ThreeD group, so the next entry starts at 2. The layout in TutorialColorAt
    // fits just this 2 x 2 x 2 size and its three colours.
    Levels[0] = std::make_unique<Level>(true, 0, 1, QorInt3(2, 2, 2), 3, LT::ThreeD, LD::Normal,
                                        10000, 10000, 10000);
    const std::string p12 = Level::SPACE_PLACES_12, p18 = Level::SPACE_PLACES_18,
                      p24 = Level::SPACE_PLACES_24;
    // The six numbers add up to 12, 18 and 24, the figure in the name of the place string each is
    // used with, so change the two strings of a pair together.
    const std::string f2 = "2 2 2 2 2 2", f3 = "3 3 3 3 3 3", f4 = "4 4 4 4 4 4";
    int i = 1;
    i = initNormalLevel(i, 2, 2, 2, 2, 2, LT::ThreeD, LD::Normal, 30, 18, 6);
    i = initNormalLevel(i, 3, 2, 2, 2, 3, LT::ThreeD, LD::Normal, 30, 19, 8);
    i = initNormalLevel(i, 4, 2, 2, 2, 4, LT::ThreeD, LD::Normal, 30, 20, 10);
    i = initNormalLevel(i, 1, 2, 2, 2, 2, LT::Gravity, LD::Normal, 26, 16, 6);
    i = initNormalLevel(i, 2, 2, 3, 2, 3, LT::Gravity, LD::Normal, 30, 21, 12);
    i = initNormalLevel(i, 3, 2, 3, 2, 4, LT::Gravity, LD::Normal, 36, 25, 14);
    i = initNormalLevel(i, 4, 2, 3, 3, 5, LT::Gravity, LD::Normal, 40, 31, 22);
    i = initNormalLevel(i, 1, 4, 4, 4, 2, LT::Space, LD::Normal, 76, 45, 14, p12, f2);
    i = initNormalLevel(i, 2, 4, 4, 4, 3, LT::Space, LD::Normal, 76, 46, 16, p12, f2);
    i = initNormalLevel(i, 3, 4, 4, 4, 4, LT::Space, LD::Normal, 76, 48, 20, p12, f2);
    i = initNormalLevel(i, 4, 4, 4, 4, 6, LT::Space, LD::Normal, 76, 50, 24, p12, f2);
    // The later star times rise here (120, then 150) where the other types have them fall, and
    // reaching zero does not fail an endless play.
    i = initNormalLevel(i, 1, 2, 2, 2, 3, LT::Endless, LD::Normal, 1000, 120, 150);
    // The index is 13 here, the first Hard entry.
    i = initNormalLevel(i, 1, 3, 3, 2, 4, LT::ThreeD, LD::Hard, 30, 22, 14);
    i = initNormalLevel(i, 2, 3, 3, 3, 4, LT::ThreeD, LD::Hard, 34, 29, 24);
    i = initNormalLevel(i, 3, 3, 3, 3, 5, LT::ThreeD, LD::Hard, 48, 40, 32);
    i = initNormalLevel(i, 4, 3, 3, 3, 6, LT::ThreeD, LD::Hard, 54, 45, 36);
    i = initNormalLevel(i, 1, 3, 3, 3, 5, LT::Gravity, LD::Hard, 46, 39, 32);
    i = initNormalLevel(i, 2, 3, 3, 3, 6, LT::Gravity, LD::Hard, 50, 42, 34);
    i = initNormalLevel(i, 3, 3, 3, 3, 7, LT::Gravity, LD::Hard, 54, 45, 36);
    i = initNormalLevel(i, 4, 3, 3, 3, 8, LT::Gravity, LD::Hard, 58, 48, 38);
    i = initNormalLevel(i, 1, 4, 4, 4, 3, LT::Space, LD::Hard, 34, 28, 22, p18, f3);
    i = initNormalLevel(i, 2, 4, 4, 4, 5, LT::Space, LD::Hard, 38, 32, 26, p18, f3);
    i = initNormalLevel(i, 3, 4, 4, 4, 6, LT::Space, LD::Hard, 50, 42, 34, p24, f4);
    i = initNormalLevel(i, 4, 4, 4, 4, 8, LT::Space, LD::Hard, 58, 49, 40, p24, f4);
    i = initNormalLevel(i, 1, 3, 3, 3, 5, LT::Endless, LD::Hard, 2000, 200, 240);
    (void)i;
}

// Both places have colour 0 in TutorialColorAt, so the first two taps make a match. An empty
// result does not mean that any cube may be tapped; _FlipTapped decides that by state.
std::optional<QorInt3> GameCore::TutorialTapPlace(TutorialStateEnum state) {
    switch (state) {
        case TutorialStateEnum::Begin:
            return QorInt3(0, 1, 0);
        case TutorialStateEnum::FirstCubeFlipped:
            return QorInt3(1, 1, 0);
        default:
            return std::nullopt;
    }
}

int GameCore::TutorialColorAt(int x, int y, int z) {
    // Rows (0,0,z) (1,0,z) (0,1,z) (1,1,z) for z = 0 and z = 1.
    static constexpr int layout[2][4] = {{0, 1, 0, 0}, {2, 1, 2, 0}};
    // Keeps coordinates outside the layout from reading past the array; they get colour 0.
    if (x < 0 || x > 1 || y < 0 || y > 1 || z < 0 || z > 1) return 0;
    // For (0, 1, 1) this reads layout[1][2], colour 2. Colour 0 occurs four times and colours 1
    // and 2 twice each, so the block can be cleared in pairs; an edit has to keep these counts
    // even.
    return layout[z][x + 2 * y];
}
