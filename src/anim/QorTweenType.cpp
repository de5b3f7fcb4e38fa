/*
 * Turns a start, an end and a progress into a value on an easing curve, and hands out a curve's
 * function by its enumerator. The curves scale the change d = e - s by a shape in t and offset it
 * by s. In-out curves other than the sine double t and join two half-size pieces at d / 2. The
 * only state is the last argument and result that Pow2 and Sin keep per thread; it saves work
 * without altering results, so calls may come in any order.
 */
#include "anim/QorTweenType.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Back overshoot and its in-out variant (overshoot * 1.525), each with its value plus one.
constexpr float kBack = 1.70158f;
constexpr float kBack1 = 2.70158f;
constexpr float kBackInOut = 2.5949094f;
constexpr float kBackInOut1 = 3.5949094f;

// Bounce: four parabolic arcs whose breakpoints and offsets are fractions of 2.75.
constexpr float kBounce = 7.5625f;
constexpr float kBounceEdge1 = 1.0f / 2.75f;
constexpr float kBounceEdge2 = 2.0f / 2.75f;
constexpr double kBounceEdge3 = 2.5 / 2.75;  // this breakpoint is compared in double
constexpr float kBounceMid2 = 1.5f / 2.75f;
constexpr float kBounceMid3 = 2.25f / 2.75f;
constexpr float kBounceMid4 = 2.625f / 2.75f;

// Elastic: period 0.3, a quarter period as phase offset.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPhase = kElasticPeriod / 4.0f;

// The literals have to be the floats nearest these values; a mistyped digit stops the build
// instead of slightly bending the curves.
static_assert(kHalfPi == float(3.14159265358979323846 / 2));
static_assert(kPi == float(3.14159265358979323846));
static_assert(kTwoPi == float(2 * 3.14159265358979323846));
static_assert(kBounceEdge1 == 0.36363637f && kBounceEdge2 == 0.72727275f);
static_assert(kBounceMid2 == 0.54545456f && kBounceMid3 == 0.8181818f &&
              kBounceMid4 == 0.95454544f);

// The last argument of a function of one float and its result. Tweens started together
// ease through the same progress in a frame (an elastic and an expo curve of one duration
// ask for the same power, one after the other), and the answer kept for the same bits is
// the one the call would give. Each thread keeps its own.
struct LastCall {
    // Bits are compared rather than floats, so +0 and -0 count as different arguments, which Sin
    // needs because sin(-0) is -0, and a NaN matches itself.
    uint32_t bits;
    float result;
};

uint32_t BitsOf(float x) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Transcendental functions are evaluated in double and rounded once, which gives the
// correctly rounded float on every C library rather than each one's own float variant.
float Pow2(float x) {
    // Starting from a true pair avoids a flag for an empty cache: the first call either asks for
    // +0 and gets the right answer or is computed.
    thread_local LastCall last{BitsOf(0.0f), 1.0f};  // 2^+0
    const uint32_t bits = BitsOf(x);
    if (bits != last.bits) last = {bits, float(std::exp2(double(x)))};
    return last.result;
}
float Sin(float x) {
    thread_local LastCall last{BitsOf(0.0f), 0.0f};  // sin(+0)
    const uint32_t bits = BitsOf(x);
    if (bits != last.bits) last = {bits, float(std::sin(double(x)))};
    return last.result;
}
float Cos(float x) {
    return float(std::cos(double(x)));
}
float Sqrt(float x) {
    return float(std::sqrt(double(x)));
}

float ElasticWave(float x) {
    // The phase puts the trough at x = 0, where the angle is -pi/2 and the sine -1; the wave rises
    // through 0 at x = 0.075 to +1 at x = 0.15. That -1 is what makes the halves of the in-out
    // curve meet in the middle.
    return Sin((x - kElasticPhase) * kTwoPi / kElasticPeriod);
}

}  // namespace

float TweenLinear(float s, float e, float t) {
    // Both comparisons are false for a NaN, so it passes through. The other curves use t as given.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return s + (e - s) * t;
}

float TweenEaseInQuad(float s, float e, float t) {
    const float d = e - s;
    return d * t * t + s;
}

float TweenEaseOutQuad(float s, float e, float t) {
    const float d = e - s;
    // The parabola has its top at t = 1, so the motion slows to a stop there; t = 0.5 gives 0.75
    // of d.
    return -d * t * (t - 2.0f) + s;
}

float TweenEaseInOutQuad(float s, float e, float t) {
    const float d = e - s;
    const float u = t * 2.0f;
    if (u < 1.0f) return d / 2.0f * u * u + s;
    const float w = u - 1.0f;
    // At u = 1, w is 0 and this gives d / 2, where the first half stops. For t = 0.75, w = 0.5 and
    // the bracket is -0.75 - 1 = -1.75, giving 0.875 of d.
    return -d / 2.0f * (w * (w - 2.0f) - 1.0f) + s;
}

