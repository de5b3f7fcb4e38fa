#include "ui/UIMenu.h"

#include <cmath>

#include "anim/QorSpring.h"
#include "core/Storage.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorLocalizedText.h"
#include "locale/QorSettings.h"
#include "locale/QorUmbrella.h"
#include "services/BannerAds.h"
#include "services/BuildSettings.h"
#include "services/OutsideServices.h"
#include "services/QorGameCenter.h"
#include "services/QorShare.h"
#include "services/QorUtils.h"
#include "services/Services.h"
#include "ui/DecorationCube.h"
#include "ui/QorUI.h"
#include "ui/UIScene.h"
#include "ui/UIStarCount.h"

using GameState = GameCore::GameStateEnum;

namespace {
using UIScene::SetActive;
void SetActive(eng::Node* node, bool active) {
    if (node) node->SetActive(active);
}
eng::Node* NodeOf(const eng::Ref<eng::RectTransform>& rect) {
    auto* r = rect.Get();
    return r ? r->node() : nullptr;
}
void ShowStar(eng::Node* tile, const char* name, bool show,
              const std::shared_ptr<eng::Sprite>& sprite) {
    eng::Node* star = UIScene::RequireChild(tile, name);
    if (!star) return;
    star->SetActive(show);
    if (auto* image = star->GetComponent<eng::Image>(); image && show) image->sprite = sprite;
}
}  // namespace

UIMenu::UIMenu() : GamePageUrl(BuildSettings::GAME_PAGE_URL) {}

// ---------------------------------------------------------------------------------------
// Set-up

