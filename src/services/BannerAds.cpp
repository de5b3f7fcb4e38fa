/*
 * Keeps one banner view alive from Start to OnDestroy and passes its height to the layout. Start
 * makes the first banner and subscribes to consent changes; such a change only raises a flag and
 * zeroes a timer, which Update advances until it calls _ReloadAd. Both Update and _ReloadAd
 * announce heights, sharing _reportedHeight so that the same value is not announced again by the
 * next Update.
 */
#include "services/BannerAds.h"

#include <algorithm>

#include "engine/scene/Bound.h"
#include "engine/scene/World.h"
#include "locale/QorSettings.h"
#include "services/BuildSettings.h"
#include "services/QorAdMob.h"
#include "services/Services.h"

void BannerAds::Start() {
    Services::Banner().Initialize(BuildSettings::ADMOB_APP_ID_ANDROID);
    _ReloadAd();
    _consentSubscription = QorSettings::ReceiveAdMobPersonalizedAdsChanged.Subscribe(
        eng::Bind(this, &BannerAds::_ScheduleNewRequest));
}

float BannerAds::HeightInPixels() const {
    return _bannerView ? std::max(0.0f, Services::Banner().GetHeightInPixels(_bannerView)) : 0.0f;
}

void BannerAds::Update() {
    // A banner's height follows the screen (a resized window, a turned phone): the layout
    // hears of every change, not only of the height at loading.
    if (_bannerView && !BannerSizeChanged.Empty()) {
        const float height = Services::Banner().GetHeightInPixels(_bannerView);
        // Heights are recorded only when there are listeners, so the initial -1 still differs for
        // a listener added after Start, which then hears the height at the next Update.
        if (height != _reportedHeight) {
            _reportedHeight = height;
            BannerSizeChanged.Invoke(height);
        }
    }
    if (!_shouldLoadNewRequest) return;
    _shouldLoadNewRequestTick += world()->DeltaTime();
    // The comparison is strict: with frames of 0.5 seconds, the twentieth reaches 10.0 and still
    // waits, and the twenty-first reloads at 10.5.
    if (_shouldLoadNewRequestTick > RELOAD_DELAY_SECONDS) {
        _ReloadAd();
        _shouldLoadNewRequest = false;
        _shouldLoadNewRequestTick = 0;
    }
}

void BannerAds::OnDestroy() {
    if (_bannerView) Services::Banner().DestroyBannerView(_bannerView);
    _bannerView = 0;
}

void BannerAds::_ReloadAd() {
    BannerAdService& service = Services::Banner();
    if (_bannerView) service.DestroyBannerView(_bannerView);
    _bannerView = service.CreateBannerView(BuildSettings::ADMOB_BANNER_AD_UNIT_ANDROID,
                                           AdSize::SmartBanner, AdPosition::Bottom);
    AdRequest request;
    for (const char* device : QorAdMob::TEST_DEVICES) request.AddTestDevice(device);
    // "npa" set to "1" is AdMob's request for non-personalised adverts; with consent the key is
    // left out altogether.
    if (!QorSettings::ShouldReceiveAdMobPersonalizedAds()) request.AddExtra("npa", "1");
    service.LoadAd(_bannerView, request);
    if (!BannerSizeChanged.Empty()) {
        _reportedHeight = service.GetHeightInPixels(_bannerView);
        BannerSizeChanged.Invoke(_reportedHeight);
    }
}

void BannerAds::_ScheduleNewRequest() {
    _shouldLoadNewRequest = true;
    _shouldLoadNewRequestTick = 0;
}
