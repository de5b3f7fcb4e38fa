/*
 * Mixes overlapping clips into a float buffer. Play appends voices and Mix advances each one's
 * fractional position until it passes the clip's end; one mutex guards the voices, the master
 * volume and the pause flag between the two threads.
 */
#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

void SoftwareMixer::Play(std::shared_ptr<AudioClip> clip, float volume) {
    // Valid runs any pending synthesis here, before the lock, so Mix finds the samples ready and
    // is not kept waiting. The negated comparison also turns away a NaN volume.
    if (!clip || !clip->Valid() || clip->Frames() == 0 || !(volume > 0.0f)) return;
    std::lock_guard lock(_mutex);
    if (_paused) return;
    if (_voices.size() >= _maxVoices) _voices.erase(_voices.begin());  // the oldest gives way
    _voices.push_back({std::move(clip), volume, 0.0});
}

void SoftwareMixer::Mix(float* out, int frames, int channels, int rate) {
    if (!out || frames <= 0 || channels <= 0) return;
    // Voices are added to the buffer, so it must start at zero; this also supplies the silence for
    // the early returns below.
    std::fill(out, out + size_t(frames) * size_t(channels), 0.0f);
    if (rate <= 0) return;
    std::vector<std::shared_ptr<AudioClip>> finished;  // released outside the lock
    {
        std::lock_guard lock(_mutex);
        if (_paused) return;
        for (Voice& v : _voices) {
            const AudioClip& c = *v.clip;
            const int clipFrames = c.Frames();
            // A 22050 Hz clip on a 44100 Hz output steps by 0.5, so each clip frame spans two
            // output frames.
            const double step = double(c.sampleRate) / double(rate);
            const float gain = v.volume * _master;
            for (int f = 0; f < frames && v.position < clipFrames; ++f, v.position += step) {
                const int i0 = int(v.position);
                // The last frame blends with itself instead of reading past the samples.
                const int i1 = std::min(i0 + 1, clipFrames - 1);
                const float frac = float(v.position - i0);
                for (int ch = 0; ch < channels; ++ch) {
                    const int src = ch % c.channels;
                    const float a = c.samples[size_t(i0) * c.channels + src];
                    const float b = c.samples[size_t(i1) * c.channels + src];
                    // At position 2.5, samples 0.2 and 0.4 blend to 0.3 before the gain.
                    out[size_t(f) * channels + ch] += (a + (b - a) * frac) * gain;
                }
            }
        }
        for (auto it = _voices.begin(); it != _voices.end();) {
            if (it->position >= it->clip->Frames()) {
                finished.push_back(std::move(it->clip));
                it = _voices.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (size_t i = 0; i < size_t(frames) * size_t(channels); ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SoftwareMixer::SetMasterVolume(float v) {
    std::lock_guard lock(_mutex);
    _master = std::clamp(v, 0.0f, 1.0f);
}

size_t SoftwareMixer::ActiveVoices() const {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

void SoftwareMixer::SetPaused(bool paused) {
    std::lock_guard lock(_mutex);
    _paused = paused;
}

bool SoftwareMixer::Paused() const {
    std::lock_guard lock(_mutex);
    return _paused;
}

void SoftwareMixer::StopAll() {
    std::vector<Voice> old;
    {
        std::lock_guard lock(_mutex);
        // The swap leaves the clips to be released with old, after the lock is gone.
        old.swap(_voices);
    }
}

}  // namespace eng
