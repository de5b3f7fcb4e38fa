#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/QorInt3.h"

// One level's fixed definition plus the state of its current play.
class Level {
  public:
    enum class TypeEnum { ThreeD = 0, Space = 1, Gravity = 2, Endless = 3 };
    enum class DifficultyEnum { Normal = 0, Hard = 1 };

    // placesString and cubeCountsPerFaceString are used by Space levels only (empty otherwise).
    Level(bool isTutorial, int arrayIndex, int displayIndex, QorInt3 dimension, int colorsCount,
          TypeEnum aType, DifficultyEnum difficulty, int oneStarSeconds, int twoStarSeconds,
          int threeStarSeconds, std::string placesString = {},
          std::string cubeCountsPerFaceString = {});

    bool IsTutorial() const { return _isTutorial; }
    int ArrayIndex = 0;
    int DisplayIndex = 0;
    std::string LevelTypeLocalizationID;
    int IDNumber = 0;
    QorInt3 Dimension;
    int ColorsCount = 0;
    TypeEnum Type = TypeEnum::ThreeD;
    DifficultyEnum Difficulty = DifficultyEnum::Normal;
    std::vector<bool> Places;
    std::vector<int> ColorIndexes;
    int OneStarSeconds = 0;
    int TwoStarSeconds = 0;
    int ThreeStarSeconds = 0;
    float SecondsLeft = 0;
    bool HasUsedTheRecoverOption = false;
    int RecoverSeconds() const { return _recoverSeconds; }

    // Starts a new play: per-play fields back to their start values, colours dealt anew.
    void ResetLevel();
    // 0 to 3 stars for a play of that many whole seconds (taken, or survived in Endless).
    int StarCount(int seconds) const;
    // SecondsLeft / OneStarSeconds: 1 at the start of a play.
    float TimeLeftInPercentage() const;

    int PairsCount() const { return _pairsCount; }
    int CubeCount() const { return _pairsCount * 2; }
    const std::string& PlacesString() const { return _placesString; }
    const std::string& CubeCountsPerFaceString() const { return _cubeCountsPerFaceString; }

    // Face masks of a 4 x 4 x 4 block over the grid index: z = 0, y = 0, z = 3, y = 3,
    // x = 0, x = 3.
    static const std::array<std::string, 6> _faces4;

    // Places patterns of the Space levels.
    static const char* const SPACE_PLACES_12;
    static const char* const SPACE_PLACES_18;
    static const char* const SPACE_PLACES_24;

  private:
    void _FillPlaces(int& count);
    void _DealShuffledPairs();
    void _DealSpace();

    bool _isTutorial = false;
    int _recoverSeconds = 0;
    int _pairsCount = 0;
    std::string _placesString;
    std::string _cubeCountsPerFaceString;
    std::array<int, 9> _randomColorShuffle{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> _slots;  // the colours being dealt, kept with their room between deals
};

const char* ToString(Level::TypeEnum t);
const char* ToString(Level::DifficultyEnum d);
