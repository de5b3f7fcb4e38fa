/*
 * Builds four full-screen overlays, each filling the safe area and laid over it by a veil that
 * goes in first, so that the screen's own pieces are later siblings drawn above it. Each function
 * stores references to its screen, and to the pieces the controller works on, in the UIMenu, and
 * each button calls back into that same controller. The star sprites are read from the menu while
 * the level-complete screen is built, so they have to be set beforehand. None of the four
 * functions hides its screen.
 */
#include "scene/OverlayScreens.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizedText.h"
#include "scene/MenuBuilder.h"
#include "scene/SceneArt.h"
#include "scene/SceneMetrics.h"
#include "scene/ScenePalette.h"
#include "scene/SceneSounds.h"
#include "ui/UIMenu.h"
#include "ui/UIWinCelebration.h"

using eng::Node;
using glm::vec2;
using glm::vec4;
using scene_palette::kButton;
using scene_palette::kButtonSoft;
using scene_palette::kInk;
using scene_palette::kLightInk;
using scene_palette::kPaper;
using scene_palette::kWhite;

// Stacks three buttons of equal size under a title. Only the title gets a landscape placement; the
// buttons are laid out from the middle of the screen, 180 units apart and 140 high, which leaves
// gaps of 40.
void BuildPausedMenu(MenuBuilder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "PausedMenu");
    menu.PausedMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    // This veil is given its own colour, where the other overlays here take the default one.
    b.Veil(screen, scene_palette::kCover);
    Node* title = b.Box(screen, "Title", {0.5f, 0.7f}, {0, 0}, {900, 160});
    b.Localized(title, "paused", scene_metrics::kTypeTitle, kWhite);
    // The title needs a higher anchor when the screen is low. In an area 1080 units high, 0.7
    // would centre it 216 above the middle, with its lower edge at 136, behind the resume button's
    // top at 190; at 0.83 the centre is about 356 and the lower edge about 281.
    b.Landscape(title, {0.5f, 0.83f}, {0, 0}, {900, 150});
    // The handler's name is written twice, as a string that names the button for the driver and as
    // the call in the lambda. Rename both together.
    Node* resume = b.Button(screen, "ResumeButton", {0.5f, 0.5f}, {0, 120}, {560, 140},
                            "PausedMenuResumeButtonPressed", "",
                            [](UIMenu& m) { m.PausedMenuResumeButtonPressed(); });
    b.Caption(resume, "Text", "resume", scene_metrics::kTypeBody);
    Node* restart = b.Button(screen, "RestartButton", {0.5f, 0.5f}, {0, -60}, {560, 140},
                             "PausedMenuRestartButtonPressed", "",
                             [](UIMenu& m) { m.PausedMenuRestartButtonPressed(); });
    b.Caption(restart, "Text", "restart", scene_metrics::kTypeBody);
    Node* levels = b.Button(
        screen, "LevelsButton", {0.5f, 0.5f}, {0, -240}, {560, 140},
        "PausedMenuLevelsButtonPressed", "", [](UIMenu& m) { m.PausedMenuLevelsButtonPressed(); },
        kButtonSoft);
    // Captions are white by default, so a button on the soft ground asks for ink instead.
    b.Caption(levels, "Text", "levels", scene_metrics::kTypeBody, kInk);
}

