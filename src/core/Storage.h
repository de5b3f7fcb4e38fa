#pragma once
#include <string>

class Level;

// The player's progress in the key-value store: the best result of every level (whole
// seconds: shortest time taken, or longest time survived in Endless) and the highest
// unlocked level index.
class Storage {
  public:
    static constexpr const char* BEST_SECONDS_KEY_PREFIX = "Best Seconds ";
    static constexpr const char* HIGHEST_LEVEL_ENABLED_KEY = "Highest Level Enabled";

    static std::string BestSecondsKey(int index);

    static int GetBestSeconds(const Level& level, int defaultValue);
    static int GetBestSeconds(const Level* level, int defaultValue);  // null: defaultValue
    static int GetBestSecondsByIndex(int index, int defaultValue);
    // Unconditional: the caller decides whether it is a new best.
    static void SetBestSeconds(const Level& level, int seconds);
    static void SetBestSeconds(const Level* level, int seconds);  // null: nothing

    static int HighestLevelEnabled();
    // Unlocks every level up to index; the stored value never goes down.
    static void EnableLevel(int index);
};
