// The menu controller on the real scene: which screens show in which state, what each
// button does and when it does nothing, and the flows around the end of a play.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "MenuFixture.h"
#include "anim/QorSpring.h"
#include "services/QorShare.h"
#include "services/Services.h"
#include "ui/DecorationCube.h"
#include "ui/UILanguageSelect.h"

namespace uitest {
namespace {

using PS = GameCore::LevelPrepStateEnum;
using TS = GameCore::TutorialStateEnum;

// Returns the names of the screens that are really showing, in alphabetical order, so that a test
// can compare the whole set at once. ActiveInHierarchy is asked, so a screen that is on under a
// parent that is off does not count. A reference that resolves to null is skipped.
std::vector<std::string> ActiveScreens(UIMenu& m) {
    const std::pair<const char*, eng::Ref<eng::RectTransform>*> fields[] = {
        {"AdventuresMenu", &m.AdventuresMenu},
        {"PlayingMenu", &m.PlayingMenu},
        {"PausedMenu", &m.PausedMenu},
        {"PlayedMenu", &m.PlayedMenu},
        {"PlayingPrepInstructionsMenu", &m.PlayingPrepInstructionsMenu},
        {"FailedMenu", &m.FailedMenu},
        {"TutorialMenu", &m.TutorialMenu},
        {"MoreInfoMenu", &m.MoreInfoMenu},
        {"LanguagesMenu", &m.LanguagesMenu},
        {"AndroidQuitQuestionMenu", &m.AndroidQuitQuestionMenu},
    };
    std::vector<std::string> out;
    for (auto& [name, ref] : fields)
        if (auto* r = ref->Get(); r && r->node()->ActiveInHierarchy()) out.push_back(name);
    // The sorting makes the result independent of the order of the table above. An expected list
    // has to be alphabetical too, such as AdventuresMenu before PlayingMenu.
    std::sort(out.begin(), out.end());
    return out;
}

// Tells where the sliding strip of menus stands, by its left anchor: 1 shows the main menu, 0 a
// sub-screen such as the level list, and -1 the game. The value passes through fractions during a
// slide, so tests compare it after Settle().
float StripX(UIMenu& m) {
    return m.ConnectedMenus.Get()->anchorMin.x;
}

// ---------------------------------------------------------------------------------------
// Navigation

TEST_F(MenuFixture, StartsOnTheMainMenu) {
    EXPECT_EQ(core->GameState, GS::Main);
    // The game screen is active from the start, though the strip keeps it out of view. That is why
    // PlayingMenu turns up in the expected set of the menu screens as well.
    EXPECT_EQ(ActiveScreens(*menu), std::vector<std::string>{"PlayingMenu"});
    EXPECT_FLOAT_EQ(StripX(*menu), 1.0f);
    // The total is three stars for each of the 26 levels, indices 0 to 25: 26 * 3 = 78.
    EXPECT_EQ(Text("MainMenuStartCountText"), "0/78");
}

// Opens each sub-screen and leaves it again by its own buttons. The state has to change on the
// press itself, while the strip and the set of active screens are judged only once the slide is
// over. Each round ends on the main menu, which is where the next one needs to start.
TEST_F(MenuFixture, EverySubScreenOpensAndClosesByItsButtons) {
    const struct {
        const char* handler;
        const char* key;
        GS state;
        const char* screen;
        const char* backHandler;
        const char* backKey;
    } cases[] = {
        {"MainMenuLevelButtonPressed", "Normal", GS::Adventures, "AdventuresMenu",
         "AdventuresMenuBackButtonPressed", ""},
        {"MainMenuBottomButtonPressed", "Languages", GS::Languages, "LanguagesMenu",
         "LanguagesMenuPressed", "Back"},
        {"MainMenuBottomButtonPressed", "More", GS::MoreInfo, "MoreInfoMenu",
         "MoreMenuButtonPressed", "Back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(Click(c.handler, c.key));
        EXPECT_EQ(core->GameState, c.state);
        Settle();
        EXPECT_FLOAT_EQ(StripX(*menu), 0.0f);
        // Sorted like the result of ActiveScreens(), so the comparison does not depend on how a
        // screen's name compares with PlayingMenu.
        std::vector<std::string> expected{c.screen, "PlayingMenu"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ActiveScreens(*menu), expected);
        // The main menu's buttons are off screen now.
        EXPECT_FALSE(Reachable(Bound("MainMenuLevelButtonPressed", "Normal")));

        ASSERT_TRUE(Click(c.backHandler, c.backKey));
        EXPECT_EQ(core->GameState, GS::Main);
        Settle();
        EXPECT_FLOAT_EQ(StripX(*menu), 1.0f);
        EXPECT_EQ(ActiveScreens(*menu), std::vector<std::string>{"PlayingMenu"});
    }
}

// Leaving a sub-screen ends with that screen being switched off. Here it is opened again five
// frames into the slide back, so the end of the first slide must not switch off the screen that is
// wanted once more. The handlers are called directly because the buttons are on the move.
TEST_F(MenuFixture, ReopeningDuringTheSlideBackKeepsTheScreen) {
    ASSERT_TRUE(Click("MainMenuBottomButtonPressed", "More"));
    Settle();
    menu->MoreMenuButtonPressed("Back");
    Frames(5);
    menu->MainMenuBottomButtonPressed("More");
    Settle();
    EXPECT_EQ(core->GameState, GS::MoreInfo);
    EXPECT_FLOAT_EQ(StripX(*menu), 0.0f);
    EXPECT_TRUE(Active(menu->MoreInfoMenu));
}

TEST_F(MenuFixture, LevelTileStartsItsLevelOfTheListShown) {
    // Index 25 is the last level, so the whole Hard list is open. Writing to the store alone does
    // not update the menu; the event below makes it read the progress again.
    eng::KeyValueStore::Current().SetInt(Storage::HIGHEST_LEVEL_ENABLED_KEY, 25);
    core->LevelFinishedEvent.Invoke();  // recount: the Hard button unlocks
    ASSERT_TRUE(Click("MainMenuLevelButtonPressed", "Hard"));
    Settle();
    ASSERT_TRUE(Click("LevelTile", "3"));
    EXPECT_EQ(core->GameState, GS::Playing);
    // Tiles are numbered from 1 within the list shown, and the Hard list begins at index 13, so
    // tile 3 is 13 + 3 - 1 = 15. Were the difficulty ignored, the same tile would start index 2.
    EXPECT_EQ(core->CurrentLevel, core->Levels[15].get());
    Settle();
    EXPECT_FLOAT_EQ(StripX(*menu), -1.0f);
    EXPECT_EQ(Text("PlayingMenuLevelNameText"), "Hard 3D Level 3");
}

// A play begun without the level list (from the main menu, by a script) still gets the game
// screen, and leaving it lands on the list as from any other play.
TEST_F(MenuFixture, PlayStartedOutsideTheListBringsTheGameScreen) {
    // The tag finds the decorative cube, whose second target position belongs to the level list.
    // It is looked up here so that its place can be checked at the end of the detour below.
    eng::Node* cube = world->FindWithTag("CubeAtMainMenu");
    auto* decoration = cube->GetComponent<DecorationCube>();
    core->StartLevel(core->Levels[1].get());
    Settle();
    EXPECT_FLOAT_EQ(StripX(*menu), -1.0f);
    EXPECT_FALSE(Reachable(Bound("MainMenuLevelButtonPressed", "Normal")));
    ASSERT_TRUE(Click("PlayingMenuPauseButtonPressed"));
    Settle();
    ASSERT_TRUE(Click("PausedMenuLevelsButtonPressed"));
    Settle();
    EXPECT_FLOAT_EQ(StripX(*menu), 0.0f);
    EXPECT_TRUE(Reachable(Bound("LevelTile", "1")));
    // The cube was never sent to the list on the way into this play, so leaving the play has to
    // bring it there. Otherwise it would still stand at its main menu place, TargetPositions[0].
    EXPECT_LT(glm::length(cube->Position() - decoration->TargetPositions[1]), 1e-3f);

    // The quit question does not stay over a play begun while it was asked.
    Build(eng::RuntimePlatform::Headless);
    // On the main menu the back key asks whether to quit. StartLevel() then replaces that state
    // without either answer being given, so the question has to be taken down by the change of
    // state and not by its buttons.
    menu->BackKeyPressed();
    Settle();
    core->StartLevel(core->Levels[1].get());
    Settle();
    EXPECT_FALSE(Active(menu->AndroidQuitQuestionMenu));
    EXPECT_TRUE(Reachable(Bound("PlayingMenuPauseButtonPressed")));

    // Nor does a result or pause screen over the play that replaced it.
    for (GS cover : {GS::Played, GS::Failed, GS::Paused}) {
        SCOPED_TRACE(ToString(cover));
        if (cover == GS::Paused) {
            // The pause goes through its handler, while the two results are set on the core
            // directly, with no need to win or lose a level first.
            menu->PlayingMenuPauseButtonPressed();
        } else {
            core->GotoState(cover);
        }
        Settle();
        core->StartLevel(core->Levels[2].get());
        Settle();
        EXPECT_EQ(ActiveScreens(*menu), std::vector<std::string>{"PlayingMenu"});
        EXPECT_TRUE(Reachable(Bound("PlayingMenuPauseButtonPressed")));
    }
}

TEST_F(MenuFixture, UnknownDifficultyOpensTheNormalListWithAnError) {
    // An unknown difficulty does not block the player: the list still opens, with Normal as the
    // fallback, and the bad string is reported as an error. Both halves are checked, since either
    // could be lost without the other.
    menu->MainMenuLevelButtonPressed("Expert");
    EXPECT_EQ(core->GameState, GS::Adventures);
    EXPECT_EQ(core->Difficulty, Level::DifficultyEnum::Normal);
    // This has to be fatal, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Unrecognized difficulty string: Expert");
}

// Every handler with a guard, pressed in every state where it must not act, changes nothing.
TEST_F(MenuFixture, HandlersDoNothingOutsideTheirState) {
    // Pairs a handler with the states in which it may act. The loop further down skips those
    // states and presses it in the others, so a new handler needs its complete list of allowed
    // states here.
    struct Handler {
        const char* name;
        std::vector<GS> allowed;
        std::function<void(UIMenu&)> press;
    };
    // The handlers are called as functions and not through their buttons, since in the wrong state
    // a button is usually hidden or covered and a click would prove nothing about the guard.
    const std::vector<Handler> handlers = {
        {"Level Normal", {GS::Main}, [](UIMenu& m) { m.MainMenuLevelButtonPressed("Normal"); }},
        {"Bottom Languages",
         {GS::Main},
         [](UIMenu& m) { m.MainMenuBottomButtonPressed("Languages"); }},
        {"Bottom More", {GS::Main}, [](UIMenu& m) { m.MainMenuBottomButtonPressed("More"); }},
        {"More Back", {GS::MoreInfo}, [](UIMenu& m) { m.MoreMenuButtonPressed("Back"); }},
        {"More Ads",
         {GS::MoreInfo},
         [](UIMenu& m) { m.MoreMenuButtonPressed("AdMobPersonalizedAds"); }},
        {"Languages Back", {GS::Languages}, [](UIMenu& m) { m.LanguagesMenuPressed("Back"); }},
        {"Adventures Back",
         {GS::Adventures},
         [](UIMenu& m) { m.AdventuresMenuBackButtonPressed(); }},
        {"Pause", {GS::Playing}, [](UIMenu& m) { m.PlayingMenuPauseButtonPressed(); }},
        {"Resume", {GS::Paused}, [](UIMenu& m) { m.PausedMenuResumeButtonPressed(); }},
        {"Restart", {GS::Paused}, [](UIMenu& m) { m.PausedMenuRestartButtonPressed(); }},
        {"Paused Levels", {GS::Paused}, [](UIMenu& m) { m.PausedMenuLevelsButtonPressed(); }},
        {"Played Back", {GS::Played}, [](UIMenu& m) { m.PlayedMenuBackButtonPressed(); }},
        {"Next level", {GS::Played}, [](UIMenu& m) { m.PlayedMenuNextLevelButtonPressed(); }},
        {"Play again", {GS::Played}, [](UIMenu& m) { m.PlayedMenuPlayAgainButtonPressed(); }},
        {"Recover", {GS::Failed}, [](UIMenu& m) { m.FailedMenuRecoverButtonPressed(); }},
        {"Try again", {GS::Failed}, [](UIMenu& m) { m.FailedMenuTryAgainButtonPressed(); }},
        {"Failed Levels", {GS::Failed}, [](UIMenu& m) { m.FailedMenuLevelsButtonPressed(); }},
        {"OK", {GS::Playing}, [](UIMenu& m) { m.PlayingPrepInstructionsMenuOKButtonPressed(); }},
        {"Tutorial Next",
         {GS::Playing},
         [](UIMenu& m) { m.TutorialMenuTutorialInstructionWithNextButtonPressed(); }},
        {"Quit", {GS::AndroidQuitQuestion}, [](UIMenu& m) { m.ConfirmAndroidQuit(); }},
        {"Cancel quit", {GS::AndroidQuitQuestion}, [](UIMenu& m) { m.CancelAndroidQuit(); }},
    };
    // Reaches each state as the game does (the level played is the tutorial, in its first
    // message, so that the tutorial's Next would act if its guard let it).
    const std::vector<std::pair<GS, std::function<void()>>> states = {
        {GS::Main, [] {}},
        {GS::Adventures, [&] { core->GotoAdventures(Level::DifficultyEnum::Normal); }},
        {GS::Languages, [&] { core->GotoLanguages(); }},
        {GS::MoreInfo, [&] { core->GotoMoreInfo(); }},
        {GS::AndroidQuitQuestion, [&] { core->ShowAndroidQuitQuestion(); }},
        {GS::Paused,
         [&] {
             StartFromList(0);
             // Set before the pause, while the tutorial is still being played: the overlay does
             // not follow a change of tutorial state made during a pause.
             core->TutorialState(TS::FirstLineMatched);
             core->GotoPausedIfItsPlaying();
         }},
        {GS::Played,
         [&] {
             StartFromList(1);
             core->GotoState(GS::Played);
         }},
        {GS::Failed,
         [&] {
             StartFromList(1);
             core->GotoState(GS::Failed);
         }},
    };
    // Every state gets a freshly built scene, but all the handlers of one state are pressed in
    // turn on that same scene. The first failure is therefore the one to trust, as later ones may
    // only follow from it. In Main, for example, 3 of the 21 handlers are allowed and the other 18
    // are pressed.
    for (const auto& [state, reach] : states) {
        Build(eng::RuntimePlatform::Headless);
        reach();
        Settle();
        ASSERT_EQ(core->GameState, state);
        // From here on the values are a snapshot to compare with after each press. They are taken
        // after Settle(), so that an animation still running from reaching the state is not
        // mistaken for the effect of a handler.
        const auto screens = ActiveScreens(*menu);
        const float strip = StripX(*menu);
        const Level* level = core->CurrentLevel;
        // States reached without starting a play may have no current level, and the time is then
        // simply not compared.
        const float secondsLeft = level ? level->SecondsLeft : 0.0f;
        const TS tutorial = core->TutorialState();
        const bool ads = QorSettings::ShouldReceiveAdMobPersonalizedAds();
        const size_t videoCalls = video->calls.size();
        for (const auto& h : handlers) {
            if (std::find(h.allowed.begin(), h.allowed.end(), state) != h.allowed.end()) continue;
            SCOPED_TRACE(std::string(h.name) + " in " + ToString(state));
            h.press(*menu);
            // Several handlers act only when their screen has finished closing. Without this wait,
            // a press that wrongly began such a closing would pass the checks below and take
            // effect later.
            Settle();
            EXPECT_EQ(core->GameState, state);
            EXPECT_EQ(ActiveScreens(*menu), screens);
            EXPECT_FLOAT_EQ(StripX(*menu), strip);
            EXPECT_EQ(core->CurrentLevel, level);
            if (level && state != GS::Playing) {
                EXPECT_FLOAT_EQ(level->SecondsLeft, secondsLeft);
            }
            EXPECT_EQ(core->TutorialState(), tutorial);
            EXPECT_EQ(QorSettings::ShouldReceiveAdMobPersonalizedAds(), ads);
            // Catches a Recover press that leaves the state alone but still turns to the video
            // service.
            EXPECT_EQ(video->calls.size(), videoCalls);
            EXPECT_FALSE(eng::Platform::QuitRequested());
        }
    }
}

// Each bad key is pressed in the state where its handler does act, so it is the key and not the
// state guard that has to stop it.
TEST_F(MenuFixture, UnlistedKeysDoNothing) {
    menu->MainMenuBottomButtonPressed("Bogus");
    menu->MainMenuBottomButtonPressed("");
    EXPECT_EQ(core->GameState, GS::Main);
    core->GotoMoreInfo();
    menu->MoreMenuButtonPressed("Bogus");
    EXPECT_EQ(core->GameState, GS::MoreInfo);
    // Goes back to the main menu first, since the language screen is opened from there.
    core->BackFromMoreInfo();
    core->GotoLanguages();
    menu->LanguagesMenuPressed("Forward");
    EXPECT_EQ(core->GameState, GS::Languages);
}

// Checks the stored setting and the label after each press, because they could drift apart: the
// label might change with nothing stored, or the reverse. The switch starts at ON, so two presses
// have to lead back to it.
TEST_F(MenuFixture, PersonalisedAdsSwitchTwiceRestoresSettingAndLabel) {
    ASSERT_TRUE(Click("MainMenuBottomButtonPressed", "More"));
    Settle();
    EXPECT_EQ(Text("AdMobReceivePersonalizedAdsSwitchText"), "ON");
    ASSERT_TRUE(Click("MoreMenuButtonPressed", "AdMobPersonalizedAds"));
    EXPECT_FALSE(QorSettings::ShouldReceiveAdMobPersonalizedAds());
    EXPECT_EQ(Text("AdMobReceivePersonalizedAdsSwitchText"), "OFF");
    ASSERT_TRUE(Click("MoreMenuButtonPressed", "AdMobPersonalizedAds"));
    EXPECT_TRUE(QorSettings::ShouldReceiveAdMobPersonalizedAds());
    EXPECT_EQ(Text("AdMobReceivePersonalizedAdsSwitchText"), "ON");
}

TEST_F(MenuFixture, PrivacyPageFailureIsLoggedAndOpensNothing) {
    auto privacy = std::make_shared<RecordingDataPrivacyService>("https://example.org/p");
    privacy->failureReason = "offline";
    Services::SetDataPrivacy(privacy);
    std::vector<std::string> opened;
    const int id =
        eng::Platform::UrlOpened.Add([&](const std::string& url) { opened.push_back(url); });
    std::vector<std::string> warnings;
    // The sink keeps warnings only, so messages of other levels cannot upset the exact count
    // below.
    const int sink = eng::Log::AddSink([&](eng::LogLevel level, const std::string& text) {
        if (level == eng::LogLevel::Warning) warnings.push_back(text);
    });
    core->GotoMoreInfo();
    menu->MoreMenuButtonPressed("VelmarPrivacy");
    // Sink and listener are removed before any check. They refer to local vectors, and a fatal
    // ASSERT that returned from the test early would otherwise leave them registered with those
    // vectors gone.
    eng::Log::RemoveSink(sink);
    eng::Platform::UrlOpened.Remove(id);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Failed to get data privacy page URL: offline");
}

TEST_F(MenuFixture, BackKeyServesEveryScreen) {
    // The back key is queued as input and takes effect in the next frame, which is why each press
    // is followed by Frames(1). This tests the way from the input to the menu, where other tests
    // call BackKeyPressed() directly.
    world->input().QueueBack();
    Frames(1);
    EXPECT_EQ(core->GameState, GS::AndroidQuitQuestion);
    Settle();
    EXPECT_TRUE(Active(menu->AndroidQuitQuestionMenu));
    ASSERT_TRUE(Click("CancelAndroidQuit"));
    EXPECT_EQ(core->GameState, GS::Main);
    Settle();
    EXPECT_FALSE(Active(menu->AndroidQuitQuestionMenu));

    ASSERT_TRUE(Click("MainMenuLevelButtonPressed", "Normal"));
    Settle();
    world->input().QueueBack();
    Frames(1);
    EXPECT_EQ(core->GameState, GS::Main);

    StartFromList(1);
    // During a play the back key pauses, and on the pause screen it resumes, so two presses return
    // to the play.
    world->input().QueueBack();
    Frames(1);
    EXPECT_EQ(core->GameState, GS::Paused);
    Settle();
    world->input().QueueBack();
    Frames(1);
    EXPECT_EQ(core->GameState, GS::Playing);

    // A short way from the running play to the main menu, where the next back key asks the quit
    // question again. This time it is confirmed.
    core->GotoMoreInfo();
    core->BackFromMoreInfo();
    world->input().QueueBack();
    Frames(1);
    Settle();
    ASSERT_TRUE(Click("ConfirmAndroidQuit"));
    EXPECT_TRUE(eng::Platform::QuitRequested());
}

// ---------------------------------------------------------------------------------------
// Game state to screens

TEST_F(MenuFixture, PlayingShowsTheHudForTimedLevelsOnly) {
    // The hud column covers the title, the time display and the colour indicators together, and
    // timebar has a column of its own because it differs from them in two rows: on in the tutorial
    // and off in Endless. The titles count within a kind, so index 1 is the second 3D level and
    // index 4 the first Gravity one.
    const struct {
        int level;
        bool hud;
        bool timebar;
        const char* title;
    } cases[] = {
        {0, false, true, nullptr},  // the tutorial: no title, clock or colours
        {1, true, true, "Normal 3D Level 2"},
        {4, true, true, "Normal Gravity Level 1"},
        {12, true, false, "Normal Endless Level"},  // no countdown to show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        core->StartLevel(core->Levels[size_t(c.level)].get());
        EXPECT_EQ(Find("PlayingMenuLevelNameText")->ActiveSelf(), c.hud);
        EXPECT_EQ(Active(menu->PlayingMenuTimeInfo), c.hud);
        EXPECT_EQ(Active(menu->PlayingMenuColorIndicators), c.hud);
        // ActiveSelf() reads the node's own flag and says nothing about its parents. The tutorial
        // row can thus expect the time bar to be on while the rest of the display is off.
        EXPECT_EQ(Find("Timebar")->ActiveSelf(), c.timebar);
        EXPECT_EQ(Active(menu->TutorialMenu), c.level == 0);
        if (c.title) {
            EXPECT_EQ(Text("PlayingMenuLevelNameText"), c.title);
        }
        // Each play is left before the next one starts. For the tutorial this also shows that its
        // overlay goes away with the play.
        core->BackToAdventures(Level::DifficultyEnum::Normal);
        EXPECT_FALSE(Active(menu->TutorialMenu));
    }
}

TEST_F(MenuFixture, ResultScreensCoverTheGameAndTheTutorialOverlayFollows) {
    StartFromList(0);
    // A pause keeps the tutorial overlay, while a result removes it together with the game screen.
    // The tutorial is resumed in between, so that the failure comes out of a running play as it
    // does in the game.
    core->GotoPausedIfItsPlaying();
    EXPECT_TRUE(Active(menu->TutorialMenu));  // stays over a paused tutorial
    core->ResumeFromPaused();
    core->GotoState(GS::Failed);
    EXPECT_FALSE(Active(menu->TutorialMenu));
    EXPECT_FALSE(Active(menu->PlayingMenu));
    EXPECT_TRUE(Active(menu->FailedMenu));
    EXPECT_FALSE(
        Find("FailedMenuPlayAdVideoToRecoverButton")->ActiveSelf());  // not in the tutorial

    Build(eng::RuntimePlatform::Headless);
    StartFromList(1);
    core->GotoState(GS::Played);
    EXPECT_FALSE(Active(menu->PlayingMenu));
    EXPECT_TRUE(Active(menu->PlayedMenu));
    // A result screen grows from nothing, so its scale is 1 only once the animation has come to
    // rest.
    Settle();
    EXPECT_FLOAT_EQ(menu->PlayedMenu.Get()->node()->localScale.x, 1.0f);  // popped in
}

// ---------------------------------------------------------------------------------------
// Main menu widgets

TEST_F(MenuFixture, StarsFromStoredBestTimes) {
    auto& store = eng::KeyValueStore::Current();
    // Level 1: 30 / 18 / 6 seconds; level 2: 30 / 19 / 8; level 13: 30 / 22 / 14.
    store.SetInt(Storage::BestSecondsKey(1), 10);   // two stars
    // 25 s is within the limit of 30 but above 19, which makes one star. With two for the level
    // before and three for level 13, the total below is 2 + 1 + 3 = 6.
    store.SetInt(Storage::BestSecondsKey(2), 25);   // one star
    store.SetInt(Storage::BestSecondsKey(13), 14);  // three stars, on the limit
    // Levels up to index 2 are open. The Hard list begins at 13, so its button stays off, yet the
    // stars stored for level 13 are still part of the total.
    store.SetInt(Storage::HIGHEST_LEVEL_ENABLED_KEY, 2);
    core->LevelFinishedEvent.Invoke();
    EXPECT_EQ(Text("MainMenuStartCountText"), "6/78");
    EXPECT_FALSE(Bound("MainMenuLevelButtonPressed", "Hard")->interactable);

    ASSERT_TRUE(Click("MainMenuLevelButtonPressed", "Normal"));
    Settle();
    // Gives the sprite of one star of a tile, or null when the star is hidden. Null and the empty
    // sprite are different answers: the first means that the tile shows no stars at all, the
    // second a star that is not earned yet.
    auto star = [&](int tile, int s) {
        eng::Node* n =
            menu->AdventuresMenuLevels[size_t(tile)].Get()->Find("Star" + std::to_string(s));
        return n->ActiveSelf() ? n->GetComponent<eng::Image>()->sprite : nullptr;
    };
    auto full = menu->StarFullSprite, empty = menu->StarEmptySprite;
    // The tutorial tile shows no stars, although it is open. Tiles count from 0 here, so tile 1 is
    // level index 1 with its two stars.
    EXPECT_EQ(star(0, 1), nullptr);
    EXPECT_EQ(star(0, 2), nullptr);
    EXPECT_EQ(star(1, 1), full);
    EXPECT_EQ(star(1, 2), full);
    EXPECT_EQ(star(1, 3), empty);
    EXPECT_EQ(star(2, 1), full);
    EXPECT_EQ(star(2, 2), empty);
    EXPECT_EQ(star(2, 3), empty);
    // The tiles' keys count from 1 while k counts from 0. With the highest open level at 2, the
    // tiles with keys 1, 2 and 3 react and the remaining ten do not.
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(Reachable(Bound("LevelTile", std::to_string(k + 1))), k <= 2) << k;

    Click("AdventuresMenuBackButtonPressed");
    Settle();
    // Opens just the first Hard level. The same tiles now stand for indices 13 and up, so tile 0
    // shows the three stars of level 13, and the tile with key 2, index 14, is still closed.
    store.SetInt(Storage::HIGHEST_LEVEL_ENABLED_KEY, 13);
    core->LevelFinishedEvent.Invoke();
    ASSERT_TRUE(Click("MainMenuLevelButtonPressed", "Hard"));
    Settle();
    EXPECT_EQ(Text("AdventuresDifficultyTitle"), "Hard");
    EXPECT_EQ(star(0, 3), full);
    EXPECT_TRUE(Reachable(Bound("LevelTile", "1")));
    EXPECT_FALSE(Reachable(Bound("LevelTile", "2")));
}

// The row has a spacing of 180 and stays centred whatever the number of buttons: four reach from
// -270 to 270, five from -360 to 360. A button left out must not leave a gap, so the others move.
TEST_F(MenuFixture, BottomRowHasFourButtonsOffIOSAndFiveOnIt) {
    const struct {
        eng::RuntimePlatform platform;
        std::vector<float> positions;
    } cases[] = {
        {eng::RuntimePlatform::Headless, {-270, -90, 90, 270}},
        {eng::RuntimePlatform::Android, {-270, -90, 90, 270}},
        {eng::RuntimePlatform::IOS, {-360, -180, 0, 180, 360}},
    };
    for (const auto& c : cases) {
        Build(c.platform);
        std::vector<float> positions;
        // The fields are listed from left to right. Since positions are collected in this order,
        // the comparison checks the order of the buttons as well as the spacing.
        for (auto* field : {&menu->MainMenuBottomButtonStar, &menu->MainMenuBottomButtonLeaderboard,
                            &menu->MainMenuBottomButtonLanguage, &menu->MainMenuBottomButtonSolvane,
                            &menu->MainMenuBottomButtonMore})
            if (Active(*field)) positions.push_back(field->Get()->anchoredPosition.x);
        EXPECT_EQ(positions, c.positions) << eng::RuntimePlatformName(c.platform);
    }
}

// ---------------------------------------------------------------------------------------
// Won screen and best times

class WonScreen : public MenuFixture {
  protected:
    // Finishes a play of the level after `seconds` (taken, or survived in Endless).
    void Win(int index, float seconds) {
        StartFromList(index);
        Level* level = core->Levels[size_t(index)].get();
        // The menu works out the time from what is left of the one-star limit. For level 1, with
        // its limit of 30, Win(1, 12.7f) leaves 17.3 s on the clock, which counts as 12.7 s taken.
        level->SecondsLeft = float(level->OneStarSeconds) - seconds;
        core->GotoState(GS::Played);
    }
    // Reads the translation key and not the displayed text, so the checks do not depend on the
    // language set.
    std::string Caption() { return menu->PlayedMenuBestLabelText.Get()->TranslationID(); }
    // Counts the writes of a key since the start of the test, across all plays so far. Comparing
    // counts shows a needless second write even when the value written would be the same.
    int Writes(const std::string& key) {
        int n = 0;
        for (const auto& k : _written)
            if (k == key) ++n;
        return n;
    }
    void SetUp() override {
        // The base class goes first, so writes made while it sets up are not recorded.
        MenuFixture::SetUp();
        _id = eng::KeyValueStore::Written.Add(
            [this](const std::string& key, const eng::StoreValue&) { _written.push_back(key); });
    }
    void TearDown() override {
        // The event is shared beyond this object and the listener holds a pointer to it, so it has
        // to be removed before the test object goes away.
        eng::KeyValueStore::Written.Remove(_id);
        MenuFixture::TearDown();
    }

  private:
    std::vector<std::string> _written;
    int _id = 0;
};

TEST_F(WonScreen, TimedLevelNeedsAStrictlyLowerTime) {
    const std::string key = Storage::BestSecondsKey(1);
    // The fraction is dropped before anything is compared, shown or stored. This is why the play
    // of exactly 12.0 s below ties with this one and is not an improvement.
    Win(1, 12.7f);  // counts as 12 whole seconds
    EXPECT_EQ(Caption(), "new_best");
    EXPECT_EQ(Text("PlayedMenuTimeValueText"), "0:12");
    EXPECT_EQ(Text("PlayedMenuBestValueText"), "0:12");
    // The default of -1 cannot be mistaken for a stored time, so a value that was never written
    // fails the check.
    EXPECT_EQ(eng::KeyValueStore::Current().GetInt(key, -1), 12);
    EXPECT_EQ(Writes(key), 1);

    Win(1, 12.0f);  // the same time again is not a new best
    EXPECT_EQ(Caption(), "best");
    EXPECT_EQ(Writes(key), 1);

    Win(1, 20.0f);
    EXPECT_EQ(Caption(), "best");
    EXPECT_EQ(Text("PlayedMenuTimeValueText"), "0:20");
    EXPECT_EQ(Text("PlayedMenuBestValueText"), "0:12");

    Win(1, 11.0f);
    EXPECT_EQ(Caption(), "new_best");
    EXPECT_EQ(eng::KeyValueStore::Current().GetInt(key, -1), 11);
}

TEST_F(WonScreen, StarsOfTheWonScreenIncludeTheLimits) {
    // Level 1: three stars up to 6 s, two up to 18 s.
    const struct {
        float seconds;
        bool star2, star3;
    } cases[] = {{6, true, true}, {7, true, false}, {18, true, false}, {19, false, false}};
    // The first round stores 6 s as the best time, and the slower ones follow. Expecting fewer
    // stars for 7 and 19 s thus also shows that the screen rates the play just finished and not
    // the stored best.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Win(1, c.seconds);
        eng::Node* stars = menu->PlayedMenuStars.Get()->node();
        auto sprite = [&](const char* n) {
            return stars->Find(n)->GetComponent<eng::Image>()->sprite;
        };
        EXPECT_EQ(sprite("Star2"), c.star2 ? menu->StarFullSprite : menu->StarEmptySprite);
        EXPECT_EQ(sprite("Star3"), c.star3 ? menu->StarFullSprite : menu->StarEmptySprite);
    }
}

TEST_F(WonScreen, EndlessRatesTimeSurvivedAndAsksForAReviewFirst) {
    const std::string key = Storage::BestSecondsKey(12);
    // Counts the RequestReview calls recorded by the games service. value() supplies an empty
    // string where a call has no op, so other kinds of entries do not throw.
    auto reviews = [&] {
        int n = 0;
        for (const auto& call : games->calls) n += call.value("op", "") == "RequestReview";
        return n;
    };
    Win(12, 50.0f);
    EXPECT_EQ(reviews(), 1);
    EXPECT_EQ(Count("ad", "op", "show"), 0);  // no advert on the first finish
    EXPECT_EQ(Caption(), "new_best");
    EXPECT_EQ(eng::KeyValueStore::Current().GetInt(key, -1), 50);

    // Later finishes without a new best show the plain video about every other time.
    int shows = 0;
    for (int i = 0; i < 20; ++i) {
        // Count() gives a running total, so the difference around one Win() tells whether this
        // finish showed an advert. In Endless a longer time is better, so 30 s after 50 is not a
        // new best.
        const int before = Count("ad", "op", "show");
        Win(12, 30.0f);
        EXPECT_EQ(Caption(), "best");
        shows += Count("ad", "op", "show") - before;
    }
    EXPECT_EQ(reviews(), 1);
    // The bounds are wide because the choice is not fixed. Were it an independent even chance each
    // time, 20 finishes would give 2 or fewer, or 18 or more, in about 4 of 10000 runs, while
    // showing always or not at all would still fail.
    EXPECT_GT(shows, 2);
    EXPECT_LT(shows, 18);
    int videoShows = 0;
    for (const auto& call : video->calls)
        videoShows += call.value("op", "") == "show" && call.value("placement", "") == "video";
    EXPECT_EQ(videoShows, shows);  // only the plain video, never the rewarded one

    Win(12, 80.0f);  // a longer survival is a new best and never an advert
    EXPECT_EQ(Caption(), "new_best");
    EXPECT_EQ(eng::KeyValueStore::Current().GetInt(key, -1), 80);

    // With no video ready the finish must do without one. Six finishes are played because a single
    // one might have passed without an advert anyway.
    video->ready["video"] = false;
    const int before = Count("ad", "op", "show");
    for (int i = 0; i < 6; ++i) Win(12, 30.0f);
    EXPECT_EQ(Count("ad", "op", "show"), before);
}

TEST_F(WonScreen, EndlessFinishedAtZeroSecondsStoresNothing) {
    // A survival of zero seconds is not better than having no result, so it must neither be
    // announced as a new best nor be written as one.
    Win(12, 0.0f);
    EXPECT_EQ(Caption(), "best");
    EXPECT_EQ(Writes(Storage::BestSecondsKey(12)), 0);
}

TEST_F(WonScreen, NextLevelStartsTheFollowingLevelOnce) {
    // Index 12 is the last level of the Normal list, so the next one crosses into the Hard levels.
    Win(12, 40.0f);
    Settle();
    ASSERT_TRUE(Click("PlayedMenuNextLevelButtonPressed"));
    menu->PlayedMenuNextLevelButtonPressed();  // a second, quick press
    int starts = 0;
    // The listener is added after both presses, which works because the start waits for the screen
    // to close. A start made by the press itself would be missed here and leave the count at 0,
    // failing the test as well.
    const int id = core->OnLevelStart.Add([&] { ++starts; });
    EXPECT_EQ(core->GameState, GS::Played);  // the screen closes first
    Settle();
    core->OnLevelStart.Remove(id);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(core->CurrentLevel, core->Levels[13].get());
    EXPECT_FALSE(Active(menu->PlayedMenu));
    EXPECT_TRUE(Active(menu->PlayingMenu));
    // The list chosen was Normal, but the level now played is the first Hard one.
    EXPECT_EQ(Text("PlayingMenuLevelNameText"), "Hard 3D Level 1");
}

// The next block starts to arrive while the won screen is still leaving: at no frame is
// there neither a result on screen nor a play under way.
TEST_F(WonScreen, NextLevelOverlapsTheWonScreenLeavingAndTheNextBlockArriving) {
    Win(2, 20.0f);
    Settle();
    ASSERT_TRUE(Click("PlayedMenuNextLevelButtonPressed"));
    int frames = 0, startedAt = -1, goneAt = -1;
    // Steps one frame at a time and notes the first frame in which the play is under way and the
    // first in which the won screen is gone. It stops once both are known, or after 60 frames, in
    // which case a value still at -1 fails the checks below.
    for (; frames < 60 && (startedAt < 0 || goneAt < 0); ++frames) {
        Frames(1);
        eng::Node* played = menu->PlayedMenu.Get()->node();
        // A screen shrunk to a fiftieth of its size or less counts as gone, since nothing useful
        // can be seen of it by then.
        const bool shown = played->ActiveSelf() && played->localScale.x > 0.02f;
        if (startedAt < 0 && core->GameState == GS::Playing) startedAt = frames;
        if (goneAt < 0 && !shown) goneAt = frames;
    }
    ASSERT_GE(startedAt, 0);
    ASSERT_GE(goneAt, 0);
    // Equal frames are accepted: the play then begins in the very frame in which the screen
    // disappears, and there is still no gap.
    EXPECT_LE(startedAt, goneAt);
    EXPECT_EQ(core->CurrentLevel, core->Levels[3].get());
    Settle();
    EXPECT_FALSE(Active(menu->PlayedMenu));
    EXPECT_TRUE(Active(menu->PlayingMenu));
}

TEST_F(WonScreen, LastLevelOffersNoNextLevel) {
    // Index 24 is the last level that has a successor. It serves as the counter-check that the
    // button does appear, before index 25 must hide it.
    Win(24, 30.0f);
    Settle();
    EXPECT_TRUE(Reachable(Bound("PlayedMenuNextLevelButtonPressed")));
    Win(25, 30.0f);
    Settle();
    EXPECT_FALSE(Find("NextLevelButton")->ActiveSelf());
    EXPECT_TRUE(Reachable(Bound("PlayedMenuPlayAgainButtonPressed")));
    EXPECT_TRUE(Reachable(Bound("PlayedMenuBackButtonPressed")));
}

TEST_F(WonScreen, ShareSendsTheResultWithTheGamePageAndPicture) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    const std::string folder = ::testing::TempDir() + "/ui_share_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    eng::Platform::SetPersistentDataPath(folder);
    std::vector<std::pair<std::string, std::string>> shared;
    const int id = QorShare::Shared.Add([&](const std::string& text, const std::string& image) {
        shared.emplace_back(text, image);
    });
    // 75.9 s is cut to 75 and spelt out as 1 minute and 15 seconds, so the text covers both the
    // rounding and the split into minutes.
    Win(4, 75.9f);  // Normal Gravity 1, in 75 whole seconds
    Settle();
    ASSERT_TRUE(Click("PlayedMenuShareButtonPressed"));
    // The listener is removed before the checks, because it writes to a local vector that an early
    // return would destroy. The share has to be announced by the time Click() returns.
    QorShare::Shared.Remove(id);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].first,
              "I scored 1 minute and 15 seconds at Normal Gravity Level 1 in #Zindle! "
              "https://www.solvane.com/zindle");
    EXPECT_TRUE(std::filesystem::exists(shared[0].second));
    std::filesystem::remove_all(folder);
}

