/*
 * Connects SDL's audio callback to a software mixer. Opening creates the mixer, starts the device
 * and follows the player's presence; from then on SDL's thread pulls samples through Callback
 * until Close takes it all down in a fixed order.
 */
#include "platform/desktop/SdlAudio.h"

#include <SDL2/SDL.h>

#include "engine/audio/SoftwareMixer.h"
#include "engine/system/Log.h"
#include "engine/system/Presence.h"

namespace platform {

SdlAudio::~SdlAudio() {
    Close();
}

bool SdlAudio::Open() {
    if (_device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::Log::Warning(std::string("No audio: ") + SDL_GetError());
        return false;
    }
    _mixer = std::make_shared<eng::SoftwareMixer>();
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // Only the frequency may differ from the request; SDL converts the rest, so the callback can
    // rely on float samples.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!_device) {
        eng::Log::Warning(std::string("No audio device: ") + SDL_GetError());
        _mixer.reset();
        return false;
    }
    _rate = have.freq;
    _channels = have.channels;
    eng::AudioMixer::SetCurrent(_mixer);
    // Silent while the player is away; what was playing goes on when they come back.
    _mixer->SetPaused(eng::Presence::Away());
    _presence = eng::Presence::Changed.Subscribe([this](bool away) {
        if (_mixer) _mixer->SetPaused(away);
    });
    // SDL opens a device paused. Starting it last means the mixer, rate and channel count are set
    // before the callback first reads them.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudio::Close() {
    if (!_device) return;
    // Presence changes are cut off first, and the device is closed before the mixer is released,
    // because the callback uses the mixer without a lock.
    _presence.Reset();
    SDL_CloseAudioDevice(_device);  // waits for the callback to finish
    _device = 0;
    eng::AudioMixer::SetCurrent(nullptr);
    _mixer.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudio*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    // len is in bytes: 8192 bytes of stereo float make 1024 frames.
    const int frames = len / int(sizeof(float)) / self->_channels;
    SDL_memset(stream, 0, size_t(len));
    if (self->_mixer) self->_mixer->Mix(out, frames, self->_channels, self->_rate);
}

}  // namespace platform
