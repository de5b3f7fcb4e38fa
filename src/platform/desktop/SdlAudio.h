#pragma once
#include <cstdint>
#include <memory>

#include "engine/scene/Subscription.h"

namespace eng {
class SoftwareMixer;
}

namespace platform {

// The audio device: a float stereo stream pulled by SDL's callback thread from the
// runtime's software mixer, which it installs as the current mixer. The mixer is silent
// while the player is away (eng::Presence).
class SdlAudio {
  public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open();  // false (and a logged warning) when no device can be opened
    void Close();
    bool IsOpen() const { return _device != 0; }
    int Rate() const { return _rate; }

  private:
    static void Callback(void* user, uint8_t* stream, int len);
    uint32_t _device = 0;
    int _rate = 48000;
    int _channels = 2;
    eng::Subscription _presence;
    std::shared_ptr<eng::SoftwareMixer> _mixer;
};

}  // namespace platform
