/*
 * Builds the round button that opens the settings from the main menu, and the settings screen
 * itself. The button looks for the UISettingsMenu when pressed, so the two can be built in either
 * order. Inside the screen each button sends its key to SettingsMenuButtonPressed, while the
 * component receives references to the labels, the vibration row and a callback for opening the
 * languages.
 */
#include "scene/SettingsScreen.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "locale/QorLocalizedText.h"
#include "scene/MenuBuilder.h"
#include "scene/SceneMetrics.h"
#include "scene/ScenePalette.h"
#include "ui/UIMenu.h"
#include "ui/UISettingsMenu.h"

using eng::Node;
using glm::vec2;
using scene_palette::kButton;
using scene_palette::kButtonSoft;
using scene_palette::kInk;
using scene_palette::kPaper;

void BuildSettingsButton(MenuBuilder& b, Node* mainMenu) {
    if (!mainMenu) return;
    // A round button in the upper right corner, apart from the fixed bottom row.
    Node* settings = b.Button(
        mainMenu, "MainMenuSettingsButton", {1.0f, 1.0f}, {-100, -110}, {120, 120},
        "MainMenuSettingsButtonPressed", "",
        [](UIMenu& m) {
            // Without a world or a settings menu in it, the press does nothing.
            if (eng::World* w = m.world())
                if (auto* s = w->FindComponent<UISettingsMenu>(true)) s->Open();
        },
        kButtonSoft);
    // The radius is cut to half the side, so this 120 unit square becomes a circle of radius 60.
    settings->GetComponent<eng::Image>()->cornerRadius = scene_metrics::kCornerRound;
    b.Text(b.Fill(settings, "Text"), "⚙", scene_metrics::kTypeHeading, kInk);
}

// One row per switch, the language row and a close button. Rows are buttons; the stored
// state shows at their right end.
void BuildSettingsMenu(MenuBuilder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "SettingsMenu");
    b.Veil(screen);
    Node* box = b.Box(screen, "Box", {0.5f, 0.5f}, {0, 0}, {900, 1240});
    b.Landscape(box, {0.5f, 0.5f}, {0, 0}, {1500, 900});
    b.Panel(box, kPaper, true);
    b.Localized(b.Box(box, "Title", {0.5f, 1.0f}, {0, -100}, {800, 120}), "settings",
                scene_metrics::kTypeHeading);
    auto* settings = screen->AddComponent<UISettingsMenu>();
    // The buttons keep their callbacks after this function returns, so these hold a Ref and check
    // it at each press instead of keeping a raw pointer.
    auto selfRef = eng::RefOf(settings);
    auto press = [selfRef](const std::string& key) {
        return [selfRef, key](UIMenu&) {
            if (auto* s = selfRef.Get()) s->SettingsMenuButtonPressed(key);
        };
    };
    struct Entry {
        const char* name;
        const char* key;
        const char* caption;
        // The member that receives the row's state label; null marks a row without a switch, which
        // gets an arrow instead.
        eng::Ref<eng::Label> UISettingsMenu::*field;
    };
    const Entry entries[] = {
        {"SoundRow", "Sound", "settings_sound", &UISettingsMenu::SoundSwitchText},
        {"VibrationRow", "Vibration", "settings_vibration", &UISettingsMenu::VibrationSwitchText},
        {"SymbolsRow", "Symbols", "settings_symbols", &UISettingsMenu::SymbolsSwitchText},
        {"ReducedMotionRow", "ReducedMotion", "settings_reduced_motion",
         &UISettingsMenu::ReducedMotionSwitchText},
        {"LanguageRow", "Languages", "language", nullptr},
    };
    float y = -270.0f;
    int row = 0;
    // `y` places the row in the single column, from -270 down to -950; `row` places it in the two
    // columns, where rows 0 to 2 stand at -250, -415 and -580 and row 3 starts again at -250. A
    // sixth row would come to -1120 in the single column, the height of the back button (1240 -
    // 120).
    for (const Entry& e : entries) {
        // Two columns in a landscape window: the switches on the left, the rest on the right.
        const vec2 landscape = row < 3 ? vec2(-360.0f, -250.0f - 165.0f * float(row))
                                       : vec2(360.0f, -250.0f - 165.0f * float(row - 3));
        Node* n = b.Button(box, e.name, {0.5f, 1.0f}, {0, y}, {780, 140},
                           "SettingsMenuButtonPressed", e.key, press(e.key), kButtonSoft);
        b.Landscape(n, {0.5f, 1.0f}, landscape, {660, 140});
        // The caption ends where the state begins. It has 546 units of the 780 wide row, but only
        // 462 of the 660 wide landscape one, which a long translation has to fit.
        Node* caption = b.Rect(n, "Text", {0.05f, 0}, {0.75f, 1});
        b.Localized(caption, e.caption, scene_metrics::kTypeSmall, kInk);
        caption->GetComponent<eng::Label>()->alignment = eng::Label::Alignment::MiddleLeft;
        if (e.field) {
            Node* state = b.Rect(n, "Switch", {0.75f, 0}, {0.97f, 1});
            // "ON" is only the text it is built with; the reference lets the component change it.
            settings->*(e.field) =
                eng::RefOf(b.Text(state, "ON", scene_metrics::kTypeSmall, kButton));
        } else {
            b.Text(b.Rect(n, "Arrow", {0.8f, 0}, {0.97f, 1}), "›", scene_metrics::kTypeHeading,
                   kInk);
        }
        // Compared as a std::string, since == on two char pointers would compare addresses.
        if (std::string(e.key) == "Vibration") settings->VibrationRow = n->ref();
        y -= 170.0f;
        ++row;
    }
    Node* back = b.Button(box, "BackButton", {0.5f, 0.0f}, {0, 120}, {420, 130},
                          "SettingsMenuButtonPressed", "Back", press("Back"));
    b.Caption(back, "Text", "back", scene_metrics::kTypeBody);
    // The language list is reached through the main menu's own handler, so the settings component
    // needs no reference to UIMenu.
    auto menuRef = eng::RefOf(&menu);
    settings->OpenLanguages = [menuRef] {
        if (auto* m = menuRef.Get()) m->MainMenuBottomButtonPressed("Languages");
    };
}
