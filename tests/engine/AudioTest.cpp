/*
 * Follows sounds from an AudioSource to the samples a mixer writes. The SoftwareMixer tests start
 * generated clips, pull a few frames with Mix and compare them with sums worked out by hand; Mix
 * also advances the voices and drops finished ones, so each result depends on the calls before it.
 * The AudioSource test installs a RecordingMixer as the current mixer to see which sounds get
 * through and how loud, while a Played listener and a log sink show what is announced or refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

using namespace eng;

namespace {

// Samples are interleaved frame by frame, so `frameValue` needs at least one value per channel; 8
// stereo frames give 16 samples.
std::shared_ptr<AudioClip> Constant(const char* name, int rate, int channels, int frames,
                                    std::vector<float> frameValue) {
    std::vector<float> pcm;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) pcm.push_back(frameValue[c]);
    return std::make_shared<AudioClip>(name, rate, channels, pcm);
}

struct RecordingMixer : AudioMixer {
    std::vector<std::pair<std::string, float>> plays;
    void Play(std::shared_ptr<AudioClip> clip, float volume) override {
        plays.push_back({clip->name, volume});
    }
};

}  // namespace

TEST(SoftwareMixer, SumsVoicesAndDropsThemAtTheirEnd) {
    SoftwareMixer mixer;
    mixer.Play(Constant("mono", 48000, 1, 4, {0.25f}), 1.0f);
    mixer.Play(Constant("stereo", 48000, 2, 8, {0.1f, -0.2f}), 0.5f);
    EXPECT_EQ(mixer.ActiveVoices(), 2u);
    // Filled with 9 to show that Mix overwrites the buffer and does not add to it.
    std::vector<float> out(6 * 2, 9.0f);
    mixer.Mix(out.data(), 6, 2, 48000);
    for (int f = 0; f < 6; ++f) {
        const float mono = f < 4 ? 0.25f : 0.0f;
        // The mono clip feeds both channels with 0.25; the stereo one at half volume adds 0.05
        // left and -0.1 right. The first four frames are thus 0.30 and 0.15, the last two the
        // stereo clip alone.
        EXPECT_NEAR(out[f * 2], mono + 0.05f, 1e-6f) << "frame " << f;
        EXPECT_NEAR(out[f * 2 + 1], mono - 0.1f, 1e-6f) << "frame " << f;
    }
    EXPECT_EQ(mixer.ActiveVoices(), 1u) << "the mono clip has ended";
    // Six of the stereo clip's eight frames are used up, so frames 0 and 1 still sound and frame 2
    // is silent.
    mixer.Mix(out.data(), 6, 2, 48000);
    EXPECT_NEAR(out[0], 0.05f, 1e-6f);
    EXPECT_NEAR(out[2 * 2], 0.0f, 1e-6f) << "two frames were left";
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    mixer.Mix(out.data(), 6, 2, 48000);
    for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(SoftwareMixer, ClampsResamplesAndScales) {
    SoftwareMixer mixer;
    mixer.Play(Constant("a", 8000, 1, 2, {0.8f}), 1.0f);
    mixer.Play(Constant("b", 8000, 1, 2, {0.8f}), 1.0f);
    float out[2];
    mixer.Mix(out, 2, 1, 8000);
    // The sum 1.6 is clamped to 1. Both clips end with this buffer and so stay out of the ramp
    // below.
    EXPECT_EQ(out[0], 1.0f);

    // Half the output rate: every clip frame lasts two output frames, interpolated.
    auto ramp = std::make_shared<AudioClip>("ramp", 24000, 1, std::vector<float>{0.0f, 1.0f});
    mixer.Play(ramp, 1.0f);
    float up[5];
    // The clip position advances by 24000 / 48000 = 0.5 per output frame: 0, 0.5, 1, 1.5, 2. At 2
    // the clip is over.
    mixer.Mix(up, 5, 1, 48000);
    EXPECT_NEAR(up[0], 0.0f, 1e-6f);
    EXPECT_NEAR(up[1], 0.5f, 1e-6f);
    EXPECT_NEAR(up[2], 1.0f, 1e-6f);
    EXPECT_NEAR(up[4], 0.0f, 1e-6f) << "the clip lasts two clip frames";

    mixer.SetMasterVolume(0.5f);
    mixer.Play(Constant("c", 8000, 1, 1, {0.6f}), 0.5f);
    // A sound at volume 0 never becomes a voice, which leaves just "c" to count.
    mixer.Play(Constant("silent", 8000, 1, 1, {0.6f}), 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
    float one;
    mixer.Mix(&one, 1, 1, 8000);
    // Clip value, play volume and master volume multiply: 0.6 * 0.5 * 0.5 = 0.15.
    EXPECT_NEAR(one, 0.15f, 1e-6f);
}

TEST(SoftwareMixer, PausedIsSilentKeepsItsPlaceAndTakesNoNewSounds) {
    SoftwareMixer mixer;
    auto ramp =
        std::make_shared<AudioClip>("ramp", 8000, 1, std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f});
    mixer.Play(ramp, 1.0f);
    float out[2];
    mixer.Mix(out, 2, 1, 8000);
    EXPECT_NEAR(out[1], 0.2f, 1e-6f);

    mixer.SetPaused(true);
    mixer.Play(Constant("while away", 8000, 1, 4, {0.5f}), 1.0f);
    out[0] = out[1] = 9.0f;
    mixer.Mix(out, 2, 1, 8000);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 1u) << "the sound begun while paused is dropped";

    mixer.SetPaused(false);
    mixer.Mix(out, 2, 1, 8000);
    // Two frames were heard before the pause and none were consumed during it, so playback resumes
    // at the third.
    EXPECT_NEAR(out[0], 0.3f, 1e-6f) << "the clip goes on where it stopped";
    EXPECT_NEAR(out[1], 0.4f, 1e-6f);
}

TEST(AudioSource, OneShotsReachTheMixerAndTheListeners) {
    World world;
    auto mixer = std::make_shared<RecordingMixer>();
    AudioMixer::SetCurrent(mixer);
    std::vector<std::string> heard;
    int id = AudioSource::Played.Add([&](const AudioClip& c) { heard.push_back(c.name); });
    std::vector<std::pair<LogLevel, std::string>> log;
    int sink = Log::AddSink([&](LogLevel l, const std::string& t) { log.push_back({l, t}); });

    auto* src = world.CreateNode("Main Camera")->AddComponent<AudioSource>();
    auto tap = Constant("Tap", 44100, 1, 10, {0.1f});
    src->volume = 0.5f;
    src->PlayOneShot(tap, 0.8f);
    ASSERT_EQ(mixer->plays.size(), 1u);
    EXPECT_EQ(mixer->plays[0].first, "Tap");
    // The source's volume times the one passed in: 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(mixer->plays[0].second, 0.4f, 1e-6f);

    src->mute = true;
    src->PlayOneShot(tap);
    EXPECT_EQ(mixer->plays.size(), 1u) << "muted: nothing reaches the mixer";
    src->mute = false;

    src->PlayOneShot(nullptr);
    src->SetEnabled(false);
    src->PlayOneShot(tap);
    // The first play and the muted one were announced; the null clip and the disabled source were
    // only logged.
    EXPECT_EQ(heard, (std::vector<std::string>{"Tap", "Tap"}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (std::pair<LogLevel, std::string>{
                          LogLevel::Error, "PlayOneShot was called with a null AudioClip."}));
    EXPECT_EQ(log[1], (std::pair<LogLevel, std::string>{LogLevel::Warning,
                                                        "Can not play a disabled audio source"}));

    // Without a mixer sounds are silent but still announced.
    AudioMixer::SetCurrent(nullptr);
    src->SetEnabled(true);
    src->PlayOneShot(tap);
    EXPECT_EQ(heard.size(), 3u);

    // Both callbacks refer to locals of this test, so they must be unregistered before it returns.
    Log::RemoveSink(sink);
    AudioSource::Played.Remove(id);
}
