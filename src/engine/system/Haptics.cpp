/*
 * Sends short vibration patterns to a handler held in the current context, so a new context starts
 * without one. Vibrate passes a pattern to that handler and then raises the event; the name and
 * timing lookups work without any handler.
 */
#include "engine/system/Haptics.h"

#include "engine/system/ContextValue.h"

namespace eng {

Event<HapticPattern> Haptics::Vibrated;

namespace {
ContextValue<Haptics::Backend> g_backend;
// FromName searches this list, so a pattern missing here could not be found by its name.
constexpr HapticPattern kAll[] = {HapticPattern::Tap, HapticPattern::Match, HapticPattern::Mismatch,
                                  HapticPattern::Win, HapticPattern::Fail,  HapticPattern::Locked};
}  // namespace

bool Haptics::Available() {
    return bool(g_backend.Get());
}

void Haptics::SetBackend(Backend backend) {
    g_backend.Get() = std::move(backend);
}

void Haptics::Vibrate(HapticPattern pattern) {
    const Backend& backend = g_backend.Get();
    // Without a handler the event stays silent too, so listeners hear only of patterns that were
    // handed over.
    if (!backend) return;
    backend(pattern);
    Vibrated.Invoke(pattern);
}

const char* Haptics::Name(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Tap:
            return "tap";
        case HapticPattern::Match:
            return "match";
        case HapticPattern::Mismatch:
            return "mismatch";
        case HapticPattern::Win:
            return "win";
        case HapticPattern::Fail:
            return "fail";
        case HapticPattern::Locked:
            return "locked";
    }
    return "";
}

std::optional<HapticPattern> Haptics::FromName(const std::string& name) {
    // The match is exact and case-sensitive: "tap" is found, "Tap" gives nullopt.
    for (HapticPattern p : kAll)
        if (name == Name(p)) return p;
    return std::nullopt;
}

// The reference stays valid because the lists are static. Even indexes are on-times: Win is 20 on,
// 70 off, 30 on, 70 off, 60 on, 250 ms in all.
const std::vector<int>& Haptics::Timings(HapticPattern pattern) {
    // A tap is a tick; a match two light pulses; a mismatch one firmer buzz; a win a
    // rising run of three; a time-out one long buzz; a locked level a short double knock.
    static const std::vector<int> tap{12}, match{18, 60, 18}, mismatch{45}, win{20, 70, 30, 70, 60},
        fail{220}, locked{15, 45, 15};
    switch (pattern) {
        case HapticPattern::Tap:
            return tap;
        case HapticPattern::Match:
            return match;
        case HapticPattern::Mismatch:
            return mismatch;
        case HapticPattern::Win:
            return win;
        case HapticPattern::Fail:
            return fail;
        case HapticPattern::Locked:
            return locked;
    }
    return tap;
}

}  // namespace eng