// Builds the result and its buttons, then hands the animated pieces to a UIWinCelebration on the
// same screen. Each piece placed directly on the screen gets a portrait place and a landscape one;
// nested pieces such as the stars and the count-up move with their parent.
void BuildPlayedMenu(MenuBuilder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "PlayedMenu");
    menu.PlayedMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    b.Veil(screen);
    // In a landscape window the result (title, stars, times) takes the left column and the
    // buttons the right one.
    constexpr float kLeft = -440.0f, kRight = 440.0f;
    // The celebration's burst flies out from behind the stars, under everything else.
    Node* burst = b.Box(screen, "WinBurst", {0.5f, 0.68f}, {0, 0}, {0, 0});
    // The burst is a point without size and has to share the stars' anchor and offset in both
    // orientations, or the pieces would fly out from somewhere else.
    b.Landscape(burst, {0.5f, 0.6f}, {kLeft, 0}, {0, 0});
    Node* title = b.Box(screen, "Title", {0.5f, 0.8f}, {0, 0}, {900, 160});
    b.Localized(title, "level_complete", scene_metrics::kTypeTitle, kWhite);
    b.Landscape(title, {0.5f, 0.8f}, {kLeft, 0}, {820, 150});
    // The level's name, filled in by the menu controller.
    Node* levelName = b.Box(screen, "PlayedMenuLevelName", {0.5f, 0.74f}, {0, 0}, {900, 80});
    b.Text(levelName, "", scene_metrics::kTypeSmall, kWhite);
    b.Landscape(levelName, {0.5f, 0.7f}, {kLeft, 0}, {820, 80});

    Node* stars = b.Box(screen, "PlayedMenuStars", {0.5f, 0.68f}, {0, 0}, {480, 150});
    b.Landscape(stars, {0.5f, 0.6f}, {kLeft, 0}, {480, 150});
    menu.PlayedMenuStars = eng::RefOf(stars->GetComponent<eng::RectTransform>());
    // The centres fall at -150, 0 and 150; with stars 130 wide that leaves gaps of 20 and outer
    // edges at 215 either side, inside the row's 480.
    for (int s = 0; s < 3; ++s) {
        Node* star = b.Box(stars, "Star" + std::to_string(s + 1), {0.5f, 0.5f},
                           {-150.0f + 150.0f * float(s), 0}, {130, 130});
        // The first star starts out full and the other two empty.
        b.Image(star, kWhite, false, s == 0 ? menu.StarFullSprite : menu.StarEmptySprite);
    }

    Node* timeLabel = b.Box(screen, "TimeLabel", {0.5f, 0.57f}, {-180, 0}, {320, 90});
    b.Localized(timeLabel, "time", scene_metrics::kTypeSmall, kWhite);
    Node* time = b.Box(screen, "PlayedMenuTimeValueText", {0.5f, 0.57f}, {180, 0}, {320, 90});
    menu.PlayedMenuTimeValueText =
        eng::RefOf(b.Text(time, "0:00", scene_metrics::kTypeBody, kWhite));
    Node* bestLabel = b.Box(screen, "PlayedMenuBestLabelText", {0.5f, 0.52f}, {-180, 0}, {320, 90});
    menu.PlayedMenuBestLabelText =
        eng::RefOf(b.Localized(bestLabel, "best", scene_metrics::kTypeSmall, kWhite));
    Node* best = b.Box(screen, "PlayedMenuBestValueText", {0.5f, 0.52f}, {180, 0}, {320, 90});
    menu.PlayedMenuBestValueText =
        eng::RefOf(b.Text(best, "0:00", scene_metrics::kTypeBody, kWhite));
    // Label and value sit 170 either side of the column's middle: centres at -610 and -270, each
    // 320 wide, so they cover -770 to -450 and -430 to -110 and stay left of the buttons, which
    // begin at 140.
    b.Landscape(timeLabel, {0.5f, 0.42f}, {kLeft - 170, 0}, {320, 90});
    b.Landscape(time, {0.5f, 0.42f}, {kLeft + 170, 0}, {320, 90});
    b.Landscape(bestLabel, {0.5f, 0.32f}, {kLeft - 170, 0}, {320, 90});
    b.Landscape(best, {0.5f, 0.32f}, {kLeft + 170, 0}, {320, 90});
    // The time counting up, over the time itself while it counts.
    Node* countUp = b.Box(time, "TimeCountUp", {0.5f, 0.5f}, {0, 0}, {320, 90});
    auto* countLabel = b.Text(countUp, "0:00", scene_metrics::kTypeBody, kWhite);
    countUp->SetActive(false);
    // Added only now because it takes references to the stars, times and burst built above.
    auto* celebration = screen->AddComponent<UIWinCelebration>();
    celebration->Stars = stars->ref();
    celebration->Time = menu.PlayedMenuTimeValueText;
    celebration->TimeCountUp = eng::RefOf(countLabel);
    // The menu holds this node's translated text component, while the celebration takes the plain
    // label on the same node.
    celebration->BestCaption = eng::RefOf(bestLabel->GetComponent<eng::Label>());
    celebration->Burst = burst->ref();
    celebration->StarFullSprite = menu.StarFullSprite;
    celebration->PieceSprite = scene_art::Swatch();
    // Sounds are indexed from 0, but their names count from 1, as the star nodes' names do.
    for (int s = 0; s < 3; ++s)
        celebration->StarAudio[size_t(s)] =
            scene_sounds::Star(s, "StarAudio" + std::to_string(s + 1));

    Node* next = b.Button(screen, "NextLevelButton", {0.5f, 0.5f}, {0, -120}, {600, 140},
                          "PlayedMenuNextLevelButtonPressed", "",
                          [](UIMenu& m) { m.PlayedMenuNextLevelButtonPressed(); });
    b.Caption(next, "Text", "next_level", scene_metrics::kTypeBody);
    b.Landscape(next, {0.5f, 0.5f}, {kRight, 190}, {600, 140});
    Node* again = b.Button(
        screen, "PlayAgainButton", {0.5f, 0.5f}, {0, -290}, {600, 140},
        "PlayedMenuPlayAgainButtonPressed", "",
        [](UIMenu& m) { m.PlayedMenuPlayAgainButtonPressed(); }, kButtonSoft);
    b.Caption(again, "Text", "play_again", scene_metrics::kTypeBody, kInk);
    b.Landscape(again, {0.5f, 0.5f}, {kRight, 20}, {600, 140});
    Node* back = b.Button(
        screen, "BackButton", {0.5f, 0.5f}, {-160, -460}, {280, 130}, "PlayedMenuBackButtonPressed",
        "", [](UIMenu& m) { m.PlayedMenuBackButtonPressed(); }, kButtonSoft);
    b.Caption(back, "Text", "levels", scene_metrics::kTypeSmall, kInk);
    // The two small buttons share the width of one large one: centres at 280 and 600, each 280
    // wide, cover 140 to 420 and 460 to 740, matching the edges of a 600-wide button centred at
    // 440.
    b.Landscape(back, {0.5f, 0.5f}, {kRight - 160, -150}, {280, 130});
    Node* share = b.Button(
        screen, "PlayedMenuShareButton", {0.5f, 0.5f}, {160, -460}, {280, 130},
        "PlayedMenuShareButtonPressed", "", [](UIMenu& m) { m.PlayedMenuShareButtonPressed(); },
        kButtonSoft);
    b.Caption(share, "Text", "share", scene_metrics::kTypeSmall, kInk);
    b.Landscape(share, {0.5f, 0.5f}, {kRight + 160, -150}, {280, 130});
    menu.PlayedMenuShareButton = eng::RefOf(share->GetComponent<eng::RectTransform>());
}

