/*
 * Gathers the cost of each frame and condenses the lot into one line of JSON, and holds the clock
 * that start-up times are measured against. Frames pile up in order through Add, the first frame's
 * marks are kept apart, and nothing is computed until Summary. Start-up times are wall-clock,
 * whereas step and draw costs are CPU time of the calling thread.
 */
#include "FrameStats.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace desktop {
namespace {
// Has a value from static initialization on, until MarkProcessStart moves it. There is no lock, so
// the mark must be set before other threads read the time.
std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

// Nearest rank on a sorted copy, so the caller's order is kept. For 20 values and p = 0.95 the
// index is int(0.95 * 19 + 0.5) = 18, the second largest.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

double Mean(const std::vector<double>& v) {
    // Avoids 0/0, whose NaN would not be valid JSON.
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}
}  // namespace

void MarkProcessStart() {
    g_start = std::chrono::steady_clock::now();
}

double MillisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start)
        .count();
}

// Only the difference between two calls on the same thread means anything; time spent blocked is
// not counted.
double FrameStats::CpuMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

void FrameStats::Add(double stepMs, double drawMs, const render::FrameStats& d) {
    _frames.push_back({stepMs, drawMs, d.drawCalls, d.meshCalls, d.uiCalls, d.glCalls});
}

std::string FrameStats::Summary(size_t skip) const {
    std::vector<double> step, draw, total, calls, glCalls;
    int maxCalls = 0, maxGlCalls = 0;
    // A run no longer than skip is counted whole: with skip 10, ten frames all count, but eleven
    // leave only the last.
    for (size_t i = _frames.size() > skip ? skip : 0; i < _frames.size(); ++i) {
        const Frame& f = _frames[i];
        step.push_back(f.step);
        draw.push_back(f.draw);
        // Summed per frame because the 95th percentile of the sums is not the sum of the two
        // percentiles.
        total.push_back(f.step + f.draw);
        calls.push_back(double(f.calls));
        maxCalls = std::max(maxCalls, f.calls);
        glCalls.push_back(double(f.glCalls));
        maxGlCalls = std::max(maxGlCalls, f.glCalls);
    }
    char buf[768];
    std::snprintf(buf, sizeof buf,
                  "{\"first_frame_ms\":%.1f,\"first_drawn_ms\":%.1f,"
                  "\"first_draw_cpu_ms\":%.1f,\"frames\":%zu,\"step_ms_mean\":%.3f,"
                  "\"step_ms_p95\":%.3f,\"draw_ms_mean\":%.3f,\"draw_ms_p95\":%.3f,"
                  "\"frame_cpu_ms_mean\":%.3f,\"frame_cpu_ms_p95\":%.3f,"
                  "\"draw_calls_mean\":%.1f,\"draw_calls_max\":%d,"
                  "\"gl_calls_mean\":%.1f,\"gl_calls_max\":%d}",
                  _firstFrameMs, _firstDrawnMs, _firstDrawCpuMs, step.size(), Mean(step),
                  Percentile(step, 0.95), Mean(draw), Percentile(draw, 0.95), Mean(total),
                  Percentile(total, 0.95), Mean(calls), maxCalls, Mean(glCalls), maxGlCalls);
    return buf;
}

}  // namespace desktop
