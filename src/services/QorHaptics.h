#pragma once
#include "engine/system/Haptics.h"

// The game's vibration feedback: nothing while the player's vibration switch is off or the
// device has no vibrator. On Android the vibrator is the system's, reached through the
// bridge (Context.getSystemService("vibrator")); elsewhere the platform layer's backend
// (the web's navigator.vibrate; the headless driver records it).
class QorHaptics {
  public:
    static void Play(eng::HapticPattern pattern);
    // Whether the device can vibrate at all: the settings screen offers the switch only then.
    static bool DeviceHasVibrator();
};
