/*
 * Turns the node by a pointer drag that began on a collider. The press stores its position and
 * casts the ray once; later frames reuse that result until the next press.
 */
#include "core/QorMouseRotation.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Input.h"

void QorMouseRotation::Update() {
    if (!Enabled) return;
    const eng::Input& in = world()->input();
    if (!in.PointerHeld()) {
        _isRotating = false;
        return;
    }
    _lastMousePosition = _currentMousePosition;
    _currentMousePosition = glm::vec3(in.PointerPosition(), 0.0f);
    if (in.PointerDown()) {
        _mouseDownPosition = _currentMousePosition;
        eng::Camera* cam = Camera.Get() ? Camera.Get() : eng::Camera::Main();
        _hit =
            cam && eng::Physics::Raycast(cam->ScreenPointToRay(in.PointerPosition())).has_value();
    }
    if (!_hit) return;
    if (_isRotating) {
        const glm::vec3 delta = _currentMousePosition - _lastMousePosition;
        if (delta.x != 0.0f || delta.y != 0.0f) {
            // Multiplying on the left turns about the world axes, whatever the node's present
            // rotation; normalising stops rounding errors from building up.
            const glm::quat turn =
                eng::math::AngleAxis(-delta.x * RotationSpeed, glm::vec3(0, 1, 0)) *
                eng::math::AngleAxis(delta.y * RotationSpeed, glm::vec3(1, 0, 0));
            node()->SetRotation(glm::normalize(turn * node()->Rotation()));
        }
    } else if (glm::distance(_currentMousePosition, _mouseDownPosition) >=
               float(RotationMoveThreshold)) {
        // This frame only arms the turn. Rotation starts with the next frame's movement, so the
        // node does not jump by the threshold distance.
        _isRotating = true;
    }
}
