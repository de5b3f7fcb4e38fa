/*
 * Forwards a capture to the function held in the current context; while none is set, Capture
 * answers nullopt, since calling an empty std::function would throw.
 */
#include "engine/render/FrameCapture.h"

#include "engine/system/ContextValue.h"

namespace eng {

namespace {
ContextValue<FrameCapture::Capturer> g_capturer;
}  // namespace

void FrameCapture::SetCapturer(Capturer capturer) {
    g_capturer.Get() = std::move(capturer);
}

bool FrameCapture::Available() {
    return bool(g_capturer.Get());
}

std::optional<ImageData> FrameCapture::Capture() {
    const Capturer& capturer = g_capturer.Get();
    if (!capturer) return std::nullopt;
    return capturer();
}

}  // namespace eng
