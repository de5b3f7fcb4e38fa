// Puzzle commands of the driver: `level`, `tap-cube`, the level table, the controller's
// fields in `state`, and records of the controller's and the turning control's events.
#include <memory>

#include "core/Cube.h"
#include "core/FixedRotate.h"
#include "core/GameCore.h"
#include "core/Util.h"
#include "driver/DriverExtension.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

// Searches the world anew on each call and keeps no pointer between commands. Null when the scene
// has no GameCore, so callers test the result before using it.
GameCore* FindCore(HeadlessDriver& d) {
    return d.World().FindComponent<GameCore>(true);
}

// Adding +0 turns a negative zero into 0, so traces do not show "-0.0".
Json Vec3(const glm::vec3& v) {
    return Json::array({TraceWriter::Number(v.x + 0.0f), TraceWriter::Number(v.y + 0.0f),
                        TraceWriter::Number(v.z + 0.0f)});
}

// -1 stands for "no level" in the event records; the `state` record writes null for the same case.
int LevelIndex(const GameCore& core) {
    return core.CurrentLevel ? core.CurrentLevel->ArrayIndex : -1;
}

// One row of the level table. The keys follow the member names, enums are written as text through
// ToString, and the cube count, recovery time and tutorial flag come from calls on the level.
Json LevelJson(const Level& l) {
    Json o = Json::object();
    o["ArrayIndex"] = l.ArrayIndex;
    o["DisplayIndex"] = l.DisplayIndex;
    o["Difficulty"] = ToString(l.Difficulty);
    o["Type"] = ToString(l.Type);
    o["Dimension"] = Json::array({l.Dimension.x, l.Dimension.y, l.Dimension.z});
    o["ColorsCount"] = l.ColorsCount;
    o["OneStarSeconds"] = l.OneStarSeconds;
    o["TwoStarSeconds"] = l.TwoStarSeconds;
    o["ThreeStarSeconds"] = l.ThreeStarSeconds;
    o["Cubes"] = l.CubeCount();
    o["RecoverSeconds"] = l.RecoverSeconds();
    o["IDNumber"] = l.IDNumber;
    o["IsTutorial"] = l.IsTutorial();
    return o;
}

// The screen point of a cube's centre, or none when the camera cannot see that side of it.
std::optional<glm::vec2> ScreenOf(eng::Node* cube) {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera || !cube) return std::nullopt;
    const glm::vec3 p = camera->WorldToScreenPoint(cube->Position());
    // Written as a negated comparison so that a NaN depth is refused too, along with zero and
    // negative depths.
    if (!(p.z > 0)) return std::nullopt;
    return glm::vec2(p.x, p.y);
}

// Lists the cubes that still exist. Empty slots leave no entry, so a position in this array is not
// a grid index; x, y and z tell which cube an entry is.
Json CubesJson(const GameCore& core) {
    Json cubes = Json::array();
    for (const auto& ref : core.cubes) {
        eng::Node* n = ref.Get();
        // A reference can be empty, or still lead to a node that is already marked destroyed;
        // neither counts as a cube.
        if (!n || n->IsDestroyed()) continue;
        const Cube* c = n->GetComponent<Cube>();
        if (!c) continue;
        Json o = Json::object();
        o["x"] = c->Index.x;
        o["y"] = c->Index.y;
        o["z"] = c->Index.z;
        o["color"] = c->ColorIndex();
        o["flipped"] = c->Flipped();
        // The key is written either way, with null for a cube that has no screen point, so readers
        // can rely on it being there.
        if (auto s = ScreenOf(n))
            o["screen"] = Json::array({TraceWriter::Number(s->x), TraceWriter::Number(s->y)});
        else
            o["screen"] = nullptr;
        cubes.push_back(o);
    }
    return cubes;
}

}  // namespace

