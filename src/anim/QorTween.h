#pragma once
#include "anim/TweenParams.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

namespace eng {
class Node;
}

// A fire-and-forget tween: one float from `from` to `to` over `duration` seconds along an
// easing curve, advanced once per fixed step, reported to callbacks. It is a component of
// the node it animates and removes itself after its last step; destroying the node ends it
// without further callbacks.
//
//   QorTween::New(node).From(0).To(10).Duration(0.5f).Type(QorTweenType::EaseOutBack)
//       .OnUpdate([](float v) { ... }).OnEnd([] { ... });
//
//   QorTween::MoveTo(cube, target, /*isLocal=*/true)
//       .Duration(0.4f).Delay(0.1f).Type(QorTweenType::EaseInCubic).OnEnd([] { ... });
//
// Builder calls made right after New are all in place before the first step. The returned
// reference lives as long as the tween: configure it at once rather than keeping it. With no call
// at all a tween runs 0 to 1 in one second along EaseOutExpo, which stops at 1023/1024 of
// the way. MoveTo / RotateTo / ScaleTo capture the node's property at the call (not when a
// delay runs out) and set From(0), To(1) and OnUpdate themselves, so a second From, To or
// OnUpdate is refused. Callbacks that reach other nodes should hold eng::Ref handles.
//
// Each step: a positive delay only counts down; then onStart (once); t advances by
// h / duration (t = 1 at once when duration <= 0); onUpdate(value); onUpdateDelta(value -
// previous); at t = 1, onEnd and removal.
class QorTween : public eng::ComponentOf<QorTween> {
  public:
    TweenParams Params;

    QorTween() = default;
    // A copy (a cloned node) does not carry the animation on: its callbacks belong to the
    // original node, so the copy removes itself as soon as it wakes.
    QorTween(const QorTween& other);

    static TweenParams& New(eng::Node* node);
    static TweenParams& MoveTo(eng::Node* node, const glm::vec3& position, bool isLocal);
    // Euler angles in degrees, interpolated per component (350 to 0 turns back through 350).
    static TweenParams& RotateTo(eng::Node* node, const glm::vec3& eulerAngles, bool isLocal);
    static TweenParams& ScaleTo(eng::Node* node, const glm::vec3& scale);

    void Awake() override;
    void FixedUpdate() override;

  private:
    // What MoveTo, RotateTo and ScaleTo animate. It lives in the tween, and their callback
    // holds only the tween's address: a function keeps so small a callable in its own
    // buffer, so the tweens of play (falling cubes) make no heap allocation.
    enum class MotionKind { Move, Rotate, Scale };
    struct Motion {
        eng::Ref<eng::Node> target;
        glm::vec3 start{0.0f};
        glm::vec3 delta{0.0f};
        bool isLocal = false;
        MotionKind kind = MotionKind::Move;
    };
    static TweenParams& Animate(eng::Node* node, const Motion& motion);
    void ApplyMotion(float v) const;

    bool _copy = false;
    Motion _motion;
};
