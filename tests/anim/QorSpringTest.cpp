/*
 * Runs springs through the fixed steps of a test world and checks the values they report, the
 * steps in which they start and end, and what remains on the node. Callbacks record into locals
 * captured by reference, so the stepping stays inside the test body that owns them. The fixture's
 * step counter tells in which step a callback ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AnimTestWorld.h"
#include "anim/QorSpring.h"
#include "engine/scene/Node.h"
#include "engine/system/Random.h"

namespace {

class QorSpringTest : public AnimTestWorld {
  protected:
    // A spring that ends removes its component, so 0 here means that it has finished.
    size_t Springs() const { return node->GetComponents<QorSpring>().size(); }
    // One fixed step per frame.
    void Steps(int n) { Frames(n, 0.02f); }
};

}  // namespace

TEST_F(QorSpringTest, Defaults) {
    SpringParams p;
    EXPECT_EQ(p.from, 0.0f);
    EXPECT_EQ(p.to, 1.0f);
    EXPECT_EQ(p.stiffness, 5.0f);
    EXPECT_EQ(p.damping, 0.42f);
    // The position is measured from the target: from - to = 0 - 1.
    EXPECT_EQ(p.position, -1.0f);
    EXPECT_EQ(p.velocity, 0.0f);
    EXPECT_EQ(p.distanceThreshold, 0.001f);
    EXPECT_EQ(p.velocityThreshold, 0.01f);
    EXPECT_EQ(QorSpring::NO_BOUNCE_DAMPING, 0.5f);
}

// At 0.02 s steps: the default spring overshoots to about 1.028 and rests after 25 steps;
// with the no-bounce damping the highest value reported is about 1.00035, resting after 21.
TEST_F(QorSpringTest, SettlesAfterKnownStepsOnExactlyTheTarget) {
    struct Case {
        float damping;
        int steps;
        float peak, peakTolerance;
    };
    for (const Case& c : {Case{0.42f, 25, 1.028f, 2e-4f}, Case{0.5f, 21, 1.00035f, 2e-5f}}) {
        eng::Node* n = world.CreateNode("spring");
        std::vector<float> values;
        int endStep = -1, startStep = -1;
        // The number of the next step. In the second pass the counter stands at 40, so the start
        // is due in step 41 and the end in step 41 + 21 - 1 = 61.
        const int first = counter->steps + 1;
        QorSpring::New(n)
            .Damping(c.damping)
            .OnStart([&] { startStep = counter->steps; })
            .OnUpdate([&](float v) { values.push_back(v); })
            .OnEnd([&] { endStep = counter->steps; });
        Steps(40);
        // An ASSERT, because the checks below read the first, last and second-last values, which a
        // shorter list may not have.
        ASSERT_EQ(values.size(), size_t(c.steps)) << c.damping;
        EXPECT_EQ(startStep, first);
        EXPECT_EQ(endStep, first + c.steps - 1);
        EXPECT_EQ(values.back(), 1.0f);
        EXPECT_GT(values.front(), 0.0f);  // the first step already moves
        EXPECT_NEAR(*std::max_element(values.begin(), values.end()), c.peak, c.peakTolerance);
        // the value before the last is still outside the rest band or too fast
        EXPECT_NE(values[values.size() - 2], 1.0f);
        EXPECT_TRUE(n->GetComponents<QorSpring>().empty());
    }
}

TEST_F(QorSpringTest, DeltasReportEachStepsChangeBeforeTheSnap) {
    std::vector<float> values, deltas;
    QorSpring::New(node)
        .From(2)
        .To(-3)
        .OnUpdate([&](float v) { values.push_back(v); })
        .OnUpdateDelta([&](float d) { deltas.push_back(d); });
    Steps(60);
    ASSERT_GE(values.size(), 3u);
    ASSERT_EQ(values.size(), deltas.size());
    EXPECT_EQ(values.back(), -3.0f);
    // all but the last step report value changes; the last one is the unsnapped change
    float sum = 0;
    for (size_t i = 0; i + 1 < deltas.size(); ++i) sum += deltas[i];
    EXPECT_NEAR(sum, values[values.size() - 2] - 2.0f, 1e-5);
    // The last reported value is already the target, so the place reached before the snap is
    // rebuilt from the value before it and the last delta.
    const float beforeSnap = values[values.size() - 2] + deltas.back();
    EXPECT_NE(beforeSnap, -3.0f);
    EXPECT_NEAR(beforeSnap, -3.0f, 5 * 0.001f);  // within the rest band of a span of 5
}

TEST_F(QorSpringTest, ZeroSpanRestsInTheFirstStep) {
    std::vector<float> values;
    int ends = 0;
    // A span of 0 scales both thresholds to 0, and the spring starts with no distance and no
    // speed. It can end only if 0 against a threshold of 0 counts as rest.
    SpringParams& p = QorSpring::New(node).From(3).To(3);
    EXPECT_EQ(p.distanceThreshold, 0.0f);
    EXPECT_EQ(p.velocityThreshold, 0.0f);
    p.OnUpdate([&](float v) { values.push_back(v); }).OnEnd([&] { ++ends; });
    Steps(3);
    // Three steps ran, but a spring at rest reports once and is gone.
    EXPECT_EQ(values, std::vector<float>{3.0f});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Springs(), 0u);
}

TEST_F(QorSpringTest, DelayCountsDownBeforeTheFirstMove) {
    std::vector<int> updateSteps;
    QorSpring::New(node).Delay(0.05f).OnUpdate(
        [&](float) { updateSteps.push_back(counter->steps); });
    Steps(4);
    // Three steps of 0.02 s are needed to cover 0.05 s, so the first value comes in step 4.
    EXPECT_EQ(updateSteps, std::vector<int>{4});
}

// The tap hint's spring: undamped, it swings between -1 and about 3 for as long as it lives.
TEST_F(QorSpringTest, UndampedSpringSwingsForEver) {
    float lo = 10, hi = -10;
    int ends = 0;
    QorSpring::New(node)
        .Stiffness(1)
        .Damping(0)
        .From(-1)
        .To(1)
        .OnUpdate([&](float v) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        })
        .OnEnd([&] { ++ends; });
    // 40 seconds of spring time, enough for slow damping or growth to show in the extremes.
    Steps(2000);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(Springs(), 1u);
    // The start lies 2 below the target of 1, so without damping the swing reaches 2 above it, at
    // 3. The tolerances allow for steps that miss the exact turning points.
    EXPECT_NEAR(lo, -1.0f, 0.05f);
    EXPECT_NEAR(hi, 3.0f, 0.1f);
}

TEST_F(QorSpringTest, FromAndToRepeatUntilFrozenAndKeepVelocity) {
    SpringParams p;
    p.From(4).From(2).To(6).Damping(0.1f).Damping(0.3f);
    // Only the last From and To count: 2 - 6 = -4. The thresholds follow the span of 4, as 4 *
    // 0.001 and 4 * 0.01.
    EXPECT_EQ(p.position, -4.0f);
    EXPECT_FLOAT_EQ(p.distanceThreshold, 0.004f);
    EXPECT_FLOAT_EQ(p.velocityThreshold, 0.04f);
    EXPECT_EQ(p.damping, 0.3f);
    p.velocity = 7;
    // Moves the start to 5 - 6 = -1 while the velocity of 7 stays.
    p.From(5);
    EXPECT_EQ(p.position, -1.0f);
    EXPECT_EQ(p.velocity, 7.0f);
    EXPECT_TRUE(errors.empty());

    // A refused call logs an error and changes nothing, yet the chain goes on, so both messages
    // appear in order.
    p.FreezeFromTo().From(0).To(0);
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot change SpringParams.From after freeze.",
                                                "Cannot change SpringParams.To after freeze."}));
    EXPECT_EQ(p.from, 5.0f);
    EXPECT_EQ(p.to, 6.0f);
    EXPECT_EQ(p.position, -1.0f);
}

TEST_F(QorSpringTest, ScaleToSpringsFromTheCapturedScaleAndRefusesFrom) {
    node->localScale = glm::vec3(2);
    int ends = 0;
    // ScaleTo springs a share from 0 to 1 between the captured scale and the target, so its From
    // is frozen before the caller gets the parameters.
    QorSpring::ScaleTo(node, {4, 3, 2}).From(2).OnEnd([&] { ++ends; });
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot change SpringParams.From after freeze."});
    node->localScale = glm::vec3(100);  // the start was taken at the call
    Steps(1);
    // one default step moves the value from 0 to 0.1
    EXPECT_NEAR(node->localScale.x, 2.2f, 1e-5);
    // Each axis covers a tenth of its own span: x goes 2 + 0.1 * 2, y goes 2 + 0.1 * 1, and z has
    // no way to go.
    EXPECT_NEAR(node->localScale.y, 2.1f, 1e-5);
    EXPECT_EQ(node->localScale.z, 2.0f);
    Steps(40);
    EXPECT_EQ(node->localScale, glm::vec3(4, 3, 2));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Springs(), 0u);
}

TEST_F(QorSpringTest, ShakePositionStaysWithinItsShrinkingAmplitudeAndComesBack) {
    eng::Random::Seed(7);
    eng::Node* parent = world.CreateNode("p");
    // An offset parent makes local and world positions differ, so a shake that mixed them up would
    // miss `home`.
    parent->localPosition = {5, 0, 0};
    eng::Node* n = parent->CreateChild("shaken");
    n->localPosition = {1, 2, 3};
    const glm::vec3 home = n->Position();
    const glm::vec3 amount(0.5f, 1.0f, 0.0f);
    float lastValue = 0;
    bool within = true, moved = false;
    QorSpring::ShakePosition(n, amount);
    // follow the spring's value with a second, identical spring on the same node
    QorSpring::New(n).OnUpdate([&](float v) { lastValue = v; });
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        // In the step that ends both springs the node is already back, so there is no amplitude
        // left to compare.
        if (n->GetComponents<QorSpring>().empty()) break;
        const glm::vec3 off = n->Position() - home;
        // At a value of 0.5 the limits are 0.25 on x and 0.5 on y. The abs covers the overshoot
        // past 1, where the factor turns negative, and 1e-5 absorbs rounding.
        const glm::vec3 amp = glm::abs(amount * (1.0f - lastValue)) + 1e-5f;
        within = within && std::fabs(off.x) <= amp.x && std::fabs(off.y) <= amp.y && off.z == 0;
        moved = moved || glm::length(off) > 0.01f;
    }
    EXPECT_TRUE(within);
    // Without this, a shake that never moved the node would pass the limits above.
    EXPECT_TRUE(moved);
    EXPECT_TRUE(n->GetComponents<QorSpring>().empty());
    EXPECT_NEAR(glm::length(n->Position() - home), 0.0f, 1e-5);
}

TEST_F(QorSpringTest, DestroyedNodeEndsItsSpringWithoutCallbacks) {
    int updates = 0, ends = 0;
    QorSpring::ScaleTo(node, glm::vec3(3)).OnUpdateDelta([&](float) { ++updates; }).OnEnd([&] {
        ++ends;
    });
    // A second spring that writes to the node itself, so one that outlived the node would be
    // touching a destroyed object.
    QorSpring::ShakePosition(node, glm::vec3(1));
    Steps(5);
    world.Destroy(node);
    Steps(100);
    // One update for each of the 5 steps before the node was destroyed, and none in the 100 after.
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(ends, 0);
}

TEST_F(QorSpringTest, CallbackThatDestroysItsNodeAtOnceStopsTheStep) {
    // A Ref, because the node dies inside a callback and a plain pointer could not tell.
    eng::Ref<eng::Node> ref = node->ref();
    int deltas = 0;
    QorSpring::ShakePosition(node, glm::vec3(1));
    // The first callback destroys the spring's own node in mid-step. The delta callback is due
    // after it, so a count above 0 would mean that the step went on.
    QorSpring::New(node)
        .OnUpdate([&](float) { world.DestroyImmediate(ref.Get()); })
        .OnUpdateDelta([&](float) { ++deltas; });
    Steps(5);
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(deltas, 0);
}