float TweenEaseInCubic(float s, float e, float t) {
    const float d = e - s;
    return d * t * t * t + s;
}

float TweenEaseOutCubic(float s, float e, float t) {
    const float d = e - s;
    const float w = t - 1.0f;
    return d * (w * w * w + 1.0f) + s;
}

float TweenEaseInOutCubic(float s, float e, float t) {
    const float d = e - s;
    const float u = t * 2.0f;
    if (u < 1.0f) return d / 2.0f * u * u * u + s;
    const float w = u - 2.0f;
    return d / 2.0f * (w * w * w + 2.0f) + s;
}

float TweenEaseInQuart(float s, float e, float t) {
    const float d = e - s;
    return d * t * t * t * t + s;
}

float TweenEaseOutQuart(float s, float e, float t) {
    const float d = e - s;
    const float w = t - 1.0f;
    // An even power loses the sign of w, so it falls from 1 to 0 and the shape is negated: t = 0.5
    // gives -(0.0625 - 1) = 0.9375.
    return -d * (w * w * w * w - 1.0f) + s;
}

float TweenEaseInOutQuart(float s, float e, float t) {
    const float d = e - s;
    const float u = t * 2.0f;
    if (u < 1.0f) return d / 2.0f * u * u * u * u + s;
    const float w = u - 2.0f;
    return -d / 2.0f * (w * w * w * w - 2.0f) + s;
}

float TweenEaseInQuint(float s, float e, float t) {
    const float d = e - s;
    return d * t * t * t * t * t + s;
}

float TweenEaseOutQuint(float s, float e, float t) {
    const float d = e - s;
    const float w = t - 1.0f;
    return d * (w * w * w * w * w + 1.0f) + s;
}

float TweenEaseInOutQuint(float s, float e, float t) {
    const float d = e - s;
    const float u = t * 2.0f;
    if (u < 1.0f) return d / 2.0f * u * u * u * u * u + s;
    // Over the second half w runs from -1 to 0; the bracket below starts at -1 + 2 = 1, so this
    // piece begins at d / 2.
    const float w = u - 2.0f;
    return d / 2.0f * (w * w * w * w * w + 2.0f) + s;
}

float TweenEaseInSine(float s, float e, float t) {
    const float d = e - s;
    return -d * Cos(t * kHalfPi) + d + s;
}

float TweenEaseOutSine(float s, float e, float t) {
    const float d = e - s;
    return d * Sin(t * kHalfPi) + s;
}

float TweenEaseInOutSine(float s, float e, float t) {
    const float d = e - s;
    // One half wave covers the whole range, so no split is needed: the cosine goes from 1 to -1
    // and the bracket from 0 to -2.
    return -d / 2.0f * (Cos(kPi * t) - 1.0f) + s;
}

float TweenEaseInExpo(float s, float e, float t) {
    const float d = e - s;
    return d * Pow2(10.0f * (t - 1.0f)) + s;
}

float TweenEaseOutExpo(float s, float e, float t) {
    const float d = e - s;
    return d * (1.0f - Pow2(-10.0f * t)) + s;
}

float TweenEaseInOutExpo(float s, float e, float t) {
    const float d = e - s;
    const float u = t * 2.0f;
    // Halfway through this half, at t = 0.25, the power is 2^-5, giving 1/64 of d.
    if (u < 1.0f) return d / 2.0f * Pow2(10.0f * (u - 1.0f)) + s;
    return d / 2.0f * (2.0f - Pow2(-10.0f * (u - 1.0f))) + s;
}

float TweenEaseInCirc(float s, float e, float t) {
    const float d = e - s;
    // t has to stay within -1 to 1, or the root's argument is negative and the result a NaN. For t
    // = 0.6 the root is 0.8, giving 0.2 of d.
    return -d * (Sqrt(1.0f - t * t) - 1.0f) + s;
}

float TweenEaseOutCirc(float s, float e, float t) {
    const float d = e - s;
    const float w = t - 1.0f;
    return d * Sqrt(1.0f - w * w) + s;
}

float TweenEaseInOutCirc(float s, float e, float t) {
    const float d = e - s;
    const float u = t * 2.0f;
    if (u < 1.0f) return -d / 2.0f * (Sqrt(1.0f - u * u) - 1.0f) + s;
    const float w = u - 2.0f;
    return d / 2.0f * (Sqrt(1.0f - w * w) + 1.0f) + s;
}

float TweenEaseOutBounce(float s, float e, float t) {
    const float d = e - s;
    // The first arc reaches d at its edge, since 7.5625 is 2.75 squared. The later arcs start and
    // end at d too and dip to their added constant, for example 0.75 of d at t = 1.5 / 2.75.
    if (t < kBounceEdge1) return d * (kBounce * t * t) + s;
    if (t < kBounceEdge2) {
        const float w = t - kBounceMid2;
        return d * (kBounce * w * w + 0.75f) + s;
    }
    if (double(t) < kBounceEdge3) {
        const float w = t - kBounceMid3;
        return d * (kBounce * w * w + 0.9375f) + s;
    }
    const float w = t - kBounceMid4;
    return d * (kBounce * w * w + 0.984375f) + s;
}

