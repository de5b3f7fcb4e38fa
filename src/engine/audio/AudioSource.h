#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace eng {

// Plays clips once, overlapping, through the current mixer.
class AudioSource : public ComponentOf<AudioSource> {
  public:
    float volume = 1.0f;  // 0..1, multiplies each one-shot's volume
    bool mute = false;    // still announced, but nothing reaches the mixer

    // Raised for every one-shot that was accepted (the headless trace records these).
    static inline Event<const AudioClip&> Played;

    // A null clip logs "PlayOneShot was called with a null AudioClip." as an error; a
    // source that is disabled or on an inactive node logs "Can not play a disabled audio
    // source" as a warning; both play nothing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    // The player's sound switch, for every source: while it is off, one-shots are neither
    // played nor announced. On by default.
    // Kept in the current context.
    static void SetSoundOn(bool on);
    static bool SoundOn();
};

}  // namespace eng
