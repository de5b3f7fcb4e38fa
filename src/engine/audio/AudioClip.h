#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

// PCM sound: interleaved float samples in [-1, 1]. Shared by std::shared_ptr; the object
// is the clip's identity.
//
// The samples may come later: a clip made with a synthesise function makes them the
// first time its length or validity is asked (Prepare), which the mixer does on the main
// thread before a voice plays it. A game that synthesises its sounds then pays for each
// when it is first played, not before its first frame; a run without sound never does.
class AudioClip {
  public:
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    // frames * channels values; filled by Prepare when the clip synthesises them later
    mutable std::vector<float> samples;

    AudioClip() = default;
    AudioClip(std::string clipName, int rate, int channelCount, std::vector<float> pcm)
        : name(std::move(clipName)),
          sampleRate(rate),
          channels(channelCount),
          samples(std::move(pcm)) {}
    AudioClip(std::string clipName, int rate, int channelCount,
              std::function<std::vector<float>()> synthesise)
        : name(std::move(clipName)),
          sampleRate(rate),
          channels(channelCount),
          _synthesise(std::move(synthesise)) {}

    // Runs a pending synthesis (once).
    void Prepare() const {
        if (!_synthesise) return;
        auto make = std::move(_synthesise);
        _synthesise = nullptr;
        samples = make();
    }
    int Frames() const {
        Prepare();
        return channels > 0 ? int(samples.size() / size_t(channels)) : 0;
    }
    double Length() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
    bool Valid() const {
        Prepare();
        return sampleRate > 0 && channels > 0 && samples.size() % size_t(channels) == 0;
    }

  private:
    mutable std::function<std::vector<float>()> _synthesise;
};

}  // namespace eng