float TweenEaseInBounce(float s, float e, float t) {
    const float d = e - s;
    // The out-bounce is run backwards from 0 to d and subtracted from d; s is added once, at the
    // end.
    return d - TweenEaseOutBounce(0.0f, d, 1.0f - t) + s;
}

float TweenEaseInOutBounce(float s, float e, float t) {
    const float d = e - s;
    // For t = 0.25 the out-bounce is taken at 0.5, where it is 0.765625 of d; half of the rest is
    // 0.1171875 of d.
    if (t < 0.5f) return (d - TweenEaseOutBounce(0.0f, d, 1.0f - t * 2.0f)) * 0.5f + s;
    return TweenEaseOutBounce(0.0f, d, t * 2.0f - 1.0f) * 0.5f + d * 0.5f + s;
}

float TweenEaseInBack(float s, float e, float t) {
    const float d = e - s;
    // The bracket is negative until t = 1.70158 / 2.70158, about 0.63, which pulls the value
    // behind s: t = 0.5 gives about -0.088 of d.
    return d * t * t * (kBack1 * t - kBack) + s;
}

float TweenEaseOutBack(float s, float e, float t) {
    const float d = e - s;
    const float w = t - 1.0f;
    return d * (w * w * (kBack1 * w + kBack) + 1.0f) + s;
}

float TweenEaseInOutBack(float s, float e, float t) {
    const float d = e - s;
    const float u = t * 2.0f;
    if (u < 1.0f) return d / 2.0f * u * u * (kBackInOut1 * u - kBackInOut) + s;
    const float w = u - 2.0f;
    return d / 2.0f * (w * w * (kBackInOut1 * w + kBackInOut) + 2.0f) + s;
}

float TweenEaseInElastic(float s, float e, float t) {
    const float d = e - s;
    // Without this test the formula would start about 0.0005 of d away from s, because 2^-10 times
    // the wave is not zero.
    if (t == 0.0f) return s;
    if (t == 1.0f) return s + d;
    const float w = t - 1.0f;
    return s - d * Pow2(10.0f * w) * ElasticWave(w);
}

float TweenEaseOutElastic(float s, float e, float t) {
    const float d = e - s;
    if (t == 0.0f) return s;
    if (t == 1.0f) return s + d;
    // The wave swings around d while the power shrinks it: at t = 0.15 it adds 2^-1.5, so the
    // value peaks near 1.35 of d.
    return d * Pow2(-10.0f * t) * ElasticWave(t) + d + s;
}

float TweenEaseInOutElastic(float s, float e, float t) {
    const float d = e - s;
    if (t == 0.0f) return s;
    const float u = t * 2.0f;
    // Doubling a float is exact here, so this holds just when t is 1.
    if (u == 2.0f) return s + d;
    const float w = u - 1.0f;
    if (u < 1.0f) return -0.5f * d * Pow2(10.0f * w) * ElasticWave(w) + s;
    return d * Pow2(-10.0f * w) * ElasticWave(w) * 0.5f + d + s;
}

TweenFunc TweenFuncOf(QorTweenType type) {
    // Indexed by the enumerator's number, so the order must follow QorTweenType: entry 22 is the
    // in-bounce. A new curve needs its entry at the matching place and a larger count.
    static constexpr TweenFunc kFuncs[QOR_TWEEN_TYPE_COUNT] = {
        TweenLinear,          TweenEaseInQuad,     TweenEaseOutQuad,      TweenEaseInOutQuad,
        TweenEaseInCubic,     TweenEaseOutCubic,   TweenEaseInOutCubic,   TweenEaseInQuart,
        TweenEaseOutQuart,    TweenEaseInOutQuart, TweenEaseInQuint,      TweenEaseOutQuint,
        TweenEaseInOutQuint,  TweenEaseInSine,     TweenEaseOutSine,      TweenEaseInOutSine,
        TweenEaseInExpo,      TweenEaseOutExpo,    TweenEaseInOutExpo,    TweenEaseInCirc,
        TweenEaseOutCirc,     TweenEaseInOutCirc,  TweenEaseInBounce,     TweenEaseOutBounce,
        TweenEaseInOutBounce, TweenEaseInBack,     TweenEaseOutBack,      TweenEaseInOutBack,
        TweenEaseInElastic,   TweenEaseOutElastic, TweenEaseInOutElastic,
    };
    const auto i = static_cast<int32_t>(type);
    // The enumeration can hold any int32_t after a cast, so both ends are checked before indexing.
    if (i < 0 || i >= QOR_TWEEN_TYPE_COUNT) return nullptr;
    return kFuncs[i];
}