TEST_F(WonScreen, NoShareButtonWhereThePlatformCannotShare) {
    // The scene is built again for the other platform before the win.
    Build(eng::RuntimePlatform::LinuxEditor);
    Win(1, 10.0f);
    Settle();
    EXPECT_FALSE(Find("PlayedMenuShareButton")->ActiveSelf());
}

TEST_F(WonScreen, BackGoesToTheListAndRestoresTheGameScreenBehind) {
    Win(1, 10.0f);
    Settle();
    ASSERT_TRUE(Click("PlayedMenuBackButtonPressed"));
    EXPECT_EQ(core->GameState, GS::Adventures);
    Settle();
    EXPECT_FLOAT_EQ(StripX(*menu), 0.0f);
    // The won screen had switched the game screen off. Going back has to switch it on again, or
    // the next play started from the list would slide to an empty place.
    EXPECT_EQ(ActiveScreens(*menu), (std::vector<std::string>{"AdventuresMenu", "PlayingMenu"}));
}

// ---------------------------------------------------------------------------------------
// Failure and recovery

class Recovery : public MenuFixture {
  protected:
    // Set by the first TimeOut() and kept for the whole test. A later call then runs down the
    // clock of the play in progress and does not begin a new one, which would lose the record that
    // the recovery was used.
    Level* level = nullptr;
    // Plays level 1 until its time runs out.
    void TimeOut() {
        if (!level) {
            StartFromList(1);
            level = core->CurrentLevel;
        }
        // So little time is left that it runs out within the next ten frames, and the failure
        // comes from the game's own clock and not from a state set by hand.
        level->SecondsLeft = 0.05f;
        Frames(10);
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_EQ(core->GameState, GS::Failed);
        Settle();
    }
    // The canvas carries all the menus, and its enabled flag is what hides them while a video
    // plays.
    eng::Canvas* Canvas() { return menu->node()->GetComponent<eng::Canvas>(); }
};

