#include "scene/MenuScene.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameCore.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorLocalizedText.h"
#include "locale/QorUmbrella.h"
#include "mesh/QorCubeModel.h"
#include "scene/SceneArt.h"
#include "scene/SceneLookLayout.h"
#include "services/BannerAds.h"
#include "ui/DecorationCube.h"
#include "ui/UIButtonBinding.h"
#include "ui/UIColorIndicators.h"
#include "ui/UILanguageSelect.h"
#include "ui/UIMenu.h"
#include "ui/UIStarCount.h"
#include "ui/UITapInstructionAnimation.h"
#include "ui/UITimeText.h"
#include "ui/UITimebar.h"
#include "ui/UIToast.h"
#include "ui/UITutorialPanelLayout.h"
#include "ui/UITutorialTapCaption.h"

namespace {

using eng::Node;
using glm::vec2;
using glm::vec4;

// The layout is designed for a portrait phone screen.
constexpr vec2 kReferenceResolution{1080.0f, 1920.0f};

const vec4 kInk{0.16f, 0.18f, 0.24f, 1.0f};
const vec4 kPaper{0.97f, 0.96f, 0.93f, 1.0f};
const vec4 kButton{0.22f, 0.55f, 0.86f, 1.0f};
const vec4 kButtonSoft{0.90f, 0.92f, 0.95f, 1.0f};
const vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
// The pause screen hides the play entirely: whatever stood over the block (the preparation
// panel, the tutorial's message box) would otherwise show through between its buttons.
const vec4 kCover{0.085f, 0.125f, 0.2f, 1.0f};
const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// ---- pictures made here rather than loaded: a five-pointed star, filled or hollow ----

bool InsideStar(float x, float y, float outer, float inner) {
    // Point in the star polygon (10 corners alternating outer and inner radius), by the
    // even-odd rule.
    vec2 corners[10];
    for (int i = 0; i < 10; ++i) {
        const float angle = eng::math::kPi * 0.5f + float(i) * eng::math::kPi / 5.0f;
        const float r = (i % 2 == 0) ? outer : inner;
        corners[i] = {std::cos(angle) * r, std::sin(angle) * r};
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        const vec2 a = corners[i], b = corners[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::shared_ptr<eng::Sprite> MakeStarSprite(const std::string& name, bool filled) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<eng::Texture>(name, kSize, kSize, glm::u8vec4(0, 0, 0, 0));
    const glm::u8vec4 gold{255, 196, 40, 255};
    const glm::u8vec4 grey{190, 190, 190, 255};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float px = (float(x) + 0.5f) - kSize * 0.5f;
            const float py = (float(y) + 0.5f) - kSize * 0.5f;
            const bool outerStar = InsideStar(px, py, 30.0f, 12.5f);
            if (!outerStar) continue;
            if (filled) {
                texture->SetPixel(x, y, gold);
            } else if (!InsideStar(px, py, 24.0f, 9.5f)) {
                texture->SetPixel(x, y, grey);  // outline only
            }
        }
    }
    return std::make_shared<eng::Sprite>(name, texture);
}

// A short, soft click for the buttons.
std::shared_ptr<eng::AudioClip> MakeTapClip() {
    constexpr int kRate = 44100;
    std::vector<float> samples(size_t(kRate * 0.04));
    for (size_t i = 0; i < samples.size(); ++i) {
        const float t = float(i) / kRate;
        samples[i] = 0.35f * std::sin(2.0f * eng::math::kPi * 1400.0f * t) * std::exp(-t * 120.0f);
    }
    return std::make_shared<eng::AudioClip>("Tap", kRate, 1, std::move(samples));
}

// ---- building blocks ----

struct Builder {
    eng::World& world;
    eng::Ref<UIMenu> menu;
    ScreenFit* fit = nullptr;

    // Where a rectangle built for a portrait screen goes in a landscape window.
    void Landscape(Node* n, vec2 anchorMin, vec2 anchorMax, vec2 position, vec2 size) {
        if (fit && n)
            fit->AddLandscape(n->GetComponent<eng::RectTransform>(),
                              {anchorMin, anchorMax, position, size});
    }
    void Landscape(Node* n, vec2 anchor, vec2 position, vec2 size) {
        Landscape(n, anchor, anchor, position, size);
    }

    Node* Rect(Node* parent, const std::string& name, vec2 anchorMin, vec2 anchorMax,
               vec2 position = {0, 0}, vec2 size = {0, 0}, vec2 pivot = {0.5f, 0.5f}) {
        Node* n = world.CreateNode(name, parent);
        auto* r = n->AddComponent<eng::RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return n;
    }
    // A rectangle of fixed size at a point of its parent.
    Node* Box(Node* parent, const std::string& name, vec2 anchor, vec2 position, vec2 size) {
        return Rect(parent, name, anchor, anchor, position, size);
    }
    // A rectangle over the whole parent.
    Node* Fill(Node* parent, const std::string& name) { return Rect(parent, name, {0, 0}, {1, 1}); }

