// The end of a play: the won, failed and pause screens, their buttons, the recovery by a
// rewarded video, the time formats and the shared message.
#include <cmath>
#include <cstdlib>

#include "anim/QorSpring.h"
#include "core/Storage.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorLocalizedText.h"
#include "locale/QorSettings.h"
#include "services/OutsideServices.h"
#include "services/QorShare.h"
#include "services/QorUtils.h"
#include "services/Services.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"
#include "ui/UIToast.h"

using GameState = GameCore::GameStateEnum;

namespace {
using UIScene::SetActive;
void SetStarSprite(const eng::Ref<eng::RectTransform>& group, const char* name,
                   const std::shared_ptr<eng::Sprite>& sprite) {
    auto* r = group.Get();
    if (!r) return;
    if (eng::Node* star = UIScene::RequireChild(r->node(), name))
        if (auto* image = star->GetComponent<eng::Image>()) image->sprite = sprite;
}

// A path under the home folder as "~/…", which is how a player would type it.
std::string ShortPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    const std::string prefix = std::string(home) + "/";
    if (path.compare(0, prefix.size(), prefix) == 0) return "~/" + path.substr(prefix.size());
    return path;
}
// How far the won screen has shrunk when Next level starts the next play.
constexpr float kNextLevelOverlap = 0.85f;
}  // namespace

// The level list is the sub-screen the strip slides to when a play is left. A play started
// without passing through the list (a restart, or a script's direct start) left it hidden.
void UIMenu::_ShowLevelList() {
    SetActive(AdventuresMenu, true);
    SetActive(LanguagesMenu, false);
    SetActive(MoreInfoMenu, false);
}

int UIMenu::ElapsedWholeSeconds() const {
    auto* core = _gameCore.Get();
    if (!core || !core->CurrentLevel) return 0;
    const float e = core->GetElapsedSeconds();
    // Truncated toward zero; values no play can reach are clamped instead of overflowing.
    if (!(e > -2.0e9f && e < 2.0e9f)) return e > 0 ? 2000000000 : 0;
    return int(e);
}

// ---------------------------------------------------------------------------------------
// Won screen

void UIMenu::_FillPlayedMenu() {
    auto* core = _gameCore.Get();
    if (!core || !core->CurrentLevel) return;
    Level& level = *core->CurrentLevel;
    const bool endless = level.Type == Level::TypeEnum::Endless;
    const int d = endless ? 0 : 99999;
    int best = Storage::GetBestSeconds(level, d);
    const int e = ElapsedWholeSeconds();
    bool newBest = false;

    if (endless) {
        // Survived longer is better. The first finish asks for a rating instead of an advert.
        bool mayShowVideo = true;
        if (best == d) {
            QorUtils::RequestForReview();
            mayShowVideo = false;
        }
        if (best < e) {
            best = e;
            Storage::SetBestSeconds(level, e);
            newBest = true;
        } else if (mayShowVideo && Services::Video().IsReady(VIDEO_PLACEMENT) &&
                   eng::Random::Value() < 0.5f) {
            Services::Video().Show(VIDEO_PLACEMENT, {});
        }
    } else if (e < best) {
        best = e;
        Storage::SetBestSeconds(level, e);
        newBest = true;
    }

    if (auto* text = PlayedMenuTimeValueText.Get()) text->text = _ConvertElapsed(e);
    if (auto* text = PlayedMenuBestValueText.Get()) text->text = _ConvertElapsed(best);
    if (auto* caption = PlayedMenuBestLabelText.Get())
        caption->TranslationID(newBest ? "new_best" : "best");

    const int stars = level.StarCount(e);
    SetStarSprite(PlayedMenuStars, "Star2", stars >= 2 ? StarFullSprite : StarEmptySprite);
    SetStarSprite(PlayedMenuStars, "Star3", stars == 3 ? StarFullSprite : StarEmptySprite);

    // The level's name over the stars, so that the screen (and the picture shared from it)
    // says what was won.
    if (eng::Node* playedNode = PlayedMenu.Get() ? PlayedMenu.Get()->node() : nullptr)
        if (eng::Node* name = playedNode->FindDeep("PlayedMenuLevelName"))
            if (auto* label = name->GetComponent<eng::Label>(); label && _localizationAsset) {
                const QorLanguage language = QorSettings::GetLanguage();
                label->font = _localizationAsset->GetFont(language);
                WriteLevelTitle(label->text, *_localizationAsset, language, level.Difficulty,
                                level);
            }

    // After the last level of the table there is nothing to go on to: no Next level button.
    if (auto* playedNode = PlayedMenu.Get() ? PlayedMenu.Get()->node() : nullptr) {
        const bool hasNext =
            !core->Levels.empty() && core->Levels.back().get() != core->CurrentLevel;
        if (eng::Node* next = playedNode->FindDeep("NextLevelButton")) next->SetActive(hasNext);
    }
}

