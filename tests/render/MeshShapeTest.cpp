#include <gtest/gtest.h>

#include <cmath>

#include "render/MeshShape.h"

namespace render {
namespace {

struct Soup {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
};

// A box of four vertices a face (as meshes with flat normals hold them), wound outwards.
// `nudge` moves one corner of one face by a float step, as a corner reached by another sum
// lands; `skipFace` leaves a face out; `inward` reverses every triangle.
void AddBox(Soup& s, glm::vec3 centre, float half, bool nudge = false, int skipFace = -1,
            bool inward = false) {
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const glm::vec3 faces[6][3] = {{X, Y, Z},  {-X, Z, Y}, {Y, Z, X},
                                   {-Y, X, Z}, {Z, X, Y},  {-Z, Y, X}};  // normal, u, v
    for (int f = 0; f < 6; ++f) {
        if (f == skipFace) continue;
        const auto& [n, u, v] = faces[f];
        const uint32_t first = uint32_t(s.vertices.size());
        for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
            s.vertices.push_back(centre + (n + a * u + b * v) * half);
        if (nudge && f == 3) {
            float& x = s.vertices[first].x;
            x = std::nextafter(x, 10.0f);
        }
        const uint32_t tris[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) s.indices.push_back(first + tris[inward ? 5 - i : i]);
    }
}

TEST(MeshShapeTest, ClosedOutwardsTellsSolidsFromOpenOrInsideOutOnes) {
    struct Case {
        const char* name;
        Soup soup;
        bool closed;
    };
    auto box = [](auto... args) {
        Soup s;
        AddBox(s, glm::vec3(0.37f, 1.2f, -0.4f), 0.09f, args...);
        return s;
    };
    Soup letter;  // cubes apart from one another, corners a float step off: a block letter
    for (int i = 0; i < 4; ++i) AddBox(letter, glm::vec3(-0.2f * float(i), 0.3f, 0), 0.09f, true);
    Soup bad = box();
    bad.vertices[5].y = std::nanf("");
    const Case cases[] = {
        {"a box", box(), true},
        {"a box with a corner a float step off", box(true), true},
        {"a block letter of such boxes", letter, true},
        {"a box without its top", box(false, 2), false},
        {"a box wound inwards", box(false, -1, true), false},
        {"a position that is not a number", bad, false},
        {"no triangles", Soup{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeshShape::ClosedOutwards(c.soup.vertices, c.soup.indices), c.closed) << c.name;
}

}  // namespace
}  // namespace render