TEST_F(Recovery, UnfinishedVideosGrantNothingAndKeepTheOffer) {
    TimeOut();
    ASSERT_TRUE(Reachable(Bound("FailedMenuRecoverButtonPressed")));
    EXPECT_EQ(Text("FailedMenuPlayAdVideoToRecoverButtonText"),
              "+" + std::to_string(level->RecoverSeconds()) + "s");
    // Both ways of not finishing a video are tried one after the other in the same failed play.
    // The second round also proves that the first has left the offer usable.
    for (ShowResult result : {ShowResult::Skipped, ShowResult::Failed}) {
        SCOPED_TRACE(ShowResultName(result));
        video->nextResult = result;
        // Emptied for each result, so that exactly one error has to come from this video.
        errors.clear();
        const float left = level->SecondsLeft;
        ASSERT_TRUE(Click("FailedMenuRecoverButtonPressed"));
        // Gives the video service the frames it needs to deliver its result, after which the menus
        // have to be back.
        Frames(2);
        EXPECT_TRUE(Canvas()->Enabled());
        EXPECT_EQ(core->GameState, GS::Failed);
        EXPECT_FLOAT_EQ(level->SecondsLeft, left);
        EXPECT_FALSE(level->HasUsedTheRecoverOption);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], std::string("The ad was not successfully finished, show result = ") +
                                 ShowResultName(result));
        Settle();
        EXPECT_TRUE(Reachable(Bound("FailedMenuRecoverButtonPressed")));
    }
}

