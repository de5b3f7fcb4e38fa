#include "scene/SceneLook.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "anim/QorSpring.h"
#include "core/Cube.h"
#include "core/GameCore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "mesh/MeshAlphabet.h"
#include "mesh/QorCubeModel.h"
#include "mesh/QorMeshBuilder.h"
#include "mesh/QorMeshString.h"
#include "scene/SceneArt.h"
#include "ui/DecorationCube.h"
#include "ui/UIMenu.h"

namespace {

using glm::vec3;
using glm::vec4;

// ---- colours ----

// The hidden side: a quiet mid grey-blue that none of the nine colours comes near. Under
// the light a paler one washed out to white, which made the pale colours (yellow, sky
// blue) look less turned than they are and hid the frame's bars against the cubes.
const vec4 kHidden{0.56f, 0.61f, 0.70f, 1.0f};
// Nine colours that stay apart for the common kinds of colour blindness: the eight of the
// Okabe and Ito set less black, ordered so that the first few (the easy levels) differ
// most in lightness as well as hue, then a dark wine and a charcoal.
const vec4 kColours[9] = {
    {0.84f, 0.33f, 0.00f, 1},  // vermilion
    {0.34f, 0.71f, 0.91f, 1},  // sky blue
    {0.94f, 0.89f, 0.26f, 1},  // yellow
    {0.00f, 0.62f, 0.45f, 1},  // bluish green
    {0.80f, 0.47f, 0.65f, 1},  // reddish purple
    {0.90f, 0.62f, 0.00f, 1},  // orange
    {0.00f, 0.40f, 0.70f, 1},  // blue
    {0.50f, 0.10f, 0.26f, 1},  // wine
    {0.22f, 0.22f, 0.25f, 1},  // charcoal
};
const vec4 kLightInk{0.94f, 0.95f, 0.98f, 1.0f};
// The frame: a warm light sand, lighter than both the background and the hidden cubes so
// that its bars read against either, and of no hue the cube colours use at that lightness.
const vec4 kFrame{0.96f, 0.86f, 0.62f, 1.0f};
const vec4 kTitle{0.98f, 0.96f, 0.90f, 1.0f};
// The title's letters in six of the cube colours.
const vec4 kTitleColours[6] = {kColours[0], kColours[1], kColours[2],
                               kColours[3], kColours[4], kColours[5]};

std::shared_ptr<eng::Mesh> ToMesh(QorMeshBuilder&& mb, const std::string& name) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = name;
    mesh->vertices = std::move(mb._vertices);
    mesh->triangles = std::move(mb._indices);
    if (mb._uvs.size() == mesh->vertices.size()) mesh->uv = std::move(mb._uvs);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// The cube: a rounded box a little smaller than its grid place, so that neighbours show
// a gap; two facets on each fillet keep it soft without many triangles.
std::shared_ptr<eng::Mesh> CubeMesh() {
    QorCubeModel model;
    model.Size = vec3(0.88f);
    model.FilletRadius = 0.14f;
    model.FilletSubdivision = 3;
    return ToMesh(model.CreateMeshBuilder(), "Cube");
}

// The frame around the block: the twelve edges of the unit box as thin bars with a small
// cube at each corner. The game scales it to the block.
std::shared_ptr<eng::Mesh> FrameMesh() {
    QorMeshBuilder mb;
    const float t = 0.03f;
    for (int a = 0; a < 3; ++a)
        for (int s1 = -1; s1 <= 1; s1 += 2)
            for (int s2 = -1; s2 <= 1; s2 += 2) {
                vec3 c(0.0f), size(t);
                size[a] = 1.0f - 2.0f * t;
                c[(a + 1) % 3] = 0.5f * float(s1);
                c[(a + 2) % 3] = 0.5f * float(s2);
                mb.AddCube(c, size, glm::vec2(0));
            }
    for (int i = 0; i < 8; ++i) {
        const vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        mb.AddCube(corner, vec3(2.4f * t), glm::vec2(0));
    }
    return ToMesh(std::move(mb), "BoundaryFrame");
}

float EaseOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// "Flip": the cube turns a half turn about its vertical axis, overshooting a little and
// settling, with a small swell at the middle, so the eye catches the colour it shows.
// "Matched": a quick swell with a quarter twist, then it shrinks away (the game removes it
// 0.15 s after the clip starts).
void CubeClips(eng::Animation& anim) {
    eng::AnimationClip flip;
    flip.duration = 0.32f;
    flip.rotation = [](float t) {
        return eng::math::AngleAxis(180.0f * EaseOutBack(t), vec3(0, 1, 0));
    };
    flip.scale = [](float t) { return vec3(1.0f + 0.12f * std::sin(eng::math::kPi * t)); };
    anim.AddClip("Flip", flip);

    eng::AnimationClip matched;
    matched.duration = 0.15f;
    matched.scale = [](float t) {
        const float s =
            t < 0.35f ? 1.0f + 0.25f * (t / 0.35f) : 1.25f * (1.0f - (t - 0.35f) / 0.65f);
        return vec3(std::max(0.0f, s));
    };
    matched.rotation = [](float t) {
        return eng::math::AngleAxis(90.0f * t * t, glm::normalize(vec3(1, 1, 0)));
    };
    anim.AddClip("Matched", matched);
}

// The camera's field of view is authored for a portrait phone, where the block's width
// is what limits it. A landscape window is limited by its height instead, which left the
// block small in the middle of a wide empty screen; there the view narrows so that the
// block takes about as much of the window's height as it takes of a phone's width.
class CameraFit : public eng::Component {
  public:
    float LandscapeZoom = 0.68f;  // tangent of the half angle, landscape over portrait

