#pragma once
#include <limits>
#include <optional>

#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

class World;

// Ray casts against the box colliders of a world.
class Physics {
  public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit over every enabled collider on an active node whose layer bit
    // (1 << node->layer) is in layerMask; ties go to the collider met first in tree order.
    // Uses the current world.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                             int layerMask = kAllLayers);
    static std::optional<RaycastHit> Raycast(const World& world, const Ray& ray,
                                             float maxDistance = kInfinity,
                                             int layerMask = kAllLayers);
};

}  // namespace eng
