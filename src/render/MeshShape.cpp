/*
 * Tests a triangle list in two passes: vertices at nearly equal positions are first merged into
 * shared ids through a hashed grid, then the triangles, read through those ids, add up directed
 * edges and signed volume. The edge sums must all cancel before the sign of the volume means
 * anything.
 */
#include "render/MeshShape.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace render {

// Each index must be below vertices.size(), as nothing here checks it.
bool MeshShape::ClosedOutwards(const std::vector<glm::vec3>& vertices,
                               const std::vector<uint32_t>& idx) {
    if (idx.empty()) return false;
    float reach = 1.0f;
    for (const glm::vec3& v : vertices) {
        // Casting NaN or infinity to an integer cell would be undefined, so such meshes stop here.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        reach = std::max({reach, std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    }
    const float tolerance = reach * 4e-7f;  // a few float steps at the mesh's largest coordinate
    const float cellSize = tolerance * 2.0f;
    // Positions by grid cell of twice the tolerance: a position's match is in its cell or a
    // neighbouring one.
    auto cellOf = [&](const glm::vec3& v) {
        // As reach bounds every coordinate, cell numbers stay within about 1 / 8e-7 = 1.25 million
        // either way.
        return glm::i64vec3(std::floor(v.x / cellSize), std::floor(v.y / cellSize),
                            std::floor(v.z / cellSize));
    };
    auto key = [](const glm::i64vec3& c) {
        return (uint64_t(c.x) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full) ^
               (uint64_t(c.z) * 0x165667B19E3779F9ull);
    };
    std::unordered_multimap<uint64_t, uint32_t> cells;  // cell -> first index of a position
    std::vector<uint32_t> id(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& v = vertices[i];
        const glm::i64vec3 c = cellOf(v);
        bool found = false;
        for (int64_t dx = -1; dx <= 1 && !found; ++dx)
            for (int64_t dy = -1; dy <= 1 && !found; ++dy)
                for (int64_t dz = -1; dz <= 1 && !found; ++dz) {
                    const glm::i64vec3 n = c + glm::i64vec3(dx, dy, dz);
                    auto [lo, hi] = cells.equal_range(key(n));
                    for (auto it = lo; it != hi; ++it) {
                        const glm::vec3 d = glm::abs(vertices[it->second] - v);
                        // Different cells can share a hash key, so the cell itself is compared
                        // too.
                        if (cellOf(vertices[it->second]) == n && d.x <= tolerance &&
                            d.y <= tolerance && d.z <= tolerance) {
                            id[i] = it->second;
                            found = true;
                            break;
                        }
                    }
                }
        if (!found) {
            // Only unmatched positions enter the grid, so ids never chain: at 0, 0.9 and 1.8
            // tolerances, the third starts its own id.
            id[i] = uint32_t(i);
            cells.emplace(key(c), uint32_t(i));
        }
    }
    std::unordered_map<uint64_t, int> edges;  // directed edge -> times met, less reversed
    double volume = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const uint32_t a = id[idx[t]], b = id[idx[t + 1]], c = id[idx[t + 2]];
        // Kept, a repeated corner's edge a-a would count -1 with nothing to cancel it.
        if (a == b || b == c || c == a) continue;  // degenerate: adds no surface
        for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            // Triangles (0,1,2) and (2,1,3) cross edge 1-2 in opposite directions: +1 - 1 = 0.
            if (u < v)
                ++edges[(uint64_t(u) << 32) | v];
            else
                --edges[(uint64_t(v) << 32) | u];
        }
        // Sums six times the volume; only its sign is used.
        volume += double(glm::dot(vertices[a], glm::cross(vertices[b], vertices[c])));
    }
    for (auto& [e, n] : edges)
        if (n != 0) return false;
    return volume > 0;
}

}  // namespace render
