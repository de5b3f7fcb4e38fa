/*
 * Builds a playable scene in code, without assets, and gives tests the means to play it and look
 * back at what happened. SetUp creates the nodes, wires them into GameCore and FixedRotate,
 * subscribes the recorders and runs the first frame. Tests then start a level with Play, act
 * through the pointer helpers, which queue input and step the world, and search the recorded
 * events by text and time. World time advances only through Step, at a fixed 1/60 s per frame, and
 * the random seed is fixed as well.
 */
#pragma once
// The smallest scene the controller plays in: camera, turning node with the block below it,
// frame, collision box, reference node and a cube template; plus recorders for events,
// sounds and clips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim/QorTween.h"
#include "core/Cube.h"
#include "core/FixedRotate.h"
#include "core/GameCore.h"
#include "core/Util.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Context.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "engine/system/Screen.h"

namespace coretest {

// Cubes and the collision box are on separate layers so that a ray can be limited to cubes. The
// core's mask is 1 << 8 = 256, which leaves out bit 9 of the box.
constexpr int kCubeLayer = 8;
constexpr int kBoundaryLayer = 9;
constexpr float kFrame = 1.0f / 60.0f;

// One line of the event log: world time in seconds and a text such as "sound Color3".
struct Recorded {
    double t;
    std::string what;
};

class CoreFixture : public ::testing::Test {
  protected:
    // References and settings of the core are all filled in before EndLoad and the first Step,
    // because Start runs in that step and may rely on them.
    void SetUp() override {
        // The test's own runtime context (member `context`): a fresh in-memory store, the
        // default platform and screen, all gone again after the test.
        eng::Random::Seed(1234);
        eng::Log::SetEcho(false);
        world = std::make_unique<eng::World>();
        world->MakeCurrent();
        world->BeginLoad();

        eng::Node* cam = world->CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<eng::Camera>();
        cam->AddComponent<eng::AudioSource>();
        cam->SetPosition({1, 10, -6});
        // The direction from the camera to the origin is minus its position, so this looks at the
        // origin, where the turning node stands.
        cam->SetRotation(eng::math::LookRotation(-cam->Position()));

        eng::Node* center = world->CreateNode("RotateCenter");
        // The block hangs below RotateCenter, so turning that one node turns the boundary, the
        // collision box and what else is put under ObjectsRoot.
        eng::Node* objects = center->CreateChild("ObjectsRoot");
        eng::Node* boundary = objects->CreateChild("Boundary");
        boundary->AddComponent<eng::MeshRenderer>();
        eng::Node* bc = objects->CreateChild("BoundaryForCollision");
        bc->layer = kBoundaryLayer;
        bc->AddComponent<eng::BoxCollider>();
        eng::Node* reference = world->CreateNode("ReferenceTransform");

        eng::Node* tmpl = world->CreateNode("CubeTemplate");
        tmpl->layer = kCubeLayer;
        tmpl->AddComponent<eng::BoxCollider>();
        tmpl->AddComponent<eng::MeshRenderer>();
        auto* anim = tmpl->AddComponent<eng::Animation>();
        // Clip names and lengths matter to tests: the names appear in the log as "anim Flip" and
        // "anim Matched", and the lengths of 0.25 s and 0.15 s decide how long a test has to wait.
        anim->AddClip("Flip", eng::AnimationClip::Turn(0.25f, {0, 1, 0}, 0, 180));
        anim->AddClip("Matched", eng::AnimationClip::Scale(0.15f, glm::vec3(1), glm::vec3(0)));
        auto* cube = tmpl->AddComponent<Cube>();
        cube->NormalMaterial = std::make_shared<eng::Material>("Normal");
        tmpl->SetActive(false);

        eng::Node* coreNode = world->CreateNode("GameCore");
        core = coreNode->AddComponent<GameCore>();
        core->Mask = 1 << kCubeLayer;
        // Materials and sounds are filled in step, so that one index from 0 to 8 stands for the
        // same colour in both lists, and the log names it as Color0 to Color8.
        for (int i = 0; i < 9; ++i) {
            core->CubeFlippedMaterials.push_back(
                std::make_shared<eng::Material>("Color" + std::to_string(i)));
            core->ColoredAudios.push_back(Clip("Color" + std::to_string(i)));
        }
        core->MatchedAudio = Clip("Matched");
        core->ApplauseAudio = Clip("Applause");
        core->CubeTemplate = tmpl->ref();
        core->RotateCenter = center->ref();
        core->Boundary = boundary->ref();
        core->BoundaryForCollision = bc->ref();
        core->ReferenceTransform = reference->ref();
        core->ObjectsRoot = objects->ref();

        rotate = center->AddComponent<FixedRotate>();
        rotate->GameCore = eng::RefOf(core);
        world->EndLoad();

        // The recorders are added before the first Step, so what Start sets off is recorded too.
        // The Played events and the log are not tied to this world, so their ids are kept for
        // TearDown. The core's own events need no removal, as they go with the core.
        listeners.push_back(eng::AudioSource::Played.Add(
            [this](const eng::AudioClip& c) { Note("sound " + c.name); }));
        animListeners.push_back(eng::Animation::Played.Add(
            [this](eng::Node* n, const std::string& clip) { Note("anim " + clip, n); }));
        logSink = eng::Log::AddSink(
            [this](eng::LogLevel, const std::string& text) { logs.push_back(text); });
        core->GameStateChanged.Add([this](GameCore::GameStateEnum a, GameCore::GameStateEnum b) {
            Note(std::string("game ") + ToString(a) + "->" + ToString(b));
        });
        core->TutorialStateChanged.Add(
            [this](GameCore::TutorialStateEnum a, GameCore::TutorialStateEnum b) {
                Note(std::string("tutorial ") + ToString(a) + "->" + ToString(b));
            });
        core->LevelPrepStateChanged.Add(
            [this](GameCore::LevelPrepStateEnum a, GameCore::LevelPrepStateEnum b) {
                Note(std::string("prep ") + ToString(a) + "->" + ToString(b));
            });
        core->CubesChanged.Add([this](const GameCore::CubeGrid&, Level*) {
            // The number comes from the core's own count at the time of the event, not from the
            // grid passed in.
            Note("cubes " + std::to_string(core->CubeCountInGrid()));
        });
        core->LevelFinishedEvent.Add([this] { Note("finished"); });
        Step();  // Start runs
    }

