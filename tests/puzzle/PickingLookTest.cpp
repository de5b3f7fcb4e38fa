// Taps in the game's own scene, with its cube look and clips: a tap goes to the cube whose
// place is under the finger, also while a neighbour plays its turn-over clip, which turns
// and swells the neighbour's node over the cube behind it for a moment.
#include <gtest/gtest.h>

#include <sstream>

#include "core/Cube.h"
#include "core/GameCore.h"
#include "core/Util.h"
#include "driver/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace {

TEST(PickingInTheGameScene, ATurningNeighbourNeverTakesATapMeantForTheCubeBehindIt) {
    eng::Log::SetEcho(false);
    headless::DriverOptions options;
    options.seed = 5;
    std::ostringstream trace;
    headless::HeadlessDriver driver(options, trace);
    driver.Start();
    GameCore* core = driver.World().FindComponent<GameCore>(true);
    ASSERT_NE(core, nullptr);
    core->StartLevel(core->Levels[14].get());  // 3 x 3 x 3

    const QorInt3 d = core->CurrentLevel->Dimension;
    auto cubeAt = [&](int x, int y, int z) {
        eng::Node* n = core->cubes[size_t(Util::GetIndex(d, x, y, z))].Get();
        return n ? n->GetComponent<Cube>() : nullptr;
    };
    eng::Camera* cam = eng::Camera::Main();
    auto screenOf = [&](Cube* c) {
        return glm::vec2(cam->WorldToScreenPoint(c->node()->Position()));
    };

    // The top cube nearest the camera is turned; the one right behind it is tapped at its
    // centre in each frame of the clip (and the frame after), in a fresh play each time.
    for (int frame = 0; frame < 21; ++frame) {
        core->StartLevel();
        driver.RunFrames(150);
        ASSERT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
        Cube* front = cubeAt(0, 2, 0);
        Cube* behind = cubeAt(0, 2, 1);
        ASSERT_TRUE(front && behind);
        driver.Tap(screenOf(front));
        ASSERT_TRUE(front->Flipped());
        driver.RunFrames(frame);
        const glm::vec2 p = screenOf(behind);
        driver.QueuePress(p);
        driver.QueueRelease(p);
        driver.RunFrames(1);
        EXPECT_TRUE(behind->Flipped()) << "tapped " << frame << " frames after the turn began";
    }
}

}  // namespace
