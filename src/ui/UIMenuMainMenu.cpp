// The main menu and its sub-screens: the star total, the unlocked levels and the level list
// filled in, the bottom row laid out for the platform, and the buttons of the main menu, the
// level list, the language screen and the more-information screen.
#include <cmath>

#include "core/Storage.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizedText.h"
#include "locale/QorSettings.h"
#include "services/OutsideServices.h"
#include "services/QorGameCenter.h"
#include "services/QorUtils.h"
#include "services/Services.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"
#include "ui/UIStarCount.h"

using GameState = GameCore::GameStateEnum;

namespace {
using UIScene::SetActive;
// The sprite is assigned only when the star is shown, so callers that hide a star may pass nullptr
// without clearing its image.
void ShowStar(eng::Node* tile, const char* name, bool show,
              const std::shared_ptr<eng::Sprite>& sprite) {
    eng::Node* star = UIScene::RequireChild(tile, name);
    if (!star) return;
    star->SetActive(show);
    if (auto* image = star->GetComponent<eng::Image>(); image && show) image->sprite = sprite;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Filling in

std::vector<float> UIMenu::BottomRowPositions(int count, float spacing) {
    // Positions are centred on zero: count 4 with spacing 100 gives -150, -50, 50, 150, and count
    // 5 gives -200 to 200 with the middle button at 0. A count of zero gives an empty list.
    std::vector<float> positions;
    for (int k = 0; k < count; ++k)
        positions.push_back(-0.5f * spacing * float(count - 1) + float(k) * spacing);
    return positions;
}

// Collects the buttons in their left-to-right order, then spreads them evenly round the centre, so
// that a missing leaderboard button leaves no gap. The push_back order is the order on the screen.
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
            // Hidden as well as left out of the row; otherwise it would stay at its old place,
            // among the moved buttons.
            b->node()->SetActive(false);
        }
    }
    if (auto* b = MainMenuBottomButtonLanguage.Get()) row.push_back(b);
    if (auto* b = MainMenuBottomButtonSolvane.Get()) row.push_back(b);
    if (auto* b = MainMenuBottomButtonMore.Get()) row.push_back(b);

    auto* more = MainMenuBottomButtonMore.Get();
    auto* solvane = MainMenuBottomButtonSolvane.Get();
    if (!more || !solvane) return;
    // The spacing is read from two neighbours of the row before anything moves. They are still
    // neighbours afterwards, the same distance apart, so running this again changes nothing.
    const float spacing = std::fabs(more->anchoredPosition.x - solvane->anchoredPosition.x);
    const auto positions = BottomRowPositions(int(row.size()), spacing);
    for (size_t k = 0; k < row.size(); ++k) row[k]->anchoredPosition.x = positions[k];
}