TEST_F(Recovery, FinishedVideoResumesOnlyAfterTheScreenHasGone) {
    TimeOut();
    video->nextResult = ShowResult::Finished;
    const float left = level->SecondsLeft;
    // The press hides the menus while the video plays.
    eng::Button* recover = Bound("FailedMenuRecoverButtonPressed");
    const glm::vec2 p = recover->node()->GetComponent<eng::RectTransform>()->ScreenRect().center();
    // Press and release are sent frame by frame, so that the moment between the release and the
    // video's result can be looked at. That is the time in which the canvas has to be off.
    world->input().QueuePointerDown(p);
    Frames(1);
    world->input().QueuePointerUp(p);
    Frames(1);
    EXPECT_FALSE(Canvas()->Enabled());
    Frames(1);  // the result arrives
    EXPECT_TRUE(Canvas()->Enabled());
    // The state is Playing as soon as the result arrives, although the failed screen is still
    // there. The clock is stopped by PlayingLevelShouldHoldOnTimingAndInput and not by the state,
    // so the player loses none of the seconds granted.
    EXPECT_EQ(core->GameState, GS::Playing);
    EXPECT_TRUE(level->HasUsedTheRecoverOption);
    const float granted = left + float(level->RecoverSeconds());
    EXPECT_FLOAT_EQ(level->SecondsLeft, granted);
    // The clock stands still while the failed screen shrinks away.
    Frames(10);
    EXPECT_TRUE(Active(menu->FailedMenu));
    EXPECT_TRUE(core->PlayingLevelShouldHoldOnTimingAndInput);
    EXPECT_FLOAT_EQ(level->SecondsLeft, granted);
    Settle();
    EXPECT_FALSE(Active(menu->FailedMenu));
    EXPECT_TRUE(Active(menu->PlayingMenu));
    EXPECT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
    // The hold ends with the animation, and from then on the time runs again.
    EXPECT_LT(level->SecondsLeft, granted);
    EXPECT_EQ(Text("PlayingMenuLevelNameText"), "Normal 3D Level 2");

    TimeOut();  // the offer is taken once per play
    EXPECT_FALSE(Find("FailedMenuPlayAdVideoToRecoverButton")->ActiveSelf());
    ASSERT_TRUE(Click("FailedMenuTryAgainButtonPressed"));
    Settle();
    EXPECT_EQ(core->GameState, GS::Playing);
    // Trying again begins a new play of the same Level object, so the flag has to be cleared by
    // the start, or the offer would be gone for good after its first use.
    EXPECT_FALSE(level->HasUsedTheRecoverOption);
}

