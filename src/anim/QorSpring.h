#pragma once
#include "anim/SpringParams.h"
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {
class Node;
}

// A fire-and-forget damped spring: one float from `from` towards `to`, advanced once per
// fixed step and reported to callbacks, ending by itself once both its speed and its
// distance to the target are small against the span |from - to|. It is a component of
// the node it animates and removes itself at rest; destroying the node ends it without
// further callbacks.
//
//   QorSpring::New(panel).From(-800).To(0).Damping(QorSpring::NO_BOUNCE_DAMPING)
//       .OnUpdate([ref = panel->ref()](float x) { if (auto* n = ref.Get()) ... })
//       .OnEnd([] { ... });
//
//   QorSpring::ScaleTo(cube, glm::vec3(1.2f)).Stiffness(8).OnEnd([] { ... });
//   QorSpring::ShakePosition(camera, glm::vec3(0.1f, 0.1f, 0));
//
// The returned reference lives as long as the spring: configure it at once rather than
// keeping it (an undamped spring is stopped by destroying its component or node).
//
// Each step: a positive delay only counts down; then onStart (once);
//   velocity += -stiffness * position - damping * velocity   (per step, not scaled by h)
//   position += velocity * h
// at rest (both within their thresholds) the value snaps to exactly `to`; onUpdate(value);
// onUpdateDelta(velocity * h, before the snap); at rest, onEnd and removal. With damping 0
// the spring swings for as long as its node lives. The feel depends on the fixed step
// (tuned for 0.02 s): a default spring overshoots to about 1.028 and rests after 25 steps.
class QorSpring : public eng::ComponentOf<QorSpring> {
  public:
    static constexpr float NO_BOUNCE_DAMPING = 0.5f;
    static constexpr float SPRING_VELOCITY_THRESHOLD = SpringParams::REST_VELOCITY_FRACTION;
    static constexpr float SPRING_DISTANCE_THRESHOLD = SpringParams::REST_DISTANCE_FRACTION;

    SpringParams Params;

    QorSpring() = default;
    // A copy (a cloned node) does not carry the animation on: its callbacks belong to the
    // original node, so the copy removes itself as soon as it wakes.
    QorSpring(const QorSpring& other);

    static SpringParams& New(eng::Node* node);
    // Shakes the node's world position about where it is, with a random offset per axis
    // within +-amount * (1 - value) that shrinks as the spring settles; at rest the last
    // offset is taken back.
    static void ShakePosition(eng::Node* node, const glm::vec3& amount);
    // Springs the local scale from its value now to `scale`; From and To are frozen.
    static SpringParams& ScaleTo(eng::Node* node, const glm::vec3& scale);

    void Awake() override;
    void FixedUpdate() override;

  private:
    bool _copy = false;
};
