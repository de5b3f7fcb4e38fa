// The menu controller's set-up, its frame update and back key, and the screens that follow
// the game state. The main menu's contents and buttons are in UIMenuMainMenu.cpp, the screen
// animations in UIMenuAnimation.cpp, the overlays over a play in UIMenuOverlays.cpp and the
// end-of-play screens in UIMenuResults.cpp.
#include "ui/UIMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"
#include "services/BannerAds.h"
#include "services/BuildSettings.h"
#include "services/QorShare.h"
#include "ui/DecorationCube.h"
#include "ui/QorUI.h"
#include "ui/UIScene.h"
#include "ui/UISettingsMenu.h"

using GameState = GameCore::GameStateEnum;

namespace {
using UIScene::NodeOf;
using UIScene::SetActive;
void SetActive(eng::Node* node, bool active) {
    if (node) node->SetActive(active);
}
}  // namespace

UIMenu::UIMenu() : GamePageUrl(BuildSettings::GAME_PAGE_URL) {}

// ---------------------------------------------------------------------------------------
// Set-up

void UIMenu::Awake() {
    // Room for what menus keep between transitions: the screens' animation generations and
    // the level titles (written at every level start, in place).
    _screenGenerations.reserve(32);
    if (auto* title = PlayingMenuLevelNameText.Get()) title->text.reserve(64);
    // The layout fits into the safe area, and again whenever the banner changes height.
    if (auto* scaler = GetComponent<eng::CanvasScaler>())
        _referenceResolution = scaler->referenceResolution;
    _RestrictToSafeArea(0.0f);
    if (auto* banner = BannerAds.Get())
        _bannerSubscription =
            banner->BannerSizeChanged.Subscribe(eng::Bind(this, &UIMenu::_RestrictToSafeArea));

    // The controller, the translation table and the shared audio source are found on the
    // main camera's node.
    _gameCore = eng::RefOf(UIScene::FindGameCore());
    _localizationAsset = QorUmbrella::MainLocalizationAsset();
    _audioSource = eng::RefOf(UIScene::FindAudioSource());

    // The screens follow the game's three state machines.
    if (auto* core = _gameCore.Get()) {
        _gameStateSubscription =
            core->GameStateChanged.Subscribe(eng::Bind(this, &UIMenu::_GameStateChanged));
        _prepStateSubscription =
            core->LevelPrepStateChanged.Subscribe(eng::Bind(this, &UIMenu::_LevelPrepStateChanged));
        _tutorialStateSubscription =
            core->TutorialStateChanged.Subscribe(eng::Bind(this, &UIMenu::_TutorialStateChanged));
    }

    if (eng::World* w = world())
        if (eng::Node* cube = w->FindWithTag("CubeAtMainMenu"))
            _cubeAtMainMenu = eng::RefOf(cube->GetComponent<DecorationCube>());

    // Only the main menu shows, with the strip at its place.
    SetActive(ConnectedMenus, true);
    SetActive(PlayingMenu, true);
    SetActive(AdventuresMenu, false);
    SetActive(PausedMenu, false);
    SetActive(PlayedMenu, false);
    SetActive(PlayingPrepInstructionsMenu, false);
    SetActive(FailedMenu, false);
    SetActive(TutorialMenu, false);
    SetActive(LanguagesMenu, false);
    SetActive(MoreInfoMenu, false);
    SetActive(AndroidQuitQuestionMenu, false);
    if (auto* strip = ConnectedMenus.Get()) {
        strip->anchorMin = {1.0f, 0.0f};
        strip->anchorMax = {2.0f, 1.0f};
    }
    _slideTarget = 1.0f;

    // Sharing only where the platform has a share sheet.
    SetActive(PlayedMenuShareButton, QorShare::ShareSupported());

    // The bottom row closes up over the buttons this platform does not show.
    _LayOutBottomRow();

    // Level tiles start their level of the difficulty shown when clicked.
    for (size_t i = 0; i < AdventuresMenuLevels.size(); ++i) {
        eng::Node* tile = AdventuresMenuLevels[i].Get();
        eng::Node* buttonNode = UIScene::RequireChild(tile, "Button");
        auto* button = buttonNode ? buttonNode->GetComponent<eng::Button>() : nullptr;
        if (!button) continue;
        button->onClick.Add(eng::Bind(this, [i](UIMenu& menu) {
            auto* core = menu._gameCore.Get();
            if (!core) return;
            const size_t b = core->Difficulty == Level::DifficultyEnum::Hard ? 13 : 0;
            if (b + i >= core->Levels.size()) return;
            menu._FromMenus([&] { core->StartLevel(core->Levels[b + i].get()); });
            menu._MoveConnectedMenusToMinX(-1.0f, nullptr);
        }));
    }

    // Stars and unlocked levels are counted again after every play.
    if (auto* core = _gameCore.Get())
        _levelFinishedSubscription =
            core->LevelFinishedEvent.Subscribe(eng::Bind(this, &UIMenu::_UpdateUIStates));

    // Every button clicks audibly.
    _AddButtonSFX(node());

    // The personalised-adverts switch shows the stored consent.
    if (auto* text = AdMobReceivePersonalizedAdsSwitchText.Get())
        text->text = QorSettings::ShouldReceiveAdMobPersonalizedAds() ? "ON" : "OFF";
}

