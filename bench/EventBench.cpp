// What listening costs: raising an event with and without listeners, and a listener that comes
// and goes through its subscription handle (as the driver's click check does for every click).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/scene/Event.h"
#include "engine/scene/Subscription.h"

namespace {

// A state event with five listeners, as the controller's game-state event has in the game.
void BM_EventInvokeFiveListeners(benchmark::State& state) {
    eng::Event<int, int> e;
    int sum = 0;
    for (int i = 0; i < 5; ++i) e.Add([&sum](int a, int b) { sum += a + b; });
    for (auto _ : state) {
        e.Invoke(1, 2);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EventInvokeFiveListeners);

// The same with captures too big for the function's own buffer, as the driver's listeners
// have (a reference and a weak handle).
void BM_EventInvokeFiveLargeListeners(benchmark::State& state) {
    eng::Event<int, int> e;
    int sum = 0;
    auto keep = std::make_shared<int>(1);
    std::weak_ptr<int> weak = keep;
    for (int i = 0; i < 5; ++i)
        e.Add([&sum, weak, i](int a, int b) { sum += a + b + i + int(weak.expired()); });
    for (auto _ : state) {
        e.Invoke(1, 2);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EventInvokeFiveLargeListeners);

void BM_EventInvokeNoListener(benchmark::State& state) {
    eng::Event<int, int> e;
    for (auto _ : state) e.Invoke(1, 2);
}
BENCHMARK(BM_EventInvokeNoListener);

void BM_EventSubscribeAndEnd(benchmark::State& state) {
    eng::Event<> e;
    e.Add([] {});
    for (auto _ : state) {
        eng::Subscription s = e.Subscribe([] {});
        benchmark::DoNotOptimize(&s);
    }
}
BENCHMARK(BM_EventSubscribeAndEnd);

}  // namespace
