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

QorTween::QorTween(const QorTween& other) : eng::Component(other), _copy(true) {}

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

TweenParams& QorTween::MoveTo(eng::Node* node, const glm::vec3& position, bool isLocal) {
    if (!node) return New(node);
    const glm::vec3 start = isLocal ? node->localPosition : node->Position();
    const glm::vec3 delta = position - start;
    eng::Ref<eng::Node> target = node->ref();
    return New(node).From(0.0f).To(1.0f).OnUpdate([target, start, delta, isLocal](float v) {
        eng::Node* n = target.Get();
        if (!n) return;
        const glm::vec3 p = start + delta * v;
        if (isLocal)
            n->localPosition = p;
        else
            n->SetPosition(p);
    });
}

TweenParams& QorTween::RotateTo(eng::Node* node, const glm::vec3& eulerAngles, bool isLocal) {
    if (!node) return New(node);
    const glm::vec3 start = eng::math::ToEuler(isLocal ? node->localRotation : node->Rotation());
    const glm::vec3 delta = eulerAngles - start;
    eng::Ref<eng::Node> target = node->ref();
    return New(node).From(0.0f).To(1.0f).OnUpdate([target, start, delta, isLocal](float v) {
        eng::Node* n = target.Get();
        if (!n) return;
        const glm::quat q = eng::math::Euler(start + delta * v);
        if (isLocal)
            n->localRotation = q;
        else
            n->SetRotation(q);
    });
}

TweenParams& QorTween::ScaleTo(eng::Node* node, const glm::vec3& scale) {
    if (!node) return New(node);
    const glm::vec3 start = node->localScale;
    const glm::vec3 delta = scale - start;
    eng::Ref<eng::Node> target = node->ref();
    return New(node).From(0.0f).To(1.0f).OnUpdate([target, start, delta](float v) {
        if (eng::Node* n = target.Get()) n->localScale = start + delta * v;
    });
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
