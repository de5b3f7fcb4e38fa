#pragma once
#include <memory>
#include <string>

namespace eng {
class AudioClip;
class World;
}  // namespace eng

// The game's sounds, synthesised at start-up: a tone for each of the nine colours (the
// major pentatonic scale from C5, a soft mallet voice, so any two colours in a row sound
// well together), a rising three-note chime for a match, applause for a won level and a
// short soft tap for the buttons.
namespace scene_sounds {

constexpr int kSampleRate = 44100;

std::shared_ptr<eng::AudioClip> ColourTone(int index, const std::string& name);
std::shared_ptr<eng::AudioClip> Matched(const std::string& name);
std::shared_ptr<eng::AudioClip> Applause(const std::string& name);
std::shared_ptr<eng::AudioClip> Tap(const std::string& name);

}  // namespace scene_sounds

// Puts these sounds in place of the clips the scene was built with, keeping each clip's
// object and name (the trace names sounds by their clips). Called from BuildGameScene
// after the scene parts.
void ApplySceneSounds(eng::World& world);
