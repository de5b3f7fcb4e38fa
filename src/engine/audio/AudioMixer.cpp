#include "engine/audio/AudioMixer.h"

namespace eng {
namespace {
std::shared_ptr<AudioMixer>& CurrentMixer() {
    static std::shared_ptr<AudioMixer> mixer;
    return mixer;
}
}  // namespace

void AudioMixer::SetCurrent(std::shared_ptr<AudioMixer> mixer) {
    CurrentMixer() = std::move(mixer);
}
AudioMixer* AudioMixer::Current() {
    return CurrentMixer().get();
}

}  // namespace eng
