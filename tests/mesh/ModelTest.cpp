/*
 * Checks the vertices, triangles and texture coordinates that the models write to their builders:
 * boxes, crates, cones, cylinders and outlines turned about the y axis. The models stand alone and
 * are built by a direct call, so no modifier or MeshFilter takes part; the turned outlines still
 * need a world, because a provider component on a node supplies them. Counts are compared with
 * formulas, and shapes are swept through settings and tested for paired edges, outward faces and
 * signed volume. Several tests read fixed index ranges, so they depend on the order in which a
 * model emits its parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MeshTestUtil.h"
#include "engine/scene/World.h"
#include "mesh/QorBezierCurve.h"
#include "mesh/QorConeModel.h"
#include "mesh/QorCrateModel.h"
#include "mesh/QorCubeModel.h"
#include "mesh/QorCylinderModel.h"
#include "mesh/QorRotatingVerticesModel.h"

using meshtest::FacesAwayFrom;
using meshtest::IsClosed;
using meshtest::Near;
using meshtest::SignedVolume;

namespace {

// Models compute their builder from their fields alone; a node is only needed for the
// framework, so these tests call CreateMeshBuilder on free-standing components.
template <class T>
QorMeshBuilder Build(T& model) {
    // The model is taken by non-const reference because a build may write corrected values back to
    // its fields.
    return model.CreateMeshBuilder();
}

std::set<float> DistinctY(const QorMeshBuilder& mb) {
    std::set<float> ys;
    // Rounds to four decimals so that heights differing by rounding error count as one level.
    for (auto& v : mb._vertices) ys.insert(std::round(v.y * 1e4f) / 1e4f);
    return ys;
}

}  // namespace

TEST(CubeModel, PlainBoxWithTiles) {
    QorCubeModel cube;
    cube.UVNumTiles = {1, 1};
    QorMeshBuilder mb = Build(cube);
    EXPECT_EQ(mb._vertices.size(), 24u);
    EXPECT_EQ(mb._indices.size(), 36u);
    ASSERT_EQ(mb._uvs.size(), 24u);
    // Corner 2 of a face is the far end of its tiling, so one tile each way puts (1, 1) there.
    for (size_t f = 0; f < 6; ++f) EXPECT_EQ(mb._uvs[f * 4 + 2], glm::vec2(1, 1));
    // Edges are matched by position, so faces that share no vertices can still count as joined.
    EXPECT_TRUE(IsClosed(mb));
}

TEST(CubeModel, RoundedCountsFollowTheSubdivision) {
    for (int n = 1; n <= 6; ++n) {
        QorCubeModel cube;
        cube.FilletRadius = 0.2f;
        cube.FilletSubdivision = n;
        QorMeshBuilder mb = Build(cube);
        // For n = 2 this is 128 + 80 + 24 = 232 vertices, and the index formula below gives 192 +
        // 96 + 36 = 324.
        EXPECT_EQ(mb._vertices.size(), size_t(32 * n * n + 40 * n + 24)) << n;
        EXPECT_EQ(mb._indices.size(), size_t(48 * n * n + 48 * n + 36)) << n;
        EXPECT_TRUE(mb._uvs.empty());
        EXPECT_TRUE(meshtest::IndicesInRange(mb));
    }
}

// With a side of 1 and a radius of 0.2 the flat part of a face ends at 0.5 - 0.2 = 0.3, the value
// the checks below look for.
TEST(CubeModel, ChamferedBoxGeometry) {
    QorCubeModel cube;
    cube.FilletRadius = 0.2f;
    QorMeshBuilder mb = Build(cube);
    ASSERT_EQ(mb._vertices.size(), 96u);
    // The first face is the bottom, the second quad of the top half starts at 32 vertices.
    const std::vector<glm::vec3> top(mb._vertices.begin() + 32, mb._vertices.begin() + 36);
    for (auto& v : top) {
        EXPECT_FLOAT_EQ(v.y, 0.5f);
        EXPECT_NEAR(std::fabs(v.x), 0.3f, 1e-6f);
        EXPECT_NEAR(std::fabs(v.z), 0.3f, 1e-6f);
    }
    EXPECT_GT(meshtest::TriNormal(mb._vertices, mb._indices, 32 / 4 * 6).y, 0);  // faces up
    // Side band: the last 8 quads, between y = -0.3 and y = 0.3.
    for (size_t i = 64; i < 96; ++i) EXPECT_NEAR(std::fabs(mb._vertices[i].y), 0.3f, 1e-6f);
    // The outer faces lie at +-0.5 and the rounding starts at +-0.3. A subdivision of 1 adds no
    // levels in between.
    EXPECT_EQ(DistinctY(mb), (std::set<float>{-0.5f, -0.3f, 0.3f, 0.5f}));
    for (auto& v : mb._vertices) {
        EXPECT_LE(std::fabs(v.x), 0.5f + 1e-6f);
        EXPECT_LE(std::fabs(v.z), 0.5f + 1e-6f);
    }
}

TEST(CubeModel, EveryRoundedBoxIsClosedAndFacesOut) {
    const glm::vec3 sizes[] = {{1, 1, 1}, {2, 1, 0.5f}, {0.3f, 3, 1}, {5, 5, 1}};
    for (const glm::vec3& size : sizes) {
        for (int n : {1, 2, 3, 7}) {
            for (float fraction : {0.1f, 0.45f, 1.0f}) {
                QorCubeModel cube;
                cube.Size = size;
                cube.FilletSubdivision = n;
                // A fraction of 1 gives the largest radius that fits, half the shortest side: 0.25
                // for the 2 by 1 by 0.5 box.
                cube.FilletRadius = std::min({size.x, size.y, size.z}) * 0.5f * fraction;
                QorMeshBuilder mb = Build(cube);
                SCOPED_TRACE(::testing::Message()
                             << "size " << size.x << "," << size.y << "," << size.z << " n " << n
                             << " r " << cube.FilletRadius);
                // Comparing with the centre works because a rounded box is convex. The area floor
                // skips slivers whose normals are mostly rounding error.
                EXPECT_TRUE(FacesAwayFrom(mb, {0, 0, 0}, 1e-5f));
                const double vol = SignedVolume(mb._vertices, mb._indices);
                EXPECT_GT(vol, 0);
                // Rounding takes material away, so the plain box is the upper bound, with a little
                // room for float error.
                EXPECT_LE(vol, size.x * size.y * size.z * 1.0001);
                // At the full radius some flat parts shrink to no width and their triangles
                // degenerate, so closed edges are asked for only below it.
                if (fraction < 1) {
                    EXPECT_TRUE(IsClosed(mb));
                }
            }
        }
    }
}

// Out-of-range settings are corrected in the model's own fields, and this happens without a log
// line.
TEST(CubeModel, ClampsAreWrittenBack) {
    LogCapture log;
    QorCubeModel sphere;
    sphere.FilletRadius = 2;
    sphere.FilletSubdivision = 4;
    QorMeshBuilder mb = Build(sphere);
    EXPECT_FLOAT_EQ(sphere.FilletRadius, 0.5f);
    // Once the radius is cut to half the unit side no flat part is left, and the box becomes a
    // sphere of radius 0.5.
    for (auto& v : mb._vertices) EXPECT_NEAR(glm::length(v), 0.5f, 1e-5f);
    // Flat facets lie inside the true sphere, so the volume falls a little short of 0.52.
    EXPECT_GT(SignedVolume(mb._vertices, mb._indices), 0.4);  // 4/3 pi 0.125 = 0.52

    for (int sub : {0, -3}) {
        QorCubeModel cube;
        cube.FilletRadius = 0.1f;
        cube.FilletSubdivision = sub;
        // 0 and -3 are both raised to 1, which gives the 96 vertices of the simplest rounding.
        EXPECT_EQ(Build(cube)._vertices.size(), 96u);
        EXPECT_EQ(cube.FilletSubdivision, 1);
    }
    EXPECT_TRUE(log.lines.empty());

    // A vanishing radius still rounds; a negative one means a plain box.
    QorCubeModel tiny;
    tiny.FilletRadius = 1e-30f;
    // The choice depends on the radius being above zero, not on its having a visible effect, so
    // even 1e-30 gives the rounded layout.
    EXPECT_EQ(Build(tiny)._vertices.size(), 96u);
    QorCubeModel negative;
    negative.FilletRadius = -0.1f;
    EXPECT_EQ(Build(negative)._vertices.size(), 24u);
    EXPECT_EQ(negative.FilletRadius, 0.0f);
}

// Tiles count as asked for when both numbers are non-zero: {2, 2} logs the error, while {2, 0}
// passes silently. The coordinates stay empty in all three cases.
TEST(CubeModel, TilesOnARoundedBoxAreRefused) {
    struct Case {
        glm::vec2 tiles;
        bool logged;
    } cases[] = {{{2, 2}, true}, {{2, 0}, false}, {{0, 0}, false}};
    for (auto& k : cases) {
        LogCapture log;
        QorCubeModel cube;
        cube.FilletRadius = 0.2f;
        cube.UVNumTiles = k.tiles;
        QorMeshBuilder mb = Build(cube);
        EXPECT_TRUE(mb._uvs.empty());
        EXPECT_EQ(log.Has(eng::LogLevel::Error, "UVs are not supported for fillet cubes"),
                  k.logged);
    }
}

TEST(CrateModel, DefaultCrate) {
    QorCrateModel crate;
    QorMeshBuilder mb = Build(crate);
    // Six faces of nine quads make 216 vertices; twelve bevel quads and eight corner triangles add
    // 48 + 24. The indices follow suit: 324 + 72 + 24 = 420.
    EXPECT_EQ(mb._vertices.size(), 288u);
    EXPECT_EQ(mb._indices.size(), 420u);
    EXPECT_TRUE(mb._uvs.empty());
    // Front face: panel floor first (4 vertices), then the walls, then the frame.
    for (size_t i = 0; i < 4; ++i) {
        // The front plane is z = -0.5, so the floor is sunk by 0.05. Its half width of 0.4 is what
        // a shrink of 0.1 on each side leaves.
        EXPECT_NEAR(mb._vertices[i].z, -0.45f, 1e-6f);
        EXPECT_NEAR(std::fabs(mb._vertices[i].x), 0.4f, 1e-6f);
        EXPECT_NEAR(std::fabs(mb._vertices[i].y), 0.4f, 1e-6f);
    }
    EXPECT_LT(meshtest::TriNormal(mb._vertices, mb._indices, 0).z, 0);
    // Frame band: (inner[i], outer[i], outer[next], inner[next]) per quad.
    for (size_t q = 0; q < 4; ++q) {
        // The frame starts at 20, after 4 floor and 16 wall vertices. Entry 1 of a quad is its
        // outer corner, which stops at 0.45 to leave room for the bevel.
        const glm::vec3 outer = mb._vertices[20 + q * 4 + 1];
        EXPECT_NEAR(std::fabs(outer.x), 0.45f, 1e-6f);
        EXPECT_NEAR(std::fabs(outer.y), 0.45f, 1e-6f);
        EXPECT_NEAR(outer.z, -0.5f, 1e-6f);
    }
    EXPECT_TRUE(IsClosed(mb));
}

TEST(CrateModel, SweepIsClosedWithPositiveVolume) {
    struct Case {
        glm::vec3 size;
        float depth, shrink, bevel;
    } cases[] = {
        {{1, 1, 1}, 0.05f, 0.1f, 0.05f},    {{2, 1, 1}, 0.05f, 0.1f, 0.05f},
        {{1, 3, 0.5f}, 0.1f, 0.15f, 0.02f}, {{1, 1, 1}, 0.05f, 0.1f, 0.1f},  // no frame
        {{1, 1, 1}, 0.0f, 0.1f, 0.05f},                                      // flat panel
    };
    for (auto& k : cases) {
        QorCrateModel crate;
        crate.Size = k.size;
        crate.InnerRectDepth = k.depth;
        crate.InnerRectSizeShrink = k.shrink;
        crate.Bevel = k.bevel;
        QorMeshBuilder mb = Build(crate);
        SCOPED_TRACE(::testing::Message() << k.size.x << "," << k.size.y << "," << k.size.z
                                          << " bevel " << k.bevel << " depth " << k.depth);
        // The count holds even without a frame or a recess, as quads that shrink to no area are
        // still emitted.
        EXPECT_EQ(mb._vertices.size(), 288u);
        EXPECT_TRUE(IsClosed(mb));
        // The box less its six recesses and (about) its twelve chamfer prisms.
        const glm::dvec3 s = k.size;
        const double box = s.x * s.y * s.z;
        // The opening is the face less the shrink at both ends, and the depth makes it a volume.
        // Opposite faces are alike, hence the factor of 2 below.
        auto recess = [&](double a, double b) {
            return (a - 2 * k.shrink) * (b - 2 * k.shrink) * k.depth;
        };
        const double recesses = 2 * (recess(s.x, s.y) + recess(s.z, s.y) + recess(s.x, s.z));
        // Four edges run along each axis, and a bevel cuts a prism with a cross-section of Bevel *
        // Bevel / 2 from each. The prisms overlap where they meet at corners, so the full sum
        // overstates the loss and serves as the lower bound; half of it serves as the upper one.
        const double chamfers = 4 * (s.x + s.y + s.z) * k.bevel * k.bevel / 2;
        const double vol = SignedVolume(mb._vertices, mb._indices);
        EXPECT_LT(vol, box - recesses - chamfers * 0.5);
        EXPECT_GT(vol, box - recesses - chamfers);
        for (auto& v : mb._vertices)
            for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(v[a]), k.size[a] / 2 + 1e-5f);
    }
}

// The unequal sides matter: on a cube, a face built from the wrong pair of sides would still fit.
TEST(CrateModel, WideCrateTurnsTheLeftFaceIntoPlace) {
    QorCrateModel crate;
    crate.Size = {2, 1, 1};
    QorMeshBuilder mb = Build(crate);
    // Left face: the third merged face (after front and back, 36 vertices each).
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = 72; i < 108; ++i) {
        minX = std::min(minX, mb._vertices[i].x);
        maxX = std::max(maxX, mb._vertices[i].x);
        // The left face spans the depth of 1, not the width of 2, so z must stay within 0.5.
        EXPECT_LE(std::fabs(mb._vertices[i].z), 0.5f + 1e-6f);
    }
    EXPECT_NEAR(minX, -1.0f, 1e-6f);
    EXPECT_NEAR(maxX, -0.95f, 1e-6f);  // the recess floor sits 0.05 inside
}

TEST(ConeModel, DefaultAndTurnedCones) {
    QorConeModel cone;
    QorMeshBuilder mb = Build(cone);
    EXPECT_EQ(mb._vertices.size(), 32u);
    // The base polygon needs 6 triangles and the sides 8, and 14 * 3 = 42.
    EXPECT_EQ(mb._indices.size(), 42u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(mb._vertices[i].y, 0, 1e-6f);
        EXPECT_NEAR(glm::length(mb._vertices[i]), 1, 1e-6f);
    }
    // The sides start at vertex 8, and entry 1 of a side triangle is the tip.
    EXPECT_EQ(mb._vertices[9], glm::vec3(0, 1, 0));
    EXPECT_TRUE(IsClosed(mb));

    struct Case {
        // The axes run along +z, -z, straight down, diagonally and straight up. Down is the
        // special one, being opposite to the default direction.
        glm::vec3 bottom, tip;
        int sub;
    } cases[] = {{{0, 0, 0}, {0, 0, 2}, 8},
                 {{1, 2, 3}, {1, 2, 1}, 5},
                 {{0, 0, 0}, {0, -3, 0}, 12},
                 {{0, 0, 0}, {2, 2, 2}, 3},
                 {{0, 0, 0}, {0, 1, 0}, 32}};
    for (auto& k : cases) {
        QorConeModel c;
        c.BottomCenter = k.bottom;
        c.Tip = k.tip;
        c.Subdivision = k.sub;
        QorMeshBuilder m = Build(c);
        const glm::vec3 axis = glm::normalize(k.tip - k.bottom);
        for (int i = 0; i < k.sub; ++i) {
            // The base must lie in the plane through BottomCenter at right angles to the axis,
            // whichever way the cone points.
            EXPECT_NEAR(glm::dot(m._vertices[i] - k.bottom, axis), 0, 1e-5f);
            EXPECT_NEAR(glm::length(m._vertices[i] - k.bottom), 1, 1e-5f);
        }
        // Measured from a point a quarter of the way up, which is inside the cone. From the base
        // centre the dot product for the base triangles would be 0, which counts as a failure.
        EXPECT_TRUE(FacesAwayFrom(m, k.bottom + (k.tip - k.bottom) * 0.25f));
        EXPECT_GT(SignedVolume(m._vertices, m._indices), 0);
        EXPECT_TRUE(IsClosed(m));
    }
}

TEST(CylinderModel, CountsRingsAndCorrections) {
    QorCylinderModel cyl;
    QorMeshBuilder mb = Build(cyl);
    // Eight side quads take 32 vertices and two caps of 8 take 16. The quads need 48 indices and
    // the caps 2 * 6 * 3 = 36, which makes 84.
    EXPECT_EQ(mb._vertices.size(), 48u);
    EXPECT_EQ(mb._indices.size(), 84u);
    EXPECT_EQ(DistinctY(mb), (std::set<float>{-0.5f, 0.5f}));
    EXPECT_TRUE(IsClosed(mb));

    cyl.HasCaps = false;
    mb = Build(cyl);
    EXPECT_EQ(mb._vertices.size(), 32u);
    EXPECT_EQ(mb._indices.size(), 48u);

    QorCylinderModel bad;
    bad.RotationSegments = 2;
    bad.HeightSegments = 0;
    mb = Build(bad);
    // Too few segments are raised to the least that encloses a solid, 3 around and 1 up, and
    // stored in the fields. That leaves 12 side and 6 cap vertices.
    EXPECT_EQ(bad.RotationSegments, 3);
    EXPECT_EQ(bad.HeightSegments, 1);
    EXPECT_EQ(mb._vertices.size(), 4u * 3 + 6);

    QorCylinderModel tall;
    tall.HeightSegments = 4;
    tall.Height = 2;
    // Four segments over a height of 2 put the rings 0.5 apart, centred on y = 0.
    EXPECT_EQ(DistinctY(Build(tall)), (std::set<float>{-1, -0.5f, 0, 0.5f, 1}));
}

TEST(CylinderModel, SweepFacesOut) {
    for (int r : {3, 4, 9, 32}) {
        for (int h : {1, 2, 5}) {
            QorCylinderModel cyl;
            cyl.RotationSegments = r;
            cyl.HeightSegments = h;
            cyl.Height = 1.5f;
            QorMeshBuilder mb = Build(cyl);
            // Side quads have 4 vertices each, and a cap is a polygon of r corners cut into r - 2
            // triangles. For r = 9 and h = 2 that is 72 + 18 = 90 vertices and 108 + 42 = 150
            // indices.
            EXPECT_EQ(mb._vertices.size(), size_t(4 * r * h + 2 * r));
            EXPECT_EQ(mb._indices.size(), size_t(6 * r * h + 6 * (r - 2)));
            EXPECT_TRUE(FacesAwayFrom(mb, {0, 0, 0})) << r << " " << h;
            EXPECT_GT(SignedVolume(mb._vertices, mb._indices), 0);
            EXPECT_TRUE(IsClosed(mb));
        }
    }
}

namespace {
// Pairs a free-standing lathe with a provider on a node. The members depend on one another in the
// order given: the world makes the node, and the node makes the provider.
struct LatheFixture : ::testing::Test {
    eng::World world;
    eng::Node* node = world.CreateNode("lathe");
    QorVerticesProvider* provider = node->AddComponent<QorVerticesProvider>();
    QorRotatingVerticesModel lathe;

    // Points are (radius, height) pairs, placed in the plane z = 0. The lathe is linked to the
    // provider here, so a test that skips this call has a lathe without one.
    void SetOutline(std::vector<glm::vec2> outline) {
        std::vector<QorDirectedVertex> list;
        for (auto p : outline) list.emplace_back(glm::vec3(p, 0), glm::vec3(1, 0, 0));
        provider->SetStoredDirectedVertexes(std::move(list));
        lathe.VerticesProvider = eng::RefOf(provider);
    }
};
}  // namespace

TEST_F(LatheFixture, StraightBand) {
    SetOutline({{1, 0}, {1, 1}});
    lathe.Subdivision = 4;
    QorMeshBuilder mb = Build(lathe);
    // The bottom fan has 4 triangles, the band 4 quads and the top fan 4 triangles, emitted in
    // that order: 12 + 16 + 12 = 40.
    EXPECT_EQ(mb._vertices.size(), 40u);
    // No third level appears because the fans' centres are level with their rings unless
    // ClosingHeight is set.
    EXPECT_EQ(DistinctY(mb), (std::set<float>{0, 1}));
    for (size_t i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(mb._vertices[i].y, 0);   // bottom fan
    for (size_t i = 28; i < 40; ++i) EXPECT_FLOAT_EQ(mb._vertices[i].y, 1);  // top fan
    EXPECT_TRUE(FacesAwayFrom(mb, {0, 0.5f, 0}));
    EXPECT_TRUE(IsClosed(mb));
}

// One point makes one ring and no band, just two fans of 6 triangles: 18 + 18 = 36 vertices. The
// radius of -2 is used as 2.
TEST_F(LatheFixture, SinglePointAndAbsoluteRadius) {
    SetOutline({{-2, 1}});
    lathe.Subdivision = 6;
    lathe.ClosingHeight = 0.5f;
    QorMeshBuilder mb = Build(lathe);
    EXPECT_EQ(mb._vertices.size(), 36u);
    // Steps through the bottom fan by triangle: entry 0 is on the ring and entry 2 at the centre.
    for (size_t i = 0; i < 18; i += 3) {
        EXPECT_NEAR(glm::length(glm::vec2(mb._vertices[i].x, mb._vertices[i].z)), 2, 1e-5f);
        EXPECT_FLOAT_EQ(mb._vertices[i].y, 1);
        EXPECT_EQ(mb._vertices[i + 2], glm::vec3(0, 0, 0));  // bottom fan to the origin
    }
    // The top fan starts at 18, and entry 1 of its triangle is the centre: 1 + 0.5 = 1.5.
    EXPECT_EQ(mb._vertices[19], glm::vec3(0, 1.5f, 0));  // top fan to centre + closing
    EXPECT_TRUE(IsClosed(mb));
    EXPECT_GT(SignedVolume(mb._vertices, mb._indices), 0);
}

// Neither a lathe without a provider nor a provider with an empty list stops the build; both give
// an empty builder.
TEST_F(LatheFixture, MissingOrEmptyProviderBuildsNothing) {
    EXPECT_TRUE(Build(lathe)._vertices.empty());
    lathe.VerticesProvider = eng::RefOf(provider);
    EXPECT_TRUE(Build(lathe)._vertices.empty());
}

TEST_F(LatheFixture, BezierVaseSweepIsClosedAndFacesOut) {
    // A rising outline that widens and narrows: outward bands, positive volume.
    auto* curve = node->AddComponent<QorBezierCurve>();
    curve->Points = {{0.5f, 0}, {0.8f, 1}, {0.3f, 2}};
    // Two handles for each of the two segments between the three points.
    curve->Handles = {{1.2f, 0.2f}, {1.1f, 0.7f}, {0.5f, 1.3f}, {0.3f, 1.7f}};
    for (int sub : {0, 4, 16}) {
        curve->Subdivision = sub;
        // Refreshes the curve's outline from its fields, so it has to follow the change of
        // Subdivision and come before the build.
        curve->RecalculateDirectedVertexes();
        // The node also carries the fixture's plain provider, so the lathe must be pointed at the
        // curve itself.
        lathe.VerticesProvider = eng::RefOf<QorVerticesProvider>(curve);
        for (int ring : {3, 8, 32}) {
            lathe.Subdivision = ring;
            lathe.ClosingHeight = 0.2f;
            QorMeshBuilder mb = Build(lathe);
            const size_t n = curve->ProvideDirectedVertices().size();
            // Two fans take 3 * ring vertices each and the n - 1 bands 4 * ring each. Three
            // outline points with a ring of 8 give 48 + 64 = 112.
            EXPECT_EQ(mb._vertices.size(), size_t(3 * ring * 2 + 4 * ring * (n - 1)));
            EXPECT_TRUE(IsClosed(mb)) << sub << " " << ring;
            EXPECT_GT(SignedVolume(mb._vertices, mb._indices), 0);
        }
    }
    // The first ring lies on the outline's radius, later ones on the mitred polygon.
    lathe.Subdivision = 8;
    // This also links the lathe back to the plain provider in place of the curve.
    SetOutline({{1, 0}, {2, 1}});
    QorMeshBuilder mb = Build(lathe);
    // The outline's step of 1 in radius is stretched by 1 / cos(pi / 8), about 1.082, so corners
    // of the second ring lie at 2.082 instead of 2.
    const float want = 1 + 1 / std::cos(3.1415927f / 8);
    // The band starts at 24, after the bottom fan of 8 triangles, and its entry 1 is on the second
    // ring. That ring is at y = 1, so the length from the origin combines radius and height.
    EXPECT_NEAR(glm::length(mb._vertices[24 + 1]), std::hypot(want, 1.0f), 1e-4f);
}
