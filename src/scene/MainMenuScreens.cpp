/*
 * Builds the node trees of four menu screens under a shared strip and leaves the menu controller
 * references to the parts it works with. Nodes are made through MenuBuilder, many with a second
 * rectangle for landscape windows, and presses are wired to UIMenu or, for languages, to the
 * UILanguageSelect on that screen. The star sprites are copied out of the menu while building, so
 * StarFullSprite and StarEmptySprite must be set before these functions run. A reference is taken
 * only after the component it points at has been added to its node.
 */
#include "scene/MainMenuScreens.h"

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "locale/QorLocalizedText.h"
#include "mesh/MeshAlphabet.h"
#include "mesh/QorMeshBuilder.h"
#include "mesh/QorMeshString.h"
#include "scene/MenuBuilder.h"
#include "scene/SceneArt.h"
#include "scene/SceneMetrics.h"
#include "scene/ScenePalette.h"
#include "scene/SceneSounds.h"
#include "ui/LockBadge.h"
#include "ui/TitleMeshFollow.h"
#include "ui/UILanguageSelect.h"
#include "ui/UILevelTileInfo.h"
#include "ui/UILockedFeedback.h"
#include "ui/UIMenu.h"
#include "ui/UIStarCount.h"

using eng::Node;
using glm::vec2;
using glm::vec4;
using scene_palette::kButton;
using scene_palette::kButtonSoft;
using scene_palette::kInk;
using scene_palette::kLightInk;
using scene_palette::kLock;
using scene_palette::kPaper;
using scene_palette::kWhite;

namespace {

// The title in 3D block letters, one cube colour per letter, kept over the title label's
// rectangle by TitleMeshFollow. The letters live outside the canvas, in front of the camera.
void BuildTitleLetters(MenuBuilder& b, Node* title) {
    auto* rect = title->GetComponent<eng::RectTransform>();
    eng::World& world = b.world();
    auto material = std::make_shared<eng::Material>("TitleLetters", scene_palette::kTitle);
    Node* holder = world.CreateNode("MainMenuTitleMesh");
    // The same style builds the letter store and is measured below for the title's width. A change
    // to one use without the other would leave TextWidth out of step with the letters shown.
    MeshAlphabetStyle style;
    style.Cell = 0.2f;
    style.Fill = 0.9f;
    style.Depth = 0.3f;
    Node* store = mesh_alphabet::BuildStore(world, holder, material, style, "TitleAlphabet");
    Node* text = holder->CreateChild("Title");
    auto* string = text->AddComponent<QorMeshString>();
    string->AlphabetStore = store->ref();
    string->String = "ZINDLE";
    // One cell of space follows each letter, 0.2 units here.
    string->LetterSpacing = style.Cell;
    string->Material = material;
    // The width the string will take: each glyph's trimmed width plus the spacing.
    float width = 0;
    // Characters() and GlyphMeshes() run in parallel: a character's position in the first is the
    // index of its mesh in the second.
    const std::string& characters = mesh_alphabet::Characters();
    const auto& glyphs = mesh_alphabet::GlyphMeshes(style);
    for (char c : string->String) {
        const size_t at = characters.find(c);
        // A character with no glyph, such as a space, advances by the spacing alone.
        if (at == std::string::npos) {
            width += string->LetterSpacing;
            continue;
        }
        // The bounds start inverted so that the first vertex sets both. A glyph without vertices
        // leaves hi below lo and adds no width of its own, only the spacing.
        float lo = 1e9f, hi = -1e9f;
        for (const glm::vec3& v : glyphs[at]->vertices) {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        if (hi > lo) width += hi - lo;
        // The spacing is added after the last letter as well, so the six letters of the title
        // contribute 6 * 0.2 = 1.2 units on top of their own widths.
        width += string->LetterSpacing;
    }
    auto* follow = text->AddComponent<TitleMeshFollow>();
    // The title label's rectangle is passed as a reference, so the title node must already carry
    // its RectTransform when this function is called.
    follow->Anchor = eng::RefOf(rect);
    follow->TextWidth = width;
    // Each letter colour gets a material of its own, in palette order. kTitleColourCount must not
    // exceed the number of entries in kCubeColours.
    for (int i = 0; i < scene_palette::kTitleColourCount; ++i)
        follow->LetterMaterials.push_back(std::make_shared<eng::Material>(
            "TitleLetter" + std::to_string(i), scene_palette::kCubeColours[i]));
}

}  // namespace

// Fills the strip's main screen, whose anchors run from -1 to 0 across, placing it one strip width
// to the left of the other three screens, which share the span 0 to 1. From top to bottom it holds
// the title, the star total, the two difficulty buttons and the bottom row. The references the
// menu controller needs are stored in `menu` along the way.
void BuildMainMenu(MenuBuilder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "MainMenu", {-1, 0}, {0, 1});

