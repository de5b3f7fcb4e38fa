// The game's own scene run in-process through the headless driver with a fixed seed, on a
// screen of a chosen size, with the view either framed to the screen (as the window and the
// page show it) or authored (as the driver's own runs keep it). For tests that look at
// where the game shows things and aim taps at them.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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
#include "engine/ui/RectTransform.h"

namespace puzzletest {

struct Screen {
    int width = 1080, height = 1920;
    bool framed = false;
};

class SeededPlay {
  public:
    explicit SeededPlay(Screen screen = {}, uint64_t seed = 5)
        : _driver(Options(screen, seed), _trace) {
        eng::Log::SetEcho(false);
        _driver.Start();
        core = _driver.World().FindComponent<GameCore>(true);
    }

    headless::HeadlessDriver& driver() { return _driver; }
    eng::Camera& camera() const { return *eng::Camera::Main(); }

    // Starts the level at that table index and plays `frames` frames into it (200 is past
    // the start animation and the play screen's slide).
    void Start(int level, int frames = 200) {
        core->StartLevel(core->Levels[size_t(level)].get());
        _driver.RunFrames(frames);
    }

    Cube* CubeAt(int x, int y, int z) const {
        const QorInt3 d = core->CurrentLevel->Dimension;
        eng::Node* n = core->cubes[size_t(Util::GetIndex(d, x, y, z))].Get();
        return n ? n->GetComponent<Cube>() : nullptr;
    }
    // Where a tap aimed at the cube's middle lands.
    glm::vec2 ScreenOf(const Cube* c) const {
        return glm::vec2(camera().WorldToScreenPoint(c->node()->Position()));
    }

    // The screen box of the meshes of these nodes, as the camera shows them.
    eng::Rect Picture(const std::vector<eng::Node*>& nodes) const {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (eng::Node* n : nodes) {
            if (!n) continue;
            const eng::Bounds b = n->GetComponent<eng::MeshFilter>()->sharedMesh()->GetBounds();
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 corner =
                    b.center +
                    b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                const glm::vec2 p(camera().WorldToScreenPoint(n->TransformPoint(corner)));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        return eng::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }
    // The block's frame and every cube.
    eng::Rect BlockPicture() const {
        std::vector<eng::Node*> nodes = {core->Boundary.Get()};
        for (const auto& ref : core->cubes) nodes.push_back(ref.Get());
        return Picture(nodes);
    }

    // A node below the canvas by its path ("SafeArea/..."), and its rectangle on screen.
    eng::Node* Find(const std::string& path) { return _driver.World().Find("Canvas/" + path); }
    eng::Rect RectOf(const std::string& path) {
        eng::Node* n = Find(path);
        EXPECT_NE(n, nullptr) << path;
        return n ? n->GetComponent<eng::RectTransform>()->ScreenRect() : eng::Rect();
    }

    GameCore* core = nullptr;

  private:
    static headless::DriverOptions Options(Screen screen, uint64_t seed) {
        headless::DriverOptions o;
        o.seed = seed;
        o.screenWidth = screen.width;
        o.screenHeight = screen.height;
        o.frameBlocks = screen.framed;
        return o;
    }

    std::ostringstream _trace;
    headless::HeadlessDriver _driver;
};

inline std::string Describe(const eng::Rect& r) {
    std::ostringstream o;
    o << r.x << ", " << r.y << " (" << r.width << " x " << r.height << ")";
    return o.str();
}

}  // namespace puzzletest