    eng::Image* Image(Node* n, vec4 color, bool catchesPointer = false,
                      std::shared_ptr<eng::Sprite> sprite = nullptr) {
        auto* image = n->AddComponent<eng::Image>();
        image->color = color;
        image->raycastTarget = catchesPointer;
        image->sprite = std::move(sprite);
        return image;
    }
    eng::Label* Text(Node* n, const std::string& text, int size, vec4 color = kInk,
                     eng::Label::Alignment alignment = eng::Label::Alignment::MiddleCenter) {
        auto* label = n->AddComponent<eng::Label>();
        label->text = text;
        label->fontSize = size;
        label->color = color;
        label->alignment = alignment;
        label->raycastTarget = false;
        return label;
    }
    // A label that shows the translation of `id`.
    QorLocalizedText* Localized(Node* n, const std::string& id, int size, vec4 color = kInk) {
        Text(n, "", size, color);
        return n->AddComponent<QorLocalizedText>(id);
    }
    // A stretched label filling its parent.
    Node* Caption(Node* parent, const std::string& name, const std::string& id, int size,
                  vec4 color = kWhite) {
        Node* n = Fill(parent, name);
        Localized(n, id, size, color);
        return n;
    }
    // A veil that keeps the pointer from whatever lies below it. It reaches well past the
    // safe area, so that the strip kept for the banner and a notch's margin are dimmed too.
    void Veil(Node* screen, vec4 color = kDim) {
        Image(Rect(screen, "Veil", {0, 0}, {1, 1}, {0, 0}, {4000, 4000}), color, true);
    }

    // A button calling `action`, named for the driver by its handler and key.
    Node* Button(Node* parent, const std::string& name, vec2 anchor, vec2 position, vec2 size,
                 const std::string& handler, const std::string& key,
                 std::function<void(UIMenu&)> action, vec4 color = kButton) {
        Node* n = Box(parent, name, anchor, position, size);
        Image(n, color, true);
        auto* button = n->AddComponent<eng::Button>();
        n->AddComponent<UIButtonBinding>(handler, key);
        if (action) {
            auto target = menu;
            button->onClick.Add([target, action] {
                if (auto* m = target.Get()) action(*m);
            });
        }
        return n;
    }
};

// ---- screens ----

void BuildMainMenu(Builder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "MainMenu", {-1, 0}, {0, 1});

    Node* title = b.Box(screen, "Title", {0.5f, 0.8f}, {0, 0}, {900, 200});
    b.Text(title, "Zindle", 140, kInk);
    b.Landscape(title, {0.5f, 0.85f}, {0, 0}, {900, 190});

    // The star and the total read as one group about the middle: the icon ends a small gap
    // before the text, which starts at the same place whatever the total's width, and the
    // pair is centred for the usual "NN/78".
    Node* starIcon = b.Box(screen, "StarIcon", {0.5f, 0.68f}, {-92, 2}, {80, 80});
    b.Image(starIcon, kWhite, false, menu.StarFullSprite);
    Node* count = b.Box(screen, "MainMenuStartCountText", {0.5f, 0.68f}, {136, 0}, {340, 90});
    b.Text(count, "0/78", 60, kInk, eng::Label::Alignment::MiddleLeft);
    b.Landscape(starIcon, {0.5f, 0.69f}, {-92, 2}, {80, 80});
    b.Landscape(count, {0.5f, 0.69f}, {136, 0}, {340, 90});
    count->AddComponent<UIStarCount>();
    menu.MainMenuStartCountText = eng::RefOf(count->GetComponent<eng::Label>());

    Node* normal = b.Button(screen, "MainMenuNormalMenu", {0.5f, 0.5f}, {0, 60}, {640, 150},
                            "MainMenuLevelButtonPressed", "Normal",
                            [](UIMenu& m) { m.MainMenuLevelButtonPressed("Normal"); });
    b.Caption(normal, "Text", "normal", 60);
    b.Landscape(normal, {0.5f, 0.5f}, {0, 75}, {640, 150});
    Node* hard = b.Button(screen, "MainMenuHardMenu", {0.5f, 0.5f}, {0, -130}, {640, 150},
                          "MainMenuLevelButtonPressed", "Hard",
                          [](UIMenu& m) { m.MainMenuLevelButtonPressed("Hard"); });
    b.Caption(hard, "Text", "hard", 60);
    b.Landscape(hard, {0.5f, 0.5f}, {0, -105}, {640, 150});
    menu.MainMenuHardMenu = hard->ref();

