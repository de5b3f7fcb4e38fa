/*
 * Checks trigonometry in degrees, damping over time and random noise. The noise test seeds the
 * engine's shared generator, so its draws repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "anim/QorMath.h"
#include "engine/system/Random.h"

TEST(QorMath, SinAndCosOfDegrees) {
    EXPECT_FLOAT_EQ(QorMath::SinDeg(90), 1.0f);
    EXPECT_FLOAT_EQ(QorMath::SinDeg(30), 0.5f);
    EXPECT_FLOAT_EQ(QorMath::CosDeg(180), -1.0f);
    EXPECT_FLOAT_EQ(QorMath::CosDeg(60), 0.5f);
    EXPECT_NEAR(QorMath::SinDeg(-45), -0.70710678f, 1e-7);
}

TEST(QorMath, DampIsFrameRateIndependent) {
    EXPECT_EQ(QorMath::Damp(2, 10, 0, 0.5f), 2.0f);
    EXPECT_EQ(QorMath::Damp(2, 10, 1e9f, 0.5f), 10.0f);
    EXPECT_EQ(QorMath::Damp(2, 10, -5, 0.5f), 2.0f);  // factor clamped, no overshoot backwards
    // A rate of 2 over 0.5 s makes the exponent -1, so about 0.632 of the way is covered.
    EXPECT_NEAR(QorMath::Damp(0, 1, 2, 0.5f), 1.0f - std::exp(-1.0), 1e-6);
    // one step of 0.1 s lands where ten steps of 0.01 s do
    float x = 3;
    for (int i = 0; i < 10; ++i) x = QorMath::Damp(x, -1, 4, 0.01f);
    EXPECT_NEAR(x, QorMath::Damp(3, -1, 4, 0.1f), 1e-5);
}

TEST(QorMath, SimpleNoise) {
    eng::Random::Seed(99);
    const uint64_t next = eng::Random::NextBits();
    // Seeding again rewinds the generator; a draw inside SimpleNoise would make the next number
    // differ from the one noted.
    eng::Random::Seed(99);
    EXPECT_EQ(QorMath::SimpleNoise(0), 0.0f);
    EXPECT_EQ(eng::Random::NextBits(), next);  // no number drawn for a limit of 0

    float lo = 1, hi = -1;
    for (int i = 0; i < 2000; ++i) {
        for (float limit : {0.25f, -0.25f}) {
            const float v = QorMath::SimpleNoise(limit);
            EXPECT_LE(std::fabs(v), 0.25f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // The 4000 draws must come within 0.05 of both ends, so a one-sided or narrowed range fails.
    EXPECT_LT(lo, -0.2f);
    EXPECT_GT(hi, 0.2f);
}
