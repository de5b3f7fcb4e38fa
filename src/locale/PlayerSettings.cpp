/*
 * Ties each switch to a store key and a default, and goes to the current key-value store on every
 * read and write. Set stores first, then switches the audio, then raises Changed, so a handler
 * that calls Get finds the new value already written.
 */
#include "locale/PlayerSettings.h"

#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"

eng::Event<PlayerSettings::Name, bool> PlayerSettings::Changed;

const char* PlayerSettings::ToString(Name name) {
    switch (name) {
        case Name::Sound:
            return "sound";
        case Name::Vibration:
            return "vibration";
        case Name::Symbols:
            return "symbols";
        case Name::ReducedMotion:
            return "reducedMotion";
    }
    return "";
}

// Compares against ToString of each entry in ALL, exactly and case-sensitively, so a name left out
// of ALL is never found.
std::optional<PlayerSettings::Name> PlayerSettings::FromString(const std::string& text) {
    for (Name name : ALL)
        if (text == ToString(name)) return name;
    return std::nullopt;
}

const std::string& PlayerSettings::KeyOf(Name name) {
    // Kept as strings: the settings are read every frame, and a key built from its text
    // at each read would be a heap allocation (the keys are longer than a short string).
    static const std::array<std::string, 4> keys{SOUND_KEY, VIBRATION_KEY, SYMBOLS_KEY,
                                                 REDUCED_MOTION_KEY};
    // The indexes follow the order of the initialiser above; both must change together.
    switch (name) {
        case Name::Sound:
            return keys[0];
        case Name::Vibration:
            return keys[1];
        case Name::Symbols:
            return keys[2];
        case Name::ReducedMotion:
            return keys[3];
    }
    return keys[0];
}

bool PlayerSettings::DefaultOf(Name name) {
    // Sound and vibration start on, the other two off.
    return name == Name::Sound || name == Name::Vibration;
}

bool PlayerSettings::Get(Name name) {
    const bool fallback = DefaultOf(name);
    const int stored = eng::KeyValueStore::Current().GetInt(KeyOf(name), fallback ? 1 : 0);
    // A stored 7 gives the default: true for Sound, false for Symbols.
    return stored == 0 ? false : stored == 1 ? true : fallback;
}

void PlayerSettings::Set(Name name, bool on) {
    eng::KeyValueStore::Current().SetInt(KeyOf(name), on ? 1 : 0);
    if (name == Name::Sound) eng::AudioSource::SetSoundOn(on);
    Changed.Invoke(name, on);
}

// Brings the audio in line with the store without writing or raising Changed.
void PlayerSettings::Apply() {
    eng::AudioSource::SetSoundOn(Sound());
}
