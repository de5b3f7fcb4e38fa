#pragma once
#include <vector>

namespace platform {

// The browser's vibrator (navigator.vibrate), where it has one: phones' browsers mostly do,
// desktop ones mostly not.
class WebHaptics {
  public:
    static bool Available();
    // Milliseconds on, off, on, ...; nothing where the browser cannot vibrate.
    static void Vibrate(const std::vector<int>& timings);
};

}  // namespace platform
