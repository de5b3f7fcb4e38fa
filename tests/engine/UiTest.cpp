/*
 * Exercises the UI from layout to clicks on a 1000 x 2000 screen. Rectangles are resolved from
 * anchors, pivot and offsets, scaled by the canvas scaler and gathered into a draw list, whose
 * order also decides which graphic a pointer hits. Pointer events are queued on the world's input
 * and take effect in the next Step, so the tests queue, step and then read button states or click
 * counts. The last test replays one series of tree edits in two worlds to compare a layout updated
 * after each edit with one made from scratch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares corners, not position and size, in screen pixels. The text in what is printed on
// failure, since the reported line lies in this helper and would not tell which case broke.
void ExpectRect(const Rect& r, float xMin, float yMin, float xMax, float yMax,
                const std::string& what) {
    EXPECT_NEAR(r.xMin(), xMin, 1e-3f) << what;
    EXPECT_NEAR(r.yMin(), yMin, 1e-3f) << what;
    EXPECT_NEAR(r.xMax(), xMax, 1e-3f) << what;
    EXPECT_NEAR(r.yMax(), yMax, 1e-3f) << what;
}

// A 1000 x 2000 screen with one canvas whose scaler maps one unit to one pixel.
class UiFixture : public ::testing::Test {
  protected:
    // Screen is set through static calls and so outlives a single test; setting the size and
    // clearing the safe area here keeps one test from leaking into the next. A reference
    // resolution equal to the screen gives a scale factor of 1, which lets the tests write canvas
    // units and pixels as the same numbers.
    void SetUp() override {
        Screen::SetSize(1000, 2000);
        Screen::ResetSafeArea();
        canvasNode = world.CreateNode("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<RectTransform>();
        scaler = canvasNode->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1000, 2000};
    }

    // When aMin equals aMax, size is the real size of the rectangle. When they differ, size is
    // added to the span between the anchors, so {0, 0} fills that span exactly and negative values
    // shrink it.
    RectTransform* AddRect(Node* parent, const std::string& name, glm::vec2 aMin, glm::vec2 aMax,
                           glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
        Node* n = parent->CreateChild(name);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    // An image filling a fixed rectangle given in canvas units (lower left, size).
    Image* AddImage(Node* parent, const std::string& name, glm::vec2 lowerLeft, glm::vec2 size) {
        // With anchors and pivot all at zero, the anchored position is the lower left corner
        // itself, so no conversion is needed.
        auto* rt = AddRect(parent, name, {0, 0}, {0, 0}, {0, 0}, lowerLeft, size);
        return rt->node()->AddComponent<Image>();
    }
    // The click handler keeps the clicks pointer, so the counter must live as long as the button
    // can be clicked. Several buttons may share one counter.
    Button* AddButton(Node* parent, const std::string& name, glm::vec2 lowerLeft, glm::vec2 size,
                      int* clicks) {
        Image* img = AddImage(parent, name, lowerLeft, size);
        auto* b = img->node()->AddComponent<Button>();
        b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }
    // Queuing alone changes nothing a test could read; the Step handles the event, so the button
    // state and click count are current on return. To put two events into one frame, queue them
    // directly and step once.
    void Press(glm::vec2 p) {
        world.input().QueuePointerDown(p);
        world.Step(kFrame);
    }
    void Release(glm::vec2 p) {
        world.input().QueuePointerUp(p);
        world.Step(kFrame);
    }
    void Move(glm::vec2 p) {
        world.input().QueuePointerMove(p);
        world.Step(kFrame);
    }

    // gtest builds a new fixture object for each test, so each one starts with an empty world and
    // SetUp fills it again.
    World world;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
};

// One row of the table: the values set on the rectangle, then the offsets from the anchors and the
// screen corners expected from them.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 offsetMin, offsetMax;
    float xMin, yMin, xMax, yMax;  // on the 1000 x 2000 screen, pixels
};

// Offsets follow from offsetMin = position - pivot * size and offsetMax = position + (1 - pivot) *
// size; adding the anchor points gives the corners. For "pivot off centre" the anchor is at (500,
// 1000), and x runs from 100 - 0.25 * 200 = 50 to 100 + 0.75 * 200 = 250, so 550 to 750 on the
// screen. For "stretch with margins" the left offset is 5 + 0.5 * 20 = 15 and the right one 5 -
// 0.5 * 20 = -5, so x runs from 15 to 995.
const LayoutCase kLayoutCases[] = {
    {"point centre",
     {.5f, .5f},
     {.5f, .5f},
     {.5f, .5f},
     {0, 0},
     {100, 50},
     {-50, -25},
     {50, 25},
     450,
     975,
     550,
     1025},
    {"point lower left",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {10, 20},
     {110, 70},
     10,
     20,
     110,
     70},
    {"point upper right",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {100, 50},
     {-110, -70},
     {-10, -20},
     890,
     1930,
     990,
     1980},
    {"pivot off centre",
     {.5f, .5f},
     {.5f, .5f},
     {.25f, .75f},
     {100, -100},
     {200, 400},
     {50, -400},
     {250, 0},
     550,
     600,
     750,
     1000},
    {"stretch full", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 0, 0, 1000, 2000},
    {"stretch with margins",
     {0, 0},
     {1, 1},
     {.5f, .5f},
     {5, 0},
     {-20, -40},
     {15, 20},
     {-5, -20},
     15,
     20,
     995,
     1980},
    {"bottom bar",
     {0, 0},
     {1, 0},
     {.5f, 0},
     {0, 30},
     {-100, 80},
     {50, 30},
     {-50, 110},
     50,
     30,
     950,
     110},
    {"anchors beyond the parent",
     {1, 0},
     {2, 1},
     {.5f, .5f},
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 0},
     1000,
     0,
     2000,
     2000},
    {"vertical stretch on the right",
     {1, 0},
     {1, 1},
     {1, .5f},
     {-10, 0},
     {40, -100},
     {-50, 50},
     {-10, -50},
     950,
     50,
     990,
     1950},
};

}  // namespace

// The first loop queries each rectangle before any Step, so it covers resolving on demand. The
// nodes are left in the canvas so that the second loop can compare all of them with the result of
// the layout pass.
TEST_F(UiFixture, RectanglesResolveFromAnchorsPivotAndOffsets) {
    for (const LayoutCase& c : kLayoutCases) {
        auto* rt = AddRect(canvasNode, c.name, c.anchorMin, c.anchorMax, c.pivot,
                           c.anchoredPosition, c.sizeDelta);
        EXPECT_NEAR(rt->offsetMin().x, c.offsetMin.x, 1e-4f) << c.name;
        EXPECT_NEAR(rt->offsetMin().y, c.offsetMin.y, 1e-4f) << c.name;
        EXPECT_NEAR(rt->offsetMax().x, c.offsetMax.x, 1e-4f) << c.name;
        EXPECT_NEAR(rt->offsetMax().y, c.offsetMax.y, 1e-4f) << c.name;
        ExpectRect(rt->ScreenRect(), c.xMin, c.yMin, c.xMax, c.yMax, c.name);
        // The local rectangle has the resolved size and sits around the pivot.
        Rect local = rt->rect();
        EXPECT_NEAR(local.width, c.xMax - c.xMin, 1e-3f) << c.name;
        // The pivot is the origin of local space: a width of 200 with pivot 0.25 starts at x =
        // -50.
        EXPECT_NEAR(local.x, -c.pivot.x * local.width, 1e-3f) << c.name;
    }
    // The layout pass resolves the same rectangles as the on-demand query.
    world.Step(kFrame);
    for (auto& ch : canvasNode->Children()) {
        auto* rt = ch->GetComponent<RectTransform>();
        // Stops the test here if the layout pass skipped a rectangle, because the stored values
        // read next would then mean nothing.
        ASSERT_TRUE(rt->Resolved()) << ch->name;
        const Rect& r = rt->ResolvedRect();
        // The 1 as third component makes the matrix apply its translation too; with 0 the corner
        // would only be turned and scaled.
        glm::vec2 lo = glm::vec2(rt->ResolvedToScreen() * glm::vec3(r.min(), 1));
        Rect fresh = rt->ScreenRect();
        EXPECT_NEAR(lo.x, fresh.xMin(), 1e-3f) << ch->name;
        EXPECT_NEAR(lo.y, fresh.yMin(), 1e-3f) << ch->name;
    }
}

TEST_F(UiFixture, SettingAnOffsetMovesOnlyThatCorner) {
    // Both offsets depend on position, size and pivot together, so moving one corner while the
    // other stands still takes a different change of position for each pivot. Corners, middle and
    // an uneven pivot cover this.
    const glm::vec2 pivots[] = {{0, 0}, {.5f, .5f}, {1, 1}, {.2f, .9f}};
    for (glm::vec2 pivot : pivots) {
        auto* rt = AddRect(canvasNode, "r", {.1f, .2f}, {.6f, .7f}, pivot, {13, -7}, {30, 40});
        // Anchored span: x 100..600, y 400..1400 on the screen.
        rt->offsetMin({-25, 35});
        Rect r = rt->ScreenRect();
        EXPECT_NEAR(r.xMin(), 75, 1e-3f);
        EXPECT_NEAR(r.yMin(), 435, 1e-3f);
        const glm::vec2 oldMax = rt->offsetMax();
        EXPECT_NEAR(r.xMax(), 600 + oldMax.x, 1e-3f);
        EXPECT_NEAR(r.yMax(), 1400 + oldMax.y, 1e-3f);
        rt->offsetMax({-60, 15});
        r = rt->ScreenRect();
        // The upper right corner moves to 600 - 60 = 540 and 1400 + 15 = 1415, while the lower
        // left stays at the 75 and 435 set before.
        ExpectRect(r, 75, 435, 540, 1415, "pivot " + std::to_string(pivot.x));
        EXPECT_NEAR(rt->offsetMin().x, -25, 1e-4f);
        EXPECT_NEAR(rt->offsetMin().y, 35, 1e-4f);
        world.DestroyImmediate(rt->node());
    }
}

TEST_F(UiFixture, NestedRectanglesUseTheParentRectangle) {
    auto* parent = AddRect(canvasNode, "parent", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    auto* child = AddRect(parent->node(), "child", {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // The parent spans x 10..110, so anchors 0.5 to 1 give 60..110; in y the child takes the full
    // 20..70.
    ExpectRect(child->ScreenRect(), 60, 20, 110, 70, "right half");
    // A parent's rotation and scale act about its pivot and carry the child along.
    parent->node()->localScale = glm::vec3(2.0f);
    // Distances from the pivot (10, 20) double: x 60 becomes 10 + 2 * 50 = 110, x 110 becomes 210
    // and y 70 becomes 120.
    ExpectRect(child->ScreenRect(), 110, 20, 210, 120, "scaled parent");
    parent->node()->localScale = glm::vec3(1.0f);
    parent->node()->localRotation = math::Euler(0, 0, 90);  // lower left stays at (10, 20)
    // A quarter turn takes an offset (x, y) from the pivot to (-y, x). The child's offsets,
    // 50..100 across and 0..50 up, become -50..0 and 50..100, and adding (10, 20) gives the
    // corners below.
    ExpectRect(child->ScreenRect(), -40, 70, 10, 120, "turned parent");
}

// What a rectangle is placed in is kept between changes of the tree, and follows them:
// a new parent rectangle, a parent that stops being one, a canvas above that takes the
// scale of its own root.
TEST_F(UiFixture, ARectangleFollowsWhatItIsPlacedIn) {
    auto* a = AddRect(canvasNode, "a", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    auto* b = AddRect(canvasNode, "b", {0, 0}, {0, 0}, {0, 0}, {300, 400}, {100, 50});
    auto* child = AddRect(a->node(), "child", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10});
    ExpectRect(child->ScreenRect(), 15, 25, 25, 35, "in a");
    child->node()->SetParent(b->node());
    // The anchored position (5, 5) is untouched by the move and now counts from b's corner at
    // (300, 400).
    ExpectRect(child->ScreenRect(), 305, 405, 315, 415, "in b");
    world.DestroyImmediate(b);  // b's node stays, without a rectangle: the canvas places it
    ExpectRect(child->ScreenRect(), 5, 5, 15, 15, "in the canvas");
    // A nested canvas reports its root's scale.
    Node* inner = world.CreateNode("inner", canvasNode);
    auto* innerCanvas = inner->AddComponent<Canvas>();
    EXPECT_FALSE(innerCanvas->IsRootCanvas());
    EXPECT_EQ(innerCanvas->RootCanvas(), canvas);
    scaler->referenceResolution = {500, 1000};  // factor 2 on 1000 x 2000
    // The nested canvas has no scaler; the 2 is the root's, from 1000 / 500 and 2000 / 1000.
    EXPECT_FLOAT_EQ(innerCanvas->ScaleFactor(), 2.0f);
    inner->SetParent(nullptr);
    EXPECT_TRUE(innerCanvas->IsRootCanvas());
    EXPECT_FLOAT_EQ(innerCanvas->ScaleFactor(), 1.0f);  // no scaler of its own
    // The child keeps its 5..15 in canvas units, and the factor 2 turns that into 10..30 pixels.
    ExpectRect(child->ScreenRect(), 10, 10, 30, 30, "in the canvas, scaled");
}

TEST_F(UiFixture, RotationAndScaleActAboutThePivot) {
    auto* rt = AddRect(canvasNode, "r", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50});
    rt->node()->localRotation = math::Euler(0, 0, 90);
    // The centre stays at (500, 1000) while width and height change places: 50 wide and 100 high.
    ExpectRect(rt->ScreenRect(), 475, 950, 525, 1050, "turned");
    // This point lies in the turned rectangle only, as the unturned one ends at y = 1025. With the
    // next check it shows that the test uses the real shape in both directions.
    EXPECT_TRUE(rt->ContainsScreenPoint({500, 1045}));
    EXPECT_FALSE(rt->ContainsScreenPoint({545, 1000}));  // inside the unturned rectangle only
    rt->node()->localRotation = math::Identity();
    rt->node()->localScale = glm::vec3(0.5f);
    ExpectRect(rt->ScreenRect(), 475, 987.5f, 525, 1012.5f, "halved");
    // A scale of zero collapses the rectangle and its transform has no inverse, so not even the
    // point on its pivot counts as inside.
    rt->node()->localScale = glm::vec3(0.0f);
    EXPECT_FALSE(rt->ContainsScreenPoint({500, 1000}));
}

TEST_F(UiFixture, ScalerFactorFollowsTheScreen) {
    struct Case {
        glm::vec2 screen, reference;
        CanvasScaler::ScreenMatchMode mode;
        float match, factor;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // The match value blends the width and height ratios as powers, width^(1 - match) *
    // height^match. For 2160 x 1920 against 1080 x 1920 the ratios are 2 and 1, so match 0 gives
    // 2, match 1 gives 1 and match 0.5 gives the square root of 2. Where both ratios agree, as
    // with 540 x 960, match has no effect. Expand takes the smaller ratio and Shrink the larger; a
    // reference with a zero side falls back to 1.
    const Case cases[] = {
        {{1080, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 0.3f, 1.0f},
        {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 0.0f, 2.0f},
        {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 1.0f, 1.0f},
        {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {{1080, 3840}, {1080, 1920}, M::MatchWidthOrHeight, 0.25f, std::pow(2.0f, 0.25f)},
        {{540, 960}, {1080, 1920}, M::MatchWidthOrHeight, 0.7f, 0.5f},
        {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 3.0f, 1.0f},  // match clamped to 1
        {{2160, 1920}, {1080, 1920}, M::Expand, 0.0f, 1.0f},
        {{2160, 1920}, {1080, 1920}, M::Shrink, 0.0f, 2.0f},
        {{2160, 1920}, {0, 1920}, M::MatchWidthOrHeight, 0.0f, 1.0f},  // unusable reference
    };
    for (const Case& c : cases) {
        scaler->referenceResolution = c.reference;
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFactorFor(c.screen.x, c.screen.y), c.factor, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // In this mode the factor is taken as set: neither the 100 x 100 screen nor the reference
    // resolution left over from the loop plays a part.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 3.0f;
    EXPECT_FLOAT_EQ(scaler->ScaleFactorFor(100, 100), 3.0f);
}

TEST_F(UiFixture, ScalerSizesTheCanvasInReferenceUnits) {
    scaler->referenceResolution = {500, 1000};  // factor 2 on 1000 x 2000
    auto* rt = AddRect(canvasNode, "r", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    // Position and size are both doubled: (10, 20) goes to (20, 40), and 200 x 100 pixels are
    // added to reach (220, 140).
    ExpectRect(rt->ScreenRect(), 20, 40, 220, 140, "scaled point rectangle");
    auto* full = AddRect(canvasNode, "full", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // rect() is in canvas units, so a full stretch is 1000 / 2 = 500 wide, though it covers all
    // 1000 pixels.
    EXPECT_NEAR(full->rect().width, 500, 1e-3f);
    ExpectRect(full->ScreenRect(), 0, 0, 1000, 2000, "stretched fills the screen");
}

// Order is depth first: A, then AChild, then B, and the last one containing the point wins. B
// covers 100..300 both ways and so overlaps both of the others.
TEST_F(UiFixture, HitTestTakesTheTopmostTarget) {
    Image* a = AddImage(canvasNode, "A", {0, 0}, {200, 200});
    Image* aChild = AddImage(a->node(), "AChild", {150, 150}, {100, 100});  // (150..250) on screen
    Image* b = AddImage(canvasNode, "B", {100, 100}, {200, 200});
    UISystem& ui = UISystem::For(world);

    EXPECT_EQ(ui.RaycastTarget({50, 50}), a);
    EXPECT_EQ(ui.RaycastTarget({120, 120}), b) << "a later sibling is on top";
    EXPECT_EQ(ui.RaycastTarget({200, 200}), b) << "the earlier sibling's child is below it";
    EXPECT_EQ(ui.RaycastTarget({260, 120}), b);
    EXPECT_EQ(ui.RaycastTarget({500, 500}), nullptr);

    // Three separate ways to take B out of hit testing: its raycastTarget flag, an inactive node
    // and a disabled component. Each is undone before the next so that one cannot hide a failure
    // of another.
    b->raycastTarget = false;
    EXPECT_EQ(ui.RaycastTarget({200, 200}), aChild);
    b->raycastTarget = true;
    b->node()->SetActive(false);
    EXPECT_EQ(ui.RaycastTarget({120, 120}), a);
    b->node()->SetActive(true);
    b->SetEnabled(false);
    EXPECT_EQ(ui.RaycastTarget({120, 120}), a);
    b->SetEnabled(true);

    // A label is a target too.
    auto* labelRect = AddRect(canvasNode, "Text", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {60, 60});
    // The label is added last and covers part of A, so at (30, 30) it lies on top.
    Label* label = labelRect->node()->AddComponent<Label>();
    EXPECT_EQ(ui.RaycastTarget({30, 30}), label);

    // Switching off the canvas, by its component or by its node, takes away everything below it,
    // whatever the state of the graphics themselves.
    canvas->SetEnabled(false);
    EXPECT_EQ(ui.RaycastTarget({30, 30}), nullptr);
    EXPECT_TRUE(ui.DrawList().empty());
    canvas->SetEnabled(true);
    canvasNode->SetActive(false);
    EXPECT_EQ(ui.RaycastTarget({30, 30}), nullptr);
}

// The sorting order outranks the place in the scene. The fixture's canvas keeps its default order,
// which lies above -1 and below 5, so changing one number on the second canvas is enough to swap
// the two images.
TEST_F(UiFixture, CanvasesStackBySortingOrder) {
    Image* lower = AddImage(canvasNode, "lower", {0, 0}, {100, 100});
    Node* second = world.CreateNode("Overlay");
    second->AddComponent<Canvas>()->sortingOrder = -1;  // created later, drawn first
    Image* upperByScene = AddImage(second, "upper", {0, 0}, {100, 100});
    UISystem& ui = UISystem::For(world);
    EXPECT_EQ(ui.RaycastTarget({50, 50}), lower);
    second->GetComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(ui.RaycastTarget({50, 50}), upperByScene);
    ASSERT_EQ(ui.DrawList().size(), 2u);
    EXPECT_EQ(ui.DrawList().back().graphic, upperByScene);
}

// The layout keeps its walk of the tree while what it walks stands; changes above the
// canvases (a holder moved, hidden or made a canvas itself, a canvas removed) still show at
// the next layout, and changes elsewhere leave the draw list as it was.
TEST_F(UiFixture, RootCanvasesFollowChangesAboveThem) {
    // Hides the fixture's canvas so that the draw lists hold just the images made here.
    canvasNode->SetActive(false);
    auto addCanvas = [&](const std::string& holderName) {
        Node* holder = world.CreateNode(holderName);
        Node* n = holder->CreateChild("Canvas");
        n->AddComponent<Canvas>();
        n->AddComponent<RectTransform>();
        return std::make_pair(holder, AddImage(n, "image", {0, 0}, {100, 100}));
    };
    auto [holderA, imageA] = addCanvas("A");
    auto [holderB, imageB] = addCanvas("B");
    Node* elsewhere = world.CreateNode("Block");
    UISystem& ui = UISystem::For(world);
    // Runs a layout and returns its graphics in drawing order, bottom first.
    auto drawn = [&] {
        ui.Layout();
        std::vector<Graphic*> out;
        for (const auto& item : ui.DrawList()) out.push_back(item.graphic);
        return out;
    };
    using List = std::vector<Graphic*>;
    EXPECT_EQ(drawn(), (List{imageA, imageB}));
    elsewhere->CreateChild("Cube")->AddComponent<Image>();  // no canvas above it: not drawn
    EXPECT_EQ(drawn(), (List{imageA, imageB}));
    // The canvases have equal sorting orders, so their place in the tree decides, and that follows
    // the holders above them.
    holderB->SetSiblingIndex(0);
    EXPECT_EQ(drawn(), (List{imageB, imageA}));
    holderA->SetActive(false);
    EXPECT_EQ(drawn(), (List{imageB}));
    holderA->SetActive(true);
    EXPECT_EQ(drawn(), (List{imageB, imageA}));
    // The holder now sits under Block, which comes after A, so imageB is drawn last again.
    holderB->SetParent(elsewhere);
    EXPECT_EQ(drawn(), (List{imageA, imageB}));
    // A canvas on the holder takes the one below it into its own tree.
    auto* outer = holderA->AddComponent<Canvas>();
    // By tree order imageA would come first; the outer canvas's order of 1 lifts it above imageB.
    // The draw item names outer, the root, and not the canvas directly above the image.
    outer->sortingOrder = 1;
    EXPECT_EQ(drawn(), (List{imageB, imageA}));
    EXPECT_EQ(ui.DrawList().back().canvas, outer);
    world.DestroyImmediate(outer);
    EXPECT_EQ(drawn(), (List{imageA, imageB}));
    // Only the Canvas component goes. The image and its nodes stay, but without a canvas above it
    // the image drops out of the list.
    world.DestroyImmediate(imageB->node()->Parent()->GetComponent<Canvas>());
    EXPECT_EQ(drawn(), (List{imageA}));
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    int clicksA = 0, clicksB = 0;
    Button* a = AddButton(canvasNode, "A", {0, 0}, {100, 100}, &clicksA);
    AddButton(canvasNode, "B", {200, 0}, {100, 100}, &clicksB);
    const glm::vec2 onA{50, 50}, onB{250, 50}, off{500, 500};

    Press(onA);
    EXPECT_EQ(a->State(), Button::Transition::Pressed);
    EXPECT_EQ(clicksA, 0) << "no click on press";
    Release(onA);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(a->State(), Button::Transition::Normal);

    // What counts is where the pointer is at the press and at the release, not the path between
    // them.
    Press(onA);
    Move(off);
    Move(onA);  // wandering off and back still counts
    Release(onA);
    EXPECT_EQ(clicksA, 2);

    // Four presses that each start or end somewhere other than A: out to nothing, in from nothing,
    // A to B and B to A. None may count for either button.
    Press(onA);
    Release(off);
    Press(off);
    Release(onA);
    Press(onA);
    Release(onB);
    Press(onB);
    Release(onA);
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksB, 0);

    a->interactable = false;
    EXPECT_EQ(a->State(), Button::Transition::Disabled);
    Press(onA);
    Release(onA);
    EXPECT_EQ(clicksA, 2);
    a->interactable = true;
    // The press is accepted while A is interactable, so this shows that the flag is looked at
    // again on release.
    Press(onA);
    a->interactable = false;
    Release(onA);
    EXPECT_EQ(clicksA, 2) << "not interactable at the release";
    a->interactable = true;

    // Press and release within one frame.
    world.input().QueuePointerDown(onA);
    world.input().QueuePointerUp(onA);
    world.Step(kFrame);
    EXPECT_EQ(clicksA, 3);

    // A release in a later frame does not click again.
    world.Step(kFrame);
    // The earlier press was used up by its own release, so this one has nothing to complete.
    Release(onA);
    EXPECT_EQ(clicksA, 3);
}

// A resting mouse lightens the interactable button it is over; a finger never does, and a
// key (whose focus ring shows where the player is) ends it until the mouse moves again.
TEST_F(UiFixture, AMouseOverAButtonHighlightsIt) {
    int clicks = 0;
    Button* a = AddButton(canvasNode, "A", {0, 0}, {100, 100}, &clicks);
    Button* b = AddButton(canvasNode, "B", {200, 0}, {100, 100}, &clicks);
    const glm::vec2 onA{50, 50}, onB{250, 50}, off{500, 500};
    // Queues a mouse move, unlike the fixture's Move, which queues a plain pointer move. Only the
    // mouse kind may highlight a button.
    auto mouse = [&](glm::vec2 p) {
        world.input().QueueMouseMove(p);
        world.Step(kFrame);
    };

    mouse(onA);
    EXPECT_EQ(a->State(), Button::Transition::Highlighted);
    EXPECT_EQ(a->TintColor(), a->highlightedColor);
    EXPECT_GT(a->highlightedColor.r, a->normalColor.r) << "lighter";
    EXPECT_EQ(b->State(), Button::Transition::Normal);
    mouse(onB);
    EXPECT_EQ(a->State(), Button::Transition::Normal);
    EXPECT_EQ(a->TintColor(), a->normalColor);
    EXPECT_EQ(b->State(), Button::Transition::Highlighted);
    mouse(off);
    EXPECT_EQ(b->State(), Button::Transition::Normal);

    // A press shows as a press, and the hover comes back when it ends over the button.
    mouse(onA);
    Press(onA);
    EXPECT_EQ(a->State(), Button::Transition::Pressed);
    // A still holds the press while the mouse is over B. Going back to A before the release is
    // what makes it a click and lets the highlight return.
    mouse(onB);
    EXPECT_EQ(b->State(), Button::Transition::Normal) << "no hover while a press is held";
    mouse(onA);
    Release(onA);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(a->State(), Button::Transition::Highlighted);

    // What ends it: a key, a touch, the mouse leaving the window; a disabled button and one
    // under another graphic that catches the pointer are never highlighted.
    world.input().QueueKey({Key::Tab});
    world.Step(kFrame);
    EXPECT_EQ(a->State(), Button::Transition::Normal) << "a key";
    // A key ends the hover until the next mouse move, so the mouse is moved again even though it
    // already rests on A.
    mouse(onA);
    // The touch begins on B, yet the highlight on A has to end: a finger anywhere stops the hover.
    world.input().QueueTouch(1, TouchPhase::Began, onB);
    world.Step(kFrame);
    EXPECT_EQ(a->State(), Button::Transition::Normal) << "a touch";
    Move(onA);  // the pointer a finger drives
    EXPECT_EQ(a->State(), Button::Transition::Normal) << "a finger's move";
    mouse(onA);
    world.input().QueueMouseLeave();
    world.Step(kFrame);
    EXPECT_EQ(a->State(), Button::Transition::Normal) << "the mouse left";
    mouse(onA);
    a->interactable = false;
    EXPECT_EQ(a->State(), Button::Transition::Disabled);
    a->interactable = true;
    // Added after both buttons, the veil is on top of them and catches the pointer over the whole
    // screen.
    Image* veil = AddImage(canvasNode, "Veil", {0, 0}, {1000, 2000});
    veil->raycastTarget = true;
    mouse(onA);
    EXPECT_EQ(a->State(), Button::Transition::Normal) << "under a veil";
}

TEST_F(UiFixture, GraphicsBelowAButtonPressIt) {
    int clicks = 0;
    Button* b = AddButton(canvasNode, "Button", {0, 0}, {200, 100}, &clicks);
    auto* textRect = AddRect(b->node(), "Text", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // The label fills the button and is the topmost graphic there. The button is found by going up
    // the tree from the graphic that was hit.
    textRect->node()->AddComponent<Label>()->text = "OK";
    EXPECT_EQ(UISystem::ButtonAt({100, 50}), b);
    Press({100, 50});
    Release({100, 50});
    EXPECT_EQ(clicks, 1);
    // A cover drawn over the button takes the press.
    AddImage(canvasNode, "Cover", {0, 0}, {1000, 2000});
    // The cover has no button on or above it, so the result is null; the search does not go on to
    // graphics beneath.
    EXPECT_EQ(UISystem::ButtonAt({100, 50}), nullptr);
    Press({100, 50});
    Release({100, 50});
    EXPECT_EQ(clicks, 1);
}

// The answer is settled by a press and left alone by the release. A plain image is enough for it
// to be true; no button is needed.
TEST_F(UiFixture, PointerOverUiReportsTheLastPress) {
    AddImage(canvasNode, "Panel", {0, 0}, {100, 100});
    Press({50, 50});
    EXPECT_TRUE(UISystem::PointerOverUI());
    Release({50, 50});
    EXPECT_TRUE(UISystem::PointerOverUI()) << "still the last press";
    Press({500, 500});
    EXPECT_FALSE(UISystem::PointerOverUI());
    Release({500, 500});
}

TEST_F(UiFixture, ClickHandlerMayDestroyAndCloneButtons) {
    int clicks = 0;
    Button* b = AddButton(canvasNode, "B", {0, 0}, {100, 100}, &clicks);
    // Runs in the middle of the click handling. Destroy, unlike DestroyImmediate, leaves the node
    // in place for now, so the handler and its caller can finish with the button.
    b->onClick.Add([&] {
        world.Instantiate(b->node(), canvasNode);
        world.Destroy(b->node());
    });
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(clicks, 1);
    // By the end of this step the node given to Destroy is gone, and one child, the clone,
    // remains.
    world.Step(kFrame);
    ASSERT_EQ(canvasNode->ChildCount(), 1u);
    Button* copy = canvasNode->Child(0)->GetComponent<Button>();
    ASSERT_NE(copy, nullptr);
    // The clone was made while its source was being clicked; it must not start out with a press of
    // its own.
    EXPECT_EQ(copy->State(), Button::Transition::Normal);
    EXPECT_EQ(UISystem::ButtonAt({50, 50}), copy);
}

TEST(UiSystem, OnePerWorldAndGoneWithIt) {
    auto w = std::make_unique<World>();
    UISystem& a = UISystem::For(*w);
    // For gives the same instance each time it is asked about one world, and Find sees that
    // instance too.
    EXPECT_EQ(&UISystem::For(*w), &a);
    EXPECT_EQ(UISystem::Find(*w), &a);
    const World* address = w.get();
    w.reset();
    // Nothing refers to the destroyed world's instance any more.
    World other;
    if (&other == address) {
        EXPECT_EQ(UISystem::Find(other), nullptr);
    }
    EXPECT_NE(&UISystem::For(other), nullptr);
}

namespace {
// A canvas of panels, some nested, one holding its graphics without a rectangle of its own,
// one a nested canvas; `changes` of the steps below are made to it, each followed by a
// layout when `layoutEach`, else laid out only at the end, for the first time.
void BuildAndChange(World& w, int changes, bool layoutEach) {
    w.MakeCurrent();
    Node* canvasNode = w.CreateNode("Canvas");
    canvasNode->AddComponent<Canvas>();
    canvasNode->AddComponent<RectTransform>();
    // Anchors both sit at the parent's centre, so pos counts from there and size is the real size.
    // Each call also adds an image, and with it a possible entry in the draw list.
    auto rect = [](Node* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
        Node* n = parent->CreateChild(name);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        n->AddComponent<Image>();
        return n;
    };
    Node* a = rect(canvasNode, "A", {-200, 300}, {400, 300});
    rect(rect(a, "inner", {10, 10}, {100, 100}), "leaf", {5, 0}, {20, 20});
    rect(a, "second", {-50, -40}, {80, 60});
    Node* b = rect(canvasNode, "B", {200, -300}, {300, 500});
    rect(b, "one", {0, 100}, {50, 50});
    rect(b, "two", {0, -100}, {60, 40});
    Node* holder = b->CreateChild("holder");  // graphics here need a rectangle: not drawn
    holder->AddComponent<Image>();
    // This one has a rectangle of its own below a node without one, the case in which the canvas
    // places it, as in ARectangleFollowsWhatItIsPlacedIn.
    rect(holder, "held", {30, 30}, {10, 10});
    Node* nested = rect(canvasNode, "nested", {0, 0}, {200, 200});
    nested->AddComponent<Canvas>();
    rect(nested, "inside", {1, 2}, {30, 30});
    Node* c = rect(canvasNode, "C", {0, 700}, {900, 100});
    UISystem& ui = UISystem::For(w);
    if (layoutEach) ui.Layout();
    // The order matters: later steps undo or build on earlier ones, such as the button added to
    // the canvas first and destroyed in the tenth step. No step destroys a node that a captured
    // pointer refers to; the one node that does go, "second", is looked up by path.
    const std::vector<std::function<void()>> steps = {
        [&] { canvasNode->AddComponent<Button>(); },  // the root itself changes
        [&] { w.Find("Canvas/A/inner")->SetActive(false); },
        [&] {
            // The position is a plain field written in place, with no call that could announce the
            // change, so the layout has to notice the new value itself.
            b->GetComponent<RectTransform>()->anchoredPosition.x += 25;
            rect(a, "late", {0, 0}, {15, 15});
        },
        [&] { b->SetSiblingIndex(0); },
        [&] { nested->GetComponent<Canvas>()->SetEnabled(false); },
        [&] {
            rect(holder, "held later", {-30, 0}, {12, 12});
        },
        [&] { w.DestroyImmediate(w.Find("Canvas/A/second")); },
        [&] { b->SetParent(c); },
        [&] {
            nested->GetComponent<Canvas>()->SetEnabled(true);
            // The node has been inactive since the second step, so this relies on Find returning
            // inactive nodes as well.
            w.Find("Canvas/A/inner")->SetActive(true);
        },
        [&] { w.DestroyImmediate(canvasNode->GetComponent<Button>()); },
        [&] { w.Find("Canvas/A")->GetComponent<Image>()->SetEnabled(false); },
        [&] {
            // Two draw items then share one rectangle, so a layout that keeps just one graphic for
            // each rectangle would lose an entry.
            w.Find("Canvas/C")->AddComponent<Image>();  // a second graphic on one rectangle
            w.Find("Canvas/A/inner")->AddComponent<Button>();
        },
        [&] { w.DestroyImmediate(b->Find("one")->GetComponent<Image>()); },
        [&] { w.Destroy(w.Find("Canvas/C")->GetComponent<RectTransform>()); },
        [&] {
            w.Find("Canvas/A")->GetComponent<Image>()->SetEnabled(true);
            w.DestroyImmediate(w.Find("Canvas/A/inner")->GetComponent<Button>());
        },
    };
    // Runs the first `changes` steps; a number beyond the length of the list runs them all.
    for (int i = 0; i < changes && i < int(steps.size()); ++i) {
        steps[size_t(i)]();
        // Each layout here can take over results from the one before it, which is what the
        // comparison is after.
        if (layoutEach) ui.Layout();
    }
    if (!layoutEach) ui.Layout();
}

// Describes each draw item as text. Paths stand in for pointers, because the two worlds compared
// hold different nodes. The world must already have its UISystem, since the result of Find is used
// unchecked; BuildAndChange sees to that.
std::vector<std::string> Drawn(const World& w) {
    std::vector<std::string> out;
    for (const auto& item : UISystem::Find(w)->DrawList()) {
        // Where the pass left it (ScreenRect would place it again if it went stale).
        const Rect& r = item.rect->ResolvedRect();
        const glm::mat3& m = item.rect->ResolvedToScreen();
        std::string at;
        // glm matrices are indexed by column first, so m[2][0] and m[2][1] are the translation and
        // m[0][0] is the x scale, including any rotation. Together with the corners they show a
        // rectangle left at an old place.
        for (float v : {r.xMin(), r.yMin(), r.xMax(), r.yMax(), m[2][0], m[2][1], m[0][0]})
            at += " " + std::to_string(v);
        out.push_back(item.graphic->node()->Path() + " in " + item.rect->node()->Path() + " of " +
                      item.canvas->node()->Path() + " at" + at);
    }
    return out;
}
}  // namespace

// A layout after a change walks again only the subtrees that changed and takes over the
// rest from the layout before: what it draws, where, must be what a first layout of the
// same tree draws.
TEST_F(UiFixture, ALayoutAfterChangesDrawsWhatAFirstLayoutDraws) {
    canvasNode->SetActive(false);
    // Tries each leading part of the 15 steps, from none to all, so the first number reported as
    // failing points to the step that broke the match.
    for (int changes = 0; changes <= 15; ++changes) {
        World changed;
        BuildAndChange(changed, changes, true);
        World fresh;
        BuildAndChange(fresh, changes, false);
        // Guards the comparison below, which two empty lists would pass as well.
        EXPECT_GT(Drawn(fresh).size(), 6u);
        EXPECT_EQ(Drawn(changed), Drawn(fresh)) << changes << " changes";
    }
    // BuildAndChange made its own worlds current and they are gone by now, so the fixture's world
    // is put back before it is torn down.
    world.MakeCurrent();
}
