#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Sequence.h"

class Level;

// Identifiers of the game-service achievements and leaderboards (the configured prefix and
// these final components).
struct WinReportIds {
    static std::string Achievement(const char* finalComponent);
    static constexpr const char* FINISHED_TUTORIAL = "finishedtutorial";
    static constexpr const char* SILVER_MEMBER = "silvermember";
    static constexpr const char* GOLD_MEMBER = "goldmember";
    static constexpr const char* PERFECT_LEVEL = "perfectlevel";
    static constexpr const char* PLATINUM_MEMBER = "platinummember";
    static constexpr const char* EXECUTIVE_PLATINUM_MEMBER = "executiveplatinummember";
    static constexpr const char* NORMAL_ENDLESS = "normalendless";
    static constexpr const char* HARD_ENDLESS = "hardendless";
};

// Reports a won level, one step per frame: analytics "level_up", then "post_score" with the
// score in hundredths of a second (seconds left, or seconds survived in Endless), then the
// achievement progress recomputed from the stored results, then the Endless leaderboard.
// Start it on the game controller (StartSequence) right after the next level was unlocked;
// it works on copies of the levels, so a table rebuilt meanwhile does not disturb it.
eng::Sequence reportLevelWinSequence(const std::vector<std::unique_ptr<Level>>& levels,
                                     const Level* level, float elapsedSecondsFloat);

// The achievement lists for a highest unlocked index and the stored best results.
struct AchievementProgress {
    std::vector<std::string> identifiers;
    std::vector<int> percentages;
};
AchievementProgress ComputeAchievementProgress(const std::vector<std::unique_ptr<Level>>& levels,
                                               int highest);
// The score of a win, in hundredths of a second, truncated.
int WinScore(const Level& level, float elapsedSecondsFloat);
