#pragma once
// Plays a level through the headless driver the way a player would: it only taps cubes it
// can see, swipes to bring others into view and waits; every command it gives is kept, so
// the run can be written out as a script and replayed with the same seed.
#include <sstream>
#include <string>
#include <vector>

#include "core/Cube.h"
#include "core/GameCore.h"
#include "driver/HeadlessDriver.h"
#include "driver/ScriptParser.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace autoplay {

class AutoPlayer {
  public:
    explicit AutoPlayer(headless::HeadlessDriver& driver) : _d(driver) {}

    // Runs one script line; false (with the error kept) when the driver refuses it.
    bool Run(const std::string& text) {
        std::istringstream in(text + "\n");
        headless::ScriptParser parser(in);
        headless::ScriptParser::Result r;
        if (!parser.Next(r) || r.kind == headless::ScriptParser::Kind::Error) {
            error = "cannot parse: " + text;
            return false;
        }
        const int64_t before = _d.World().FrameCount();
        auto result = _d.Execute(r.line);
        // Waits are kept as frame counts, so that runs of them can be joined exactly.
        if (r.line.name == "seconds")
            lines.push_back("#frames " + std::to_string(_d.World().FrameCount() - before));
        else
            lines.push_back(text);
        if (!result.ok()) error = result.error();
        return result.ok();
    }

    GameCore* Core() { return _d.World().FindComponent<GameCore>(true); }

    // Plays the current level until it is won, it fails, or `maxSeconds` of game time pass.
    // Returns the game state at the end.
    GameCore::GameStateEnum PlayToEnd(double maxSeconds) {
        GameCore* core = Core();
        const double end = _d.World().TimeSinceStart() + maxSeconds;
        int swipe = 0;
        // An endless block is won by surviving until it is full: only waiting gets there.
        const bool endless =
            core && core->CurrentLevel && core->CurrentLevel->Type == Level::TypeEnum::Endless;
        while (core && core->GameState == GameCore::GameStateEnum::Playing &&
               _d.World().TimeSinceStart() < end && error.empty()) {
            if (endless) {
                Run("seconds 1");
                continue;
            }
            if (core->PlayingLevelShouldHoldOnTimingAndInput || !core->AllowFlip) {
                Run("seconds 0.1");
                continue;
            }
            // A cube left turned on its own (its partner's tap missed): finish the pair.
            if (Cube* lone = core->flippedCubes[0].Get(); lone && !core->flippedCubes[1]) {
                Cube* partner = VisiblePartner(*core, lone);
                if (!partner) partner = AnyVisible(*core);
                if (partner) {
                    Tap(partner);
                    Run("seconds 0.2");
                    continue;
                }
            }
            auto pair = VisiblePair(*core);
            if (pair.first && pair.second) {
                Tap(pair.first);
                // The turning cube may swell over its neighbours for a moment.
                Run("seconds 0.35");
                swipe = 0;
                continue;
            }
            // Nothing to match in view: turn the block (around, then over) and look again.
            static const char* kTurns[] = {"right", "right", "right", "up",
                                           "right", "right", "right", "up"};
            Run(std::string("swipe ") + kTurns[swipe % 8]);
            ++swipe;
            Run("seconds 0.45");
        }
        return core ? core->GameState : GameCore::GameStateEnum::Main;
    }

    // The commands given, with each run of waits joined into one `frames` command.
    std::string Script() const {
        std::string s;
        int64_t wait = 0;
        for (auto& l : lines) {
            if (l.rfind("#frames ", 0) == 0) {
                wait += std::stoll(l.substr(8));
                continue;
            }
            if (wait > 0) s += "frames " + std::to_string(wait) + "\n";
            wait = 0;
            s += l + "\n";
        }
        if (wait > 0) s += "frames " + std::to_string(wait) + "\n";
        return s;
    }

    std::vector<std::string> lines;
    std::string error;

  private:
    bool Visible(GameCore& core, eng::Node* n) {
        eng::Camera* cam = eng::Camera::Main();
        if (!cam) return false;
        const glm::vec3 s = cam->WorldToScreenPoint(n->Position());
        if (!(s.z > 0)) return false;
        auto hit = eng::Physics::Raycast(cam->ScreenPointToRay(glm::vec2(s)),
                                         eng::Physics::kInfinity, core.Mask);
        return hit && hit->node == n;
    }
    // Cubes not turned whose centre a tap reaches.
    std::vector<Cube*> VisibleCubes(GameCore& core) {
        std::vector<Cube*> v;
        for (auto& r : core.cubes)
            if (eng::Node* n = r.Get(); n && !n->IsDestroyed())
                if (Cube* c = n->GetComponent<Cube>(); c && !c->Flipped() && Visible(core, n))
                    v.push_back(c);
        return v;
    }
    std::pair<Cube*, Cube*> VisiblePair(GameCore& core) {
        std::vector<Cube*> v = VisibleCubes(core);
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                if (v[i]->FlippedMaterial() == v[j]->FlippedMaterial()) return {v[i], v[j]};
        return {nullptr, nullptr};
    }
    Cube* VisiblePartner(GameCore& core, Cube* lone) {
        for (Cube* c : VisibleCubes(core))
            if (c != lone && c->FlippedMaterial() == lone->FlippedMaterial()) return c;
        return nullptr;
    }
    Cube* AnyVisible(GameCore& core) {
        auto v = VisibleCubes(core);
        return v.empty() ? nullptr : v.front();
    }
    void Tap(Cube* c) {
        Run("tap-cube " + std::to_string(c->Index.x) + " " + std::to_string(c->Index.y) + " " +
            std::to_string(c->Index.z));
    }

    headless::HeadlessDriver& _d;
};

}  // namespace autoplay