TEST_F(Recovery, NoOfferWithoutAVideo) {
    video->ready["rewardedVideo"] = false;
    TimeOut();
    EXPECT_FALSE(Find("FailedMenuPlayAdVideoToRecoverButton")->ActiveSelf());
    // A video that stops being ready after the offer: the press only hides the button.
    video->ready["rewardedVideo"] = true;
    // Starts the level again without naming it. The next TimeOut() works on the level kept from
    // the first one, so the null start has to bring back that same level.
    core->StartLevel(nullptr);
    // Lets the new play get past its start animation; while the clock is held, the time could not
    // run out.
    Seconds(2.5f);
    TimeOut();
    ASSERT_TRUE(Reachable(Bound("FailedMenuRecoverButtonPressed")));
    video->ready["rewardedVideo"] = false;
    ASSERT_TRUE(Click("FailedMenuRecoverButtonPressed"));
    EXPECT_FALSE(Find("FailedMenuPlayAdVideoToRecoverButton")->ActiveSelf());
    EXPECT_TRUE(Canvas()->Enabled());
    // The offer is withdrawn without an attempt to show anything, and the canvas check above makes
    // sure that the menus were not hidden for a video that will not come.
    EXPECT_EQ(Count("ad", "op", "show"), 0);
}

TEST_F(Recovery, LevelsGoesBackToTheList) {
    TimeOut();
    ASSERT_TRUE(Click("FailedMenuLevelsButtonPressed"));
    EXPECT_EQ(core->GameState, GS::Adventures);
    Settle();
    EXPECT_EQ(ActiveScreens(*menu), (std::vector<std::string>{"AdventuresMenu", "PlayingMenu"}));
}