void UIMenu::Awake() {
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

std::vector<float> UIMenu::BottomRowPositions(int count, float spacing) {
    std::vector<float> positions;
    for (int k = 0; k < count; ++k)
        positions.push_back(-0.5f * spacing * float(count - 1) + float(k) * spacing);
    return positions;
}

void UIMenu::_LayOutBottomRow() {
    std::vector<eng::RectTransform*> row;
    if (auto* b = MainMenuBottomButtonStar.Get()) row.push_back(b);
    const auto platform = eng::Platform::Current();
    const bool hasGameCenter =
        platform == eng::RuntimePlatform::IOS || platform == eng::RuntimePlatform::MacEditor;
    if (auto* b = MainMenuBottomButtonLeaderboard.Get()) {
        if (hasGameCenter) {
            row.push_back(b);
        } else {
            b->node()->SetActive(false);
        }
    }
    if (auto* b = MainMenuBottomButtonLanguage.Get()) row.push_back(b);
    if (auto* b = MainMenuBottomButtonSolvane.Get()) row.push_back(b);
    if (auto* b = MainMenuBottomButtonMore.Get()) row.push_back(b);

    auto* more = MainMenuBottomButtonMore.Get();
    auto* solvane = MainMenuBottomButtonSolvane.Get();
    if (!more || !solvane) return;
    const float spacing = std::fabs(more->anchoredPosition.x - solvane->anchoredPosition.x);
    const auto positions = BottomRowPositions(int(row.size()), spacing);
    for (size_t k = 0; k < row.size(); ++k) row[k]->anchoredPosition.x = positions[k];
}

void UIMenu::_UpdateUIStates() {
    auto* core = _gameCore.Get();
    if (!core) return;

    if (auto* text = MainMenuStartCountText.Get())
        text->text = std::to_string(UIStarCount::TotalStars(core->Levels)) + "/78";

    const bool hard = core->Difficulty == Level::DifficultyEnum::Hard;
    if (auto* title = AdventuresDifficultyTitle.Get())
        title->TranslationID(hard ? "hard" : "normal");

    const int highest = Storage::HighestLevelEnabled();
    if (auto* hardMenu = MainMenuHardMenu.Get())
        if (auto* button = hardMenu->GetComponent<eng::Button>())
            button->interactable = highest > 12;

    const size_t b = hard ? 13 : 0;
    for (size_t k = 0; k < AdventuresMenuLevels.size(); ++k) {
        eng::Node* tile = AdventuresMenuLevels[k].Get();
        if (!tile) continue;
        const size_t i = b + k;
        if (eng::Node* buttonNode = UIScene::RequireChild(tile, "Button"))
            if (auto* button = buttonNode->GetComponent<eng::Button>())
                button->interactable = int(i) <= highest;
        int stars = 0;
        if (i < core->Levels.size()) {
            const int best = Storage::GetBestSeconds(*core->Levels[i], -1);
            if (best >= 0) stars = core->Levels[i]->StarCount(best);
        }
        if (stars == 0) {
            ShowStar(tile, "Star1", false, nullptr);
            ShowStar(tile, "Star2", false, nullptr);
            ShowStar(tile, "Star3", false, nullptr);
        } else {
            ShowStar(tile, "Star1", true, StarFullSprite);
            ShowStar(tile, "Star2", true, stars >= 2 ? StarFullSprite : StarEmptySprite);
            ShowStar(tile, "Star3", true, stars == 3 ? StarFullSprite : StarEmptySprite);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Animations

void UIMenu::_MoveConnectedMenusToMinX(float minX, std::function<void()> onEnd) {
    auto* strip = ConnectedMenus.Get();
    if (!strip) {
        if (onEnd) onEnd();
        return;
    }
    const float x0 = strip->anchorMin.x;
    const float y0 = strip->anchorMin.y;
    const int generation = ++_slideGeneration;
    _slideTarget = minX;
    auto stripRef = ConnectedMenus;
    // A newer slide takes the strip over; the older one still runs its end action.
    QorSpring::New(node())
        .From(x0)
        .To(minX)
        .OnUpdate(eng::Bind(this,
                            [stripRef, generation, y0](UIMenu& menu, float t) {
                                auto* r = stripRef.Get();
                                if (!r || menu._slideGeneration != generation) return;
                                r->anchorMin = {t, y0};
                                r->anchorMax = {t + 1.0f, y0 + 1.0f};
                            }))
        .OnEnd([onEnd = std::move(onEnd)] {
            if (onEnd) onEnd();
        });
}

int UIMenu::_BeginScreenAnimation(const eng::Node* screen) {
    return ++_screenGenerations[screen];
}

bool UIMenu::_IsCurrentAnimation(const eng::Node* screen, int generation) const {
    auto it = _screenGenerations.find(screen);
    return it != _screenGenerations.end() && it->second == generation;
}

void UIMenu::_PopIn(const eng::Ref<eng::RectTransform>& screen) {
    eng::Node* n = NodeOf(screen);
    if (!n) return;
    n->localScale = glm::vec3(0.0f);
    n->SetActive(true);
    const int generation = _BeginScreenAnimation(n);
    auto target = n->ref();
    QorSpring::New(n).OnUpdate(eng::Bind(this, [target, generation](UIMenu& menu, float t) {
        auto* screenNode = target.Get();
        if (!screenNode || !menu._IsCurrentAnimation(screenNode, generation)) return;
        screenNode->localScale = glm::vec3(t);
    }));
}

void UIMenu::_ShrinkOut(const eng::Ref<eng::RectTransform>& screen, std::function<void()> onEnd,
                        float endAt) {
    eng::Node* n = NodeOf(screen);
    if (!n) {
        if (onEnd) onEnd();
        return;
    }
    const int generation = _BeginScreenAnimation(n);
    auto target = n->ref();
    // The end action runs once: when the spring rests, or earlier when it first reaches
    // endAt (below 1: the screen is then all but gone).
    auto action = std::make_shared<std::function<void()>>(std::move(onEnd));
    auto fire = eng::Bind(this, [target, generation, action](UIMenu& menu) {
        auto* screenNode = target.Get();
        if (!screenNode || !menu._IsCurrentAnimation(screenNode, generation)) return;
        if (!*action) return;
        auto run = std::move(*action);
        *action = nullptr;
        run();
    });
    QorSpring::New(n)
        .Damping(QorSpring::NO_BOUNCE_DAMPING)
        .OnUpdate(eng::Bind(this,
                            [target, generation, endAt, fire](UIMenu& menu, float t) {
                                auto* screenNode = target.Get();
                                if (!screenNode ||
                                    !menu._IsCurrentAnimation(screenNode, generation))
                                    return;
                                screenNode->localScale = glm::vec3(1.0f - t);
                                if (endAt < 1.0f && t >= endAt) fire();
                            }))
        .OnEnd(fire);
}

void UIMenu::_MoveCube(int index) {
    if (auto* cube = _cubeAtMainMenu.Get()) cube->MoveCube(index);
}

bool UIMenu::_InState(GameState state) const {
    auto* core = _gameCore.Get();
    return core && core->GameState == state;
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
    title->text = LevelTitle(*_localizationAsset, language, level->Difficulty, *level);
}

std::string UIMenu::LevelTitle(const QorLocalizationAsset& table, QorLanguage language,
                               Level::DifficultyEnum difficulty, const Level& level) {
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
    std::string text =
        table.GetText(difficulty == Level::DifficultyEnum::Hard ? "hard" : "normal", language);
    text += " " + table.GetText(kind, language) + " " + table.GetText("level", language);
    if (level.Type != Level::TypeEnum::Endless) text += " " + std::to_string(level.DisplayIndex);
    return text;
}

// ---------------------------------------------------------------------------------------
// Main menu and sub-screens

void UIMenu::MainMenuLevelButtonPressed(const std::string& difficultyString) {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Main) return;
    SetActive(AdventuresMenu, true);
    _MoveCube(1);
    _MoveConnectedMenusToMinX(0.0f, nullptr);
    Level::DifficultyEnum difficulty = Level::DifficultyEnum::Normal;
    if (difficultyString == "Hard") {
        difficulty = Level::DifficultyEnum::Hard;
    } else if (difficultyString != "Normal") {
        eng::Log::Error("Unrecognized difficulty string: " + difficultyString);
    }
    core->GotoAdventures(difficulty);
    _UpdateUIStates();
}

void UIMenu::MainMenuBottomButtonPressed(const std::string& buttonType) {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Main) return;
    if (buttonType == "Star") {
        QorUtils::OpenProductForReview(QorUtils::StoreProductEnum::Zindle);
    } else if (buttonType == "Leaderboard") {
        QorGameCenter::Show();
    } else if (buttonType == "Languages") {
        SetActive(LanguagesMenu, true);
        _MoveCube(1);
        core->GotoLanguages();
        _MoveConnectedMenusToMinX(0.0f, nullptr);
    } else if (buttonType == "Solvane") {
        QorUtils::PresentSolvaneStore();
    } else if (buttonType == "More") {
        SetActive(MoreInfoMenu, true);
        _MoveCube(1);
        core->GotoMoreInfo();
        _MoveConnectedMenusToMinX(0.0f, nullptr);
    }
}

void UIMenu::MoreMenuButtonPressed(const std::string& buttonType) {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::MoreInfo) return;
    if (buttonType == "VelmarPrivacy") {
        Services::DataPrivacy().FetchPrivacyUrl(
            [](const std::string& url) { QorUtils::OpenURL(url); },
            [](const std::string& reason) {
                eng::Log::Warning("Failed to get data privacy page URL: " + reason);
            });
    } else if (buttonType == "AdMobPersonalizedAds") {
        const bool receive = !QorSettings::ShouldReceiveAdMobPersonalizedAds();
        QorSettings::SetReceiveAdMobPersonalizedAds(receive);
        if (auto* text = AdMobReceivePersonalizedAdsSwitchText.Get())
            text->text = receive ? "ON" : "OFF";
    } else if (buttonType == "SolvanePrivacy") {
        QorUtils::OpenURL(QorUtils::SOLVANE_PRIVACY_URL);
    } else if (buttonType == "Back") {
        _MoveCube(0);
        core->BackFromMoreInfo();
        _MoveConnectedMenusToMinX(1.0f, eng::Bind(this, [](UIMenu& menu) {
                                      // Opened again while sliding back: keep it.
                                      if (!menu._InState(GameState::MoreInfo))
                                          SetActive(menu.MoreInfoMenu, false);
                                  }));
    }
}

void UIMenu::LanguagesMenuPressed(const std::string& buttonType) {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Languages || buttonType != "Back") return;
    _MoveCube(0);
    core->BackFromLanguages();
    _MoveConnectedMenusToMinX(1.0f, eng::Bind(this, [](UIMenu& menu) {
                                  if (!menu._InState(GameState::Languages))
                                      SetActive(menu.LanguagesMenu, false);
                              }));
}

void UIMenu::AdventuresMenuBackButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Adventures) return;
    _MoveCube(0);
    _MoveConnectedMenusToMinX(1.0f, eng::Bind(this, [](UIMenu& menu) {
                                  if (!menu._InState(GameState::Adventures))
                                      SetActive(menu.AdventuresMenu, false);
                              }));
    core->BackToMain();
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
