#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Subscription.h"
#include "services/OutsideServices.h"

// Keeps one banner advert at the bottom of the screen for the life of the scene. A change
// of the personalised-adverts consent reloads it a little over 10 seconds later (further
// changes within that time restart the wait, so only one reload follows).
class BannerAds : public eng::ComponentOf<BannerAds> {
  public:
    static constexpr float RELOAD_DELAY_SECONDS = 10.0f;

    // The banner's height in pixels, after every (re)load.
    eng::Event<float> BannerSizeChanged;

    BannerAds() = default;
    // A copy starts with no banner of its own (the original's banner view stays the
    // original's to destroy) and, like every copied event, no listeners.
    BannerAds(const BannerAds& other) : ComponentOf(other) {}

    // The banner's height in pixels as it is now; 0 without a banner.
    float HeightInPixels() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void _ReloadAd();
    void _ScheduleNewRequest();

    BannerAdService::View _bannerView = 0;
    float _reportedHeight = -1.0f;  // the banner height last told to the layout
    bool _shouldLoadNewRequest = false;
    float _shouldLoadNewRequestTick = 0;

  private:
    eng::Subscription _consentSubscription;
};
