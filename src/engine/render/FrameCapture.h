#pragma once
#include <functional>
#include <optional>

#include "engine/render/ImageData.h"

namespace eng {

// A picture of what the game shows now, drawn afresh by the platform's renderer (the window
// and web builds set the capturer; the headless driver has none). Kept in the current
// context.
class FrameCapture {
  public:
    using Capturer = std::function<std::optional<ImageData>()>;

    static void SetCapturer(Capturer capturer);
    static bool Available();
    // The frame as RGBA rows from the top, or none where nothing draws.
    static std::optional<ImageData> Capture();
};

}  // namespace eng
