#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ServiceFixture.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"
#include "services/BuildSettings.h"
#include "services/LocalServices.h"
#include "services/QorAnalytics.h"
#include "services/QorGameCenter.h"
#include "services/RecordingServices.h"
#include "services/Services.h"

namespace {

std::vector<ServiceJson> ReadLines(const std::filesystem::path& p) {
    std::vector<ServiceJson> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(ServiceJson::parse(line));
    return out;
}

TEST_F(ServiceFixture, LocalLogsAreJsonLinesInTheDataFolder) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zindle_local_services_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    eng::Platform::SetCurrent(eng::RuntimePlatform::Desktop);
    InstallLocalServices((dir / "data").string());
    QorAnalytics::ReportLevelUp(4);
    QorAnalytics::ReportLevelScore(4, 1299);
    QorGameCenter::Report({"x.silvermember"}, {30});
    QorGameCenter::ReportLeaderboard("x.hardendless", 24550);

    const auto events = ReadLines(dir / "data" / "analytics.jsonl");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "level_up");
    EXPECT_EQ(events[1]["params"], (ServiceJson{{"level", 4}, {"score", 1299}}));
    EXPECT_TRUE(events[1]["time"].is_number());
    const auto reports = ReadLines(dir / "data" / "gameservice.jsonl");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["percentages"], ServiceJson({30}));
    EXPECT_EQ(reports[1]["score"], 24550);

    std::string address, reason;
    Services::DataPrivacy().FetchPrivacyUrl([&](const std::string& u) { address = u; },
                                            [&](const std::string& r) { reason = r; });
    EXPECT_EQ(address.rfind("https://", 0), 0u);
    EXPECT_TRUE(reason.empty());
    LocalDataPrivacyService none("");
    none.FetchPrivacyUrl([&](const std::string& u) { address = u + "!"; },
                         [&](const std::string& r) { reason = r; });
    EXPECT_FALSE(reason.empty());
    std::filesystem::remove_all(dir);
}

TEST(HouseBanner, StripAtTheBottomReplacedOnReload) {
    eng::World world;
    eng::Screen::SetSize(720, 1280);
    HouseBannerAdService s;
    auto v1 = s.CreateBannerView("unit", AdSize::SmartBanner, AdPosition::Bottom);
    s.LoadAd(v1, {});
    eng::Node* first = s.BannerNode();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(s.GetHeightInPixels(v1), 100.0f);  // 50 of 360 units, 720 pixels wide
    EXPECT_FALSE(first->Find("Strip/Text")->GetComponent<eng::Label>()->text.empty());
    s.DestroyBannerView(v1);
    auto v2 = s.CreateBannerView("unit", AdSize::SmartBanner, AdPosition::Bottom);
    EXPECT_NE(v1, v2);
    EXPECT_EQ(s.GetHeightInPixels(v1), 0.0f);
    world.Step(0.1f);
    EXPECT_EQ(world.Roots().size(), 1u);  // the first strip is gone
}

// The strip follows the screen's size (its height, and a text that fits a narrow window) and
// opens its advert's link, through the game's opener, when pressed.
// A banner is as high as the screen held that way calls for: a phone turned sideways gets
// the low one, not the tall one that would take a quarter of its height.
TEST(HouseBanner, HeightGoesByTheScreenAsItIsHeld) {
    struct Case {
        int width, height;
        float banner;
    } cases[] = {
        {540, 960, 75.0f},     // 360 x 640 dp upright: 50 dp
        {960, 540, 48.0f},     // the same turned: 360 dp high, 32 dp
        {1170, 2532, 292.5f},  // a tall phone upright: 779 dp high, 90 dp
        {2532, 1170, 104.0f},  // the same turned
        {720, 1280, 100.0f},   // 640 dp: 50 dp
        {1600, 900, 80.0f},    // a wide desktop window: 360 dp high
        {300, 420, 41.667f},   // a small window: 504 dp high, 50 dp
    };
    for (const Case& c : cases) {
        eng::Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(SmartBannerHeightPixels(), c.banner, 0.01f) << c.width << "x" << c.height;
    }
}

TEST(HouseBanner, FollowsTheWindowAndOpensItsLink) {
    eng::Platform::Reset();
    eng::Platform::SetCurrent(eng::RuntimePlatform::Desktop);
    std::vector<std::string> opened;
    eng::Platform::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    eng::World world;
    world.MakeCurrent();
    eng::Screen::SetSize(720, 1280);
    HouseBannerAdService s;
    auto view = s.CreateBannerView("unit", AdSize::SmartBanner, AdPosition::Bottom);
    s.LoadAd(view, {});
    world.Step(0.02f);
    eng::Node* strip = s.BannerNode()->Find("Strip");
    auto* rect = strip->GetComponent<eng::RectTransform>();
    auto* label = strip->Find("Text")->GetComponent<eng::Label>();
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 100.0f);
    const int wide = label->fontSize;
    EXPECT_EQ(wide, 30);  // the line fits nine tenths of the width (a third of the height: 34)

    // A small, narrow window: a lower strip and a smaller text that still fits across.
    eng::Screen::SetSize(300, 420);
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, s.GetHeightInPixels(view));
    EXPECT_LT(rect->sizeDelta.y, 100.0f);
    EXPECT_LT(label->fontSize, wide);
    EXPECT_LE(float(label->fontSize) * 0.56f * float(label->text.size()), 0.9f * 300.0f + 1.0f);

    // Pressed: the maker's games in the store; the next advert, the game's page.
    const glm::vec2 middle = rect->ScreenRect().center();
    auto press = [&] {
        world.input().QueuePointerDown(middle);
        world.Step(0.02f);
        world.input().QueuePointerUp(middle);
        world.Step(0.02f);
    };
    press();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("/store/apps/developer"), std::string::npos) << opened[0];
    s.LoadAd(view, {});
    press();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], BuildSettings::GAME_PAGE_URL);
    eng::Platform::Reset();
}

