/*
 * Turns the node to face target, keeping its rotation when they coincide.
 */
#include "core/PuzzleCameraAim.h"

#include "engine/scene/Node.h"

void PuzzleCameraAim::Aim() {
    const glm::vec3 forward = target - node()->Position();
    if (glm::length(forward) > 1e-4f) node()->SetRotation(eng::math::LookRotation(forward));
}
