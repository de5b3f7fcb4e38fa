#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/system/Math.h"

namespace eng {

// Plays named clips on its node. Play(name) restarts that clip: it samples t = 0 at once
// and then advances by the frame time in every later frame's Update, sampling t =
// elapsed / duration, until it has sampled the end (t = 1) and stops. One clip plays at a
// time; playing another replaces it. A clone copies the clips, not the playback: the copies
// share one set until either changes its own (the cubes of a block are clones of one).
class Animation : public ComponentOf<Animation> {
  public:
    // Raised on every successful Play, with the node and the clip's name (the headless
    // trace records these).
    static inline Event<Node*, const std::string&> Played;

    Animation() = default;
    Animation(const Animation& other) : ComponentOf(other), _clips(other._clips) {}

    void AddClip(const std::string& name, AnimationClip clip);  // replaces a clip of that name
    void RemoveClip(const std::string& name);
    bool HasClip(const std::string& name) const { return _clips && _clips->count(name) != 0; }
    const AnimationClip* GetClip(const std::string& name) const;
    size_t ClipCount() const { return _clips ? _clips->size() : 0; }

    // Unknown name: logs "The animation state <name> could not be played because it
    // couldn't be found!" as an error and changes nothing. Returns whether it started.
    bool Play(const std::string& name);
    bool IsPlaying() const { return _playing; }
    bool IsPlaying(std::string_view name) const { return _playing && _current == name; }
    const std::string& CurrentClip() const { return _current; }
    void Stop();  // stays where it is

    // The node's local matrix as the clip under way will leave it: the channels it drives
    // at their end (t = 1), the rest as they are now. Without a clip under way, the node's
    // own local matrix. Ray casts use it, so that a node is hit where it stands rather than
    // where a swell or a turn has carried it for the moment.
    glm::mat4 SettledLocalMatrix() const;

    void Update() override;

  private:
    using Clips = std::map<std::string, AnimationClip, std::less<>>;
    Clips& OwnClips();  // the set to change, no longer shared
    std::shared_ptr<const Clips> _clips;
    std::string _current;
    bool _playing = false;
    float _elapsed = 0;
    double _startTime = -1;  // world time at Play: no advance within that frame
};

}  // namespace eng
