/*
 * Moves vertices sideways only, by a factor that depends on y, which itself stays unchanged.
 */
#include "mesh/QorBulgeModifier.h"

#include <cmath>

QorMeshBuilder QorBulgeModifier::Modify(QorMeshBuilder mb) {
    if (eng::math::Approximately(Strength, 0.0f)) return mb;
    const float h = Height * 0.5f;
    for (auto& v : mb._vertices) {
        // With Height zero or negative nothing passes, so h is positive in the division below.
        if (!(std::fabs(v.y) < h)) continue;
        const float f = (1.0f - v.y * v.y / (h * h)) * (Strength / 10.0f) + 1.0f;
        v.x *= f;
        v.z *= f;
    }
    return mb;
}
