// Frames of the heaviest plays, and whole plays of every level, on the full game scene (all
// menus included) at 60 frames per second of game time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "anim/QorTween.h"
#include "core/Cube.h"
#include "core/GameCore.h"
#include "core/Util.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "puzzle/AutoPlayer.h"
#include "scene/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

struct Game {
    Game() {
        eng::Log::SetEcho(false);
        eng::KeyValueStore::SetCurrent(nullptr);
        eng::Random::Seed(42);
        BuildGameScene(world);
        world.Step(kFrame);
        core = world.FindComponent<GameCore>(true);
    }
    void Start(int level) {
        core->StartLevel(core->Levels[size_t(level)].get());
        core->LevelPrepState(GameCore::LevelPrepStateEnum::Done);
        if (core->PlayingLevelShouldHoldOnTimingAndInput) core->LevelStartAnimation();
        while (core->PlayingLevelShouldHoldOnTimingAndInput) world.Step(kFrame);
        for (int i = 0; i < 60; ++i) world.Step(kFrame);
    }
    eng::World world;
    GameCore* core = nullptr;
};

// 3 x 3 x 3 gravity right after a match: every cube on a 2 s fall (the tweens gravity
// makes), the removed pair's resolution just done.
void BM_Frame_GravityFalling(benchmark::State& state) {
    Game g;
    g.Start(17);
    const QorInt3 d = g.core->CurrentLevel->Dimension;
    auto fall = [&] {
        for (int x = 0; x < d.x; ++x)
            for (int y = 0; y < d.y; ++y)
                for (int z = 0; z < d.z; ++z)
                    if (eng::Node* n = g.core->cubes[size_t(Util::GetIndex(d, x, y, z))].Get()) {
                        n->localPosition.y += 1.0f;
                        QorTween::MoveTo(n, GameCore::_cubePositionAt(d, x, y, z), true)
                            .Type(QorTweenType::EaseOutBack)
                            .Duration(2.0f);
                    }
    };
    int tweens = 0;
    for (auto _ : state) {
        fall();  // 26 new tweens, as a match followed by a full compaction makes
        g.world.Step(kFrame);
        auto t0 = Clock::now();
        for (int i = 0; i < 30; ++i) g.world.Step(kFrame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() / 30);
        tweens = 0;
        for (auto& r : g.core->cubes)
            if (r.Get()) tweens += int(r->GetComponents<QorTween>().size());
        // Let the falls finish so that the next round starts from 26 again.
        for (int i = 0; i < 100; ++i) g.world.Step(kFrame);
    }
    state.counters["fallingTweens"] = tweens;
}
BENCHMARK(BM_Frame_GravityFalling)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// Hard Endless with the block full: 26 cubes, arrivals ticking until the next one finds no
// place.
void BM_Frame_HardEndlessFull(benchmark::State& state) {
    Game g;
    int cubes = 0;
    for (auto _ : state) {
        g.Start(25);
        // Long frames fill the block quickly; the measured frames are 1/60 s again.
        while (g.core->CubeCountInGrid() < 26 &&
               g.core->GameState == GameCore::GameStateEnum::Playing)
            g.world.Step(0.3333f);
        for (int i = 0; i < 40; ++i) g.world.Step(kFrame);  // arrivals settle
        cubes = g.core->CubeCountInGrid();
        auto t0 = Clock::now();
        for (int i = 0; i < 30; ++i) g.world.Step(kFrame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() / 30);
    }
    state.counters["cubes"] = cubes;
}
BENCHMARK(BM_Frame_HardEndlessFull)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(150);

// Every level that needs no instruction panel, played to its end through the driver by the
// recorded commands of an automatic play (taps, swipes, waits), replayed in-process.
void BM_WholePlayOfEveryLevel(benchmark::State& state) {
    struct Play {
        uint64_t seed;
        std::vector<std::string> lines;
    };
    std::vector<Play> plays;
    for (int level = 1; level < 26; ++level) {
        if (level == 4 || level == 8 || level == 12) continue;
        headless::DriverOptions options;
        options.seed = 1000u + uint64_t(level);
        std::ostringstream trace;
        headless::HeadlessDriver driver(options, trace);
        driver.Start();
        autoplay::AutoPlayer player(driver);
        player.Run("level " + std::to_string(level));
        player.PlayToEnd(200);
        std::vector<std::string> lines;
        std::istringstream script(player.Script());
        for (std::string l; std::getline(script, l);) lines.push_back(l);
        plays.push_back({*options.seed, lines});
    }
    int64_t frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (const Play& p : plays) {
            state.PauseTiming();
            headless::DriverOptions options;
            options.seed = p.seed;
            std::ostringstream trace;
            auto driver = std::make_unique<headless::HeadlessDriver>(options, trace);
            driver->Start();
            autoplay::AutoPlayer player(*driver);
            state.ResumeTiming();
            for (const std::string& l : p.lines) player.Run(l);
            frames += driver->World().FrameCount();
            state.PauseTiming();
            driver.reset();
            state.ResumeTiming();
        }
    }
    state.counters["levels"] = double(plays.size());
    state.counters["frames"] = double(frames);
    state.counters["perFrame_us"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholePlayOfEveryLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
