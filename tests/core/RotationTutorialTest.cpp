/*
 * Feeds scripted pointer input into a world stepped frame by frame, then checks how swipes turn
 * the block and how the tutorial level decides which taps and swipes count. A turn shows up in two
 * places: the reference transform jumps to the target at once, while the visible node follows over
 * 0.4 s, so many checks compare the two. The first fixture records turn announcements with their
 * times, and the tutorial fixture builds on it to follow state changes through the event log.
 * Swipes made during a running turn are ignored, so tests wait about half a second before a swipe
 * that has to count.
 */
#include "CoreFixture.h"
#include "core/QorMouseRotation.h"

namespace coretest {
namespace {

using GS = GameCore::GameStateEnum;
using TS = GameCore::TutorialStateEnum;
using Dir = FixedRotate::SwipeDirection;

class Rotation : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Subscribes only after the base SetUp, since that is what provides the rotate and world
        // used here.
        rotate->RotationChanged.Add([this](const glm::quat& q, bool start) {
            turns.push_back({world->TimeSinceStart(), q, start});
        });
    }
    // One RotationChanged call: when it came, the rotation being turned to, and whether it
    // announced the start (true) or the end (false) of the turn.
    struct Turn {
        double t;
        glm::quat to;
        bool start;
    };
    // Counts starts only, because a completed turn leaves two records and turns.size() would count
    // it twice.
    int Starts() const {
        int n = 0;
        for (auto& t : turns) n += t.start ? 1 : 0;
        return n;
    }
    // Where the block is heading, which is already the final rotation while rotate->node() is
    // still on its way there.
    glm::quat Reference() const { return core->ReferenceTransform->Rotation(); }
    std::vector<Turn> turns;
};

TEST(SwipeClassification, FirstConeWinsWithItsBoundary) {
    struct Case {
        glm::vec2 d;
        Dir dir;
    };
    // y grows upwards. On the exact diagonals Right takes both of its corners, Up takes up-left
    // and Left takes down-left, so Down wins none. The last four cases step one pixel off a
    // diagonal: (30, -30) is Right but (30, -31) is Down.
    const Case cases[] = {
        {{30, 0}, Dir::Right},   {{30, 30}, Dir::Right},  {{-30, 30}, Dir::Up},
        {{-30, -30}, Dir::Left}, {{30, -30}, Dir::Right}, {{0, 30}, Dir::Up},
        {{-30, 0}, Dir::Left},   {{0, -30}, Dir::Down},   {{29, 30}, Dir::Up},
        {{-30, 29}, Dir::Left},  {{-29, -30}, Dir::Down}, {{30, -31}, Dir::Down},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedRotate::Classify(c.d), c.dir) << c.d.x << ", " << c.d.y;
}

TEST_F(Rotation, MoveThresholdAndTheTurnsOfEachSwipe) {
    Play(1);
    const glm::vec2 mid(540, 960);
    Drag(mid, mid + glm::vec2(20, 0), 4);
    // The threshold is exclusive: 20 px is still no swipe, 21 px is.
    EXPECT_EQ(Starts(), 0);
    Drag(mid, mid + glm::vec2(21, 0), 4);
    ASSERT_EQ(Starts(), 1);
    EXPECT_LT(eng::math::Angle(Reference(), eng::math::AngleAxis(-90, {0, 1, 0})), 0.01f);

    struct Case {
        glm::vec2 delta;
        glm::quat turn;
    };
    const Case cases[] = {
        {{0, 200}, eng::math::AngleAxis(90, {1, 0, 0})},
        {{-200, 0}, eng::math::AngleAxis(90, {0, 1, 0})},
        {{0, -200}, eng::math::AngleAxis(-90, {1, 0, 0})},
        {{150, 150}, eng::math::AngleAxis(-90, {0, 1, 0})},  // 45 degrees up-right: right
    };
    for (const Case& c : cases) {
        // Outlasts the 0.4 s of the previous turn, which would otherwise swallow this swipe.
        Seconds(0.5);
        const glm::quat before = Reference();
        Swipe(c.delta);
        // The new turn multiplies from the left, so it goes about the fixed world axes and not the
        // block's own, already turned ones. With before * c.turn a swipe up would go wrong once
        // the block has been turned sideways.
        EXPECT_LT(eng::math::Angle(Reference(), c.turn * before), 0.01f)
            << c.delta.x << ", " << c.delta.y;
    }
    // A swipe right moves the face nearest the camera to the right.
    EXPECT_LT(glm::distance(eng::math::AngleAxis(-90, {0, 1, 0}) * glm::vec3(0, 0, -1),
                            glm::vec3(1, 0, 0)),
              1e-5f);
}

