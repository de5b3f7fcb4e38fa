/*
 * Turns game happenings into named analytics events and passes them to the service that
 * Services::Analytics returns. The methods keep no state; each builds its parameter list and logs
 * one event.
 */
#include "services/QorAnalytics.h"

#include "services/OutsideServices.h"
#include "services/Services.h"

void QorAnalytics::ReportEventSelectContent(const std::string& contentType,
                                            const std::string& itemID) {
    Services::Analytics().LogEvent("select_content",
                                   {{"content_type", contentType}, {"item_id", itemID}});
}

void QorAnalytics::ReportLevelUp(int level, const std::optional<std::string>& character) {
    // ReportLevelUp(5) sends only level = 5; an absent character leaves the parameter out instead
    // of sending an empty one.
    std::vector<AnalyticsParameter> p{{"level", int32_t(level)}};
    if (character) p.push_back({"character", *character});
    Services::Analytics().LogEvent("level_up", p);
}

void QorAnalytics::ReportLevelScore(int level, int score, std::optional<float> duration,
                                    const std::optional<std::string>& character) {
    std::vector<AnalyticsParameter> p{{"level", int32_t(level)}, {"score", int32_t(score)}};
    // This tests presence, not value, so a duration of 0 is still sent.
    if (duration) p.push_back({"level_duration", *duration});
    if (character) p.push_back({"character", *character});
    Services::Analytics().LogEvent("post_score", p);
}
