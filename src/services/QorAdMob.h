#pragma once
#include <array>

#include "services/BuildSettings.h"

// Advert constants. The test unit identifiers are the ones the advert network publishes for
// development; the game itself serves none of them.
struct QorAdMob {
    static constexpr std::array<const char*, 1> TEST_DEVICES{BuildSettings::ADMOB_TEST_DEVICE};

    static constexpr const char* ADMOB_TEST_AD_UNIT_ANDROID_BANNER =
        "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* ADMOB_TEST_AD_UNIT_IOS_BANNER =
        "ca-app-pub-3940256099942544/2934735716";
    static constexpr const char* ADMOB_TEST_AD_UNIT_ANDROID_INTERSTITIAL =
        "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* ADMOB_TEST_AD_UNIT_IOS_INTERSTITIAL =
        "ca-app-pub-3940256099942544/4411468910";
    static constexpr const char* ADMOB_TEST_AD_UNIT_ANDROID_REWARDED_VIDEO =
        "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* ADMOB_TEST_AD_UNIT_IOS_REWARDED_VIDEO =
        "ca-app-pub-3940256099942544/1712485313";

    // The placements of the video advert service.
    static constexpr const char* PLACEMENT_REWARDED_VIDEO = "rewardedVideo";
    static constexpr const char* PLACEMENT_VIDEO = "video";
};
