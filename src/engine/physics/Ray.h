#pragma once
#include "engine/system/Math.h"

namespace eng {

// A half line: origin and unit direction (the constructor normalises; a zero direction
// stays zero and hits nothing).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(math::Normalized(d)) {}
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
