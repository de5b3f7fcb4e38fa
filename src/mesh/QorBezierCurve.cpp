/*
 * Samples a chain of cubic Bezier segments into positions with normals, and edits or generates the
 * points and handles behind it. Segment i uses Handles[2i] leaving Points[i] and Handles[2i + 1]
 * arriving at the next point; a circle has one more segment, from the last point back to the
 * first. Code that changes the points must change the handles with them to keep this layout.
 */
#include "mesh/QorBezierCurve.h"

#include <cmath>
#include <cstdint>

#include "engine/system/Log.h"

namespace {
glm::vec3 To3(const glm::vec2& v) {
    return {v.x, v.y, 0.0f};
}
}  // namespace

// A quarter turn about z: a tangent along +x gives a normal along +y, left of the direction of
// travel.
glm::quat QorBezierCurve::TangentToNormal() {
    return eng::math::AngleAxis(90.0f, {0, 0, 1});
}

// Two handles per segment: 4 points need 6 when open and 8 as a circle. Fewer than two points are
// refused in either case.
bool QorBezierCurve::Valid() const {
    const size_t n = Points.size();
    const size_t need = IsCircle ? 2 * n : (n > 0 ? 2 * (n - 1) : 0);
    if (n > 1 && Handles.size() == need) return true;
    eng::Log::Error("Bezier Curve is not valid.");
    return false;
}

QorDirectedVertex QorBezierCurve::Bezier(const glm::vec2& start, const glm::vec2& handleStart,
                                         const glm::vec2& handleEnd, const glm::vec2& end,
                                         float t) {
    const float u = 1.0f - t;
    const float u2 = u * u, t2 = t * t;
    const glm::vec2 position = start * (u * u2) + ((handleStart * u2) * t) * 3.0f +
                               ((handleEnd * u) * t2) * 3.0f + end * (t2 * t);
    // A third of the curve's derivative, which has the same direction; at t = 0 it is handleStart
    // - start.
    const glm::vec2 tangent =
        -start * u2 + handleStart * (u2 - (t + t) * u) + handleEnd * ((t + t) * u - t2) + end * t2;
    return QorDirectedVertex(To3(position), TangentToNormal() * To3(tangent));
}

std::vector<QorDirectedVertex> QorBezierCurve::CalculateDirectedVertexes() {
    std::vector<QorDirectedVertex> result;
    if (!Valid()) return result;
    const size_t n = Points.size(), h = Handles.size();
    const glm::quat toNormal = TangentToNormal();
    // Counts the samples between two points: 3 gives t = 0.25, 0.5 and 0.75, so 4 points yield 13
    // vertexes when open and 16 as a circle, whose first point is not repeated at the end.
    const int s = Subdivision;
    // Counted in 64 bits: the largest count must not overflow the loop or the step.
    const float steps = static_cast<float>(s) + 1.0f;
    for (size_t i = 0; i + 1 < n; ++i) {
        result.emplace_back(To3(Points[i]), toNormal * To3(Handles[2 * i] - Points[i]));
        for (int64_t j = 1; j <= s; ++j)
            result.push_back(Bezier(Points[i], Handles[2 * i], Handles[2 * i + 1], Points[i + 1],
                                    static_cast<float>(j) / steps));
    }
    result.emplace_back(To3(Points[n - 1]), toNormal * To3(Handles[h - 2] - Points[n - 1]));
    if (IsCircle)
        for (int64_t j = 1; j <= s; ++j)
            result.push_back(Bezier(Points[n - 1], Handles[h - 2], Handles[h - 1], Points[0],
                                    static_cast<float>(j) / steps));
    return result;
}

void QorBezierCurve::AddPoint() {
    if (Points.empty() || Handles.empty()) {
        eng::Log::Error("Bezier Curve is not valid.");
        return;
    }
    const glm::vec2 last = Points.back();
    const glm::vec2 h = Handles.back();
    const glm::vec2 point = last + glm::vec2(0.0f, 1.0f);
    // Mirrors the last handle about the last point, so that an open curve runs on smoothly: last
    // (0, 0) with handle (-1, 0) gives (1, 0).
    const glm::vec2 first = last * 2.0f - h;
    const glm::vec2 second = point + glm::vec2(1.0f, 0.0f);
    Points.push_back(point);
    if (!IsCircle) {
        Handles.push_back(first);
        Handles.push_back(second);
    } else {
        // The final handle arrives at Points[0] and must stay last, so the new pair goes in before
        // it.
        Handles.insert(Handles.end() - 1, first);
        Handles.insert(Handles.end() - 1, second);
    }
}

void QorBezierCurve::TryRemovePoint() {
    if (Points.size() <= 2) return;
    Points.pop_back();
    if (!IsCircle) {
        if (Handles.size() >= 2) Handles.resize(Handles.size() - 2);
    } else if (Handles.size() >= 3) {
        Handles.erase(Handles.end() - 3, Handles.end() - 1);
    }
}

void RoundedRectangleTool::Apply(QorBezierCurve& curve) const {
    const float hx = Size.x * 0.5f, hy = Size.y * 0.5f;
    if (hx <= 0 || hy <= 0) {
        eng::Log::Error("Rounded rectangle needs a positive size.");
        return;
    }
    // Capped at the shorter half side: size 4 by 2 with radius 5 gives r = 1, a = 1 and c = 0. The
    // upright sides then have no length and are dropped, leaving 6 segments.
    const float r = std::max(0.0f, std::min({hx, hy, Radius}));
    const float a = hx - r, c = hy - r;
    // Arc handles at the usual cubic circle approximation distance.
    const float k = 0.5522848f * r;
    struct Seg {
        glm::vec2 from, to, hFrom, hTo;
    };
    std::vector<Seg> segs;
    auto straight = [&](glm::vec2 p, glm::vec2 q) {
        if (glm::length(q - p) > 0) segs.push_back({p, q, p + (q - p) / 3.0f, q - (q - p) / 3.0f});
    };
    auto arc = [&](glm::vec2 p, glm::vec2 tp, glm::vec2 q, glm::vec2 tq) {
        if (r > 0) segs.push_back({p, q, p + tp * k, q - tq * k});
    };
    // Clockwise: top edge, top-right arc, right edge, bottom-right arc, bottom edge, ...
    straight({-a, hy}, {a, hy});
    arc({a, hy}, {1, 0}, {hx, c}, {0, -1});
    straight({hx, c}, {hx, -c});
    arc({hx, -c}, {0, -1}, {a, -hy}, {-1, 0});
    straight({a, -hy}, {-a, -hy});
    arc({-a, -hy}, {-1, 0}, {-hx, -c}, {0, 1});
    straight({-hx, -c}, {-hx, c});
    arc({-hx, c}, {0, 1}, {-a, hy}, {1, 0});
    curve.IsCircle = true;
    curve.Points.clear();
    curve.Handles.clear();
    // Only the start of each segment is stored, since its end is the start of the next and the
    // last one closes onto the first.
    for (auto& s : segs) {
        curve.Points.push_back(s.from);
        curve.Handles.push_back(s.hFrom);
        curve.Handles.push_back(s.hTo);
    }
}
