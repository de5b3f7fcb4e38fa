#pragma once
#include "core/QorInt3.h"

// Grid indexing and the pointer thresholds shared by tap reading and swiping.
class Util {
  public:
    // x varies fastest, then y, then z.
    static constexpr int GetIndex(const QorInt3& d, int x, int y, int z) {
        return x + d.x * (y + d.y * z);
    }
    static constexpr int GetIndex(const QorInt3& d, const QorInt3& p) {
        return GetIndex(d, p.x, p.y, p.z);
    }

    // Farthest a press may move (pixels) and still count as a tap.
    static inline float MouseMovedThreshold = 16.0f;
    // Distance (pixels) a press must exceed to count as a swipe.
    static inline int RotateMoveThreshold = 20;
};
