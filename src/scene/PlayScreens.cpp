#include "scene/PlayScreens.h"

#include <string>

#include "core/CameraFit.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizedText.h"
#include "scene/MenuBuilder.h"
#include "scene/SceneArt.h"
#include "scene/SceneMetrics.h"
#include "scene/ScenePalette.h"
#include "scene/SceneSounds.h"
#include "scene/SceneSymbols.h"
#include "ui/UIClockPulse.h"
#include "ui/UIColorIndicators.h"
#include "ui/UIMenu.h"
#include "ui/UITapInstructionAnimation.h"
#include "ui/UITimeText.h"
#include "ui/UITimebar.h"
#include "ui/UITutorialHintPlacement.h"
#include "ui/UITutorialPanelLayout.h"
#include "ui/UITutorialTapCaption.h"

using eng::Node;
using glm::vec2;
using glm::vec4;
using scene_palette::kButton;
using scene_palette::kButtonSoft;
using scene_palette::kInk;
using scene_palette::kLightInk;
using scene_palette::kPaper;
using scene_palette::kWhite;

void BuildPlayingMenu(MenuBuilder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "PlayingMenu", {1, 0}, {2, 1});
    menu.PlayingMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    Node* title = b.Box(screen, "PlayingMenuLevelNameText", {0.5f, 1.0f}, {0, -110}, {900, 100});
    menu.PlayingMenuLevelNameText =
        eng::RefOf(b.Text(title, "", scene_metrics::kTypeBody, kLightInk));
    // A landscape window has the room beside the block rather than above and below it:
    // title and clock go to the upper left, the colour panel to the left middle.
    b.Landscape(title, {0.0f, 1.0f}, {510, -80}, {900, 100});

    // The clock and the bar that fills as time runs out, with the two star limits on it.
    Node* info = b.Box(screen, "PlayingMenuTimeInfo", {0.5f, 1.0f}, {0, -230}, {900, 110});
    menu.PlayingMenuTimeInfo = eng::RefOf(info->GetComponent<eng::RectTransform>());
    b.Landscape(info, {0.0f, 1.0f}, {510, -190}, {900, 110});
    Node* clock = b.Box(info, "TimeText", {0.0f, 0.5f}, {90, 0}, {180, 100});
    b.Text(clock, "0:00", scene_metrics::kTypeBody, kLightInk);
    clock->AddComponent<UITimeText>();
    clock->AddComponent<UIClockPulse>()->TickAudio = scene_sounds::Tick("TickAudio");
    // The time left shows in a clear blue and the time gone in white growing from the left;
    // a pale grey track made the two nearly the same.
    Node* bar = b.Rect(info, "Timebar", {0.22f, 0.3f}, {1.0f, 0.7f});
    b.Image(bar, kButton)->cornerRadius = scene_metrics::kCornerRound;
    Node* white = b.Rect(bar, "Whitebar", {0, 0}, {0, 1});
    b.Image(white, kWhite)->cornerRadius = scene_metrics::kCornerRound;
    for (const char* name : {"2Stars", "3Stars"}) {
        Node* marker = b.Rect(bar, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44});
        b.Image(marker, kWhite, false, menu.StarFullSprite);
    }
    bar->AddComponent<UITimebar>();

    // Swatches with the number of cubes left of each colour: two rows of four at most. The
    // controller spaces the columns 100 units apart, so the panel is built at that pitch and
    // drawn larger by its scale, which keeps swatches and counts easy to read at a glance.
    Node* colors = b.Box(screen, "PlayingMenuColorIndicators", {0.5f, 0.0f}, {0, 300}, {440, 260});
    colors->localScale = glm::vec3(1.35f);
    b.Landscape(colors, {0.0f, 0.5f}, {420, 110}, {440, 260});
    menu.PlayingMenuColorIndicators = eng::RefOf(colors->GetComponent<eng::RectTransform>());
    auto swatch = scene_art::Swatch();
    for (int r = 0; r < 2; ++r) {
        Node* row = b.Box(colors, "Row" + std::to_string(r + 1), {0.5f, 0.5f},
                          {0, r == 0 ? 0.0f : -130.0f}, {440, 130});
        for (int c = 0; c < 4; ++c) {
            Node* column = b.Box(row, "Col" + std::to_string(c + 1), {0.5f, 0.5f},
                                 {-150.0f + 100.0f * float(c), 0}, {96, 130});
            Node* color = b.Box(column, "Color", {0.5f, 0.5f}, {0, 20}, {72, 72});
            b.Image(color, kWhite, false, swatch);
            Node* symbol = b.Box(color, "Symbol", {0.5f, 0.5f}, {0, 0}, {44, 44});
            b.Image(symbol, kWhite, false);
            symbol->SetActive(false);
            b.Text(b.Box(column, "Count", {0.5f, 0.0f}, {0, 20}, {96, 40}), "0", 38, kLightInk);
        }
    }
    colors->AddComponent<UIColorIndicators>()->SymbolSprites = scene_symbols::Pictures();

    // The room the camera frames the block into where the game has a screen of its own
    // (CameraFit): below the clock and above the colour panel in portrait, right of the
    // title, clock and panel (and left of the pause button) in landscape. The tutorial
    // shows neither clock nor panel but its messages, which hang from below the pause
    // button down to 548 units from the top at their tallest (two lines): its block goes
    // below them in portrait and where a level's goes in landscape, right of them.
    Node* blockArea = b.Rect(screen, "PlayingMenuBlockArea", {0, 0}, {1, 1}, {0, 50}, {-80, -700});
    b.Landscape(blockArea, {0, 0}, {1, 1}, {405, 0}, {-1170, -80});
    Node* tutorialArea =
        b.Rect(screen, "PlayingMenuTutorialBlockArea", {0, 0}, {1, 1}, {0, -275}, {-80, -630});
    b.Landscape(tutorialArea, {0, 0}, {1, 1}, {405, 0}, {-1170, -80});
    if (eng::Node* camera = eng::World::Current()->FindWithTag("MainCamera"))
        if (auto* fit = camera->GetComponent<CameraFit>()) {
            fit->BlockArea = eng::RefOf(blockArea->GetComponent<eng::RectTransform>());
            fit->TutorialBlockArea = eng::RefOf(tutorialArea->GetComponent<eng::RectTransform>());
            fit->BlockAreaScreen = menu.PlayingMenu;
            fit->BlockAreaRest = eng::RefOf(strip->Parent()->GetComponent<eng::RectTransform>());
            fit->Banner = menu.BannerAds;
        }

    Node* pause = b.Button(
        screen, "PlayingMenuPauseButton", {1.0f, 1.0f}, {-100, -110}, {120, 120},
        "PlayingMenuPauseButtonPressed", "", [](UIMenu& m) { m.PlayingMenuPauseButtonPressed(); },
        kButtonSoft);
    pause->GetComponent<eng::Image>()->cornerRadius = scene_metrics::kCornerRound;
    b.IconCaption(pause, "II", scene_metrics::kTypeBody, scene_art::Pause(), kInk);
}