    void Awake() override {
        if (auto* cam = GetComponent<eng::Camera>()) _portrait = cam->fieldOfView;
        Fit();
    }
    void Update() override { Fit(); }

  private:
    void Fit() {
        auto* cam = GetComponent<eng::Camera>();
        if (!cam || _portrait <= 0) return;
        const bool landscape = eng::Screen::Width() > eng::Screen::Height();
        const float half = glm::radians(_portrait) * 0.5f;
        cam->fieldOfView =
            landscape ? glm::degrees(2.0f * std::atan(std::tan(half) * LandscapeZoom)) : _portrait;
    }
    float _portrait = 0;
};

void LookOfThePuzzle(eng::World& world) {
    if (eng::Camera* cam = eng::Camera::Main(); cam && !cam->GetComponent<CameraFit>())
        cam->node()->AddComponent<CameraFit>();

    auto* core = world.FindComponent<GameCore>(true);
    if (!core) return;
    for (size_t i = 0; i < core->CubeFlippedMaterials.size() && i < 9; ++i)
        if (auto& m = core->CubeFlippedMaterials[i]) m->color = kColours[i];

    if (eng::Node* cube = core->CubeTemplate.Get()) {
        if (auto* filter = cube->GetComponent<eng::MeshFilter>()) filter->SetSharedMesh(CubeMesh());
        if (auto* c = cube->GetComponent<Cube>(); c && c->NormalMaterial)
            c->NormalMaterial->color = kHidden;
        if (auto* anim = cube->GetComponent<eng::Animation>()) CubeClips(*anim);
    }
    if (eng::Node* frame = core->Boundary.Get()) {
        if (auto* filter = frame->GetComponent<eng::MeshFilter>())
            filter->SetSharedMesh(FrameMesh());
        if (auto* r = frame->GetComponent<eng::MeshRenderer>(); r && r->material)
            r->material->color = kFrame;
    }
}

// ---- the menu's 3D pieces ----

bool InMenus(const GameCore* core) {
    if (!core) return true;
    using S = GameCore::GameStateEnum;
    const S s = core->GameState;
    return s != S::Playing && s != S::Paused && s != S::Played && s != S::Failed;
}

// The world size of one pixel at a depth in front of the camera.
float WorldPerPixel(const eng::Camera& cam, float depth) {
    const float h = float(std::max(1, eng::Screen::Height()));
    return 2.0f * depth * std::tan(glm::radians(cam.fieldOfView) * 0.5f) / h;
}

// Keeps the block-letter title over the rectangle of the main menu's title label: it moves
// with the menu when the screens slide and scales with the window, always facing the
// camera. The label itself stays (its text is what a screen reader or the trace sees) but
// is not drawn.
class TitleMeshFollow : public eng::Component {
  public:
    eng::Ref<eng::RectTransform> Anchor;
    float Depth = 7.0f;
    float TextWidth = 1.0f;   // of the laid-out letters, local units
    float TextHeight = 1.4f;  // 7 cells of 0.2

    void LateAlign() {
        auto* rect = Anchor.Get();
        eng::Camera* cam = eng::Camera::Main();
        if (!rect || !cam || !rect->Resolved()) return;
        const eng::Rect r = rect->ScreenRect();
        const float wpp = WorldPerPixel(*cam, Depth);
        const float scale = std::min(r.width * 0.8f * wpp / std::max(TextWidth, 0.01f),
                                     r.height * 0.85f * wpp / TextHeight);
        eng::Node* camNode = cam->node();
        const vec3 centre = cam->ScreenToWorldPoint(vec3(r.center(), Depth));
        node()->SetRotation(camNode->Rotation());
        node()->localScale = vec3(scale);
        node()->SetPosition(centre - camNode->Up() * (TextHeight * 0.5f * scale));
    }
    // One cube colour per letter, in order.
    std::vector<std::shared_ptr<eng::Material>> LetterMaterials;

