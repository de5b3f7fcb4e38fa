/*
 * Grows flat lists of positions, indices and texture coordinates. A shape appends its own corners
 * and then indices that count from the new end of the list; larger shapes such as bands, boxes and
 * extended rings are composed from the triangle and quad operations. Shape and transform calls
 * return the builder itself for chaining. Transforms touch positions alone, Merge shifts the
 * indices it takes over, and MoveInto hands the lists to a mesh and leaves the builder empty for
 * reuse.
 */
#include "mesh/QorMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/system/Log.h"

// The lists are moved rather than copied, and normals and bounds come last because they depend on
// the new vertices and triangles.
void QorMeshBuilder::MoveInto(eng::Mesh& mesh) {
    mesh.Clear();
    mesh.vertices = std::move(_vertices);
    mesh.triangles = std::move(_indices);
    // Measured against mesh.vertices because _vertices has already been moved from.
    if (_uvs.size() == mesh.vertices.size()) mesh.uv = std::move(_uvs);
    // A moved-from vector has unspecified contents, so these calls are what make the builder
    // reliably empty.
    _vertices.clear();
    _indices.clear();
    _uvs.clear();
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

// Empties the builder through MoveInto, so a second call gives a mesh without geometry.
std::shared_ptr<eng::Mesh> QorMeshBuilder::ToMesh(const std::string& name) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = name;
    MoveInto(*mesh);
    return mesh;
}

void QorMeshBuilder::_addTriangle(int i0, int i1, int i2) {
    _indices.push_back(i0);
    _indices.push_back(i1);
    _indices.push_back(i2);
}

QorMeshBuilder& QorMeshBuilder::AddTriangle(const glm::vec3& a, const glm::vec3& b,
                                            const glm::vec3& c, bool reverseNormal) {
    _vertices.push_back(a);
    _vertices.push_back(b);
    _vertices.push_back(c);
    // Counted after the pushes, so the new corners are n - 3 to n - 1.
    const int n = Count();
    if (reverseNormal)
        _addTriangle(n - 3, n - 1, n - 2);
    else
        _addTriangle(n - 3, n - 2, n - 1);
    return *this;
}

QorMeshBuilder& QorMeshBuilder::AddTriangle(const glm::vec3& a, const glm::vec3& b,
                                            const glm::vec3& c, const glm::vec2& uva,
                                            const glm::vec2& uvb, const glm::vec2& uvc,
                                            bool reverseNormal) {
    AddTriangle(a, b, c, reverseNormal);
    // Coordinates follow the vertex order a, b, c. Reversal changes indices only, so nothing is
    // swapped here.
    _uvs.push_back(uva);
    _uvs.push_back(uvb);
    _uvs.push_back(uvc);
    return *this;
}

// Both triangles share the diagonal from a to c. In an empty builder the indices are 0, 1, 2 and
// 0, 2, 3, or 0, 3, 2 and 0, 2, 1 when reversed.
QorMeshBuilder& QorMeshBuilder::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                        const glm::vec3& d, bool reverseNormal) {
    _vertices.push_back(a);
    _vertices.push_back(b);
    _vertices.push_back(c);
    _vertices.push_back(d);
    const int n = Count();
    const int ia = n - 4, ib = n - 3, ic = n - 2, id = n - 1;
    if (reverseNormal) {
        _addTriangle(ia, id, ic);
        _addTriangle(ia, ic, ib);
    } else {
        _addTriangle(ia, ib, ic);
        _addTriangle(ia, ic, id);
    }
    return *this;
}