    // The title is drawn in block letters; the label keeps the name for the trace.
    Node* title = b.Box(screen, "Title", {0.5f, 0.8f}, {0, 0}, {900, 200});
    // Zero alpha keeps the label's text and rectangle while its glyphs are left out of the drawn
    // frame, so only the block letters show.
    vec4 unseen = kLightInk;
    unseen.a = 0.0f;
    b.Text(title, "Zindle", 140, unseen);
    BuildTitleLetters(b, title);
    b.Landscape(title, {0.5f, 0.85f}, {0, 0}, {900, 190});

    // The star and the total read as one group about the middle: the icon ends a small gap
    // before the text, which starts at the same place whatever the total's width, and the
    // pair is centred for the usual "NN/78".
    Node* starIcon = b.Box(screen, "StarIcon", {0.5f, 0.68f}, {-92, 2}, {80, 80});
    b.Image(starIcon, kWhite, false, menu.StarFullSprite);
    // The icon is 80 wide about -92 and so ends at -52; this box is 340 wide about 136 and starts
    // at -34, which leaves a gap of 18. Moving or resizing either one means adjusting the other,
    // here and in the landscape rectangles below.
    Node* count = b.Box(screen, "MainMenuStartCountText", {0.5f, 0.68f}, {136, 0}, {340, 90});
    b.Text(count, "0/78", scene_metrics::kTypeHeading, kLightInk,
           eng::Label::Alignment::MiddleLeft);
    b.Landscape(starIcon, {0.5f, 0.69f}, {-92, 2}, {80, 80});
    b.Landscape(count, {0.5f, 0.69f}, {136, 0}, {340, 90});
    count->AddComponent<UIStarCount>();
    // The label exists only since the Text call above, so this lookup has to stay after it.
    menu.MainMenuStartCountText = eng::RefOf(count->GetComponent<eng::Label>());

    // The handler name and key are given twice: as strings for the button's binding component, and
    // as the call the press really makes. Both have to be changed together.
    Node* normal = b.Button(screen, "MainMenuNormalMenu", {0.5f, 0.5f}, {0, 60}, {640, 150},
                            "MainMenuLevelButtonPressed", "Normal",
                            [](UIMenu& m) { m.MainMenuLevelButtonPressed("Normal"); });
    b.Caption(normal, "Text", "normal", scene_metrics::kTypeHeading);
    b.Landscape(normal, {0.5f, 0.5f}, {0, 75}, {640, 150});
    Node* hard = b.Button(screen, "MainMenuHardMenu", {0.5f, 0.5f}, {0, -130}, {640, 150},
                          "MainMenuLevelButtonPressed", "Hard",
                          [](UIMenu& m) { m.MainMenuLevelButtonPressed("Hard"); });
    b.Caption(hard, "Text", "hard", scene_metrics::kTypeHeading);
    b.Landscape(hard, {0.5f, 0.5f}, {0, -105}, {640, 150});
    // The controller keeps the node itself here, not one of its components.
    menu.MainMenuHardMenu = hard->ref();
    // Locked until the last Normal level is won: a padlock, and a press says how to open it.
    Node* hardLock =
        b.Rect(hard, "Lock", {1.0f, 0.5f}, {1.0f, 0.5f}, {-24, 0}, {64, 64}, {1.0f, 0.5f});
    auto* hardLockImage = b.Image(hardLock, kLock, false, scene_art::Lock());
    hardLockImage->preserveAspect = true;
    // The padlock's image starts disabled, so nothing shows until it is enabled.
    hardLockImage->SetEnabled(false);
    hardLock->AddComponent<LockBadge>();
    // TileIndex is left at its default for this button; the level tiles below set theirs.
    hard->AddComponent<UILockedFeedback>()->LockedAudio = scene_sounds::Locked("LockedAudio");

