#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace headless {

// How a driver run is set up; zindle-headless fills it from its command line.
struct DriverOptions {
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    std::string script = "-";  // a file, or "-" for standard input
    std::string tracePath;     // empty: standard output
    std::optional<uint64_t> seed;
    float dt = 0.0166667f;
    float fixedDt = 0.02f;
    std::string platform = "Headless";
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<Rect> safeArea;  // none: the whole screen
    std::string storePath;         // empty: a fresh in-memory store
    std::string resourceFolder;    // empty: the runtime's default (ZINDLE_ASSETS, ./assets)
    // Blocks framed to the screen, as the window shows them; not a command-line option (the
    // window build's scripted runs set it).
    bool frameBlocks = false;
    bool levels = false;
    bool help = false;
    bool version = false;
    // What builds the scene; none: the game's (BuildGameScene). Not a command-line option:
    // tests of the driver itself run it on a world of their own making.
    std::function<void(eng::World&)> sceneBuilder;

    Rect SafeArea() const {
        return safeArea.value_or(Rect{0, 0, float(screenWidth), float(screenHeight)});
    }
};

}  // namespace headless
