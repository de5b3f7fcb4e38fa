#pragma once
#include <cstdint>

// The easing curves a tween can follow. Each curve maps (start s, end e, progress t in
// [0, 1]) to a value; in-curves start slowly, out-curves end slowly, in-out curves do the
// in-curve over the first half and the out-curve over the second. All arithmetic is single
// precision; sin, cos, sqrt and powers are evaluated exactly and rounded to float, so the
// results are the same on every platform.
enum class QorTweenType : int32_t {
    Linear = 0,
    EaseInQuad = 1,
    EaseOutQuad = 2,
    EaseInOutQuad = 3,
    EaseInCubic = 4,
    EaseOutCubic = 5,
    EaseInOutCubic = 6,
    EaseInQuart = 7,
    EaseOutQuart = 8,
    EaseInOutQuart = 9,
    EaseInQuint = 10,
    EaseOutQuint = 11,
    EaseInOutQuint = 12,
    EaseInSine = 13,
    EaseOutSine = 14,
    EaseInOutSine = 15,
    EaseInExpo = 16,
    EaseOutExpo = 17,
    EaseInOutExpo = 18,
    EaseInCirc = 19,
    EaseOutCirc = 20,
    EaseInOutCirc = 21,
    EaseInBounce = 22,
    EaseOutBounce = 23,
    EaseInOutBounce = 24,
    EaseInBack = 25,
    EaseOutBack = 26,
    EaseInOutBack = 27,
    EaseInElastic = 28,
    EaseOutElastic = 29,
    EaseInOutElastic = 30,
};

constexpr int32_t QOR_TWEEN_TYPE_COUNT = 31;

// (start, end, progress) -> value.
using TweenFunc = float (*)(float s, float e, float t);

// The curve of a type; nullptr for a value outside the enumeration.
TweenFunc TweenFuncOf(QorTweenType type);

float TweenLinear(float s, float e, float t);  // t clamped to [0, 1]
float TweenEaseInQuad(float s, float e, float t);
float TweenEaseOutQuad(float s, float e, float t);
float TweenEaseInOutQuad(float s, float e, float t);
float TweenEaseInCubic(float s, float e, float t);
float TweenEaseOutCubic(float s, float e, float t);
float TweenEaseInOutCubic(float s, float e, float t);
float TweenEaseInQuart(float s, float e, float t);
float TweenEaseOutQuart(float s, float e, float t);
float TweenEaseInOutQuart(float s, float e, float t);
float TweenEaseInQuint(float s, float e, float t);
float TweenEaseOutQuint(float s, float e, float t);
float TweenEaseInOutQuint(float s, float e, float t);
float TweenEaseInSine(float s, float e, float t);
float TweenEaseOutSine(float s, float e, float t);
float TweenEaseInOutSine(float s, float e, float t);
// The exponential curves are not corrected at the ends: EaseInExpo starts at 2^-10 of
// the way and EaseOutExpo stops at 1 - 2^-10 of the way.
float TweenEaseInExpo(float s, float e, float t);
float TweenEaseOutExpo(float s, float e, float t);
float TweenEaseInOutExpo(float s, float e, float t);
float TweenEaseInCirc(float s, float e, float t);
float TweenEaseOutCirc(float s, float e, float t);
float TweenEaseInOutCirc(float s, float e, float t);
float TweenEaseInBounce(float s, float e, float t);
float TweenEaseOutBounce(float s, float e, float t);
float TweenEaseInOutBounce(float s, float e, float t);
// Back curves overshoot (below s or above e) before settling.
float TweenEaseInBack(float s, float e, float t);
float TweenEaseOutBack(float s, float e, float t);
float TweenEaseInOutBack(float s, float e, float t);
// Elastic curves oscillate with period 0.3; their ends are exactly s and e.
float TweenEaseInElastic(float s, float e, float t);
float TweenEaseOutElastic(float s, float e, float t);
float TweenEaseInOutElastic(float s, float e, float t);
