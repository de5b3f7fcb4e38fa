#!/usr/bin/env python3
"""The driver's timing figures: start-up, CPU per frame and memory of zindle-headless.

    bench/DriverFigures.py BUILD_DIR [--runs N]

BUILD_DIR is a release build holding bin/zindle-headless (and tests/soak/test_soak, which
writes the ten-minute session's script). Every figure is the median of N runs (default 11)
of a fresh process started by /usr/bin/time (GNU time, for the peak resident memory), its
trace going to /dev/null. CPU is user + system time of the process
as the kernel counts it (microseconds), so a frame's cost is the difference between a long
run and a run of the same script without its frames, divided by the frames run.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(driver, script, args=()):
    """Runs the driver on a script; returns (wall s, cpu s, maxrss KiB).

    The driver is started by /usr/bin/time, whose report of the peak resident memory is the
    driver's own: a process forked from this one would count the interpreter's memory too."""
    env = dict(os.environ, ZINDLE_ASSETS=os.path.join(ROOT, "assets"))
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name, driver, *args,
                                 "-"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env)
        proc.stdin.write(script.encode())
        proc.stdin.close()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"the driver failed ({code}) on:\n{script[:400]}")
        maxrss = int(report.read().split()[-1])
    # CPU: the driver's and, a millisecond at most, the launcher's.
    return wall, usage.ru_utime + usage.ru_stime, maxrss


def last_frame(driver, script, args=()):
    """The frame number of the last record the script writes."""
    env = dict(os.environ, ZINDLE_ASSETS=os.path.join(ROOT, "assets"))
    out = subprocess.run([driver, *args, "-"], input=script.encode(), env=env, check=True,
                         capture_output=True).stdout
    return json.loads(out.splitlines()[-1])["frame"]


def medians(driver, script, runs, args=()):
    samples = [run(driver, script, args) for _ in range(runs)]
    return tuple(statistics.median(s[i] for s in samples) for i in range(3))


def per_frame(driver, script, frames, runs, args=()):
    """Median CPU per frame in microseconds: the script against itself without its frames,
    run in turns so that a change in the machine's load falls on both alike."""
    return paired(driver, script.replace("@FRAMES@", str(frames)),
                  script.replace("@FRAMES@", "0"), runs, args) / frames * 1e6


def paired(driver, long_script, short_script, runs, args=()):
    """Median of the CPU seconds one script takes beyond the other, over runs in turns."""
    diffs = []
    for _ in range(runs):
        diffs.append(run(driver, long_script, args)[1] - run(driver, short_script, args)[1])
    return statistics.median(diffs)


def session_script(build):
    """A ten-minute (36,000-frame) random walk over menus and levels, as the soak test writes it."""
    soak = os.path.abspath(os.path.join(build, "tests", "soak", "test_soak"))
    folder = tempfile.mkdtemp(prefix="zindle-session-")
    env = dict(os.environ, ZINDLE_ASSETS=os.path.join(ROOT, "assets"), ZINDLE_SOAK_SEEDS="22",
               ZINDLE_SOAK_FRAMES="36000", ZINDLE_SOAK_SCRIPTS=folder)
    subprocess.run([soak, "--gtest_filter=SoakLong.*"], env=env, check=True,
                   stdout=subprocess.DEVNULL, cwd=folder)
    # The script's first line says how to replay it: "# zindle-headless OPTIONS PATH".
    (name,) = [n for n in os.listdir(folder) if n.endswith(".zscript")]
    with open(os.path.join(folder, name)) as f:
        script = f.read()
    words = script.splitlines()[0].split()
    return script, words[2:-1]

def scripted_session(driver, runs):
    """The window build's ten-minute scripted session (apps/desktop/bench/session.sh) through
    the driver as a whole process, its trace written to a file: median wall and CPU seconds,
    peak memory, and the game time it covers (the last record's clock)."""
    script = subprocess.run([os.path.join(ROOT, "apps", "desktop", "bench", "session.sh")],
                            check=True, capture_output=True, text=True).stdout
    with tempfile.NamedTemporaryFile(suffix=".jsonl") as trace:
        wall, cpu, rss = medians(driver, script, runs, ["--seed", "1", "--trace", trace.name])
        with open(trace.name) as f:
            last = json.loads(f.read().splitlines()[-1])
    return wall, cpu, rss, last["t"], last["frame"]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--runs", type=int, default=11)
    a = p.parse_args()
    driver = os.path.join(a.build, "bin", "zindle-headless")

    wall0, cpu0, rss0 = medians(driver, "", a.runs)
    wall1, cpu1, rss1 = medians(driver, "frames 1\n", a.runs)
    print(f"start-up, no frame:      {wall0 * 1e3:7.1f} ms wall, {cpu0 * 1e3:6.1f} ms CPU, "
          f"maxrss {rss0 / 1024:.1f} MiB")
    print(f"start-up to first frame: {wall1 * 1e3:7.1f} ms wall, {cpu1 * 1e3:6.1f} ms CPU, "
          f"maxrss {rss1 / 1024:.1f} MiB")

    menu = per_frame(driver, "frames @FRAMES@\n", 20000, a.runs)
    print(f"main menu:               {menu:7.1f} us CPU a frame (20,000 frames)")

    # Hard Endless from its start until its block is full and the level ends (3,455 frames),
    # played six times over.
    endless = "".join("level 25\nframes @FRAMES@\n" for _ in range(6))
    e = per_frame(driver, endless, 3455, a.runs, ["--seed", "1"]) / 6
    print(f"Hard Endless, filling:   {e:7.1f} us CPU a frame (6 x 3,455 frames)")

    # A whole recorded play of a 3x3x3 gravity level with eight colours: matches, falls, turns.
    with open(os.path.join(ROOT, "tests", "scenarios", "puzzle_level20.zscript")) as f:
        play = f.read()
    frames = last_frame(driver, play, ["--seed", "1020"])
    # The play is short next to the start-up, so it takes more runs to steady the median.
    g = paired(driver, play, "", 5 * a.runs, ["--seed", "1020"]) / frames * 1e6
    print(f"3x3x3 gravity play:      {g:7.1f} us CPU a frame ({frames} frames, start-up "
          "subtracted)")

    wall, cpu, rss, game, frames = scripted_session(driver, a.runs)
    print(f"scripted session:        {wall:7.3f} s wall, {cpu:.3f} s CPU for {frames} frames, "
          f"{game:.0f} s of game time: {game / wall:,.0f} x real time "
          f"({wall / frames * 1e6:.1f} us a frame with start-up), maxrss {rss / 1024:.1f} MiB")

    script, args = session_script(a.build)
    _, cpu, rss = medians(driver, script, max(3, a.runs // 3), args)
    print(f"ten-minute session:      {cpu:7.2f} s CPU, maxrss {rss / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
