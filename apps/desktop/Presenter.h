#pragma once
#include <string>

#include "FrameStats.h"
#include "engine/render/ImageData.h"

namespace eng {
class World;
}
namespace platform {
class SdlWindow;
}
namespace render {
class Renderer;
}

namespace desktop {

// Draws a stepped world into the window and shows it, keeping the frame figures when asked.
class Presenter {
  public:
    Presenter(platform::SdlWindow& window, render::Renderer& renderer, bool keepStats)
        : _window(window), _renderer(renderer), _keepStats(keepStats) {}

    // Call right before stepping the world, so that the step's CPU time can be told apart.
    void BeforeStep() { _stepStart = FrameStats::CpuMilliseconds(); }
    // Draws and swaps.
    void Present(eng::World& world);
    // Draws the world again and writes the picture as PNG to `path` (a plain file path,
    // opened as given). False with the reason in `error`.
    bool Screenshot(eng::World& world, const std::string& path, std::string& error);
    // Draws the world again and returns the picture (RGBA rows from the top, opaque).
    eng::ImageData Capture(eng::World& world);
    // Prints the figures (with --stats) on standard error.
    void Report() const;

  private:
    platform::SdlWindow& _window;
    render::Renderer& _renderer;
    bool _keepStats;
    bool _first = true;
    double _stepStart = -1;
    FrameStats _stats;
};

}  // namespace desktop