    // The bottom row is centred in code (four or five buttons); the scene gives the spacing.
    Node* row = b.Box(screen, "BottomRow", {0.5f, 0.0f}, {0, 200}, {1000, 150});
    struct Entry {
        const char* name;
        const char* key;
        const char* caption;
        eng::Ref<eng::RectTransform> UIMenu::*field;
    };
    const Entry entries[] = {
        {"MainMenuBottomButtonStar", "Star", "★", &UIMenu::MainMenuBottomButtonStar},
        {"MainMenuBottomButtonLeaderboard", "Leaderboard", "♛",
         &UIMenu::MainMenuBottomButtonLeaderboard},
        {"MainMenuBottomButtonLanguage", "Languages", "文A", &UIMenu::MainMenuBottomButtonLanguage},
        {"MainMenuBottomButtonSolvane", "Solvane", "S", &UIMenu::MainMenuBottomButtonSolvane},
        {"MainMenuBottomButtonMore", "More", "…", &UIMenu::MainMenuBottomButtonMore},
    };
    float x = -360.0f;
    for (const Entry& e : entries) {
        const std::string key = e.key;
        Node* n = b.Button(
            row, e.name, {0.5f, 0.5f}, {x, 0}, {140, 140}, "MainMenuBottomButtonPressed", key,
            [key](UIMenu& m) { m.MainMenuBottomButtonPressed(key); }, kButtonSoft);
        b.Text(b.Fill(n, "Text"), e.caption, 56, kInk);
        menu.*(e.field) = eng::RefOf(n->GetComponent<eng::RectTransform>());
        x += 180.0f;
    }
}

Node* BackButton(Builder& b, Node* screen, const std::string& handler, const std::string& key,
                 std::function<void(UIMenu&)> action) {
    Node* back = b.Button(screen, "BackButton", {0.5f, 0.0f}, {0, 180}, {420, 130}, handler, key,
                          std::move(action), kButtonSoft);
    b.Caption(back, "Text", "back", 52, kInk);
    return back;
}

void BuildAdventuresMenu(Builder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "AdventuresMenu", {0, 0}, {1, 1});
    menu.AdventuresMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    Node* title = b.Box(screen, "AdventuresDifficultyTitle", {0.5f, 0.88f}, {0, 0}, {900, 140});
    menu.AdventuresDifficultyTitle = eng::RefOf(b.Localized(title, "normal", 90));
    b.Landscape(title, {0.5f, 0.9f}, {0, 0}, {900, 140});

    // 13 tiles, four to a row; seven to a row in a landscape window.
    Node* grid = b.Box(screen, "Levels", {0.5f, 0.5f}, {0, 80}, {960, 1100});
    b.Landscape(grid, {0.5f, 0.5f}, {0, 90}, {1700, 560});
    auto tilePosition = [](int k, int perRow) {
        const int column = k % perRow, line = k / perRow;
        return vec2(-120.0f * float(perRow - 1) + 240.0f * float(column),
                    -130.0f - 260.0f * float(line));
    };
    for (int k = 0; k < 13; ++k) {
        Node* tile = b.Box(grid, "Level" + std::to_string(k + 1), {0.5f, 1.0f}, tilePosition(k, 4),
                           {210, 230});
        b.Landscape(tile, {0.5f, 1.0f}, tilePosition(k, 7), {210, 230});
        // The tile's press is wired by the menu controller itself (it needs the difficulty).
        Node* button = b.Button(tile, "Button", {0.5f, 0.5f}, {0, 25}, {190, 170}, "LevelTile",
                                std::to_string(k + 1), nullptr);
        b.Text(b.Fill(button, "Text"), std::to_string(k + 1), 72, kWhite);
        for (int s = 0; s < 3; ++s) {
            Node* star = b.Box(tile, "Star" + std::to_string(s + 1), {0.5f, 0.0f},
                               {-60.0f + 60.0f * float(s), 28}, {54, 54});
            b.Image(star, kWhite, false, menu.StarEmptySprite);
        }
        menu.AdventuresMenuLevels.push_back(tile->ref());
    }

    BackButton(b, screen, "AdventuresMenuBackButtonPressed", "",
               [](UIMenu& m) { m.AdventuresMenuBackButtonPressed(); });
}

void BuildLanguagesMenu(Builder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "LanguagesMenu", {0, 0}, {1, 1});
    menu.LanguagesMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    auto* select = screen->AddComponent<UILanguageSelect>();
    auto selectRef = eng::RefOf(select);

    Node* title = b.Box(screen, "Title", {0.5f, 0.85f}, {0, 0}, {900, 140});
    b.Localized(title, "language", 90);
    b.Landscape(title, {0.5f, 0.885f}, {0, 0}, {900, 130});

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
    float y = 200.0f;
    for (const Entry& e : entries) {
        const std::string key = e.key;
        Node* n = b.Button(screen, e.name, {0.5f, 0.5f}, {0, y}, {640, 150},
                           "LanguageSelectButtonPressed", key, nullptr, kButtonSoft);
        // Closer together and higher in a landscape window, clear of the back button.
        b.Landscape(n, {0.5f, 0.5f}, {0, 230.0f - 0.9f * (200.0f - y)}, {640, 150});
        n->GetComponent<eng::Button>()->onClick.Add([selectRef, key] {
            if (auto* s = selectRef.Get()) s->LanguageSelectButtonPressed(key);
        });
        b.Caption(n, "Text", e.caption, 56, kInk);
        Node* selector = b.Box(n, "Selector", {0.0f, 0.5f}, {50, 0}, {50, 50});
        b.Image(selector, kWhite, false, menu.StarFullSprite);
        select->*(e.field) = eng::RefOf(n->GetComponent<eng::RectTransform>());
        y -= 200.0f;
    }

    BackButton(b, screen, "LanguagesMenuPressed", "Back",
               [](UIMenu& m) { m.LanguagesMenuPressed("Back"); });
}

