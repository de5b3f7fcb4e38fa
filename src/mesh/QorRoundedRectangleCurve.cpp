/*
 * Samples a rounded rectangle's outline by walking its perimeter in equal steps. The public method
 * works out the perimeter and the step, and the helper maps each distance along the outline to a
 * point and its normal. A size or unit length that is not positive gives an empty list.
 */
#include "mesh/QorRoundedRectangleCurve.h"

#include <algorithm>
#include <cmath>

std::vector<QorDirectedVertex> QorRoundedRectangleCurve::CalculateDirectedVertexes() {
    std::vector<QorDirectedVertex> result;
    if (Size.x * 0.5f <= 0 || Size.y * 0.5f <= 0 || SubdivisionUnitLength <= 0) return result;
    // A negative radius would give arcs of negative length; treat it as square corners.
    const float r = std::max(0.0f, std::min({Size.x * 0.5f, Size.y * 0.5f, Radius}));
    // Corner arcs add up to one full circle, and each side loses 2r. A 4 by 4 rectangle with r = 1
    // has P of about 14.28; with unit length 1, m is 14, so 15 points lie about 0.952 apart.
    const float P = (r + r) * 3.1415927f + Size.x * 2.0f + Size.y * 2.0f + r * -8.0f;
    const float ratio = P / SubdivisionUnitLength;
    // llrint has no defined result for infinity or NaN, so such ratios stop here.
    if (!std::isfinite(ratio)) return result;
    const long long m = std::llrint(ratio);  // nearest, halves to even
    if (m < 0) return result;
    const float step = P / static_cast<float>(m + 1);
    result.reserve(static_cast<size_t>(m + 1));
    for (long long k = 0; k <= m; ++k) {
        // The offset may be negative or exceed the perimeter; the helper expects a length from 0
        // up to P.
        float l = std::fmod(step * static_cast<float>(k) + SubdivisionUnitOffset, P);
        if (l < 0) l += P;
        result.push_back(ComputeDirectedVertex(Size.x, Size.y, r, l));
    }
    return result;
}

QorDirectedVertex QorRoundedRectangleCurve::ComputeDirectedVertex(float x, float y, float radius,
                                                                  float length) {
    const float r = radius;
    const float a = x * 0.5f - r;
    const float b = a + a;
    const float q = r * 3.1415927f * 0.5f;
    const float c = y * 0.5f - r;
    // D is half the perimeter: a top edge, a side and two corner arcs of length q. The tests below
    // rely on their ascending order, each one assuming the earlier stretches are ruled out.
    const float D = (a + c + q) * 2.0f;
    // With square corners the arcs have no length, and this avoids dividing by zero.
    auto angle = [r](float arc) { return r > 0 ? arc / r : 0.0f; };
    auto dv = [](float px, float py, float dx, float dy) {
        return QorDirectedVertex({px, py, 0.0f}, {dx, dy, 0.0f});
    };
    if (length < b) return dv(length - a, y * 0.5f, 0, 1);
    if (length < b + q) {
        const float phi = angle(length - b);
        const float s = std::sin(phi), co = std::cos(phi);
        return dv(a + r * s, c + r * co, s, co);
    }
    if (length < D - q) return dv(x * 0.5f, q + (c + b) - length, 1, 0);
    if (length < D) {
        const float phi = angle(q + (length - D));
        const float s = std::sin(phi), co = std::cos(phi);
        return dv(a + r * co, -r * s - c, co, -s);
    }
    if (length < b + D) return dv(a - (length - D), y * -0.5f, 0, -1);
    if (length < q + (b + D)) {
        const float phi = angle(length - D - b);
        const float s = std::sin(phi), co = std::cos(phi);
        return dv(-r * s - a, -r * co - c, -s, -co);
    }
    // w is measured from the top of the left edge: it runs from -2c to 0 up that edge, then from 0
    // to q around the last corner.
    const float w = q + (length - D * 2.0f);
    if (length < D * 2.0f - q) return dv(x * -0.5f, c + w, -1, 0);
    const float phi = angle(w);
    const float s = std::sin(phi), co = std::cos(phi);
    return dv(-r * co - a, c + r * s, -co, s);
}