QorMeshBuilder& QorMeshBuilder::AddQuadWithDir(const glm::vec3& location,
                                               const glm::vec3& lengthDir,
                                               const glm::vec3& widthDir, const glm::vec2& uvSize) {
    _vertices.push_back(location);
    _vertices.push_back(location + lengthDir);
    _vertices.push_back((location + lengthDir) + widthDir);
    _vertices.push_back(location + widthDir);
    // With uvSize (2, 3) the corners get (0, 0), (2, 0), (2, 3) and (0, 3), in the order their
    // positions were pushed. The overload below passes a zero size to add none.
    if (uvSize.x > 0 && uvSize.y > 0) {
        _uvs.emplace_back(0.0f, 0.0f);
        _uvs.emplace_back(uvSize.x, 0.0f);
        _uvs.emplace_back(uvSize.x, uvSize.y);
        _uvs.emplace_back(0.0f, uvSize.y);
    }
    const int n = Count();
    _addTriangle(n - 4, n - 3, n - 2);
    _addTriangle(n - 4, n - 2, n - 1);
    return *this;
}

QorMeshBuilder& QorMeshBuilder::AddQuadWithDir(const glm::vec3& location,
                                               const glm::vec3& lengthDir,
                                               const glm::vec3& widthDir,
                                               std::vector<glm::vec3>& vertices) {
    // The exchange gives the corner order location, +width, +width +length, +length, which
    // QorCrateModel relies on when it picks face corners by index.
    AddQuadWithDir(location, widthDir, lengthDir, glm::vec2(0.0f));
    vertices.assign(_vertices.end() - 4, _vertices.end());
    return *this;
}

QorMeshBuilder& QorMeshBuilder::AddPlane(const std::vector<glm::vec3>& plane, bool reverseNormal) {
    if (plane.size() <= 2) return *this;
    const int s = Count();
    _vertices.insert(_vertices.end(), plane.begin(), plane.end());
    const int len = static_cast<int>(plane.size());
    // A polygon of len points gives len - 2 triangles sharing the fan's vertices: five points
    // yield (0, 1, 2), (0, 2, 3) and (0, 3, 4), counted from s.
    for (int i = 1; i <= len - 2; ++i) {
        if (reverseNormal)
            _addTriangle(s, s + i + 1, s + i);
        else
            _addTriangle(s, s + i, s + i + 1);
    }
    return *this;
}

// With the same ring and flag, these triangles wind opposite to those Bridge fans from a point, so
// the two calls are not interchangeable. AddPlane on the same ring with the same flag gives the
// matching base. An empty ring adds nothing.
QorMeshBuilder& QorMeshBuilder::CloseRing(const std::vector<glm::vec3>& ring,
                                          const glm::vec3& closePoint, bool reverseNormal) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3& next = ring[(i + 1) % n];
        if (reverseNormal)
            AddTriangle(ring[i], next, closePoint, false);
        else
            AddTriangle(ring[i], closePoint, next, false);
    }
    return *this;
}

QorMeshBuilder& QorMeshBuilder::Bridge(const glm::vec3& v, const std::vector<glm::vec3>& vertices,
                                       bool closeRing, bool reverseNormal) {
    const size_t n = vertices.size();
    // Starting at 1 pairs each point with its predecessor, so an empty list or a single point adds
    // nothing here.
    for (size_t i = 1; i < n; ++i) AddTriangle(v, vertices[i - 1], vertices[i], reverseNormal);
    if (closeRing && n > 0) AddTriangle(v, vertices[n - 1], vertices[0], reverseNormal);
    return *this;
}

QorMeshBuilder& QorMeshBuilder::Bridge(const std::vector<glm::vec3>& a,
                                       const std::vector<glm::vec3>& b, bool closeRing,
                                       bool reverseNormal) {
    const size_t m = std::min(a.size(), b.size());
    // With 8 points in both lists this makes 7 quads; closing adds the eighth, between the last
    // and first points.
    for (size_t i = 1; i < m; ++i) AddQuad(a[i - 1], b[i - 1], b[i], a[i], reverseNormal);
    if (closeRing && !a.empty() && !b.empty())
        AddQuad(a.back(), b.back(), b.front(), a.front(), reverseNormal);
    return *this;
}

