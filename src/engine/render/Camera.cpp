/*
 * Derives the view and projection from the node's pose and the lens fields, and maps between
 * pixels and world points by direct trigonometry instead of inverting those matrices. Nothing is
 * cached: each call reads the node and the screen again. The projection and the three pixel
 * methods must agree on the half-angle tangent, the aspect and lensShift, which is added on the
 * way to the screen and subtracted on the way back.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"

namespace eng {

Camera* Camera::Main() {
    World* w = World::Current();
    if (!w) return nullptr;
    for (Node* n : w->TaggedNodes("MainCamera"))
        if (auto* c = n->GetComponent<Camera>(); c && c->Enabled()) return c;
    return nullptr;
}

float Camera::Aspect() const {
    return Screen::Aspect();
}

glm::mat4 Camera::ViewMatrix() const {
    Node* n = node();
    if (!n) return glm::mat4(1.0f);
    // Rigid inverse of the camera's pose: rotation transposed, translation undone.
    glm::mat4 rot = glm::mat4_cast(glm::conjugate(glm::normalize(n->Rotation())));
    glm::mat4 trans = glm::mat4(1.0f);
    trans[3] = glm::vec4(-n->Position(), 1.0f);
    return rot * trans;
}

glm::mat4 Camera::ProjectionMatrix() const {
    // The clamps keep the near plane above zero and the far plane beyond it, so the projection's
    // divisions stay finite: near 0.3 with far 0.1 gives far 0.30003.
    float nearPlane = std::max(nearClipPlane, 1e-5f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.0001f);
    glm::mat4 p =
        glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, Aspect(), nearPlane, farPlane);
    // Clip w is the view depth, so adding the shift times depth to x and y shifts the
    // normalised picture by the same amount at every depth.
    p[2][0] = lensShift.x;
    p[2][1] = lensShift.y;
    return p;
}

Ray Camera::ScreenPointToRay(glm::vec2 pixels) const {
    Node* n = node();
    if (!n) return {};
    const float w = float(Screen::Width()), h = float(Screen::Height());
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const glm::vec2 ndc =
        glm::vec2(2.0f * pixels.x / w - 1.0f, 2.0f * pixels.y / h - 1.0f) - lensShift;
    // With z at 1, scaling by nearClipPlane lands on the near plane itself, not at that distance
    // from the camera. At 60 degrees, no shift and a 200 by 100 screen, pixel (200, 50) gives ndc
    // (1, 0) and viewDir (1.155, 0, 1).
    const glm::vec3 viewDir(ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f);
    const glm::quat r = glm::normalize(n->Rotation());
    const glm::vec3 origin = n->Position() + r * (viewDir * nearClipPlane);
    return Ray(origin, r * viewDir);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
    const float w = float(Screen::Width()), h = float(Screen::Height());
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // A point level with the camera has no projection, so the screen's centre is returned instead
    // of dividing by zero.
    if (v.z == 0.0f) return {w * 0.5f, h * 0.5f, 0.0f};
    const float ndcX = v.x / (v.z * tanHalf * Aspect()) + lensShift.x;
    const float ndcY = v.y / (v.z * tanHalf) + lensShift.y;
    return {(ndcX + 1.0f) * 0.5f * w, (ndcY + 1.0f) * 0.5f * h, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    Node* n = node();
    if (!n) return screen;
    const float w = float(Screen::Width()), h = float(Screen::Height());
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const glm::vec2 ndc =
        glm::vec2(2.0f * screen.x / w - 1.0f, 2.0f * screen.y / h - 1.0f) - lensShift;
    // Multiplying by the depth undoes WorldToScreenPoint's divide; at depth 0 every pixel gives
    // the camera's position.
    const glm::vec3 v(ndc.x * tanHalf * Aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
    return n->Position() + glm::normalize(n->Rotation()) * v;
}

}  // namespace eng
