// Long random sessions through the whole game. The default walks are short enough for every
// build (about 20,000 frames in all, with the fault tests); ZINDLE_SOAK_FRAMES=N makes each
// walk N frames long, and ZINDLE_SOAK_SEEDS=a,b,c adds a walk for each seed, ten minutes of
// game time (36,000 frames) unless ZINDLE_SOAK_FRAMES says otherwise. ZINDLE_SOAK_SCRIPTS=DIR
// writes every walk's script there, failed or not; a failed walk's goes to the test's
// temporary folder. Each script's first line is the command that replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "SoakWalker.h"
#include "engine/system/Log.h"

namespace {

using soak::Walker;
using soak::WalkOptions;

int64_t FramesFromEnv(int64_t fallback) {
    if (const char* v = std::getenv("ZINDLE_SOAK_FRAMES"); v && *v) return std::atoll(v);
    return fallback;
}

// Writes the walk's script where it can be replayed, and says how.
std::string SaveScript(Walker& w, const std::string& dir) {
    const WalkOptions& o = w.Options();
    const std::string path =
        dir + "/soak-" + o.platform + "-" + std::to_string(o.seed) + ".zscript";
    std::ofstream out(path);
    out << "# zindle-headless " << o.ReplayArgs() << " " << path << "\n" << w.Script();
    return path;
}

void Report(Walker& w) {
    std::ostringstream s;
    s << "walk seed " << w.Options().seed << " on " << w.Options().platform << ": " << w.Frames()
      << " frames;";
    for (auto& [name, n] : w.Stats()) s << " " << name << "=" << n;
    s << "\n  main-menu census (frame: nodes/components/sequences/listeners, maxrss KiB):";
    for (auto& c : w.Censuses())
        s << " " << c.frame << ": " << c.nodes << "/" << c.components << "/" << c.sequences << "/"
          << c.listeners << " " << c.maxrssKiB;
    for (auto& [text, n] : w.Warnings()) s << "\n  warning x" << n << ": " << text;
    std::cout << s.str() << "\n";
}

// The world on the main menu holds no more than it did the first time it was back there
// after a play: whatever a play, a screen or a language switch builds, it takes down again.
void ExpectNoGrowth(const Walker& w) {
    const auto& c = w.Censuses();
    if (c.size() < 3) return;  // too short a walk to compare
    const auto& base = c[1];
    for (size_t i = 2; i < c.size(); ++i) {
        EXPECT_LE(c[i].nodes, base.nodes + 8) << "frame " << c[i].frame;
        EXPECT_LE(c[i].components, base.components + 16) << "frame " << c[i].frame;
        EXPECT_LE(c[i].sequences, base.sequences + 4) << "frame " << c[i].frame;
        EXPECT_EQ(c[i].listeners, base.listeners) << "frame " << c[i].frame;
    }
}

void RunWalk(const WalkOptions& o) {
    Walker w(o);
    const bool ok = w.Run();
    Report(w);
    const char* dir = std::getenv("ZINDLE_SOAK_SCRIPTS");
    if (!ok || dir) {
        const std::string path = SaveScript(w, dir ? dir : ::testing::TempDir());
        if (!ok) ADD_FAILURE() << w.Violations().front() << "\n  replay: " << path;
    }
    ExpectNoGrowth(w);
}

struct Walk {
    uint64_t seed;
    const char* platform;
    bool unlockAll;
};

class Soak : public ::testing::TestWithParam<Walk> {};

TEST_P(Soak, RandomSessionKeepsTheGameConsistent) {
    eng::Log::SetEcho(false);
    const Walk p = GetParam();
    WalkOptions o;
    o.seed = p.seed;
    o.platform = p.platform;
    o.unlockAll = p.unlockAll;
    o.frames = FramesFromEnv(4000);
    RunWalk(o);
}

// Three walks of 4000 frames: the two pointer models, the back key's quit question on
// Android, and a walk with every level open so the list reaches the hard and endless ones.
INSTANTIATE_TEST_SUITE_P(Walks, Soak,
                         ::testing::Values(Walk{101, "Headless", false}, Walk{202, "Android", true},
                                           Walk{303, "IOS", true}),
                         [](const auto& info) {
                             return std::string(info.param.platform) +
                                    std::to_string(info.param.seed);
                         });

// Longer walks on request: ZINDLE_SOAK_SEEDS=1,2,3 (platforms, unlocking, frame times and
// screen shapes take turns).
TEST(SoakLong, SeedsFromTheEnvironment) {
    const char* seeds = std::getenv("ZINDLE_SOAK_SEEDS");
    if (!seeds || !*seeds) GTEST_SKIP() << "set ZINDLE_SOAK_SEEDS to run";
    eng::Log::SetEcho(false);
    static const char* kPlatforms[] = {"Headless", "Android", "IOS", "Desktop"};
    std::istringstream list(seeds);
    int turn = 0;
    for (std::string seed; std::getline(list, seed, ',');) {
        WalkOptions o;
        o.seed = std::stoull(seed);
        o.platform = kPlatforms[turn % 4];
        o.unlockAll = turn % 2 == 1;
        o.frames = FramesFromEnv(36000);
        // Slow and fast devices, and screens of other shapes, some with a notch.
        static const float kDt[] = {0.0166667f, 0.05f, 0.0069444f, 0.1f, 0.0333333f};
        o.dt = kDt[(turn / 2) % 5];
        static const int kScreens[][2] = {{1080, 1920}, {720, 1600}, {1920, 1080}, {768, 1024}};
        o.width = kScreens[(turn / 3) % 4][0];
        o.height = kScreens[(turn / 3) % 4][1];
        if (turn % 5 == 4) o.safeArea = {{0, 60, float(o.width), float(o.height) - 150}};
        ++turn;
        RunWalk(o);
    }
}

// The same seed and script give the same trace: a walk's saved script is a faithful
// reproduction of what it found.
TEST(SoakReplay, TheScriptOfAWalkReplaysToTheSameTrace) {
    eng::Log::SetEcho(false);
    WalkOptions o;
    o.seed = 404;
    o.platform = "Android";
    o.unlockAll = true;
    o.frames = 1000;
    std::string script, digest;
    {
        Walker first(o);  // one driver at a time: they share the process's globals
        ASSERT_TRUE(first.Run()) << first.Violations().front();
        script = first.Script();
        digest = first.TraceDigest();
    }

    // Replay through the driver's own script reader, into a tap that hashes the same way.
    headless::DriverOptions d;
    d.seed = o.seed;
    d.platform = o.platform;
    soak::TraceTap tap;
    uint64_t records = 0, hash = 1469598103934665603ull;
    tap.onRecord = [&](const soak::Json&, const std::string& line, bool) {
        ++records;
        hash = hash * 1099511628211ull ^ std::hash<std::string>()(soak::WithoutRunFolder(line));
    };
    std::ostream out(&tap);
    headless::HeadlessDriver replay(d, out);
    std::istringstream in(script);
    EXPECT_EQ(replay.RunScript(in), 0);
    EXPECT_EQ(std::to_string(records) + ":" + std::to_string(hash), digest);
}

}  // namespace
