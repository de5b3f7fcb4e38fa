/*
 * Times whole world frames, UI layout and ray casts with Google Benchmark. The builders fill a
 * fresh world with ticking components or a canvas of panels, and each benchmark does this before
 * its timing loop, so that construction stays out of the result. The loop then steps the world, or
 * calls the UI system or the physics query directly to leave the rest of the frame out. The item
 * counts given to the benchmark repeat the builders' sizes by hand, so the two must change
 * together.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

std::string Name(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// Overrides both callbacks with a bare increment, so that the time measured is mostly the cost of
// calling them.
struct Ticker : eng::ComponentOf<Ticker> {
    int updates = 0, fixed = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
};

// 100 nodes with 10 ticking components each.
void BuildTickers(eng::World& world) {
    for (int n = 0; n < 100; ++n) {
        eng::Node* node = world.CreateNode(Name("n", n));
        for (int c = 0; c < 10; ++c) node->AddComponent<Ticker>();
    }
}

// A canvas of 20 panels with 9 children each (half images, half labels): 200 rectangles.
eng::Node* BuildUi(eng::World& world) {
    eng::Screen::SetSize(1080, 1920);
    eng::Node* root = world.CreateNode("Canvas");
    root->AddComponent<eng::Canvas>();
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::CanvasScaler>()->referenceResolution = {1080, 1920};
    for (int p = 0; p < 20; ++p) {
        eng::Node* panel = root->CreateChild(Name("Panel", p));
        auto* prt = panel->AddComponent<eng::RectTransform>();
        // The panels stack as bands that cover the height from 0 to 1 without overlap: panel 3
        // spans 0.15 to 0.20.
        prt->anchorMin = {0.0f, p / 20.0f};
        prt->anchorMax = {1.0f, (p + 1) / 20.0f};
        prt->sizeDelta = {-20, -4};
        panel->AddComponent<eng::Image>();
        for (int c = 0; c < 9; ++c) {
            eng::Node* item = panel->CreateChild(Name("Item", c));
            auto* rt = item->AddComponent<eng::RectTransform>();
            // Equal anchors make a point, at the middle of one of nine equal columns: item 0 at
            // about 0.056, item 4 at 0.5, item 8 at about 0.944.
            rt->anchorMin = rt->anchorMax = {(c + 0.5f) / 9.0f, 0.5f};
            rt->sizeDelta = {90, 60};
            item->localScale = glm::vec3(0.9f);
            // Odd items are labels, so a panel holds four labels and five images.
            if (c % 2)
                item->AddComponent<eng::Label>()->text = "42";
            else
                item->AddComponent<eng::Image>();
        }
    }
    return root;
}

void BM_FrameOf1000Components(benchmark::State& state) {
    eng::World world;
    BuildTickers(world);
    world.Step(0.02f);                       // Start everything first
    for (auto _ : state) world.Step(0.02f);  // one fixed step and one update each
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000Components);

void BM_UiLayoutOf200Rects(benchmark::State& state) {
    eng::World world;
    BuildUi(world);
    // Layout is called on its own, without World::Step, so no component updates are in this time.
    eng::UISystem& ui = eng::UISystem::For(world);
    for (auto _ : state) {
        ui.Layout();
        benchmark::DoNotOptimize(ui.DrawList().data());
    }
    // 201 is the canvas's own rectangle, 20 panels and 20 * 9 = 180 items.
    state.SetItemsProcessed(state.iterations() * 201);
}
BENCHMARK(BM_UiLayoutOf200Rects);

// A whole frame with both: the tickers and the UI's two layout passes and pointer check.
void BM_FrameWithUi(benchmark::State& state) {
    eng::World world;
    BuildTickers(world);
    BuildUi(world);
    world.Step(0.02f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithUi);

// One tap's ray cast into a 4 x 4 x 4 block of cubes.
void BM_RaycastIntoBlock(benchmark::State& state) {
    eng::World world;
    eng::Node* block = world.CreateNode("block");
    block->localRotation = eng::math::Euler(20, 30, 0);
    for (int i = 0; i < 64; ++i) {
        eng::Node* cube = block->CreateChild("cube");
        // Reads i as base-4 digits x, y, z and centres the block on its origin: i = 27 gives 3, 2,
        // 1 and so the position (1.5, 0.5, -0.5).
        cube->localPosition = {float(i % 4) - 1.5f, float(i / 4 % 4) - 1.5f, float(i / 16) - 1.5f};
        cube->localScale = glm::vec3(0.9f);
        cube->AddComponent<eng::BoxCollider>();
    }
    // Starts well outside the block, whose farthest cube centres lie about 2.6 from its middle,
    // and passes about 0.36 from that middle. The block's rotation makes the ray meet the cubes at
    // a slant.
    const eng::Ray ray({0.3f, 0.2f, -10.0f}, {0, 0, 1});
    for (auto _ : state) benchmark::DoNotOptimize(eng::Physics::Raycast(world, ray));
}
BENCHMARK(BM_RaycastIntoBlock);

}  // namespace
