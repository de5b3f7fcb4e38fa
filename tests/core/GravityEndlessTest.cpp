#include "CoreFixture.h"

namespace coretest {
namespace {

using GS = GameCore::GameStateEnum;

// The grid direction that really points down: world down seen in the block's frame.
int TrueDownward(const glm::quat& q) {
    const glm::vec3 local = glm::inverse(q) * glm::vec3(0, -1, 0);
    const glm::vec3 axes[6] = {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int i = 0; i < 6; ++i)
        if (glm::dot(local, axes[i]) > 0.99f) return i;
    return -1;
}

TEST(GravityDirection, AllTwentyFourOrientations) {
    // Every orientation reachable by 90-degree turns, built the way swipes build them.
    const glm::quat turns[4] = {
        eng::math::AngleAxis(-90, {0, 1, 0}), eng::math::AngleAxis(90, {1, 0, 0}),
        eng::math::AngleAxis(90, {0, 1, 0}), eng::math::AngleAxis(-90, {1, 0, 0})};
    std::vector<glm::quat> seen{eng::math::Identity()};
    for (size_t i = 0; i < seen.size() && seen.size() < 64; ++i)
        for (const glm::quat& t : turns) {
            const glm::quat q = glm::normalize(t * seen[i]);
            bool known = false;
            for (auto& s : seen) known = known || eng::math::Angle(s, q) < 1.0f;
            if (!known) seen.push_back(q);
        }
    ASSERT_EQ(seen.size(), 24u);
    for (const glm::quat& q : seen) {
        const glm::vec3 e = eng::math::ToEuler(q);
        EXPECT_EQ(GameCore::DownwardDirection(q), TrueDownward(q))
            << "euler " << e.x << " " << e.y << " " << e.z;
    }
    // The yaw never matters, and a swipe up or down tips the block over.
    EXPECT_EQ(GameCore::DownwardDirection(turns[0]), 0);
    EXPECT_EQ(GameCore::DownwardDirection(turns[1]), 5);  // up: cubes gather at z = Z - 1
    EXPECT_EQ(GameCore::DownwardDirection(turns[3]), 4);  // down: at z = 0
    EXPECT_EQ(GameCore::DownwardDirection(turns[1] * turns[1]), 1);
}

class Gravity : public CoreFixture {
  protected:
    // Empties a grid place the way a removed pair does.
    void RemoveAt(int x, int y, int z) {
        const QorInt3 d = core->CurrentLevel->Dimension;
        auto& slot = core->cubes[size_t(Util::GetIndex(d, x, y, z))];
        world->Destroy(slot.Get());
        slot = {};
    }
    // Matches the two cubes by giving them one colour and tapping them (both must be visible).
    void MatchPair(Cube* a, Cube* b) {
        b->SetColorIndex(a->ColorIndex(), core->CubeFlippedMaterials);
        Tap(a);
        Tap(b);
        Seconds(0.2);
    }
};

TEST_F(Gravity, RemovalCompactsColumnsInTheirOrder) {
    Play(7);  // 2 x 3 x 3 gravity
    // Column (0, z = 0) loses its two lower cubes, column (1, z = 0) its bottom one; a match
    // elsewhere then lets them fall.
    Cube* top0 = CubeAt(0, 2, 0);
    Cube* mid1 = CubeAt(1, 1, 0);
    Cube* top1 = CubeAt(1, 2, 0);
    RemoveAt(0, 0, 0);
    RemoveAt(0, 1, 0);
    RemoveAt(1, 0, 0);
    Step();
    Cube* a = CubeAt(0, 2, 2);
    Cube* b = CubeAt(1, 2, 2);
    ASSERT_TRUE(Visible(a) && Visible(b));
    MatchPair(a, b);
    EXPECT_EQ(CubeAt(0, 0, 0), top0);
    EXPECT_EQ(top0->Index, QorInt3(0, 0, 0));
    EXPECT_EQ(CubeAt(0, 1, 0), nullptr);
    EXPECT_EQ(CubeAt(0, 2, 0), nullptr);
    EXPECT_EQ(CubeAt(1, 0, 0), mid1);
    EXPECT_EQ(CubeAt(1, 1, 0), top1);
    EXPECT_EQ(mid1->Index, QorInt3(1, 0, 0));
    EXPECT_EQ(top1->Index, QorInt3(1, 1, 0));
    EXPECT_EQ(CubeAt(1, 2, 0), nullptr);
    // The columns the pair left only lose their tops: nothing above them.
    EXPECT_NE(CubeAt(0, 1, 2), nullptr);
    // The picture follows over 2 s.
    Seconds(2.1);
    EXPECT_LT(
        glm::distance(top0->node()->localPosition, GameCore::_cubePositionAt({2, 3, 3}, 0, 0, 0)),
        1e-4f);
    EXPECT_EQ(core->CubeCountInGrid(), 13);
}

TEST_F(Gravity, TurnsGatherTheCubesAtTheNewBottom) {
    Play(17);  // 3 x 3 x 3 with an empty centre
    // A swipe up makes +z the bottom: the line (1, 1) packs towards z = 2, freeing (1, 1, 0).
    Swipe({0, 200});
    EXPECT_EQ(CubeAt(1, 1, 0), nullptr);
    EXPECT_EQ(CubeAt(1, 1, 1)->Index, QorInt3(1, 1, 1));
    Seconds(0.5);
    // A swipe down stands it up again: column (1, 0) falls into that gap.
    Swipe({0, -200});
    EXPECT_EQ(CubeAt(1, 2, 0), nullptr);
    EXPECT_NE(CubeAt(1, 1, 0), nullptr);
    Seconds(0.5);
    // Another swipe down makes -z the bottom: the line (1, 2) packs towards z = 0.
    Swipe({0, -200});
    EXPECT_EQ(CubeAt(1, 2, 2), nullptr);
    EXPECT_NE(CubeAt(1, 2, 0), nullptr);
    EXPECT_EQ(CubeAt(1, 2, 0)->Index, QorInt3(1, 2, 0));
    EXPECT_EQ(core->CubeCountInGrid(), 26);
}

TEST_F(Gravity, ATurnedCubeFallsAndItsPairStillResolves) {
    Play(5);  // 2 x 3 x 2
    Cube* waiting = CubeAt(0, 2, 0);
    ASSERT_TRUE(Visible(waiting));
    Tap(waiting);
    RemoveAt(0, 0, 0);
    RemoveAt(0, 1, 0);
    Step();
    Swipe({200, 0});  // a yaw keeps -y down: the column compacts at the turn's start
    EXPECT_EQ(waiting->Index, QorInt3(0, 0, 0));
    EXPECT_EQ(CubeAt(0, 0, 0), waiting);
    Seconds(2.1);
    Cube* other = nullptr;
    for (auto& r : core->cubes)
        if (Cube* c = r.Get() ? r->GetComponent<Cube>() : nullptr; c && c != waiting && Visible(c))
            other = c;
    ASSERT_NE(other, nullptr);
    other->SetColorIndex(waiting->ColorIndex(), core->CubeFlippedMaterials);
    Tap(other);
    Seconds(0.3);
    EXPECT_EQ(CubeAt(0, 0, 0), nullptr);
    EXPECT_EQ(core->CubeCountInGrid(), 8);
}

TEST_F(Gravity, OtherKindsNeverMove) {
    Play(14);  // 3 x 3 x 3 shell
    std::vector<eng::Node*> before;
    for (auto& r : core->cubes) before.push_back(r.Get());
    Swipe({0, 200});
    Seconds(0.5);
    Swipe({200, 0});
    Seconds(0.5);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(core->cubes[i].Get(), before[i]);
}

TEST_F(Gravity, HardEndlessArrivalTimesWithSixtiethFrames) {
    core->StartLevel(core->Levels[25].get());
    AimCamera();
    EXPECT_EQ(core->CubeCountInGrid(), 0);
    while (core->PlayingLevelShouldHoldOnTimingAndInput) Step();
    const double open = world->TimeSinceStart() - kFrame;  // the last held frame
    std::vector<double> arrivals;
    core->CubesChanged.Add([&](const GameCore::CubeGrid&, Level*) {
        arrivals.push_back(world->TimeSinceStart() - open);
    });
    // Arrivals already made in the opening frame count from the opening too.
    const int already = core->CubeCountInGrid();
    Seconds(2.5);
    ASSERT_EQ(already, 0);
    const double expected[] = {0.15, 1.65, 1.80, 1.95, 2.10, 2.25};
    ASSERT_GE(arrivals.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(arrivals[i], expected[i], 1e-4) << "arrival " << i;
    EXPECT_EQ(arrivals.size(), 6u);
    EXPECT_EQ(core->SpawnCubeInitialCounts(), 0);
    EXPECT_NEAR(core->SpawnCubePauseSeconds(), 2.97f, 1e-5f);
}

TEST_F(Gravity, NormalEndlessPacingAndTheFullBlockWins) {
    Play(12);
    // The k-th wait is 2.5 * 0.99^k; the block holds 8.
    core->PlayingLevelShouldHoldOnTimingAndInput = false;
    double t = 0;
    while (core->GameState == GS::Playing && t < 60) {
        Step();
        t += kFrame;
    }
    EXPECT_EQ(core->GameState, GS::Played);
    EXPECT_EQ(Count("sound Applause"), 1);
    EXPECT_EQ(Count("finished"), 1);
    // Eight arrivals: 0.3 s (counted from the opening, before Play's settle time), then waits
    // of 2.5 * 0.99^k for k = 1..7, then one more wait before the full block is noticed.
    double total = 0.3;
    float pause = 2.5f;
    for (int k = 0; k < 8; ++k) {
        pause *= 0.99f;
        total += pause;
    }
    // Each of the nine waits ends in the first frame past it.
    EXPECT_GE(core->GetElapsedSeconds(), total - 1e-3);
    EXPECT_LE(core->GetElapsedSeconds(), total + 9 * kFrame);
    EXPECT_EQ(core->cubesRoot->ChildCount(), 0u);  // the block was torn down
    EXPECT_NEAR(core->SpawnCubePauseSeconds(), 2.5f * std::pow(0.99f, 8.0f), 1e-4f);
}

TEST_F(Gravity, EndlessArrivalsWaitWhileHeld) {
    Play(12);
    const int n = core->CubeCountInGrid();
    core->GotoPausedIfItsPlaying();
    Seconds(5);
    EXPECT_EQ(core->CubeCountInGrid(), n);
    core->ResumeFromPaused();
    Seconds(5);
    EXPECT_EQ(core->CubeCountInGrid(), n);  // still held until the pause screen lets go
    core->PlayingLevelShouldHoldOnTimingAndInput = false;
    Seconds(5);
    EXPECT_GT(core->CubeCountInGrid(), n);
}

}  // namespace
}  // namespace coretest
