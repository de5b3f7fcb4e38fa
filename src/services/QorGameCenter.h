#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

// Achievements and leaderboards. The Android build has no game-service backend, so there
// every operation returns at once; elsewhere they go to the backend in use.
class QorGameCenter : public eng::ComponentOf<QorGameCenter> {
  public:
    static void Show();
    // One percentage (0 to 100) per identifier, index-aligned.
    static void Report(const std::vector<std::string>& identifiers,
                       const std::vector<int>& percentages);
    static void ReportLeaderboard(const std::string& identifier, int64_t score);
};