// ---------------------------------------------------------------------------------------
// Pause

TEST_F(MenuFixture, PauseResumeHoldsTheClockUntilTheScreenHasGone) {
    StartFromList(1);
    Level* level = core->CurrentLevel;
    ASSERT_TRUE(Click("PlayingMenuPauseButtonPressed"));
    EXPECT_EQ(core->GameState, GS::Paused);
    // Read right after the pause, so the check after Settle() shows that no time passes on the
    // pause screen.
    const float left = level->SecondsLeft;
    Settle();
    EXPECT_FLOAT_EQ(level->SecondsLeft, left);
    EXPECT_FALSE(Reachable(Bound("PlayingMenuPauseButtonPressed")));  // under the pause screen

    ASSERT_TRUE(Click("PausedMenuResumeButtonPressed"));
    EXPECT_EQ(core->GameState, GS::Playing);
    // The state is Playing again, but the pause screen is still shrinking. During these ten frames
    // the clock has to stand still, and it runs only once the screen is gone.
    Frames(10);
    EXPECT_FLOAT_EQ(level->SecondsLeft, left);
    Settle();
    EXPECT_FALSE(Active(menu->PausedMenu));
    EXPECT_LT(level->SecondsLeft, left);
}

// Closing the pause screen ends with switching it off. The second pause comes five frames into
// that closing, so the old ending must not hide the screen, and the scale has to grow back to its
// full 1.
TEST_F(MenuFixture, PausingAgainDuringTheResumeKeepsThePauseScreen) {
    StartFromList(1);
    menu->PlayingMenuPauseButtonPressed();
    Settle();
    menu->PausedMenuResumeButtonPressed();
    Frames(5);
    menu->PlayingMenuPauseButtonPressed();
    Settle();
    EXPECT_EQ(core->GameState, GS::Paused);
    EXPECT_TRUE(Active(menu->PausedMenu));
    EXPECT_FLOAT_EQ(menu->PausedMenu.Get()->node()->localScale.x, 1.0f);
}

TEST_F(MenuFixture, RestartStartsThePlayOnceAfterTheScreenCloses) {
    StartFromList(1);
    menu->PlayingMenuPauseButtonPressed();
    Settle();
    int starts = 0;
    // Added once the first play is running, so only the restart is counted.
    const int id = core->OnLevelStart.Add([&] { ++starts; });
    ASSERT_TRUE(Click("PausedMenuRestartButtonPressed"));
    // The second press comes while the first is still closing the screen. The state is Paused
    // until then, so the state guard alone would let it through and the level would start twice.
    menu->PausedMenuRestartButtonPressed();
    EXPECT_EQ(core->GameState, GS::Paused);
    Settle();
    core->OnLevelStart.Remove(id);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(core->GameState, GS::Playing);
    EXPECT_FALSE(Active(menu->PausedMenu));
}

TEST_F(MenuFixture, LeavingDuringTheRestartStartsNothing) {
    StartFromList(1);
    menu->PlayingMenuPauseButtonPressed();
    Settle();
    menu->PausedMenuRestartButtonPressed();
    Frames(3);
    // The restart is still waiting for the screen to close. Leaving has to cancel it; otherwise
    // the end of the animation would start the level while the player is looking at the list, and
    // the state would be Playing.
    menu->PausedMenuLevelsButtonPressed();
    Settle();
    EXPECT_EQ(core->GameState, GS::Adventures);
    EXPECT_FALSE(Active(menu->PausedMenu));
}

// ---------------------------------------------------------------------------------------
// Overlays

