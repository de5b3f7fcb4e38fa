// Frames of the window build's benchmark scripts (apps/desktop/bench), run through the
// headless driver in-process: the CPU time of every single frame of the heaviest level, and
// the heap allocations each frame of steady play makes (counted by CountingAllocator.cpp).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "driver/HeadlessDriver.h"
#include "driver/ScriptParser.h"
#include "engine/system/Log.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string ReadScript(const std::string& name) {
    std::ifstream in(std::string(ZINDLE_SOURCE_DIR) + "/apps/desktop/bench/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What one run of a script measured, frame by frame: each frame's step alone, from just
// before it to just after it (the commands' own work between frames is not counted). The
// process's first frame, which starts every component of the scene, is start-up rather
// than play: it is kept apart.
struct FrameFigures {
    std::vector<double> cpu;                    // seconds, each frame after the first
    std::vector<uint64_t> allocs;               // heap allocations, each frame after the first
    std::vector<std::string> commands;          // the script's commands, in order
    std::vector<std::pair<size_t, int>> place;  // each frame's command and its place in it
    double firstCpu = 0;
    uint64_t firstAllocs = 0;
    int64_t frames = 0;  // all frames run
};

// Where the trace goes: a fixed buffer that starts over when full, as a file's buffer is
// handed on, so that the trace is written in full without a growing string stream
// counting as the frames' allocations.
class TraceSink : public std::streambuf {
  public:
    TraceSink() { setp(_buf, _buf + sizeof _buf); }

  protected:
    int overflow(int c) override {
        setp(_buf, _buf + sizeof _buf);
        if (c != traits_type::eof()) sputc(char(c));
        return 0;
    }

  private:
    char _buf[1 << 16];
};

FrameFigures RunScript(const std::string& script, uint64_t seed, bool printStacks = false) {
    headless::DriverOptions options;
    options.seed = seed;
    options.screenWidth = 540;  // the window's size, where the scripts' taps are aimed
    options.screenHeight = 960;
    TraceSink sink;
    std::ostream trace(&sink);
    headless::HeadlessDriver driver(options, trace);
    driver.Start();
    FrameFigures out;
    // Room for every frame first: the lists growing would count as the frames' allocations.
    out.cpu.reserve(1 << 16);
    out.allocs.reserve(1 << 16);
    out.place.reserve(1 << 16);
    out.commands.reserve(1 << 12);
    // ZINDLE_SLOW_FRAMES=US writes every frame slower than US microseconds to standard
    // error, with the command it belongs to, its place in it and when it ran (monotonic
    // clock, nanoseconds; `perf record -k CLOCK_MONOTONIC` samples can be matched to it):
    // which frames to look into.
    const char* slowEnv = std::getenv("ZINDLE_SLOW_FRAMES");
    const double slow = slowEnv ? std::atof(slowEnv) * 1e-6 : 0.0;
    struct SlowFrame {
        double cpu;
        size_t command;
        int frame;
        uint64_t allocs;
        int64_t from, to;
    };
    std::vector<SlowFrame> slowFrames;
    std::vector<std::string>& commands = out.commands;
    if (slowEnv) slowFrames.reserve(1 << 16);  // written out after the run, not during the frames
    int commandFrame = 0;
    double startCpu = 0;
    uint64_t startAllocs = 0;
    int64_t startNs = 0;
    driver.BeforeFrame([&] {
        if (printStacks && out.frames > 0) bench::PrintAllocationStacks(true);
        startNs = slowEnv ? MonotonicNs() : 0;
        startAllocs = bench::AllocationCount();
        startCpu = ThreadCpuSeconds();
    });
    driver.OnFrame([&] {
        const double cpu = ThreadCpuSeconds() - startCpu;
        const uint64_t allocs = bench::AllocationCount() - startAllocs;
        const int64_t ns = slowEnv ? MonotonicNs() : 0;
        if (printStacks) bench::PrintAllocationStacks(false);
        if (out.frames++ == 0) {
            out.firstCpu = cpu;
            out.firstAllocs = allocs;
            return;
        }
        out.cpu.push_back(cpu);
        out.allocs.push_back(allocs);
        out.place.emplace_back(commands.size() - 1, commandFrame);
        if (slowEnv && cpu > slow && slowFrames.size() < slowFrames.capacity())
            slowFrames.push_back({cpu, commands.size() - 1, commandFrame, allocs, startNs, ns});
        ++commandFrame;
    });
    std::istringstream in(script);
    headless::ScriptParser parser(in);
    headless::ScriptParser::Result r;
    while (parser.Next(r)) {
        if (r.kind != headless::ScriptParser::Kind::Command) continue;
        commands.push_back(r.line.text);
        commandFrame = 0;
        if (!driver.Execute(r.line).ok()) break;
    }
    for (const SlowFrame& f : slowFrames)
        std::fprintf(stderr, "%8.1f us  %3zu %-20s frame %d, %d allocations, %lld-%lld\n",
                     f.cpu * 1e6, f.command, commands[f.command].c_str(), f.frame, int(f.allocs),
                     (long long)f.from, (long long)f.to);
    return out;
}

// The ten-minute scripted session, as apps/desktop/bench/session.sh writes it.
std::string SessionScript() {
    std::string out;
    const std::string command =
        "bash " + std::string(ZINDLE_SOURCE_DIR) + "/apps/desktop/bench/session.sh";
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Every frame of the heaviest level (a hard gravity level of 26 cubes in 8 colours, turned,
// tapped and falling, as apps/desktop/bench/heavy-level.zscript plays it): thread CPU time
// per frame, median, 99th percentile and the slowest, over all rounds; and the process's
// first frame apart (the median over the rounds).
void BM_HeavyLevelFrame(benchmark::State& state) {
    eng::Log::SetEcho(false);
    const std::string script = ReadScript("heavy-level.zscript");
    std::vector<double> all, first;
    // Each frame's fastest over the rounds: the frames' own cost with the delays the
    // machine's load adds to some rounds and not others taken out (every round plays the
    // same frames, the seed fixed).
    std::vector<double> fastest;
    FrameFigures last;
    for (auto _ : state) {
        FrameFigures f = RunScript(script, 42);
        all.insert(all.end(), f.cpu.begin(), f.cpu.end());
        first.push_back(f.firstCpu);
        if (fastest.empty()) fastest = f.cpu;
        for (size_t i = 0; i < std::min(fastest.size(), f.cpu.size()); ++i)
            fastest[i] = std::min(fastest[i], f.cpu[i]);
        state.SetIterationTime(Percentile(f.cpu, 0.5));
        last = std::move(f);
    }
    // ZINDLE_FASTEST_FRAMES=US lists the frames whose fastest round still took longer than
    // US microseconds, with their command: the frames that are slow in themselves.
    if (const char* env = std::getenv("ZINDLE_FASTEST_FRAMES")) {
        const double limit = std::atof(env) * 1e-6;
        for (size_t i = 0; i < fastest.size() && i < last.place.size(); ++i)
            if (fastest[i] > limit)
                std::fprintf(stderr, "%8.1f us  frame %4zu  %3zu %-20s frame %d\n",
                             fastest[i] * 1e6, i, last.place[i].first,
                             last.commands[last.place[i].first].c_str(), last.place[i].second);
    }
    state.counters["fastest_median_us"] = Percentile(fastest, 0.5) * 1e6;
    state.counters["fastest_p99_us"] = Percentile(fastest, 0.99) * 1e6;
    state.counters["fastest_max_us"] = Percentile(fastest, 1.0) * 1e6;
    state.counters["frames"] = double(all.size()) / double(state.iterations());
    state.counters["median_us"] = Percentile(all, 0.5) * 1e6;
    state.counters["p99_us"] = Percentile(all, 0.99) * 1e6;
    state.counters["max_us"] = Percentile(all, 1.0) * 1e6;
    state.counters["first_frame_us"] = Percentile(first, 0.5) * 1e6;
}
BENCHMARK(BM_HeavyLevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// Heap allocations per frame in steady play: the main menu, the heaviest level and the
// ten-minute session. The first round counts what a fresh process allocates (run the
// benchmark alone for that: earlier benchmarks warm the block pool up); "again_" counts the
// rounds after it, the same process playing the script once more, as a long session does.
// A frame that allocates shows in "frames_allocating".
struct AllocationFigures {
    uint64_t total = 0, worst = 0;
    int64_t frames = 0, allocating = 0;
    void Count(const FrameFigures& f) {
        for (uint64_t a : f.allocs) {
            total += a;
            worst = std::max(worst, a);
            allocating += a > 0;
        }
        frames += int64_t(f.allocs.size());
    }
    void Report(benchmark::State& state, const std::string& prefix, int64_t rounds) const {
        if (rounds == 0) return;
        state.counters[prefix + "frames"] = double(frames) / double(rounds);
        state.counters[prefix + "allocs_per_frame"] = frames ? double(total) / double(frames) : 0.0;
        state.counters[prefix + "max_allocs_in_a_frame"] = double(worst);
        state.counters[prefix + "frames_allocating"] = double(allocating) / double(rounds);
    }
};

void AllocationsPerFrame(benchmark::State& state, const std::string& script) {
    eng::Log::SetEcho(false);
    AllocationFigures first, again;
    int64_t rounds = 0;
    // ZINDLE_ALLOC_STACKS=N writes the call stack of every counted allocation of round N
    // (from 1) to standard error: where a frame's allocations come from.
    const char* stacks = std::getenv("ZINDLE_ALLOC_STACKS");
    const int64_t printRound = stacks ? std::atoi(stacks) - 1 : -1;
    for (auto _ : state) {
        FrameFigures f = RunScript(script, 42, rounds == printRound);
        (rounds == 0 ? first : again).Count(f);
        ++rounds;
    }
    first.Report(state, "", 1);
    again.Report(state, "again_", rounds - 1);
}

void BM_AllocationsPerFrame_MainMenu(benchmark::State& state) {
    AllocationsPerFrame(state, ReadScript("menu.zscript"));
}
BENCHMARK(BM_AllocationsPerFrame_MainMenu)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AllocationsPerFrame_HeavyLevel(benchmark::State& state) {
    AllocationsPerFrame(state, ReadScript("heavy-level.zscript"));
}
BENCHMARK(BM_AllocationsPerFrame_HeavyLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AllocationsPerFrame_Session(benchmark::State& state) {
    AllocationsPerFrame(state, SessionScript());
}
BENCHMARK(BM_AllocationsPerFrame_Session)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
