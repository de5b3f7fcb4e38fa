#pragma once
#include <functional>
#include <string>

#include "engine/system/Math.h"

namespace eng {

class Node;

// A short procedural animation of a node's local transform. Each channel is a function
// of normalised time t in [0, 1] giving the local value at that moment; an empty channel
// leaves that part of the transform alone (so a flip that only turns the node does not
// fight whatever moves it). `custom` runs after the channels for anything else.
// Clips are plain data (functions included) and copy freely.
struct AnimationClip {
    float duration = 1.0f;  // seconds; 0 or less plays the end pose at once
    std::function<glm::vec3(float)> position;
    std::function<glm::quat(float)> rotation;
    std::function<glm::vec3(float)> scale;
    std::function<void(Node&, float)> custom;

    void Sample(Node& node, float t) const;

    // Common shapes, linear in t (callers may wrap t with an easing in `custom`).
    static AnimationClip Turn(float duration, const glm::vec3& axis, float fromDegrees,
                              float toDegrees);
    static AnimationClip Scale(float duration, const glm::vec3& from, const glm::vec3& to);
};

}  // namespace eng
