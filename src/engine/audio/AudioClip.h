#pragma once
#include <string>
#include <vector>

namespace eng {

// PCM sound: interleaved float samples in [-1, 1]. Shared by std::shared_ptr; the object
// is the clip's identity.
class AudioClip {
  public:
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // frames * channels values

    AudioClip() = default;
    AudioClip(std::string clipName, int rate, int channelCount, std::vector<float> pcm)
        : name(std::move(clipName)),
          sampleRate(rate),
          channels(channelCount),
          samples(std::move(pcm)) {}

    int Frames() const { return channels > 0 ? int(samples.size() / size_t(channels)) : 0; }
    double Length() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
    bool Valid() const {
        return sampleRate > 0 && channels > 0 && samples.size() % size_t(channels) == 0;
    }
};

}  // namespace eng