void UIMenu::Start() {
    _UpdateUIStates();
}

void UIMenu::Update() {
    eng::World* w = world();
    if (!w || !w->input().BackPressed()) return;
    // While a video covers the game the menus are not drawn and take no keys either.
    if (auto* canvas = GetComponent<eng::Canvas>(); canvas && !canvas->Enabled()) return;
    BackKeyPressed();
}

void UIMenu::_RestrictToSafeArea(float bannerHeight) {
    QorUI::RestrictToSafeArea(_referenceResolution, GetComponent<eng::CanvasScaler>(), node(),
                              bannerHeight);
}

void UIMenu::_AddButtonSFX(eng::Node* root) {
    if (!root) return;
    for (auto* button : root->GetComponents<eng::Button>()) {
        button->onClick.Add(eng::Bind(this, &UIMenu::_ButtonSFX));
    }
    for (const auto& child : root->Children()) _AddButtonSFX(child.get());
}

void UIMenu::_ButtonSFX() {
    if (auto* source = _audioSource.Get()) source->PlayOneShot(TapAudio);
}

// ---------------------------------------------------------------------------------------
// Game state to screens

void UIMenu::_GameStateChanged(GameState, GameState newState) {
    auto* core = _gameCore.Get();
    if (!core) return;
    switch (newState) {
        case GameState::Playing:
            _FollowPlay();
            _UpdatePlayingScreen();
            SetActive(TutorialMenu, core->IsTutorial());
            break;
        case GameState::Paused:
            SetActive(TutorialMenu, core->IsTutorial());
            break;
        case GameState::Failed:
            _FillFailedMenu();
            SetActive(PlayingMenu, false);
            _PopIn(FailedMenu);
            SetActive(TutorialMenu, false);
            break;
        case GameState::Played:
            _FillPlayedMenu();
            SetActive(PlayingMenu, false);
            _PopIn(PlayedMenu);
            SetActive(TutorialMenu, false);
            break;
        case GameState::Main:
        case GameState::Adventures:
        case GameState::Languages:
        case GameState::MoreInfo:
        case GameState::AndroidQuitQuestion:
            SetActive(TutorialMenu, false);
            // A preparation panel still waiting when its play was left goes with the play.
            _HidePrepPanel();
            break;
    }
}

// The menu buttons that lead into a play bring the game screen themselves. A play begun
// without them (a script or tool calling the game controller, from any screen) gets it here,
// so the screen on show always belongs to the game state: the strip goes to the game screen,
// whatever covered it goes, and leaving the play then lands on the level list with the cube
// beside it, as after any play.
void UIMenu::_FollowPlay() {
    auto* core = _gameCore.Get();
    if (!core) return;
    if (_menuCalls == 0) {
        if (_slideTarget != -1.0f) {
            if (_slideTarget == 1.0f) _MoveCube(1);
            _MoveConnectedMenusToMinX(-1.0f, nullptr);
        }
        for (auto* cover : {&PausedMenu, &PlayedMenu, &FailedMenu, &AndroidQuitQuestionMenu}) {
            eng::Node* n = NodeOf(*cover);
            if (!n || !n->ActiveSelf()) continue;
            _BeginScreenAnimation(n);  // closings still under way lose their end actions
            n->SetActive(false);
        }
        SetActive(PlayingMenu, true);
    }
    // A level of a new kind started again before its panel was answered asks again; the
    // controller raises no preparation change for that, the state being unchanged.
    if (core->LevelPrepState() == GameCore::LevelPrepStateEnum::Instruction)
        if (eng::Node* panel = NodeOf(PlayingPrepInstructionsMenu); panel && !panel->ActiveSelf())
            _ShowPrepPanel();
}

