#pragma once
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
// Returns the driver's exit status (0 the script ran to its end, 1 a command failed or the window
// was closed, 2 the script or trace file cannot be opened).
int RunScripted(const DesktopOptions& options, platform::DesktopBackend& backend,
                render::Renderer& renderer);

}  // namespace desktop
