#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/Renderer.h"

namespace desktop {

// Time since main began, for the start-up figure.
void MarkProcessStart();
double MillisecondsSinceStart();

// Per-frame costs of the main thread, kept when --stats is given: the CPU time of the
// world's step (fixed steps, updates, sequences) and of the renderer's submission, the
// draw calls and the GL calls of the frame's drawing. Swapping (waiting for the display and the
// GPU) is left out.
class FrameStats {
  public:
    // Thread CPU time in milliseconds.
    static double CpuMilliseconds();

    void Add(double stepMs, double drawMs, const render::FrameStats& draw);
    // The first frame: when its submission ended and when it was shown (milliseconds since
    // main began), and its submission's CPU time.
    void FirstFrame(double drawnMs, double shownMs, double drawCpuMs) {
        _firstDrawnMs = drawnMs;
        _firstFrameMs = shownMs;
        _firstDrawCpuMs = drawCpuMs;
    }
    // One line of JSON with the figures; frames after `skip` only (the first frames upload
    // meshes and glyphs).
    std::string Summary(size_t skip = 10) const;

  private:
    struct Frame {
        double step, draw;
        int calls, meshCalls, uiCalls, glCalls;
    };
    std::vector<Frame> _frames;
    double _firstDrawnMs = -1, _firstFrameMs = -1, _firstDrawCpuMs = -1;
};

}  // namespace desktop
