#pragma once
#include <memory>

#include "services/OutsideServices.h"

// The outside services in use. Until the start-up sets others, each is a fresh recording
// implementation, so nothing reaches outside the process by default. They live in the
// runtime context: a game session starts with fresh ones and its own go when it ends.
class Services {
  public:
    static BannerAdService& Banner();
    static VideoAdService& Video();
    static DataPrivacyService& DataPrivacy();
    static AnalyticsService& Analytics();
    static GameServiceBackend& GameService();

    // Null restores the recording implementation.
    static void SetBanner(std::shared_ptr<BannerAdService> s);
    static void SetVideo(std::shared_ptr<VideoAdService> s);
    static void SetDataPrivacy(std::shared_ptr<DataPrivacyService> s);
    static void SetAnalytics(std::shared_ptr<AnalyticsService> s);
    static void SetGameService(std::shared_ptr<GameServiceBackend> s);

    // Every service back to a fresh recording implementation.
    static void Reset();
};