void UIMenu::PlayedMenuBackButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Played) return;
    _ShowLevelList();
    _MoveConnectedMenusToMinX(0.0f, eng::Bind(this, [](UIMenu& menu) {
                                  SetActive(menu.PlayingMenu, true);
                                  if (!menu._InState(GameState::Played))
                                      SetActive(menu.PlayedMenu, false);
                              }));
    core->BackToAdventures(core->Difficulty);
}

// Next level, Play again and Try again close their screen first and then start; the start
// is made only if the game is still where the press left it (a second press, or another
// button pressed during the closing, must not start a second play).
void UIMenu::PlayedMenuNextLevelButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Played) return;
    _ShrinkOut(PlayedMenu,
               eng::Bind(this,
                         [](UIMenu& menu) {
                             auto* c = menu._gameCore.Get();
                             if (!c) return;
                             if (c->GameState == GameState::Played)
                                 menu._FromMenus([c] { c->StartNextLevel(); });
                             if (c->GameState == GameState::Played) {
                                 // Nothing followed: the result stays up rather than closing onto
                                 // an empty game.
                                 menu._PopIn(menu.PlayedMenu);
                                 return;
                             }
                             SetActive(menu.PlayedMenu, false);
                             SetActive(menu.PlayingMenu, true);
                         }),
               // The next block starts to arrive as the result leaves rather than after
               // its last sliver has gone, so the screen is never empty between the two.
               kNextLevelOverlap);
}

void UIMenu::PlayedMenuPlayAgainButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Played) return;
    _ShrinkOut(PlayedMenu, eng::Bind(this, [](UIMenu& menu) {
                   auto* c = menu._gameCore.Get();
                   if (!c) return;
                   if (c->GameState == GameState::Played)
                       menu._FromMenus([c] { c->StartLevel(nullptr); });
                   SetActive(menu.PlayedMenu, false);
                   SetActive(menu.PlayingMenu, true);
               }));
}

void UIMenu::PlayedMenuShareButtonPressed() {
    if (!QorShare::ShareSupported()) return;
    auto* core = _gameCore.Get();
    if (!core || !core->CurrentLevel) return;
    const Level& level = *core->CurrentLevel;
    const QorLanguage language = QorSettings::GetLanguage();
    const std::string typeTranslation =
        _localizationAsset ? _localizationAsset->GetText(level.LevelTypeLocalizationID, language)
                           : std::string();
    const std::string text =
        ShareMessage(language, level, ElapsedWholeSeconds(), typeTranslation) + " " + GamePageUrl;
    std::string picture;
    bool shared = false;
    {
        const eng::Subscription listening =
            QorShare::Shared.Subscribe([&](const std::string&, const std::string& path) {
                picture = path;
                shared = true;
            });
        QorShare::Share(text, "sharing_image");
    }
    // Where the text went to the clipboard nothing else tells the player that anything
    // happened, or where the picture is; a share sheet speaks for itself.
    const auto platform = eng::Platform::Current();
    const bool sheet = platform == eng::RuntimePlatform::Android ||
                       (platform == eng::RuntimePlatform::Web && QorShare::ShareSheet());
    if (!shared)
        UIToast::Show("share_failed");
    else if (!sheet)
        UIToast::Show("share_copied", ShortPath(picture));
}

