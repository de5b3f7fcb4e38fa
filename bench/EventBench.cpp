// What listening costs: raising an event with and without listeners, and a listener that comes
// and goes through its subscription handle (as the driver's click check does for every click).
#include <benchmark/benchmark.h>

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