void BuildMoreInfoMenu(Builder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "MoreInfoMenu", {0, 0}, {1, 1});
    menu.MoreInfoMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    Node* title = b.Box(screen, "Title", {0.5f, 0.85f}, {0, 0}, {900, 140});
    b.Localized(title, "more_info", 90);
    b.Landscape(title, {0.5f, 0.9f}, {0, 0}, {900, 130});

    auto handler = [](const std::string& key) {
        return [key](UIMenu& m) { m.MoreMenuButtonPressed(key); };
    };
    Node* privacy =
        b.Button(screen, "SolvanePrivacyButton", {0.5f, 0.5f}, {0, 260}, {760, 140},
                 "MoreMenuButtonPressed", "SolvanePrivacy", handler("SolvanePrivacy"), kButtonSoft);
    b.Caption(privacy, "Text", "privacy_policy", 50, kInk);
    Node* adsPrivacy =
        b.Button(screen, "VelmarPrivacyButton", {0.5f, 0.5f}, {0, 90}, {760, 140},
                 "MoreMenuButtonPressed", "VelmarPrivacy", handler("VelmarPrivacy"), kButtonSoft);
    b.Caption(adsPrivacy, "Text", "ads_data_privacy", 50, kInk);

    Node* personalised = b.Button(screen, "AdMobPersonalizedAdsButton", {0.5f, 0.5f}, {0, -80},
                                  {760, 140}, "MoreMenuButtonPressed", "AdMobPersonalizedAds",
                                  handler("AdMobPersonalizedAds"), kButtonSoft);
    Node* caption = b.Rect(personalised, "Text", {0, 0}, {0.75f, 1});
    b.Localized(caption, "personalized_ads", 46, kInk);
    Node* state = b.Rect(personalised, "AdMobReceivePersonalizedAdsSwitchText", {0.75f, 0}, {1, 1});
    menu.AdMobReceivePersonalizedAdsSwitchText = eng::RefOf(b.Text(state, "ON", 50, kButton));
    b.Localized(b.Box(screen, "PersonalizedAdsInfo", {0.5f, 0.5f}, {0, -230}, {900, 130}),
                "personalized_ads_info", 40);

    BackButton(b, screen, "MoreMenuButtonPressed", "Back", handler("Back"));
}

void BuildPlayingMenu(Builder& b, UIMenu& menu, Node* strip) {
    Node* screen = b.Rect(strip, "PlayingMenu", {1, 0}, {2, 1});
    menu.PlayingMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    Node* title = b.Box(screen, "PlayingMenuLevelNameText", {0.5f, 1.0f}, {0, -110}, {900, 100});
    menu.PlayingMenuLevelNameText = eng::RefOf(b.Text(title, "", 56, kInk));
    // A landscape window has the room beside the block rather than above and below it:
    // title and clock go to the upper left, the colour panel to the left middle.
    b.Landscape(title, {0.0f, 1.0f}, {510, -80}, {900, 100});

    // The clock and the bar that fills as time runs out, with the two star limits on it.
    Node* info = b.Box(screen, "PlayingMenuTimeInfo", {0.5f, 1.0f}, {0, -230}, {900, 110});
    menu.PlayingMenuTimeInfo = eng::RefOf(info->GetComponent<eng::RectTransform>());
    b.Landscape(info, {0.0f, 1.0f}, {510, -190}, {900, 110});
    Node* clock = b.Box(info, "TimeText", {0.0f, 0.5f}, {90, 0}, {180, 100});
    b.Text(clock, "0:00", 56, kInk);
    clock->AddComponent<UITimeText>();
    // The time left shows in a clear blue and the time gone in white growing from the left;
    // a pale grey track made the two nearly the same.
    Node* bar = b.Rect(info, "Timebar", {0.22f, 0.3f}, {1.0f, 0.7f});
    b.Image(bar, kButton);
    Node* white = b.Rect(bar, "Whitebar", {0, 0}, {0, 1});
    b.Image(white, kWhite);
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
            b.Image(b.Box(column, "Color", {0.5f, 0.5f}, {0, 20}, {72, 72}), kWhite, false, swatch);
            b.Text(b.Box(column, "Count", {0.5f, 0.0f}, {0, 20}, {96, 40}), "0", 38, kInk);
        }
    }
    colors->AddComponent<UIColorIndicators>();

    Node* pause = b.Button(
        screen, "PlayingMenuPauseButton", {1.0f, 1.0f}, {-100, -110}, {120, 120},
        "PlayingMenuPauseButtonPressed", "", [](UIMenu& m) { m.PlayingMenuPauseButtonPressed(); },
        kButtonSoft);
    b.Text(b.Fill(pause, "Text"), "II", 56, kInk);
}

