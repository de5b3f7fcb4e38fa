#pragma once
#include <array>
#include <optional>
#include <string>

#include "engine/scene/Event.h"

// The player's own switches beside the language: sound, vibration, colour symbols on the
// cubes and reduced motion. Each is stored in the key-value store as 1 or 0 under its key,
// read with its default when absent (or holding anything but 0 and 1). They are read from
// the store whenever asked (no copy to go stale when the store in use changes); callers
// that ask every frame keep what they read and follow Changed.
class PlayerSettings {
  public:
    enum class Name { Sound, Vibration, Symbols, ReducedMotion };
    static constexpr std::array<Name, 4> ALL{Name::Sound, Name::Vibration, Name::Symbols,
                                             Name::ReducedMotion};

    // Store keys.
    static constexpr const char* SOUND_KEY = "zindle_settings_sound";
    static constexpr const char* VIBRATION_KEY = "zindle_settings_vibration";
    static constexpr const char* SYMBOLS_KEY = "zindle_settings_symbols";
    static constexpr const char* REDUCED_MOTION_KEY = "zindle_settings_reduced_motion";

    static bool Get(Name name);
    // Stores the value (a write even when it is unchanged, as a press of the switch is)
    // and raises Changed; sound is applied to the audio at once.
    static void Set(Name name, bool on);
    static void Toggle(Name name) { Set(name, !Get(name)); }
    // Applies what is stored to the parts of the runtime that follow a setting (the sound).
    static void Apply();

    static bool Sound() { return Get(Name::Sound); }
    static bool Vibration() { return Get(Name::Vibration); }
    static bool Symbols() { return Get(Name::Symbols); }
    static bool ReducedMotion() { return Get(Name::ReducedMotion); }

    // "sound", "vibration", "symbols", "reducedMotion": the names the driver uses.
    static const char* ToString(Name name);
    static std::optional<Name> FromString(const std::string& text);
    static const std::string& KeyOf(Name name);
    static bool DefaultOf(Name name);

    static eng::Event<Name, bool> Changed;
};
