#include "anim/QorTween.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace {

// What a call without a node configures: a detached object, so chained calls stay valid.
TweenParams& Detached() {
    static TweenParams scratch;
    scratch = TweenParams();
    return scratch;
}

}  // namespace

QorTween::QorTween(const QorTween& other) : ComponentOf(other), _copy(true) {}

void QorTween::Awake() {
    if (_copy) world()->Destroy(this);
}

TweenParams& QorTween::New(eng::Node* node) {
    if (!node) {
        eng::Log::Error("QorTween.New needs a node.");
        return Detached();
    }
    return node->AddComponent<QorTween>()->Params;
}

TweenParams& QorTween::Animate(eng::Node* node, const Motion& motion) {
    QorTween* tween = node->AddComponent<QorTween>();
    tween->_motion = motion;
    // The tween calls its callbacks only while it lives, so its address is safe to hold.
    return tween->Params.From(0.0f).To(1.0f).OnUpdate([tween](float v) { tween->ApplyMotion(v); });
}

void QorTween::ApplyMotion(float v) const {
    eng::Node* n = _motion.target.Get();
    if (!n) return;
    const glm::vec3 value = _motion.start + _motion.delta * v;
    switch (_motion.kind) {
        case MotionKind::Move:
            if (_motion.isLocal)
                n->localPosition = value;
            else
                n->SetPosition(value);
            break;
        case MotionKind::Rotate:
            if (_motion.isLocal)
                n->localRotation = eng::math::Euler(value);
            else
                n->SetRotation(eng::math::Euler(value));
            break;
        case MotionKind::Scale:
            n->localScale = value;
            break;
    }
}

TweenParams& QorTween::MoveTo(eng::Node* node, const glm::vec3& position, bool isLocal) {
    if (!node) return New(node);
    const glm::vec3 start = isLocal ? node->localPosition : node->Position();
    return Animate(node, {node->ref(), start, position - start, isLocal, MotionKind::Move});
}

TweenParams& QorTween::RotateTo(eng::Node* node, const glm::vec3& eulerAngles, bool isLocal) {
    if (!node) return New(node);
    const glm::vec3 start = eng::math::ToEuler(isLocal ? node->localRotation : node->Rotation());
    return Animate(node, {node->ref(), start, eulerAngles - start, isLocal, MotionKind::Rotate});
}

TweenParams& QorTween::ScaleTo(eng::Node* node, const glm::vec3& scale) {
    if (!node) return New(node);
    const glm::vec3 start = node->localScale;
    return Animate(node, {node->ref(), start, scale - start, true, MotionKind::Scale});
}

void QorTween::FixedUpdate() {
    // A callback may destroy this tween or its node (even at once); the world keeps this
    // object alive for the call, but the node must not be touched afterwards, and a
    // destroyed tween makes no further callbacks.
    eng::World* w = world();
    TweenParams& p = Params;
    const float h = w->FixedDeltaTime();

    if (p.delay > 0.0f) {
        p.delay -= h;
        return;
    }
    if (!p.started) {
        if (p.onStart) p.onStart();
        p.started = true;
        if (IsDestroyed()) return;
    }
    if (p.duration > 0.0f) {
        p.t += h / p.duration;
        if (p.t >= 1.0f) p.t = 1.0f;
    } else {
        p.t = 1.0f;
    }
    const float value = (p.func ? p.func : TweenEaseOutExpo)(p.from, p.to, p.t);
    if (p.onUpdate) {
        p.onUpdate(value);
        if (IsDestroyed()) return;
    }
    // The delta callback still sees the previous value in `current`; it moves on after.
    if (p.onUpdateDelta) {
        p.onUpdateDelta(value - p.current);
        p.current = value;
        if (IsDestroyed()) return;
    }
    p.current = value;
    if (p.t >= 1.0f) {
        if (p.onEnd) p.onEnd();
        if (!IsDestroyed()) w->Destroy(this);
    }
}
