#pragma once
#include <chrono>

namespace desktop {

// The real time between frames, as the frame loop hands it to the world (which clamps
// long pauses itself).
class FrameClock {
  public:
    float Next() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - _last).count();
        _last = now;
        return dt;
    }

  private:
    std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
};

// Time since main began, for the start-up figure.
void MarkProcessStart();
double MillisecondsSinceStart();

}  // namespace desktop
