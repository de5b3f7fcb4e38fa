/*
 * Pins down the geometry that a mesh builder produces: vertex and index order, which way faces
 * point, texture coordinates, and the hand-over to a mesh. The builder appends to three lists, and
 * an added shape numbers its indices from the vertices already there, so shapes can be chained or
 * merged. Several tests first add a stray triangle to make that offset visible. Normals taken from
 * the index order decide which side a face shows, and reversing a shape flips them. Texture
 * coordinates are optional per shape, which matters when the lists are moved into a mesh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MeshTestUtil.h"
#include "engine/render/Mesh.h"
#include "mesh/QorMeshBuilder.h"

using meshtest::Near;
using V = std::vector<glm::vec3>;
using I = std::vector<int>;

TEST(MeshBuilder, TriangleAndQuadWindingWithReversal) {
    const glm::vec3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    struct Case {
        bool quad, reverse;
        I indices;
    } cases[] = {
        {false, false, {0, 1, 2}},
        {false, true, {0, 2, 1}},
        {true, false, {0, 1, 2, 0, 2, 3}},
        {true, true, {0, 3, 2, 0, 2, 1}},
    };
    for (auto& k : cases) {
        QorMeshBuilder mb;
        // A prior triangle shows the indices are relative to the builder's count.
        mb.AddTriangle(a, b, c);
        if (k.quad)
            mb.AddQuad(a, b, c, d, k.reverse);
        else
            mb.AddTriangle(a, b, c, k.reverse);
        // Drops the three indices of the prior triangle; the expected ones are then raised by 3,
        // its vertex count.
        I got(mb._indices.begin() + 3, mb._indices.end());
        I want = k.indices;
        for (int& i : want) i += 3;
        EXPECT_EQ(got, want) << "quad=" << k.quad << " reverse=" << k.reverse;
        EXPECT_TRUE(mb._uvs.empty());
        // Unreversed faces +z for this input, reversed faces -z.
        const float nz = meshtest::TriNormal(mb._vertices, mb._indices, 3).z;
        EXPECT_EQ(nz > 0, !k.reverse);
    }
}

TEST(MeshBuilder, TriangleWithTextureCoordinates) {
    QorMeshBuilder mb;
    mb.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {0, 1}, true);
    // Reversal swaps the last two indices and leaves vertices and texture coordinates in the order
    // given, so entry 1 is still (1, 0).
    EXPECT_EQ(mb._indices, (I{0, 2, 1}));
    ASSERT_EQ(mb._uvs.size(), 3u);
    EXPECT_EQ(mb._uvs[1], glm::vec2(1, 0));
}

TEST(MeshBuilder, QuadWithDirTextureCoordinatesOnlyForPositiveSize) {
    // Both components have to be positive: one zero or negative value drops the coordinates while
    // the quad itself is still added.
    struct Case {
        glm::vec2 uvSize;
        size_t uvs;
    } cases[] = {{{1, 0}, 0}, {{0, 1}, 0}, {{-1, 2}, 0}, {{2, 3}, 4}};
    for (auto& k : cases) {
        QorMeshBuilder mb;
        mb.AddQuadWithDir({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, k.uvSize);
        EXPECT_EQ(mb._vertices.size(), 4u);
        EXPECT_EQ(mb._indices, (I{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(mb._uvs.size(), k.uvs);
        // Faces cross(lengthDir, widthDir) = cross(x, z) = -y.
        EXPECT_LT(meshtest::TriNormal(mb._vertices, mb._indices, 0).y, 0);
    }
    QorMeshBuilder mb;
    mb.AddQuadWithDir({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, glm::vec2(2, 3));
    // The length direction carries u and the width direction v, so the far corner gets the full
    // (2, 3).
    EXPECT_EQ(mb._uvs, (std::vector<glm::vec2>{{0, 0}, {2, 0}, {2, 3}, {0, 3}}));
}

TEST(MeshBuilder, QuadWithDirOutFormSwapsDirectionsAndReturnsCorners) {
    QorMeshBuilder mb;
    mb.AddTriangle({5, 5, 5}, {6, 5, 5}, {5, 6, 5});
    V out;
    mb.AddQuadWithDir({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, out);
    // This overload steps along the width direction first: origin, +y, +x+y, +x. That turns the
    // quad to -z, where the other overload would give cross(x, y) = +z for the same directions.
    EXPECT_EQ(out, (V{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(mb._vertices.size(), 7u);
    EXPECT_TRUE(mb._uvs.empty());
    EXPECT_LT(meshtest::TriNormal(mb._vertices, mb._indices, 3).z, 0);  // faces -z
    EXPECT_LT(meshtest::TriNormal(mb._vertices, mb._indices, 6).z, 0);
}

TEST(MeshBuilder, PlaneFansFromFirstPoint) {
    QorMeshBuilder mb;
    // Two points make no face, so nothing is added, not even the vertices.
    mb.AddPlane(V{{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(mb._vertices.empty());
    EXPECT_TRUE(mb._indices.empty());

    mb.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const V pentagon = QorMeshBuilder::GroundCircleVertices(1, 5, 0);
    mb.AddPlane(pentagon);
    EXPECT_EQ(mb._vertices.size(), 8u);
    // Five points give 5 - 2 = 3 triangles that share the first point, which is index 3 after the
    // prior triangle.
    EXPECT_EQ(I(mb._indices.begin() + 3, mb._indices.end()), (I{3, 4, 5, 3, 5, 6, 3, 6, 7}));
    // A ground circle's plane faces down, reversed up.
    EXPECT_LT(meshtest::TriNormal(mb._vertices, mb._indices, 3).y, 0);
    QorMeshBuilder up;
    up.AddPlane(pentagon, true);
    EXPECT_EQ(up._indices, (I{0, 2, 1, 0, 3, 2, 0, 4, 3}));
    EXPECT_GT(meshtest::TriNormal(up._vertices, up._indices, 0).y, 0);
}

TEST(MeshBuilder, GroundCircleVertices) {
    const V ring = QorMeshBuilder::GroundCircleVertices(1, 4, 2);
    // The ring starts on +x and turns towards +z at height 2. The cosine of a quarter turn is not
    // exactly zero in floats, hence Near.
    const V want{{1, 2, 0}, {0, 2, 1}, {-1, 2, 0}, {0, 2, -1}};
    ASSERT_EQ(ring.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(ring[i], want[i])) << i;
    EXPECT_TRUE(QorMeshBuilder::GroundCircleVertices(1, 0, 0).empty());
    EXPECT_TRUE(QorMeshBuilder::GroundCircleVertices(1, -2, 0).empty());
}

TEST(MeshBuilder, CloseRingFacesOutAndUpTowardsATipAbove) {
    const V ring = QorMeshBuilder::GroundCircleVertices(1, 6, 0);
    QorMeshBuilder mb;
    mb.CloseRing(ring, {0, 1, 0});
    // Six edges, each with its own triangle and unshared vertices: 6 * 3 = 18.
    EXPECT_EQ(mb._vertices.size(), 18u);
    EXPECT_EQ(mb._indices.size(), 18u);
    for (size_t t = 0; t < 18; t += 3) {
        EXPECT_EQ(mb._vertices[mb._indices[t + 1]], glm::vec3(0, 1, 0));  // (ring[i], tip, next)
        glm::vec3 n = meshtest::TriNormal(mb._vertices, mb._indices, t);
        glm::vec3 mid = mb._vertices[mb._indices[t]] + mb._vertices[mb._indices[t + 2]];
        EXPECT_GT(n.y, 0);
        EXPECT_GT(glm::dot(glm::vec3(n.x, 0, n.z), mid), 0);
    }
    QorMeshBuilder rev;
    rev.CloseRing(ring, {0, 1, 0}, true);
    EXPECT_LT(meshtest::TriNormal(rev._vertices, rev._indices, 0).y, 0);
    // Reversal here reorders the vertices themselves and puts the tip third, whereas AddTriangle
    // swaps indices.
    EXPECT_EQ(rev._vertices[2], glm::vec3(0, 1, 0));
}

TEST(MeshBuilder, BridgeFanAndBand) {
    const V poly{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    QorMeshBuilder fan;
    fan.Bridge(glm::vec3(0, 0, -1), poly, false);
    // An open fan over 3 points has 2 triangles and 6 vertices; closing it adds a third triangle,
    // so the second call brings 9.
    EXPECT_EQ(fan._vertices.size(), 6u);
    fan.Bridge(glm::vec3(0, 0, -1), poly, true);
    EXPECT_EQ(fan._vertices.size(), 6u + 9u);
    EXPECT_EQ(fan._vertices.back(), poly[0]);  // closing triangle (v, last, first)
    EXPECT_EQ(fan._vertices[fan._vertices.size() - 2], poly[2]);

    V a(4), b(6);
    for (int i = 0; i < 4; ++i) a[i] = {float(i), 0, 0};
    for (int i = 0; i < 6; ++i) b[i] = {float(i), 1, 0};
    QorMeshBuilder band;
    band.Bridge(a, b, true, false);
    // The shorter list sets the count: 4 points give 3 quads, and the closing one makes 4 quads or
    // 16 vertices. The closing quad joins the true last points, b[5] and not b[3].
    EXPECT_EQ(band._vertices.size(), 16u);
    EXPECT_EQ(band._indices.size(), 24u);
    const V closing(band._vertices.end() - 4, band._vertices.end());
    EXPECT_EQ(closing, (V{a[3], b[5], b[0], a[0]}));
    QorMeshBuilder open;
    open.Bridge(a, b, false, false);
    EXPECT_EQ(open._vertices.size(), 12u);
}

TEST(MeshBuilder, BridgeOfTwoGroundRingsFacesOutwards) {
    const V lo = QorMeshBuilder::GroundCircleVertices(1, 7, 0);
    const V hi = QorMeshBuilder::GroundCircleVertices(1, 7, 1);
    QorMeshBuilder mb;
    mb.Bridge(lo, hi, true, false);
    EXPECT_TRUE(meshtest::FacesAwayFrom(mb, {0, 0.5f, 0}));
}

TEST(MeshBuilder, CubeFacesTextureCoordinatesAndVolume) {
    QorMeshBuilder mb;
    mb.AddCube({0, 0, 0}, {1, 1, 1}, {2, 2});
    // The faces share no vertices, 6 * 4 = 24, so a corner can carry a different normal and
    // texture coordinate on each face.
    EXPECT_EQ(mb._vertices.size(), 24u);
    EXPECT_EQ(mb._indices.size(), 36u);
    ASSERT_EQ(mb._uvs.size(), 24u);
    for (size_t f = 0; f < 6; ++f) {
        EXPECT_EQ(mb._uvs[f * 4], glm::vec2(0, 0));
        EXPECT_EQ(mb._uvs[f * 4 + 2], glm::vec2(2, 2));
    }
    EXPECT_TRUE(meshtest::FacesAwayFrom(mb, {0, 0, 0}));
    // Outward winding makes the volume positive; a single flipped face would lower it.
    EXPECT_NEAR(meshtest::SignedVolume(mb._vertices, mb._indices), 1.0, 1e-5);
    // Face order: bottom, front, left, top, back, right.
    const glm::vec3 outward[] = {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0},
                                 {0, 1, 0},  {0, 0, 1},  {1, 0, 0}};
    for (size_t f = 0; f < 6; ++f) {
        glm::vec3 n = glm::normalize(meshtest::TriNormal(mb._vertices, mb._indices, f * 6));
        EXPECT_TRUE(Near(n, outward[f])) << "face " << f;
    }

    QorMeshBuilder none;
    none.AddCube({0, 0, 0}, {1, 1, 1}, {0, 0});
    EXPECT_TRUE(none._uvs.empty());

    QorMeshBuilder wide;
    wide.AddCube({1, 2, 3}, {2, 1, 1}, {1, 1});
    // Tiles are scaled by the largest extent: x gives 2 * 1 / 2 = 1 and z gives 1 * 1 / 2 = 0.5.
    EXPECT_EQ(wide._uvs[2], glm::vec2(1, 0.5f));  // bottom face's far corner
    EXPECT_EQ(wide._vertices[0], glm::vec3(0, 1.5f, 2.5f));
    EXPECT_NEAR(meshtest::SignedVolume(wide._vertices, wide._indices), 2.0, 1e-4);
}

// Each face gets texture coordinates only when both of its tile sizes, extent times tile
// count over the largest extent, are positive.
TEST(MeshBuilder, CubeTextureCoordinatesPerFace) {
    // For the flat size (2, 0, 1) the bottom and top get 1 and 0.5, giving 2 * 4 = 8 coordinates,
    // while the sides have zero height. With extents of -1 the signs cancel, -1 * 1 / -1 = 1, so
    // all six faces qualify. A zero size yields no positive quotient.
    struct Case {
        glm::vec3 size;
        glm::vec2 tiles;
        size_t uvs;
    } cases[] = {
        {{1, 1, 1}, {2, 0}, 0},     {{1, 1, 1}, {-1, -1}, 0},
        {{2, 0, 1}, {1, 1}, 8},      // only bottom and top have area
        {{-1, -1, -1}, {1, 1}, 24},  // negative extents over a negative largest one
        {{0, 0, 0}, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        QorMeshBuilder mb;
        mb.AddCube({0, 0, 0}, c.size, c.tiles);
        EXPECT_EQ(mb._vertices.size(), 24u);
        EXPECT_EQ(mb._uvs.size(), c.uvs) << c.size.x << "," << c.size.y << "," << c.size.z
                                         << " tiles " << c.tiles.x << "," << c.tiles.y;
    }
}

TEST(MeshBuilder, ExtendRingGrowsMovesAndBands) {
    const V square{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    V ring;
    glm::vec3 c;
    QorMeshBuilder mb;
    // Extending moves the edges, not the corners: sides at 1 shift out by 0.5 to 1.5, so each
    // corner scales by 1.5.
    mb.ExtendRing(square, {0, 0, 0}, {0, 0, 0}, 0.5f, ring, c);
    ASSERT_EQ(ring.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(ring[i], square[i] * 1.5f)) << i;
    EXPECT_EQ(mb._vertices.size(), 16u);
    EXPECT_EQ(mb._indices.size(), 24u);
    // The band starts at the caller's ring: (ring[i], new[i], new[next], ring[next]).
    EXPECT_EQ(mb._vertices[0], square[0]);
    EXPECT_TRUE(Near(mb._vertices[1], ring[0]));

    QorMeshBuilder lift;
    // With no extension the ring is just carried along by the offset, and the new centre is the
    // old one plus that offset. The out ring is replaced rather than appended to, so it can be
    // reused.
    lift.ExtendRing(square, {0, 0, 0}, {0, 1, 0}, 0.0f, ring, c);
    EXPECT_EQ(c, glm::vec3(0, 1, 0));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ring[i], square[i] + glm::vec3(0, 1, 0));

    // Regular n-gon: the circumradius grows by extend / cos(pi / n); shrinking works too.
    for (int n : {3, 5, 8, 16}) {
        for (float ext : {0.25f, -0.25f}) {
            const V g = QorMeshBuilder::GroundCircleVertices(1, n, 0);
            QorMeshBuilder b;
            b.ExtendRing(g, {0, 0, 0}, {0, 2, 0}, ext, ring, c);
            // The distance to an edge's midpoint grows by ext, and dividing by the cosine turns
            // that into corner distance: for n = 3 and 0.25 it is 1 + 0.25 / 0.5 = 1.5.
            const float want = 1 + ext / std::cos(3.1415927f / n);
            for (auto& p : ring) {
                EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), want, 1e-5f) << n;
                EXPECT_FLOAT_EQ(p.y, 2);
            }
        }
    }
}

TEST(MeshBuilder, ExtendRingSurvivesDegenerateRings) {
    // Parallel neighbouring edges and repeated points must not produce NaN positions.
    const V line{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const V repeated{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (const V* r : {&line, &repeated}) {
        V ring;
        glm::vec3 c;
        QorMeshBuilder mb;
        mb.ExtendRing(*r, {0, 0, 0.3f}, {0, 0, 0}, 0.2f, ring, c);
        for (auto& p : ring) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
}

TEST(MeshBuilder, MergeCloneRotateTranslate) {
    QorMeshBuilder five;
    five.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    five.AddPlane(V{{0, 0, 0}, {1, 0, 0}}).AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    five._vertices.resize(5);  // any builder of 5 vertices
    QorMeshBuilder three;
    three.AddTriangle({1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {0, 0}, {1, 0}, {0, 1});
    const size_t before = five._indices.size();
    five.Merge(three);
    EXPECT_EQ(five._vertices.size(), 8u);
    // Merged indices 0, 1, 2 are raised by the 5 vertices already present.
    EXPECT_EQ(I(five._indices.begin() + before, five._indices.end()), (I{5, 6, 7}));
    EXPECT_EQ(five._uvs.size(), 3u);
    // Merged values are copies.
    three.Translate({10, 0, 0});
    EXPECT_EQ(five._vertices[5], glm::vec3(1, 1, 1));

    // Merging a builder into itself doubles it.
    QorMeshBuilder self;
    self.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    // The builder is source and target at once, so the sizes have to be taken before its lists
    // grow.
    self.Merge(self);
    EXPECT_EQ(self._vertices.size(), 8u);
    EXPECT_EQ(I(self._indices.begin() + 6, self._indices.end()), (I{4, 5, 6, 4, 6, 7}));

    QorMeshBuilder clone = self.Clone();
    clone.Rotate(eng::math::AngleAxis(90, {0, 1, 0})).Translate({0, 1, 0});
    EXPECT_EQ(self._vertices[1], glm::vec3(1, 0, 0));
    EXPECT_TRUE(Near(clone._vertices[1], {0, 1, -1}));  // 90 about up: x -> -z
    EXPECT_EQ(clone._indices, self._indices);
}

TEST(MeshBuilder, SignHelpers) {
    struct Case {
        int x, y, index;
        float rad;
    } cases[] = {
        {1, 1, 0, 0.0f}, {-1, 1, 1, 1.5707964f}, {-1, -1, 2, 3.1415927f}, {1, -1, 3, 4.712389f}};
    LogCapture log;
    for (auto& k : cases) {
        EXPECT_EQ(QorMeshBuilder::Map2DSignIndex(k.x, k.y), k.index);
        const float start = QorMeshBuilder::StartRadForXYSigns(k.x, k.y);
        EXPECT_FLOAT_EQ(start, k.rad);
        // Over a quarter turn from the start angle, (cos, sin) stays in the named quadrant.
        const float mid = start + 0.785f;
        EXPECT_GT(std::cos(mid) * k.x, 0);
        EXPECT_GT(std::sin(mid) * k.y, 0);
    }
    EXPECT_TRUE(log.lines.empty());
    // Zero is no sign, so it is logged and answered with 0, the same value as for (1, 1).
    EXPECT_EQ(QorMeshBuilder::Map2DSignIndex(0, 1), 0);
    // The inputs have to be exactly 1 or -1; other magnitudes fall back to 0 as well.
    EXPECT_EQ(QorMeshBuilder::StartRadForXYSigns(2, -5), 0.0f);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "unexpected input to Map2DSignIndex: (0, 1)"));
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "unexpected input to StartRadForXYSigns: (2, -5)"));
}

// Writing a builder into a mesh replaces all it held: a mesh rebuilt from a builder whose
// texture coordinates do not cover every vertex keeps none of its old ones (nor its
// colours), and gets normals and bounds for the new shape.
TEST(MeshBuilder, MoveIntoReplacesTheMeshAndToMeshNamesIt) {
    struct Case {
        const char* name;
        bool uvForEveryVertex;
    } cases[] = {{"uv for every vertex", true}, {"uv for some vertices", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Mesh mesh;
        // The old mesh holds six vertices, the same number as the second case builds. Stale
        // coordinates would fit by count and go unnoticed unless they are cleared.
        mesh.vertices = V(6, glm::vec3(5.0f));
        mesh.uv.assign(6, glm::vec2(0.5f));
        mesh.colors.assign(6, glm::vec4(1.0f));
        mesh.triangles = {0, 1, 2, 3, 4, 5};
        QorMeshBuilder mb;
        mb.AddTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0}, {1, 0}, {0, 1});
        if (!c.uvForEveryVertex) mb.AddTriangle({0, 0, 1}, {2, 0, 1}, {0, 2, 1});
        const size_t vertices = mb._vertices.size();
        mb.MoveInto(mesh);
        EXPECT_TRUE(mb._vertices.empty() && mb._indices.empty() && mb._uvs.empty());
        ASSERT_EQ(mesh.vertices.size(), vertices);
        // Three coordinates for six vertices are dropped altogether, as a mesh needs one per
        // vertex or none.
        EXPECT_EQ(mesh.uv.size(), c.uvForEveryVertex ? vertices : 0u);
        EXPECT_TRUE(mesh.colors.empty());
        ASSERT_EQ(mesh.normals.size(), vertices);
        EXPECT_TRUE(Near(mesh.normals[0], {0, 0, 1}));
        EXPECT_TRUE(Near(mesh.GetBounds().Min(), {0, 0, 0}));
        EXPECT_TRUE(Near(mesh.GetBounds().Max(), {2, 2, c.uvForEveryVertex ? 0.0f : 1.0f}));
        EXPECT_TRUE(mesh.Valid());
    }
    QorMeshBuilder mb;
    mb.AddCube({0, 0, 0}, {1, 1, 1}, {0, 0});
    auto mesh = mb.ToMesh("Box");
    EXPECT_EQ(mesh->name, "Box");
    EXPECT_EQ(mesh->vertices.size(), 24u);
    EXPECT_EQ(mesh->TriangleCount(), 12u);
}
