#pragma once
#include <functional>
#include <string>

#include "DesktopOptions.h"

namespace platform {
class DesktopBackend;
}
namespace render {
class Renderer;
}

namespace desktop {

// Plays options.script through the headless driver against the backend's window (opened
// already): the driver runs the game session, every frame it steps is drawn and shown, `screenshot
// FILE` saves the frame as PNG, and the trace goes to options.trace (standard output when empty).
// The renderer gets its programs from `initRenderer`, which is handed the driver's start (the
// game session's store and scene) to run on another thread meanwhile, and says whether the
// renderer started. Returns the driver's exit status (0 the script ran to its end, 1 a command
// failed, the window was closed or the renderer did not start, 2 the script or trace file cannot
// be opened).
int RunScripted(const DesktopOptions& options, platform::DesktopBackend& backend,
                render::Renderer& renderer,
                const std::function<bool(const std::function<void()>& start)>& initRenderer);

}  // namespace desktop
