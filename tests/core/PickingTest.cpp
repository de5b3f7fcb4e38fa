#include "CoreFixture.h"

namespace coretest {
namespace {

using GS = GameCore::GameStateEnum;

class Picking : public CoreFixture {
  protected:
    // Two visible cubes of one colour (same = true) or of two colours.
    std::pair<Cube*, Cube*> VisiblePair(bool same) const {
        auto v = VisibleCubes();
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                if ((v[i]->ColorIndex() == v[j]->ColorIndex()) == same) return {v[i], v[j]};
        return {nullptr, nullptr};
    }
    std::string Where(const Cube* c) const {
        return std::to_string(c->Index.x) + std::to_string(c->Index.y) + std::to_string(c->Index.z);
    }
};

TEST_F(Picking, TapVersusDragAtTheMoveThreshold) {
    Play(1);
    struct Case {
        float moved;
        bool flips;
    };
    for (const Case& c : {Case{0, true}, Case{16.0f, true}, Case{16.5f, false}}) {
        Play(1);
        Cube* cube = VisibleCubes().front();
        const glm::vec2 p = ScreenOf(cube);
        Press(p);
        Step();
        Move(p + glm::vec2(0, c.moved));
        Step();
        Release(p + glm::vec2(0, c.moved));
        Step();
        EXPECT_EQ(cube->Flipped(), c.flips) << "moved " << c.moved;
    }
    // A press and a release within one frame is a tap too.
    Play(1);
    Cube* cube = VisibleCubes().front();
    Press(ScreenOf(cube));
    Release(ScreenOf(cube));
    Step();
    EXPECT_TRUE(cube->Flipped());
}

TEST_F(Picking, PressBeforePlayOpensIsNotATap) {
    core->StartLevel(core->Levels[1].get());
    AimCamera();
    Seconds(1.0);  // still flying in
    Press({540, 900});
    Seconds(1.0);
    ASSERT_FALSE(core->PlayingLevelShouldHoldOnTimingAndInput);
    Seconds(0.6);
    Cube* cube = VisibleCubes().front();
    Release(ScreenOf(cube));
    Step();
    EXPECT_FALSE(cube->Flipped());
    Tap(cube);  // a fresh press works
    EXPECT_TRUE(cube->Flipped());
}

TEST_F(Picking, TapsBesideTheBlockAreIgnored) {
    Play(1);
    TapAt({5, 5});  // empty sky
    TapAt({1075, 1915});
    for (auto& r : core->cubes) EXPECT_FALSE(r->GetComponent<Cube>()->Flipped());
    EXPECT_TRUE(core->AllowFlip);
    Cube* c = VisibleCubes().front();
    Tap(c);
    EXPECT_TRUE(c->Flipped());
}

TEST_F(Picking, MatchingPairIsRemovedAfterItsPause) {
    Play(1);
    auto [a, b] = VisiblePair(true);
    ASSERT_TRUE(a && b);
    const std::string wa = Where(a), wb = Where(b);
    Tap(a);
    EXPECT_EQ(Count("anim Flip " + wa), 1);
    EXPECT_EQ(Count("sound Color" + std::to_string(a->ColorIndex())), 1);
    Tap(a);  // the turned cube again: nothing
    EXPECT_EQ(Count("anim Flip " + wa), 1);
    Tap(b);
    const double second = world->TimeSinceStart();  // the frame of the release
    EXPECT_FALSE(core->AllowFlip);
    EXPECT_EQ(Count("anim Flip " + wb), 0);  // a match does not turn the second cube over
    Step();
    EXPECT_NEAR(TimeOf("anim Matched " + wa), second + kFrame, 1e-5);
    EXPECT_NEAR(TimeOf("anim Matched " + wb), second + kFrame, 1e-5);
    Seconds(0.13);
    EXPECT_EQ(core->CubeCountInGrid(), 8);
    Step();
    EXPECT_EQ(core->CubeCountInGrid(), 6);
    EXPECT_NEAR(TimeOf("cubes 6"), second + kFrame + 0.15, 1e-5);
    EXPECT_NEAR(TimeOf("sound Matched"), TimeOf("cubes 6"), 1e-9);
    EXPECT_TRUE(core->AllowFlip);
    EXPECT_FALSE(core->flippedCubes[0] || core->flippedCubes[1]);
    Step();
    EXPECT_EQ(core->cubesRoot->ChildCount(), 6u);
}

TEST_F(Picking, MismatchTurnsBackAfterHalfASecond) {
    Play(2);
    auto [a, b] = VisiblePair(false);
    ASSERT_TRUE(a && b);
    Tap(a);
    Tap(b);
    const double second = world->TimeSinceStart();
    EXPECT_EQ(Count("anim Flip " + Where(b)), 1);
    // While the pair resolves no third cube turns.
    for (Cube* c : VisibleCubes())
        if (c != a && c != b) {
            Tap(c);
            EXPECT_FALSE(c->Flipped());
            break;
        }
    Seconds(0.5 - 4 * kFrame);
    EXPECT_TRUE(a->Flipped() && b->Flipped());
    Seconds(2 * kFrame);
    EXPECT_FALSE(a->Flipped() || b->Flipped());
    EXPECT_NEAR(world->TimeSinceStart() - second, 0.5, kFrame * 1.5);
    EXPECT_EQ(Count("cubes 7"), 0);
    EXPECT_EQ(Count("cubes 6"), 0);
    EXPECT_TRUE(core->AllowFlip);
}

TEST_F(Picking, LastPairWinsWithApplauseBeforeTheFinish) {
    Play(1);
    // Leave only one pair: remove the others as the controller would.
    auto [a, b] = VisiblePair(true);
    ASSERT_TRUE(a && b);
    KeepOnly(a, b);
    Tap(a);
    Tap(b);
    Seconds(0.3);
    EXPECT_EQ(core->GameState, GS::Played);
    EXPECT_EQ(Count("sound Matched"), 0);
    EXPECT_EQ(Count("sound Applause"), 1);
    const double played = TimeOf("game Playing->Played");
    ASSERT_GE(played, 0);
    size_t i = 0;
    while (events[i].what != "game Playing->Played") ++i;
    ASSERT_LT(i + 2, events.size());
    EXPECT_EQ(events[i + 1].what, "sound Applause");
    EXPECT_EQ(events[i + 2].what, "finished");
    EXPECT_EQ(Count("finished"), 1);
}

// The last pair's short waits can outlast the play: a pause pressed at once, or the clock
// running out. The win then waits for the play to go on instead of jumping from the pause or
// failure screen to the won screen.
TEST_F(Picking, LastPairFinishingAfterThePlayStoppedWinsOnlyWhenItGoesOn) {
    struct Case {
        const char* name;
        bool timeOut;
    };
    for (const Case& c : {Case{"paused", false}, Case{"time ran out", true}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        Play(1);
        auto [a, b] = VisiblePair(true);
        ASSERT_TRUE(a && b);
        KeepOnly(a, b);
        Tap(a);
        if (c.timeOut) core->CurrentLevel->SecondsLeft = 0.05f;
        Tap(b);
        if (!c.timeOut) core->GotoPausedIfItsPlaying();
        Seconds(1.0);
        EXPECT_EQ(core->GameState, c.timeOut ? GS::Failed : GS::Paused);
        EXPECT_EQ(core->CubeCountInGrid(), 0);
        EXPECT_EQ(Count("game Playing->Played"), 0);
        EXPECT_EQ(Count("finished"), c.timeOut ? 1 : 0);  // the time-out's own report

        // Going on: resume, or a recovery that gives the clock some seconds back.
        if (c.timeOut) {
            core->CurrentLevel->SecondsLeft = 5.0f;
            core->GotoState(GS::Playing);
        } else {
            core->ResumeFromPaused();
        }
        core->PlayingLevelShouldHoldOnTimingAndInput = false;
        Seconds(0.2);
        EXPECT_EQ(core->GameState, GS::Played);
        EXPECT_EQ(Count("game Playing->Played"), 1);
        EXPECT_EQ(Count("finished"), c.timeOut ? 2 : 1);
        EXPECT_EQ(Count("sound Applause"), 1);
        Seconds(0.5);
        EXPECT_EQ(Count("finished"), c.timeOut ? 2 : 1);
    }
}

TEST_F(Picking, LeavingWhileAPairWaitsTouchesNothingAfterwards) {
    Play(2);
    auto [a, b] = VisiblePair(false);
    ASSERT_TRUE(a && b);
    Tap(a);
    Tap(b);
    core->BackToAdventures(Level::DifficultyEnum::Normal);
    EXPECT_TRUE(core->AllowFlip);
    EXPECT_FALSE(core->flippedCubes[0] || core->flippedCubes[1]);
    Seconds(1.0);  // the old resolution's time passes quietly
    // The next play starts clean and its first pair behaves normally.
    Play(1);
    auto [c, d] = VisiblePair(true);
    Tap(c);
    EXPECT_EQ(core->flippedCubes[0].Get(), c);
    Tap(d);
    Seconds(0.3);
    EXPECT_EQ(core->CubeCountInGrid(), 6);

    // A matched pair left during its removal pause is not removed from the next play.
    auto [e, f] = VisiblePair(true);
    ASSERT_TRUE(e && f);
    Tap(e);
    Tap(f);
    Step();  // "Matched" plays, the 0.15 s wait starts
    core->StartLevel();
    AimCamera();
    Seconds(2.5);
    EXPECT_EQ(core->CubeCountInGrid(), 8);
    EXPECT_EQ(Count("cubes 4"), 0);
}

TEST_F(Picking, ClearingAnEndlessBlockDoesNotWin) {
    Play(12);
    Seconds(0.4);  // the first cube arrives 0.3 s after play opens
    ASSERT_EQ(core->CubeCountInGrid(), 1);
    // Give the block one matching pair by hand and clear it.
    Seconds(2.6);
    ASSERT_EQ(core->CubeCountInGrid(), 2);
    std::vector<Cube*> v;
    for (auto& r : core->cubes)
        if (r.Get()) v.push_back(r->GetComponent<Cube>());
    v[1]->SetColorIndex(v[0]->ColorIndex(), core->CubeFlippedMaterials);
    Seconds(0.6);  // the second one reaches its place
    ASSERT_TRUE(Visible(v[0]) && Visible(v[1]));
    Tap(v[0]);
    Tap(v[1]);
    Seconds(0.3);
    EXPECT_EQ(core->CubeCountInGrid(), 0);
    EXPECT_EQ(core->GameState, GS::Playing);
    EXPECT_EQ(Count("sound Matched"), 1);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

// On iOS the first touch is read instead of the pointer; the platform reports it as the
// pointer too.
class TouchInput : public Picking {
  protected:
    void Touch(eng::TouchPhase phase, glm::vec2 p) {
        world->input().QueueTouch(0, phase, p);
        if (phase == eng::TouchPhase::Began) Press(p);
        if (phase == eng::TouchPhase::Moved) Move(p);
        if (phase == eng::TouchPhase::Ended) Release(p);
        Step();
    }
};

TEST_F(TouchInput, TapsAndSwipesOnIOS) {
    eng::Platform::SetCurrent(eng::RuntimePlatform::IOS);
    Play(1);
    Cube* c = VisibleCubes().front();
    const glm::vec2 p = ScreenOf(c);
    Touch(eng::TouchPhase::Began, p);
    Touch(eng::TouchPhase::Stationary, p);
    EXPECT_FALSE(c->Flipped());
    Touch(eng::TouchPhase::Ended, p);
    EXPECT_TRUE(c->Flipped());

    int turns = 0;
    rotate->RotationChanged.Add([&](const glm::quat&, bool start) { turns += start ? 1 : 0; });
    const glm::vec2 mid(540, 960);
    Touch(eng::TouchPhase::Began, mid);
    Touch(eng::TouchPhase::Stationary, mid + glm::vec2(0, 100));  // not a move: no turn
    EXPECT_EQ(turns, 0);
    Touch(eng::TouchPhase::Moved, mid + glm::vec2(0, 100));
    EXPECT_EQ(turns, 1);
    Touch(eng::TouchPhase::Ended, mid + glm::vec2(0, 100));
}

}  // namespace
}  // namespace coretest
