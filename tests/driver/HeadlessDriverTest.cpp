/*
 * Runs short scripts through a HeadlessDriver and checks what comes out: the JSON trace, one
 * record per line, and the input a component in the world saw frame by frame. The fixture holds
 * the output stream, the driver and the samples; a test feeds it script text, then filters the
 * parsed records by type. Tests that need several drivers with different options build them
 * locally instead. An extension linked into the test program joins in each driver's set-up and
 * shares its counters and failure switch through globals, so those values carry over from test to
 * test in one process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "driver/DriverExtension.h"
#include "driver/HeadlessDriver.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Animation.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Screen.h"

namespace headless {
namespace {

using Json = TraceWriter::Json;

// An extension linked in the way a subsystem's file would be: it must be set up for every
// driver, before the scene is built, with its start hook run after.
int g_setups = 0;
// Counted inside the hook, while g_setups is counted at set-up, so the two are equal only if
// set-up and start come in pairs.
int g_startHooks = 0;
// Starts as true, the wrong answer, so a later check for false also proves that the hook ran and
// stored what it saw.
bool g_sceneLoadingAtStart = true;
// Makes the start hook throw. It affects any driver started while it is set, so the test that sets
// it must clear it again.
bool g_failStart = false;

// Uses the three ways an extension can plug in: a command, extra fields in the state record and a
// start hook. The tests below rely on "echo" and "probeFrame" being there without registering
// them.
ZINDLE_DRIVER_EXTENSION(zz_test_probe) {
    ++g_setups;
    driver.RegisterCommand("echo", [](HeadlessDriver& d, const Args& args) {
        Json f = Json::object();
        f["args"] = args;
        d.Trace().Write("echo", f);
        return CommandResult::Ok();
    });
    driver.AddStateFields(
        [](HeadlessDriver& d, Json& state) { state["probeFrame"] = d.World().FrameCount(); });
    driver.OnStart([](HeadlessDriver& d) {
        // Counted before the possible throw, so a start that fails on purpose still keeps the hook
        // count equal to the set-up count.
        ++g_startHooks;
        g_sceneLoadingAtStart = d.World().Loading();
        if (g_failStart) throw std::runtime_error("the scene is broken");
    });
}

// The driver's own behaviour is checked on an empty world: the game scene would add its own
// records (start-up writes, adverts, logs) to every trace.
DriverOptions Bare() {
    DriverOptions o;
    o.sceneBuilder = [](eng::World&) {};
    return o;
}

// Returns the last line of the trace as JSON, or null for an empty trace. The trace ends in a
// newline, which is dropped first so that rfind meets the newline before the last record. With a
// single record rfind finds nothing, and npos + 1 wraps to 0, which takes the whole text.
Json LastRecord(std::string trace) {
    if (trace.empty()) return nullptr;
    trace.pop_back();
    return Json::parse(trace.substr(trace.rfind('\n') + 1));
}

// What the game saw of the input, frame by frame.
struct InputSample {
    // The frame count as read during Update: the first frame is 0, so a sample's frame equals the
    // number of frames finished before it.
    int64_t frame;
    bool down, up, held, back;
    glm::vec2 position;
    int touches;
    eng::TouchPhase phase;
};

// Appends one sample per Update, so the number of samples is also the number of frames run since
// the probe was added. The vector is shared with the test, which can still read it after the
// driver and its world are gone.
class InputProbe : public eng::ComponentOf<InputProbe> {
  public:
    explicit InputProbe(std::shared_ptr<std::vector<InputSample>> out) : _out(std::move(out)) {}
    void Update() override {
        const eng::Input& in = world()->input();
        // The first touch is read only when there is one. Without touches the phase is filled with
        // Canceled, so a sample showing Began or Ended also proves that a touch was present.
        _out->push_back({world()->FrameCount(), in.PointerDown(), in.PointerUp(), in.PointerHeld(),
                         in.BackPressed(), in.PointerPosition(), in.TouchCount(),
                         in.TouchCount() ? in.Touches()[0].phase : eng::TouchPhase::Canceled});
    }

  private:
    std::shared_ptr<std::vector<InputSample>> _out;
};

// Tests with default options can call Run straight away; those that need other options, or the
// world before the script, call Make first.
class HeadlessDriverTest : public ::testing::Test {
  protected:
    // The probe is added after Start, once the world is built. When a driver already exists, the
    // assignment builds the new one before it destroys the old, and a driver's end resets
    // process-wide state such as the platform, so a test that makes a second driver must reset the
    // first beforehand.
    void Make(DriverOptions options = Bare()) {
        driver = std::make_unique<HeadlessDriver>(options, out);
        driver->Start();
        samples = std::make_shared<std::vector<InputSample>>();
        driver->World().CreateNode("probe")->AddComponent<InputProbe>(samples);
    }
    // Returns the script's status, 0 for success and 1 for a failed line. Later calls go on with
    // the same driver, so frames, queued input and stored values carry over between them.
    int Run(const std::string& script) {
        if (!driver) Make();
        std::istringstream in(script);
        return driver->RunScript(in);
    }
    // Parses the whole stream anew on each call and returns the records of one type in the order
    // written, or all of them for an empty type. The stream is not cleared between runs, so the
    // counts cover everything written since the test began or last emptied it.
    std::vector<Json> Records(const std::string& type = "") const {
        std::vector<Json> r;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) {
            Json j = Json::parse(l);
            if (type.empty() || j["type"] == type) r.push_back(j);
        }
        return r;
    }
    // Samples where something happened (pointer down/up or back).
    std::vector<InputSample> Events() const {
        std::vector<InputSample> e;
        for (auto& s : *samples)
            if (s.down || s.up || s.back) e.push_back(s);
        return e;
    }

    // Declared before the driver, so it is destroyed after it: the driver writes to this stream
    // and may do so until its own end.
    std::ostringstream out;
    std::unique_ptr<HeadlessDriver> driver;
    // Null until Make has run; each Make starts a fresh vector.
    std::shared_ptr<std::vector<InputSample>> samples;
};

TEST_F(HeadlessDriverTest, StateAfterTenFramesCarriesFrameTimeAndExtensionFields) {
    ASSERT_EQ(Run("frames 10\nstate\n"), 0);
    auto states = Records("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["frame"], 10);
    // Ten steps of about 1/60 s add up to 0.1666667 or so as floats, which is too far from
    // 0.166667 for this comparison. It passes only if the time is written as a short rounded
    // decimal.
    EXPECT_DOUBLE_EQ(states[0]["t"].get<double>(), 0.166667);
    EXPECT_EQ(states[0]["probeFrame"], 10);
    EXPECT_EQ(states[0].begin().key(), "frame");
}

TEST(HeadlessDriverSecondsTest, RunsTheFramesThatCoverTheTime) {
    struct Case {
        float dt;
        const char* seconds;
        int64_t frames;
    };
    // Frame times are floats: 15 steps of 0.02f fall a few billionths short of 0.3, which
    // must still count as 0.3 seconds.
    const Case cases[] = {{0.0166667f, "1", 60}, {0.1f, "0.5", 5}, {0.02f, "0.3", 15},
                          {0.25f, "0.1", 1},     {0.1f, "0", 0},   {0.1f, "1.05", 11}};
    // The wait rounds up to whole frames. With steps of 0.1, ten frames reach only 1.0, so 1.05
    // needs an eleventh; with a step of 0.25, one frame already passes 0.1; and 0 seconds runs no
    // frame at all.
    for (const Case& c : cases) {
        std::ostringstream out;
        DriverOptions o = Bare();
        o.dt = c.dt;
        HeadlessDriver d(o, out);
        std::istringstream in(std::string("seconds ") + c.seconds + "\n");
        // Start is not called here: RunScript starts a driver that has not been started yet.
        ASSERT_EQ(d.RunScript(in), 0);
        EXPECT_EQ(d.World().FrameCount(), c.frames) << "dt " << c.dt << " seconds " << c.seconds;
    }
}

TEST_F(HeadlessDriverTest, SecondsFailsWhenGameTimeStandsStill) {
    Make();
    // With a scale of 0 frames still run but game time stays put, so a wait counted in game time
    // would never end. The command has to notice this and fail.
    driver->World().SetTimeScale(0);
    EXPECT_EQ(Run("seconds 2\n"), 1);
    auto errors = Records("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("does not advance"), std::string::npos);
}

TEST_F(HeadlessDriverTest, AStopDuringAWaitEndsTheRunSayingWhy) {
    // The window closing in the middle of a long wait: the run stops with the reason, as it
    // does during `frames`, and not with a complaint about the clock.
    for (const char* wait : {"seconds 100", "frames 6000"}) {
        SCOPED_TRACE(wait);
        // Both rounds write to the same stream, so the first round's error record must go before
        // the second round counts its own.
        out.str("");
        // Ends the old driver before Make builds the next, so that its clean-up cannot undo what
        // the new one has set.
        driver.reset();
        Make();
        // At about 60 frames a second both waits last some 6000 frames, so a stop at frame 30
        // falls well inside either of them.
        driver->OnFrame([this] {
            if (driver->World().FrameCount() == 30) driver->RequestStop("the window was closed");
        });
        EXPECT_EQ(Run(std::string(wait) + "\nframes 1\n"), 1);
        auto errors = Records("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0]["text"], "stopped: the window was closed");
        EXPECT_EQ(errors[0]["line"], 1);
        // Still 30 means two things: no frame ran after the stop request, and the "frames 1" on
        // the second line was not reached.
        EXPECT_EQ(driver->World().FrameCount(), 30);
    }
}

TEST_F(HeadlessDriverTest, PointerCommandsQueueForTheNextFrameOnly) {
    // Neither command runs a frame. The press and the move are merged into the input of the next
    // frame, which therefore shows the pointer going down at 30,40, the later position, and not at
    // 10,20.
    ASSERT_EQ(Run("press 10 20\nmove 30 40\n"), 0);
    EXPECT_TRUE(samples->empty());  // nothing ran yet
    ASSERT_EQ(Run("frames 1\nmove 50 60\nframes 1\nrelease 70 80\nframes 2\n"), 0);
    ASSERT_EQ(samples->size(), 4u);
    const auto& s = *samples;
    EXPECT_TRUE(s[0].down);
    EXPECT_EQ(s[0].position, glm::vec2(30, 40));
    EXPECT_TRUE(s[1].held && !s[1].down);
    EXPECT_EQ(s[1].position, glm::vec2(50, 60));
    EXPECT_TRUE(s[2].up && !s[2].held);
    EXPECT_EQ(s[2].position, glm::vec2(70, 80));
    // The release lasts one frame: the second of the last two frames must not see it again.
    EXPECT_FALSE(s[3].up);
}

TEST_F(HeadlessDriverTest, TapPressesInOneFrameAndReleasesInTheNext) {
    // The tap runs two frames itself, one for the press and one for the release. With an idle
    // frame on each side that makes four: frame 0 idle, 1 down, 2 up, 3 idle.
    ASSERT_EQ(Run("frames 1\ntap 100.5 200\nframes 1\n"), 0);
    auto e = Events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[0].down);
    EXPECT_EQ(e[0].frame, 1);
    EXPECT_TRUE(e[1].up);
    EXPECT_EQ(e[1].frame, 2);
    EXPECT_EQ(e[0].position, glm::vec2(100.5f, 200));
    EXPECT_EQ(e[1].position, glm::vec2(100.5f, 200));
    EXPECT_EQ(driver->World().FrameCount(), 4);
    EXPECT_EQ(e[0].touches, 0);  // not a touch platform
}

TEST_F(HeadlessDriverTest, DragMovesInEvenStepsAndReleasesAtTheEnd) {
    ASSERT_EQ(Run("drag 0 0 100 -40 4\n"), 0);
    // One frame for the press, four for the moves and one for the release. Each move covers a
    // quarter of the way, 100/4 = 25 across and -40/4 = -10 down, so the fourth already lands on
    // the end point and the release stays there.
    ASSERT_EQ(samples->size(), 6u);
    const auto& s = *samples;
    EXPECT_TRUE(s[0].down);
    EXPECT_EQ(s[0].position, glm::vec2(0, 0));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(s[i].held && !s[i].down && !s[i].up) << i;
        EXPECT_EQ(s[i].position, glm::vec2(25.0f * i, -10.0f * i)) << i;
    }
    EXPECT_TRUE(s[5].up);
    EXPECT_EQ(s[5].position, glm::vec2(100, -40));
}

TEST(HeadlessDriverSwipeTest, SwipesGo200PixelsFromTheMiddleOverSixFrames) {
    // The middle of a 720 by 1280 screen is 360,640. Left ends at 360 - 200 = 160, and up at 640 +
    // 200 = 840, since y grows upwards.
    const std::pair<const char*, glm::vec2> cases[] = {
        {"left", {160, 640}}, {"right", {560, 640}}, {"up", {360, 840}}, {"down", {360, 440}}};
    for (auto [dir, end] : cases) {
        std::ostringstream out;
        DriverOptions o = Bare();
        o.screenWidth = 720;
        o.screenHeight = 1280;
        HeadlessDriver d(o, out);
        d.Start();
        auto samples = std::make_shared<std::vector<InputSample>>();
        d.World().CreateNode("probe")->AddComponent<InputProbe>(samples);
        std::istringstream in(std::string("swipe ") + dir + "\n");
        ASSERT_EQ(d.RunScript(in), 0) << dir;
        // Press, six moves and release. Index 6 is the last move, which must already be at the end
        // point before the pointer goes up.
        ASSERT_EQ(samples->size(), 8u) << dir;
        EXPECT_EQ(samples->front().position, glm::vec2(360, 640)) << dir;
        EXPECT_EQ((*samples)[6].position, end) << dir;
        EXPECT_TRUE(samples->back().up) << dir;
        EXPECT_EQ(samples->back().position, end) << dir;
    }
}

TEST_F(HeadlessDriverTest, BackKeyIsPressedForOneFrame) {
    ASSERT_EQ(Run("frames 2\nkey back\nframes 3\n"), 0);
    auto e = Events();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].back);
    // Frames 0 and 1 run before the key, so it is seen in frame 2. The single event shows that it
    // does not stay pressed in the frames after.
    EXPECT_EQ(e[0].frame, 2);
}

TEST_F(HeadlessDriverTest, TouchPlatformsMoveTheFirstTouchWithThePointer) {
    DriverOptions o = Bare();
    o.platform = "Android";
    Make(o);
    ASSERT_EQ(Run("tap 5 6\n"), 0);
    ASSERT_EQ(samples->size(), 2u);
    EXPECT_EQ((*samples)[0].touches, 1);
    EXPECT_EQ((*samples)[0].phase, eng::TouchPhase::Began);
    // The touch is still listed in the frame in which it ends, as a mouse-style release would be;
    // it does not vanish together with the pointer.
    EXPECT_EQ((*samples)[1].phase, eng::TouchPhase::Ended);
    EXPECT_EQ(eng::Platform::Current(), eng::RuntimePlatform::Android);
}

TEST_F(HeadlessDriverTest, SetsThePlatformFacts) {
    DriverOptions o = Bare();
    o.platform = "IOS";
    o.screenWidth = 750;
    o.screenHeight = 1334;
    o.safeArea = DriverOptions::Rect{0, 68, 750, 1200};
    o.fixedDt = 0.01f;
    Make(o);
    EXPECT_EQ(eng::Platform::Current(), eng::RuntimePlatform::IOS);
    EXPECT_EQ(eng::Screen::Width(), 750);
    EXPECT_EQ(eng::Screen::Height(), 1334);
    EXPECT_EQ(eng::Screen::SafeArea(), eng::Rect(0, 68, 750, 1200));
    EXPECT_FLOAT_EQ(driver->World().FixedDeltaTime(), 0.01f);

    // Without a store file, the data folder is the run's own and goes with it.
    const std::filesystem::path data = eng::Platform::PersistentDataPath();
    EXPECT_EQ(data.parent_path(), std::filesystem::temp_directory_path());
    std::filesystem::create_directories(data);
    // Puts a file into the folder, so that removing it has to cope with contents. The temporary
    // stream closes at the end of this statement, before the driver goes.
    std::ofstream(data / "share.png") << "x";
    // Ending the driver must put the platform back to Headless and delete its data folder; both
    // are checked next.
    driver.reset();
    EXPECT_EQ(eng::Platform::Current(), eng::RuntimePlatform::Headless);
    EXPECT_FALSE(std::filesystem::exists(data));

    // With a store file the data folder is the one holding that file, so the persistent path is
    // the file's path without its last part.
    o.storePath = "some/folder/progress.db";
    HeadlessDriver withFile(o, out);
    withFile.Start();
    EXPECT_EQ(eng::Platform::PersistentDataPath(), "some/folder");
}

TEST_F(HeadlessDriverTest, EveryStoreWriteIsARecordWhoeverWrites) {
    ASSERT_EQ(Run("store-set \"Highest Level Enabled\" int 13\nstore-set Volume float 0.1\n"
                  "store-set Name string \"\"\n"),
              0);
    // Writes through the current store as game code would, without a script command. Its record
    // shows that the trace follows the store itself and not the store-set command.
    eng::KeyValueStore::Current().SetInt("Game Written", -4);
    ASSERT_EQ(Run("store-get Volume\nstore-get Nothing\n"), 0);
    auto s = Records("store");
    // Three script writes, one game write and two reads; store-get leaves a record of the same
    // type.
    ASSERT_EQ(s.size(), 6u) << out.str();
    EXPECT_EQ(s[0]["key"], "Highest Level Enabled");
    EXPECT_TRUE(s[0]["value"].is_number_integer());
    EXPECT_EQ(s[0]["value"], 13);
    // Comparing the text catches a float widened to double, which would print as
    // 0.10000000149011612 instead of 0.1.
    EXPECT_EQ(s[1]["value"].dump(), "0.1");
    EXPECT_EQ(s[2]["value"], "");
    EXPECT_EQ(s[3]["key"], "Game Written");
    EXPECT_EQ(s[3]["value"], -4);
    EXPECT_EQ(s[4]["value"].dump(), "0.1");
    // Reading a key that was never set is not an error: the script goes on and the value is null.
    EXPECT_TRUE(s[5]["value"].is_null());
    EXPECT_EQ(driver->Store().GetInt("Highest Level Enabled"), 13);
}

TEST_F(HeadlessDriverTest, LogSoundAndAnimationAreRecorded) {
    Make();
    auto* node = driver->World().CreateNode("Cube 3");
    auto* source = node->AddComponent<eng::AudioSource>();
    auto* anim = node->AddComponent<eng::Animation>();
    anim->AddClip("Flip", eng::AnimationClip{});
    // Captures the local pointers by reference, so the command may only be run while this test
    // body is active. Being a command, it runs between frames, after "frames 1", which is why the
    // log record below carries frame 1.
    driver->RegisterCommand("play", [&](HeadlessDriver&, const Args&) {
        source->PlayOneShot(
            std::make_shared<eng::AudioClip>("cube_flip", 44100, 1, std::vector<float>(10)));
        anim->Play("Flip");
        eng::Log::Warning("a warning");
        return CommandResult::Ok();
    });
    ASSERT_EQ(Run("frames 1\nplay\n"), 0);
    auto sound = Records("sound"), a = Records("anim"), log = Records("log");
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0]["clip"], "cube_flip");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]["node"], "Cube 3");
    EXPECT_EQ(a[0]["clip"], "Flip");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["level"], "warning");
    EXPECT_EQ(log[0]["text"], "a warning");
    EXPECT_EQ(log[0]["frame"], 1);
}

TEST(HeadlessDriverErrorTest, AFailingLineEndsTheRunWithItsNumberAndReason) {
    // Pairs a script line with a piece of text its error must contain. Several rows sit just past
    // a limit, such as 10000001 frames or 86400.5 seconds, and others overflow the type:
    // 3000000000 is above 2147483647, and 1e400 is too large for a double.
    const std::pair<const char*, const char*> cases[] = {
        {"bogus 1", "unknown command 'bogus'"},
        {"frames", "frames N"},
        {"frames -1", "whole number of frames"},
        {"frames 1.5", "whole number of frames"},
        {"frames 10000001", "whole number of frames from 0 to 10000000, got '10000001'"},
        {"frames 99999999999999999999", "whole number of frames"},
        {"seconds soon", "number of seconds"},
        {"seconds -1", "number of seconds"},
        {"seconds 86400.5", "number of seconds from 0 to 86400 (a day of game time)"},
        {"tap 1", "tap X Y"},
        {"tap a b", "tap X Y"},
        {"press 1 2 3", "press X Y"},
        {"drag 0 0 1 1 0", "frames from 1"},
        {"swipe sideways", "left, right, up or down"},
        {"key home", "back"},
        {"store-set k bool 1", "int, float or string"},
        {"store-set k int 1.5", "32-bit whole number"},
        {"store-set k int 3000000000", "32-bit whole number"},
        {"store-set k float 1e400", "expected a number"},
        {"store-set k string 1", nullptr},  // the value: 1 MiB and a byte
        {"store-set 1 int 1", nullptr},     // the key: 1 KiB and a byte
        {"store-get", "store-get KEY"},
        {"state now", "state"},
        {"store-set \"k int 1", "cannot parse the line: unterminated quote"},
    };
    for (auto [shown, expected] : cases) {
        std::string line = shown;
        std::string reason = expected ? expected : "";
        if (line == "store-set k string 1") {
            line = "store-set k string " + std::string(1024 * 1024 + 1, 'v');
            reason = "the value is 1048577 bytes long, more than the 1048576 a value may have";
        } else if (line == "store-set 1 int 1") {
            line = "store-set " + std::string(1025, 'k') + " int 1";
            reason = "the key is 1025 bytes long, more than the 1024 a key may have";
        }
        std::ostringstream out;
        HeadlessDriver d(Bare(), out);
        // The comment is the second line and the failing one the third, so the expected number 3
        // shows that comment lines are counted.
        std::istringstream in(std::string("frames 1\n# comment\n") + line + "\nframes 5\n");
        EXPECT_EQ(d.RunScript(in), 1) << shown;
        EXPECT_EQ(d.World().FrameCount(), 1) << shown << ": lines after the error ran";
        Json r = LastRecord(out.str());
        EXPECT_EQ(r["type"], "error") << shown;
        EXPECT_EQ(r["line"], 3) << shown;
        // The record repeats the failing line in full, even the one of more than a mebibyte.
        EXPECT_EQ(r["source"], line);
        EXPECT_NE(r["text"].get<std::string>().find(reason), std::string::npos)
            << shown << ": " << r["text"];
    }
}

// Commands whose subsystem is not in the driver yet fail saying which one is missing, never
// with a made-up record; each disappears from the list once its subsystem registers it.
TEST(HeadlessDriverPendingTest, PendingCommandsNameTheMissingSubsystem) {
    // Maps each command to a valid call of it and the subsystem its error must name. Rows for
    // commands that are no longer pending do no harm, but a newly pending command needs a row or
    // the test fails.
    const std::map<std::string, std::pair<const char*, const char*>> known = {
        {"tap-cube", {"tap-cube 0 0 0", "puzzle core"}},
        {"level", {"level 0", "puzzle core"}},
        {"button", {"button _StartGame", "menus"}},
        {"language", {"language en", "language settings"}},
        {"ad-result", {"ad-result Finished", "advert service"}},
        {"screenshot", {"screenshot shot.png", "renderer"}},
    };
    std::ostringstream probe;
    HeadlessDriver d(Bare(), probe);
    d.Start();
    for (const std::string& name : d.PendingCommands()) {
        ASSERT_TRUE(known.count(name)) << name << " is pending but not in this table";
        auto [line, subsystem] = known.at(name);
        std::ostringstream out;
        // A failing line ends the run, so each command gets a driver and a trace of its own.
        HeadlessDriver run(Bare(), out);
        std::istringstream in(std::string(line) + "\nstate\n");
        EXPECT_EQ(run.RunScript(in), 1) << line;
        // The error being the last record also shows that the "state" line after it did not run.
        Json r = LastRecord(out.str());
        EXPECT_EQ(r["type"], "error");
        EXPECT_EQ(r["line"], 1);
        const std::string text = r["text"];
        EXPECT_NE(text.find(subsystem), std::string::npos) << text;
        EXPECT_NE(text.find("not part of this driver yet"), std::string::npos) << text;
    }
}

TEST_F(HeadlessDriverTest, ExtensionsAddAndReplaceCommandsAndAnExceptionIsAnError) {
    Make();
    EXPECT_EQ(g_startHooks, g_setups);  // every driver so far ran its hook once
    EXPECT_FALSE(g_sceneLoadingAtStart);
    // The name may already be taken by a pending command. Registering it again must replace that
    // entry and take the name off the pending list.
    driver->RegisterCommand("screenshot", [](HeadlessDriver& d, const Args& a) {
        if (a.size() != 1) return CommandResult::Fail("expected FILE");
        Json f = Json::object();
        f["file"] = a[0];
        d.Trace().Write("shot", f);
        return CommandResult::Ok();
    });
    // The return type has to be spelled out: the body only throws, so it would otherwise be
    // deduced as void.
    driver->RegisterCommand("explode", [](HeadlessDriver&, const Args&) -> CommandResult {
        throw std::runtime_error("boom");
    });
    EXPECT_EQ(Run("echo \"two words\" x\nscreenshot a.png\nexplode\nstate\n"), 1);
    auto echo = Records("echo");
    ASSERT_EQ(echo.size(), 1u);
    // Quotes group words into one argument and are not part of it.
    EXPECT_EQ(echo[0]["args"], Json::array({"two words", "x"}));
    ASSERT_EQ(Records("shot").size(), 1u);
    EXPECT_EQ(driver->PendingCommands().count("screenshot"), 0u);
    auto errors = Records("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["line"], 3);
    // The driver catches the exception and reports it like any failed line, with the command's
    // name in front, so the final "state" is not run.
    EXPECT_EQ(errors[0]["text"], "explode: stopped on an exception: boom");
    EXPECT_TRUE(Records("state").empty());
}

TEST_F(HeadlessDriverTest, ListeningToAStaticEventEndsWithTheDriver) {
    static eng::Event<int> outlives;
    Make();
    // The callback uses this fixture's driver, so it must not be called once the driver is gone.
    // Listen ties the subscription to the driver's life, which leaves the event empty after the
    // reset.
    driver->Listen(outlives, [this](int n) {
        Json f = Json::object();
        f["n"] = n;
        driver->Trace().Write("heard", f);
    });
    outlives.Invoke(5);
    ASSERT_EQ(Records("heard").size(), 1u);
    driver.reset();
    EXPECT_TRUE(outlives.Empty());
    outlives.Invoke(6);  // would write through a driver that is gone
}

TEST(HeadlessDriverStartTest, AnExceptionDuringStartUpFailsTheRunBeforeItsFirstLine) {
    // Set before the driver is built and cleared straight after the run, ahead of any check, so
    // that a failing check cannot leave it on for later tests.
    g_failStart = true;
    std::ostringstream out;
    HeadlessDriver d(Bare(), out);
    std::istringstream in("frames 3\n");
    const int status = d.RunScript(in);
    g_failStart = false;
    EXPECT_EQ(status, 1);
    Json r = LastRecord(out.str());
    EXPECT_EQ(r["type"], "error");
    EXPECT_EQ(r["line"], 0);
    EXPECT_EQ(r["text"], "the start-up stopped on an exception: the scene is broken");
    EXPECT_EQ(d.World().FrameCount(), 0);
}

TEST_F(HeadlessDriverTest, TheLastLevelTableProviderAnswers) {
    Make();
    driver->SetLevelTable([](HeadlessDriver&) { return Json::array({Json::object()}); });
    auto table = driver->LevelTable();
    // The result can be empty, so it is tested before it is dereferenced.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 1u);
}

}  // namespace
}  // namespace headless
