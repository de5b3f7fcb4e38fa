#pragma once
#include <optional>
#include <string>

// Named analytics events with their parameters, sent to the analytics service in use.
class QorAnalytics {
  public:
    static void ReportEventSelectContent(const std::string& contentType, const std::string& itemID);
    // "character" only when given.
    static void ReportLevelUp(int level, const std::optional<std::string>& character = {});
    // "level_duration" and "character" only when given.
    static void ReportLevelScore(int level, int score, std::optional<float> duration = {},
                                 const std::optional<std::string>& character = {});
};