    // The bottom row is centred in code (four or five buttons); the scene gives the spacing.
    Node* row = b.Box(screen, "BottomRow", {0.5f, 0.0f}, {0, 200}, {1000, 150});
    // One row of the table per button. `field` is a pointer to the UIMenu member that receives the
    // button's rectangle, which lets a single loop fill five different fields.
    struct Entry {
        const char* name;
        const char* key;
        const char* caption;
        eng::Ref<eng::RectTransform> UIMenu::*field;
        std::shared_ptr<eng::Sprite> icon;
        vec4 tint;
    };
    const Entry entries[] = {
        {"MainMenuBottomButtonStar", "Star", "★", &UIMenu::MainMenuBottomButtonStar,
         menu.StarFullSprite, kWhite},
        {"MainMenuBottomButtonLeaderboard", "Leaderboard", "♛",
         &UIMenu::MainMenuBottomButtonLeaderboard, scene_art::Podium(), kInk},
        {"MainMenuBottomButtonLanguage", "Languages", "文A", &UIMenu::MainMenuBottomButtonLanguage,
         scene_art::Globe(), kInk},
        {"MainMenuBottomButtonSolvane", "Solvane", "S", &UIMenu::MainMenuBottomButtonSolvane,
         scene_art::MoreGames(), kInk},
        {"MainMenuBottomButtonMore", "More", "…", &UIMenu::MainMenuBottomButtonMore,
         scene_art::Info(), kInk},
    };
    // The five buttons land at -360, -180, 0, 180 and 360, symmetric about the middle; at 140 wide
    // they stand 40 apart. Another entry in the table would need a new starting x to stay centred.
    float x = -360.0f;
    for (const Entry& e : entries) {
        // The press handler outlives this loop and the table, so it captures its own copy of the
        // key; a reference to `e` would dangle.
        const std::string key = e.key;
        Node* n = b.Button(
            row, e.name, {0.5f, 0.5f}, {x, 0}, {140, 140}, "MainMenuBottomButtonPressed", key,
            [key](UIMenu& m) { m.MainMenuBottomButtonPressed(key); }, kButtonSoft);
        // The caption's characters are written but transparent; what the player sees is the icon
        // in its tint.
        b.IconCaption(n, e.caption, scene_metrics::kTypeBody, e.icon, e.tint);
        menu.*(e.field) = eng::RefOf(n->GetComponent<eng::RectTransform>());
        x += 180.0f;
    }
}

