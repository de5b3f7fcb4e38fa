#pragma once
#include <chrono>

namespace platform {

// The desktop clock: the real time between frames, as the frame loop hands it to the world
// (which clamps long pauses itself). 0 on the first call.
class FrameClock {
  public:
    float Next() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = _started ? std::chrono::duration<float>(now - _last).count() : 0.0f;
        _last = now;
        _started = true;
        return dt;
    }

  private:
    bool _started = false;
    std::chrono::steady_clock::time_point _last;
};

}  // namespace platform
