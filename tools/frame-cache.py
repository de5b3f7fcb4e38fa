#!/usr/bin/env python3
"""Each frame's instructions and cache misses in a script's run, from callgrind's cache model.

A frame that runs code for the first time since the level was built is slow for the lines of
code it fetches from beyond the core's own cache more than for its instructions. This runs a
release build's headless driver on a script under callgrind, with each frame's step
(`eng::World::Step`) dumped on its own and a cache the size of this machine's (32 KB first-level
instruction cache, 48 KB data, 1 MB second level), and prints for every frame its instructions,
its first-level instruction misses and the lines of code and data it fetched from beyond the
second level; then, for the frames that fetched the most code, the functions those lines belong
to. Frames are numbered as bench/PlayBench.cpp numbers them: the process's first frame, which
starts every component, is "first" and the frame after it 0. In a fresh process a frame's lines
from beyond the second level are code it is the first to run; the benchmark's later rounds fetch
as many, since a new game's start reads and writes more than that level holds.

    tools/frame-cache.py build/release                  # the heaviest level
    tools/frame-cache.py build/release --script FILE --show 5 --all

The model counts lines, not time: a fetch from beyond the second level costs some 10-15 ns on
this machine (the shared cache), a frame's instructions about 0.1 ns each. Needs valgrind.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STEP = "eng::World::Step(float)"
CACHE = ["--I1=32768,8,64", "--D1=49152,12,64", "--LL=1048576,16,64"]


def read_dump(path):
    """A dump's totals and each function's own (Ir, ILmr), by event name."""
    events, totals, funcs, fn, skip = [], {}, {}, None, False
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith("summary:"):
                totals = dict(zip(events, (int(x) for x in line.split()[1:])))
            elif line.startswith("fn="):
                fn, skip = line[3:].strip().split("'")[0], False
            elif line.startswith("calls="):
                skip = True  # the next cost line is the call's, not the function's own
            elif fn is not None and (line[:1].isdigit() or line.startswith("0x")):
                if skip:
                    skip = False
                    continue
                values = dict(zip(events, (int(x) for x in line.split()[1:])))
                own = funcs.setdefault(fn, [0, 0])
                own[0] += values.get("Ir", 0)
                own[1] += values.get("ILmr", 0)
    return totals, funcs


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="a release build tree with bin/zindle-headless")
    parser.add_argument("--script", default=os.path.join(ROOT, "apps/desktop/bench/heavy-level.zscript"))
    parser.add_argument("--seed", default="42")
    parser.add_argument("--screen", default="540x960")
    parser.add_argument("--show", type=int, default=4, help="list the functions of this many frames")
    parser.add_argument("--all", action="store_true", help="every frame, not only those over 10 lines")
    args = parser.parse_args(argv)
    exe = os.path.join(os.path.abspath(args.build), "bin/zindle-headless")
    if not shutil.which("valgrind"):
        sys.exit("frame-cache: valgrind is needed (apt-get install valgrind)")
    if not os.path.exists(exe):
        sys.exit(f"frame-cache: no {exe}: build the release's zindle-headless first")

    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--cache-sim=yes", *CACHE,
                        "--compress-strings=no", "--compress-pos=no", f"--toggle-collect={STEP}",
                        f"--dump-after={STEP}", f"--callgrind-out-file={out}", exe, "--seed",
                        args.seed, "--screen", args.screen, os.path.abspath(args.script)],
                       check=True, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        dumps = sorted((f for f in os.listdir(tmp) if re.fullmatch(r"cg\.out\.\d+", f)),
                       key=lambda f: int(f.rsplit(".", 1)[1]))
        frames = [read_dump(os.path.join(tmp, f)) for f in dumps]
    if not frames:
        sys.exit("frame-cache: the run had no frames")

    print(f"{'frame':>6} {'instr':>8} {'L1i miss':>8} {'code lines':>10} {'data lines':>10}")
    rows = []
    for i, (totals, funcs) in enumerate(frames):
        code = totals.get("ILmr", 0)
        data = totals.get("DLmr", 0) + totals.get("DLmw", 0)
        name = "first" if i == 0 else str(i - 1)
        rows.append((code, name, funcs))
        if args.all or code > 10 or i == 0:
            print(f"{name:>6} {totals.get('Ir', 0):>8} {totals.get('I1mr', 0):>8} {code:>10} {data:>10}")
    steady = sorted(r[0] for r in rows[1:])
    if steady:
        print(f"frames after the first: {len(steady)}, code lines in all {sum(steady)}, "
              f"a frame's median {steady[len(steady) // 2]}")
    for code, name, funcs in sorted(rows[1:], key=lambda r: -r[0])[:args.show]:
        print(f"\nframe {name}: {code} lines of code from beyond the second level")
        for fn, (ir, lines) in sorted(funcs.items(), key=lambda kv: -kv[1][1]):
            if lines:
                print(f"  {lines:>4} lines {ir:>7} instr  {fn}")


if __name__ == "__main__":
    main(sys.argv[1:])