// Builds the level list: a localized title, a grid of 13 tiles and the back button. The title
// starts as "normal", and its localized text component is kept in the menu so that it can be
// changed. Tiles get only their static parts here, with plain stars and hidden padlocks, and are
// handed over through AdventuresMenuLevels.
void BuildAdventuresMenu(MenuBuilder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "AdventuresMenu", {0, 0}, {1, 1});
    menu.AdventuresMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    Node* title = b.Box(screen, "AdventuresDifficultyTitle", {0.5f, 0.88f}, {0, 0}, {900, 140});
    menu.AdventuresDifficultyTitle =
        eng::RefOf(b.Localized(title, "normal", scene_metrics::kTypeTitle, kLightInk));
    b.Landscape(title, {0.5f, 0.9f}, {0, 0}, {900, 140});

    // 13 tiles, four to a row; seven to a row in a landscape window.
    Node* grid = b.Box(screen, "Levels", {0.5f, 0.5f}, {0, 80}, {960, 1100});
    b.Landscape(grid, {0.5f, 0.5f}, {0, 90}, {1700, 560});
    auto tilePosition = [](int k, int perRow) {
        const int column = k % perRow, line = k / perRow;
        return vec2(-120.0f * float(perRow - 1) + 240.0f * float(column),
                    -130.0f - 260.0f * float(line));
    };
    // The lock picture and sound are fetched once and shared by all the tiles.
    auto lock = scene_art::Lock();
    auto lockedAudio = scene_sounds::Locked("LockedAudio");
    // The loop index is zero-based and goes into TileIndex as it is, while node names, button keys
    // and the number shown use k + 1: the sixth tile is "Level6" with key "6" and TileIndex 5. The
    // count also fixes the grid's height, since 13 tiles make four lines in portrait, the lowest
    // ending at -1025 of 1100.
    for (int k = 0; k < 13; ++k) {
        Node* tile = b.Box(grid, "Level" + std::to_string(k + 1), {0.5f, 1.0f}, tilePosition(k, 4),
                           {210, 230});
        b.Landscape(tile, {0.5f, 1.0f}, tilePosition(k, 7), {210, 230});
        // The tile's press is wired by the menu controller itself (it needs the difficulty).
        Node* button = b.Button(tile, "Button", {0.5f, 0.5f}, {0, 25}, {190, 170}, "LevelTile",
                                std::to_string(k + 1), nullptr);
        b.Text(b.Fill(button, "Text"), std::to_string(k + 1), scene_metrics::kTypeHeading, kWhite);
        // The level's kind in the upper left corner and its best time along the bottom.
        auto* info = tile->AddComponent<UILevelTileInfo>();
        info->TileIndex = k;
        // Kind and Best start as empty labels, reachable through the tile's info component.
        info->Kind =
            eng::RefOf(b.Text(b.Rect(button, "Kind", {0, 1}, {0, 1}, {12, -6}, {80, 46}, {0, 1}),
                              "", 36, kWhite, eng::Label::Alignment::UpperLeft));
        info->Best = eng::RefOf(b.Text(
            b.Rect(button, "Best", {0, 0}, {1, 0}, {0, 6}, {0, 38}, {0.5f, 0}), "", 32, kWhite));
        // A padlock in the corner while the level is not open yet.
        Node* padlock =
            b.Rect(button, "Lock", {1.0f, 1.0f}, {1.0f, 1.0f}, {-8, -8}, {56, 56}, {1.0f, 1.0f});
        auto* lockImage = b.Image(padlock, kLock, false, lock);
        lockImage->preserveAspect = true;
        lockImage->SetEnabled(false);
        padlock->AddComponent<LockBadge>();
        // This sits on the button node, whereas UILevelTileInfo sits on the tile around it; both
        // carry the same index.
        auto* locked = button->AddComponent<UILockedFeedback>();
        locked->TileIndex = k;
        locked->LockedAudio = lockedAudio;
        // Three stars at -60, 0 and 60 along the tile's lower edge, all starting with the empty
        // sprite. They are children of the tile, not of its button.
        for (int s = 0; s < 3; ++s) {
            Node* star = b.Box(tile, "Star" + std::to_string(s + 1), {0.5f, 0.0f},
                               {-60.0f + 60.0f * float(s), 28}, {54, 54});
            b.Image(star, kWhite, false, menu.StarEmptySprite);
        }
        // Tiles are appended in order, so entry k is the tile with TileIndex k provided the list
        // was empty beforehand. Building this screen twice into one menu would break that match.
        menu.AdventuresMenuLevels.push_back(tile->ref());
    }

    b.BackButton(screen, "AdventuresMenuBackButtonPressed", "",
                 [](UIMenu& m) { m.AdventuresMenuBackButtonPressed(); });
}

// Builds the language list. Its buttons answer to a UILanguageSelect placed on the screen node,
// which also receives their rectangles; only the screen's own rectangle and the back button go
// through UIMenu.
void BuildLanguagesMenu(MenuBuilder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "LanguagesMenu", {0, 0}, {1, 1});
    menu.LanguagesMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    auto* select = screen->AddComponent<UILanguageSelect>();
    // Handlers hold this reference in place of the raw pointer, so a press after the component is
    // gone does nothing.
    auto selectRef = eng::RefOf(select);

    Node* title = b.Box(screen, "Title", {0.5f, 0.85f}, {0, 0}, {900, 140});
    b.Localized(title, "language", scene_metrics::kTypeTitle, kLightInk);
    b.Landscape(title, {0.5f, 0.885f}, {0, 0}, {900, 130});

    // Same scheme as the bottom row of the main menu, but `field` points into UILanguageSelect.
    struct Entry {
        const char* name;
        const char* key;
        const char* caption;
        eng::Ref<eng::RectTransform> UILanguageSelect::*field;
    };
    const Entry entries[] = {
        {"EnglishButton", "English", "language_english", &UILanguageSelect::EnglishButton},
        {"ChineseSimplifiedButton", "ChineseSimplified", "language_chinese_simplified",
         &UILanguageSelect::ChineseSimplifiedButton},
        {"ChineseTraditionalButton", "ChineseTraditional", "language_chinese_traditional",
         &UILanguageSelect::ChineseTraditionalButton},
    };
    // Rows sit at y 200, 0 and -200 in portrait. The landscape formula below scales the 200 step
    // by 0.9 and starts from 230, giving 230, 50 and -130; with buttons 150 tall the gap shrinks
    // from 50 to 30.
    float y = 200.0f;
    for (const Entry& e : entries) {
        const std::string key = e.key;
        Node* n = b.Button(screen, e.name, {0.5f, 0.5f}, {0, y}, {640, 150},
                           "LanguageSelectButtonPressed", key, nullptr, kButtonSoft);
        // Closer together and higher in a landscape window, clear of the back button.
        b.Landscape(n, {0.5f, 0.5f}, {0, 230.0f - 0.9f * (200.0f - y)}, {640, 150});
        // Button was given a null action because its actions take a UIMenu; the press is added
        // here by hand to reach UILanguageSelect instead.
        n->GetComponent<eng::Button>()->onClick.Add([selectRef, key] {
            if (auto* s = selectRef.Get()) s->LanguageSelectButtonPressed(key);
        });
        b.Caption(n, "Text", e.caption, scene_metrics::kTypeBody, kInk);
        Node* selector = b.Box(n, "Selector", {0.0f, 0.5f}, {50, 0}, {50, 50});
        b.Image(selector, kWhite, false, menu.StarFullSprite);
        select->*(e.field) = eng::RefOf(n->GetComponent<eng::RectTransform>());
        y -= 200.0f;
    }

    b.BackButton(screen, "LanguagesMenuPressed", "Back",
                 [](UIMenu& m) { m.LanguagesMenuPressed("Back"); });
}

