/*
 * Draws the world, swaps the window and measures the work around both. A measured frame runs
 * BeforeStep, the world's step, then Present, with _stepStart carrying the start time across.
 * Pictures are made by drawing again without swapping, so taking one does not advance what the
 * window shows.
 */
#include "Presenter.h"

#include <cstdio>
#include <fstream>

#include "engine/scene/World.h"
#include "engine/system/Platform.h"
#include "platform/desktop/SdlWindow.h"
#include "render/Renderer.h"

namespace desktop {

void Presenter::Present(eng::World& world) {
    const double drawStart = FrameStats::CpuMilliseconds();
    const glm::ivec2 size = _window.DrawableSize();
    const render::FrameStats calls = _renderer.Draw(world, size.x, size.y);
    // Both end marks are read before the swap, which may wait for the display.
    const double drawEnd = FrameStats::CpuMilliseconds();
    const double drawnMs = _first ? MillisecondsSinceStart() : 0.0;
    _window.Swap();
    if (_first) {
        _stats.FirstFrame(drawnMs, MillisecondsSinceStart(), drawEnd - drawStart);
        _first = false;
    }
    // A negative _stepStart means BeforeStep was not called since the last Present; such a frame
    // is shown but not counted. With marks 100, 104 and 107 the step costs 4 and the drawing 3.
    if (_keepStats && _stepStart >= 0)
        _stats.Add(drawStart - _stepStart, drawEnd - drawStart, calls);
    _stepStart = -1;
}

eng::ImageData Presenter::Capture(eng::World& world) {
    const glm::ivec2 size = _window.DrawableSize();
    // The shown frame's buffer is gone after the swap; drawing the same world again gives
    // the same picture.
    _renderer.Draw(world, size.x, size.y);
    eng::ImageData image;
    image.width = size.x;
    image.height = size.y;
    image.rgba = _renderer.ReadPixels(size.x, size.y);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the window is opaque
    return image;
}

bool Presenter::Screenshot(eng::World& world, const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "expected: screenshot FILE";
        return false;
    }
    // Encoded before the file is opened, so a failed encoding does not truncate an existing
    // picture.
    const std::vector<uint8_t> png = eng::Platform::EncodePNG(Capture(world));
    if (png.empty()) {
        error = "cannot encode the picture";
        return false;
    }
    std::ofstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    // Closing flushes the buffered bytes, so a write error such as a full disk may show only now.
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

void Presenter::Report() const {
    if (_keepStats) std::fprintf(stderr, "zindle stats: %s\n", _stats.Summary().c_str());
}

}  // namespace desktop
