#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/system/Context.h"
#include "locale/QorLanguage.h"

namespace eng {
class World;
}
namespace platform {
class PlatformBackend;
}

namespace startup {

// One running game: the start-up every app shares (the desktop window, the web page and the
// headless driver), with the platform's own part in its backend (platform/PlatformBackend.h).
//
// Constructing a session makes a fresh runtime context current (eng::Context) and creates the
// world; Start then sets the game up, in this order:
//   1. platform facts: the platform, the resource and data folders; the backend's address
//      opener, clipboard and quit handler
//   2. the random generator: seeded, or from the system's entropy
//   3. the window (or the fixed screen of a backend without one)
//   4. audio out (a backend that is muted, or has no device, opens none)
//   5. the store
//   6. the outside services: local ones (house adverts, analytics and game-service files in
//      the data folder) or recording ones; the backend's share sheet
//   7. the language, when one is asked for (stored as the player's choice)
//   8. the world's fixed step and input; the beforeScene hook; the scene
// Ending the session destroys the world, then the context with everything the game set, so
// the process is back where it was before and a next session starts exactly as this one did.
class GameSession {
  public:
    struct Options {
        std::optional<uint64_t> seed;         // none: unseeded
        std::optional<QorLanguage> language;  // none: as stored
        float fixedDeltaTime = 0.02f;
        // The desktop and web builds' local services; otherwise (tests, the driver) the
        // recording ones, so nothing leaves the process. Local services need a data folder:
        // without one the recording ones stay.
        bool localServices = false;
        // The window and the page frame a level's block to their screen (CameraFit); the
        // driver keeps the authored view, whose projected points its traces hold.
        bool frameBlocks = false;
        // Runs once the runtime is set up, before the scene is built.
        std::function<void(GameSession&)> beforeScene;
        // Builds the scene; none: the game's (BuildGameScene).
        std::function<void(eng::World&)> buildScene;
    };

    GameSession(platform::PlatformBackend& backend, Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Sets the game up (see above); false with the reason in `error` when the window cannot
    // open. Called once.
    bool Start(std::string& error);
    // Steps 1 to 4 alone (what needs the app's own thread: the window and the sound output);
    // Start then goes on from the store. An app may run the rest of Start on another thread
    // meanwhile doing work of its own that touches neither the game nor the log (the desktop
    // builds its GL programs then). False with the reason in `error` when the window cannot
    // open; called at most once, before Start.
    bool OpenDevices(std::string& error);

    eng::World& World() { return *_world; }
    platform::PlatformBackend& Backend() { return _backend; }

  private:
    platform::PlatformBackend& _backend;
    Options _options;
    eng::Context _context;  // before the world: the world is current in it
    std::unique_ptr<eng::World> _world;
    bool _started = false;
    enum class Devices { kUnopened, kOpen, kFailed } _devices = Devices::kUnopened;
};

}  // namespace startup