void BuildTutorialMenu(MenuBuilder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "TutorialMenu");
    menu.TutorialMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    // The hint's right edge stays at the anchor and its left edge flips sides of it between
    // the two taps it points at: left of the anchor the rectangle is centred on the first
    // cube, right of it the rectangle is inside out and its picture, mirrored, centred on the
    // second (UITutorialHintPlacement keeps the anchor where that puts the picture over the
    // cube the camera shows). It never catches the pointer meant for the cubes.
    Node* hint = b.Rect(screen, "TutorialTapInstruction", {0.5f, 0.447f}, {0.5f, 0.447f}, {0, 0},
                        {200, 150}, {1.0f, 0.5f});
    auto* hintImage = b.Image(hint, kWhite, false, scene_art::TapHint());
    hintImage->preserveAspect = true;
    hint->AddComponent<UITapInstructionAnimation>();
    hint->AddComponent<UITutorialHintPlacement>();
    menu.TutorialTapInstruction = eng::RefOf(hint->GetComponent<eng::RectTransform>());

    // The box hangs from a top edge below the pause button; its height follows what it
    // shows (UITutorialPanelLayout), so its lines and Next stay inside it.
    Node* box = b.Box(screen, "TutorialDetailInstruction", {0.5f, 1.0f}, {0, -380}, {960, 360});
    b.Panel(box, vec4(kPaper.r, kPaper.g, kPaper.b, 0.92f));
    b.Landscape(box, {0.0f, 1.0f}, {440, -300}, {760, 420});
    b.Localized(b.Rect(box, "TopTitle", {0.05f, 0.55f}, {0.95f, 0.95f}), "tutorial_two_matches",
                scene_metrics::kTypeSmall);
    b.Localized(b.Rect(box, "BottomTitle", {0.05f, 0.05f}, {0.95f, 0.5f}),
                "tutorial_try_another_two", scene_metrics::kTypeSmall);
    Node* next =
        b.Button(box, "Next", {0.5f, 0.0f}, {0, 20}, {300, 100},
                 "TutorialMenuTutorialInstructionWithNextButtonPressed", "",
                 [](UIMenu& m) { m.TutorialMenuTutorialInstructionWithNextButtonPressed(); });
    b.Caption(next, "Text", "next", scene_metrics::kTypeSmall);
    box->AddComponent<UITutorialPanelLayout>();

    // While the hint points at a cube, a box in the same place says what to do.
    Node* tapCaption = b.Box(screen, "TutorialTapCaption", {0.5f, 1.0f}, {0, -300}, {960, 200});
    b.Panel(tapCaption, vec4(kPaper.r, kPaper.g, kPaper.b, 0.92f));
    b.Landscape(tapCaption, {0.0f, 1.0f}, {440, -190}, {760, 200});
    auto* tapText = b.Localized(b.Rect(tapCaption, "Text", {0.04f, 0.1f}, {0.96f, 0.9f}),
                                "tutorial_tap_first", scene_metrics::kTypeSmall);
    auto* captionFollow = screen->AddComponent<UITutorialTapCaption>();
    captionFollow->Hint = eng::RefOf(hint->GetComponent<eng::RectTransform>());
    captionFollow->Caption = tapCaption->ref();
    captionFollow->Text = eng::RefOf(tapText);
    tapCaption->SetActive(false);
    menu.TutorialDetailInstruction = eng::RefOf(box->GetComponent<eng::RectTransform>());
}

