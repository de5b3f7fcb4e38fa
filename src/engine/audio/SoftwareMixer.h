#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace eng {

// A mixer for platforms that pull audio in a callback: Play queues a voice on the main
// thread, Mix (on the audio thread) adds every active voice into the output buffer,
// resampling linearly to the output rate, and drops voices that have ended. The mutex
// is held only while voices are touched; clips of ended voices are released after it.
//
// While paused (the player is away) Mix gives silence and every voice keeps its place, to go
// on where it stopped once resumed; sounds started meanwhile are dropped, not saved up.
//
// Channel mapping: output channel c takes clip channel c % clipChannels, so mono clips
// play on every channel. The sum is clamped to [-1, 1].
class SoftwareMixer : public AudioMixer {
  public:
    explicit SoftwareMixer(size_t maxVoices = 32) : _maxVoices(maxVoices) {}

    void Play(std::shared_ptr<AudioClip> clip, float volume) override;
    void Mix(float* out, int frames, int channels, int rate);
    void SetMasterVolume(float v);
    size_t ActiveVoices() const;
    void StopAll();
    void SetPaused(bool paused);
    bool Paused() const;

  private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volume;
        double position;  // in clip frames
    };
    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    size_t _maxVoices;
    float _master = 1.0f;
    bool _paused = false;
};

}  // namespace eng
