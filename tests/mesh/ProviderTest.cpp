/*
 * Checks the components that turn authored curves into lists of positions with directions. The
 * usual path is to add a component to the fixture's node, set its fields, call
 * RecalculateDirectedVertexes and read ProvideDirectedVertices. Edits alone leave that list as it
 * was, so the recalculation has to come in between. Expected values follow from Bezier and circle
 * geometry, with tolerances for float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MeshTestUtil.h"
#include "engine/scene/World.h"
#include "mesh/QorBezierCurve.h"
#include "mesh/QorRoundedRectangleCurve.h"

using meshtest::Near;

namespace {
// The world is declared before the node because members initialise in that order and the node
// comes from it.
struct ProviderFixture : ::testing::Test {
    eng::World world;
    eng::Node* node = world.CreateNode("provider");
};
}  // namespace

TEST(DirectedVertex, NormalizesOrZeroes) {
    // (3, 0, 4) has length 5, which gives (0.6, 0, 0.8). A length of 0.000001 becomes exactly zero
    // instead of being scaled up.
    EXPECT_TRUE(Near(QorDirectedVertex({1, 2, 3}, {3, 0, 4}).Direction, {0.6f, 0, 0.8f}));
    EXPECT_EQ(QorDirectedVertex({}, {0.000001f, 0, 0}).Direction, glm::vec3(0));
}

TEST_F(ProviderFixture, DefaultBezierSamples) {
    auto* curve = node->AddComponent<QorBezierCurve>();
    EXPECT_TRUE(curve->ProvideDirectedVertices().empty());  // nothing until authored
    curve->RecalculateDirectedVertexes();
    const auto& list = curve->ProvideDirectedVertices();
    ASSERT_EQ(list.size(), 6u);
    // Samples lie at steps of t = 0.2, with handles (1, 0) and (1, 1). At t = 0.2, x = 3 * 0.64 *
    // 0.2 + 3 * 0.8 * 0.04 = 0.48.
    const glm::vec3 pos[] = {{0, 0, 0},          {0.48f, 0.104f, 0}, {0.72f, 0.352f, 0},
                             {0.72f, 0.648f, 0}, {0.48f, 0.896f, 0}, {0, 1, 0}};
    // Directions are tangents turned left, so (1, 0) gives (0, 1). The last entry uses handle (1,
    // 0) minus point (0, 1): (1, -1) turned left is (1, 1) before normalising.
    const glm::vec3 dir[] = {{0, 1, 0},           {-0.47f, 0.88f, 0},  {-0.92f, 0.38f, 0},
                             {-0.92f, -0.38f, 0}, {-0.47f, -0.88f, 0}, {0.7071f, 0.7071f, 0}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(Near(list[i].Vertex, pos[i], 1e-5f)) << i;
        EXPECT_TRUE(Near(list[i].Direction, dir[i], 0.01f)) << i;
        EXPECT_NEAR(glm::length(list[i].Direction), 1.0f, 1e-5f);
    }
}

TEST_F(ProviderFixture, BezierValidityAndCounts) {
    auto* curve = node->AddComponent<QorBezierCurve>();
    // An open curve needs two handles for each of its points - 1 segments, a closed one two per
    // point; a single point is refused although its zero handles match. A valid curve gives its
    // points plus Subdivision samples per segment, so 4 closed points give 4 + 4 * 3 = 16.
    struct Case {
        size_t points, handles;
        bool circle;
        int subdivision;
        size_t expected;  // 0: invalid
    } cases[] = {
        {3, 2, false, 4, 0},        {3, 4, false, 4, 3 + 2 * 4}, {2, 2, true, 4, 0},
        {2, 4, true, 4, 2 + 2 * 4}, {2, 2, false, 0, 2},         {1, 0, false, 4, 0},
        {4, 8, true, 3, 4 + 4 * 3},
    };
    for (auto& k : cases) {
        curve->Points.assign(k.points, glm::vec2(0));
        for (size_t i = 0; i < k.points; ++i) curve->Points[i] = {float(i), float(i * i)};
        curve->Handles.assign(k.handles, glm::vec2(0.5f, 2));
        curve->IsCircle = k.circle;
        curve->Subdivision = k.subdivision;
        LogCapture log;
        curve->RecalculateDirectedVertexes();
        // One curve serves all the cases, so an invalid case must also clear the vertices left by
        // a valid one before it.
        EXPECT_EQ(curve->ProvideDirectedVertices().size(), k.expected)
            << k.points << " points, " << k.handles << " handles, circle " << k.circle;
        EXPECT_EQ(log.Has(eng::LogLevel::Error, "Bezier Curve is not valid."), k.expected == 0);
    }
}

TEST_F(ProviderFixture, BezierPointDirectionsUseTheirOwnStartHandle) {
    auto* curve = node->AddComponent<QorBezierCurve>();
    curve->Points = {{0, 0}, {1, 0}, {2, 0}};
    // Each segment owns a pair of handles, so the middle point starts with the third: (1, 1) - (1,
    // 0) = (0, 1), turned left (-1, 0).
    curve->Handles = {{0, 1}, {1, 1}, {1, 1}, {2, 1}};
    curve->Subdivision = 0;
    curve->RecalculateDirectedVertexes();
    const auto& list = curve->ProvideDirectedVertices();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(Near(list[1].Direction, {-1, 0, 0}));
    // The last point takes the second-to-last handle: (1, 1) - (2, 0) turned left.
    EXPECT_TRUE(Near(list[2].Direction, glm::normalize(glm::vec3(-1, -1, 0))));
}

TEST_F(ProviderFixture, ClosedBezierSamplesTheClosingSegment) {
    auto* curve = node->AddComponent<QorBezierCurve>();
    curve->Points = {{0, 0}, {2, 0}};
    // The second pair shapes the segment from (2, 0) back to (0, 0). Midpoint weights are 1/8,
    // 3/8, 3/8, 1/8, so the upper y is (3 + 3) / 8 = 0.75.
    curve->Handles = {{0, 1}, {2, 1}, {2, -1}, {0, -1}};
    curve->IsCircle = true;
    curve->Subdivision = 1;
    curve->RecalculateDirectedVertexes();
    const auto& list = curve->ProvideDirectedVertices();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(Near(list[1].Vertex, {1, 0.75f, 0}));   // midpoint of the upper arc
    EXPECT_TRUE(Near(list[3].Vertex, {1, -0.75f, 0}));  // midpoint of the closing arc
}

TEST_F(ProviderFixture, AddPointAndRemovePoint) {
    auto* curve = node->AddComponent<QorBezierCurve>();
    curve->AddPoint();
    // The new point repeats the last step, from (0, 1) to (0, 2). The old last handle (1, 1)
    // mirrored about (0, 1) gives the new start handle (-1, 1).
    EXPECT_EQ(curve->Points, (std::vector<glm::vec2>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(curve->Handles, (std::vector<glm::vec2>{{1, 0}, {1, 1}, {-1, 1}, {1, 2}}));
    EXPECT_TRUE(curve->ProvideDirectedVertices().empty());  // edits do not recalculate
    curve->TryRemovePoint();
    EXPECT_EQ(curve->Points, (std::vector<glm::vec2>{{0, 0}, {0, 1}}));
    EXPECT_EQ(curve->Handles, (std::vector<glm::vec2>{{1, 0}, {1, 1}}));
    curve->TryRemovePoint();  // two points stay
    EXPECT_EQ(curve->Points.size(), 2u);

    // Closed: the closing segment's end handle stays last.
    curve->IsCircle = true;
    curve->Handles = {{1, 0}, {1, 1}, {-1, 1}, {-2, 0.5f}};
    curve->AddPoint();
    // Here the mirrored handle is the closing one: 2 * (0, 1) - (-2, 0.5) = (2, 1.5).
    EXPECT_EQ(curve->Handles,
              (std::vector<glm::vec2>{{1, 0}, {1, 1}, {-1, 1}, {2, 1.5f}, {1, 2}, {-2, 0.5f}}));
    EXPECT_TRUE(curve->Valid());
    curve->TryRemovePoint();
    EXPECT_EQ(curve->Handles, (std::vector<glm::vec2>{{1, 0}, {1, 1}, {-1, 1}, {-2, 0.5f}}));
}

TEST_F(ProviderFixture, RoundedRectangleToolLaysOutAValidOutwardCurve) {
    auto* curve = node->AddComponent<QorBezierCurve>();
    curve->RoundedRectangle.Apply(*curve);
    EXPECT_TRUE(curve->IsCircle);
    ASSERT_TRUE(curve->Valid());
    EXPECT_EQ(curve->Points.size(), 8u);
    curve->RecalculateDirectedVertexes();
    for (auto& dv : curve->ProvideDirectedVertices()) {
        // The shape surrounds the origin, so a positive dot product means outward; a zero
        // direction would fail too.
        EXPECT_GT(glm::dot(dv.Direction, dv.Vertex), 0) << "normals face out";
        EXPECT_LE(std::fabs(dv.Vertex.x), 2.0001f);
        EXPECT_LE(std::fabs(dv.Vertex.y), 2.0001f);
    }
}

TEST_F(ProviderFixture, DefaultRoundedRectangle) {
    auto* rr = node->AddComponent<QorRoundedRectangleCurve>();
    rr->RecalculateDirectedVertexes();
    // A copy, because the component recalculates below and its new vertices are compared with
    // these.
    const auto list = rr->ProvideDirectedVertices();
    ASSERT_EQ(list.size(), 15u);
    EXPECT_TRUE(Near(list[0].Vertex, {-1, 2, 0}));
    EXPECT_TRUE(Near(list[0].Direction, {0, 1, 0}));
    // Four straight runs of 2 and four quarter circles of radius 1 make about 14.28, so 15
    // vertices lie about 0.952 apart.
    const float P = 8 + 2 * 3.1415927f;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& v = list[i].Vertex;
        // On the outline: inside the square of side 4, and on a corner arc when past 1.
        const float cx = std::max(std::fabs(v.x) - 1, 0.0f),
                    cy = std::max(std::fabs(v.y) - 1, 0.0f);
        if (cx > 0 && cy > 0)
            EXPECT_NEAR(std::hypot(cx, cy), 1.0f, 1e-4f) << i;
        else
            EXPECT_NEAR(std::max(std::fabs(v.x), std::fabs(v.y)), 2.0f, 1e-4f) << i;
        EXPECT_GT(glm::dot(list[i].Direction, v), 0) << i;
        // Consecutive vertices along the outline are P / 15 apart; the chord is at most that.
        const auto& w = list[(i + 1) % list.size()].Vertex;
        EXPECT_LE(glm::length(w - v), P / 15 + 1e-4f);
        // On an arc of radius 1 the chord is 2 * sin(0.476) = 0.917, about 96% of the spacing, so
        // 0.9 leaves room but still catches bunched vertices.
        EXPECT_GT(glm::length(w - v), P / 15 * 0.9f);
    }
    // Clockwise seen with x right, y up: the second vertex lies to the right on the top.
    EXPECT_GT(list[1].Vertex.x, list[0].Vertex.x);
    EXPECT_FLOAT_EQ(list[1].Vertex.y, 2);

    // An offset of one full outline gives the same vertices; a negative one wraps.
    rr->SubdivisionUnitOffset = P;
    rr->RecalculateDirectedVertexes();
    for (size_t i = 0; i < 15; ++i)
        EXPECT_TRUE(Near(rr->ProvideDirectedVertices()[i].Vertex, list[i].Vertex, 1e-4f)) << i;
    rr->SubdivisionUnitOffset = -P / 15;
    rr->RecalculateDirectedVertexes();
    EXPECT_TRUE(Near(rr->ProvideDirectedVertices()[1].Vertex, list[0].Vertex, 1e-4f));
    EXPECT_TRUE(Near(rr->ProvideDirectedVertices()[0].Vertex, list[14].Vertex, 1e-4f));
}

TEST_F(ProviderFixture, RoundedRectangleRadiusClampAndEmptyCases) {
    auto* rr = node->AddComponent<QorRoundedRectangleCurve>();
    rr->Size = {4, 2};
    // Half the shorter side limits the radius, so the ends are half circles centred on x = -1 and
    // x = 1.
    rr->Radius = 5;  // becomes 1: a stadium
    rr->SubdivisionUnitLength = 0.25f;
    rr->RecalculateDirectedVertexes();
    ASSERT_FALSE(rr->ProvideDirectedVertices().empty());
    for (auto& dv : rr->ProvideDirectedVertices()) {
        const glm::vec3 v = dv.Vertex;
        if (std::fabs(v.x) > 1.0001f)
            EXPECT_NEAR(std::hypot(std::fabs(v.x) - 1, v.y), 1.0f, 1e-4f);
        else
            EXPECT_NEAR(std::fabs(v.y), 1.0f, 1e-4f);
    }
    struct Case {
        glm::vec2 size;
        float unit;
    } empty[] = {{{0, 4}, 1}, {{4, -1}, 1}, {{4, 4}, 0}, {{4, 4}, -2}};
    // A side or unit length of zero or less is no error: the list is emptied and nothing is
    // logged.
    for (auto& k : empty) {
        rr->Size = k.size;
        rr->SubdivisionUnitLength = k.unit;
        LogCapture log;
        rr->RecalculateDirectedVertexes();
        EXPECT_TRUE(rr->ProvideDirectedVertices().empty());
        EXPECT_TRUE(log.lines.empty());
    }
}
