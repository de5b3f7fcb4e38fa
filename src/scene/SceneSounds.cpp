#include "scene/SceneSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/system/Math.h"

namespace scene_sounds {
namespace {

constexpr float kTwoPi = 2.0f * eng::math::kPi;

// Fixed-seed noise, so a clip is the same on every run.
class Noise {
  public:
    explicit Noise(uint32_t seed) : _s(seed ? seed : 1u) {}
    float Next() {  // [-1, 1]
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return float(_s) / 2147483648.0f - 1.0f;
    }
    float Unit() { return 0.5f * (Next() + 1.0f); }

  private:
    uint32_t _s;
};

std::vector<float> Silence(float seconds) {
    return std::vector<float>(size_t(seconds * float(kSampleRate)), 0.0f);
}

// A struck-mallet note added into `out` from `start` seconds: the fundamental with a
// fast-fading octave and the inharmonic bar partial (about 3.9 times the pitch) that gives
// a marimba its knock, a 4 ms attack and an exponential fade.
void Mallet(std::vector<float>& out, float start, float freq, float level, float decay) {
    const size_t first = size_t(start * float(kSampleRate));
    for (size_t i = first; i < out.size(); ++i) {
        const float t = float(i - first) / float(kSampleRate);
        const float attack = std::min(1.0f, t / 0.004f);
        const float body = std::exp(-t * decay);
        const float v = std::sin(kTwoPi * freq * t) +
                        0.35f * std::exp(-t * decay * 3.0f) * std::sin(kTwoPi * 2.0f * freq * t) +
                        0.25f * std::exp(-t * decay * 6.0f) * std::sin(kTwoPi * 3.93f * freq * t);
        out[i] += level * attack * body * v / 1.6f;
    }
}

// Rounds off the last few milliseconds so no clip ends in a click.
void FadeTail(std::vector<float>& pcm, float seconds = 0.01f) {
    const size_t n = std::min(pcm.size(), size_t(seconds * float(kSampleRate)));
    for (size_t k = 0; k < n; ++k) pcm[pcm.size() - 1 - k] *= float(k) / float(n);
}

// A clip whose samples are synthesised the first time it is played (or its length asked):
// start-up makes none of them, and a run without sound never does.
std::shared_ptr<eng::AudioClip> Clip(const std::string& name,
                                     std::function<std::vector<float>()> synthesise) {
    return std::make_shared<eng::AudioClip>(name, kSampleRate, 1,
                                            [synthesise = std::move(synthesise)] {
                                                std::vector<float> pcm = synthesise();
                                                FadeTail(pcm);
                                                return pcm;
                                            });
}

}  // namespace

std::shared_ptr<eng::AudioClip> ColourTone(int index, const std::string& name) {
    // C major pentatonic from C5 upwards: C D E G A, then the next octave.
    return Clip(name, [=] {
        static const float kScale[9] = {523.25f,  587.33f,  659.26f,  783.99f, 880.00f,
                                        1046.50f, 1174.66f, 1318.51f, 1567.98f};
        const float f = kScale[std::clamp(index, 0, 8)];
        std::vector<float> pcm = Silence(0.45f);
        Mallet(pcm, 0.0f, f, 0.45f, 9.0f);
        return pcm;
    });
}

std::shared_ptr<eng::AudioClip> Matched(const std::string& name) {
    // G5, C6, E6 in quick succession, the last one left ringing.
    return Clip(name, [=] {
        std::vector<float> pcm = Silence(0.7f);
        Mallet(pcm, 0.00f, 783.99f, 0.30f, 10.0f);
        Mallet(pcm, 0.07f, 1046.50f, 0.30f, 9.0f);
        Mallet(pcm, 0.14f, 1318.51f, 0.36f, 6.0f);
        return pcm;
    });
}

std::shared_ptr<eng::AudioClip> Applause(const std::string& name) {
    // Many hands: short band-limited noise bursts at random moments, densest after a quick
    // swell, thinning out towards the end.
    return Clip(name, [=] {
        const float seconds = 2.6f;
        std::vector<float> pcm = Silence(seconds);
        Noise rng(0x5EED1234u);
        const int claps = 260;
        for (int c = 0; c < claps; ++c) {
            // Start times skewed early (a swell, then a slow thinning).
            const float u = rng.Unit();
            const float start = std::pow(u, 1.6f) * (seconds - 0.12f);
            const float level = 0.10f + 0.12f * rng.Unit();
            const float tone = 0.25f + 0.5f * rng.Unit();  // brightness of this pair of hands
            const size_t first = size_t(start * float(kSampleRate));
            const size_t length = size_t((0.012f + 0.02f * rng.Unit()) * float(kSampleRate));
            float low = 0.0f, prev = 0.0f;
            for (size_t k = 0; k < length && first + k < pcm.size(); ++k) {
                const float t = float(k) / float(kSampleRate);
                const float n = rng.Next();
                low += tone * (n - low);        // one-pole low-pass
                const float band = low - prev;  // minus a touch of the lows
                prev = low * 0.6f;
                const float env = std::min(1.0f, t / 0.0015f) * std::exp(-t * 180.0f);
                pcm[first + k] += level * env * (band * 2.2f);
            }
        }
        // Overall shape: a quick rise and a long fall.
        for (size_t i = 0; i < pcm.size(); ++i) {
            const float t = float(i) / float(kSampleRate);
            const float shape = std::min(1.0f, t / 0.15f) * (1.0f - 0.55f * (t / seconds));
            pcm[i] = std::clamp(pcm[i] * shape, -1.0f, 1.0f);
        }
        return pcm;
    });
}

std::shared_ptr<eng::AudioClip> Tap(const std::string& name) {
    // A soft wooden tick: a short falling blip with a breath of noise at its start.
    return Clip(name, [=] {
        std::vector<float> pcm = Silence(0.06f);
        Noise rng(0x7A9u);
        float phase = 0.0f;
        for (size_t i = 0; i < pcm.size(); ++i) {
            const float t = float(i) / float(kSampleRate);
            const float f = 1100.0f - 500.0f * std::min(1.0f, t / 0.03f);
            phase += kTwoPi * f / float(kSampleRate);
            const float env = std::min(1.0f, t / 0.001f) * std::exp(-t * 90.0f);
            pcm[i] = 0.32f * env * std::sin(phase) + 0.05f * std::exp(-t * 600.0f) * rng.Next();
        }
        return pcm;
    });
}

std::shared_ptr<eng::AudioClip> Locked(const std::string& name) {
    // A muted double knock, low and short: something is shut, nothing is wrong.
    return Clip(name, [] {
        std::vector<float> pcm = Silence(0.2f);
        for (size_t i = 0; i < pcm.size(); ++i) {
            const float t = float(i) / float(kSampleRate);
            float v = 0.0f;
            for (float start : {0.0f, 0.09f}) {
                const float u = t - start;
                if (u < 0.0f) continue;
                const float env = std::min(1.0f, u / 0.002f) * std::exp(-u * 55.0f);
                v += env * (std::sin(kTwoPi * 190.0f * u) + 0.4f * std::sin(kTwoPi * 285.0f * u));
            }
            pcm[i] = 0.28f * v;
        }
        return pcm;
    });
}

std::shared_ptr<eng::AudioClip> Star(int index, const std::string& name) {
    // A bright bell a fifth apart per star, rising: C6, G6, D7.
    return Clip(name, [=] {
        const float freq[] = {1046.5f, 1568.0f, 2349.3f};
        const float f = freq[std::clamp(index, 0, 2)];
        std::vector<float> pcm = Silence(0.45f);
        for (size_t i = 0; i < pcm.size(); ++i) {
            const float t = float(i) / float(kSampleRate);
            const float env = std::min(1.0f, t / 0.003f) * std::exp(-t * 7.0f);
            pcm[i] =
                0.22f * env * (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t));
        }
        return pcm;
    });
}

std::shared_ptr<eng::AudioClip> Tick(const std::string& name) {
    // A dry clock tick for the last seconds.
    return Clip(name, [] {
        std::vector<float> pcm = Silence(0.05f);
        for (size_t i = 0; i < pcm.size(); ++i) {
            const float t = float(i) / float(kSampleRate);
            const float env = std::min(1.0f, t / 0.0005f) * std::exp(-t * 160.0f);
            pcm[i] = 0.3f * env * std::sin(kTwoPi * 2600.0f * t);
        }
        return pcm;
    });
}

}  // namespace scene_sounds