QorMeshBuilder& QorMeshBuilder::AddCube(const glm::vec3& center, const glm::vec3& size,
                                        const glm::vec2& uvNumTiles) {
    const glm::vec3 R(size.x, 0, 0), U(0, size.y, 0), F(0, 0, size.z);
    const glm::vec3 lo = center - size / 2.0f;
    const glm::vec3 hi = center + size / 2.0f;
    const float M = std::max({size.x, size.y, size.z});
    const float tx = uvNumTiles.x, ty = uvNumTiles.y;
    // A box without extent has no tile length; its faces get no texture coordinates.
    auto uv = [&](float a, float b) {
        // For size (4, 2, 1) and 2 by 2 tiles, M is 4 and the bottom face gets (4 * 2, 1 * 2) / 4
        // = (2, 0.5).
        return M != 0 ? glm::vec2(a * tx, b * ty) / M : glm::vec2(0.0f);
    };
    // Three faces start at lo with positive edges and three at hi with negative ones. Negating
    // both edges leaves their cross product unchanged, so it is the order of the two arguments
    // that turns each face outwards.
    AddQuadWithDir(lo, R, F, uv(size.x, size.z));    // bottom (-y)
    AddQuadWithDir(lo, U, R, uv(size.y, size.x));    // front (-z)
    AddQuadWithDir(lo, F, U, uv(size.z, size.y));    // left (-x)
    AddQuadWithDir(hi, -F, -R, uv(size.z, size.x));  // top (+y)
    AddQuadWithDir(hi, -R, -U, uv(size.x, size.y));  // back (+z)
    AddQuadWithDir(hi, -U, -F, uv(size.y, size.z));  // right (+x)
    return *this;
}

// The centre must lie inside the ring, because an edge's outward side is taken to be the one away
// from it. A negative extendSize shrinks the ring.
QorMeshBuilder& QorMeshBuilder::ExtendRing(const std::vector<glm::vec3>& ring,
                                           const glm::vec3& center, const glm::vec3& centerMovement,
                                           float extendSize, std::vector<glm::vec3>& newRing,
                                           glm::vec3& newRingCenter) {
    const size_t n = ring.size();
    newRingCenter = center + centerMovement;
    std::vector<glm::vec3> moved(n);
    for (size_t i = 0; i < n; ++i) moved[i] = ring[i] + centerMovement;
    std::vector<glm::vec3> result;

    if (!eng::math::Approximately(extendSize, 0.0f) && n > 0) {
        // Offset of each edge line: perpendicular from the centre through the edge, with
        // the length of the requested growth.
        std::vector<glm::vec3> out(n);
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3& p = moved[i];
            const glm::vec3 e = moved[(i + 1) % n] - p;
            const float len2 = glm::dot(e, e);
            // Projects the centre onto the edge's line; a zero-length edge uses its start point
            // instead of dividing by zero.
            const float t = len2 > 0 ? glm::dot(e, newRingCenter - p) / len2 : 0.0f;
            const glm::vec3 foot = e * t + p;
            out[i] = eng::math::Normalized(foot - newRingCenter) * extendSize;
        }
        // Mitre: each vertex moves to where its two offset edge lines meet.
        result.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3& cur = out[i];
            const glm::vec3& prev = out[i == 0 ? n - 1 : i - 1];
            const float lc = glm::length(cur), lp = glm::length(prev);
            // Rounding can push the cosine of (almost) parallel offsets past +-1.
            const float ratio =
                (lc > 0 && lp > 0) ? std::clamp(glm::dot(cur, prev) / lc / lp, -1.0f, 1.0f) : 1.0f;
            const float alpha = std::acos(ratio);
            // For a square of half extent 0.4 grown by 0.05, the offsets are 90 degrees apart and
            // half is 0.707, so the corner moves 0.0707 along the diagonal and reaches 0.45 on
            // both axes.
            const float half = std::cos(alpha * 0.5f);
            const glm::vec3 dir = eng::math::Normalized(cur + prev);
            glm::vec3 offset(0.0f);
            // Opposite offsets cancel to a zero direction, and the vertex then keeps its moved
            // position.
            if (dir != glm::vec3(0.0f) && half > 0) offset = dir * lc / half;
            result[i] = moved[i] + offset;
        }
    } else {
        result = moved;
    }

    // The band starts at the unmoved ring, so movement along the ring's normal alone gives walls,
    // and growth alone gives a flat frame.
    for (size_t i = 0; i < n; ++i) {
        const size_t next = (i + 1) % n;
        AddQuad(ring[i], result[i], result[next], ring[next], false);
    }
    // Assigned after the last read of ring, so newRing may be the same vector.
    newRing = std::move(result);
    return *this;
}