// ---------------------------------------------------------------------------------------
// Failed screen

void UIMenu::_FillFailedMenu() {
    auto* core = _gameCore.Get();
    if (!core || !core->CurrentLevel) return;
    const Level& level = *core->CurrentLevel;
    const bool offer = !level.HasUsedTheRecoverOption && level.Type != Level::TypeEnum::Endless &&
                       !level.IsTutorial() && Services::Video().IsReady(REWARDED_VIDEO_PLACEMENT);
    if (offer)
        if (auto* text = FailedMenuPlayAdVideoToRecoverButtonText.Get())
            text->text = "+" + std::to_string(level.RecoverSeconds()) + "s";
    if (auto* button = FailedMenuPlayAdVideoToRecoverButton.Get()) button->node()->SetActive(offer);
}

void UIMenu::FailedMenuRecoverButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Failed || !core->CurrentLevel) return;
    if (core->CurrentLevel->HasUsedTheRecoverOption ||
        !Services::Video().IsReady(REWARDED_VIDEO_PLACEMENT)) {
        if (auto* button = FailedMenuPlayAdVideoToRecoverButton.Get())
            button->node()->SetActive(false);
        return;
    }
    // Nothing of the menus is drawn over the video.
    if (auto* canvas = GetComponent<eng::Canvas>()) canvas->SetEnabled(false);
    ShowOptions options;
    options.resultCallback =
        eng::Bind(this, [](UIMenu& menu, ShowResult result) { menu._RecoverResult(int(result)); });
    Services::Video().Show(REWARDED_VIDEO_PLACEMENT, std::move(options));
}

void UIMenu::_RecoverResult(int resultValue) {
    const auto result = ShowResult(resultValue);
    if (auto* canvas = GetComponent<eng::Canvas>()) canvas->SetEnabled(true);
    auto* core = _gameCore.Get();
    if (result != ShowResult::Finished) {
        eng::Log::Error(std::string("The ad was not successfully finished, show result = ") +
                        ShowResultName(result));
        return;
    }
    // The play this video was for must still be waiting on the failed screen.
    if (!core || core->GameState != GameState::Failed || !core->CurrentLevel) return;
    Level& level = *core->CurrentLevel;
    level.HasUsedTheRecoverOption = true;
    level.SecondsLeft += float(level.RecoverSeconds());
    _FromMenus([core] { core->GotoState(GameState::Playing); });
    _ShrinkOut(FailedMenu, eng::Bind(this, [](UIMenu& menu) {
                   auto* c = menu._gameCore.Get();
                   if (!c) return;
                   // The clock and the taps resume only now that the screen has gone.
                   c->PlayingLevelShouldHoldOnTimingAndInput = false;
                   SetActive(menu.FailedMenu, false);
                   SetActive(menu.PlayingMenu, true);
               }));
}

void UIMenu::FailedMenuTryAgainButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Failed) return;
    _ShrinkOut(FailedMenu, eng::Bind(this, [](UIMenu& menu) {
                   auto* c = menu._gameCore.Get();
                   if (!c) return;
                   if (c->GameState == GameState::Failed)
                       menu._FromMenus([c] { c->StartLevel(nullptr); });
                   if (c->GameState != GameState::Failed) SetActive(menu.FailedMenu, false);
                   SetActive(menu.PlayingMenu, true);
               }));
}

void UIMenu::FailedMenuLevelsButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Failed) return;
    _ShowLevelList();
    _MoveConnectedMenusToMinX(0.0f, eng::Bind(this, [](UIMenu& menu) {
                                  if (!menu._InState(GameState::Failed))
                                      SetActive(menu.FailedMenu, false);
                                  SetActive(menu.PlayingMenu, true);
                              }));
    core->BackToAdventures(core->Difficulty);
}

// ---------------------------------------------------------------------------------------
// Pause screen

void UIMenu::PlayingMenuPauseButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Playing) return;
    core->GotoPausedIfItsPlaying();
    _PopIn(PausedMenu);
}

