/*
 * Holds the service objects the game talks to and hands them out by reference. A getter that finds
 * its slot empty first creates a recording implementation, so callers need no null check. The
 * setters install another implementation, and Reset empties the slots so that the next use starts
 * with fresh recorders.
 */
#include "services/OutsideServices.h"
#include "services/QorBuildSettings.h"
#include "services/RecordingServices.h"

namespace {
template <class T, class Recording>
struct Slot {
    std::shared_ptr<T> current;
    // The slot shares ownership of the object. A reference from here is good only while someone
    // still owns it, so fetch it anew after a setter or Reset.
    T& Get() {
        if (!current) current = std::make_shared<Recording>();
        return *current;
    }
};
Slot<BannerAdService, RecordingBannerAdService> g_banner;
Slot<VideoAdService, RecordingVideoAdService> g_video;
Slot<AnalyticsService, RecordingAnalyticsService> g_analytics;
Slot<GameServiceBackend, RecordingGameService> g_games;
// Not a Slot, because its recorder needs an address for its constructor and Slot::Get passes no
// arguments.
std::shared_ptr<DataPrivacyService> g_privacy;
}  // namespace

BannerAdService& QorServices::Banner() {
    return g_banner.Get();
}
VideoAdService& QorServices::Video() {
    return g_video.Get();
}
AnalyticsService& QorServices::Analytics() {
    return g_analytics.Get();
}
GameServiceBackend& QorServices::GameService() {
    return g_games.Get();
}
DataPrivacyService& QorServices::DataPrivacy() {
    if (!g_privacy)
        g_privacy =
            std::make_shared<RecordingDataPrivacyService>(QorBuildSettings::DATA_PRIVACY_PAGE_URL);
    return *g_privacy;
}

// Here as in the other setters, a null pointer empties the slot, and the next getter call creates
// a recorder again.
void QorServices::SetBanner(std::shared_ptr<BannerAdService> s) {
    g_banner.current = std::move(s);
}
void QorServices::SetVideo(std::shared_ptr<VideoAdService> s) {
    g_video.current = std::move(s);
}
void QorServices::SetDataPrivacy(std::shared_ptr<DataPrivacyService> s) {
    g_privacy = std::move(s);
}
void QorServices::SetAnalytics(std::shared_ptr<AnalyticsService> s) {
    g_analytics.current = std::move(s);
}
void QorServices::SetGameService(std::shared_ptr<GameServiceBackend> s) {
    g_games.current = std::move(s);
}

void QorServices::Reset() {
    g_banner.current.reset();
    g_video.current.reset();
    g_analytics.current.reset();
    g_games.current.reset();
    g_privacy.reset();
}
