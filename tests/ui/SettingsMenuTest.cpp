// The settings panel over the main menu: its switches store and show the player's settings,
// the vibration row is offered only where the device can vibrate, the back key and its
// close button close it, and its language row leads to the language screen.
#include "MenuFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/system/Haptics.h"
#include "locale/PlayerSettings.h"
#include "ui/UISettingsMenu.h"

namespace uitest {

class SettingsMenu : public MenuFixture {
  protected:
    UISettingsMenu* Panel() const { return world->FindComponent<UISettingsMenu>(true); }
    void Open() {
        ASSERT_TRUE(Click("MainMenuSettingsButtonPressed"));
        Settle();
        ASSERT_TRUE(Panel()->IsOpen());
    }
    std::string Switch(const std::string& row) const {
        auto* label = Find(row)->Find("Switch")->GetComponent<eng::Label>();
        return label->text;
    }
};

TEST_F(SettingsMenu, SwitchesStoreAndShowEachSetting) {
    Open();
    const struct {
        const char* key;
        const char* row;
        PlayerSettings::Name name;
        bool initially;
    } rows[] = {{"Sound", "SoundRow", PlayerSettings::Name::Sound, true},
                {"Symbols", "SymbolsRow", PlayerSettings::Name::Symbols, false},
                {"ReducedMotion", "ReducedMotionRow", PlayerSettings::Name::ReducedMotion, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(PlayerSettings::Get(r.name), r.initially);
        EXPECT_EQ(Switch(r.row), r.initially ? "ON" : "OFF");
        ASSERT_TRUE(Click("SettingsMenuButtonPressed", r.key));
        EXPECT_EQ(PlayerSettings::Get(r.name), !r.initially);
        EXPECT_EQ(eng::KeyValueStore::Current().GetInt(PlayerSettings::KeyOf(r.name), -1),
                  r.initially ? 0 : 1);
        EXPECT_EQ(Switch(r.row), r.initially ? "OFF" : "ON");
    }
    // Changed from elsewhere (the driver, another screen), the panel shows it too.
    PlayerSettings::Set(PlayerSettings::Name::Symbols, false);
    Frames(1);
    EXPECT_EQ(Switch("SymbolsRow"), "OFF");
}

TEST_F(SettingsMenu, VibrationOnlyWhereTheDeviceCanVibrate) {
    Open();
    EXPECT_FALSE(Find("VibrationRow")->ActiveSelf());
    EXPECT_FALSE(Click("SettingsMenuButtonPressed", "Vibration"));
    ASSERT_TRUE(Click("SettingsMenuButtonPressed", "Back"));
    Settle();

    std::vector<eng::HapticPattern> felt;
    eng::Haptics::SetBackend([&](eng::HapticPattern p) { felt.push_back(p); });
    Open();
    EXPECT_TRUE(Find("VibrationRow")->ActiveSelf());
    ASSERT_TRUE(Click("SettingsMenuButtonPressed", "Vibration"));
    EXPECT_FALSE(PlayerSettings::Vibration());
    EXPECT_TRUE(felt.empty());  // switched off: nothing to feel
    ASSERT_TRUE(Click("SettingsMenuButtonPressed", "Vibration"));
    EXPECT_EQ(felt, std::vector<eng::HapticPattern>{eng::HapticPattern::Tap});
    eng::Haptics::SetBackend(nullptr);
}

TEST_F(SettingsMenu, BackKeyAndCloseButtonCloseItAndTheLanguageRowOpensTheLanguages) {
    Open();
    // The main menu's buttons are under the panel's veil meanwhile.
    EXPECT_FALSE(Reachable(Bound("MainMenuLevelButtonPressed", "Normal")));
    menu->BackKeyPressed();
    Settle();
    EXPECT_FALSE(Panel()->IsOpen());
    EXPECT_EQ(core->GameState, GS::Main);  // not the quit question
    EXPECT_FALSE(Active(menu->AndroidQuitQuestionMenu));

    Open();
    ASSERT_TRUE(Click("SettingsMenuButtonPressed", "Back"));
    Settle();
    EXPECT_FALSE(Panel()->IsOpen());
    EXPECT_TRUE(Reachable(Bound("MainMenuLevelButtonPressed", "Normal")));

    Open();
    ASSERT_TRUE(Click("SettingsMenuButtonPressed", "Languages"));
    Settle();
    EXPECT_FALSE(Panel()->IsOpen());
    EXPECT_EQ(core->GameState, GS::Languages);
    EXPECT_TRUE(Active(menu->LanguagesMenu));
}

TEST_F(SettingsMenu, SoundOffSilencesEverySource) {
    int heard = 0;
    const int id = eng::AudioSource::Played.Add([&](const eng::AudioClip&) { ++heard; });
    Open();
    EXPECT_GT(heard, 0);  // the button's click
    ASSERT_TRUE(Click("SettingsMenuButtonPressed", "Sound"));
    heard = 0;
    ASSERT_TRUE(Click("SettingsMenuButtonPressed", "Back"));
    Settle();
    core->StartLevel(core->Levels[1].get());
    Seconds(2.0f);
    EXPECT_EQ(heard, 0);
    eng::AudioSource::Played.Remove(id);
}

// Reduced motion: screens are where they go at once (no slide, no pop-in overshoot, no
// shrinking), while the rules' timing of what follows stays as it was.
TEST_F(SettingsMenu, ReducedMotionPutsScreensInPlaceAtOnce) {
    PlayerSettings::Set(PlayerSettings::Name::ReducedMotion, true);
    ASSERT_TRUE(Click("MainMenuLevelButtonPressed", "Normal"));
    Frames(2);
    EXPECT_FLOAT_EQ(menu->ConnectedMenus.Get()->anchorMin.x, 0.0f);
    StartFromList(1);
    ASSERT_TRUE(Click("PlayingMenuPauseButtonPressed"));
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(menu->PausedMenu.Get()->node()->localScale.x, 1.0f) << i;
    }
    ASSERT_TRUE(Click("PausedMenuResumeButtonPressed"));
    Frames(3);
    EXPECT_FLOAT_EQ(menu->PausedMenu.Get()->node()->localScale.x, 1.0f);  // until it goes
    EXPECT_TRUE(core->PlayingLevelShouldHoldOnTimingAndInput);            // the clock waits as ever
    Settle();
    EXPECT_FALSE(Active(menu->PausedMenu));
    EXPECT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
}

}  // namespace uitest