TEST_F(MenuFixture, TutorialOverlayFollowsTheTutorialState) {
    StartFromList(0);
    eng::Node* box = menu->TutorialDetailInstruction.Get()->node();
    eng::Node* hint = menu->TutorialTapInstruction.Get()->node();
    // Gives the translation key of a title line, or a dash when the line is hidden, so that one
    // string in the table covers both visibility and text.
    auto line = [&](const char* name) -> std::string {
        eng::Node* n = box->Find(name);
        return n->ActiveSelf() ? n->GetComponent<QorLocalizedText>()->TranslationID() : "-";
    };
    // The texts and the next column are compared only where the box is shown, so they are left
    // blank in the first three rows. The box and the hint are never on together.
    const struct {
        TS state;
        bool box, hint;
        const char* top;
        const char* bottom;
        bool next;
    } cases[] = {
        {TS::Spawning, false, false, "", "", false},
        {TS::Begin, false, true, "", "", false},
        {TS::FirstCubeFlipped, false, true, "", "", false},
        {TS::FirstLineMatched, true, false, "tutorial_two_matches", "-", true},
        {TS::WaitingForSecondLineFlipped, true, false, "-", "tutorial_try_another_two", false},
        {TS::DisplayingWontMatchingMessage, true, false, "tutorial_different_wont_match", "-",
         true},
        {TS::WaitingFirstLeftRotation, true, false, "-", "tutorial_swipe_left", false},
        {TS::WaitingAnotherMatchAfterRotation, true, false, "tutorial_cubes_are_3d",
         "tutorial_try_another_match", false},
        {TS::FreePlay, true, false, "tutorial_good_job", "tutorial_finish_game", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.state));
        core->TutorialState(c.state);
        EXPECT_EQ(box->ActiveSelf(), c.box);
        EXPECT_EQ(hint->ActiveSelf(), c.hint);
        if (c.box) {
            EXPECT_EQ(line("TopTitle"), c.top);
            EXPECT_EQ(line("BottomTitle"), c.bottom);
            EXPECT_EQ(box->Find("Next")->ActiveSelf(), c.next);
        }
    }
    // The hint's left edge sits left of its anchor for the first tap, right of it after.
    core->TutorialState(TS::Begin);
    const float left = menu->TutorialTapInstruction.Get()->offsetMin().x;
    EXPECT_LT(left, 0.0f);
    core->TutorialState(TS::FirstCubeFlipped);
    // The hint is mirrored about its anchor, so the offset keeps its size and changes its sign.
    EXPECT_FLOAT_EQ(menu->TutorialTapInstruction.Get()->offsetMin().x, -left);
}

TEST_F(MenuFixture, TutorialNextAdvancesPastMessagesOnly) {
    StartFromList(0);
    core->TutorialState(TS::FirstLineMatched);
    Settle();
    ASSERT_TRUE(Click("TutorialMenuTutorialInstructionWithNextButtonPressed"));
    EXPECT_EQ(core->TutorialState(), TS::WaitingForSecondLineFlipped);
    core->TutorialState(TS::DisplayingWontMatchingMessage);
    Settle();
    ASSERT_TRUE(Click("TutorialMenuTutorialInstructionWithNextButtonPressed"));
    EXPECT_EQ(core->TutorialState(), TS::WaitingFirstLeftRotation);
    // This step waits for the player to turn the block, not for a button. Its Next button is
    // hidden, so the handler is called directly to show that it holds back by itself.
    menu->TutorialMenuTutorialInstructionWithNextButtonPressed();
    EXPECT_EQ(core->TutorialState(), TS::WaitingFirstLeftRotation);
}

TEST_F(MenuFixture, TutorialChangeWhilePausedLeavesTheOverlay) {
    StartFromList(0);
    core->TutorialState(TS::FirstLineMatched);
    menu->PlayingMenuPauseButtonPressed();
    // FreePlay would hide Next and show the bottom line. The checks below expect the layout of
    // FirstLineMatched unchanged, as the overlay takes no new message during a pause.
    core->TutorialState(TS::FreePlay);
    eng::Node* box = menu->TutorialDetailInstruction.Get()->node();
    EXPECT_TRUE(box->Find("Next")->ActiveSelf());
    EXPECT_FALSE(box->Find("BottomTitle")->ActiveSelf());
    EXPECT_EQ(box->Find("TopTitle")->GetComponent<QorLocalizedText>()->TranslationID(),
              "tutorial_two_matches");
}

TEST_F(MenuFixture, PreparationPanelStartsTheLevelOnceWhileTippingAway) {
    const struct {
        int level;
        const char* text;
    } cases[] = {{4, "level_prep_gravity"}, {8, "level_prep_space"}, {12, "level_prep_endless"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Build(eng::RuntimePlatform::Headless);
        int done = 0;
        // Counts how often the preparation reaches Done. The second argument is the new state, so
        // each arrival adds one and a double start would give 2.
        core->LevelPrepStateChanged.Add([&](PS, PS n) { done += n == PS::Done; });
        core->StartLevel(core->Levels[size_t(c.level)].get());
        EXPECT_EQ(core->LevelPrepState(), PS::Instruction);
        EXPECT_TRUE(Active(menu->PlayingPrepInstructionsMenu));
        EXPECT_EQ(menu->PrepInstructionText.Get()->TranslationID(), c.text);
        // Long enough for the start animation, which needs no more than the same two seconds
        // further down. The hold must therefore come from the unanswered panel.
        Seconds(2.0f);
        EXPECT_TRUE(core->PlayingLevelShouldHoldOnTimingAndInput);  // waits for the panel

        ASSERT_TRUE(Click("PlayingPrepInstructionsMenuOKButtonPressed"));
        menu->PlayingPrepInstructionsMenuOKButtonPressed();  // a second, quick press
        Frames(2);
        EXPECT_EQ(done, 0);  // not yet tipped 18 degrees
        Settle();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(core->LevelPrepState(), PS::Done);
        EXPECT_FALSE(Active(menu->PlayingPrepInstructionsMenu));
        Seconds(2.0f);
        EXPECT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);  // the start animation ran
    }
}

// A panel left unanswered goes with its play: it neither hangs over the list or another
// level, nor starts a later play of its level by itself (a press made just before leaving).
TEST_F(MenuFixture, PreparationPanelGoesWithThePlayItWasFor) {
    // Leaves the play by pausing and going to the list, without waiting in between, so that a
    // panel just answered is still tipping when its play ends. The ASSERT in here ends only this
    // lambda and not the test.
    auto leave = [&] {
        menu->PlayingMenuPauseButtonPressed();
        menu->PausedMenuLevelsButtonPressed();
        Settle();
        ASSERT_EQ(core->GameState, GS::Adventures);
    };
    StartFromList(4);
    ASSERT_TRUE(Active(menu->PlayingPrepInstructionsMenu));
    menu->PlayingPrepInstructionsMenuOKButtonPressed();
    leave();
    EXPECT_FALSE(Active(menu->PlayingPrepInstructionsMenu));

    StartFromList(4);  // the same kind again: the panel is asked for once more
    EXPECT_EQ(core->LevelPrepState(), PS::Instruction);
    EXPECT_TRUE(Active(menu->PlayingPrepInstructionsMenu));
    EXPECT_EQ(core->LevelPrepState(), PS::Instruction);  // not started by the earlier press
    // The earlier press had begun to tip the panel. When it comes back it has to stand upright
    // again and not keep the angle at which it was left.
    EXPECT_FLOAT_EQ(eng::math::ToEuler(Find("PlayingPrepInstructionsMenu")->localRotation).z, 0.0f);
    ASSERT_TRUE(Click("PlayingPrepInstructionsMenuOKButtonPressed"));
    Settle();
    EXPECT_EQ(core->LevelPrepState(), PS::Done);
    EXPECT_FALSE(Active(menu->PlayingPrepInstructionsMenu));

    // Here the panel was not answered at all. Level 1 has no preparation, so neither the panel nor
    // its hold on the clock may carry over from the level before.
    StartFromList(8);
    leave();
    StartFromList(1);
    EXPECT_FALSE(Active(menu->PlayingPrepInstructionsMenu));
    EXPECT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
}