// Builds the information screen: two privacy buttons, the personalized ads switch with its
// explanation, and the back button. All four buttons call MoreMenuButtonPressed and are told apart
// by key alone.
void BuildMoreInfoMenu(MenuBuilder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "MoreInfoMenu", {0, 0}, {1, 1});
    menu.MoreInfoMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    Node* title = b.Box(screen, "Title", {0.5f, 0.85f}, {0, 0}, {900, 140});
    b.Localized(title, "more_info", scene_metrics::kTypeTitle, kLightInk);
    b.Landscape(title, {0.5f, 0.9f}, {0, 0}, {900, 130});

    // Makes a press action for one key. The returned lambda owns a copy of the string, since the
    // parameter is gone by the time the button is pressed.
    auto handler = [](const std::string& key) {
        return [key](UIMenu& m) { m.MoreMenuButtonPressed(key); };
    };
    // The three buttons are 170 apart and 140 tall, leaving 30 between them. None has a landscape
    // rectangle, so these positions have to suit both window shapes.
    Node* privacy =
        b.Button(screen, "SolvanePrivacyButton", {0.5f, 0.5f}, {0, 260}, {760, 140},
                 "MoreMenuButtonPressed", "SolvanePrivacy", handler("SolvanePrivacy"), kButtonSoft);
    b.Caption(privacy, "Text", "privacy_policy", scene_metrics::kTypeSmall, kInk);
    Node* adsPrivacy =
        b.Button(screen, "VelmarPrivacyButton", {0.5f, 0.5f}, {0, 90}, {760, 140},
                 "MoreMenuButtonPressed", "VelmarPrivacy", handler("VelmarPrivacy"), kButtonSoft);
    b.Caption(adsPrivacy, "Text", "ads_data_privacy", scene_metrics::kTypeSmall, kInk);

    Node* personalised = b.Button(screen, "AdMobPersonalizedAdsButton", {0.5f, 0.5f}, {0, -80},
                                  {760, 140}, "MoreMenuButtonPressed", "AdMobPersonalizedAds",
                                  handler("AdMobPersonalizedAds"), kButtonSoft);
    // The button's width is split at 0.75: of 760, the caption gets 570 and the state text the
    // remaining 190.
    Node* caption = b.Rect(personalised, "Text", {0, 0}, {0.75f, 1});
    b.Localized(caption, "personalized_ads", scene_metrics::kTypeSmall, kInk);
    Node* state = b.Rect(personalised, "AdMobReceivePersonalizedAdsSwitchText", {0.75f, 0}, {1, 1});
    // A plain label rather than a localized one, kept by the menu so its text can be replaced;
    // "ON" is just the starting text.
    menu.AdMobReceivePersonalizedAdsSwitchText =
        eng::RefOf(b.Text(state, "ON", scene_metrics::kTypeSmall, kButton));
    b.Localized(b.Box(screen, "PersonalizedAdsInfo", {0.5f, 0.5f}, {0, -230}, {900, 130}),
                "personalized_ads_info", scene_metrics::kTypeCaption, kLightInk);

    b.BackButton(screen, "MoreMenuButtonPressed", "Back", handler("Back"));
}