    void Start() override { LateAlign(); }
    void Update() override {
        if (!_coloured && !node()->Children().empty()) {
            // The letters are laid out in the string's Start, the frame before this.
            size_t i = 0;
            for (auto& letter : node()->Children())
                if (auto* r = letter->GetComponent<eng::MeshRenderer>();
                    r && !LetterMaterials.empty())
                    r->material = LetterMaterials[i++ % LetterMaterials.size()];
            _coloured = true;
        }
        LateAlign();
    }

  private:
    bool _coloured = false;
};

void MenuTitle(eng::World& world, eng::Node* mainMenu) {
    eng::Node* title = mainMenu ? mainMenu->Find("Title") : nullptr;
    auto* rect = title ? title->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) return;
    if (auto* label = title->GetComponent<eng::Label>()) label->color.a = 0.0f;

    auto material = std::make_shared<eng::Material>("TitleLetters", kTitle);
    eng::Node* holder = world.CreateNode("MainMenuTitleMesh");
    MeshAlphabetStyle style;
    style.Cell = 0.2f;
    style.Fill = 0.9f;
    style.Depth = 0.3f;
    eng::Node* store = mesh_alphabet::BuildStore(world, holder, material, style, "TitleAlphabet");
    eng::Node* text = holder->CreateChild("Title");
    auto* string = text->AddComponent<QorMeshString>();
    string->AlphabetStore = store->ref();
    string->String = "ZINDLE";
    string->LetterSpacing = style.Cell;
    string->Material = material;
    // The width the string will take: each glyph's trimmed width plus the spacing.
    float width = 0;
    for (char c : string->String) {
        const QorMeshBuilder glyph = mesh_alphabet::BuildGlyph(c, style);
        float lo = 1e9f, hi = -1e9f;
        for (const vec3& v : glyph._vertices) {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        if (hi > lo) width += hi - lo;
        width += string->LetterSpacing;
    }
    auto* follow = text->AddComponent<TitleMeshFollow>();
    follow->Anchor = eng::RefOf(rect);
    follow->TextWidth = width;
    for (int i : {0, 1, 2, 3, 4, 5})
        follow->LetterMaterials.push_back(
            std::make_shared<eng::Material>("TitleLetter" + std::to_string(i), kTitleColours[i]));
}

// Places the decoration cube from the screen rather than from fixed world points, so it
// sits in the free band between the main menu's buttons and its bottom row in a portrait
// window and beside the buttons in a landscape one, and in the upper right corner of a
// sub-screen. Recomputed whenever the screen size changes.
class DecorationPlacement : public eng::Component {
  public:
    void Update() override {
        auto* deco = GetComponent<DecorationCube>();
        eng::Camera* cam = eng::Camera::Main();
        if (!deco || !cam) return;
        if (!_core) _core = eng::RefOf(world()->FindComponent<GameCore>(true));
        if (!InMenus(_core.Get())) return;  // the camera follows the block meanwhile
        const glm::ivec2 size(eng::Screen::Width(), eng::Screen::Height());
        if (size == _size) return;
        _size = size;
        const float w = float(size.x), h = float(size.y);
        const bool landscape = w > h;
        const vec3 home =
            landscape ? vec3(w * 0.8f, h * 0.45f, 14.0f) : vec3(w * 0.5f, h * 0.32f, 16.0f);
        // Aside, it waits in the upper right corner, clear of the lists, their titles and
        // the back button (beside which it crowded the button and the banner).
        const vec3 aside =
            landscape ? vec3(w * 0.91f, h * 0.8f, 22.0f) : vec3(w * 0.86f, h * 0.9f, 24.0f);
        deco->TargetPositions = {cam->ScreenToWorldPoint(home), cam->ScreenToWorldPoint(aside)};
        // Jump to the new place unless a glide is under way.
        if (!GetComponent<QorSpring>()) {
            const bool main = !_core || _core->GameState == GameCore::GameStateEnum::Main;
            node()->SetPosition(deco->TargetPositions[main ? 0 : 1]);
        }
    }

