#pragma once
#include "engine/system/Math.h"

// A point with a unit direction (a direction too short to normalize is stored as zero).
struct QorDirectedVertex {
    glm::vec3 Vertex{0.0f};
    glm::vec3 Direction{0.0f};

    QorDirectedVertex() = default;
    QorDirectedVertex(const glm::vec3& vertex, const glm::vec3& direction)
        : Vertex(vertex), Direction(eng::math::Normalized(direction)) {}
};