void UIMenu::PausedMenuResumeButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Paused) return;
    _FromMenus([core] { core->ResumeFromPaused(); });
    _ShrinkOut(PausedMenu, eng::Bind(this, [](UIMenu& menu) {
                   auto* c = menu._gameCore.Get();
                   if (!c) return;
                   // The clock restarts only once the pause screen has gone.
                   c->PlayingLevelShouldHoldOnTimingAndInput = false;
                   SetActive(menu.PausedMenu, false);
               }));
}

void UIMenu::PausedMenuRestartButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Paused) return;
    _ShrinkOut(PausedMenu, eng::Bind(this, [](UIMenu& menu) {
                   auto* c = menu._gameCore.Get();
                   if (!c) return;
                   if (c->GameState == GameState::Paused)
                       menu._FromMenus([c] { c->StartLevel(nullptr); });
                   SetActive(menu.PausedMenu, false);
               }));
}

void UIMenu::PausedMenuLevelsButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Paused) return;
    _ShowLevelList();
    _MoveConnectedMenusToMinX(0.0f, eng::Bind(this, [](UIMenu& menu) {
                                  if (!menu._InState(GameState::Paused))
                                      SetActive(menu.PausedMenu, false);
                              }));
    core->BackToAdventures(core->Difficulty);
}

// ---------------------------------------------------------------------------------------
// Texts

std::string UIMenu::_ConvertElapsed(int s) {
    const int minutes = s / 60;
    const int rest = s % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string UIMenu::_ConvertElapsedToHumanReadable(QorLanguage language, int s) {
    const int m = s / 60;
    const int r = s % 60;
    const std::string rs = std::to_string(r);
    const std::string ms = std::to_string(m);
    switch (language) {
        case QorLanguage::ChineseSimplified:
            if (m == 0) return rs + "秒钟";
            if (r == 0) return ms + "分钟";
            return ms + "分" + rs + "秒钟";
        case QorLanguage::ChineseTraditional:
            if (m == 0) return rs + "秒鐘";
            if (r == 0) return ms + "分鐘";
            return ms + "分" + rs + "秒鐘";
        case QorLanguage::English:
        default: {
            if (m == 0) return r == 1 ? "one second" : rs + " seconds";
            const std::string minutePart = m == 1 ? "1 minute" : ms + " minutes";
            if (r == 0) return minutePart;
            if (r == 1) return minutePart + " and 1 second";
            return minutePart + " and " + rs + " seconds";
        }
    }
}

std::string UIMenu::ShareMessage(QorLanguage language, const Level& level, int elapsedSeconds,
                                 const std::string& typeTranslation) {
    const std::string h = _ConvertElapsedToHumanReadable(language, elapsedSeconds);
    const bool endless = level.Type == Level::TypeEnum::Endless;
    switch (language) {
        case QorLanguage::ChineseTraditional:
            if (endless) return "我在 #星格星格 遊戲中的『無盡』關卡堅持了" + h + "! #Zindle";
            return "我在 #星格星格 遊戲中的『" + typeTranslation + "』關卡花了" + h +
                   "過關! #Zindle";
        case QorLanguage::ChineseSimplified:
            if (endless) return "我在 #星格星格 游戏中的『无尽』关卡坚持了" + h + "! #Zindle";
            return "我在 #星格星格 游戏中的『" + typeTranslation + "』关卡花了" + h +
                   "过关! #Zindle";
        case QorLanguage::English:
        default: {
            const std::string d =
                level.Difficulty == Level::DifficultyEnum::Hard ? "Hard" : "Normal";
            if (endless) return "I sticked " + h + " at the " + d + " Endless Level in #Zindle!";
            const std::string k = level.Type == Level::TypeEnum::ThreeD  ? "3D"
                                  : level.Type == Level::TypeEnum::Space ? "Space"
                                                                         : "Gravity";
            return "I scored " + h + " at " + d + " " + k + " Level " +
                   std::to_string(level.DisplayIndex) + " in #Zindle!";
        }
    }
}
