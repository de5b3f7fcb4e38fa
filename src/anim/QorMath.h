#pragma once

// Small numeric helpers shared by the animations and the screens.
class QorMath {
  public:
    static float SinDeg(float degrees);
    static float CosDeg(float degrees);
    // Moves `movingSource` towards `target` by the factor 1 - e^(-lambda * deltaTime)
    // (clamped to [0, 1]): exponential smoothing that looks the same at any frame rate.
    static float Damp(float movingSource, float target, float lambda, float deltaTime);
    // 0 for a limit of exactly 0 (without drawing a random number); otherwise uniform in
    // [-limit, +limit].
    static float SimpleNoise(float limit);
};