// Offers a video for more time above the usual retry and levels buttons.
void BuildFailedMenu(MenuBuilder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "FailedMenu");
    menu.FailedMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    b.Veil(screen);
    Node* title = b.Box(screen, "Title", {0.5f, 0.72f}, {0, 0}, {900, 160});
    b.Localized(title, "times_up", scene_metrics::kTypeTitle, kWhite);
    b.Landscape(title, {0.5f, 0.86f}, {0, 0}, {900, 150});

    Node* recover = b.Button(screen, "FailedMenuPlayAdVideoToRecoverButton", {0.5f, 0.5f}, {0, 140},
                             {600, 170}, "FailedMenuRecoverButtonPressed", "",
                             [](UIMenu& m) { m.FailedMenuRecoverButtonPressed(); });
    // The menu keeps the Button component here, not the rectangle it keeps for the share button.
    menu.FailedMenuPlayAdVideoToRecoverButton = eng::RefOf(recover->GetComponent<eng::Button>());
    // Two lines take the place of the usual single caption: this one has the upper half of the
    // button, the seconds the lower 55 percent. At a height of 170 the two rectangles overlap by
    // 8.5 units.
    b.Localized(b.Rect(recover, "Caption", {0, 0.5f}, {1, 1}), "watch_video_for_time",
                scene_metrics::kTypeCaption, kWhite);
    Node* seconds = b.Rect(recover, "FailedMenuPlayAdVideoToRecoverButtonText", {0, 0}, {1, 0.55f});
    // The menu holds this label, so the text given here is just its starting value.
    menu.FailedMenuPlayAdVideoToRecoverButtonText =
        eng::RefOf(b.Text(seconds, "+10s", scene_metrics::kTypeHeading, kWhite));

    Node* again = b.Button(
        screen, "TryAgainButton", {0.5f, 0.5f}, {0, -60}, {600, 140},
        "FailedMenuTryAgainButtonPressed", "",
        [](UIMenu& m) { m.FailedMenuTryAgainButtonPressed(); }, kButtonSoft);
    b.Caption(again, "Text", "try_again", scene_metrics::kTypeBody, kInk);
    Node* levels = b.Button(
        screen, "LevelsButton", {0.5f, 0.5f}, {0, -230}, {600, 140},
        "FailedMenuLevelsButtonPressed", "", [](UIMenu& m) { m.FailedMenuLevelsButtonPressed(); },
        kButtonSoft);
    b.Caption(levels, "Text", "levels", scene_metrics::kTypeBody, kInk);
}

// Asks in a small panel rather than across the whole screen; question and buttons are children of
// the panel and move with it.
void BuildQuitQuestion(MenuBuilder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "AndroidQuitQuestionMenu");
    menu.AndroidQuitQuestionMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    b.Veil(screen);
    Node* box = b.Box(screen, "Box", {0.5f, 0.5f}, {0, 0}, {820, 460});
    b.Panel(box, kPaper, true);
    b.Localized(b.Rect(box, "Question", {0.05f, 0.5f}, {0.95f, 0.92f}), "quit_question",
                scene_metrics::kTypeBody);
    // The buttons hang from the panel's bottom edge. Centred 110 above it and 130 high, they reach
    // up to 175, below the question, which starts at half of 460, or 230.
    Node* quit = b.Button(box, "QuitButton", {0.5f, 0.0f}, {-190, 110}, {320, 130},
                          "ConfirmAndroidQuit", "", [](UIMenu& m) { m.ConfirmAndroidQuit(); });
    b.Caption(quit, "Text", "quit", scene_metrics::kTypeBody);
    Node* cancel = b.Button(
        box, "CancelButton", {0.5f, 0.0f}, {190, 110}, {320, 130}, "CancelAndroidQuit", "",
        [](UIMenu& m) { m.CancelAndroidQuit(); }, kButtonSoft);
    b.Caption(cancel, "Text", "cancel", scene_metrics::kTypeBody, kInk);
}
