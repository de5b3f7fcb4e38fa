/*
 * Turns the cube a little every frame, while MoveCube and ScaleCube start springs whose callbacks
 * write position and scale later. Each writes a different part of the pose, so the tumble carries
 * on during a glide. The callbacks hold a node reference and check it at each step, as the node
 * may be gone by then.
 */
#include "ui/DecorationCube.h"

#include <string>

#include "anim/QorSpring.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "locale/PlayerSettings.h"

namespace {
// Turns the sweep around at its ends.
void Bounce(float rate, int& direction) {
    // Turns only while still heading outwards: at 1.01 the direction becomes -1, and a next frame
    // still above 1 does not flip it back.
    if (direction == -1 && rate <= -1.0f) {
        direction = 1;
    } else if (direction == 1 && rate >= 1.0f) {
        direction = -1;
    }
}
}  // namespace

void DecorationCube::Update() {
    const float dt = world()->DeltaTime();
    Bounce(_x, _xD);
    Bounce(_y, _yD);
    Bounce(_z, _zD);
    _x += float(_xD) * RotationChangeSpeed * dt;
    // With RotationChangeSpeed at 1, a sweep from -1 to 1 takes 2 seconds for x, 4 for y and 6 for
    // z, so the tumble does not look regular.
    _y += float(_yD) * RotationChangeSpeed * dt * 0.5f;
    _z += float(_zD) * RotationChangeSpeed * dt / 3.0f;
    const glm::vec3 angles(_x * RotationSpeed * dt, _y * RotationSpeed * dt,
                           _z * RotationSpeed * dt);
    // Multiplying on the left applies the step about the world axes rather than the cube's own.
    node()->SetRotation(eng::math::Euler(angles) * node()->Rotation());
}

void DecorationCube::MoveCube(int index) {
    if (index < 0 || index >= int(TargetPositions.size())) {
        eng::Log::Error("DecorationCube.MoveCube: no target position " + std::to_string(index));
        return;
    }
    const glm::vec3 p0 = node()->Position();
    const glm::vec3 q = TargetPositions[size_t(index)];
    auto target = node()->ref();
    QorSpring::New(node()).OnUpdate([target, p0, q](float t) {
        // Reduced motion: the cube is at its new place at once.
        if (PlayerSettings::ReducedMotion()) t = 1.0f;
        if (auto* n = target.Get()) n->SetPosition(p0 * (1.0f - t) + q * t);
    });
}

void DecorationCube::ScaleCube(int scale) {
    auto target = node()->ref();
    auto& spring = QorSpring::New(node()).From(node()->localScale.x).To(float(scale));
    // A bounce around zero would make the scale negative and turn the cube inside out.
    if (scale == 0) spring.Damping(QorSpring::NO_BOUNCE_DAMPING);
    spring.OnUpdate([target](float t) {
        if (auto* n = target.Get()) n->localScale = glm::vec3(t);
    });
}
