/*
 * Fills in a spring's settings through chained setters. Changing either end of the span also
 * restarts the position and rescales the rest thresholds through Reset, while the other setters
 * just store their value. Freezing is one way here: after it, both ends are refused.
 */
#include "anim/SpringParams.h"

#include <cmath>

#include "engine/system/Log.h"

// Reads both ends, so it must run after the new one is stored. From 2 to 5 gives position -3 and
// thresholds 0.003 and 0.03; equal ends give zero for all three.
void SpringParams::Reset() {
    position = from - to;
    const float span = std::fabs(from - to);
    distanceThreshold = span * REST_DISTANCE_FRACTION;
    velocityThreshold = span * REST_VELOCITY_FRACTION;
}

SpringParams& SpringParams::From(float value) {
    if (freezeFromTo) {
        eng::Log::Error("Cannot change SpringParams.From after freeze.");
        return *this;
    }
    from = value;
    Reset();
    return *this;
}

SpringParams& SpringParams::To(float value) {
    if (freezeFromTo) {
        eng::Log::Error("Cannot change SpringParams.To after freeze.");
        return *this;
    }
    to = value;
    Reset();
    return *this;
}

SpringParams& SpringParams::Delay(float seconds) {
    delay = seconds;
    return *this;
}

SpringParams& SpringParams::Stiffness(float value) {
    stiffness = value;
    return *this;
}

SpringParams& SpringParams::Damping(float value) {
    damping = value;
    return *this;
}

SpringParams& SpringParams::OnStart(Callback callback) {
    onStart = std::move(callback);
    return *this;
}

SpringParams& SpringParams::OnUpdate(ValueCallback callback) {
    onUpdate = std::move(callback);
    return *this;
}

SpringParams& SpringParams::OnUpdateDelta(ValueCallback callback) {
    onUpdateDelta = std::move(callback);
    return *this;
}

SpringParams& SpringParams::OnEnd(Callback callback) {
    onEnd = std::move(callback);
    return *this;
}

SpringParams& SpringParams::FreezeFromTo() {
    freezeFromTo = true;
    return *this;
}
