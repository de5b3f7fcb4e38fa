/*
 * Turns a won level into a score, achievement percentages and a coroutine that reports them.
 * reportLevelWinSequence is a plain function, so its copies are made at the call, before the
 * coroutine it returns goes on over later frames. Report then takes the score from WinScore and
 * the lists from ComputeAchievementProgress. The latter reads best times from Storage when its
 * step runs, so the new best must be stored by then.
 */
#include "core/WinReport.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/Level.h"
#include "core/Storage.h"
#include "services/BuildSettings.h"
#include "services/QorAnalytics.h"
#include "services/QorGameCenter.h"

namespace {

constexpr int kLevelsPerDifficulty = 13;
constexpr int kLevelCount = 26;

using LevelTable = std::vector<std::unique_ptr<Level>>;

// Copies the Level objects too, not only the pointers. A null entry stays null, so every level
// keeps its index.
LevelTable CopyTable(const LevelTable& levels) {
    LevelTable copy;
    copy.reserve(levels.size());
    for (const auto& l : levels) copy.push_back(l ? std::make_unique<Level>(*l) : nullptr);
    return copy;
}

eng::Sequence Report(LevelTable levels, Level level, float elapsedSecondsFloat) {
    // Read before the first wait, so a level unlocked during the later steps does not change this
    // report.
    const int highest = Storage::HighestLevelEnabled();
    co_await eng::NextFrame();

    QorAnalytics::ReportLevelUp(level.IDNumber);
    co_await eng::NextFrame();

    const int score = WinScore(level, elapsedSecondsFloat);
    QorAnalytics::ReportLevelScore(level.IDNumber, score);
    co_await eng::NextFrame();

    AchievementProgress progress = ComputeAchievementProgress(levels, highest);
    co_await eng::NextFrame();

    if (!progress.identifiers.empty())
        QorGameCenter::Report(progress.identifiers, progress.percentages);
    co_await eng::NextFrame();

    if (level.Type == Level::TypeEnum::Endless)
        QorGameCenter::ReportLeaderboard(
            WinReportIds::Achievement(level.Difficulty == Level::DifficultyEnum::Hard
                                          ? WinReportIds::HARD_ENDLESS
                                          : WinReportIds::NORMAL_ENDLESS),
            score);
}

}  // namespace

std::string WinReportIds::Achievement(const char* finalComponent) {
    return std::string(BuildSettings::GAME_SERVICES_PREFIX) + finalComponent;
}

int WinScore(const Level& level, float elapsedSecondsFloat) {
    // elapsedSecondsFloat counts only in Endless; elsewhere 12.5 seconds left give 1250.
    const float seconds =
        level.Type == Level::TypeEnum::Endless ? elapsedSecondsFloat : level.SecondsLeft;
    return static_cast<int>(seconds * 100.0f);
}

AchievementProgress ComputeAchievementProgress(const LevelTable& levels, int highest) {
    AchievementProgress p;
    auto add = [&](const char* id, int percent) {
        p.identifiers.push_back(WinReportIds::Achievement(id));
        p.percentages.push_back(percent);
    };
    // The stored index is read back from the store as it is, so the products are taken in
    // 64 bits: a hand-edited value must cap at 100, not overflow.
    auto capped = [highest](int levels) {
        // With highest 5, 500 / 13 gives 38 and 500 / 26 gives 19; with 30, 3000 / 26 gives 115,
        // capped at 100.
        return int(std::min<int64_t>(100, int64_t(highest) * 100 / levels));
    };
    if (highest > 0) add(WinReportIds::FINISHED_TUTORIAL, 100);
    // Added even at 0 percent, while the gold entry waits for at least 1.
    add(WinReportIds::SILVER_MEMBER, capped(kLevelsPerDifficulty));
    const int gold = capped(kLevelCount);
    if (gold >= 1) add(WinReportIds::GOLD_MEMBER, gold);
    if (highest > 0) {
        int normal = 0, hard = 0;
        bool anyThreeStars = false;
        // The highest unlocked level itself is left out: with highest 3, indexes 0, 1 and 2 are
        // looked at.
        for (int i = 0; i < kLevelCount && (i == 0 || i < highest); ++i) {
            // The first gap or the table's end stops the count, so later levels add nothing.
            if (size_t(i) >= levels.size() || !levels[size_t(i)]) break;
            const Level& l = *levels[size_t(i)];
            const int best = Storage::GetBestSeconds(l, -1);
            // The default -1 marks a level without a stored result; it and a stored 0 earn no
            // stars here.
            if (best >= 1 && l.StarCount(best) == 3) {
                anyThreeStars = true;
                (l.Difficulty == Level::DifficultyEnum::Hard ? hard : normal) += 1;
            }
        }
        if (anyThreeStars) add(WinReportIds::PERFECT_LEVEL, 100);
        // Whole percent, rounded down: 4 levels with three stars give 400 / 13 = 30.
        if (normal > 0) add(WinReportIds::PLATINUM_MEMBER, normal * 100 / kLevelsPerDifficulty);
        if (hard > 0)
            add(WinReportIds::EXECUTIVE_PLATINUM_MEMBER, hard * 100 / kLevelsPerDifficulty);
    }
    return p;
}

eng::Sequence reportLevelWinSequence(const LevelTable& levels, const Level* level,
                                     float elapsedSecondsFloat) {
    if (!level) return {};
    return Report(CopyTable(levels), *level, elapsedSecondsFloat);
}
