/*
 * Writes a clip's channels into a node's local transform and builds two ready-made clips whose
 * single channel runs linearly between two values.
 */
#include "engine/scene/AnimationClip.h"

#include "engine/scene/Node.h"

namespace eng {

void AnimationClip::Sample(Node& node, float t) const {
    // Channels may count on t lying in 0 to 1, whatever the caller passes. Custom comes last, so
    // it sees the new pose and can override it.
    t = math::Clamp01(t);
    if (position) node.localPosition = position(t);
    if (rotation) node.localRotation = glm::normalize(rotation(t));
    if (scale) node.localScale = scale(t);
    if (custom) custom(node, t);
}

// Interpolates the angle, not the orientation: from 0 to 360 degrees gives 180 at t = 0.5, where
// blending two equal end orientations would not turn at all.
AnimationClip AnimationClip::Turn(float duration, const glm::vec3& axis, float fromDegrees,
                                  float toDegrees) {
    AnimationClip c;
    c.duration = duration;
    c.rotation = [axis, fromDegrees, toDegrees](float t) {
        return math::AngleAxis(fromDegrees + (toDegrees - fromDegrees) * t, axis);
    };
    return c;
}

AnimationClip AnimationClip::Scale(float duration, const glm::vec3& from, const glm::vec3& to) {
    AnimationClip c;
    c.duration = duration;
    c.scale = [from, to](float t) { return from + (to - from) * t; };
    return c;
}

}  // namespace eng
