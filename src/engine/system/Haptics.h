#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Event.h"

namespace eng {

// The short vibrations the game gives as feedback.
enum class HapticPattern { Tap, Match, Mismatch, Win, Fail, Locked };

// The device's vibrator, as far as the platform layer says there is one: a backend that
// plays a pattern (the web's navigator.vibrate, the Android bridge's vibrator, the headless
// driver's record). Without a backend the device has none and nothing happens. Kept in the
// current context.
class Haptics {
  public:
    using Backend = std::function<void(HapticPattern)>;

    static bool Available();
    // A null backend: the device has no vibrator.
    static void SetBackend(Backend backend);
    // Plays the pattern when there is a vibrator, and raises Vibrated.
    static void Vibrate(HapticPattern pattern);
    static Event<HapticPattern> Vibrated;

    // "tap", "match", "mismatch", "win", "fail", "locked".
    static const char* Name(HapticPattern pattern);
    static std::optional<HapticPattern> FromName(const std::string& name);
    // Milliseconds on, off, on, ... for backends that take a timing list.
    static const std::vector<int>& Timings(HapticPattern pattern);
};

}  // namespace eng
