#!/usr/bin/env python3
"""Makes the README's pictures with the game's own screenshot command.

    tools/readme-pictures.py [--bin build/release/bin/zindle] [--out docs]

Each picture is a scripted run of the window build on a virtual display (xvfb-run), portrait
540 x 960, English, a fresh data folder and a fixed seed:

  main-menu.png      the main menu of a new player (Hard still locked)
  settings.png       the settings panel over it
  level-symbols.png  Hard level 2 with colour symbols on and two cubes of different colours
                     turned
  won.png            Normal level 2 won, a moment into the celebration

The won level is played from what the window shows: each round re-runs the moves found so
far, reads the cubes a tap can reach from the `state` record and turns a reachable pair of
one colour, or the block when there is none.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

SIZE = "540x960"
SEED = "7"


def run(binary, script, work):
    """Runs the script in a fresh data folder; returns the trace's records."""
    data = tempfile.mkdtemp(dir=work)
    path = os.path.join(work, "script.zscript")
    trace = os.path.join(work, "trace.jsonl")
    with open(path, "w") as f:
        f.write(script)
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", binary, "--hidden", "--mute",
           "--size", SIZE, "--seed", SEED, "--language", "en", "--data-dir", data,
           "--script", path, "--trace", trace]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    records = []
    if os.path.exists(trace):
        with open(trace) as f:
            records = [json.loads(line) for line in f if line.strip()]
    errors = [r for r in records if r.get("type") == "error"]
    if done.returncode != 0 or errors:
        sys.exit(f"the run failed ({done.returncode}): {errors or done.stderr[-2000:]}")
    return records


def last_state(records):
    states = [r for r in records if r.get("type") == "state"]
    return states[-1] if states else None


def tap(cube):
    return f"tap-cube {cube['x']} {cube['y']} {cube['z']}\n"


def winning_moves(binary, start, work):
    moves = ""
    for _ in range(24):
        state = last_state(run(binary, start + moves + "state\n", work))
        if state["game"] == "Played":
            return moves
        by_colour = {}
        for c in state["cubes"]:
            if c.get("reachable"):
                by_colour.setdefault(c["color"], []).append(c)
        pair = next((cubes[:2] for cubes in by_colour.values() if len(cubes) >= 2), None)
        if pair:
            moves += tap(pair[0]) + "seconds 0.5\n" + tap(pair[1]) + "seconds 1\n"
        else:
            moves += "swipe left\nseconds 1\n"
    sys.exit("the level was not won in 24 rounds")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--bin", default=os.path.join(root, "build/release/bin/zindle"))
    parser.add_argument("--out", default=os.path.join(root, "docs"))
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)  # the game writes screenshots only into a folder that is there
    binary = os.path.abspath(args.bin)
    work = tempfile.mkdtemp(prefix="zindle-pictures-")

    def shot(name):
        return f"screenshot {os.path.join(out, name)}\n"

    run(binary, "frames 60\n" + shot("main-menu.png") +
        "button MainMenuSettingsButtonPressed\nseconds 1\n" + shot("settings.png"), work)

    # Hard level 2: the first pair of different colours that a tap reaches.
    hard = ('store-set "Highest Level Enabled" int 14\nframes 30\n'
            "setting symbols on\n"
            "button MainMenuLevelButtonPressed Hard\nseconds 1\n"
            "button LevelTile 2\nseconds 3\n")
    state = last_state(run(binary, hard + "state\n", work))
    reachable = [c for c in state["cubes"] if c.get("reachable")]
    first = reachable[0]
    second = next(c for c in reachable[1:] if c["color"] != first["color"])
    run(binary, hard + tap(first) + "seconds 0.5\n" + tap(second) + "seconds 0.4\n" +
        shot("level-symbols.png"), work)

    normal = ('store-set "Highest Level Enabled" int 1\nframes 30\n'
              "button MainMenuLevelButtonPressed Normal\nseconds 1\n"
              "button LevelTile 2\nseconds 3\n")
    moves = winning_moves(binary, normal, work)
    # The last pair's second tap is the win; the celebration is under way a second later.
    run(binary, normal + moves.rsplit("seconds 1\n", 1)[0] + "seconds 1.2\n" + shot("won.png"),
        work)
    print(f"pictures in {out}")


if __name__ == "__main__":
    main()
