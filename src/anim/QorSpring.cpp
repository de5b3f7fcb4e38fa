/*
 * Runs damped springs as node components and builds shaking and scaling on them. New attaches a
 * spring and returns its Params, on which the callbacks are hung; FixedUpdate calls them on later
 * steps. The spring's position is its distance from the target, so it settles at 0 and callbacks
 * receive position + to.
 */
#include "anim/QorSpring.h"

#include <memory>

#include "anim/QorMath.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace {

// What a call without a node configures: a detached object, so chained calls stay valid.
SpringParams& Detached() {
    static SpringParams scratch;
    scratch = SpringParams();
    return scratch;
}

}  // namespace

// Params is not copied, so the copy holds default settings and none of the original's callbacks.
QorSpring::QorSpring(const QorSpring& other) : ComponentOf(other), _copy(true) {}

void QorSpring::Awake() {
    if (_copy) world()->Destroy(this);
}

SpringParams& QorSpring::New(eng::Node* node) {
    if (!node) {
        eng::Log::Error("QorSpring.New needs a node.");
        return Detached();
    }
    return node->AddComponent<QorSpring>()->Params;
}

void QorSpring::ShakePosition(eng::Node* node, const glm::vec3& amount) {
    if (!node) {
        New(node);
        return;
    }
    // Both callbacks share this offset, so OnEnd can take back exactly what the last OnUpdate
    // added.
    auto offset = std::make_shared<glm::vec3>(0.0f);
    eng::Ref<eng::Node> target = node->ref();
    New(node)
        .OnUpdate([target, offset, amount](float v) {
            eng::Node* n = target.Get();
            if (!n) return;
            const glm::vec3 amplitude = amount * (1.0f - v);
            const glm::vec3 next(QorMath::SimpleNoise(amplitude.x),
                                 QorMath::SimpleNoise(amplitude.y),
                                 QorMath::SimpleNoise(amplitude.z));
            // Only the change in offset is applied, so movement from elsewhere is kept: going from
            // 0.1 to -0.05 moves the node by -0.15.
            n->SetPosition(n->Position() + (next - *offset));
            *offset = next;
        })
        .OnEnd([target, offset] {
            if (eng::Node* n = target.Get()) n->SetPosition(n->Position() - *offset);
            *offset = glm::vec3(0.0f);
        });
}

SpringParams& QorSpring::ScaleTo(eng::Node* node, const glm::vec3& scale) {
    if (!node) return New(node);
    const glm::vec3 start = node->localScale;
    const glm::vec3 delta = scale - start;
    eng::Ref<eng::Node> target = node->ref();
    // The callback needs a value running from 0 to 1, hence the freeze. Overshoot carries through:
    // from scale 1 to 1.2, v = 1.028 gives about 1.206.
    return New(node).FreezeFromTo().OnUpdate([target, start, delta](float v) {
        if (eng::Node* n = target.Get()) n->localScale = start + delta * v;
    });
}

void QorSpring::FixedUpdate() {
    // As with tweens: a callback may destroy this spring or its node, after which nothing
    // here touches the node and no further callback is made.
    eng::World* w = world();
    SpringParams& p = Params;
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
    // With stiffness 5, position -1 and no speed yet, velocity becomes 5 and a 0.02 s step moves
    // the position to -0.9.
    p.velocity += -p.stiffness * p.position - p.damping * p.velocity;
    const float change = p.velocity * h;
    p.position += change;
    // Both tests are needed: speed is near zero at each turning point, and distance is near zero
    // while swinging through the target.
    const bool atRest = -p.velocityThreshold <= p.velocity && p.velocity <= p.velocityThreshold &&
                        -p.distanceThreshold <= p.position && p.position <= p.distanceThreshold;
    if (atRest) {
        p.velocity = 0.0f;
        p.position = 0.0f;
    }
    if (p.onUpdate) {
        p.onUpdate(p.position + p.to);
        if (IsDestroyed()) return;
    }
    if (p.onUpdateDelta) {
        p.onUpdateDelta(change);
        if (IsDestroyed()) return;
    }
    if (atRest) {
        if (p.onEnd) p.onEnd();
        // onEnd may already have destroyed the spring, hence the check.
        if (!IsDestroyed()) w->Destroy(this);
    }
}