void BuildTutorialMenu(Builder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "TutorialMenu");
    menu.TutorialMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());

    // The hint's right edge stays at the anchor (the block's middle) and its left edge flips
    // sides of it between the two taps it points at: left of the anchor the rectangle is
    // centred on the first cube, right of it the rectangle is inside out and its picture,
    // mirrored, centred on the second. It never catches the pointer meant for the cubes.
    Node* hint = b.Rect(screen, "TutorialTapInstruction", {0.5f, 0.447f}, {0.5f, 0.447f}, {0, 0},
                        {200, 150}, {1.0f, 0.5f});
    auto* hintImage = b.Image(hint, kWhite, false, menu.StarFullSprite);
    hintImage->preserveAspect = true;
    hint->AddComponent<UITapInstructionAnimation>();
    // The first two cubes of the tutorial sit at about half the screen's height.
    hint->AddComponent<ScreenHeightAnchor>()->ScreenFraction = 0.48f;
    menu.TutorialTapInstruction = eng::RefOf(hint->GetComponent<eng::RectTransform>());

    // The box hangs from a top edge below the pause button; its height follows what it
    // shows (UITutorialPanelLayout), so its lines and Next stay inside it.
    Node* box = b.Box(screen, "TutorialDetailInstruction", {0.5f, 1.0f}, {0, -380}, {960, 360});
    b.Image(box, vec4(kPaper.r, kPaper.g, kPaper.b, 0.92f));
    b.Landscape(box, {0.0f, 1.0f}, {440, -300}, {760, 420});
    b.Localized(b.Rect(box, "TopTitle", {0.05f, 0.55f}, {0.95f, 0.95f}), "tutorial_two_matches",
                46);
    b.Localized(b.Rect(box, "BottomTitle", {0.05f, 0.05f}, {0.95f, 0.5f}),
                "tutorial_try_another_two", 46);
    Node* next =
        b.Button(box, "Next", {0.5f, 0.0f}, {0, 20}, {300, 100},
                 "TutorialMenuTutorialInstructionWithNextButtonPressed", "",
                 [](UIMenu& m) { m.TutorialMenuTutorialInstructionWithNextButtonPressed(); });
    b.Caption(next, "Text", "next", 46);
    box->AddComponent<UITutorialPanelLayout>();

    // While the hint points at a cube, a box in the same place says what to do.
    Node* tapCaption = b.Box(screen, "TutorialTapCaption", {0.5f, 1.0f}, {0, -300}, {960, 200});
    b.Image(tapCaption, vec4(kPaper.r, kPaper.g, kPaper.b, 0.92f));
    b.Landscape(tapCaption, {0.0f, 1.0f}, {440, -190}, {760, 200});
    auto* tapText = b.Localized(b.Rect(tapCaption, "Text", {0.04f, 0.1f}, {0.96f, 0.9f}),
                                "tutorial_tap_first", 46);
    auto* captionFollow = screen->AddComponent<UITutorialTapCaption>();
    captionFollow->Hint = eng::RefOf(hint->GetComponent<eng::RectTransform>());
    captionFollow->Caption = tapCaption->ref();
    captionFollow->Text = eng::RefOf(tapText);
    tapCaption->SetActive(false);
    menu.TutorialDetailInstruction = eng::RefOf(box->GetComponent<eng::RectTransform>());
}

void BuildPrepInstructionsMenu(Builder& b, UIMenu& menu, Node* safe) {
    // The panel is pivoted at its lower-left corner, so it tips away about that corner.
    Node* panel = b.Rect(safe, "PlayingPrepInstructionsMenu", {0.5f, 0.5f}, {0.5f, 0.5f},
                         {-430, -300}, {860, 600}, {0.0f, 0.0f});
    menu.PlayingPrepInstructionsMenu = eng::RefOf(panel->GetComponent<eng::RectTransform>());
    b.Landscape(panel, {0.5f, 0.5f}, {-430, -290}, {860, 540});
    b.Image(panel, kPaper, true);
    Node* text = b.Rect(panel, "PrepInstructionText", {0.06f, 0.3f}, {0.94f, 0.94f});
    menu.PrepInstructionText = eng::RefOf(b.Localized(text, "level_prep_gravity", 52));
    Node* ok = b.Button(panel, "OKButton", {0.5f, 0.0f}, {0, 100}, {320, 120},
                        "PlayingPrepInstructionsMenuOKButtonPressed", "",
                        [](UIMenu& m) { m.PlayingPrepInstructionsMenuOKButtonPressed(); });
    b.Caption(ok, "Text", "ok", 52);
}

