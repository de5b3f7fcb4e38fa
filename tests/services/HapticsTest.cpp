// Vibration feedback: through the Android system vibrator on Android, through the platform's
// backend elsewhere, and nowhere while the player's switch is off or there is no vibrator.
#include "ServiceFixture.h"
#include "engine/system/Haptics.h"
#include "locale/PlayerSettings.h"
#include "services/QorHaptics.h"

namespace {

using P = eng::RuntimePlatform;
using H = eng::HapticPattern;

// Records Vibrated events in felt, so a test can tell what was announced from what a backend was
// asked to play.
struct HapticsTest : ServiceFixture {
    std::vector<H> felt;
    int listener = 0;
    void SetUp() override {
        ServiceFixture::SetUp();
        listener = eng::Haptics::Vibrated.Add([this](H p) { felt.push_back(p); });
    }
    void TearDown() override {
        eng::Haptics::Vibrated.Remove(listener);
        // A test's backend may hold references to its locals, which are gone by the time TearDown
        // runs, so it is dropped here.
        eng::Haptics::SetBackend(nullptr);
        ServiceFixture::TearDown();
    }
};

TEST_F(HapticsTest, AndroidVibratesThroughTheSystemVibrator) {
    eng::Platform::SetCurrent(P::Android);
    QorHaptics::Play(H::Match);
    const std::string player = eng::AndroidBridge::PlayerClass;
    const std::vector<std::string> expected = {
        player + ".currentActivity", player + ".currentActivity#a.getSystemService(\"vibrator\")",
        "getSystemService()#b.vibrate(36)",  // the pattern's buzzing time: 18 + 18 ms
    };
    EXPECT_EQ(CallLines(*bridge), expected);
}

TEST_F(HapticsTest, ABackendVibratesAndNothingWithoutOneOrWithTheSwitchOff) {
    eng::Platform::SetCurrent(P::Web);
    // With no backend set, a pattern is neither played nor announced.
    QorHaptics::Play(H::Tap);
    EXPECT_FALSE(QorHaptics::DeviceHasVibrator());
    EXPECT_TRUE(felt.empty());

    std::vector<H> played;
    eng::Haptics::SetBackend([&](H p) { played.push_back(p); });
    EXPECT_TRUE(QorHaptics::DeviceHasVibrator());
    for (H p : {H::Tap, H::Match, H::Mismatch, H::Win, H::Fail, H::Locked}) QorHaptics::Play(p);
    // Comparing whole vectors checks the order too, and that each pattern arrives once at the
    // backend and once at the listeners.
    const std::vector<H> all = {H::Tap, H::Match, H::Mismatch, H::Win, H::Fail, H::Locked};
    EXPECT_EQ(played, all);
    EXPECT_EQ(felt, all);
    for (H p : all) {
        // Names must convert back to the same pattern, so two patterns cannot share one.
        EXPECT_EQ(eng::Haptics::FromName(eng::Haptics::Name(p)), p);
        EXPECT_FALSE(eng::Haptics::Timings(p).empty());
    }

    PlayerSettings::Set(PlayerSettings::Name::Vibration, false);
    QorHaptics::Play(H::Win);
    // Still six: with the switch off, Win does not reach the backend even though one is set.
    EXPECT_EQ(played.size(), all.size());
    EXPECT_TRUE(bridge->Entries().empty());  // nothing asked of Android off it
}

}  // namespace
