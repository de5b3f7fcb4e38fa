/*
 * Moves, slows and shrinks the piece by its age, then destroys its node.
 */
#include "ui/UIBurstPiece.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void UIBurstPiece::Update() {
    const float dt = world()->FrameDeltaTime();
    if (_startScale < 0.0f) _startScale = node()->localScale.x;
    _age += dt;
    if (_age >= Seconds) {
        world()->Destroy(node());
        return;
    }
    node()->localPosition += Velocity * dt;
    // Leaves 5% of the speed after one second, whatever the frame rate, because the frames' powers
    // multiply.
    Velocity *= std::pow(0.05f, dt);
    node()->localScale = glm::vec3(_startScale * (1.0f - _age / Seconds));
}
