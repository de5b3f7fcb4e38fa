/*
 * Checks that a game can start, run and end inside one process and leave nothing behind, and that
 * a failed or divided start keeps its order. Whole games run from text scripts through the
 * headless driver and are compared by their traces. The other tests start a session directly on a
 * headless backend, mostly a local subclass that records or counts calls. What they look at is
 * process-wide: the current platform, screen, store, services, language and world. The snapshot to
 * compare with is therefore taken before the backend and the session exist, and compared once both
 * are gone.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "driver/HeadlessDriver.h"
#include "engine/android/AndroidBridge.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "engine/system/Screen.h"
#include "locale/QorSettings.h"
#include "platform/headless/HeadlessBackend.h"
#include "services/LocalServices.h"
#include "services/QorShare.h"
#include "services/Services.h"
#include "startup/GameSession.h"

namespace {

// A play that reaches into most of what a game keeps: menus, a level, the store, adverts.
const char* kPlay =
    "frames 30\n"
    "state\n"
    "button MainMenuLevelButtonPressed Normal\n"
    "seconds 1\n"
    "button LevelTile 1\n"
    "seconds 3\n"
    "swipe left\n"
    "seconds 1\n"
    "state\n"
    "button PlayingMenuPauseButtonPressed\n"
    "seconds 1\n"
    "store-get \"Highest Level Enabled\"\n"
    "state\n";

// Everything a game changes, changed: another platform, a safe area, a language, stored
// progress, the next video's result, a second seed.
const char* kChangeEverything =
    "language zh-Hant\n"
    "store-set \"Highest Level Enabled\" int 13\n"
    "ad-result Skipped\n"
    "frames 30\n"
    "button MainMenuLevelButtonPressed Normal\n"
    "seconds 1\n"
    "button LevelTile 5\n"
    "seconds 2\n"
    "state\n";

// Plays one whole game and returns all it wrote. A script that ends with a code other than 0 fails
// the test and prints the trace, but the trace is still returned, so the caller goes on to its own
// checks.
std::string RunScript(headless::DriverOptions options, const std::string& script) {
    std::ostringstream trace;
    headless::HeadlessDriver driver(std::move(options), trace);
    std::istringstream in(script);
    EXPECT_EQ(driver.RunScript(in), 0) << trace.str();
    return trace.str();
}

// The seed is fixed because traces are compared as whole strings: two runs can only be equal if
// they draw the same random numbers.
headless::DriverOptions Seeded() {
    headless::DriverOptions o;
    o.seed = 11;
    return o;
}

// What the process looks like from outside any game.
struct Outside {
    // The member initialisers do the reading, so constructing an Outside is what takes the
    // snapshot.
    eng::RuntimePlatform platform = eng::Platform::Current();
    std::string dataPath = eng::Platform::PersistentDataPath();
    std::string resources = eng::Platform::ResourceFolder();
    int width = eng::Screen::Width(), height = eng::Screen::Height();
    eng::Rect safeArea = eng::Screen::SafeArea();
    // From here to the services, addresses are kept and not contents: the very same objects must
    // be current again, not equal copies.
    eng::KeyValueStore* store = &eng::KeyValueStore::Current();
    eng::AudioMixer* mixer = eng::AudioMixer::Current();
    eng::AndroidBridge* bridge = &eng::AndroidBridge::Current();
    eng::World* world = eng::World::Current();
    VideoAdService* video = &Services::Video();
    AnalyticsService* analytics = &Services::Analytics();
    // For the language and the share sheet, only whether one is set is compared.
    bool language = QorSettings::_language().has_value();
    bool shareSheet = bool(QorShare::ShareSheet());
    std::string clipboard = eng::Platform::ClipboardText();

    void ExpectUnchanged() const {
        // A second snapshot, taken at the moment of the call.
        const Outside now;
        EXPECT_EQ(now.platform, platform);
        EXPECT_EQ(now.dataPath, dataPath);
        EXPECT_EQ(now.resources, resources);
        EXPECT_EQ(now.width, width);
        EXPECT_EQ(now.height, height);
        EXPECT_EQ(now.safeArea, safeArea);
        EXPECT_EQ(now.store, store);
        EXPECT_EQ(now.mixer, mixer);
        EXPECT_EQ(now.bridge, bridge);
        EXPECT_EQ(now.world, world);
        EXPECT_EQ(now.video, video);
        EXPECT_EQ(now.analytics, analytics);
        EXPECT_EQ(now.language, language);
        EXPECT_EQ(now.shareSheet, shareSheet);
        EXPECT_EQ(now.clipboard, clipboard);
    }
};

class GameSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old setting is read before it is overwritten, so that TearDown can give it back to
        // the tests that follow.
        _echo = eng::Log::Echo();
        eng::Log::SetEcho(false);
    }
    void TearDown() override { eng::Log::SetEcho(_echo); }

  private:
    bool _echo = true;
};

// The same seeded script gives the same trace however many games ran before it in the
// process, and whatever they changed.
TEST_F(GameSessionTest, ASecondGameStartsFromExactlyTheStateOfTheFirst) {
    // The reference trace, from before the other game has changed anything.
    const std::string first = RunScript(Seeded(), kPlay);
    // Two traces without any state in them could be equal and prove nothing, so the comparison
    // needs at least one state line.
    ASSERT_NE(first.find("\"type\":\"state\""), std::string::npos);

    // Starts from the same options, then differs in seed, platform, screen size and safe area; the
    // script adds the changes made during play.
    headless::DriverOptions other = Seeded();
    other.seed = 99;
    other.platform = "Android";
    other.screenWidth = 750;
    other.screenHeight = 1334;
    other.safeArea = headless::DriverOptions::Rect{0, 68, 750, 1200};
    const std::string changed = RunScript(other, kChangeEverything);
    ASSERT_NE(changed.find("zh-Hant"), std::string::npos);

    // The third game in this test uses the options and script of the first, so anything left over
    // from the second shows up as a difference.
    EXPECT_EQ(RunScript(Seeded(), kPlay), first);
}

// A session takes everything it set with it: the store, the platform facts and handlers,
// the screen, the services, the language and the share sheet are those of before it.
TEST_F(GameSessionTest, EndingASessionPutsTheProcessBackAsItWas) {
    const Outside before;
    {
        // The inner block sets the lifetimes: at its end the session is destroyed before the
        // backend it was given, as locals go in reverse order.
        platform::HeadlessBackend::Settings s;
        s.platform = eng::RuntimePlatform::Web;
        s.screenWidth = 640;
        s.screenHeight = 480;
        // Smaller than the 640 x 480 screen on every side (10 to 610 across, 20 to 420 the other
        // way), so it can't be mistaken for the whole screen.
        s.safeArea = eng::Rect(10, 20, 600, 400);
        platform::HeadlessBackend backend(s);
        startup::GameSession::Options o;
        o.seed = 5;
        o.language = QorLanguage::ChineseSimplified;
        o.localServices = true;
        // An empty scene is enough, as only what the session itself sets is checked.
        o.buildScene = [](eng::World&) {};
        startup::GameSession session(backend, o);
        std::string error;
        ASSERT_TRUE(session.Start(error)) << error;

        EXPECT_EQ(eng::World::Current(), &session.World());
        EXPECT_EQ(eng::Platform::Current(), eng::RuntimePlatform::Web);
        EXPECT_EQ(eng::Platform::PersistentDataPath(), backend.DataFolder());
        EXPECT_EQ(eng::Screen::SafeArea(), eng::Rect(10, 20, 600, 400));
        // The cast is on a pointer, so another type of service gives null and a failed check
        // instead of an exception.
        EXPECT_NE(dynamic_cast<LocalAnalyticsService*>(&Services::Analytics()), nullptr);
        EXPECT_EQ(QorSettings::_language(), QorLanguage::ChineseSimplified);
        // The language is also written to the session's store, as text; the check after the block
        // relies on this key having been there.
        EXPECT_EQ(eng::KeyValueStore::Current().GetString(QorSettings::LANGUAGE_KEY),
                  "ChineseSimplified");
        // Set through the facade and read from the backend. The outer clipboard text is compared
        // after the block, so "inside" must not survive there.
        eng::Platform::SetClipboardText("inside");
        EXPECT_EQ(backend.ClipboardText(), "inside");
        eng::Platform::Quit();
        // The request is raised here on purpose, to see below that it ends with the session.
        EXPECT_TRUE(eng::Platform::QuitRequested());
    }
    before.ExpectUnchanged();
    EXPECT_FALSE(eng::Platform::QuitRequested());
    // The key was written to the session's own store, so the store that is current again must not
    // have it.
    EXPECT_FALSE(eng::KeyValueStore::Current().HasKey(QorSettings::LANGUAGE_KEY));
}

// The backend's pieces are what the game reaches through the runtime's facades.
TEST_F(GameSessionTest, TheRuntimeReachesTheBackendsPieces) {
    // Keeps the arguments of the last call instead of acting on them, so each facade call below
    // can be traced to its override.
    class Probe : public platform::HeadlessBackend {
      public:
        Probe() : HeadlessBackend(Settings{}) {}
        bool HasShareSheet() const override { return true; }
        void Share(const std::string& text, const std::string& image) override {
            // Joining both arguments with a bar lets one comparison check their values and their
            // order.
            shared = text + "|" + image;
        }
        void OpenUrl(const std::string& url) override { opened = url; }
        void Quit() override { quit = true; }
        std::string shared, opened;
        bool quit = false;
    } backend;
    startup::GameSession::Options o;
    o.buildScene = [](eng::World&) {};
    startup::GameSession session(backend, o);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;

    eng::Platform::OpenURL("https://example.org/a");
    EXPECT_EQ(backend.opened, "https://example.org/a");
    // Asserted first, because the next line calls the handler and needs one to be set.
    ASSERT_TRUE(QorShare::ShareSheet());
    QorShare::ShareSheet()("text", "/data/tmp.png");
    EXPECT_EQ(backend.shared, "text|/data/tmp.png");
    eng::Platform::Quit();
    EXPECT_TRUE(backend.quit);
}

// A window that cannot open ends the start-up with its reason, before the store is touched,
// whether the devices were opened on their own first or by the start.
TEST_F(GameSessionTest, AWindowThatCannotOpenFailsTheStartUp) {
    // The backend and the session are made anew in each round, so the second round starts with no
    // failed window and a store count of 0.
    for (const bool devicesFirst : {false, true}) {
        SCOPED_TRACE(devicesFirst ? "devices first" : "start alone");
        class NoWindow : public platform::HeadlessBackend {
          public:
            NoWindow() : HeadlessBackend(Settings{}) {}
            bool OpenWindow(std::string& error) override {
                error = "no display";
                return false;
            }
            std::shared_ptr<eng::KeyValueStore> OpenStore() override {
                ++stores;
                // The result doesn't matter: the count must stay 0, so a call at all is the
                // failure.
                return nullptr;
            }
            int stores = 0;
        } backend;
        bool built = false;
        startup::GameSession::Options o;
        o.buildScene = [&built](eng::World&) { built = true; };
        startup::GameSession session(backend, o);
        std::string error;
        if (devicesFirst) {
            EXPECT_FALSE(session.OpenDevices(error));
            EXPECT_EQ(error, "no display");
            // Cleared so that the check after Start sees a reason given by Start itself and not
            // the one left from OpenDevices.
            error.clear();
        }
        EXPECT_FALSE(session.Start(error));
        EXPECT_FALSE(error.empty());
        // After failed devices Start must still give some reason, but its wording is left open.
        // Only when Start opens the window itself must the backend's own text come through.
        if (!devicesFirst) {
            EXPECT_EQ(error, "no display");
        }
        EXPECT_EQ(backend.stores, 0);
        EXPECT_FALSE(built);
    }
}

// The window and the sound open on the app's thread; the rest of the start (the store and
// the scene) may then run on another, and finds the window and the sound as they were
// opened, without opening them again.
TEST_F(GameSessionTest, TheStartAfterTheDevicesRunsOnAnotherThread) {
    // The window and the store are counted and then really opened by the base class; the sound is
    // only counted and reported as open.
    class Counting : public platform::HeadlessBackend {
      public:
        Counting() : HeadlessBackend(Settings{}) {}
        bool OpenWindow(std::string& error) override {
            ++windows;
            return HeadlessBackend::OpenWindow(error);
        }
        bool OpenAudio() override {
            ++audio;
            return true;
        }
        std::shared_ptr<eng::KeyValueStore> OpenStore() override {
            ++stores;
            return HeadlessBackend::OpenStore();
        }
        int windows = 0, audio = 0, stores = 0;
    } backend;
    std::thread::id builtOn;
    startup::GameSession::Options o;
    o.buildScene = [&builtOn](eng::World&) { builtOn = std::this_thread::get_id(); };
    startup::GameSession session(backend, o);
    std::string error;
    ASSERT_TRUE(session.OpenDevices(error)) << error;
    EXPECT_EQ(backend.windows, 1);
    EXPECT_EQ(backend.audio, 1);
    EXPECT_EQ(backend.stores, 0);
    // A repeated call succeeds without opening the window again, so the count stays at 1.
    EXPECT_TRUE(session.OpenDevices(error));
    EXPECT_EQ(backend.windows, 1);

    std::thread::id startedOn;
    bool started = false;
    std::thread([&] {
        startedOn = std::this_thread::get_id();
        // Written on the other thread without a lock; the join below makes started, startedOn and
        // error safe to read afterwards.
        started = session.Start(error);
    }).join();
    ASSERT_TRUE(started) << error;
    // The scene is built on the thread that called Start, not handed back to the one that opened
    // the devices.
    EXPECT_EQ(builtOn, startedOn);
    EXPECT_NE(builtOn, std::this_thread::get_id());
    EXPECT_EQ(backend.windows, 1);
    EXPECT_EQ(backend.audio, 1);
    EXPECT_EQ(backend.stores, 1);
    // Read on the test's thread although Start ran on another: the world must be current here too.
    EXPECT_EQ(eng::World::Current(), &session.World());
}

}  // namespace
