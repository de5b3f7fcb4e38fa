/*
 * Checks the layout that lets flat-lit triangles share vertices. Boxes built by the cube model are
 * first confirmed to be faceted, then rebuilt, and the result is compared with the source triangle
 * by triangle, in the source's order. Two hand-made cases pin down where a quad is lit and which
 * meshes do not count as faceted. Triangles may come back with their corners rotated, so
 * comparisons allow for that, but not for a reversed winding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/Mesh.h"
#include "mesh/QorCubeModel.h"
#include "render/FacetLayout.h"

namespace render {
namespace {

struct Source {
    const char* name;
    std::shared_ptr<eng::Mesh> mesh;
    std::vector<uint32_t> indices;
};

// A subdivision of 0 asks for sharp edges: the radius drops to zero while the model is still given
// a subdivision of 1.
Source Rounded(const char* name, int subdivision, glm::vec3 size = glm::vec3(0.88f)) {
    QorCubeModel model;
    model.Size = size;
    model.FilletRadius = subdivision > 0 ? 0.14f : 0.0f;
    model.FilletSubdivision = std::max(subdivision, 1);
    auto mesh = model.CreateMeshBuilder().ToMesh(name);
    return {name, mesh, std::vector<uint32_t>(mesh->triangles.begin(), mesh->triangles.end())};
}

// The sign follows the corner order, so callers pass the source's winding. A triangle without area
// would give NaN, which fails the comparisons made with it.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return glm::normalize(glm::cross(b - a, c - a));
}

TEST(FacetLayoutTest, DrawsTheSameTrianglesEachLitByItsOwnNormalFromFewerVertices) {
    const Source sources[] = {Rounded("the block's cube", 3), Rounded("chamfered box", 1),
                              Rounded("long rounded box", 4, {2.0f, 0.5f, 1.0f}),
                              Rounded("plain box", 0)};
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        const auto& in = *s.mesh;
        ASSERT_TRUE(FacetLayout::Faceted(in.normals, s.indices));
        const FacetLayout out = FacetLayout::Build(in.vertices, in.normals, s.indices);
        ASSERT_EQ(out.indices.size(), s.indices.size());
        // Normals and light points are read below by position index without a bounds check, so
        // unequal sizes must end the test here.
        ASSERT_EQ(out.normals.size(), out.positions.size());
        ASSERT_EQ(out.lightAt.size(), out.positions.size());
        for (size_t t = 0; t < s.indices.size(); t += 3) {
            const std::array<glm::vec3, 3> was = {in.vertices[s.indices[t]],
                                                  in.vertices[s.indices[t + 1]],
                                                  in.vertices[s.indices[t + 2]]};
            const std::array<glm::vec3, 3> now = {out.positions.at(out.indices[t]),
                                                  out.positions.at(out.indices[t + 1]),
                                                  out.positions.at(out.indices[t + 2])};
            // The same corners in the same turn (so the same winding), bit for bit.
            bool turned = false;
            // Tries the three rotations: 1, 2, 0 matches at r = 1, while the mirrored 0, 2, 1
            // matches none.
            for (int r = 0; r < 3; ++r)
                turned = turned || (now[0] == was[r] && now[1] == was[(r + 1) % 3] &&
                                    now[2] == was[(r + 2) % 3]);
            ASSERT_TRUE(turned) << "triangle " << t / 3;
            // Its last vertex carries its normal, and says where in its plane it is lit.
            const uint32_t last = out.indices[t + 2];
            const glm::vec3 n = FaceNormal(was[0], was[1], was[2]);
            EXPECT_GT(glm::dot(out.normals[last], n), 0.9999f) << "triangle " << t / 3;
            // Measures the distance from the triangle's plane only; where within that plane the
            // point lies is left open.
            EXPECT_NEAR(glm::dot(out.lightAt[last] - was[0], n), 0.0f, 1e-5f)
                << "triangle " << t / 3;
        }
        EXPECT_LT(out.positions.size(), in.vertices.size()) << "corners shared";
    }
    // The block's cube: a third of the vertices.
    const Source cube = Rounded("cube", 3);
    const FacetLayout shared =
        FacetLayout::Build(cube.mesh->vertices, cube.mesh->normals, cube.indices);
    EXPECT_EQ(cube.mesh->vertices.size(), 432u);
    // An exact third would be 144, so the bound leaves room for six more.
    EXPECT_LE(shared.positions.size(), 150u);
}

TEST(FacetLayoutTest, AQuadIsLitFromItsMiddle) {
    // One quad of two triangles: both take their colour from one vertex, lit at the middle.
    const std::vector<glm::vec3> p = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const std::vector<glm::vec3> n(4, glm::vec3(0, 0, 1));
    const FacetLayout out = FacetLayout::Build(p, n, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(out.positions.size(), 4u);
    // Only corners 0 and 2 belong to both triangles, so one of them must come last in each, for
    // example 0, 1, 2 and 3, 0, 2.
    ASSERT_EQ(out.indices[2], out.indices[5]);
    // The middle of the quad, not of a triangle: the first triangle's own centre would be (4/3,
    // 2/3, 0).
    EXPECT_EQ(out.lightAt[out.indices[2]], glm::vec3(1, 1, 0));
}

TEST(FacetLayoutTest, SmoothOrEmptyMeshesAreNotFaceted) {
    // An octahedron with a normal at each corner pointing out from the middle: smooth.
    const std::vector<glm::vec3> p = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                      {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    const std::vector<uint32_t> idx = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4,
                                       2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    // Each corner is a unit vector from the origin and so serves as its own normal; the three
    // normals of a triangle then differ.
    EXPECT_FALSE(FacetLayout::Faceted(p, idx));
    EXPECT_FALSE(FacetLayout::Faceted(p, {}));
    // The same corners each with its face's normal (flat): faceted.
    EXPECT_TRUE(FacetLayout::Faceted(std::vector<glm::vec3>(6, glm::vec3(0, 0, 1)), {0, 2, 4}));
}

}  // namespace
}  // namespace render
