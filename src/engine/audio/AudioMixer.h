#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace eng {

// Where one-shot sounds go. The platform installs its mixer at start-up; with none set
// (tests, the headless driver) sounds are silent but still announced to listeners.
class AudioMixer {
  public:
    virtual ~AudioMixer() = default;
    // Called on the main thread.
    virtual void Play(std::shared_ptr<AudioClip> clip, float volume) = 0;

    static void SetCurrent(std::shared_ptr<AudioMixer> mixer);
    static AudioMixer* Current();
};

}  // namespace eng