void BuildPausedMenu(Builder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "PausedMenu");
    menu.PausedMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    b.Veil(screen, kCover);
    Node* title = b.Box(screen, "Title", {0.5f, 0.7f}, {0, 0}, {900, 160});
    b.Localized(title, "paused", 100, kWhite);
    b.Landscape(title, {0.5f, 0.83f}, {0, 0}, {900, 150});
    Node* resume = b.Button(screen, "ResumeButton", {0.5f, 0.5f}, {0, 120}, {560, 140},
                            "PausedMenuResumeButtonPressed", "",
                            [](UIMenu& m) { m.PausedMenuResumeButtonPressed(); });
    b.Caption(resume, "Text", "resume", 56);
    Node* restart = b.Button(screen, "RestartButton", {0.5f, 0.5f}, {0, -60}, {560, 140},
                             "PausedMenuRestartButtonPressed", "",
                             [](UIMenu& m) { m.PausedMenuRestartButtonPressed(); });
    b.Caption(restart, "Text", "restart", 56);
    Node* levels = b.Button(
        screen, "LevelsButton", {0.5f, 0.5f}, {0, -240}, {560, 140},
        "PausedMenuLevelsButtonPressed", "", [](UIMenu& m) { m.PausedMenuLevelsButtonPressed(); },
        kButtonSoft);
    b.Caption(levels, "Text", "levels", 56, kInk);
}

void BuildPlayedMenu(Builder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "PlayedMenu");
    menu.PlayedMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    b.Veil(screen);
    // In a landscape window the result (title, stars, times) takes the left column and the
    // buttons the right one.
    constexpr float kLeft = -440.0f, kRight = 440.0f;
    Node* title = b.Box(screen, "Title", {0.5f, 0.8f}, {0, 0}, {900, 160});
    b.Localized(title, "level_complete", 90, kWhite);
    b.Landscape(title, {0.5f, 0.8f}, {kLeft, 0}, {820, 150});

    Node* stars = b.Box(screen, "PlayedMenuStars", {0.5f, 0.68f}, {0, 0}, {480, 150});
    b.Landscape(stars, {0.5f, 0.6f}, {kLeft, 0}, {480, 150});
    menu.PlayedMenuStars = eng::RefOf(stars->GetComponent<eng::RectTransform>());
    for (int s = 0; s < 3; ++s) {
        Node* star = b.Box(stars, "Star" + std::to_string(s + 1), {0.5f, 0.5f},
                           {-150.0f + 150.0f * float(s), 0}, {130, 130});
        b.Image(star, kWhite, false, s == 0 ? menu.StarFullSprite : menu.StarEmptySprite);
    }

    Node* timeLabel = b.Box(screen, "TimeLabel", {0.5f, 0.57f}, {-180, 0}, {320, 90});
    b.Localized(timeLabel, "time", 50, kWhite);
    Node* time = b.Box(screen, "PlayedMenuTimeValueText", {0.5f, 0.57f}, {180, 0}, {320, 90});
    menu.PlayedMenuTimeValueText = eng::RefOf(b.Text(time, "0:00", 56, kWhite));
    Node* bestLabel = b.Box(screen, "PlayedMenuBestLabelText", {0.5f, 0.52f}, {-180, 0}, {320, 90});
    menu.PlayedMenuBestLabelText = eng::RefOf(b.Localized(bestLabel, "best", 50, kWhite));
    Node* best = b.Box(screen, "PlayedMenuBestValueText", {0.5f, 0.52f}, {180, 0}, {320, 90});
    menu.PlayedMenuBestValueText = eng::RefOf(b.Text(best, "0:00", 56, kWhite));
    b.Landscape(timeLabel, {0.5f, 0.42f}, {kLeft - 170, 0}, {320, 90});
    b.Landscape(time, {0.5f, 0.42f}, {kLeft + 170, 0}, {320, 90});
    b.Landscape(bestLabel, {0.5f, 0.32f}, {kLeft - 170, 0}, {320, 90});
    b.Landscape(best, {0.5f, 0.32f}, {kLeft + 170, 0}, {320, 90});

    Node* next = b.Button(screen, "NextLevelButton", {0.5f, 0.5f}, {0, -120}, {600, 140},
                          "PlayedMenuNextLevelButtonPressed", "",
                          [](UIMenu& m) { m.PlayedMenuNextLevelButtonPressed(); });
    b.Caption(next, "Text", "next_level", 56);
    b.Landscape(next, {0.5f, 0.5f}, {kRight, 190}, {600, 140});
    Node* again = b.Button(
        screen, "PlayAgainButton", {0.5f, 0.5f}, {0, -290}, {600, 140},
        "PlayedMenuPlayAgainButtonPressed", "",
        [](UIMenu& m) { m.PlayedMenuPlayAgainButtonPressed(); }, kButtonSoft);
    b.Caption(again, "Text", "play_again", 56, kInk);
    b.Landscape(again, {0.5f, 0.5f}, {kRight, 20}, {600, 140});
    Node* back = b.Button(
        screen, "BackButton", {0.5f, 0.5f}, {-160, -460}, {280, 130}, "PlayedMenuBackButtonPressed",
        "", [](UIMenu& m) { m.PlayedMenuBackButtonPressed(); }, kButtonSoft);
    b.Caption(back, "Text", "levels", 50, kInk);
    b.Landscape(back, {0.5f, 0.5f}, {kRight - 160, -150}, {280, 130});
    Node* share = b.Button(
        screen, "PlayedMenuShareButton", {0.5f, 0.5f}, {160, -460}, {280, 130},
        "PlayedMenuShareButtonPressed", "", [](UIMenu& m) { m.PlayedMenuShareButtonPressed(); },
        kButtonSoft);
    b.Caption(share, "Text", "share", 50, kInk);
    b.Landscape(share, {0.5f, 0.5f}, {kRight + 160, -150}, {280, 130});
    menu.PlayedMenuShareButton = eng::RefOf(share->GetComponent<eng::RectTransform>());
}