TEST_F(Rotation, ATurnTakesFourTenthsAndAnnouncesItsEnds) {
    Play(1);
    Swipe({200, 0});
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_TRUE(turns[0].start);
    const glm::quat target = turns[0].to;
    EXPECT_LT(eng::math::Angle(target, Reference()), 1e-3f);
    EXPECT_GT(eng::math::Angle(rotate->node()->Rotation(), target), 1.0f);  // still turning
    Seconds(0.45);
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_FALSE(turns[1].start);
    // The end can only be announced on a frame, hence the tolerance of one frame around 0.4 s.
    EXPECT_NEAR(turns[1].t - turns[0].t, 0.4, kFrame + 1e-6);
    EXPECT_LT(eng::math::Angle(rotate->node()->Rotation(), target), 1e-3f);
}

TEST_F(Rotation, OnePressTurnsOnceAndSwipesDuringATurnAreIgnored) {
    Play(1);
    const glm::vec2 mid(540, 960);
    Press(mid);
    Step();
    // The drag passes 20 px at i = 5 (25 px) and the turn is over well before the 60 frames are. A
    // single start therefore shows that the press is used up, not merely that a running turn
    // blocked the rest.
    for (int i = 1; i <= 60; ++i) {  // keeps moving right for a second
        Move(mid + glm::vec2(5.0f * float(i), 0));
        Step();
    }
    EXPECT_EQ(Starts(), 1);
    Release(mid + glm::vec2(300, 0));
    Step();
    // Two quick swipes: the second starts while the first still turns.
    Swipe({0, 200});
    Swipe({0, 200});
    EXPECT_EQ(Starts(), 2);
    Seconds(0.5);
    Swipe({0, 200});
    EXPECT_EQ(Starts(), 3);
}

TEST_F(Rotation, PauseFreezesATurnAndResumeCompletesIt) {
    Play(1);
    Swipe({200, 0});  // 8 frames: the turn is 2 frames in
    Step(6);
    core->GotoPausedIfItsPlaying();
    const glm::quat frozen = rotate->node()->Rotation();
    Seconds(1.0);
    EXPECT_LT(eng::math::Angle(rotate->node()->Rotation(), frozen), 1e-4f);
    // Confirms that the pause caught the block in mid-turn; a finished turn would also stand still
    // and prove nothing.
    EXPECT_GT(eng::math::Angle(frozen, Reference()), 10.0f);
    core->ResumeFromPaused();
    Seconds(0.4);
    EXPECT_LT(eng::math::Angle(rotate->node()->Rotation(), Reference()), 1e-3f);
    // One start and one end: pausing and resuming announce nothing extra.
    EXPECT_EQ(turns.size(), 2u);
}

TEST_F(Rotation, LeavingDuringATurnStartsTheNextPlayUnturned) {
    Play(1);
    Swipe({200, 0});
    core->StartLevel();
    AimCamera();
    // Long enough for a left-over turn to have run to its end and shown itself.
    Seconds(1.0);
    EXPECT_LT(eng::math::Angle(rotate->node()->Rotation(), eng::math::Identity()), 1e-4f);
    EXPECT_LT(eng::math::Angle(Reference(), eng::math::Identity()), 1e-4f);
}

// Builds its own world instead of using the fixture, so that there is no camera to find.
TEST(RotationStart, WithoutACameraItLogsAndNeverListens) {
    eng::World world;
    std::vector<std::string> errors;
    int sink = eng::Log::AddSink([&](eng::LogLevel level, const std::string& text) {
        if (level == eng::LogLevel::Error) errors.push_back(text);
    });
    eng::Log::SetEcho(false);
    eng::Node* n = world.CreateNode("RotateCenter");
    auto* r = n->AddComponent<FixedRotate>();
    auto* core = world.CreateNode("GameCore")->AddComponent<GameCore>();
    r->GameCore = eng::RefOf(core);
    world.Step(kFrame);
    // The sink refers to the local errors vector, so it has to go before an ASSERT can return from
    // the test.
    eng::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "No Camera with 'Main Camera' as its tag was found. Please either assign a Camera "
              "to this script, or change a Camera's tag to 'Main Camera'.");
    EXPECT_TRUE(r->RotationChanged.Empty());
}

