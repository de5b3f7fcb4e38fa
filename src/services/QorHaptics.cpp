/*
 * Plays vibration patterns if the player's setting allows it, and tells whether the device can
 * vibrate. Android's vibrator is driven over the bridge with a single buzz, while the engine's
 * haptics layer gets the pattern itself on every platform.
 */
#include "services/QorHaptics.h"

#include "engine/android/AndroidBridge.h"
#include "engine/system/Platform.h"
#include "locale/PlayerSettings.h"

namespace {

bool OnAndroid() {
    return eng::Platform::Current() == eng::RuntimePlatform::Android;
}

eng::JavaValue Vibrator() {
    auto& bridge = eng::AndroidBridge::Current();
    return bridge.Call(bridge.CurrentActivity(), "getSystemService", {std::string("vibrator")});
}

// The pattern's total buzzing time, for the one-shot vibrate(milliseconds) every Android
// version has.
int BuzzMilliseconds(eng::HapticPattern pattern) {
    const auto& timings = eng::Haptics::Timings(pattern);
    int total = 0;
    // Only the even entries are buzzes; the odd ones between them are skipped. Timings of {10, 20,
    // 30} give 40.
    for (size_t i = 0; i < timings.size(); i += 2) total += timings[i];
    return total;
}

}  // namespace

bool QorHaptics::DeviceHasVibrator() {
    if (eng::Haptics::Available()) return true;
    if (!OnAndroid()) return false;
    const eng::JavaValue answer = eng::AndroidBridge::Current().Call(Vibrator(), "hasVibrator", {});
    // An answer that is not a boolean counts as no vibrator; std::get alone would throw on it.
    return std::holds_alternative<bool>(answer) && std::get<bool>(answer);
}

void QorHaptics::Play(eng::HapticPattern pattern) {
    if (!PlayerSettings::Vibration()) return;
    if (OnAndroid()) {
        eng::JavaValue vibrator = Vibrator();
        if (eng::IsJavaObject(vibrator))
            eng::AndroidBridge::Current().Call(vibrator, "vibrate", {BuzzMilliseconds(pattern)});
    }
    eng::Haptics::Vibrate(pattern);
}