TEST(HouseVideo, CountdownFinishesCloseAndBackKeySkip) {
    eng::World world;
    auto s = std::make_shared<HouseVideoAdService>(1.0f);
    std::vector<ShowResult> results;
    auto record = ShowOptions{[&](ShowResult r) { results.push_back(r); }};

    EXPECT_TRUE(s->IsReady("rewardedVideo"));
    s->Show("rewardedVideo", record);
    EXPECT_FALSE(s->IsReady("rewardedVideo"));
    for (int i = 0; i < 7; ++i) world.Step(0.125f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(s->CardNode()->FindDeep("Countdown")->GetComponent<eng::Label>()->text,
              "Closes in 1");
    world.Step(0.125f);  // one second has passed
    ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    world.Step(0.125f);
    EXPECT_TRUE(s->IsReady("video"));

    s->Show("video", record);
    world.Step(0.125f);
    eng::Node* close = s->CardNode()->FindDeep("Close");
    ASSERT_TRUE(close->GetComponent<eng::Button>()->Click());
    EXPECT_EQ(results.back(), ShowResult::Skipped);
    EXPECT_EQ(results.size(), 2u);

    s->Show("video", record);
    world.input().QueueBack();
    world.Step(0.125f);
    EXPECT_EQ(results.size(), 3u);
    EXPECT_EQ(results.back(), ShowResult::Skipped);
    for (int i = 0; i < 20; ++i) world.Step(0.125f);
    EXPECT_EQ(results.size(), 3u);  // nothing more after the card is gone
}

// The house adverts are part of the game's own screens, so they speak its language.
TEST(HouseAdverts, SpeakTheGamesLanguage) {
    eng::KeyValueStore::SetCurrent(nullptr);
    eng::World world;
    eng::Screen::SetSize(720, 1280);
    const char* assets = std::getenv("ZINDLE_ASSETS");
    ASSERT_NE(assets, nullptr);
    auto table = QorLocalizationAsset::LoadFromFile(std::string(assets) + "/translations.json");
    ASSERT_TRUE(table);
    eng::Node* cam = world.CreateNode("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    cam->AddComponent<QorUmbrella>(table);
    QorSettings::SetLanguage(QorLanguage::ChineseTraditional);

    HouseBannerAdService banner;
    auto view = banner.CreateBannerView("unit", AdSize::SmartBanner, AdPosition::Bottom);
    banner.LoadAd(view, {});
    auto* bannerLabel = banner.BannerNode()->Find("Strip/Text")->GetComponent<eng::Label>();
    EXPECT_EQ(bannerLabel->text, "更多 Solvane 益智遊戲：solvane.com");
    // The strip stays up across a change of language on the languages screen.
    QorSettings::SetLanguage(QorLanguage::ChineseSimplified);
    world.Step(1 / 60.0f);
    EXPECT_EQ(bannerLabel->text, "更多 Solvane 益智游戏：solvane.com");
    EXPECT_EQ(bannerLabel->font, table->GetFont(QorLanguage::ChineseSimplified));
    QorSettings::SetLanguage(QorLanguage::English);
    world.Step(1 / 60.0f);
    EXPECT_EQ(bannerLabel->text, "More puzzles from Solvane: solvane.com");
    QorSettings::SetLanguage(QorLanguage::ChineseTraditional);

    auto video = std::make_shared<HouseVideoAdService>(2.0f);
    video->Show("rewardedVideo", {});
    EXPECT_EQ(video->CardNode()->FindDeep("Message")->GetComponent<eng::Label>()->text,
              "看完即可獲得更多時間");
    EXPECT_EQ(video->CardNode()->FindDeep("Countdown")->GetComponent<eng::Label>()->text,
              "2 秒後關閉");

    QorSettings::SetLanguage(QorLanguage::English);
    video->Close();
    video->Show("video", {});
    EXPECT_EQ(video->CardNode()->FindDeep("Message")->GetComponent<eng::Label>()->text,
              "Thanks for playing");
    EXPECT_EQ(video->CardNode()->FindDeep("Countdown")->GetComponent<eng::Label>()->text,
              "Closes in 2");
    video->Close();
    eng::KeyValueStore::SetCurrent(nullptr);
}

}  // namespace