void BuildFailedMenu(Builder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "FailedMenu");
    menu.FailedMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    b.Veil(screen);
    Node* title = b.Box(screen, "Title", {0.5f, 0.72f}, {0, 0}, {900, 160});
    b.Localized(title, "times_up", 100, kWhite);
    b.Landscape(title, {0.5f, 0.86f}, {0, 0}, {900, 150});

    Node* recover = b.Button(screen, "FailedMenuPlayAdVideoToRecoverButton", {0.5f, 0.5f}, {0, 140},
                             {600, 170}, "FailedMenuRecoverButtonPressed", "",
                             [](UIMenu& m) { m.FailedMenuRecoverButtonPressed(); });
    menu.FailedMenuPlayAdVideoToRecoverButton = eng::RefOf(recover->GetComponent<eng::Button>());
    b.Localized(b.Rect(recover, "Caption", {0, 0.5f}, {1, 1}), "watch_video_for_time", 40, kWhite);
    Node* seconds = b.Rect(recover, "FailedMenuPlayAdVideoToRecoverButtonText", {0, 0}, {1, 0.55f});
    menu.FailedMenuPlayAdVideoToRecoverButtonText = eng::RefOf(b.Text(seconds, "+10s", 60, kWhite));

    Node* again = b.Button(
        screen, "TryAgainButton", {0.5f, 0.5f}, {0, -60}, {600, 140},
        "FailedMenuTryAgainButtonPressed", "",
        [](UIMenu& m) { m.FailedMenuTryAgainButtonPressed(); }, kButtonSoft);
    b.Caption(again, "Text", "try_again", 56, kInk);
    Node* levels = b.Button(
        screen, "LevelsButton", {0.5f, 0.5f}, {0, -230}, {600, 140},
        "FailedMenuLevelsButtonPressed", "", [](UIMenu& m) { m.FailedMenuLevelsButtonPressed(); },
        kButtonSoft);
    b.Caption(levels, "Text", "levels", 56, kInk);
}

void BuildQuitQuestion(Builder& b, UIMenu& menu, Node* safe) {
    Node* screen = b.Fill(safe, "AndroidQuitQuestionMenu");
    menu.AndroidQuitQuestionMenu = eng::RefOf(screen->GetComponent<eng::RectTransform>());
    b.Veil(screen);
    Node* box = b.Box(screen, "Box", {0.5f, 0.5f}, {0, 0}, {820, 460});
    b.Image(box, kPaper, true);
    b.Localized(b.Rect(box, "Question", {0.05f, 0.5f}, {0.95f, 0.92f}), "quit_question", 54);
    Node* quit = b.Button(box, "QuitButton", {0.5f, 0.0f}, {-190, 110}, {320, 130},
                          "ConfirmAndroidQuit", "", [](UIMenu& m) { m.ConfirmAndroidQuit(); });
    b.Caption(quit, "Text", "quit", 52);
    Node* cancel = b.Button(
        box, "CancelButton", {0.5f, 0.0f}, {190, 110}, {320, 130}, "CancelAndroidQuit", "",
        [](UIMenu& m) { m.CancelAndroidQuit(); }, kButtonSoft);
    b.Caption(cancel, "Text", "cancel", 52, kInk);
}

// The decoration belongs to the menus: while a level is on screen it would stand between
// the camera and the block, so it is drawn only while a menu screen shows.
class DecorationVisibility : public eng::Component {
  public:
    void Update() override {
        auto* renderer = GetComponent<eng::MeshRenderer>();
        if (!renderer) return;
        if (!_core) _core = eng::RefOf(world()->FindComponent<GameCore>(true));
        const GameCore* core = _core.Get();
        bool menus = true;
        if (core) {
            using S = GameCore::GameStateEnum;
            menus = core->GameState != S::Playing && core->GameState != S::Paused &&
                    core->GameState != S::Played && core->GameState != S::Failed;
        }
        renderer->SetEnabled(menus);
    }