ZINDLE_DRIVER_EXTENSION(puzzle) {
    driver.RegisterCommand("level", [](HeadlessDriver& d, const Args& args) {
        if (args.size() != 1) return CommandResult::Fail("expected: level INDEX");
        auto index = ScriptParser::ToInteger(args[0]);
        // The core is looked up before the index is judged, because the valid range comes from its
        // level list.
        GameCore* core = FindCore(d);
        if (!core) return CommandResult::Fail("the scene has no GameCore");
        if (!index || *index < 0 || *index >= int64_t(core->Levels.size()))
            return CommandResult::Fail("expected a level index from 0 to " +
                                       std::to_string(core->Levels.size() - 1) + ", got '" +
                                       args[0] + "'");
        // Passes a plain pointer; the level stays owned by `Levels`.
        core->StartLevel(core->Levels[size_t(*index)].get());
        return CommandResult::Ok();
    });

    // Turns grid coordinates into a tap on the screen: coordinates to slot, slot to node, node to
    // screen point, then the same Tap that the `tap` command uses. It therefore goes through
    // pointer input and runs two frames.
    driver.RegisterCommand("tap-cube", [](HeadlessDriver& d, const Args& args) {
        if (args.size() != 3) return CommandResult::Fail("expected: tap-cube X Y Z");
        GameCore* core = FindCore(d);
        if (!core) return CommandResult::Fail("the scene has no GameCore");
        // Without a level there is no Dimension to check the coordinates against.
        if (!core->CurrentLevel) return CommandResult::Fail("no level has been started");
        const QorInt3 dim = core->CurrentLevel->Dimension;
        int v[3];
        for (int i = 0; i < 3; ++i) {
            auto n = ScriptParser::ToInteger(args[size_t(i)]);
            if (!n)
                return CommandResult::Fail("expected whole grid coordinates, got '" +
                                           args[size_t(i)] + "'");
            v[i] = int(*n);
        }
        // Each axis is checked by itself before the three are folded into one slot number. The
        // size comparison makes sure the grid matches the level's dimensions, for example 27 slots
        // for 3 x 3 x 3, before it is indexed.
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] >= dim.x || v[1] >= dim.y || v[2] >= dim.z ||
            core->cubes.size() != size_t(dim.Volume()))
            return CommandResult::Fail("no cube at " + args[0] + " " + args[1] + " " + args[2]);
        eng::Node* cube = core->cubes[size_t(Util::GetIndex(dim, v[0], v[1], v[2]))].Get();
        // A slot whose cube is gone gives the same error as coordinates outside the grid.
        if (!cube || cube->IsDestroyed())
            return CommandResult::Fail("no cube at " + args[0] + " " + args[1] + " " + args[2]);
        auto p = ScreenOf(cube);
        if (!p) return CommandResult::Fail("the cube is not in front of the camera");
        // Success means that the tap was carried out at the cube's centre; this command does not
        // check what it hit.
        d.Tap(*p);
        return CommandResult::Ok();
    });

    // Without a GameCore none of these fields appear. With one, they all do, and null marks a
    // value that needs a level or a camera when there is none.
    driver.AddStateFields([](HeadlessDriver& d, Json& state) {
        GameCore* core = FindCore(d);
        if (!core) return;
        state["game"] = ToString(core->GameState);
        state["prep"] = ToString(core->LevelPrepState());
        state["tutorial"] = ToString(core->TutorialState());
        state["level"] = core->CurrentLevel ? Json(LevelIndex(*core)) : Json(nullptr);
        state["secondsLeft"] = core->CurrentLevel
                                   ? Json(TraceWriter::Number(core->CurrentLevel->SecondsLeft))
                                   : Json(nullptr);
        state["hold"] = core->PlayingLevelShouldHoldOnTimingAndInput;
        state["allowFlip"] = core->AllowFlip;
        eng::Camera* camera = eng::Camera::Main();
        state["camera"] = camera ? Vec3(camera->node()->Position()) : Json(nullptr);
        state["cubes"] = CubesJson(*core);
    });

    driver.SetLevelTable([](HeadlessDriver& d) {
        Json table = Json::array();
        GameCore* core = FindCore(d);
        // Declared outside the `if` so that a core made there lives until the table has been
        // built; `core` only points into it.
        std::unique_ptr<GameCore> own;
        if (!core) {
            own = std::make_unique<GameCore>();  // the table needs no scene
            core = own.get();
        }
        // Null entries give no row, so the table can have fewer rows than `Levels` has entries.
        for (const auto& l : core->Levels)
            if (l) table.push_back(LevelJson(*l));
        return table;
    });

    // The handlers are attached in a start hook because the components they listen to exist only
    // once the scene is built.
    driver.OnStart([](HeadlessDriver& d) {
        GameCore* core = FindCore(d);
        if (!core) return;
        // Handlers that read the core hold this reference instead of the raw pointer, so they can
        // tell when the core is gone and write a fallback (0 cubes, level -1).
        auto coreRef = eng::RefOf(core);
        // Capturing the driver by reference relies on it outliving the scene, whose session it
        // owns.
        core->GameStateChanged.Add([&d](GameCore::GameStateEnum a, GameCore::GameStateEnum b) {
            TraceRecord(d.Trace(), "GameStateChanged")
                .Add("old", ToString(a))
                .Add("new", ToString(b));
        });
        core->LevelPrepStateChanged.Add(
            [&d](GameCore::LevelPrepStateEnum a, GameCore::LevelPrepStateEnum b) {
                TraceRecord(d.Trace(), "LevelPrepStateChanged")
                    .Add("old", ToString(a))
                    .Add("new", ToString(b));
            });
        core->TutorialStateChanged.Add(
            [&d](GameCore::TutorialStateEnum a, GameCore::TutorialStateEnum b) {
                TraceRecord(d.Trace(), "TutorialStateChanged")
                    .Add("old", ToString(a))
                    .Add("new", ToString(b));
            });
        // The grid argument is ignored: the count comes from the core. The level is the one the
        // event passes, which may be null and is then written as -1.
        core->CubesChanged.Add([&d, coreRef](const GameCore::CubeGrid&, Level* level) {
            GameCore* c = coreRef.Get();
            TraceRecord(d.Trace(), "CubesChanged")
                .Add("cubes", c ? c->CubeCountInGrid() : 0)
                .Add("level", level ? level->ArrayIndex : -1);
        });
        core->OnLevelStart.Add([&d, coreRef] {
            GameCore* c = coreRef.Get();
            TraceRecord(d.Trace(), "OnLevelStart").Add("level", c ? LevelIndex(*c) : -1);
        });
        core->LevelFinishedEvent.Add([&d, coreRef] {
            GameCore* c = coreRef.Get();
            TraceRecord(d.Trace(), "LevelFinishedEvent").Add("level", c ? LevelIndex(*c) : -1);
        });
        // The turning control is optional; without it the other records are still written.
        if (auto* rotate = d.World().FindComponent<FixedRotate>(true))
            rotate->RotationChanged.Add([&d](const glm::quat& to, bool start) {
                const glm::vec3 e = eng::math::ToEuler(to) + 0.0f;  // no "-0.0"
                TraceRecord(d.Trace(), "RotationChanged")
                    .Add("start", start)
                    .Add("euler", {TraceWriter::Number(e.x), TraceWriter::Number(e.y),
                                   TraceWriter::Number(e.z)});
            });
    });
}

}  // namespace headless
