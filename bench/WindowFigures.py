#!/usr/bin/env python3
"""The window build's figures: start-up to the first drawn frame, draw calls, step and
renderer submission CPU, from `zindle --stats` under Xvfb.

    bench/WindowFigures.py BUILD_DIR [BUILD_DIR...] [--runs N] [--cores LIST]

BUILD_DIR is a release build holding bin/zindle. Each of the scripts in
apps/desktop/bench (the main menu for ten seconds, the heaviest level played for ten
seconds) runs N times (default 9) in a hidden window on its own virtual X server, with
Mesa's software rasteriser; every figure is the median over the runs. "Start-up less
window" is the first drawn frame less the time the window and its GL context took, which
are the platform's, not the game's. Given several builds, they run in turns (one run of
each, then the next round), so that a change in the machine's load falls on all of them
alike, and each build's submission is listed run by run too. --cores pins the runs to
those processor cores (taskset's list, e.g. 10,11).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(zindle, script, cores=None):
    """One run: the two stats records merged (start-up, then the frames)."""
    pin = ["taskset", "-c", cores] if cores else []
    with tempfile.TemporaryDirectory(prefix="zindle-window-") as data:
        proc = subprocess.run(
            pin + ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", zindle, "--hidden",
                   "--mute", "--stats", "--data-dir", data, "--script", script, "--trace",
                   os.devnull],
            capture_output=True, text=True)
    if proc.returncode != 0:
        sys.exit(f"zindle failed ({proc.returncode}):\n{proc.stderr[-2000:]}")
    stats = {}
    for line in proc.stderr.splitlines():
        if line.startswith("zindle stats: "):
            stats.update(json.loads(line[len("zindle stats: "):]))
    return stats


def main():
    p = argparse.ArgumentParser()
    p.add_argument("builds", nargs="+")
    p.add_argument("--runs", type=int, default=9)
    p.add_argument("--cores")
    a = p.parse_args()
    for name in ("menu", "heavy-level"):
        script = os.path.join(ROOT, "apps", "desktop", "bench", name + ".zscript")
        runs = {b: [] for b in a.builds}
        for _ in range(a.runs):
            for b in a.builds:
                runs[b].append(run(os.path.join(b, "bin", "zindle"), script, a.cores))
        for b in a.builds:
            report(name + (f" ({b})" if len(a.builds) > 1 else ""), runs[b])


def report(name, runs):
    def med(key, f=lambda s, k: s[k]):
        return statistics.median(f(s, key) for s in runs)

    first = med("first_frame_ms")
    less_window = med("x", lambda s, k: s["first_frame_ms"] - s["window_ms"])
    print(f"{name}:")
    print(f"  first drawn frame:      {first:7.1f} ms ({less_window:.1f} ms less the window "
          f"and GL context, {med('window_ms'):.1f} ms)")
    print(f"  draw calls a frame:     {med('draw_calls_mean'):7.1f} (at most "
          f"{med('draw_calls_max'):.0f})")
    print(f"  step CPU a frame:       {med('step_ms_mean'):7.3f} ms (p95 "
          f"{med('step_ms_p95'):.3f})")
    each = " ".join(f"{s['draw_ms_mean']:.3f}" for s in runs)
    print(f"  submission CPU a frame: {med('draw_ms_mean'):7.3f} ms (p95 "
          f"{med('draw_ms_p95'):.3f}; runs: {each})")


if __name__ == "__main__":
    main()
