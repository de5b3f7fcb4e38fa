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

std::optional<PlayerSettings::Name> PlayerSettings::FromString(const std::string& text) {
    for (Name name : ALL)
        if (text == ToString(name)) return name;
    return std::nullopt;
}

const char* PlayerSettings::KeyOf(Name name) {
    switch (name) {
        case Name::Sound:
            return SOUND_KEY;
        case Name::Vibration:
            return VIBRATION_KEY;
        case Name::Symbols:
            return SYMBOLS_KEY;
        case Name::ReducedMotion:
            return REDUCED_MOTION_KEY;
    }
    return "";
}

bool PlayerSettings::DefaultOf(Name name) {
    return name == Name::Sound || name == Name::Vibration;
}

bool PlayerSettings::Get(Name name) {
    const bool fallback = DefaultOf(name);
    const int stored = eng::KeyValueStore::Current().GetInt(KeyOf(name), fallback ? 1 : 0);
    return stored == 0 ? false : stored == 1 ? true : fallback;
}

void PlayerSettings::Set(Name name, bool on) {
    eng::KeyValueStore::Current().SetInt(KeyOf(name), on ? 1 : 0);
    if (name == Name::Sound) eng::AudioSource::SetSoundOn(on);
    Changed.Invoke(name, on);
}

void PlayerSettings::Apply() {
    eng::AudioSource::SetSoundOn(Sound());
}
