/*
 * Passes a one-shot through ordered checks: misuse is logged even with sound off, and listeners
 * hear of the clip before mute or a missing mixer silences it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/system/ContextValue.h"
#include "engine/system/Log.h"

namespace eng {

namespace {
ContextValue<bool> g_soundOn(true);
}  // namespace

void AudioSource::SetSoundOn(bool on) {
    g_soundOn.Get() = on;
}

bool AudioSource::SoundOn() {
    return g_soundOn.Get();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Error("PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!SoundOn()) return;
    Played.Invoke(*clip);
    if (mute) return;
    // Only volume is capped at 1: volume 0.5 with scale 3 reaches the mixer as 1.5.
    if (AudioMixer* mixer = AudioMixer::Current())
        mixer->Play(clip, std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f));
}

}  // namespace eng
