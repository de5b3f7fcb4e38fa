/*
 * Checks the static helpers through which the game reaches analytics, game services, store pages,
 * sharing, logging and node utilities. The platform tests choose a platform with SetCurrent, call
 * a helper, then read what was recorded: service calls, opened addresses or Java calls on the
 * bridge. The sharing tests work with real files in a temporary folder, because the picture is
 * read from the resource folder and handed on as a file in the data folder. Plain TEST cases that
 * change the platform call Reset at their end, so the choice does not leak into the next test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "ServiceFixture.h"
#include "engine/scene/World.h"
#include "services/BuildSettings.h"
#include "services/QorAnalytics.h"
#include "services/QorArray.h"
#include "services/QorGameCenter.h"
#include "services/QorLog.h"
#include "services/QorShare.h"
#include "services/QorUtils.h"
#include "services/QorVelmar.h"

namespace {

using P = eng::RuntimePlatform;

TEST_F(ServiceFixture, AnalyticsParameterSets) {
    QorAnalytics::ReportLevelScore(5, 1234);
    // Duration and character are optional and appear in params only when passed. This call carries
    // both, while the later ReportLevelUp with "c" adds a character to the level alone.
    QorAnalytics::ReportLevelScore(7, 10, 2.5f, std::string("hero"));
    QorAnalytics::ReportLevelUp(100);
    QorAnalytics::ReportLevelUp(3, std::string("c"));
    QorAnalytics::ReportEventSelectContent("kind", "item");
    ASSERT_EQ(analytics->calls.size(), 5u);
    const auto& c = analytics->calls;
    EXPECT_EQ(c[0]["name"], "post_score");
    EXPECT_EQ(c[0]["params"], (ServiceJson{{"level", 5}, {"score", 1234}}));
    EXPECT_EQ(
        c[1]["params"],
        (ServiceJson{{"level", 7}, {"score", 10}, {"level_duration", 2.5}, {"character", "hero"}}));
    EXPECT_EQ(c[2]["name"], "level_up");
    EXPECT_EQ(c[2]["params"], (ServiceJson{{"level", 100}}));
    EXPECT_EQ(c[3]["params"], (ServiceJson{{"level", 3}, {"character", "c"}}));
    EXPECT_EQ(c[4]["name"], "select_content");
    EXPECT_EQ(c[4]["params"], (ServiceJson{{"content_type", "kind"}, {"item_id", "item"}}));
    // Pins the JSON type as well as the value: a level stored as the floating-point number 5.0
    // would fail here.
    EXPECT_TRUE(c[0]["params"]["level"].is_number_integer());
}

TEST_F(ServiceFixture, GameServicesDoNothingOnAndroid) {
    eng::Platform::SetCurrent(P::Android);
    QorGameCenter::Show();
    QorGameCenter::Report({"a"}, {10});
    QorGameCenter::ReportLeaderboard("b", 5);
    QorUtils::RequestForReview();
    EXPECT_TRUE(games->calls.empty());

    // Repeating the same kinds of call on Desktop shows that they do reach the recorder, so the
    // empty list on Android comes from the platform choice.
    eng::Platform::SetCurrent(P::Desktop);
    QorGameCenter::Show();
    QorGameCenter::Report({"a", "b"}, {10, 20});
    QorGameCenter::ReportLeaderboard("b", 24550);
    QorUtils::RequestForReview();
    ASSERT_EQ(games->calls.size(), 4u);
    // Calls are kept in the order made: 0 is Show, 1 Report, 2 the leaderboard score and 3 the
    // review request.
    EXPECT_EQ(games->calls[1], (ServiceJson{{"type", "gameservice"},
                                            {"op", "Report"},
                                            {"ids", {"a", "b"}},
                                            {"percentages", {10, 20}}}));
    EXPECT_EQ(games->calls[2]["score"], 24550);
    EXPECT_EQ(games->calls[3]["op"], "RequestReview");
}

TEST_F(ServiceFixture, StorePagesAndAddresses) {
    // The links as the Android store expects them, written out: a wrong path, query key or
    // identifier in the build settings shows here.
    const std::string details = "https://play.google.com/store/apps/details?id=com.solvane.zindle";
    const std::string developer = "https://play.google.com/store/apps/developer?id=Solvane";
    eng::Platform::SetCurrent(P::Android);
    // Ids 0 and 4 open nothing and do not fail. Id 1, used further down, opens the same page as
    // StoreProductEnum::Zindle.
    QorUtils::OpenProductForReview(0);
    QorUtils::OpenProductForReview(4);
    EXPECT_TRUE(opened.empty());
    QorUtils::OpenProductForReview(QorUtils::StoreProductEnum::Zindle);
    QorUtils::PresentSolvaneStore();
    EXPECT_EQ(opened, (std::vector<std::string>{details, developer}));

    opened.clear();
    eng::Platform::SetCurrent(P::IOS);  // no Android store there
    QorUtils::OpenProductForReview(1);
    QorUtils::PresentSolvaneStore();
    // On iOS even a well-formed https address is not opened, so this platform is left out of the
    // loop below.
    QorUtils::OpenURL("https://example.org/");
    EXPECT_TRUE(opened.empty());

    // Every build that opens addresses opens only web addresses and refuses anything else
    // with a warning. Android too: the data-privacy page address comes from an outside
    // service, and an "intent:" or "file:" address there would reach other apps.
    for (P p : {P::Android, P::Desktop, P::Web, P::Headless}) {
        opened.clear();
        eng::Platform::SetCurrent(p);
        // A fresh capture for each platform keeps the expected count at eight, one warning per
        // refused address. One shared by the whole loop would hold 16 after the second platform.
        LogCapture log;
        for (const char* bad :
             {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://x", "-n https://x",
              "", "intent://scan/#Intent;end", " https://example.org/"})
            QorUtils::OpenURL(bad);
        EXPECT_TRUE(opened.empty()) << eng::RuntimePlatformName(p);
        EXPECT_EQ(log.Of(eng::LogLevel::Warning).size(), 8u) << eng::RuntimePlatformName(p);
        // The scheme is matched without regard to case, and the address is passed on exactly as
        // given, with its capitals and its space.
        QorUtils::OpenURL("HTTPS://example.org/a?b=c d");
        QorUtils::OpenProductForReview(1);
        EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://example.org/a?b=c d", details}))
            << eng::RuntimePlatformName(p);
    }
    EXPECT_EQ(QorUtils::PreferredLanguage(), QorLanguage::English);
}

// Gives each test its own resource and data folders and records Shared events as pairs of text and
// picture path. The data folder is only named here, not created, so a share has to cope with its
// absence.
struct ShareTest : ServiceFixture {
    // One folder per test and process: CTest runs the tests of this binary side by side.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zindle_share_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    std::vector<std::pair<std::string, std::string>> shared;
    int listener = 0;
    void SetUp() override {
        ServiceFixture::SetUp();
        // Clears whatever an earlier run that ended early may have left under the same name, since
        // process ids are reused.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "res");
        eng::Platform::SetResourceFolder((dir / "res").string());
        eng::Platform::SetPersistentDataPath((dir / "data").string());
        // A 2 x 1 picture as the packaged image.
        auto png = eng::Platform::EncodePNG(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test can share the picture. The pixels are four bytes each, one red and one
        // blue.
        std::ofstream((dir / "res" / "sharing_image.png").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        listener = QorShare::Shared.Add(
            [this](const std::string& t, const std::string& p) { shared.emplace_back(t, p); });
    }
    void TearDown() override {
        // The listener captures this and the event is static, so it must go before the test object
        // does.
        QorShare::Shared.Remove(listener);
        std::filesystem::remove_all(dir);
        ServiceFixture::TearDown();
    }
};

TEST_F(ShareTest, AndroidSendsAnIntentWithTextAndPicture) {
    eng::Platform::SetCurrent(P::Android);
    // The picture is named without its extension; the packaged file is sharing_image.png.
    QorShare::Share("I scored!", "sharing_image");
    const std::string file = std::filesystem::absolute(dir / "data" / "tmp.png").string();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(eng::Platform::LoadImage(file).has_value());
    const std::string I = "android.content.Intent";
    const std::string player = eng::AndroidBridge::PlayerClass;
    // A letter is given when an object is first used as a receiver or argument, not when it is
    // returned. The Uri is parsed before EXTRA_STREAM is read, yet EXTRA_STREAM becomes #c and the
    // Uri #d, because putExtra takes them in that order.
    const std::vector<std::string> expected = {
        "new " + I + "()",
        I + ".ACTION_SEND",
        I + "#a.setAction(" + I + ".ACTION_SEND#b)",
        "android.net.Uri.parse(\"" + file + "\")",
        I + ".EXTRA_STREAM",
        I + "#a.putExtra(" + I + ".EXTRA_STREAM#c, android.net.Uri.parse()#d)",
        I + ".EXTRA_TEXT",
        I + "#a.putExtra(" + I + ".EXTRA_TEXT#e, \"I scored!\")",
        I + "#a.setType(\"image/*\")",
        player + ".currentActivity",
        player + ".currentActivity#f.startActivity(" + I + "#a)",
    };
    EXPECT_EQ(CallLines(*bridge), expected);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].second, file);
}

TEST_F(ShareTest, DesktopCopiesTextAndKeepsPicture) {
    eng::Platform::SetCurrent(P::Desktop);
    EXPECT_TRUE(QorShare::ShareSupported());
    QorShare::Share("hello #Zindle", "sharing_image");
    EXPECT_EQ(eng::Platform::ClipboardText(), "hello #Zindle");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "tmp.png"));
    EXPECT_TRUE(bridge->Entries().empty());
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].first, "hello #Zindle");
}

TEST_F(ShareTest, MissingPictureSharesNothing) {
    eng::Platform::SetCurrent(P::Android);
    LogCapture log;
    QorShare::Share("x", "no_such_image");
    // This path leads back to a picture that does exist, so the refusal must come from the way out
    // of the folder and not from a missing file.
    QorShare::Share("x", "../res/sharing_image");  // outside the resource folder
    EXPECT_TRUE(bridge->Entries().empty());
    EXPECT_TRUE(shared.empty());
    EXPECT_FALSE(log.Of(eng::LogLevel::Error).empty());
}

// The picture's place in the data folder may hold anything by the time of a share: a link
// planted there is replaced and its target left alone; a folder there fails the share. No
// half-written file is left either way.
TEST_F(ShareTest, PictureReplacesWhatIsAtItsPlaceAndNeverFollowsALink) {
    namespace fs = std::filesystem;
    eng::Platform::SetCurrent(P::Desktop);
    const fs::path data = dir / "data", picture = data / "tmp.png";
    fs::create_directories(data);
    const fs::path precious = dir / "precious.txt";
    std::ofstream(precious) << "keep me";
    // Opening tmp.png for writing would follow this link and overwrite precious.txt, so the share
    // has to replace the link itself.
    fs::create_symlink(precious, picture);

    QorShare::Share("linked", "sharing_image");
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(precious), "keep me");
    EXPECT_FALSE(fs::is_symlink(picture));
    // Decoding the file shows that a complete picture now stands where the link was.
    EXPECT_TRUE(eng::Platform::LoadImage(picture.string()).has_value());
    ASSERT_EQ(shared.size(), 1u);

    fs::remove(picture);
    // A file cannot take the place of a directory, which forces the last step of the write to
    // fail.
    fs::create_directory(picture);
    LogCapture log;
    QorShare::Share("folder", "sharing_image");
    // The count stays at 1 from the first share: a failed share must not tell listeners that
    // something was shared.
    EXPECT_EQ(shared.size(), 1u);
    ASSERT_EQ(log.Of(eng::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Of(eng::LogLevel::Error)[0].find(picture.string()), std::string::npos);
    // Listing the folder exposes leftovers. A temporary file from the failed write would appear
    // beside tmp.png.
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(data)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"tmp.png"});
}

TEST(ShareSupport, ByPlatform) {
    const std::pair<P, bool> cases[] = {
        {P::Android, true}, {P::IOS, true},      {P::MacEditor, true},    {P::Desktop, true},
        {P::Web, true},     {P::Headless, true}, {P::LinuxEditor, false}, {P::WindowsEditor, false},
    };
    // The two editors that expect false show that support is decided per platform, not for editors
    // as a group, since MacEditor expects true.
    for (auto [p, expected] : cases) {
        eng::Platform::SetCurrent(p);
        EXPECT_EQ(QorShare::ShareSupported(), expected) << eng::RuntimePlatformName(p);
    }
    eng::Platform::Reset();
}

TEST(Velmar, LayersNamesAndChildren) {
    // The layer number wraps at 32, so 33 stands for bit 1: it matches mask 0b10 and not 0b01.
    // Layer 31 needs the top bit, which is why that mask is an unsigned literal.
    EXPECT_TRUE(QorVelmar::LayerBelongToMask(33, 0b10));
    EXPECT_FALSE(QorVelmar::LayerBelongToMask(33, 0b01));
    EXPECT_TRUE(QorVelmar::LayerBelongToMask(31, 0x80000000u));
    EXPECT_FALSE(QorVelmar::LayerBelongToMask(0, 0));

    eng::World world;
    eng::Node* root = world.CreateNode("Root");
    eng::Node* a = root->CreateChild("a");
    a->CreateChild("a");  // grandchild of the same name
    root->CreateChild("b");
    root->CreateChild("a");
    EXPECT_EQ(QorDebugging::GetNodeNameHierarchy(root), "Root");
    EXPECT_EQ(QorDebugging::GetNodeNameHierarchy(a), "Root > a");
    EXPECT_EQ(QorDebugging::GetNodeNameHierarchy(a->Child(0)), "Root > a > a");

    // Only direct children are matched by name. Both children called "a" go, the first taking its
    // own child with it, and "b" stays.
    QorVelmar::DestroyChildren(root, std::string("a"));
    EXPECT_EQ(root->ChildCount(), 3u);  // takes effect at the end of the frame
    world.Step(0.1f);
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(root->Child(0)->name, "b");

    // Without a name every child goes, here "b" and "c" together with its child "d". No Step is
    // needed before the count drops to 0.
    root->CreateChild("c")->CreateChild("d");
    eng::Platform::SetCurrent(P::LinuxEditor);  // the editor destroys at once
    QorVelmar::DestroyChildren(root);
    EXPECT_EQ(root->ChildCount(), 0u);
    eng::Platform::Reset();
}

TEST(QorLogAndArray, FormatsAndMaps) {
    LogCapture log;
    // A whole list makes one log line, with four decimals per number and a space after every
    // vector, the last included. 0.12345 is rounded to 0.1235.
    QorLog::Log(std::vector<glm::vec3>{{1, 2.5f, -3}, {0.12345f, 0, 0}});
    QorLog::Log(std::vector<glm::vec2>{{1, 2}});
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "(1.0000, 2.5000, -3.0000) (0.1235, 0.0000, 0.0000) ");
    EXPECT_EQ(log.lines[1].text, "(1.0000, 2.0000) ");
    EXPECT_EQ(log.lines[0].level, eng::LogLevel::Message);

    std::vector<int> v{1, 2, 3};
    // The result's element type comes from the function, not the input, so 1 * 2.5f stays 2.5 and
    // is not cut to an int.
    auto doubled = QorArray::Map(v, [](int x) { return x * 2.5f; });
    EXPECT_EQ(doubled, (std::vector<float>{2.5f, 5.0f, 7.5f}));
    std::vector<int> order;
    // Apply writes each result back into the same vector. The recorded order shows one call per
    // element, from front to back.
    QorArray::Apply(v, [&](int x) {
        order.push_back(x);
        return x + 10;
    });
    EXPECT_EQ(v, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
