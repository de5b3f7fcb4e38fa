/*
 * Checks the easing curves as plain functions of start, end and progress, without a node or a
 * clock. Curves are looked up by type through TweenFuncOf or called directly, and compared with
 * hand-worked points, with their own unit form scaled to another range, and with their exact end
 * values. The exponential curves are treated apart because they miss one or both ends by a power
 * of two. The last test guards against state carried from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "anim/QorTweenType.h"

namespace {

// Takes a plain integer so that tests can loop over the types and also ask for values outside the
// enum.
TweenFunc Curve(int i) {
    return TweenFuncOf(static_cast<QorTweenType>(i));
}

// A range test, so it relies on the In, Out and InOut exponential types standing next to each
// other in the enum.
bool IsExpo(int i) {
    return i >= int(QorTweenType::EaseInExpo) && i <= int(QorTweenType::EaseInOutExpo);
}

// One expected sample of a curve that runs from 0 to 1. The expected value is a double, so its own
// rounding stays far below the tolerance.
struct Point {
    QorTweenType type;
    float t;
    double expected;
};

// sin and cos of 45 degrees, which the sine curves reach at t = 0.5.
const double kRootHalf = std::sqrt(0.5);
// The height of the unit circle at 0.5, sqrt(1 - 0.25), for the circular curves.
const double kRoot3Quarters = std::sqrt(0.75);

// Values of the curves from 0 to 1 at characteristic points, worked out by hand.
const Point kPoints[] = {
    {QorTweenType::Linear, 0.25f, 0.25},
    {QorTweenType::EaseInQuad, 0.5f, 0.25},
    {QorTweenType::EaseOutQuad, 0.5f, 0.75},
    {QorTweenType::EaseInOutQuad, 0.25f, 0.125},
    {QorTweenType::EaseInOutQuad, 0.75f, 0.875},
    {QorTweenType::EaseInCubic, 0.5f, 0.125},
    {QorTweenType::EaseOutCubic, 0.5f, 0.875},
    {QorTweenType::EaseInOutCubic, 0.25f, 0.0625},
    {QorTweenType::EaseInOutCubic, 0.75f, 0.9375},
    {QorTweenType::EaseInQuart, 0.5f, 0.0625},
    {QorTweenType::EaseOutQuart, 0.5f, 0.9375},
    {QorTweenType::EaseInOutQuart, 0.25f, 0.03125},
    {QorTweenType::EaseInOutQuart, 0.75f, 0.96875},
    {QorTweenType::EaseInQuint, 0.5f, 0.03125},
    {QorTweenType::EaseOutQuint, 0.5f, 0.96875},
    {QorTweenType::EaseInOutQuint, 0.25f, 0.015625},
    {QorTweenType::EaseInOutQuint, 0.75f, 0.984375},
    {QorTweenType::EaseInSine, 0.5f, 1.0 - kRootHalf},
    {QorTweenType::EaseOutSine, 0.5f, kRootHalf},
    {QorTweenType::EaseInOutSine, 0.25f, (1.0 - kRootHalf) / 2.0},
    {QorTweenType::EaseInOutSine, 0.5f, 0.5},
    {QorTweenType::EaseInExpo, 0.5f, 1.0 / 32.0},
    {QorTweenType::EaseOutExpo, 0.5f, 1.0 - 1.0 / 32.0},
    {QorTweenType::EaseInOutExpo, 0.25f, 1.0 / 64.0},
    {QorTweenType::EaseInOutExpo, 0.5f, 0.5},
    {QorTweenType::EaseInOutExpo, 0.75f, 1.0 - 1.0 / 64.0},
    {QorTweenType::EaseInCirc, 0.5f, 1.0 - kRoot3Quarters},
    {QorTweenType::EaseOutCirc, 0.5f, kRoot3Quarters},
    {QorTweenType::EaseInOutCirc, 0.25f, (1.0 - kRoot3Quarters) / 2.0},
    {QorTweenType::EaseInOutCirc, 0.75f, (1.0 + kRoot3Quarters) / 2.0},
    // Bounce: one point on each arc, and the three touches of 1 between arcs.
    {QorTweenType::EaseOutBounce, 0.2f, 0.3025},
    {QorTweenType::EaseOutBounce, 0.5f, 0.765625},
    {QorTweenType::EaseOutBounce, 0.8f, 0.94},
    {QorTweenType::EaseOutBounce, 0.95f, 0.98453125},
    {QorTweenType::EaseOutBounce, 1.0f / 2.75f, 1.0},
    {QorTweenType::EaseOutBounce, 2.0f / 2.75f, 1.0},
    {QorTweenType::EaseOutBounce, 2.5f / 2.75f, 1.0},
    {QorTweenType::EaseInBounce, 0.5f, 0.234375},
    {QorTweenType::EaseInOutBounce, 0.25f, 0.1171875},
    {QorTweenType::EaseInOutBounce, 0.75f, 0.8828125},
    {QorTweenType::EaseInBack, 0.5f, -0.0876975},
    {QorTweenType::EaseOutBack, 0.5f, 1.0876975},
    {QorTweenType::EaseInOutBack, 0.25f, -0.09968184},
    {QorTweenType::EaseInOutBack, 0.75f, 1.09968184},
    // Elastic: crests and troughs of the period-0.3 wave under its 2^(-10 t) envelope.
    {QorTweenType::EaseOutElastic, 0.15f, 1.0 + std::pow(2.0, -1.5)},
    {QorTweenType::EaseOutElastic, 0.3f, 1.0 - 0.125},
    {QorTweenType::EaseOutElastic, 0.45f, 1.0 + std::pow(2.0, -4.5)},
    {QorTweenType::EaseInElastic, 0.85f, -std::pow(2.0, -1.5)},
    {QorTweenType::EaseInElastic, 0.7f, 0.125},
    {QorTweenType::EaseInOutElastic, 0.25f, -0.0078125},
    {QorTweenType::EaseInOutElastic, 0.75f, 1.0078125},
};

}  // namespace

// The table is indexed by enum value, so its order is the order of the enum. A new type needs an
// entry at the matching place, because the loop runs up to QOR_TWEEN_TYPE_COUNT.
TEST(TweenCurves, EveryTypeHasItsCurveAndOthersHaveNone) {
    const TweenFunc expected[] = {
        TweenLinear,          TweenEaseInQuad,     TweenEaseOutQuad,      TweenEaseInOutQuad,
        TweenEaseInCubic,     TweenEaseOutCubic,   TweenEaseInOutCubic,   TweenEaseInQuart,
        TweenEaseOutQuart,    TweenEaseInOutQuart, TweenEaseInQuint,      TweenEaseOutQuint,
        TweenEaseInOutQuint,  TweenEaseInSine,     TweenEaseOutSine,      TweenEaseInOutSine,
        TweenEaseInExpo,      TweenEaseOutExpo,    TweenEaseInOutExpo,    TweenEaseInCirc,
        TweenEaseOutCirc,     TweenEaseInOutCirc,  TweenEaseInBounce,     TweenEaseOutBounce,
        TweenEaseInOutBounce, TweenEaseInBack,     TweenEaseOutBack,      TweenEaseInOutBack,
        TweenEaseInElastic,   TweenEaseOutElastic, TweenEaseInOutElastic,
    };
    for (int i = 0; i < QOR_TWEEN_TYPE_COUNT; ++i) EXPECT_EQ(Curve(i), expected[i]) << i;
    // One below the first type and one above the last give a null function, which callers have to
    // check before calling.
    EXPECT_EQ(Curve(-1), nullptr);
    EXPECT_EQ(Curve(31), nullptr);
}

TEST(TweenCurves, CharacteristicPoints) {
    for (const Point& p : kPoints) {
        const float v = TweenFuncOf(p.type)(0.0f, 1.0f, p.t);
        EXPECT_NEAR(v, p.expected, 1e-6) << "type " << int(p.type) << " at t " << p.t;
    }
}

TEST(TweenCurves, EndsAreStartAndEndExceptExponential) {
    for (int i = 0; i < QOR_TWEEN_TYPE_COUNT; ++i) {
        // These have a test of their own with the exact gaps.
        if (IsExpo(i)) continue;
        EXPECT_FLOAT_EQ(Curve(i)(0.0f, 1.0f, 0.0f), 0.0f) << i;
        EXPECT_FLOAT_EQ(Curve(i)(0.0f, 1.0f, 1.0f), 1.0f) << i;
        // A second range with a negative start catches a curve that is right just for 0 to 1.
        EXPECT_FLOAT_EQ(Curve(i)(-3.0f, 5.0f, 0.0f), -3.0f) << i;
        EXPECT_FLOAT_EQ(Curve(i)(-3.0f, 5.0f, 1.0f), 5.0f) << i;
    }
}

// The In curve is 2^(10 (t - 1)), which is 1/1024 at t = 0 and exactly 1 at t = 1. Out mirrors it
// and so misses the end instead. InOut squeezes each into half the height, which halves the gap to
// 1/2048 and leaves one at both ends.
TEST(TweenCurves, ExponentialEndsFallShortByPowersOfTwo) {
    EXPECT_EQ(TweenEaseInExpo(0, 1, 0), 1.0f / 1024.0f);
    EXPECT_EQ(TweenEaseInExpo(0, 1, 1), 1.0f);
    EXPECT_EQ(TweenEaseOutExpo(0, 1, 0), 0.0f);
    EXPECT_EQ(TweenEaseOutExpo(0, 1, 1), 1023.0f / 1024.0f);
    EXPECT_EQ(TweenEaseInOutExpo(0, 1, 0), 1.0f / 2048.0f);
    EXPECT_EQ(TweenEaseInOutExpo(0, 1, 1), 2047.0f / 2048.0f);
    // The gap scales with the range: 10 to 20 ends 10/1024 short of 20.
    EXPECT_EQ(TweenEaseOutExpo(10, 20, 1), 10.0f + 10.0f * 1023.0f / 1024.0f);
}

TEST(TweenCurves, ElasticEndsAreExact) {
    const float s = 0.3f, e = 7.1f;
    for (TweenFunc f : {TweenEaseInElastic, TweenEaseOutElastic, TweenEaseInOutElastic}) {
        EXPECT_EQ(f(s, e, 0.0f), s);
        // The end is compared with s + (e - s) and not with e, since the two may differ by
        // rounding for values such as 0.3 and 7.1.
        EXPECT_EQ(f(s, e, 1.0f), s + (e - s));
    }
}

// Every curve is s + (e - s) * g(t): a curve that mixes up e and d, or drops s, shows here.
TEST(TweenCurves, StartAndEndScaleTheUnitCurve) {
    const float s = -2.0f, e = 6.0f;
    for (int i = 0; i < QOR_TWEEN_TYPE_COUNT; ++i)
        for (float t : {0.1f, 0.3f, 0.55f, 0.8f, 0.97f}) {
            // The curve's own result from 0 to 1 serves as g(t), so this tests the scaling and not
            // the shape, which the characteristic points cover.
            const double unit = Curve(i)(0.0f, 1.0f, t);
            EXPECT_NEAR(Curve(i)(s, e, t), s + (e - s) * unit, 1e-5) << i << " at " << t;
            // With equal start and end the result must be exactly that value, even for the curves
            // that overshoot or oscillate.
            EXPECT_EQ(Curve(i)(4.5f, 4.5f, t), 4.5f) << "no change for type " << i;
        }
}

// Progress outside 0 to 1 is held at the nearer end instead of carrying the line on.
TEST(TweenCurves, LinearClampsProgress) {
    EXPECT_EQ(TweenLinear(2, 4, -0.5f), 2.0f);
    EXPECT_EQ(TweenLinear(2, 4, 1.5f), 4.0f);
}

TEST(TweenCurves, BackOvershootsAndElasticOscillatesAboutTheEnd) {
    float outBackMax = 0, inBackMin = 0;
    int elasticCrossings = 0;
    // Distance from the end value just after the start. The loop goes on from t = 0.002 and looks
    // for changes of its sign.
    float previous = TweenEaseOutElastic(0, 1, 0.001f) - 1.0f;
    for (int i = 2; i < 1000; ++i) {
        const float t = i / 1000.0f;
        outBackMax = std::max(outBackMax, TweenEaseOutBack(0, 1, t));
        inBackMin = std::min(inBackMin, TweenEaseInBack(0, 1, t));
        const float off = TweenEaseOutElastic(0, 1, t) - 1.0f;
        // Counts each passage through the end value, upwards or downwards. With a period of 0.3
        // these come about 0.15 apart.
        if ((off > 0) != (previous > 0)) ++elasticCrossings;
        previous = off;
    }
    // The extremes are close to 1.1 and -0.1. The bounds also lie beyond the values at t = 0.5,
    // 1.0876975 and -0.0876975, so sampling the middle alone would not be enough.
    EXPECT_GT(outBackMax, 1.09f);
    EXPECT_LT(inBackMin, -0.09f);
    EXPECT_GE(elasticCrossings, 5);
    // the crests above 1, one period apart, shrink
    float lastCrest = 1.0f;
    for (int k = 0; k < 3; ++k) {
        // Crests lie at t = 0.15, 0.45 and 0.75, with heights 2^-1.5, 2^-4.5 and 2^-7.5, or about
        // 0.354, 0.044 and 0.006.
        const float crest = TweenEaseOutElastic(0, 1, 0.15f + 0.3f * k) - 1.0f;
        EXPECT_GT(crest, 0.0f);
        EXPECT_LT(crest, lastCrest);
        lastCrest = crest;
    }
}

// Curves ask for powers and waves of the same arguments again and again (tweens started
// together); what one curve gets must not depend on what was asked just before, by it or by
// another curve, whether the argument was the same, differed in its last bit or in its sign.
TEST(TweenCurves, ValuesDoNotDependOnTheCallBefore) {
    const TweenFunc curves[] = {TweenEaseInExpo,    TweenEaseOutExpo,    TweenEaseInOutExpo,
                                TweenEaseInSine,    TweenEaseOutSine,    TweenEaseInOutSine,
                                TweenEaseInElastic, TweenEaseOutElastic, TweenEaseInOutElastic};
    // Holds pairs that a careless comparison of arguments would take for the same: 0.0 and -0.0,
    // and 0.1 with its next neighbour.
    const float ts[] = {0.0f, -0.0f, 0.1f, std::nextafter(0.1f, 1.0f), 0.5f, 0.73f, 1.0f};
    // Each value alone: after a call whose argument shares nothing with it.
    auto alone = [](TweenFunc f, float t) {
        // These two calls push 0.3333, which is not among the tested values, through both a power
        // and a wave. Whatever was remembered from earlier calls is replaced before f runs.
        TweenEaseOutElastic(0.0f, 1.0f, 0.3333f);
        TweenEaseInOutSine(0.0f, 1.0f, 0.3333f);
        return f(-2.0f, 6.0f, t);
    };
    for (TweenFunc before : curves)
        for (float tb : ts)
            for (TweenFunc f : curves)
                for (float t : ts) {
                    // The expected value is taken first, as `alone` makes calls of its own. Only
                    // then does `before` run, directly ahead of the call being tested.
                    const float expected = alone(f, t);
                    before(-2.0f, 6.0f, tb);
                    const float v = f(-2.0f, 6.0f, t);
                    // Compares bits instead of using ==, which takes 0.0 and -0.0 for equal.
                    EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0)
                        << v << " against " << expected << " at " << t << " after " << tb;
                }
}