// Refills the main menu and the level list from the core and the stored results. It reads the
// core's current difficulty, so the core has to be given a new one first.
void UIMenu::_UpdateUIStates() {
    auto* core = _gameCore.Get();
    if (!core) return;

    // The total after the slash is fixed text and does not follow the size of Levels.
    if (auto* text = MainMenuStartCountText.Get())
        text->text = std::to_string(UIStarCount::TotalStars(core->Levels)) + "/78";

    const bool hard = core->Difficulty == Level::DifficultyEnum::Hard;
    if (auto* title = AdventuresDifficultyTitle.Get())
        title->TranslationID(hard ? "hard" : "normal");

    // Levels are numbered in one sequence, with the hard ones from index 13 on. The hard menu
    // therefore opens when the highest enabled index reaches 13, the first hard level.
    const int highest = Storage::HighestLevelEnabled();
    if (auto* hardMenu = MainMenuHardMenu.Get())
        if (auto* button = hardMenu->GetComponent<eng::Button>())
            button->interactable = highest > 12;

    // Tile k stands for level b + k: on hard, tile 0 is level 13 and tile 2 is level 15. With a
    // highest enabled index of 14, only the first two hard tiles can be pressed.
    const size_t b = hard ? 13 : 0;
    for (size_t k = 0; k < AdventuresMenuLevels.size(); ++k) {
        eng::Node* tile = AdventuresMenuLevels[k].Get();
        if (!tile) continue;
        const size_t i = b + k;
        if (eng::Node* buttonNode = UIScene::RequireChild(tile, "Button"))
            if (auto* button = buttonNode->GetComponent<eng::Button>())
                button->interactable = int(i) <= highest;
        // Stays 0 for a tile beyond the end of the table and for a level without a stored time,
        // which comes back as the fallback -1. A stored time of 0 seconds still counts as a
        // result.
        int stars = 0;
        if (i < core->Levels.size()) {
            const int best = Storage::GetBestSeconds(*core->Levels[i], -1);
            if (best >= 0) stars = core->Levels[i]->StarCount(best);
        }
        // No stars hides all three images rather than showing empty ones. From one star on all
        // three are visible: a count of 2 gives full, full, empty.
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

// False without a core, so a slide's end action that asks this before hiding a screen then hides
// it.
bool UIMenu::_InState(GameState state) const {
    auto* core = _gameCore.Get();
    return core && core->GameState == state;
}

// ---------------------------------------------------------------------------------------
// Buttons

void UIMenu::MainMenuLevelButtonPressed(const std::string& difficultyString) {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Main) return;
    // The sub-screen is switched on before the strip moves, so that it is already there while it
    // slides in.
    SetActive(AdventuresMenu, true);
    _MoveCube(1);
    _MoveConnectedMenusToMinX(0.0f, nullptr);
    Level::DifficultyEnum difficulty = Level::DifficultyEnum::Normal;
    if (difficultyString == "Hard") {
        difficulty = Level::DifficultyEnum::Hard;
    } else if (difficultyString != "Normal") {
        // An unknown string is only logged; the press goes on with Normal.
        eng::Log::Error("Unrecognized difficulty string: " + difficultyString);
    }
    core->GotoAdventures(difficulty);
    // Comes after GotoAdventures, because the titles and tiles are filled from the core's
    // difficulty and not from the local variable.
    _UpdateUIStates();
}

// Languages and More switch on their sub-screen and slide the strip to 0, where its anchors span
// its parent. The other buttons call a service and leave the strip and the core alone; an unknown
// string does nothing.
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
        // The callbacks capture nothing of the menu, so an answer that arrives late does not touch
        // it.
        Services::DataPrivacy().FetchPrivacyUrl(
            [](const std::string& url) { QorUtils::OpenURL(url); },
            [](const std::string& reason) {
                eng::Log::Warning("Failed to get data privacy page URL: " + reason);
            });
    } else if (buttonType == "AdMobPersonalizedAds") {
        // The button is a toggle: the opposite of the stored setting is saved, and the label is
        // written from that same value.
        const bool receive = !QorSettings::ShouldReceiveAdMobPersonalizedAds();
        QorSettings::SetReceiveAdMobPersonalizedAds(receive);
        if (auto* text = AdMobReceivePersonalizedAdsSwitchText.Get())
            text->text = receive ? "ON" : "OFF";
    } else if (buttonType == "SolvanePrivacy") {
        QorUtils::OpenURL(QorUtils::SOLVANE_PRIVACY_URL);
    } else if (buttonType == "Back") {
        _MoveCube(0);
        // The core goes back before the slide is started: without a strip the end action runs at
        // once, and it decides by the core's state whether to hide the screen.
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
    // The state is read when the slide ends, not when Back was pressed. A newer slide does not
    // cancel this end action, so it must see whether the language screen has been opened again
    // meanwhile.
    _MoveConnectedMenusToMinX(1.0f, eng::Bind(this, [](UIMenu& menu) {
                                  if (!menu._InState(GameState::Languages))
                                      SetActive(menu.LanguagesMenu, false);
                              }));
}

void UIMenu::AdventuresMenuBackButtonPressed() {
    auto* core = _gameCore.Get();
    if (!core || core->GameState != GameState::Adventures) return;
    _MoveCube(0);
    // At 1 the strip lies one parent width to the right. The list stays active on the way there
    // and is hidden only at the end, unless the game is in Adventures again by then.
    _MoveConnectedMenusToMinX(1.0f, eng::Bind(this, [](UIMenu& menu) {
                                  if (!menu._InState(GameState::Adventures))
                                      SetActive(menu.AdventuresMenu, false);
                              }));
    core->BackToMain();
}
