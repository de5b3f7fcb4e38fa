#!/usr/bin/env python3
"""The window build's figures: start-up to the first drawn frame, draw calls, step and
renderer submission CPU, from `zindle --stats` under Xvfb.

    bench/WindowFigures.py BUILD_DIR [BUILD_DIR...] [--runs N] [--cores LIST]
                           [--driver llvmpipe|noop|both]

BUILD_DIR is a release build holding bin/zindle. Each of the scripts in
apps/desktop/bench (the main menu for ten seconds, the heaviest level played for ten
seconds) runs N times (default 9) in a hidden window on its own virtual X server, with
Mesa's software rasteriser; every figure is the median over the runs. "Start-up less
window" is the first drawn frame less the time the window and its GL context took, which
are the platform's, not the game's; the start-up's marks follow it, each as the time after
the window was there (the fonts read while the window opens, the programs and the game
session built side by side, the first frame submitted and shown). Given several builds,
they run in turns (one run of each, then the next round), so that a change in the
machine's load falls on all of them alike, and each build's submission is listed run by
run too. --cores pins the runs to
those processor cores (taskset's list, e.g. 10,11).

Under llvmpipe the submission figure holds work that a graphics processor does elsewhere:
the driver runs the vertex shaders and sets up and bins the triangles on the thread that
calls glDraw*. --driver noop runs the builds on Mesa's no-op driver instead
(GALLIUM_NOOP=1 wrapped around llvmpipe: every command is taken and checked by Mesa's GL
front end, nothing is shaded or drawn, the frames and their figures run as before), which
leaves the renderer's own command issue and the GL front end's work on it; --driver both
runs each build on both in turns. The screenshots of a no-op run are black.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(zindle, script, cores=None, driver="llvmpipe"):
    """One run: the two stats records merged (start-up, then the frames)."""
    pin = ["taskset", "-c", cores] if cores else []
    env = dict(os.environ)
    env.pop("GALLIUM_NOOP", None)
    if driver == "noop":
        env["GALLIUM_NOOP"] = "1"
    with tempfile.TemporaryDirectory(prefix="zindle-window-") as data:
        proc = subprocess.run(
            pin + ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", zindle, "--hidden",
                   "--mute", "--stats", "--data-dir", data, "--script", script, "--trace",
                   os.devnull],
            capture_output=True, text=True, env=env)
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
    p.add_argument("--driver", choices=("llvmpipe", "noop", "both"), default="llvmpipe")
    a = p.parse_args()
    drivers = ("llvmpipe", "noop") if a.driver == "both" else (a.driver,)
    ways = [(b, d) for b in a.builds for d in drivers]
    for name in ("menu", "heavy-level"):
        script = os.path.join(ROOT, "apps", "desktop", "bench", name + ".zscript")
        runs = {w: [] for w in ways}
        for _ in range(a.runs):
            for b, d in ways:
                runs[(b, d)].append(run(os.path.join(b, "bin", "zindle"), script, a.cores, d))
        for b, d in ways:
            label = ", ".join(([b] if len(a.builds) > 1 else []) +
                              ([d] if len(drivers) > 1 or d != "llvmpipe" else []))
            report(name + (f" ({label})" if label else ""), runs[(b, d)])


def report(name, runs):
    def med(key, f=lambda s, k: s[k]):
        return statistics.median(f(s, key) for s in runs)

    first = med("first_frame_ms")
    less_window = med("x", lambda s, k: s["first_frame_ms"] - s["window_ms"])
    print(f"{name}:")
    print(f"  first drawn frame:      {first:7.1f} ms ({less_window:.1f} ms less the window "
          f"and GL context, {med('window_ms'):.1f} ms)")
    # Where the start-up went, from the marks the build reports (older builds report fewer),
    # each as milliseconds after the window and GL context were there.
    marks = [("fonts", "fonts_ms"), ("programs", "renderer_ms"), ("session", "session_ms"),
             ("frame submitted", "first_drawn_ms"), ("shown", "first_frame_ms")]
    parts = []
    for label, key in marks:
        if all(s.get(key, -1) >= 0 for s in runs):
            parts.append(f"{label} {med(key, lambda s, k: s[k] - s['window_ms']):+.1f}")
    print(f"  start-up after window:  {', '.join(parts)}")
    print(f"  draw calls a frame:     {med('draw_calls_mean'):7.1f} (at most "
          f"{med('draw_calls_max'):.0f})")
    if all("gl_calls_mean" in s for s in runs):  # builds before the count have none
        print(f"  GL calls a frame:       {med('gl_calls_mean'):7.1f} (at most "
              f"{med('gl_calls_max'):.0f})")
    print(f"  step CPU a frame:       {med('step_ms_mean'):7.3f} ms (p95 "
          f"{med('step_ms_p95'):.3f})")
    each = " ".join(f"{s['draw_ms_mean']:.3f}" for s in runs)
    print(f"  submission CPU a frame: {med('draw_ms_mean'):7.3f} ms (p95 "
          f"{med('draw_ms_p95'):.3f}; runs: {each})")


if __name__ == "__main__":
    main()
