#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

namespace eng {
class Camera;
}

// Free turning by dragging: a drag that began on any collider turns this node in world
// space, RotationSpeed degrees per pixel, once it has moved RotationMoveThreshold pixels.
class QorMouseRotation : public eng::ComponentOf<QorMouseRotation> {
  public:
    bool Enabled = true;
    float RotationSpeed = 0.35f;
    eng::Ref<eng::Camera> Camera;  // the main camera when empty
    int RotationMoveThreshold = 10;

    void Update() override;

    bool IsRotating() const { return _isRotating; }

  private:
    bool _isRotating = false;
    bool _hit = false;
    glm::vec3 _mouseDownPosition{0.0f};
    glm::vec3 _lastMousePosition{0.0f};
    glm::vec3 _currentMousePosition{0.0f};
};
