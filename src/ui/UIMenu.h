#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameCore.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subscription.h"
#include "engine/system/Math.h"
#include "engine/system/PoolFunction.h"
#include "locale/QorLanguage.h"

namespace eng {
class AudioClip;
class AudioSource;
class Button;
class Label;
class Node;
class RectTransform;
class Sprite;
}  // namespace eng
class BannerAds;
class DecorationCube;
class QorLocalizationAsset;
class QorLocalizedText;

// The menu controller, on the root node of the UI canvas. It shows the screen that
// belongs to the game state, slides and pops screens in and out, fills in the main menu,
// the level list and the result screens, and serves every menu button. It drives the game
// only through GameCore's operations and follows it through GameCore's events.
//
// Screen placement: ConnectedMenus is a full-size strip moved by its horizontal anchors
// (min x = m, max x = m + 1). The main menu is on screen at m = 1, the sub-screens
// (levels, languages, more information; only the active one is seen) at m = 0, and the
// in-game screen at m = -1. The overlays are shown by their active flag and pop in or
// shrink away by scale.
class UIMenu : public eng::ComponentOf<UIMenu> {
  public:
    // ---- set in the scene ----
    std::shared_ptr<eng::AudioClip> TapAudio;
    eng::Ref<eng::RectTransform> ConnectedMenus;
    eng::Ref<eng::RectTransform> AdventuresMenu;
    eng::Ref<eng::RectTransform> PlayingMenu;
    eng::Ref<eng::RectTransform> PausedMenu;
    eng::Ref<eng::RectTransform> PlayedMenu;
    eng::Ref<eng::RectTransform> PlayingPrepInstructionsMenu;
    eng::Ref<eng::RectTransform> FailedMenu;
    eng::Ref<eng::RectTransform> TutorialMenu;
    eng::Ref<eng::RectTransform> MoreInfoMenu;
    eng::Ref<eng::RectTransform> LanguagesMenu;
    eng::Ref<eng::Label> MainMenuStartCountText;
    eng::Ref<eng::RectTransform> MainMenuBottomButtonStar;
    eng::Ref<eng::RectTransform> MainMenuBottomButtonLeaderboard;
    eng::Ref<eng::RectTransform> MainMenuBottomButtonLanguage;
    eng::Ref<eng::RectTransform> MainMenuBottomButtonSolvane;
    eng::Ref<eng::RectTransform> MainMenuBottomButtonMore;
    eng::Ref<eng::Label> PlayingMenuLevelNameText;
    eng::Ref<eng::RectTransform> PlayingMenuTimeInfo;
    eng::Ref<eng::RectTransform> PlayingMenuColorIndicators;
    eng::Ref<eng::Label> PlayedMenuTimeValueText;
    eng::Ref<QorLocalizedText> PlayedMenuBestLabelText;
    eng::Ref<eng::Label> PlayedMenuBestValueText;
    eng::Ref<eng::RectTransform> PlayedMenuShareButton;
    eng::Ref<eng::RectTransform> PlayedMenuStars;
    eng::Ref<QorLocalizedText> PrepInstructionText;
    eng::Ref<eng::Node> MainMenuHardMenu;
    eng::Ref<eng::RectTransform> TutorialTapInstruction;
    eng::Ref<eng::RectTransform> TutorialDetailInstruction;
    eng::Ref<eng::Button> FailedMenuPlayAdVideoToRecoverButton;
    eng::Ref<eng::Label> FailedMenuPlayAdVideoToRecoverButtonText;
    eng::Ref<eng::Label> AdMobReceivePersonalizedAdsSwitchText;
    std::vector<eng::Ref<eng::Node>> AdventuresMenuLevels;
    eng::Ref<QorLocalizedText> AdventuresDifficultyTitle;
    std::shared_ptr<eng::Sprite> StarFullSprite;
    std::shared_ptr<eng::Sprite> StarEmptySprite;
    eng::Ref<::BannerAds> BannerAds;
    // The confirm box of the quit question (back key on the main menu).
    eng::Ref<eng::RectTransform> AndroidQuitQuestionMenu;
    // Appended to shared results: the game's web page.
    std::string GamePageUrl;

    // Advert placements.
    static constexpr const char* REWARDED_VIDEO_PLACEMENT = "rewardedVideo";
    static constexpr const char* VIDEO_PLACEMENT = "video";

    UIMenu();

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- button handlers (bound in the scene) ----
    void MainMenuLevelButtonPressed(const std::string& difficultyString);
    void MainMenuBottomButtonPressed(const std::string& buttonType);
    void MoreMenuButtonPressed(const std::string& buttonType);
    void LanguagesMenuPressed(const std::string& buttonType);
    void AdventuresMenuBackButtonPressed();
    void PlayingMenuPauseButtonPressed();
    void PausedMenuResumeButtonPressed();
    void PausedMenuRestartButtonPressed();
    void PausedMenuLevelsButtonPressed();
    void PlayedMenuBackButtonPressed();
    void PlayedMenuNextLevelButtonPressed();
    void PlayedMenuPlayAgainButtonPressed();
    void PlayedMenuShareButtonPressed();
    void PlayingPrepInstructionsMenuOKButtonPressed();
    void FailedMenuRecoverButtonPressed();
    void FailedMenuTryAgainButtonPressed();
    void FailedMenuLevelsButtonPressed();
    void TutorialMenuTutorialInstructionWithNextButtonPressed();
    // The quit question's two buttons.
    void ConfirmAndroidQuit();
    void CancelAndroidQuit();
    // The platform back key: the quit question on the main menu, elsewhere what the
    // screen's Back (or pause) button does.
    void BackKeyPressed();

