#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/system/Log.h"
#include "mesh/QorMeshBuilder.h"

namespace meshtest {

inline glm::vec3 TriNormal(const std::vector<glm::vec3>& v, const std::vector<int>& idx, size_t t) {
    const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    return glm::cross(b - a, c - a);
}

// Six times the signed volume enclosed by the triangles (positive when they face out).
inline double SignedVolume(const std::vector<glm::vec3>& v, const std::vector<int>& idx) {
    double vol = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        glm::dvec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        vol += glm::dot(a, glm::cross(b, c));
    }
    return vol / 6.0;
}

// Every non-degenerate triangle's normal points away from `centre` (convex shapes).
inline ::testing::AssertionResult FacesAwayFrom(const QorMeshBuilder& mb, glm::vec3 centre,
                                                float minArea = 1e-7f) {
    for (size_t t = 0; t + 2 < mb._indices.size(); t += 3) {
        glm::vec3 n = TriNormal(mb._vertices, mb._indices, t);
        if (glm::length(n) < minArea) continue;
        glm::vec3 mid = (mb._vertices[mb._indices[t]] + mb._vertices[mb._indices[t + 1]] +
                         mb._vertices[mb._indices[t + 2]]) /
                        3.0f;
        if (glm::dot(n, mid - centre) <= 0)
            return ::testing::AssertionFailure()
                   << "triangle " << t / 3 << " faces inwards, normal (" << n.x << ", " << n.y
                   << ", " << n.z << ") at (" << mid.x << ", " << mid.y << ", " << mid.z << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float eps = 1e-5f) {
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

inline bool IndicesInRange(const QorMeshBuilder& mb) {
    for (int i : mb._indices)
        if (i < 0 || i >= static_cast<int>(mb._vertices.size())) return false;
    return mb._indices.size() % 3 == 0;
}

}  // namespace meshtest

#include <cmath>
#include <map>
#include <tuple>

namespace meshtest {

// Closed and consistently wound: every directed edge (by position) is matched by exactly
// one opposite edge. Degenerate (zero-area) triangles are ignored along with their edges.
inline ::testing::AssertionResult IsClosed(const QorMeshBuilder& mb, float quantum = 1e-4f) {
    using Key = std::tuple<long, long, long>;
    auto key = [&](glm::vec3 p) {
        return Key{std::lround(p.x / quantum), std::lround(p.y / quantum),
                   std::lround(p.z / quantum)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < mb._indices.size(); t += 3) {
        if (glm::length(TriNormal(mb._vertices, mb._indices, t)) < 1e-9f) continue;
        for (int k = 0; k < 3; ++k) {
            Key a = key(mb._vertices[mb._indices[t + k]]);
            Key b = key(mb._vertices[mb._indices[t + (k + 1) % 3]]);
            if (a == b) continue;
            edges[{a, b}]++;
        }
    }
    // Collinear splits (a long edge against two short ones) do not occur in these shapes,
    // so a plain match per edge is enough.
    for (auto& [e, count] : edges) {
        auto it = edges.find({e.second, e.first});
        const int back = it == edges.end() ? 0 : it->second;
        if (count != back)
            return ::testing::AssertionFailure()
                   << "edge (" << std::get<0>(e.first) * quantum << ", "
                   << std::get<1>(e.first) * quantum << ", " << std::get<2>(e.first) * quantum
                   << ") -> (" << std::get<0>(e.second) * quantum << ", "
                   << std::get<1>(e.second) * quantum << ", " << std::get<2>(e.second) * quantum
                   << ") used " << count << " times, its reverse " << back;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace meshtest
