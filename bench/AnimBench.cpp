#include <benchmark/benchmark.h>

#include "anim/QorSpring.h"
#include "anim/QorTween.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace {

constexpr int kAnimations = 1000;

// One frame of one fixed step with 1,000 tweens moving 1,000 nodes; the tweens are long
// enough never to finish during the run.
void BM_StepTweens(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < kAnimations; ++i) {
        eng::Node* n = world.CreateNode("cube");
        QorTween::MoveTo(n, {float(i), 10.0f, 0.0f}, true)
            .Duration(1e7f)
            .Type(QorTweenType::EaseOutBack);
    }
    world.Step(0.02f);
    for (auto _ : state) world.Step(0.02f);
    state.SetItemsProcessed(state.iterations() * kAnimations);
}
BENCHMARK(BM_StepTweens);

// The same with 1,000 undamped springs scaling 1,000 nodes (they never come to rest).
void BM_StepSprings(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < kAnimations; ++i) {
        eng::Node* n = world.CreateNode("cube");
        QorSpring::ScaleTo(n, glm::vec3(2.0f)).Damping(0.0f).Stiffness(1.0f);
    }
    world.Step(0.02f);
    for (auto _ : state) world.Step(0.02f);
    state.SetItemsProcessed(state.iterations() * kAnimations);
}
BENCHMARK(BM_StepSprings);

// The frame loop's own share: 1,000 components that do nothing in their fixed step.
struct IdleComponent : eng::ComponentOf<IdleComponent> {
    void FixedUpdate() override {}
};
void BM_StepIdleComponents(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < kAnimations; ++i) world.CreateNode("cube")->AddComponent<IdleComponent>();
    world.Step(0.02f);
    for (auto _ : state) world.Step(0.02f);
    state.SetItemsProcessed(state.iterations() * kAnimations);
}
BENCHMARK(BM_StepIdleComponents);

// The bare curve evaluation, for scale.
void BM_EaseOutElastic(benchmark::State& state) {
    float t = 0.0f, sum = 0.0f;
    for (auto _ : state) {
        sum += TweenEaseOutElastic(0.0f, 1.0f, t);
        t = t >= 1.0f ? 0.0f : t + 0.001f;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EaseOutElastic);

}  // namespace
