#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "engine/scene/World.h"
#include "services/BannerAds.h"
#include "services/BuildSettings.h"
#include "services/QorAdMob.h"
#include "services/Services.h"

namespace {

struct BannerTest : ServiceFixture {
    eng::World world;
    BannerAds* ads = nullptr;
    std::vector<float> heights;

    void Start() {
        ads = world.CreateNode("Banner")->AddComponent<BannerAds>();
        ads->BannerSizeChanged.Add([this](float h) { heights.push_back(h); });
        world.Step(0.1f);  // first frame: initialise and load
    }
    // Runs frames of dt until `seconds` have passed.
    void Run(float seconds, float dt = 0.125f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.Step(dt);
    }
};

TEST_F(BannerTest, FirstFrameInitialisesAndLoadsWithoutExtras) {
    Start();
    EXPECT_EQ(banner->appId, BuildSettings::ADMOB_APP_ID_ANDROID);
    ASSERT_EQ(banner->loaded.size(), 1u);
    EXPECT_TRUE(banner->loaded[0].extras.empty());
    ASSERT_EQ(banner->loaded[0].testDevices.size(), 1u);
    EXPECT_EQ(banner->loaded[0].testDevices[0].size(), 32u);
    EXPECT_EQ(banner->views.size(), 1u);
    EXPECT_EQ(banner->views.begin()->second, BuildSettings::ADMOB_BANNER_AD_UNIT_ANDROID);
    ASSERT_EQ(heights.size(), 1u);        // listener added before the first frame
    EXPECT_FLOAT_EQ(heights[0], 150.0f);  // 50 of 360 units on a 1080-pixel-wide screen
}

// Several switches within a few seconds: one reload, a little over 10 s after the last.
TEST_F(BannerTest, ConsentSwitchesReloadOnceAfterTheLast) {
    Start();
    QorSettings::SetReceiveAdMobPersonalizedAds(false);
    Run(2.0f);
    QorSettings::SetReceiveAdMobPersonalizedAds(true);
    Run(2.0f);
    QorSettings::SetReceiveAdMobPersonalizedAds(false);  // the last switch
    Run(10.0f);  // exactly 10 s: the wait must be exceeded, not met
    EXPECT_EQ(banner->loaded.size(), 1u);
    world.Step(0.125f);
    ASSERT_EQ(banner->loaded.size(), 2u);
    ASSERT_EQ(banner->loaded[1].extras.size(), 1u);
    EXPECT_EQ(banner->loaded[1].extras[0], (std::pair<std::string, std::string>("npa", "1")));
    EXPECT_EQ(banner->views.size(), 1u);  // the old banner was destroyed
    EXPECT_EQ(heights.size(), 2u);        // every reload reports the height again
    Run(20.0f);
    EXPECT_EQ(banner->loaded.size(), 2u);

    QorSettings::SetReceiveAdMobPersonalizedAds(true);
    Run(10.25f);
    ASSERT_EQ(banner->loaded.size(), 3u);
    EXPECT_TRUE(banner->loaded[2].extras.empty());
}

TEST_F(BannerTest, DestroyedControllerStopsListening) {
    Start();
    world.Destroy(ads->node());
    world.Step(0.1f);
    EXPECT_TRUE(banner->views.empty());
    QorSettings::SetReceiveAdMobPersonalizedAds(false);
    EXPECT_TRUE(QorSettings::ReceiveAdMobPersonalizedAdsChanged.Empty());
    Run(12.0f);
    EXPECT_EQ(banner->loaded.size(), 1u);
}

TEST_F(ServiceFixture, RecordingVideoAnswersOneFrameLater) {
    eng::World world;
    video->ready[QorAdMob::PLACEMENT_REWARDED_VIDEO] = false;
    EXPECT_FALSE(Services::Video().IsReady("rewardedVideo"));
    EXPECT_TRUE(Services::Video().IsReady("video"));
    video->nextResult = ShowResult::Skipped;
    std::vector<ShowResult> results;
    Services::Video().Show("rewardedVideo", {[&](ShowResult r) { results.push_back(r); }});
    EXPECT_TRUE(results.empty());
    world.Step(0.1f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], ShowResult::Skipped);
    world.Step(0.1f);
    EXPECT_EQ(results.size(), 1u);
    Services::Video().Show("video", {});  // no callback: only recorded
    world.Step(0.1f);
    EXPECT_EQ(video->calls.back()["op"], "result");
    EXPECT_EQ(video->calls.back()["result"], "Skipped");
}

}  // namespace
