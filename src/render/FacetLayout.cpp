#include "render/FacetLayout.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace render {
namespace {

// Normals this close (under about half a degree apart) light a facet alike: the builders'
// quads give their corners the sums of their two triangles' normals, equal but for rounding.
constexpr float kSameNormal = 0.99995f;

bool Same(const glm::vec3& a, const glm::vec3& b) {
    return glm::dot(a, b) >= kSameNormal * std::sqrt(glm::dot(a, a) * glm::dot(b, b));
}

// A place's bits mixed into a key (places equal to the bit have one key; a key may be
// shared by others, which the lookups tell apart).
uint64_t KeyOf(const glm::vec3& p) {
    uint32_t b[3];
    std::memcpy(b, &p.x, sizeof b);
    return (uint64_t(b[0]) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(b[1]) * 0xC2B2AE3D27D4EB4Full) ^
           (uint64_t(b[2]) * 0x165667B19E3779F9ull);
}

}  // namespace

bool FacetLayout::Faceted(const std::vector<glm::vec3>& normals, const std::vector<uint32_t>& idx) {
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::vec3 &a = normals[idx[t]], &b = normals[idx[t + 1]], &c = normals[idx[t + 2]];
        if (!Same(a, b) || !Same(b, c) || !Same(a, c)) return false;
    }
    return !idx.empty();
}

FacetLayout FacetLayout::Build(const std::vector<glm::vec3>& positions,
                               const std::vector<glm::vec3>& normals,
                               const std::vector<uint32_t>& idx) {
    FacetLayout out;
    out.indices.reserve(idx.size());
    // The vertices laid out so far, by their places' keys.
    std::unordered_multimap<uint64_t, uint32_t> at;
    // The first laid out vertex at v's place (with v's normal, if `lit`), or -1.
    const auto find = [&](uint32_t v, bool lit) -> int64_t {
        int64_t found = -1;
        auto [lo, hi] = at.equal_range(KeyOf(positions[v]));
        for (auto it = lo; it != hi; ++it) {
            const uint32_t o = it->second;
            if (std::memcmp(&out.positions[o], &positions[v], sizeof(glm::vec3)) == 0 &&
                (!lit || Same(out.normals[o], normals[v])) && (found < 0 || o < found))
                found = o;
        }
        return found;
    };
    const auto any = [&](uint32_t v) { return find(v, false); };
    const auto lit = [&](uint32_t v) { return find(v, true); };
    std::vector<uint8_t> colours;  // of each laid out vertex: whether a triangle takes its colour
    const auto add = [&](uint32_t v) {
        const auto o = uint32_t(out.positions.size());
        out.positions.push_back(positions[v]);
        out.normals.push_back(normals[v]);
        at.emplace(KeyOf(positions[v]), o);
        return o;
    };
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
        // The turn (keeping the winding) that adds fewest vertices: the last corner must be
        // lit as the triangle, the other two need only be somewhere at their places. Of
        // turns that add as few, one whose last corner already colours triangles of this
        // facet: the two halves of a quad are then lit alike, from its middle.
        int best = 0, bestCost = 8;
        for (int r = 0; r < 3; ++r) {
            const int64_t l = lit(tri[(r + 2) % 3]);
            const int cost = 2 * ((l < 0) + (any(tri[r]) < 0) + (any(tri[(r + 1) % 3]) < 0)) +
                             (l < 0 || !colours[size_t(l)]);
            if (cost < bestCost) {
                best = r;
                bestCost = cost;
            }
        }
        const uint32_t first = tri[best], second = tri[(best + 1) % 3], last = tri[(best + 2) % 3];
        // The last corner first: a corner added for it may then serve the others too.
        const int64_t l = lit(last);
        const uint32_t lo = l >= 0 ? uint32_t(l) : add(last);
        const auto place = [&](uint32_t v) {
            const int64_t o = any(v);
            return o >= 0 ? uint32_t(o) : add(v);
        };
        const uint32_t fo = place(first), so = place(second);
        out.indices.insert(out.indices.end(), {fo, so, lo});
        colours.resize(out.positions.size(), 0);
        colours[lo] = 1;
    }
    // Where each vertex's triangles are lit from: the middle of the triangles it gives its
    // colour to, by their areas (its own place where it gives none).
    out.lightAt = out.positions;
    std::vector<glm::vec3> sum(out.positions.size(), glm::vec3(0.0f));
    std::vector<float> weight(out.positions.size(), 0.0f);
    for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
        const glm::vec3 &a = out.positions[out.indices[t]], &b = out.positions[out.indices[t + 1]],
                        &c = out.positions[out.indices[t + 2]];
        const float area = glm::length(glm::cross(b - a, c - a));
        sum[out.indices[t + 2]] += area * (a + b + c) / 3.0f;
        weight[out.indices[t + 2]] += area;
    }
    for (size_t v = 0; v < out.positions.size(); ++v)
        if (weight[v] > 0) out.lightAt[v] = sum[v] / weight[v];
    return out;
}

}  // namespace render
