/*
 * Checks how the privacy notice and other alerts reach the player. A prompt stores its mark under
 * qor_privacy_prompt and, on Android, builds a native dialog through a recording Java bridge;
 * Desktop, iOS and Headless get only the mark. The fixture turns AlertShown events into flat lists
 * of title, message and button captions, so a test can compare what listeners heard with the calls
 * the bridge recorded. When the UI thread is queued, the Java work waits until the test flushes
 * it.
 */
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "locale/QorUmbrella.h"
#include "services/BuildSettings.h"
#include "services/QorAlerts.h"

namespace {

// The listener captures this, while AlertShown is static and outlives the test object. TearDown
// therefore has to remove it, or a later alert would write into a destroyed shown.
struct AlertsTest : ServiceFixture {
    std::vector<std::vector<std::string>> shown;
    int listener = 0;
    void SetUp() override {
        ServiceFixture::SetUp();
        listener =
            QorAlerts::AlertShown.Add([this](const std::string& title, const std::string& message,
                                             const std::vector<std::string>& buttons) {
                std::vector<std::string> v{title, message};
                v.insert(v.end(), buttons.begin(), buttons.end());
                shown.push_back(v);
            });
    }
    void TearDown() override {
        QorAlerts::AlertShown.Remove(listener);
        ServiceFixture::TearDown();
    }
};

TEST_F(AlertsTest, AndroidPrivacyDialogIsBuiltOnTheUiThreadOnce) {
    eng::Platform::SetCurrent(eng::RuntimePlatform::Android);
    // Queued work waits for FlushUiThread, which lets the test see the mark stored while the
    // dialog is still pending.
    bridge->SetQueueUiThread(true);
    QorAlerts::MaybePromptPrivacyPolicy();
    // Marked as shown before the dialog even exists.
    EXPECT_EQ(store->GetInt("qor_privacy_prompt", 0), 1);
    EXPECT_EQ(bridge->PendingUiThread(), 1u);
    bridge->FlushUiThread();

    const std::string message =
        "\"We don't collect your personal data in this game. However, our ads suppliers may "
        "use them to personalize ads for you. You'll find links to their privacy policies in "
        "our Privacy Policy.\\n\\nYou can opt-out personalized ads in settings.\"";
    const std::vector<std::string> calls = CallLines(*bridge, false);
    const std::string player = eng::AndroidBridge::PlayerClass;
    // The letters after # name Java objects in order of first use, so #a and #b tie later calls to
    // the same activity and builder.
    const std::string activity = player + ".currentActivity#a";
    const std::string builder = "android/app/AlertDialog$Builder#b";
    const std::vector<std::string> expected = {
        player + ".currentActivity",
        activity + ".runOnUiThread(java.lang.Runnable)",
        "new android/app/AlertDialog$Builder(" + activity + ")",
        builder + ".setTitle(\"Privacy\")",
        builder + ".setMessage(" + message + ")",
        builder + ".setPositiveButton(\"OK\", android.content.DialogInterface$OnClickListener#c)",
        builder + ".setCancelable(true)",
        builder +
            ".setNegativeButton(\"Privacy Policy\", "
            "android.content.DialogInterface$OnClickListener#d)",
        builder + ".create()",
        "create()#e.show()",
    };
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Privacy", QorAlerts::PRIVACY_MESSAGE, "OK",
                                                  "Privacy Policy"}));

    // "OK" does nothing; "Privacy Policy" opens the maker's privacy page.
    const auto ok = bridge->EntriesFor("setPositiveButton").at(0).args.at(1);
    // Argument 0 is the caption, argument 1 the click listener. Android passes -1 as the button id
    // for the positive button and -2 for the negative one.
    const auto other = bridge->EntriesFor("setNegativeButton").at(0).args.at(1);
    bridge->InvokeProxy(ok, "onClick", {eng::JavaValue{}, -1});
    EXPECT_TRUE(opened.empty());
    bridge->InvokeProxy(other, "onClick", {eng::JavaValue{}, -2});
    EXPECT_EQ(opened, std::vector<std::string>{BuildSettings::SOLVANE_PRIVACY_URL});

    // With the record emptied, a second prompt must add no bridge call and no event, because the
    // stored mark is already 1.
    bridge->ClearEntries();
    QorAlerts::MaybePromptPrivacyPolicy();
    bridge->FlushUiThread();
    EXPECT_TRUE(bridge->Entries().empty());
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(AlertsTest, OtherPlatformsShowNothingButMarkTheNoticeShown) {
    for (auto p : {eng::RuntimePlatform::Desktop, eng::RuntimePlatform::IOS,
                   eng::RuntimePlatform::Headless}) {
        // Without this wipe, the 1 left by the first platform would satisfy the check for the
        // others.
        store->DeleteAll();
        eng::Platform::SetCurrent(p);
        QorAlerts::MaybePromptPrivacyPolicy();
        EXPECT_EQ(store->GetInt("qor_privacy_prompt", 0), 1);
    }
    EXPECT_TRUE(bridge->Entries().empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(AlertsTest, DialogWithoutOtherButtonAndDefaultConfirm) {
    eng::Platform::SetCurrent(eng::RuntimePlatform::Android);
    // Passing nullopt for the other button drops setNegativeButton, and setCancelable along with
    // it.
    QorAlerts::ShowAlert("T", "M", std::nullopt, AlertAction(""));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"T", "M", "OK"}));
    EXPECT_TRUE(bridge->EntriesFor("setNegativeButton").empty());
    EXPECT_TRUE(bridge->EntriesFor("setCancelable").empty());
}

TEST_F(AlertsTest, UmbrellaStartsTheNoticeOnItsFirstFrame) {
    QorAlerts::HookUmbrella();
    QorAlerts::HookUmbrella();  // a second hook must not show it twice
    eng::Platform::SetCurrent(eng::RuntimePlatform::Android);
    eng::World world;
    eng::Node* cam = world.CreateNode("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    cam->AddComponent<QorUmbrella>();
    // Adding the component shows nothing yet. The notice waits for the first Step, and the second
    // Step must not repeat it.
    EXPECT_EQ(store->GetInt("qor_privacy_prompt", 0), 0);
    world.Step(0.1f);
    EXPECT_EQ(store->GetInt("qor_privacy_prompt", 0), 1);
    EXPECT_EQ(shown.size(), 1u);
    world.Step(0.1f);
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
