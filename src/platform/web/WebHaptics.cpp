#include "platform/web/WebHaptics.h"

#include <emscripten/emscripten.h>

#include <vector>

namespace {

// clang-format off
EM_JS(int, zindle_vibrate_available, (), {
    return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});

// `timings` points at `count` 32-bit integers: milliseconds on, off, on, ...
EM_JS(void, zindle_vibrate, (const int* timings, int count), {
    const pattern = [];
    for (let i = 0; i < count; ++i) pattern.push(HEAP32[(timings >> 2) + i]);
    try {
        navigator.vibrate(pattern);
    } catch (e) {
        console.warn("Zindle: vibration failed: " + e);
    }
});
// clang-format on

}  // namespace

namespace platform {

bool WebHaptics::Available() {
    return zindle_vibrate_available() != 0;
}

void WebHaptics::Vibrate(const std::vector<int>& timings) {
    if (Available() && !timings.empty()) zindle_vibrate(timings.data(), int(timings.size()));
}

}  // namespace platform
