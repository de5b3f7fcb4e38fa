#pragma once
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {

// The directional light: it shines along its node's forward (+z) axis.
class Light : public ComponentOf<Light> {
  public:
    glm::vec3 color{1.0f, 0.956f, 0.839f};
    float intensity = 1.0f;

    glm::vec3 Direction() const;  // world space, unit; (0, 0, 1) without a node
    // The first enabled light on an active node of the current world, or null.
    static Light* Main();
};

}  // namespace eng