  private:
    eng::Ref<GameCore> _core;
};

void BuildDecorationCube(eng::World& world) {
    Node* cube = world.CreateNode("DecorationCube");
    cube->tag = "CubeAtMainMenu";
    cube->AddComponent<eng::MeshFilter>();
    auto* model = cube->AddComponent<QorCubeModel>();
    model->FilletRadius = 0.12f;
    model->FilletSubdivision = 3;
    cube->AddComponent<eng::MeshRenderer>()->material =
        std::make_shared<eng::Material>("DecorationCube", vec4(0.98f, 0.62f, 0.25f, 1.0f));
    auto* decoration = cube->AddComponent<DecorationCube>();
    cube->AddComponent<DecorationVisibility>();

    // Placed in front of the camera as the menus find it: beside the main menu's title, and
    // a little aside (and further back) while a sub-screen is open.
    glm::vec3 eye(1.0f, 10.0f, -10.0f), forward(0, 0, 1), up(0, 1, 0), right(1, 0, 0);
    if (Node* camera = world.FindWithTag("MainCamera")) {
        eye = camera->Position();
        forward = camera->Forward();
        up = camera->Up();
        right = camera->Right();
    }
    decoration->TargetPositions = {eye + forward * 10.0f + up * 1.8f,
                                   eye + forward * 14.0f + up * 3.4f + right * 2.5f};
    cube->SetPosition(decoration->TargetPositions[0]);
    cube->localScale = glm::vec3(1.6f);
}

// The labels find the translation table on the main camera's node; the table ships as a
// data file beside the other packaged resources.
void EnsureTranslationTable(eng::World& world) {
    Node* camera = world.FindWithTag("MainCamera");
    if (!camera || camera->GetComponent<QorUmbrella>()) return;
    camera->AddComponent<QorUmbrella>(
        QorLocalizationAsset::LoadFromFile(eng::Platform::ResourceFolder() + "/translations.json"));
}

}  // namespace

void BuildMenuScene(eng::World& world) {
    world.BeginLoad();
    EnsureTranslationTable(world);
    BuildDecorationCube(world);

    Node* canvasNode = world.CreateNode("Canvas");
    canvasNode->AddComponent<eng::RectTransform>();
    canvasNode->AddComponent<eng::Canvas>();
    auto* scaler = canvasNode->AddComponent<eng::CanvasScaler>();
    scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kReferenceResolution;
    scaler->matchWidthOrHeight = 0.5f;
    // The scale the window gets is the fit's (it keeps the whole design inside the safe
    // area in either orientation); the reference resolution is what the layout is designed
    // for and what the safe-area margins are measured in.
    auto* fit = canvasNode->AddComponent<ScreenFit>();
    fit->PortraitRoom = kReferenceResolution;

    auto* menu = canvasNode->AddComponent<UIMenu>();
    menu->TapAudio = MakeTapClip();
    menu->StarFullSprite = MakeStarSprite("StarFull", true);
    menu->StarEmptySprite = MakeStarSprite("StarEmpty", false);
    if (auto* banner = world.FindComponent<BannerAds>(true)) {
        menu->BannerAds = eng::RefOf(banner);
    } else {
        menu->BannerAds = eng::RefOf(world.CreateNode("BannerAds")->AddComponent<BannerAds>());
    }

    Builder b{world, eng::RefOf(menu), fit};
    Node* safe = b.Fill(canvasNode, "SafeArea");
    fit->SafeArea = eng::RefOf(safe->GetComponent<eng::RectTransform>());
    Node* strip = b.Rect(safe, "ConnectedMenus", {1, 0}, {2, 1});
    menu->ConnectedMenus = eng::RefOf(strip->GetComponent<eng::RectTransform>());

    BuildMainMenu(b, *menu, strip);
    BuildAdventuresMenu(b, *menu, strip);
    BuildLanguagesMenu(b, *menu, strip);
    BuildMoreInfoMenu(b, *menu, strip);
    BuildPlayingMenu(b, *menu, strip);
    // Overlays, later siblings drawn (and hit) over earlier ones.
    BuildTutorialMenu(b, *menu, safe);
    BuildPrepInstructionsMenu(b, *menu, safe);
    BuildPausedMenu(b, *menu, safe);
    BuildPlayedMenu(b, *menu, safe);
    BuildFailedMenu(b, *menu, safe);
    BuildQuitQuestion(b, *menu, safe);
    // Notices go over every screen, the quit question included.
    b.Fill(safe, "ToastLayer")->AddComponent<UIToast>();
    world.EndLoad();
}
