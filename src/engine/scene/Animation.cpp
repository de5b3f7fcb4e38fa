/*
 * Keeps a set of named clips and moves the node through one of them, a frame at a time. Play
 * records the clip's name and the world time and poses the node at the start; Update then adds up
 * frame time and samples until the end is reached. Playback refers to its clip by name and looks
 * it up again on each Update, so editing the set leaves no stale pointer behind.
 */
#include "engine/scene/Animation.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace eng {

// Copies the set first if another component still holds it. Casting const away is allowed because
// the map itself was made non-const; only the pointer to it is const.
Animation::Clips& Animation::OwnClips() {
    if (!_clips || _clips.use_count() > 1)
        _clips = _clips ? std::make_shared<Clips>(*_clips) : std::make_shared<Clips>();
    return const_cast<Clips&>(*_clips);
}

void Animation::AddClip(const std::string& name, AnimationClip clip) {
    OwnClips()[name] = std::move(clip);
}

void Animation::RemoveClip(const std::string& name) {
    if (_playing && _current == name) Stop();
    // Asking first spares a shared set from being copied when there is nothing to erase.
    if (HasClip(name)) OwnClips().erase(name);
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
    if (!_clips) return nullptr;
    auto it = _clips->find(name);
    return it == _clips->end() ? nullptr : &it->second;
}

bool Animation::Play(const std::string& name) {
    const AnimationClip* found = GetClip(name);
    if (!found) {
        Log::Error("The animation state " + name +
                   " could not be played because it couldn't be found!");
        return false;
    }
    _current = name;
    _elapsed = 0;
    _playing = true;
    World* w = world();
    // Time starts counting in the frame after this one, whether Play was called inside a
    // frame or between two: every clip then takes the same number of frames.
    _startTime = w ? w->TimeSinceStart() : -1;
    if (Node* n = node()) {
        const AnimationClip& clip = *found;
        clip.Sample(*n, clip.duration > 0 ? 0.0f : 1.0f);
        if (clip.duration <= 0) _playing = false;
        Played.Invoke(n, name);
    }
    return true;
}

void Animation::Stop() {
    _playing = false;
}

glm::mat4 Animation::SettledLocalMatrix() const {
    const Node* n = node();
    if (!n) return glm::mat4(1.0f);
    const AnimationClip* found = _playing ? GetClip(_current) : nullptr;
    if (!found) return n->LocalMatrix();
    const AnimationClip& clip = *found;
    const glm::vec3 position = clip.position ? clip.position(1.0f) : n->localPosition;
    const glm::quat rotation =
        clip.rotation ? glm::normalize(clip.rotation(1.0f)) : n->localRotation;
    const glm::vec3 scale = clip.scale ? clip.scale(1.0f) : n->localScale;
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

void Animation::Update() {
    if (!_playing) return;
    World* w = world();
    if (w && w->TimeSinceStart() == _startTime) return;
    const AnimationClip* found = GetClip(_current);
    if (!found || !node()) {
        _playing = false;
        return;
    }
    const AnimationClip& clip = *found;
    // With a duration of 2 and 0.5 seconds gathered, t is 0.25. At 2.1 seconds t would be 1.05 and
    // is cut to 1, so the last sample is exactly the end pose. Without a world no time is added.
    _elapsed += w ? w->FrameDeltaTime() : 0.0f;
    float t = clip.duration > 0 ? _elapsed / clip.duration : 1.0f;
    if (t >= 1.0f) {
        t = 1.0f;
        // Cleared before Sample, so a custom function that calls Play from there keeps its new
        // playback.
        _playing = false;
    }
    clip.Sample(*node(), t);
}

}  // namespace eng