TEST_F(Rotation, MouseRotationTurnsOnlyDragsThatBeganOnAnObject) {
    Play(1);
    auto* free = world->CreateNode("Free")->AddComponent<QorMouseRotation>();
    Step();
    Drag({5, 5}, {205, 5}, 10);  // began on nothing
    EXPECT_LT(eng::math::Angle(free->node()->Rotation(), eng::math::Identity()), 1e-4f);
    const glm::vec2 p = ScreenOf(CubeAt(0, 1, 0));
    Press(p);
    Step();
    Move(p + glm::vec2(5, 0));  // under the threshold: arms nothing yet
    Step();
    Move(p + glm::vec2(12, 0));  // past 10 px: rotating from the next frame
    Step();
    EXPECT_TRUE(free->IsRotating());
    EXPECT_LT(eng::math::Angle(free->node()->Rotation(), eng::math::Identity()), 1e-4f);
    // The angle counts from the 12 px position where rotating was armed, not from the press: 112 -
    // 12 = 100 px gives -35 degrees, while 112 px would give about -39.
    Move(p + glm::vec2(112, 0));
    Step();
    // 100 px right turns -35 degrees about up.
    EXPECT_LT(eng::math::Angle(free->node()->Rotation(), eng::math::AngleAxis(-35, {0, 1, 0})),
              0.01f);
    Release(p + glm::vec2(112, 0));
    Step();
    EXPECT_FALSE(free->IsRotating());
}

// ---------------------------------------------------------------------------------------
// Tutorial

class Tutorial : public Rotation {
  protected:
    // In other tutorial states the call changes nothing.
    void Next() {
        // The panel's next button: only in the two message states, and only while playing.
        if (core->GameState != GS::Playing) return;
        if (core->TutorialState() == TS::FirstLineMatched)
            core->TutorialState(TS::WaitingForSecondLineFlipped);
        else if (core->TutorialState() == TS::DisplayingWontMatchingMessage)
            core->TutorialState(TS::WaitingFirstLeftRotation);
    }
    std::vector<std::string> TutorialEvents() const {
        std::vector<std::string> out;
        // rfind with position 0 tests for a prefix; substr(9) then drops "tutorial " and leaves
        // text such as "Begin->FirstCubeFlipped".
        for (auto& e : events)
            if (e.what.rfind("tutorial ", 0) == 0) out.push_back(e.what.substr(9));
        return out;
    }
};

TEST_F(Tutorial, LayoutIsFixed) {
    core->StartLevel(core->Levels[0].get());
    // The walk-through below relies on these colours: (0, 1, 0) and (1, 1, 0) are both 0 and
    // match, while (0, 0, 0) is 0 and (1, 0, 0) is 1 and do not.
    const int expected[2][2][2] = {{{0, 2}, {0, 2}}, {{1, 1}, {0, 0}}};  // [x][y][z]
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z)
                EXPECT_EQ(CubeAt(x, y, z)->ColorIndex(), expected[x][y][z]) << x << y << z;
    EXPECT_EQ(core->TutorialState(), TS::Spawning);
}

