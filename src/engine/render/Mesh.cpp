/*
 * Computes normals and bounds from the vertex and triangle arrays and checks that the arrays fit
 * together. The arrays are public, so whoever edits them must call the recalculations again and
 * mark the change.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <limits>

namespace eng {

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    _bounds = {};
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    const int n = int(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Left unnormalised, the cross product is twice the triangle's area long, which gives the
        // weighting: (0,0,0), (2,0,0), (0,2,0) adds (0,0,4) to each corner.
        glm::vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& v : normals) v = math::Normalized(v);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from opposite extremes lets the first vertex replace both corners.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.center = (lo + hi) * 0.5f;
    _bounds.extents = (hi - lo) * 0.5f;
    MarkChanged();
}

bool Mesh::Valid() const {
    if (triangles.size() % 3 != 0) return false;
    const int n = int(vertices.size());
    for (int i : triangles)
        if (i < 0 || i >= n) return false;
    if (!normals.empty() && normals.size() != vertices.size()) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    return true;
}

}  // namespace eng
