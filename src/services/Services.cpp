/*
 * Keeps one slot per outside service in the current runtime context and hands out references into
 * it. A getter fills an empty slot on first use, while the setters and Reset only swap what the
 * slot holds. A reference obtained earlier stays valid only while something still owns that
 * service, so ask again after a swap.
 */
#include "services/Services.h"

#include "engine/system/ContextValue.h"
#include "services/BuildSettings.h"
#include "services/RecordingServices.h"

namespace {

// One service in use; a fresh recording implementation until one is set.
template <class T>
struct Slot {
    // Null means the next Get builds the default, so setting null drops the old service at once
    // but makes its replacement only when asked for.
    std::shared_ptr<T> current;
    std::function<std::shared_ptr<T>()> makeDefault;
    T& Get() {
        if (!current) current = makeDefault();
        return *current;
    }
};

template <class T, class Recording>
Slot<T> RecordingSlot() {
    return {nullptr, [] { return std::make_shared<Recording>(); }};
}

struct Slots {
    Slot<BannerAdService> banner = RecordingSlot<BannerAdService, RecordingBannerAdService>();
    Slot<VideoAdService> video = RecordingSlot<VideoAdService, RecordingVideoAdService>();
    Slot<AnalyticsService> analytics = RecordingSlot<AnalyticsService, RecordingAnalyticsService>();
    Slot<GameServiceBackend> games = RecordingSlot<GameServiceBackend, RecordingGameService>();
    // Written out because RecordingSlot can only default-construct, and this recorder needs the
    // page address to answer with.
    Slot<DataPrivacyService> privacy{nullptr, [] {
                                         return std::make_shared<RecordingDataPrivacyService>(
                                             BuildSettings::DATA_PRIVACY_PAGE_URL);
                                     }};
};

// In the runtime context: every game session starts with recording services.
eng::ContextValue<Slots> g_slots;

}  // namespace

BannerAdService& Services::Banner() {
    return g_slots->banner.Get();
}
VideoAdService& Services::Video() {
    return g_slots->video.Get();
}
AnalyticsService& Services::Analytics() {
    return g_slots->analytics.Get();
}
GameServiceBackend& Services::GameService() {
    return g_slots->games.Get();
}
DataPrivacyService& Services::DataPrivacy() {
    return g_slots->privacy.Get();
}

void Services::SetBanner(std::shared_ptr<BannerAdService> s) {
    g_slots->banner.current = std::move(s);
}
void Services::SetVideo(std::shared_ptr<VideoAdService> s) {
    g_slots->video.current = std::move(s);
}
void Services::SetDataPrivacy(std::shared_ptr<DataPrivacyService> s) {
    g_slots->privacy.current = std::move(s);
}
void Services::SetAnalytics(std::shared_ptr<AnalyticsService> s) {
    g_slots->analytics.current = std::move(s);
}
void Services::SetGameService(std::shared_ptr<GameServiceBackend> s) {
    g_slots->games.current = std::move(s);
}

void Services::Reset() {
    // Replaces whole slots, so services held only here are destroyed now and their recorded calls
    // go with them.
    g_slots.Get() = Slots();
}
