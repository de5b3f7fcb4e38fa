/*
 * Does trigonometry in degrees, frame-based smoothing and symmetric random noise for callers that
 * work in float.
 */
#include "anim/QorMath.h"

#include <cmath>

#include "engine/system/Random.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}

float QorMath::SinDeg(float degrees) {
    return float(std::sin(double(degrees * kDegToRad)));
}

float QorMath::CosDeg(float degrees) {
    return float(std::cos(double(degrees * kDegToRad)));
}

float QorMath::Damp(float movingSource, float target, float lambda, float deltaTime) {
    float k = 1.0f - float(std::exp(double(-lambda * deltaTime)));
    // A negative lambda * deltaTime makes k negative, which would push the value away from the
    // target; the clamp leaves it in place.
    k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
    return movingSource + (target - movingSource) * k;
}

float QorMath::SimpleNoise(float limit) {
    if (limit == 0.0f) return 0.0f;
    return eng::Random::Range(-limit, limit);
}