// Every screen animation runs on the spring it is meant to: the feel and the time each takes
// to come to rest follow from these settings.
TEST_F(MenuFixture, ScreenAnimationsUseTheirSpringSettings) {
    // Each case triggers an animation and names the node that carries its spring. The cases run in
    // order on one scene and build on each other: the game slide needs the list opened by the
    // first case, and the shrink-out needs the pause screen of the pop-in.
    struct Case {
        const char* what;
        std::function<eng::Node*()> act;  // returns the node the spring is on
        float from, to, stiffness, damping;
    };
    eng::Node* strip = menu->node();
    const std::vector<Case> cases = {
        {"slide to the list",
         [&] {
             menu->MainMenuLevelButtonPressed("Normal");
             return strip;
         },
         1, 0, 5, 0.42f},
        {"cube glide", [&] { return world->FindWithTag("CubeAtMainMenu"); }, 0, 1, 5, 0.42f},
        {"slide to the game",
         [&] {
             Settle();
             EXPECT_TRUE(Click("LevelTile", "1"));
             return strip;
         },
         0, -1, 5, 0.42f},
        {"pop-in",
         [&] {
             Settle();
             menu->PlayingMenuPauseButtonPressed();
             return Find("PausedMenu");
         },
         0, 1, 5, 0.42f},
        {"shrink-out",
         [&] {
             // The spring runs from 0 to 1 here as well, though the screen gets smaller: it
             // measures progress and not scale. It is damped against bouncing, so the screen does
             // not grow back for a moment at the end.
             Settle();
             menu->PausedMenuResumeButtonPressed();
             return Find("PausedMenu");
         },
         0, 1, 5, QorSpring::NO_BOUNCE_DAMPING},
        {"tap hint bobbing",
         [&] {
             Settle();
             core->StartLevel(core->Levels[0].get());
             core->TutorialState(TS::Begin);  // the hint first shows, and starts bobbing
             return Find("TutorialTapInstruction");
         },
         -1, 1, 1, 0},
        {"preparation panel tipping",
         [&] {
             // The spring goes to 31, so the 18 degrees at which the level may begin are passed on
             // the way, before the panel has come to rest.
             core->StartLevel(core->Levels[4].get());
             menu->PlayingPrepInstructionsMenuOKButtonPressed();
             return Find("PlayingPrepInstructionsMenu");
         },
         0, 31, 5, 0.42f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node* n = c.act();
        ASSERT_NE(n, nullptr);
        auto springs = n->GetComponents<QorSpring>();
        // A node can carry several springs at a time, and the last in the list is taken as the one
        // just started.
        ASSERT_FALSE(springs.empty());
        const SpringParams& p = springs.back()->Params;
        EXPECT_FLOAT_EQ(p.from, c.from);
        EXPECT_FLOAT_EQ(p.to, c.to);
        EXPECT_FLOAT_EQ(p.stiffness, c.stiffness);
        EXPECT_FLOAT_EQ(p.damping, c.damping);
    }
}

// ---------------------------------------------------------------------------------------
// Language screen and decoration

TEST_F(MenuFixture, LanguageScreenStoresTheChoiceAndTheTitleFollowsAtTheNextPlay) {
    StartFromList(1);
    EXPECT_EQ(Text("PlayingMenuLevelNameText"), "Normal 3D Level 2");
    core->BackToMain();
    ASSERT_TRUE(Click("MainMenuBottomButtonPressed", "Languages"));
    Settle();
    // Gives one digit for each language button, 1 where its marker is on. A single string thus
    // shows that the right one is marked and that the others are not.
    auto selectors = [&] {
        std::string s;
        for (const char* b :
             {"EnglishButton", "ChineseSimplifiedButton", "ChineseTraditionalButton"})
            s += Find(b)->Find("Selector")->ActiveSelf() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(selectors(), "100");
    ASSERT_TRUE(Click("LanguageSelectButtonPressed", "ChineseSimplified"));
    EXPECT_EQ(eng::KeyValueStore::Current().GetString(QorSettings::LANGUAGE_KEY, ""),
              "ChineseSimplified");
    EXPECT_EQ(selectors(), "010");
    // An unknown language name must leave both the setting and the marker as they were.
    Find("LanguagesMenu")->GetComponent<UILanguageSelect>()->LanguageSelectButtonPressed("Klingon");
    EXPECT_EQ(QorSettings::GetLanguage(), QorLanguage::ChineseSimplified);
    EXPECT_EQ(selectors(), "010");

    ASSERT_TRUE(Click("LanguagesMenuPressed", "Back"));
    Settle();
    // The title is written when a play starts, so it needs a new one to appear in the language
    // chosen.
    StartFromList(1);
    EXPECT_EQ(Text("PlayingMenuLevelNameText"), "普通 立体 关卡 2");
}

TEST_F(MenuFixture, DecorationCubeGlidesBackFromWhereverItWas) {
    eng::Node* cube = world->FindWithTag("CubeAtMainMenu");
    auto* decoration = cube->GetComponent<DecorationCube>();
    ASSERT_EQ(decoration->TargetPositions.size(), 2u);
    const glm::vec3 home = decoration->TargetPositions[0];
    ASSERT_TRUE(Click("MainMenuLevelButtonPressed", "Normal"));
    // Six frames bring the cube only part of the way to the list. The check on the distance makes
    // sure it has really left, as going back would otherwise prove nothing.
    Frames(6);
    const glm::vec3 between = cube->Position();
    EXPECT_GT(glm::length(between - home), 0.01f);
    ASSERT_TRUE(Click("AdventuresMenuBackButtonPressed"));
    Settle();
    EXPECT_LT(glm::length(cube->Position() - home), 1e-4f);
}

// The cube's places come from the screen from the moment the scene is built, so a glide
// asked for before the first frame has somewhere to go, and the first frame keeps them.
TEST_F(MenuFixture, DecorationCubeIsPlacedFromTheScreenBeforeTheFirstFrame) {
    // The places depend on the shape of the screen, so both orientations are tried. The size has
    // to be set before the scene is built, because the cube works out its places during the
    // building.
    for (glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(size.x > size.y ? "landscape" : "portrait");
        eng::Screen::SetSize(size.x, size.y);
        // Destroys the old world before the new one is made, so that the two never exist side by
        // side.
        world.reset();
        world = std::make_unique<eng::World>();
        BuildGameScene(*world);
        eng::Node* cube = world->FindWithTag("CubeAtMainMenu");
        auto* decoration = cube->GetComponent<DecorationCube>();
        ASSERT_EQ(decoration->TargetPositions.size(), 2u);
        const std::vector<glm::vec3> built = decoration->TargetPositions;
        EXPECT_LT(glm::length(cube->Position() - built[0]), 1e-5f);
        Frames(1);
        // The first frame may work the places out again, but it has to arrive at the same ones, or
        // the cube would jump as the game opens.
        for (size_t i = 0; i < 2; ++i)
            EXPECT_LT(glm::length(decoration->TargetPositions[i] - built[i]), 1e-4f) << i;
        EXPECT_LT(glm::length(cube->Position() - built[0]), 1e-4f);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MenuFixture, DecorationCubeScalesWithoutBounceOnlyWhenShrinkingToNothing) {
    eng::Node* cube = world->FindWithTag("CubeAtMainMenu");
    auto* decoration = cube->GetComponent<DecorationCube>();
    // Shrinking to nothing must not bounce: a swing past 0 would give a negative scale and show
    // the cube again, turned inside out. Growing to 1 may swing past its goal, so it uses the
    // livelier damping of 0.42.
    decoration->ScaleCube(0);
    auto springs = cube->GetComponents<QorSpring>();
    ASSERT_FALSE(springs.empty());
    EXPECT_FLOAT_EQ(springs.back()->Params.damping, QorSpring::NO_BOUNCE_DAMPING);
    Settle();
    EXPECT_FLOAT_EQ(cube->localScale.x, 0.0f);
    decoration->ScaleCube(1);
    // The list is fetched again, since it is a copy made before the second animation was started.
    springs = cube->GetComponents<QorSpring>();
    ASSERT_FALSE(springs.empty());
    EXPECT_FLOAT_EQ(springs.back()->Params.damping, 0.42f);
    Settle();
    EXPECT_FLOAT_EQ(cube->localScale.x, 1.0f);
}

TEST_F(MenuFixture, DecorationCubeTumblesWithSweepingRates) {
    auto* decoration = world->FindWithTag("CubeAtMainMenu")->GetComponent<DecorationCube>();
    // With the defaults the x rate rises from 0 and turns around at 1 after a second.
    Seconds(0.5f);
    // The rate climbs by 1 per second, so after half a second it is about 0.5. The tolerance
    // leaves room for the length of the frames.
    EXPECT_NEAR(decoration->Rates().x, 0.5f, 0.05f);
    EXPECT_EQ(decoration->Directions().x, 1);
    Seconds(0.6f);
    // 1.1 s have passed in all, so the x rate has reached its limit of 1 and is on the way down.
    // The axes turn around independently, which is why z can still be rising.
    EXPECT_EQ(decoration->Directions().x, -1);
    EXPECT_EQ(decoration->Directions().y, -1);
    EXPECT_EQ(decoration->Directions().z, 1);
}

}  // namespace
}  // namespace uitest
