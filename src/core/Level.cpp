/*
 * Turns a level's definition into filled places and deals colours over them in even numbers, so
 * that cubes can be paired. The constructor marks Places by type and derives the pair count, but
 * leaves the colours at -1, so ResetLevel has to run before they are read. ResetLevel deals ThreeD
 * and Gravity levels from one shuffled list of pairs and Space levels face by face. Places,
 * ColorIndexes and the pattern strings share one grid index. The remaining functions rate a play's
 * seconds and name the enums.
 */
#include "core/Level.h"

#include <algorithm>

#include "core/QorRandom.h"
#include "core/Util.h"
#include "engine/system/Log.h"

const std::array<std::string, 6> Level::_faces4 = {
    "1111111111111111000000000000000000000000000000000000000000000000",
    "1111000000000000111100000000000011110000000000001111000000000000",
    "0000000000000000000000000000000000000000000000001111111111111111",
    "0000000000001111000000000000111100000000000011110000000000001111",
    "1000100010001000100010001000100010001000100010001000100010001000",
    "0001000100010001000100010001000100010001000100010001000100010001",
};

const char* const Level::SPACE_PLACES_12 =
    "0000010000100000001000001001001001001001000001000000010000100000";
const char* const Level::SPACE_PLACES_18 =
    "0000011000100000001010011001001001101001000001100000011000100000";
const char* const Level::SPACE_PLACES_24 =
    "0000011001100000011010011001011001101001100101100000011001100000";

Level::Level(bool isTutorial, int arrayIndex, int displayIndex, QorInt3 dimension, int colorsCount,
             TypeEnum aType, DifficultyEnum difficulty, int oneStarSeconds, int twoStarSeconds,
             int threeStarSeconds, std::string placesString, std::string cubeCountsPerFaceString)
    : ArrayIndex(arrayIndex),
      DisplayIndex(displayIndex),
      Dimension(dimension),
      ColorsCount(colorsCount),
      Type(aType),
      Difficulty(difficulty),
      OneStarSeconds(oneStarSeconds),
      TwoStarSeconds(twoStarSeconds),
      ThreeStarSeconds(threeStarSeconds),
      _isTutorial(isTutorial),
      _placesString(std::move(placesString)),
      _cubeCountsPerFaceString(std::move(cubeCountsPerFaceString)) {
    // Room for a deal over every place of the block: dealing then fills the list in place.
    _slots.reserve(size_t(std::max(0, dimension.Volume())));
    // Hard levels are shifted by 87: array index 13 gives 100 when Hard and 13 when Normal.
    IDNumber = difficulty == DifficultyEnum::Normal ? arrayIndex : arrayIndex + 87;
    switch (aType) {
        case TypeEnum::ThreeD:
            LevelTypeLocalizationID = "level_type_3d";
            break;
        case TypeEnum::Space:
            LevelTypeLocalizationID = "level_type_space";
            break;
        case TypeEnum::Gravity:
            LevelTypeLocalizationID = "level_type_gravity";
            break;
        case TypeEnum::Endless:
            LevelTypeLocalizationID = "level_type_endless";
            break;
    }
    SecondsLeft = float(OneStarSeconds);
    // The gap between the one and two star limits, less one, held within 5 to 10: a gap of 3 gives
    // 5, a gap of 8 gives 7 and a gap of 30 gives 10.
    _recoverSeconds = std::min(10, std::max(OneStarSeconds - TwoStarSeconds - 1, 5));

    const int volume = std::max(0, Dimension.Volume());
    Places.assign(volume, false);
    ColorIndexes.assign(volume, -1);
    int count = 0;
    _FillPlaces(count);
    // An odd count is only logged. The division then drops a cube: 27 places give 13 pairs, and
    // CubeCount returns 26.
    if (count % 2 != 0) eng::Log::Message("ERROR: cubesCount % 2 != 0!!!");
    _pairsCount = count / 2;
}

// Adds to count without resetting it, so the caller passes zero.
void Level::_FillPlaces(int& count) {
    const QorInt3 d = Dimension;
    for (int x = 0; x < d.x; ++x)
        for (int y = 0; y < d.y; ++y)
            for (int z = 0; z < d.z; ++z) {
                const int i = Util::GetIndex(d, x, y, z);
                bool set = false;
                switch (Type) {
                    // Only the outer shell is filled: 26 cubes for a side of 3, 56 for a side of
                    // 4.
                    case TypeEnum::ThreeD:
                        set = x == 0 || x == d.x - 1 || y == 0 || y == d.y - 1 || z == 0 ||
                              z == d.z - 1;
                        break;
                    case TypeEnum::Gravity:
                        // The block is solid except for the centre of a 3 x 3 x 3, which leaves an
                        // even 26 cubes.
                        set = !(d.x == 3 && d.y == 3 && d.z == 3 && x == 1 && y == 1 && z == 1);
                        break;
                    case TypeEnum::Space:
                        // A pattern shorter than the grid leaves the rest empty.
                        set = size_t(i) < _placesString.size() && _placesString[i] == '1';
                        break;
                    case TypeEnum::Endless:
                        set = false;
                        break;
                }
                Places[i] = set;
                if (set) ++count;
            }
}