void UIMenu::_UpdatePlayingScreen() {
    auto* core = _gameCore.Get();
    if (!core) return;
    const bool tutorial = core->IsTutorial();
    if (auto* title = PlayingMenuLevelNameText.Get()) title->node()->SetActive(!tutorial);
    SetActive(PlayingMenuTimeInfo, !tutorial);
    SetActive(PlayingMenuColorIndicators, !tutorial);
    const Level* level = core->CurrentLevel;
    if (eng::Node* info = NodeOf(PlayingMenuTimeInfo))
        SetActive(UIScene::RequireChild(info, "Timebar"),
                  level && level->Type != Level::TypeEnum::Endless);

    auto* title = PlayingMenuLevelNameText.Get();
    if (!title || !level || !_localizationAsset) return;
    const QorLanguage language = QorSettings::GetLanguage();
    title->font = _localizationAsset->GetFont(language);
    // The level's own difficulty: Next level goes on from the last Normal level to the first
    // Hard one while the list chosen (the controller's difficulty) is still Normal.
    WriteLevelTitle(title->text, *_localizationAsset, language, level->Difficulty, *level);
}

std::string UIMenu::LevelTitle(const QorLocalizationAsset& table, QorLanguage language,
                               Level::DifficultyEnum difficulty, const Level& level) {
    std::string text;
    WriteLevelTitle(text, table, language, difficulty, level);
    return text;
}

void UIMenu::WriteLevelTitle(std::string& out, const QorLocalizationAsset& table,
                             QorLanguage language, Level::DifficultyEnum difficulty,
                             const Level& level) {
    const char* kind = "level_type_3d";
    switch (level.Type) {
        case Level::TypeEnum::ThreeD:
            kind = "level_type_3d";
            break;
        case Level::TypeEnum::Space:
            kind = "level_type_space";
            break;
        case Level::TypeEnum::Gravity:
            kind = "level_type_gravity";
            break;
        case Level::TypeEnum::Endless:
            kind = "level_type_endless";
            break;
    }
    out = table.GetText(difficulty == Level::DifficultyEnum::Hard ? "hard" : "normal", language);
    out += ' ';
    out += table.GetText(kind, language);
    out += ' ';
    out += table.GetText("level", language);
    if (level.Type != Level::TypeEnum::Endless) {
        out += ' ';
        out += std::to_string(level.DisplayIndex);
    }
}

// ---------------------------------------------------------------------------------------
// Quit question and back key

void UIMenu::ConfirmAndroidQuit() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::AndroidQuitQuestion) return;
    core->ConfirmAndroidQuit();
}

void UIMenu::CancelAndroidQuit() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::AndroidQuitQuestion) return;
    core->CancelAndroidQuit();
    _ShrinkOut(AndroidQuitQuestionMenu, eng::Bind(this, [](UIMenu& menu) {
                   if (!menu._InState(GameState::AndroidQuitQuestion))
                       SetActive(menu.AndroidQuitQuestionMenu, false);
               }));
}

void UIMenu::BackKeyPressed() {
    auto* core = _gameCore.Get();
    if (!core) return;
    switch (core->GameState) {
        case GameState::Main:
            // The settings panel over the main menu closes first.
            if (eng::World* w = world())
                if (auto* settings = w->FindComponent<UISettingsMenu>();
                    settings && settings->IsOpen()) {
                    settings->Close();
                    break;
                }
            core->ShowAndroidQuitQuestion();
            _PopIn(AndroidQuitQuestionMenu);
            break;
        case GameState::AndroidQuitQuestion:
            CancelAndroidQuit();
            break;
        case GameState::Adventures:
            AdventuresMenuBackButtonPressed();
            break;
        case GameState::Languages:
            LanguagesMenuPressed("Back");
            break;
        case GameState::MoreInfo:
            MoreMenuButtonPressed("Back");
            break;
        case GameState::Playing:
            PlayingMenuPauseButtonPressed();
            break;
        case GameState::Paused:
            PausedMenuResumeButtonPressed();
            break;
        case GameState::Played:
            PlayedMenuBackButtonPressed();
            break;
        case GameState::Failed:
            FailedMenuLevelsButtonPressed();
            break;
    }
}
