#include "engine/audio/AudioMixer.h"

#include "engine/system/ContextValue.h"

namespace eng {
namespace {
// In the current context; none until the platform's audio output installs one.
ContextValue<std::shared_ptr<AudioMixer>> g_mixer;
std::shared_ptr<AudioMixer>& CurrentMixer() {
    return g_mixer.Get();
}
}  // namespace

void AudioMixer::SetCurrent(std::shared_ptr<AudioMixer> mixer) {
    CurrentMixer() = std::move(mixer);
}
AudioMixer* AudioMixer::Current() {
    // Asked at every sound played: without an output there is nothing to make.
    std::shared_ptr<AudioMixer>* mixer = g_mixer.Find();
    return mixer ? mixer->get() : nullptr;
}

}  // namespace eng
