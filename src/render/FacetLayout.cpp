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

struct PlaceKey {
    uint32_t x, y, z;
    bool operator==(const PlaceKey&) const = default;
};
struct PlaceHash {
    size_t operator()(const PlaceKey& k) const {
        return size_t((uint64_t(k.x) * 0x9E3779B97F4A7C15ull) ^
                      (uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full) ^
                      (uint64_t(k.z) * 0x165667B19E3779F9ull));
    }
};
PlaceKey KeyOf(const glm::vec3& p) {
    PlaceKey k;
    std::memcpy(&k.x, &p.x, 4);
    std::memcpy(&k.y, &p.y, 4);
    std::memcpy(&k.z, &p.z, 4);
    return k;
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
    // The vertices laid out so far at each place, in the order they were added.
    std::unordered_map<PlaceKey, std::vector<uint32_t>, PlaceHash> at;
    const auto any = [&](uint32_t v) -> const std::vector<uint32_t>* {
        auto it = at.find(KeyOf(positions[v]));
        return it == at.end() || it->second.empty() ? nullptr : &it->second;
    };
    // A laid out vertex at v's place carrying v's normal.
    const auto lit = [&](uint32_t v) -> int64_t {
        if (const auto* list = any(v))
            for (uint32_t o : *list)
                if (Same(out.normals[o], normals[v])) return o;
        return -1;
    };
    std::vector<bool> colours;  // of each laid out vertex: whether a triangle takes its colour
    const auto add = [&](uint32_t v) {
        const auto o = uint32_t(out.positions.size());
        out.positions.push_back(positions[v]);
        out.normals.push_back(normals[v]);
        at[KeyOf(positions[v])].push_back(o);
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
            const int cost =
                2 * ((l < 0) + (any(tri[r]) == nullptr) + (any(tri[(r + 1) % 3]) == nullptr)) +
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
            const auto* list = any(v);
            return list ? list->front() : add(v);
        };
        const uint32_t fo = place(first), so = place(second);
        out.indices.insert(out.indices.end(), {fo, so, lo});
        colours.resize(out.positions.size(), false);
        colours[lo] = true;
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
