// Taps in the game's own scene, with its cube look and clips: a tap goes to the cube drawn
// under the finger, also while a neighbour plays its turn-over clip, which turns and swells
// the neighbour's node (and so whatever collider that node carries).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/Cube.h"
#include "core/GameCore.h"
#include "core/Util.h"
#include "driver/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace {

// Whether the ray meets the node's drawn mesh (its bounding box, in the node's pose of now)
// nearer than `before`.
bool DrawnInFront(eng::Node* node, const eng::Ray& ray, float before) {
    auto* filter = node->GetComponent<eng::MeshFilter>();
    if (!filter || !filter->sharedMesh()) return false;
    const eng::Bounds b = filter->sharedMesh()->GetBounds();
    const glm::vec3 o = node->InverseTransformPoint(ray.origin);
    const glm::vec3 e = node->InverseTransformPoint(ray.origin + ray.direction) - o;
    float enter = -1e30f, leave = 1e30f;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(e[k]) < 1e-9f) {
            if (o[k] < b.Min()[k] || o[k] > b.Max()[k]) return false;
            continue;
        }
        float t1 = (b.Min()[k] - o[k]) / e[k], t2 = (b.Max()[k] - o[k]) / e[k];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    // The local ray has the world ray's parameter: points map one to one along it.
    return enter <= leave && enter > 0 && enter < before;
}

TEST(PickingInTheGameScene, ATurningNeighbourTakesOnlyTheTapsWhereItIsDrawn) {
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
    // centre in each frame of the clip, in a fresh play each time.
    int checked = 0;
    for (int frame = 0; frame < 20; ++frame) {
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
        const eng::Ray ray = cam->ScreenPointToRay(p);
        const float toBehind = glm::distance(ray.origin, behind->node()->Position());
        // Where the turning cube is drawn over the point, the tap is its own (and does
        // nothing, as it is turned already).
        if (DrawnInFront(front->node(), ray, toBehind)) continue;
        ++checked;
        driver.QueuePress(p);
        driver.QueueRelease(p);
        driver.RunFrames(1);
        EXPECT_TRUE(behind->Flipped()) << "tapped " << frame << " frames after the turn began";
    }
    EXPECT_GE(checked, 15);
}

}  // namespace