    void TearDown() override {
        // The recorders hold a pointer to this fixture and must be gone before it is. They are
        // taken off before the world is dropped, so nothing is recorded during its destruction.
        for (int id : listeners) eng::AudioSource::Played.Remove(id);
        for (int id : animListeners) eng::Animation::Played.Remove(id);
        eng::Log::RemoveSink(logSink);
        world.reset();
    }

    // A short silent clip. What counts is its name, which the recorder writes as "sound" and the
    // name.
    static std::shared_ptr<eng::AudioClip> Clip(const std::string& name) {
        return std::make_shared<eng::AudioClip>(name, 8000, 1, std::vector<float>(80, 0.0f));
    }

    // For a node with a Cube, the grid index is added as three digits: a flip of the cube at 1, 0,
    // 2 is stored as "anim Flip 102". The digits run together, so the text is unambiguous for
    // indices up to 9.
    void Note(const std::string& what, eng::Node* n = nullptr) {
        std::string s = what;
        if (n)
            if (Cube* c = n->GetComponent<Cube>())
                s += " " + std::to_string(c->Index.x) + std::to_string(c->Index.y) +
                     std::to_string(c->Index.z);
        events.push_back({world->TimeSinceStart(), s});
    }
    // Compares the whole text, unlike TimeOf: "anim Flip" does not count "anim Flip 102".
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : events) n += e.what == what ? 1 : 0;
        return n;
    }
    // Time of the first record starting with `prefix` at or after `from`; -1 when none.
    double TimeOf(const std::string& prefix, double from = 0) const {
        // Records are in order of time, so the first hit is the earliest. The slack of 1e-9 lets
        // in a record made at `from` itself despite rounding.
        for (auto& e : events)
            if (e.t >= from - 1e-9 && e.what.rfind(prefix, 0) == 0) return e.t;
        return -1;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kFrame);
    }
    // Runs whole frames until the time has passed, so 0.02 s takes two. The 1e-6 taken off keeps
    // rounding from adding a frame when the time is an exact number of frames, such as 0.3 s with
    // 18.
    void Seconds(double s) {
        const double end = world->TimeSinceStart() + s - 1e-6;
        while (world->TimeSinceStart() < end) Step();
    }

    // Starts a level and runs its fly-in so that play is open.
    void Play(int index) {
        core->StartLevel(core->Levels[size_t(index)].get());
        // Has to follow StartLevel, which may place the camera anew. Taps and visibility are
        // worked out from this view.
        AimCamera();
        // A level that opens with instructions waits for the player. This moves it on by hand and
        // starts the fly-in itself.
        if (core->LevelPrepState() == GameCore::LevelPrepStateEnum::Instruction) {
            core->LevelPrepState(GameCore::LevelPrepStateEnum::Done);
            core->LevelStartAnimation();
        }
        // Gives up after 400 frames, about 6.7 s, so that a hold that is not lifted cannot hang
        // the run.
        int guard = 0;
        while (core->PlayingLevelShouldHoldOnTimingAndInput && guard++ < 400) Step();
        Seconds(0.6);  // late cubes settle
    }

    // The scene keeps the camera looking at the block wherever the level puts it.
    void AimCamera() {
        eng::Node* cam = eng::Camera::Main()->node();
        cam->SetRotation(eng::math::LookRotation(-cam->Position()));
    }

    // Needs a current level and an index inside its dimension. Returns null for a cell whose cube
    // has gone.
    Cube* CubeAt(int x, int y, int z) const {
        const QorInt3 d = core->CurrentLevel->Dimension;
        eng::Node* n = core->cubes[size_t(Util::GetIndex(d, x, y, z))].Get();
        return n ? n->GetComponent<Cube>() : nullptr;
    }
    // Drops the depth and keeps the pixel position, which holds just as long as neither cube nor
    // camera moves.
    glm::vec2 ScreenOf(const Cube* c) const {
        return glm::vec2(eng::Camera::Main()->WorldToScreenPoint(c->node()->Position()));
    }
    // Whether a ray through the cube's centre reaches it first (not hidden behind others).
    bool Visible(const Cube* c) const {
        auto ray = eng::Camera::Main()->ScreenPointToRay(ScreenOf(c));
        // The core's mask keeps the boundary box from stopping the ray before it meets a cube.
        auto hit = eng::Physics::Raycast(ray, eng::Physics::kInfinity, core->Mask);
        return hit && hit->node == c->node();
    }
    // In the order of the grid, with empty cells skipped, so the same scene gives the same list.
    std::vector<Cube*> VisibleCubes() const {
        std::vector<Cube*> out;
        for (auto& r : core->cubes)
            if (eng::Node* n = r.Get())
                if (Cube* c = n->GetComponent<Cube>(); c && Visible(c)) out.push_back(c);
        return out;
    }
    // Leaves two visible cubes, gives them one colour and matches them: the last pair.
    // Removes every cube but a and b from the grid, as matches would have.
    void KeepOnly(const Cube* a, const Cube* b) {
        for (auto& r : core->cubes)
            if (eng::Node* n = r.Get(); n && n != a->node() && n != b->node()) {
                world->Destroy(n);
                // The cell is emptied at once as well, so that the grid no longer counts the cube.
                // The step afterwards gives the world a frame to carry out the removals before the
                // next tap.
                r = {};
            }
        Step();
    }
    void WinByLastPair() {
        auto v = VisibleCubes();
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_GE(v.size(), 2u);
        Cube* a = v[0];
        Cube* b = v[1];
        // Giving b the colour index of a makes the two a match whatever the level dealt. Both were
        // visible beforehand, and taking away other cubes cannot hide them.
        b->SetColorIndex(a->ColorIndex(), core->CubeFlippedMaterials);
        KeepOnly(a, b);
        Tap(a);
        Tap(b);
        // Longer than the 0.25 s flip, so that the second cube has turned before the test looks at
        // the result.
        Seconds(0.3);
    }
    // The three pointer helpers just queue an event. It takes effect when the world is next
    // stepped, so the caller has to step.
    void Press(glm::vec2 p) { world->input().QueuePointerDown(p); }
    void Move(glm::vec2 p) { world->input().QueuePointerMove(p); }
    void Release(glm::vec2 p) { world->input().QueuePointerUp(p); }
    void TapAt(glm::vec2 p) {
        Press(p);
        // Press and release are put in separate frames, so the game sees the pointer down for a
        // frame before it goes up.
        Step();
        Release(p);
        Step();
    }
    void Tap(const Cube* c) { TapAt(ScreenOf(c)); }
    // A drag of `frames` move frames, then the release.
    void Drag(glm::vec2 from, glm::vec2 to, int frames = 6) {
        Press(from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            // Moves go in equal parts, with six frames at 1/6, 2/6 and so on up to 6/6. The last
            // one already reaches `to`, so the release adds no further movement.
            Move(from + (to - from) * (float(i) / float(frames)));
            Step();
        }
        Release(to);
        Step();
    }
    void Swipe(glm::vec2 delta) {
        // A fixed starting point, so that the delta alone decides the swipe: (300, 0) ends at
        // (840, 960).
        const glm::vec2 mid(540, 960);
        Drag(mid, mid + delta);
    }

    eng::Context context;  // before the world, which is current in it
    std::unique_ptr<eng::World> world;
    // Both components belong to nodes of the world, so these pointers are good from SetUp until
    // TearDown drops it.
    GameCore* core = nullptr;
    FixedRotate* rotate = nullptr;
    std::vector<Recorded> events;
    std::vector<std::string> logs;
    std::vector<int> listeners, animListeners;
    int logSink = -1;
};

}  // namespace coretest