  private:
    eng::Ref<GameCore> _core;
    glm::ivec2 _size{0, 0};
};

// A padlock over a level tile's button while the level is not open yet.
class LockBadge : public eng::Component {
  public:
    void Update() override {
        auto* button = node()->Parent() ? node()->Parent()->GetComponent<eng::Button>() : nullptr;
        auto* image = GetComponent<eng::Image>();
        if (button && image) image->SetEnabled(!button->interactable);
    }
};

// ---- pictures ----

void Replace(const std::shared_ptr<eng::Sprite>& target, const std::shared_ptr<eng::Sprite>& art) {
    // In place: every image already showing the sprite shows the new picture.
    if (target && art) *target = *art;
}

// A button whose caption is a symbol gets a drawn icon instead; the caption's text stays
// for the trace but is not drawn.
void IconFor(eng::Node* button, const std::shared_ptr<eng::Sprite>& icon, vec4 tint) {
    if (!button) return;
    eng::Node* caption = button->Find("Text");
    if (!caption) return;
    if (auto* label = caption->GetComponent<eng::Label>()) label->color.a = 0.0f;
    eng::Node* n = caption->CreateChild("Icon");
    auto* rect = n->AddComponent<eng::RectTransform>();
    rect->anchorMin = {0.2f, 0.2f};
    rect->anchorMax = {0.8f, 0.8f};
    rect->sizeDelta = {0.0f, 0.0f};
    auto* image = n->AddComponent<eng::Image>();
    image->sprite = icon;
    image->color = tint;
    image->raycastTarget = false;
    image->preserveAspect = true;
}

// Labels drawn straight on the scene's dark background get a light ink; those on a
// button, panel or card (any ancestor with a mostly opaque image) keep theirs.
void LightInkOnBackground(eng::Node* n, bool backed) {
    if (auto* image = n->GetComponent<eng::Image>(); image && image->color.a >= 0.5f) backed = true;
    if (auto* label = n->GetComponent<eng::Label>(); label && !backed) {
        const vec4 c = label->color;
        const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        if (luminance < 0.4f) label->color = vec4(kLightInk.r, kLightInk.g, kLightInk.b, c.a);
    }
    for (auto& child : n->Children()) LightInkOnBackground(child.get(), backed);
}

void LookOfTheMenus(eng::World& world) {
    auto* menu = world.FindComponent<UIMenu>(true);
    if (!menu) return;
    Replace(menu->StarFullSprite, scene_art::StarFull());
    Replace(menu->StarEmptySprite, scene_art::StarEmpty());
    eng::Node* canvas = menu->node();
    LightInkOnBackground(canvas, false);

    if (eng::Node* hint = canvas->FindDeep("TutorialTapInstruction"))
        if (auto* image = hint->GetComponent<eng::Image>()) image->sprite = scene_art::TapHint();

    const vec4 ink{0.16f, 0.18f, 0.24f, 1.0f};
    IconFor(canvas->FindDeep("MainMenuBottomButtonLeaderboard"), scene_art::Podium(), ink);
    IconFor(canvas->FindDeep("MainMenuBottomButtonLanguage"), scene_art::Globe(), ink);
    IconFor(canvas->FindDeep("MainMenuBottomButtonSolvane"), scene_art::MoreGames(), ink);
    IconFor(canvas->FindDeep("MainMenuBottomButtonMore"), scene_art::Info(), ink);
    IconFor(canvas->FindDeep("PlayingMenuPauseButton"), scene_art::Pause(), ink);
    if (eng::Node* star = canvas->FindDeep("MainMenuBottomButtonStar"))
        IconFor(star, menu->StarFullSprite, vec4(1));

    MenuTitle(world, canvas->FindDeep("MainMenu"));

    if (eng::Node* levels = canvas->FindDeep("Levels")) {
        auto lock = scene_art::Lock();
        for (auto& tile : levels->Children()) {
            eng::Node* button = tile->Find("Button");
            if (!button || !button->GetComponent<eng::Button>()) continue;
            eng::Node* n = button->CreateChild("Lock");
            auto* rect = n->AddComponent<eng::RectTransform>();
            rect->anchorMin = rect->anchorMax = {1.0f, 1.0f};
            rect->pivot = {1.0f, 1.0f};
            rect->anchoredPosition = {-8.0f, -8.0f};
            rect->sizeDelta = {56.0f, 56.0f};
            auto* image = n->AddComponent<eng::Image>();
            image->sprite = lock;
            image->color = vec4(1, 1, 1, 0.85f);
            image->raycastTarget = false;
            image->preserveAspect = true;
            image->SetEnabled(false);
            n->AddComponent<LockBadge>();
        }
    }

    if (eng::Node* deco = world.FindWithTag("CubeAtMainMenu")) {
        if (!deco->GetComponent<DecorationPlacement>()) deco->AddComponent<DecorationPlacement>();
        if (auto* r = deco->GetComponent<eng::MeshRenderer>(); r && r->material)
            r->material->color = kColours[5];
    }
}

}  // namespace

void ApplySceneLook(eng::World& world) {
    world.MakeCurrent();
    world.BeginLoad();
    LookOfThePuzzle(world);
    LookOfTheMenus(world);
    world.EndLoad();
}
