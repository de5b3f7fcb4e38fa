#pragma once
#include <optional>

#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {

// A box in its node's local space (centre and full size), carried by the node's world
// transform: translation, rotation and (possibly non-uniform) scale. Ray casts see it
// while the component is enabled and its node is active. While the node plays an animation
// clip, the box is where the clip will leave the node (Animation::SettledLocalMatrix), not
// where the clip has it for the moment.
class BoxCollider : public Component {
  public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    // Exact slab test against the oriented box. A ray that starts inside the box does not
    // hit it (the cast looks for surfaces in front of the origin). nullopt when missed, the
    // hit lies beyond maxDistance, or the transform is degenerate (a zero scale).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    // The node's local matrix as casts see it: where a clip under way will leave the node.
    glm::mat4 CastLocalMatrix() const;
    // True when the ray surely misses the box under this world matrix, which may be off by
    // rounding (a cheap early out: what it lets through goes to the exact test).
    bool Misses(const glm::mat4& toWorld, const Ray& ray, float maxDistance) const;
};

}  // namespace eng