    // ---- texts ----
    // Whole seconds as minutes and seconds: 65 gives "1:05"; minutes never carry into hours.
    static std::string _ConvertElapsed(int elapsedSeconds);
    // Whole seconds as words: "1 minute and 15 seconds", "1分15秒钟", ...
    static std::string _ConvertElapsedToHumanReadable(QorLanguage language, int elapsedSeconds);
    // The text shared for a won play, before the page address is appended.
    // `typeTranslation` is the translation of the level's kind in `language`.
    static std::string ShareMessage(QorLanguage language, const Level& level, int elapsedSeconds,
                                    const std::string& typeTranslation);
    // The in-game title: difficulty, kind, "level" and the number (none for Endless).
    static std::string LevelTitle(const QorLocalizationAsset& table, QorLanguage language,
                                  Level::DifficultyEnum difficulty, const Level& level);
    // The same written over `out`, in the room it already has (a label's text is set at
    // every level start).
    static void WriteLevelTitle(std::string& out, const QorLocalizationAsset& table,
                                QorLanguage language, Level::DifficultyEnum difficulty,
                                const Level& level);
    // Horizontal positions of the bottom row's n buttons, centred with spacing s.
    static std::vector<float> BottomRowPositions(int count, float spacing);

    // The whole seconds of the current play (taken, or survived in Endless).
    int ElapsedWholeSeconds() const;

  private:
    void _AddButtonSFX(eng::Node* root);
    void _ButtonSFX();
    void _LayOutBottomRow();
    void _UpdateUIStates();
    void _MoveConnectedMenusToMinX(float minX, eng::PoolFunction<void()> onEnd);
    void _PopIn(const eng::Ref<eng::RectTransform>& screen);
    void _ShrinkOut(const eng::Ref<eng::RectTransform>& screen, eng::PoolFunction<void()> onEnd,
                    float endAt = 1.0f);
    void _GameStateChanged(GameCore::GameStateEnum oldState, GameCore::GameStateEnum newState);
    void _TutorialStateChanged(GameCore::TutorialStateEnum oldState,
                               GameCore::TutorialStateEnum newState);
    void _LevelPrepStateChanged(GameCore::LevelPrepStateEnum oldState,
                                GameCore::LevelPrepStateEnum newState);
    void _UpdatePlayingScreen();
    void _FollowPlay();
    // Runs a call into the game made by a menu button: the screens that the call leads to
    // are then that button's business, not the state follower's.
    template <class Call>
    void _FromMenus(Call&& call) {
        ++_menuCalls;
        call();
        --_menuCalls;
    }
    void _ShowPrepPanel();
    void _HidePrepPanel();
    void _FillPlayedMenu();
    void _FillFailedMenu();
    void _RecoverResult(int result);
    void _MoveCube(int index);
    void _ShowLevelList();
    void _RestrictToSafeArea(float bannerHeight);
    bool _InState(GameCore::GameStateEnum state) const;
    // Each screen animation gets a number; only the newest on a screen may move it or run
    // its end action, so a quick second press cannot be undone by an older animation.
    int _BeginScreenAnimation(const eng::Node* screen);
    bool _IsCurrentAnimation(const eng::Node* screen, int generation) const;

    glm::vec2 _referenceResolution{0.0f};
    eng::Ref<DecorationCube> _cubeAtMainMenu;
    eng::Ref<GameCore> _gameCore;
    eng::Ref<eng::AudioSource> _audioSource;
    std::shared_ptr<QorLocalizationAsset> _localizationAsset;

    int _slideGeneration = 0;
    // Where the strip was last sent (1 main menu, 0 sub-screens, -1 game screen).
    float _slideTarget = 1.0f;
    int _menuCalls = 0;
    // Bumped whenever the preparation panel is put up afresh or taken down with its play; a
    // tipping started for an earlier showing may then no longer start a level.
    int _prepPanelSession = 0;
    // Each screen's animation generation; a few screens, kept with their room.
    std::vector<std::pair<const eng::Node*, int>> _screenGenerations;
    // A copy (a clone of the menu) listens to nothing until its own Awake subscribes it.
    eng::Subscription _bannerSubscription;
    eng::Subscription _gameStateSubscription;
    eng::Subscription _prepStateSubscription;
    eng::Subscription _tutorialStateSubscription;
    eng::Subscription _levelFinishedSubscription;
};
