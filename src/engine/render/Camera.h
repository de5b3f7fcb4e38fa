#pragma once
#include "engine/physics/Ray.h"
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {

// A perspective camera on its node. Left-handed view: the camera looks along its node's
// +z with y up and x right; screen pixels have their origin at the bottom left. The
// aspect ratio is the screen's (Screen::Width() / Screen::Height()). Scale on the node
// is ignored: only its world position and rotation place the camera.
//
// Clip space follows GL (depth -1 at the near plane, +1 at the far plane). Because the
// view is left-handed, a triangle that faces the camera (cross(b - a, c - a) pointing
// back at it) appears clockwise on screen.
class Camera : public ComponentOf<Camera> {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Moves the picture across the screen without turning the camera, in the units of the
    // normalised view (-1 to 1 across the screen): (0.5, 0) puts what the centre showed a
    // quarter of the screen's width to the right of it. Drawing, rays and projected points
    // all take it, so a tap still lands on what is drawn under it.
    glm::vec2 lensShift{0.0f};

    // The camera of the first active node tagged "MainCamera" in the current world whose
    // camera component is enabled; null when there is none.
    static Camera* Main();

    float Aspect() const;
    glm::mat4 ViewMatrix() const;  // world -> view (camera at the origin looking along +z)
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // A ray from the near plane through the pixel, in world space, unit direction.
    Ray ScreenPointToRay(glm::vec2 pixels) const;
    // x, y in pixels (origin bottom left), z the depth along the view axis in world units
    // (negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The inverse: a pixel and a depth along the view axis back to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
};

}  // namespace eng