TEST_F(Tutorial, WalkThroughWithItsGatingAndPauses) {
    Play(0);
    EXPECT_EQ(core->TutorialState(), TS::Begin);
    Cube* first = CubeAt(0, 1, 0);
    Cube* second = CubeAt(1, 1, 0);

    // Begin: only (0, 1, 0); no swipe turns anything.
    Tap(second);
    Tap(CubeAt(0, 0, 0));
    EXPECT_FALSE(second->Flipped());
    Swipe({-200, 0});
    EXPECT_EQ(Starts(), 0);
    Tap(first);
    EXPECT_TRUE(first->Flipped());
    EXPECT_EQ(core->TutorialState(), TS::FirstCubeFlipped);

    // FirstCubeFlipped: only (1, 1, 0); the first line then waits 1.5 s before "Matched".
    Tap(CubeAt(0, 0, 0));
    EXPECT_FALSE(CubeAt(0, 0, 0)->Flipped());
    Tap(second);
    const double tapped = world->TimeSinceStart();
    EXPECT_EQ(core->TutorialState(), TS::FirstLineMatched);
    // The next button during the wait is fine; the pair is still removed.
    Next();
    EXPECT_EQ(core->TutorialState(), TS::WaitingForSecondLineFlipped);
    // Stops one frame short of the wait, so the next Step is the one that must play "Matched".
    // TimeOf gives -1 for an event that has not happened.
    Seconds(1.5 - kFrame);
    EXPECT_EQ(TimeOf("anim Matched"), -1);
    Step();
    EXPECT_NEAR(TimeOf("anim Matched"), tapped + 1.5, 1e-5);
    Seconds(0.2);
    EXPECT_EQ(core->CubeCountInGrid(), 6);

    // WaitingForSecondLineFlipped: any pair; its second cube shows the message at once and
    // the resolution waits 1.5 s. (0, 0, 0) is colour 0, (1, 0, 0) colour 1.
    Tap(CubeAt(0, 0, 0));
    Tap(CubeAt(1, 0, 0));
    EXPECT_EQ(core->TutorialState(), TS::DisplayingWontMatchingMessage);
    Seconds(1.0);
    EXPECT_TRUE(CubeAt(1, 0, 0)->Flipped());  // 0.5 s would have turned it back already
    Seconds(0.6);
    EXPECT_FALSE(CubeAt(1, 0, 0)->Flipped());
    Tap(CubeAt(0, 0, 0));  // no taps while the message shows
    EXPECT_FALSE(CubeAt(0, 0, 0)->Flipped());
    Next();
    EXPECT_EQ(core->TutorialState(), TS::WaitingFirstLeftRotation);

    // WaitingFirstLeftRotation: no taps; a right swipe does nothing; a left one turns.
    Tap(CubeAt(0, 0, 0));
    EXPECT_FALSE(CubeAt(0, 0, 0)->Flipped());
    Swipe({200, 0});
    EXPECT_EQ(Starts(), 0);
    Swipe({-200, 0});
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(core->TutorialState(), TS::WaitingAnotherMatchAfterRotation);
    // Lets the turn finish, so that the next swipe is refused by the tutorial state and not by a
    // turn in progress.
    Seconds(0.5);

    // WaitingAnotherMatchAfterRotation: no swipes; a mismatch turns back after 0.5 s and
    // keeps the state; a match moves to FreePlay before "Matched".
    Swipe({-200, 0});
    EXPECT_EQ(Starts(), 1);
    std::vector<Cube*> visible;
    // Removed cubes leave empty references in core->cubes, hence the null check before
    // GetComponent.
    for (auto& r : core->cubes)
        if (Cube* c = r.Get() ? r->GetComponent<Cube>() : nullptr; c && Visible(c))
            visible.push_back(c);
    Cube *a = nullptr, *b = nullptr, *same = nullptr;
    // The !a condition keeps the first mismatched pair, although the loops run on.
    for (Cube* x : visible)
        for (Cube* y : visible)
            if (x != y && x->ColorIndex() != y->ColorIndex() && !a) a = x, b = y;
    // Finds a partner for a; it cannot be b, whose colour differs.
    for (Cube* y : visible)
        if (y != a && y->ColorIndex() == a->ColorIndex()) same = y;
    ASSERT_TRUE(a && b && same);
    Tap(a);
    Tap(b);
    Seconds(0.55);
    EXPECT_FALSE(a->Flipped() || b->Flipped());
    EXPECT_EQ(core->TutorialState(), TS::WaitingAnotherMatchAfterRotation);
    Tap(a);
    Tap(same);
    // The match resolves on the frame after the second tap, so the state is read one step later.
    Step();
    EXPECT_EQ(core->TutorialState(), TS::FreePlay);
    Seconds(0.2);
    EXPECT_EQ(core->CubeCountInGrid(), 4);
    Swipe({0, 200});  // every swipe is allowed now
    EXPECT_EQ(Starts(), 2);

    // The whole list is compared, so a repeated or additional transition, such as one caused by
    // the mismatch above, would fail too.
    EXPECT_EQ(TutorialEvents(), (std::vector<std::string>{
                                    "NotTutorial->Spawning", "Spawning->Begin",
                                    "Begin->FirstCubeFlipped", "FirstCubeFlipped->FirstLineMatched",
                                    "FirstLineMatched->WaitingForSecondLineFlipped",
                                    "WaitingForSecondLineFlipped->DisplayingWontMatchingMessage",
                                    "DisplayingWontMatchingMessage->WaitingFirstLeftRotation",
                                    "WaitingFirstLeftRotation->WaitingAnotherMatchAfterRotation",
                                    "WaitingAnotherMatchAfterRotation->FreePlay"}));
}

TEST_F(Tutorial, SameDragFromRightToLeftTurnsInTheLeftState) {
    Play(0);
    // Jumps straight to the state under test, skipping the taps that normally lead there.
    core->TutorialState(TS::WaitingFirstLeftRotation);
    const glm::vec2 mid(540, 960);
    Press(mid);
    Step();
    Move(mid + glm::vec2(100, 0));  // right: refused, still armed
    Step();
    EXPECT_EQ(Starts(), 0);
    // No release in between: a refused swipe leaves the press usable, unlike one that has started
    // a turn.
    Move(mid + glm::vec2(-100, 0));
    Step();
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(core->TutorialState(), TS::WaitingAnotherMatchAfterRotation);
}

}  // namespace
}  // namespace coretest