// Rotate and Translate change the builder they are called on; clone first when the source is still
// needed.
QorMeshBuilder QorMeshBuilder::Clone() const {
    return *this;
}

QorMeshBuilder& QorMeshBuilder::Merge(const QorMeshBuilder& mb) {
    const int s = Count();
    // Copy first: mb may be this builder.
    const std::vector<glm::vec3> verts = mb._vertices;
    const std::vector<int> idx = mb._indices;
    const std::vector<glm::vec2> uvs = mb._uvs;
    _vertices.insert(_vertices.end(), verts.begin(), verts.end());
    _indices.reserve(_indices.size() + idx.size());
    // s is the vertex count before the append: merging a triangle 0, 1, 2 into a builder with 4
    // vertices adds 4, 5, 6.
    for (int i : idx) _indices.push_back(i + s);
    _uvs.insert(_uvs.end(), uvs.begin(), uvs.end());
    return *this;
}

// Turns about the origin, so a piece is rotated before it is translated into place. Rotation keeps
// the winding, so the indices can stay as they are.
QorMeshBuilder& QorMeshBuilder::Rotate(const glm::quat& rotation) {
    for (auto& v : _vertices) v = rotation * v;
    return *this;
}

QorMeshBuilder& QorMeshBuilder::Translate(const glm::vec3& translation) {
    for (auto& v : _vertices) v += translation;
    return *this;
}

std::vector<glm::vec3> QorMeshBuilder::GroundCircleVertices(float radius, int subdivision,
                                                            float y) {
    std::vector<glm::vec3> out;
    if (subdivision <= 0) return out;
    out.reserve(subdivision);
    const float step = 6.2831855f / static_cast<float>(subdivision);
    // The first point is not repeated at the end, so callers close the loop themselves. Radius 1
    // with 4 subdivisions gives (x, z) of about (1, 0), (0, 1), (-1, 0), (0, -1).
    for (int i = 0; i < subdivision; ++i) {
        const float theta = step * static_cast<float>(i);
        out.emplace_back(std::cos(theta) * radius, y, std::sin(theta) * radius);
    }
    return out;
}

namespace {

// The quadrant of a pair of signs, counter-clockwise from (+, +); none for anything but
// +-1, which is logged under the asking function's name.
std::optional<int> Quadrant(int xSign, int ySign, const char* caller) {
    if (xSign == 1 && ySign == 1) return 0;
    if (xSign == -1 && ySign == 1) return 1;
    if (xSign == -1 && ySign == -1) return 2;
    if (xSign == 1 && ySign == -1) return 3;
    eng::Log::Error(std::string("unexpected input to ") + caller + ": (" + std::to_string(xSign) +
                    ", " + std::to_string(ySign) + ")");
    return std::nullopt;
}

}  // namespace

// Unexpected signs fall back to 0, so the result stays a valid index into four quadrants.
int QorMeshBuilder::Map2DSignIndex(int xSign, int ySign) {
    return Quadrant(xSign, ySign, "Map2DSignIndex").value_or(0);
}

float QorMeshBuilder::StartRadForXYSigns(int xSign, int ySign) {
    // Quarter turns in Quadrant's order: (-1, 1) is quadrant 1 and starts at 1.5707964. Unexpected
    // signs give 0 here too.
    static constexpr float kStart[] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
    const auto q = Quadrant(xSign, ySign, "StartRadForXYSigns");
    return q ? kStart[*q] : 0.0f;
}
