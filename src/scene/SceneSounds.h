#pragma once
#include <memory>
#include <string>

namespace eng {
class AudioClip;
}

// The game's sounds, synthesised when each is first played: a tone for each of the nine colours
// (the major pentatonic scale from C5, a soft mallet voice, so any two colours in a row sound well
// together), a rising three-note chime for a match, applause for a won level, a short soft tap
// for the buttons, a muted knock for a locked level, a bell per won star and a clock tick. Each
// is made under the name it goes by in the scene (the trace names sounds by their clips).
namespace scene_sounds {

constexpr int kSampleRate = 44100;

std::shared_ptr<eng::AudioClip> ColourTone(int index, const std::string& name);
std::shared_ptr<eng::AudioClip> Matched(const std::string& name);
std::shared_ptr<eng::AudioClip> Applause(const std::string& name);
std::shared_ptr<eng::AudioClip> Tap(const std::string& name);
// A muted double knock for a press on something locked.
std::shared_ptr<eng::AudioClip> Locked(const std::string& name);
// The won screen's stars, one bell each, rising with the star (index 0 to 2).
std::shared_ptr<eng::AudioClip> Star(int index, const std::string& name);
// A clock tick for the last seconds of a timed play.
std::shared_ptr<eng::AudioClip> Tick(const std::string& name);

}  // namespace scene_sounds