void BuildPrepInstructionsMenu(MenuBuilder& b, UIMenu& menu, Node* safe) {
    // The panel is pivoted at its lower-left corner, so it tips away about that corner.
    Node* panel = b.Rect(safe, "PlayingPrepInstructionsMenu", {0.5f, 0.5f}, {0.5f, 0.5f},
                         {-430, -300}, {860, 600}, {0.0f, 0.0f});
    menu.PlayingPrepInstructionsMenu = eng::RefOf(panel->GetComponent<eng::RectTransform>());
    b.Landscape(panel, {0.5f, 0.5f}, {-430, -290}, {860, 540});
    b.Panel(panel, kPaper, true);
    Node* text = b.Rect(panel, "PrepInstructionText", {0.06f, 0.3f}, {0.94f, 0.94f});
    menu.PrepInstructionText =
        eng::RefOf(b.Localized(text, "level_prep_gravity", scene_metrics::kTypeBody));
    Node* ok = b.Button(panel, "OKButton", {0.5f, 0.0f}, {0, 100}, {320, 120},
                        "PlayingPrepInstructionsMenuOKButtonPressed", "",
                        [](UIMenu& m) { m.PlayingPrepInstructionsMenuOKButtonPressed(); });
    b.Caption(ok, "Text", "ok", scene_metrics::kTypeBody);
}