void Level::ResetLevel() {
    HasUsedTheRecoverOption = false;
    SecondsLeft = float(OneStarSeconds);
    // Dealing writes filled places only, so the old colours have to be cleared first. Endless
    // levels stay at -1.
    std::fill(ColorIndexes.begin(), ColorIndexes.end(), -1);
    switch (Type) {
        case TypeEnum::ThreeD:
        case TypeEnum::Gravity:
            _DealShuffledPairs();
            break;
        case TypeEnum::Space:
            _DealSpace();
            break;
        case TypeEnum::Endless:
            break;
    }
}

// Each colour enters the list two at a time, so its total stays even: 5 pairs in 4 colours give
// colour 0 four cubes and the others two. The early return avoids a modulo by zero.
void Level::_DealShuffledPairs() {
    if (ColorsCount <= 0) return;
    std::vector<int>& slots = _slots;
    slots.assign(size_t(2 * _pairsCount), 0);
    for (int i = 0; i < _pairsCount; ++i) slots[2 * i] = slots[2 * i + 1] = i % ColorsCount;
    QorRandom::Shuffle(slots);
    size_t n = 0;
    for (size_t i = 0; i < Places.size() && n < slots.size(); ++i)
        if (Places[i]) ColorIndexes[i] = _randomColorShuffle[size_t(slots[n++]) % 9];
}

// Each face takes r entries from the list in shuffled face order. The counts string has to agree
// with the places pattern, as the even colour totals rely on all L entries being used.
void Level::_DealSpace() {
    if (ColorsCount <= 0) return;
    std::vector<int> faces{0, 1, 2, 3, 4, 5};
    QorRandom::Shuffle(faces);
    int r = 2;
    if (_cubeCountsPerFaceString == "3 3 3 3 3 3")
        r = 3;
    else if (_cubeCountsPerFaceString == "4 4 4 4 4 4")
        r = 4;
    const int L = 6 * r;
    const int C = ColorsCount;
    // Half the entries left over once every colour has had an even share. With L = 24 and C = 5, h
    // is 2: the first 20 entries give each colour four, and the last 4 run 0, 1, 0, 1. When h is 0
    // the i % h branch is not reached.
    const int h = (L % (2 * C)) / 2;
    std::vector<int>& slots = _slots;
    slots.assign(static_cast<size_t>(L), 0);
    for (int i = 0; i < L; ++i) slots[i] = i < L - 2 * h ? i % C : i % h;
    QorRandom::ShuffleOnlyWithinTheRange(slots, r);
    size_t j = 0;
    const size_t cells = std::min<size_t>(ColorIndexes.size(), _placesString.size());
    // A filled cell on two faces would use up two entries and keep the colour of the later face.
    for (int f : faces)
        for (size_t p = 0; p < cells && p < 64; ++p)
            if (_faces4[f][p] == '1' && _placesString[p] == '1' && j < slots.size())
                ColorIndexes[p] = _randomColorShuffle[size_t(slots[j++]) % 9];
}

// In Endless more seconds are better, elsewhere fewer are. With limits of 30 and 60, 45 seconds
// earn two stars either way. OneStarSeconds is not tested, so any slower play still gets one star.
int Level::StarCount(int seconds) const {
    if (seconds < 0) return 0;
    if (Type == TypeEnum::Endless) {
        if (seconds >= ThreeStarSeconds) return 3;
        if (seconds >= TwoStarSeconds) return 2;
        return 1;
    }
    if (seconds <= ThreeStarSeconds) return 3;
    if (seconds <= TwoStarSeconds) return 2;
    return 1;
}

// The result is not clamped: it passes 1 if SecondsLeft is raised above OneStarSeconds. A zero
// limit gives 0.
float Level::TimeLeftInPercentage() const {
    return OneStarSeconds != 0 ? SecondsLeft / float(OneStarSeconds) : 0.0f;
}

const char* ToString(Level::TypeEnum t) {
    switch (t) {
        case Level::TypeEnum::ThreeD:
            return "ThreeD";
        case Level::TypeEnum::Space:
            return "Space";
        case Level::TypeEnum::Gravity:
            return "Gravity";
        case Level::TypeEnum::Endless:
            return "Endless";
    }
    return "?";
}

const char* ToString(Level::DifficultyEnum d) {
    return d == Level::DifficultyEnum::Hard ? "Hard" : "Normal";
}
