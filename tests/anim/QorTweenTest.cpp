/*
 * Runs tweens on the node of a small test world and checks which callbacks fire, on which fixed
 * step and with which values. A test starts a tween through New, MoveTo, RotateTo or ScaleTo,
 * chains settings on the TweenParams it gets back, advances the world with Frames or Step, and
 * compares what the callbacks recorded. Two tests work on a bare TweenParams, without node or
 * world time. The callbacks write to locals of the test by reference, so a tween must not be
 * stepped once those locals are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AnimTestWorld.h"
#include "anim/QorTween.h"
#include "engine/scene/Node.h"
#include "engine/system/Math.h"

namespace {

class QorTweenTest : public AnimTestWorld {
  protected:
    // Counts the tween components still on the node. A finished tween takes its component off, so
    // 0 means that the node's tweens are over.
    size_t Tweens() const { return node->GetComponents<QorTween>().size(); }
};

// One OnUpdate call: the fixed step and the frame it ran in, and the value it was given.
struct Update {
    int step;
    int64_t frame;
    float value;
};

}  // namespace

// With no builder call: 0 to 1 along EaseOutExpo. Fifty steps of 0.02 s add up to just under
// 1 in single precision, so the tween takes a 51st step, which evaluates the curve at t = 1.
TEST_F(QorTweenTest, DefaultTweenRunsZeroToOneAlongEaseOutExpo) {
    std::vector<std::string> events;
    std::vector<float> values;
    QorTween::New(node)
        .OnStart([&] { events.push_back("start@" + std::to_string(counter->steps)); })
        .OnUpdate([&](float v) { values.push_back(v); })
        .OnEnd([&] { events.push_back("end@" + std::to_string(counter->steps)); });
    // 90 frames of 1/60 s are 1.5 s, well past the 1.02 s that 51 steps take, so a surplus
    // callback would show up too.
    Frames(90);
    ASSERT_EQ(values.size(), 51u);
    // The first value belongs to t = 0.02, because a step advances time before it evaluates the
    // curve. The start value itself is not reported.
    EXPECT_EQ(values.front(), TweenEaseOutExpo(0.0f, 1.0f, 0.02f));
    // EaseOutExpo leaves a gap of 2^-10 at t = 1, so the last value is 1 - 1/1024 and not 1.
    EXPECT_EQ(values.back(), 1023.0f / 1024.0f);
    // OnStart shares the step of the first update and OnEnd that of the last, so there is no extra
    // step at either end.
    EXPECT_EQ(events, (std::vector<std::string>{"start@1", "end@51"}));
    EXPECT_EQ(Tweens(), 0u);
    EXPECT_FALSE(node->IsDestroyed());
}

// 1/60 s frames carry five 0.02 s steps per six frames: frames 0, 6, 12 and 18 run none.
TEST_F(QorTweenTest, StepsFollowTheFixedClockNotTheFrames) {
    std::vector<Update> updates;
    QorTween::New(node).Duration(0.4f).Type(QorTweenType::Linear).OnUpdate([&](float v) {
        updates.push_back({counter->steps, world.FrameCount(), v});
    });
    // Frames 0 to 22 carry 19 steps, which is 0.38 s of the 0.4 s, so the tween is still there.
    // The 20th step falls in frame 23.
    Frames(23);
    EXPECT_EQ(Tweens(), 1u);
    Frames(10);
    ASSERT_EQ(updates.size(), 20u);
    std::vector<int64_t> frames;
    for (auto& u : updates) frames.push_back(u.frame);
    EXPECT_EQ(frames, (std::vector<int64_t>{1,  2,  3,  4,  5,  7,  8,  9,  10, 11,
                                            13, 14, 15, 16, 17, 19, 20, 21, 22, 23}));
    // The tenth step stands at 0.2 s of 0.4 s. The tolerance allows for the rounding of ten
    // additions of 0.02.
    EXPECT_NEAR(updates[9].value, 0.5f, 1e-6);
    EXPECT_EQ(updates.back().value, 1.0f);
    EXPECT_EQ(Tweens(), 0u);
}

// The delay of 0.05 s takes three steps to use up (0.03, 0.01, then below zero), and the step that
// uses it up does not run the curve. Step 4 is the first to run and reports 10 + 10 * 0.02 / 0.2 =
// 11.
TEST_F(QorTweenTest, DelayOnlyCountsDownAndFirstValueIsOneStepIn) {
    int startStep = -1;
    std::vector<Update> updates;
    // The reference to the tween's own parameters is kept so that they can be changed in mid-run.
    // It is used just once more, while the tween is known to be running.
    TweenParams& p = QorTween::New(node)
                         .From(10)
                         .To(20)
                         .Duration(0.2f)
                         .Delay(0.05f)
                         .Type(QorTweenType::Linear)
                         .OnStart([&] { startStep = counter->steps; })
                         .OnUpdate([&](float v) {
                             updates.push_back({counter->steps, world.FrameCount(), v});
                         });
    Frames(6);  // 5 steps: three idle, two running
    EXPECT_EQ(startStep, 4);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].step, 4);
    EXPECT_FLOAT_EQ(updates[0].value, 11.0f);

    // a positive delay set while running pauses the tween the same way
    p.delay = 0.03f;
    Frames(60);
    // The pause adds no updates and loses none: 0.2 s still makes ten steps of 0.02 s, two before
    // the pause and eight after it.
    ASSERT_EQ(updates.size(), 10u);
    EXPECT_EQ(updates[2].step, 8);  // steps 6 and 7 idle
    EXPECT_EQ(updates.back().value, 20.0f);
    // Coming out of the second delay does not call OnStart again.
    EXPECT_EQ(startStep, 4);
}

// Without a usable duration the tween goes straight to its end value. The step still makes the
// full set of calls in the usual order: start, update, delta, end. The single delta is the whole
// change, 6 - 2 = 4.
TEST_F(QorTweenTest, ZeroOrNegativeDurationDoesEverythingInOneStep) {
    for (float duration : {0.0f, -1.0f}) {
        // Fresh for each duration. The callbacks refer to this vector, so the tween has to be over
        // before the iteration ends, which the last check confirms.
        std::vector<std::string> events;
        QorTween::New(node)
            .From(2)
            .To(6)
            .Type(QorTweenType::Linear)
            .Duration(duration)
            .OnStart([&] { events.push_back("start"); })
            .OnUpdate([&](float v) { events.push_back("update " + std::to_string(v)); })
            .OnUpdateDelta([&](float d) { events.push_back("delta " + std::to_string(d)); })
            .OnEnd([&] { events.push_back("end@" + std::to_string(counter->steps)); });
        // Steps go on counting across the two iterations, so the expected end step is taken
        // relative to this one.
        const int before = counter->steps;
        Frames(3);
        EXPECT_EQ(events, (std::vector<std::string>{"start", "update 6.000000", "delta 4.000000",
                                                    "end@" + std::to_string(before + 1)}))
            << duration;
        EXPECT_EQ(Tweens(), 0u);
    }
}

// EaseOutBack runs past its target and comes back, so some deltas are negative. Their sum must
// still be the net change, 5 - 2 = 3, for a caller that adds them to a value of its own.
TEST_F(QorTweenTest, DeltasAddUpToTheChangeEvenThroughOvershoot) {
    float sum = 0, first = 0, last = 0, peak = 0;
    int n = 0;
    QorTween::New(node)
        .From(2)
        .To(5)
        .Duration(0.3f)
        .Type(QorTweenType::EaseOutBack)
        .OnUpdate([&](float v) {
            // OnUpdate runs before OnUpdateDelta within a step, so the first value is already
            // stored when the first delta is checked.
            if (n++ == 0) first = v;
            last = v;
            peak = std::max(peak, v);
        })
        .OnUpdateDelta([&](float d) {
            // A sum of 0 marks the first delta. It is measured from the From value of 2, not from
            // 0.
            if (sum == 0) {
                EXPECT_FLOAT_EQ(d, first - 2.0f);
            }
            sum += d;
        });
    Frames(40);
    // The curve peaks at about 1.1, which gives 2 + 3 * 1.1 = 5.3. The lower bound of 5.1 leaves
    // room because steps need not hit the peak.
    EXPECT_GT(peak, 5.1f);
    EXPECT_FLOAT_EQ(last, 5.0f);
    EXPECT_NEAR(sum, last - 2.0f, 1e-5);
}

// `current` is the value of the previous step while the delta callback runs, and the new
// value by the next step's callbacks.
TEST_F(QorTweenTest, CurrentMovesOnAfterTheDeltaCallback) {
    // The callbacks capture this pointer by reference. It is null while the chain is being built
    // and is set before the first step can call them.
    TweenParams* params = nullptr;
    std::vector<float> values, currentInDelta, currentInUpdate;
    params = &QorTween::New(node)
                  .From(1)
                  .To(3)
                  .Duration(0.1f)
                  .Type(QorTweenType::Linear)
                  .OnUpdate([&](float v) {
                      values.push_back(v);
                      currentInUpdate.push_back(params->current);
                  })
                  .OnUpdateDelta([&](float) { currentInDelta.push_back(params->current); });
    Frames(10);
    // At least five, since rounding in the sum of 0.02 s steps may cost one step more than 0.1 /
    // 0.02.
    ASSERT_GE(values.size(), 5u);
    ASSERT_EQ(currentInDelta.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Before the first step `current` holds the From value, 1.
        const float previous = i == 0 ? 1.0f : values[i - 1];
        EXPECT_EQ(currentInDelta[i], previous) << i;
        EXPECT_EQ(currentInUpdate[i], previous) << i;
    }
}

TEST_F(QorTweenTest, TweensOnOneNodeRunIndependently) {
    int endsShort = 0, endsLong = 0;
    QorTween::New(node).Duration(0.1f).OnEnd([&] { ++endsShort; });
    QorTween::New(node).Duration(0.2f).OnEnd([&] { ++endsLong; });
    // One long frame of 0.12 s holds enough fixed steps to finish the 0.1 s tween but not the 0.2
    // s one. The second such frame brings the total to 0.24 s and ends the other.
    world.Step(0.12f);
    EXPECT_EQ(endsShort, 1);
    EXPECT_EQ(endsLong, 0);
    EXPECT_EQ(Tweens(), 1u);
    world.Step(0.12f);
    EXPECT_EQ(endsLong, 1);
    EXPECT_EQ(Tweens(), 0u);
}

// Each builder value can be given once; the second call logs its text and keeps the first.
TEST_F(QorTweenTest, SecondValuesAreRefusedWithTheirMessages) {
    // One builder method under test: the exact log text, a first and a second call with different
    // values, and a check that the first one is still in force. The texts differ in whether they
    // end with a full stop and are compared whole.
    struct Case {
        const char* message;
        std::function<void(TweenParams&)> first, second;
        std::function<bool(const TweenParams&)> firstKept;
    };
    int calledWith = 0;
    // Makes callbacks that can be told apart: when called, each stores its id in calledWith.
    auto tag = [&](int id) { return [&calledWith, id] { calledWith = id; }; };
    auto tagF = [&](int id) { return [&calledWith, id](float) { calledWith = id; }; };
    // From also has to set `current`, so that the first delta is measured from the new start.
    const Case cases[] = {
        {"Cannot change TweenParams.From.", [](TweenParams& p) { p.From(2); },
         [](TweenParams& p) { p.From(3); },
         [](const TweenParams& p) { return p.from == 2 && p.current == 2 && p.fromSet; }},
        {"Cannot change TweenParams.To.", [](TweenParams& p) { p.To(2); },
         [](TweenParams& p) { p.To(3); }, [](const TweenParams& p) { return p.to == 2; }},
        {"Cannot change TweenParams.Duration.", [](TweenParams& p) { p.Duration(2); },
         [](TweenParams& p) { p.Duration(3); },
         [](const TweenParams& p) { return p.duration == 2; }},
        {"Cannot change TweenParams.Delay.", [](TweenParams& p) { p.Delay(2); },
         [](TweenParams& p) { p.Delay(3); }, [](const TweenParams& p) { return p.delay == 2; }},
        {"Cannot change TweenParams.Type",
         [](TweenParams& p) { p.Type(QorTweenType::EaseInCubic); },
         [](TweenParams& p) { p.Type(QorTweenType::Linear); },
         [](const TweenParams& p) { return p.func == TweenEaseInCubic && p.funcSet; }},
        {"Cannot change TweenParams.OnStart", [&](TweenParams& p) { p.OnStart(tag(1)); },
         [&](TweenParams& p) { p.OnStart(tag(2)); },
         [&](const TweenParams& p) { return p.onStart(), calledWith == 1; }},
        {"Cannot change TweenParams.OnUpdate", [&](TweenParams& p) { p.OnUpdate(tagF(1)); },
         [&](TweenParams& p) { p.OnUpdate(tagF(2)); },
         [&](const TweenParams& p) { return p.onUpdate(0), calledWith == 1; }},
        {"Cannot change TweenParams.OnUpdateDelta",
         [&](TweenParams& p) { p.OnUpdateDelta(tagF(1)); },
         [&](TweenParams& p) { p.OnUpdateDelta(tagF(2)); },
         [&](const TweenParams& p) { return p.onUpdateDelta(0), calledWith == 1; }},
        {"Cannot change TweenParams.OnEnd", [&](TweenParams& p) { p.OnEnd(tag(1)); },
         [&](TweenParams& p) { p.OnEnd(tag(2)); },
         [&](const TweenParams& p) { return p.onEnd(), calledWith == 1; }},
    };
    // Each case gets new parameters. The first call must log nothing and the second exactly one
    // message, so errors is emptied at the end of each round.
    for (const Case& c : cases) {
        TweenParams p;
        c.first(p);
        EXPECT_TRUE(errors.empty()) << c.message;
        c.second(p);
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        // Cleared so that firstKept sees the id stored by the callback it calls itself, not one
        // left by an earlier case.
        calledWith = 0;
        EXPECT_TRUE(c.firstKept(p)) << c.message;
        errors.clear();
    }
    TweenParams p;
    // The refused second From in the middle still returns the same object, so the rest of the
    // chain goes on working.
    EXPECT_EQ(&p.From(1).To(2).From(5).Duration(1).Type(QorTweenType::Linear), &p);
}

// An unknown type or an empty callback is ignored without a log line and does not count as given,
// so a later proper value is still accepted.
TEST_F(QorTweenTest, UnknownTypeAndEmptyCallbacksChangeNothing) {
    TweenParams p;
    // 31 is one past the last type and -1 one before the first. The default curve stays and
    // funcSet stays false.
    p.Type(static_cast<QorTweenType>(31)).Type(static_cast<QorTweenType>(-1));
    EXPECT_FALSE(p.funcSet);
    EXPECT_EQ(p.func, TweenEaseOutExpo);
    // An unknown type after a valid one is dropped silently too, where a second valid type would
    // be logged.
    p.Type(QorTweenType::Linear).Type(static_cast<QorTweenType>(99));
    EXPECT_EQ(p.func, TweenLinear);

    bool ended = false;
    // Neither the null pointer nor the empty function takes the slot: the real callbacks that
    // follow are accepted without a message.
    p.OnEnd(nullptr).OnEnd([&] { ended = true; }).OnUpdate({}).OnUpdate([](float) {});
    EXPECT_TRUE(errors.empty());
    p.onEnd();
    EXPECT_TRUE(ended);
}

TEST_F(QorTweenTest, MoveToWritesLocalOrWorldPosition) {
    eng::Node* parent = world.CreateNode("parent");
    parent->localPosition = {10, 0, 0};
    parent->localScale = glm::vec3(2);
    eng::Node* a = parent->CreateChild("a");
    eng::Node* b = parent->CreateChild("b");
    // With the parent at x = 10 and scaled by 2, local x = 1 is world x = 10 + 2 * 1 = 12 for both
    // children.
    a->localPosition = b->localPosition = {1, 0, 0};
    // The last argument picks the space: true moves localPosition from 1 to 3, false moves the
    // world position from 12 to 0 in x and from 0 to 5 in y.
    QorTween::MoveTo(a, {3, 0, 0}, true).Type(QorTweenType::Linear).Duration(0.2f);
    QorTween::MoveTo(b, {0, 5, 0}, false).Type(QorTweenType::Linear).Duration(0.2f);
    Frames(6);  // five steps
    EXPECT_NEAR(a->localPosition.x, 2.0f, 1e-5);
    EXPECT_NEAR(b->Position().x, 6.0f, 1e-5);  // world x from 12 towards 0
    Frames(30);
    EXPECT_EQ(a->localPosition, glm::vec3(3, 0, 0));
    // The world position passes through the parent's scale and offset and back, so it is compared
    // with a tolerance, unlike the local one.
    EXPECT_NEAR(glm::length(b->Position() - glm::vec3(0, 5, 0)), 0.0f, 1e-5);
}

// EaseOutExpo ends at 1023/1024 of the way and no final correction is made: a target of 1024
// leaves the node at 1023.
TEST_F(QorTweenTest, MoveToWithDefaultCurveStopsShortOfItsTarget) {
    QorTween::MoveTo(node, {1024, 0, 0}, true);
    Frames(90);
    EXPECT_EQ(node->localPosition, glm::vec3(1023, 0, 0));
}

TEST_F(QorTweenTest, MoveToCapturesAtTheCallAndRefusesFromToAndOnUpdate) {
    node->localPosition = {1, 0, 0};
    QorTween::MoveTo(node, {11, 0, 0}, true)
        .Type(QorTweenType::Linear)
        .Duration(0.2f)
        .Delay(0.1f)
        .From(5)
        .To(7)
        .OnUpdate([](float) {});
    // MoveTo uses From, To and OnUpdate for its own work, so these three count as given. Type,
    // Duration and Delay are still open to the caller.
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot change TweenParams.From.",
                                                "Cannot change TweenParams.To.",
                                                "Cannot change TweenParams.OnUpdate"}));
    world.Step(0.02f);
    node->localPosition = {100, 0, 0};              // moved while the tween waits
    for (int i = 0; i < 5; ++i) world.Step(0.02f);  // four more idle steps, then one running
    // One running step is a tenth of 0.2 s, so x = 1 + 10 * 0.1 = 2. A start read after the delay
    // would have left the node near 100.
    EXPECT_NEAR(node->localPosition.x, 2.0f, 1e-5);
    Frames(30);
    EXPECT_EQ(node->localPosition.x, 11.0f);
}

TEST_F(QorTweenTest, RotateToInterpolatesEulerAnglesPerComponent) {
    node->localRotation = eng::math::Euler(0, 350, 0);
    QorTween::RotateTo(node, {0, 0, 0}, true).Type(QorTweenType::Linear).Duration(0.4f);
    // Ten steps of 0.02 s are half of the 0.4 s.
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    // halfway from 350 to 0 is 175, not the short way round through 355
    EXPECT_LT(eng::math::Angle(node->localRotation, eng::math::Euler(0, 175, 0)), 0.01f);
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_LT(eng::math::Angle(node->localRotation, eng::math::Identity()), 0.01f);

    // The child starts with the parent's 90 degree turn in world space. To reach world rotation
    // zero, its local rotation has to end at -90 and cancel the parent's.
    eng::Node* parent = world.CreateNode("turned");
    parent->localRotation = eng::math::Euler(0, 90, 0);
    eng::Node* child = parent->CreateChild("c");
    QorTween::RotateTo(child, {0, 0, 0}, false).Type(QorTweenType::Linear).Duration(0.2f);
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_LT(eng::math::Angle(child->Rotation(), eng::math::Identity()), 0.01f);
    EXPECT_LT(eng::math::Angle(child->localRotation, eng::math::Euler(0, -90, 0)), 0.01f);
}

TEST_F(QorTweenTest, ScaleToReachesTheTargetScale) {
    QorTween::ScaleTo(node, {2, 3, 0.5f}).Type(QorTweenType::EaseInCubic).Duration(0.1f);
    Frames(20);
    EXPECT_EQ(node->localScale, glm::vec3(2, 3, 0.5f));
    EXPECT_EQ(Tweens(), 0u);
}

TEST_F(QorTweenTest, DestroyedNodeEndsItsTweenWithoutCallbacks) {
    int updates = 0, ends = 0;
    // MoveTo leaves OnUpdateDelta and OnEnd free, so they can watch the tween from outside.
    QorTween::MoveTo(node, {5, 5, 5}, true).OnUpdateDelta([&](float) { ++updates; }).OnEnd([&] {
        ++ends;
    });
    Frames(10);
    const int seen = updates;
    EXPECT_GT(seen, 0);
    world.Destroy(node);
    // More than the rest of the default one-second run, so a surviving tween would have reached
    // its OnEnd.
    Frames(100);
    EXPECT_EQ(updates, seen);
    EXPECT_EQ(ends, 0);
}

// A callback that removes the node at once leaves the tween running on a removed node:
// it must stop there without touching the node or making further callbacks.
TEST_F(QorTweenTest, CallbackThatDestroysItsNodeAtOnceStopsTheStep) {
    // The reference can still be asked whether the node is alive after the node has gone.
    eng::Ref<eng::Node> ref = node->ref();
    int deltas = 0, ends = 0;
    QorTween::MoveTo(node, {1, 0, 0}, true)
        .Duration(0)
        .OnUpdateDelta([&](float) {
            ++deltas;
            world.DestroyImmediate(ref.Get());
        })
        .OnEnd([&] { ++ends; });
    Frames(5);
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(deltas, 1);
    EXPECT_EQ(ends, 0);
}

TEST_F(QorTweenTest, CloneOfATweeningNodeDoesNotCarryTheTween) {
    QorTween::MoveTo(node, {10, 0, 0}, true).Type(QorTweenType::Linear).Duration(0.2f);
    Frames(4);
    eng::Node* copy = world.Instantiate(node);
    // Taken from the copy itself, which was made in mid-move. It has to stay there while the
    // original goes on to 10.
    const glm::vec3 copyStart = copy->localPosition;
    Frames(1);
    EXPECT_TRUE(copy->GetComponents<QorTween>().empty());
    Frames(30);
    EXPECT_EQ(node->localPosition.x, 10.0f);
    EXPECT_EQ(copy->localPosition, copyStart);
    EXPECT_TRUE(copy->GetComponents<QorTween>().empty());
}

TEST_F(QorTweenTest, NewWithoutNodeIsRefusedSafely) {
    int updates = 0;
    // Even when refused, the call returns parameters that can be chained on. The caller's OnUpdate
    // is accepted here, as the single logged message shows, but nothing ever calls it.
    QorTween::MoveTo(nullptr, {1, 1, 1}, true).Duration(1).OnUpdate([&](float) { ++updates; });
    EXPECT_EQ(errors, std::vector<std::string>{"QorTween.New needs a node."});
    Frames(5);
    EXPECT_EQ(updates, 0);
}
