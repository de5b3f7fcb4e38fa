// The block framed to the screen, as the window and the page show it: for the smallest and
// the largest blocks, in portrait and landscape, the block's picture takes about three
// quarters of the screen's width (portrait) or height (landscape), stays clear of the clock,
// the title, the pause button and the colour panel, and a tap on a cube's picture turns that
// cube. The driver's own runs keep the authored view.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "core/Cube.h"
#include "core/GameCore.h"
#include "driver/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"

namespace {

struct Case {
    int level;
    int width, height;
    // Whether the block can take three quarters: a block two wide and three tall is framed
    // as the cube of its longest side, which a turn can bring to the front; a window much
    // wider than a phone keeps a banner's height off the block's room.
    bool fills = true;
};

std::ostream& operator<<(std::ostream& o, const Case& c) {
    return o << "level " << c.level << " at " << c.width << "x" << c.height;
}

// The screen box of the frame's and every cube's mesh.
eng::Rect BlockPicture(const GameCore& core, const eng::Camera& cam) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<eng::Node*> nodes = {core.Boundary.Get()};
    for (const auto& ref : core.cubes) nodes.push_back(ref.Get());
    for (eng::Node* n : nodes) {
        if (!n) continue;
        const eng::Bounds b = n->GetComponent<eng::MeshFilter>()->sharedMesh()->GetBounds();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner =
                b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec2 p(cam.WorldToScreenPoint(n->TransformPoint(corner)));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    return eng::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class BlockFraming : public ::testing::TestWithParam<Case> {};

TEST_P(BlockFraming, FillsThreeQuartersOfTheScreenClearOfTheHud) {
    const Case c = GetParam();
    eng::Log::SetEcho(false);
    headless::DriverOptions options;
    options.seed = 5;
    options.screenWidth = c.width;
    options.screenHeight = c.height;
    options.frameBlocks = true;
    std::ostringstream trace;
    headless::HeadlessDriver driver(options, trace);
    driver.Start();
    GameCore* core = driver.World().FindComponent<GameCore>(true);
    ASSERT_NE(core, nullptr);
    core->StartLevel(core->Levels[size_t(c.level)].get());
    driver.RunFrames(200);  // past the start animation and the screen's slide
    ASSERT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
    eng::Camera* cam = eng::Camera::Main();
    ASSERT_NE(cam, nullptr);

    const eng::Rect block = BlockPicture(*core, *cam);
    const bool landscape = c.width > c.height;
    const float fill = landscape ? block.height / float(c.height) : block.width / float(c.width);
    if (c.fills) {
        EXPECT_GE(fill, 0.65f);
    }
    EXPECT_LE(fill, 0.85f);
    EXPECT_GE(block.xMin(), 0.0f);
    EXPECT_LE(block.xMax(), float(c.width));
    EXPECT_GE(block.yMin(), 0.0f);
    EXPECT_LE(block.yMax(), float(c.height));

    const std::string play = "Canvas/SafeArea/ConnectedMenus/PlayingMenu/";
    std::vector<std::string> hud = {"PlayingMenuLevelNameText", "PlayingMenuTimeInfo/TimeText",
                                    "PlayingMenuTimeInfo/Timebar", "PlayingMenuPauseButton"};
    for (const char* row : {"Row1", "Row2"})
        for (int col = 1; col <= 4; ++col)
            for (const char* part : {"Color", "Count"})
                hud.push_back("PlayingMenuColorIndicators/" + std::string(row) + "/Col" +
                              std::to_string(col) + "/" + part);
    int checked = 0;
    for (const std::string& path : hud) {
        eng::Node* n = driver.World().Find(play + path);
        ASSERT_NE(n, nullptr) << path;
        if (!n->ActiveInHierarchy()) continue;
        const eng::Rect r = n->GetComponent<eng::RectTransform>()->ScreenRect();
        EXPECT_FALSE(Overlap(block, r))
            << path << " at " << r.x << ", " << r.y << " (" << r.width << " x " << r.height
            << "); block at " << block.x << ", " << block.y << " (" << block.width << " x "
            << block.height << ")";
        ++checked;
    }
    EXPECT_GE(checked, 8);

    // A tap on the picture of a cube facing the camera turns that cube.
    Cube* front = nullptr;
    float nearest = 1e9f;
    for (const auto& ref : core->cubes)
        if (eng::Node* n = ref.Get()) {
            const float depth = cam->WorldToScreenPoint(n->Position()).z;
            if (depth < nearest) nearest = depth, front = n->GetComponent<Cube>();
        }
    ASSERT_NE(front, nullptr);
    driver.Tap(glm::vec2(cam->WorldToScreenPoint(front->node()->Position())));
    EXPECT_TRUE(front->Flipped());
}

// 2 x 2 x 2 (Normal level 2) and 4 x 4 x 4 (Normal level 10) on a phone's screen either
// way up, the tall 2 x 3 x 3 (Normal level 8), a taller phone and a wide window.
INSTANTIATE_TEST_SUITE_P(SmallestAndLargest, BlockFraming,
                         ::testing::Values(Case{1, 540, 960}, Case{1, 960, 540}, Case{9, 540, 960},
                                           Case{9, 960, 540}, Case{7, 540, 960, false},
                                           Case{7, 960, 540}, Case{9, 1080, 2340},
                                           Case{1, 2340, 1080, false}));

TEST(BlockFramingOff, TheDriverKeepsTheAuthoredView) {
    eng::Log::SetEcho(false);
    headless::DriverOptions options;
    options.seed = 5;
    std::ostringstream trace;
    headless::HeadlessDriver driver(options, trace);
    driver.Start();
    GameCore* core = driver.World().FindComponent<GameCore>(true);
    ASSERT_NE(core, nullptr);
    core->StartLevel(core->Levels[1].get());
    driver.RunFrames(100);
    eng::Camera* cam = eng::Camera::Main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
    EXPECT_EQ(cam->lensShift, glm::vec2(0.0f));
}

}  // namespace
