#!/usr/bin/python3
"""The browser build's figures, measured in Debian's headless chromium (software WebGL):

    bench/WebFigures.py [BIN_DIR] [--runs N] [--cpus 0,1] [--seconds S] [--json FILE]

BIN_DIR is the web build's bin folder (default build/web/bin; tools/web-build.sh makes it).

  bytes    every file the first visit fetched (English, nothing stored), raw and as gzip -9
           and brotli -q 11 would send it, and the number of requests
  first    time from navigation to the first screencast frame that shows the game, judged
           from its pixels (the loading page is one flat colour with a small title; a frame
           with the game fills the screen with its scene): cold (a fresh profile's first
           visit) and warm (a reload; the median of N), with the page's marks of the
           warm start-up's steps
  frames   frame pacing at 540 x 960, device pixel ratio 1, on the main menu, in level 1
           of Normal and in the heaviest level (Hard level 8: gravity, 26 cubes in 8
           colours): median, p95 and longest interval between animation frames, the main
           thread's busy time per frame (Performance.getMetrics TaskDuration) and its CPU
           time per frame (the thread time of its tasks in a trace)
  turning  the same in the heaviest level while the mouse turns its block by one swipe
           after another, so that the block is drawn anew as it turns; in the heaviest
           level, also the share of frames that drew anything (a frame like the last draws
           nothing)
  draws    WebGL draw calls a frame (median and most) on the main menu and in the heaviest
           level, counted by wrapping the context's draw functions before the page's
           script runs

  back to back
           the game's frame called 400 times in one task in the heaviest level at rest
           (best and median of 8 rounds): its code's cost with warm caches, which the
           machine's load moves far less than a frame's own time
  profile  with --profile FILE, V8's sampling profile of a turning window, split into the
           game's frame, its drawing, each GL entry point of the glue (its JavaScript and
           WebGL's work below it) and the wasm's functions; a build linked with
           --profiling-funcs whose script is not minified names them

--cpus runs the browser on those cores only (taskset), e.g. 0,1 for a two-core machine.
"""

import argparse
import base64
import functools
import gzip
import http.server
import io
import json
import os
import re
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import brotli  # noqa: E402  (python3-brotli)
from PIL import Image  # noqa: E402

from chromium_cdp import Chromium  # noqa: E402

WIDTH, HEIGHT = 540, 960
NORMAL_BUTTON = (0.5, 0.41)
LEVEL_ONE = (60 / 390, 183 / 844)
# The heaviest level: Hard level 8 (gravity, 26 cubes in 8 colours).
HARD_BUTTON = (0.5, 0.526)
HARD_LEVEL_EIGHT = (436 / 540, 322 / 960)
# Where a drag turns the heaviest level's block: beside it, below the clock (a press on a
# cube would pick it).
BLOCK = (WIDTH * 0.5, HEIGHT * 0.17)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def __init__(self, *args, requests=None, **kwargs):
        self.requests = requests
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def send_head(self):
        self.requests.append(urllib.parse.urlparse(self.path).path)
        return super().send_head()


def serve(folder, requests):
    handler = functools.partial(Handler, directory=folder, requests=requests)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def sizes(folder, paths):
    rows = []
    for path in paths:
        file = os.path.join(folder, path.lstrip("/"))
        if not os.path.isfile(file):
            rows.append((path, 0, 0, 0))
            continue
        data = open(file, "rb").read()
        rows.append((path, len(data), len(gzip.compress(data, 9)), len(brotli.compress(data, quality=11))))
    return rows


# The decoration cube turns all the time; the comparison leaves its band out.
CUBE_BAND = (0.56, 0.80)


def small(png):
    image = Image.open(io.BytesIO(png)).convert("RGB").resize((WIDTH // 4, HEIGHT // 4))
    top, bottom = int(image.height * CUBE_BAND[0]), int(image.height * CUBE_BAND[1])
    pixels = list(image.getdata())
    return [p for i, p in enumerate(pixels) if not top <= i // image.width < bottom]


def matches(a, b):
    """The share of pixels of two frames (cube band left out) that look the same."""
    same = sum(1 for p, q in zip(a, b) if sum(abs(x - y) for x, y in zip(p, q)) <= 30)
    return same / float(len(a))


def first_game_frame(page, url, timeout=60):
    """Navigates and returns ms from navigation start to the first frame that shows the
    game: the first screencast frame that looks like the menu as it stands a second after
    the game started (95% of its pixels alike, the turning cube left out). The loading
    page, or a half-drawn one, is further from it than that."""
    page.navigate("about:blank")
    page.events.clear()
    page.call("Page.startScreencast", {"format": "jpeg", "quality": 70, "everyNthFrame": 1})
    page.call("Page.navigate", {"url": url})
    frames = []
    running_at = None
    deadline = time.time() + timeout
    while time.time() < deadline:
        frame = page.take_event("Page.screencastFrame", timeout=deadline - time.time())
        page.call("Page.screencastFrameAck", {"sessionId": frame["sessionId"]})
        frames.append((frame["metadata"]["timestamp"] * 1000.0, frame["data"]))
        if running_at is None and page.evaluate(
                "!!(window.zindleStatus && window.zindleStatus.state === 'running')"):
            running_at = time.time()
        if running_at is not None and time.time() - running_at > 1.0:
            break
    page.call("Page.stopScreencast")
    if running_at is None:
        raise RuntimeError("the game did not start")
    origin = page.evaluate("performance.timeOrigin")
    reference = small(base64.b64decode(frames[-1][1]))
    for stamp, data in frames:
        if stamp >= origin and matches(small(base64.b64decode(data)), reference) >= 0.95:
            return stamp - origin
    raise RuntimeError("no frame showed the game")


# The animation frames' times, and the draw counter's count at each (DRAW_COUNTER): one
# frame callback of the script's own after the game's, the one a page measured this way has.
RECORDER = """(() => {
    if (window.__zindleFrames) return;
    window.__zindleFrames = [];
    const step = (t) => {
        window.__zindleFrames.push(t);
        if (window.__zindleDraws) window.__zindleDraws.samples.push(window.__zindleDraws.calls);
        requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
})()"""


def trace_events(page):
    """Ends the page's trace and returns its events."""
    page.call("Tracing.end")
    events = []
    deadline = time.time() + 60
    while time.time() < deadline:
        done = [i for i, e in enumerate(page.events)
                if e["method"] in ("Tracing.dataCollected", "Tracing.tracingComplete")]
        if not done:
            page.browser._receive(0.1)
            continue
        event = page.events.pop(done[0])
        if event["method"] == "Tracing.tracingComplete":
            return events
        events += event["params"]["value"]
    raise RuntimeError("the trace did not end")


def main_thread_cpu_ms(events, name="ThreadControllerImpl::RunTask"):
    """Thread (CPU) time of the page's main thread's tasks in a trace: unlike their wall
    time, it hardly grows when other work on the machine takes the processor away. With
    name="FireAnimationFrame", that of the animation frame callbacks alone: the game's own
    frame (its step, its drawing and the WebGL calls it makes), the browser's work around
    it left out."""
    main = {(e["pid"], e["tid"]) for e in events
            if e.get("ph") == "M" and e.get("name") == "thread_name"
            and e["args"].get("name") == "CrRendererMain"}
    return sum(e["tdur"] for e in events if (e.get("pid"), e.get("tid")) in main
               and e.get("ph") == "X" and e.get("name") == name and "tdur" in e) / 1000.0


def frame_callbacks_per_frame(events):
    """The thread (CPU) time of each frame's animation frame callbacks (those within 2 ms of
    each other taken as one frame's), sorted: its median and quartiles move less with the
    machine's load than the mean does, a frame that lost its core to other work being one
    frame of many."""
    main = {(e["pid"], e["tid"]) for e in events
            if e.get("ph") == "M" and e.get("name") == "thread_name"
            and e["args"].get("name") == "CrRendererMain"}
    calls = sorted((e["ts"], e["tdur"]) for e in events if (e.get("pid"), e.get("tid")) in main
                   and e.get("ph") == "X" and e.get("name") == "FireAnimationFrame" and "tdur" in e)
    frames, last = [], None
    for ts, tdur in calls:
        if last is None or ts - last > 2000:
            frames.append(0.0)
        frames[-1] += tdur / 1000.0
        last = ts
    return sorted(frames)


DETAIL_CATEGORIES = "toplevel,blink,v8,cc,gpu,disabled-by-default-devtools.timeline"


def main_thread_pieces(events, frames, top=40):
    """What the page's main thread did in a trace, piece by piece: for each kind of trace
    event, how many a frame and its self time a frame (its own time less that of the events
    nested in it), wall and thread (CPU) time, the largest first."""
    main = {(e["pid"], e["tid"]) for e in events
            if e.get("ph") == "M" and e.get("name") == "thread_name"
            and e["args"].get("name") == "CrRendererMain"}
    spans, begun = {}, {}
    for e in events:
        key = (e.get("pid"), e.get("tid"))
        if key not in main:
            continue
        if e.get("ph") == "X":
            spans.setdefault(key, []).append((e["ts"], e.get("dur", 0), e.get("tdur", 0), e["name"]))
        elif e.get("ph") == "B":
            begun.setdefault(key, []).append(e)
        elif e.get("ph") == "E" and begun.get(key):
            b = begun[key].pop()
            cpu = e["tts"] - b["tts"] if "tts" in e and "tts" in b else 0
            spans.setdefault(key, []).append((b["ts"], e["ts"] - b["ts"], cpu, b["name"]))
    wall, cpu, count = {}, {}, {}
    for thread in spans.values():
        thread.sort(key=lambda s: (s[0], -s[1]))
        stack = []

        def close(node):
            (ts, dur, tdur, name), inner_wall, inner_cpu = node
            wall[name] = wall.get(name, 0.0) + dur - inner_wall
            cpu[name] = cpu.get(name, 0.0) + tdur - inner_cpu

        for span in thread:
            while stack and stack[-1][0][0] + stack[-1][0][1] <= span[0]:
                close(stack.pop())
            if stack:
                stack[-1][1] += span[1]
                stack[-1][2] += span[2]
            count[span[3]] = count.get(span[3], 0) + 1
            stack.append([span, 0, 0])
        while stack:
            close(stack.pop())
    frames = max(frames, 1)
    rows = sorted(wall, key=lambda name: -wall[name])[:top]
    return [(name, count[name] / frames, wall[name] / 1000.0 / frames, cpu[name] / 1000.0 / frames)
            for name in rows]


def input_events(events):
    """The input events the page's main thread handled in a trace, by kind (Blink's
    EventHandler::handleMouseMoveEvent and the like: one for each event the browser sent
    after its coalescing, each dispatching the DOM's pointer and mouse events)."""
    kinds = {}
    for e in events:
        name = e.get("name", "")
        if name.startswith("EventHandler::handle") and e.get("ph") in ("X", "B"):
            kind = name[len("EventHandler::handle"):]
            kinds[kind] = kinds.get(kind, 0) + 1
    return kinds


def process_cpu_ms(root):
    """CPU time (user and system, all threads) so far of each kind of process (browser,
    renderer, gpu-process, ...) in the browser's process tree."""
    parents, info = {}, {}
    tick = os.sysconf("SC_CLK_TCK")
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            args = open("/proc/%s/cmdline" % pid, "rb").read()
            stat = open("/proc/%s/stat" % pid).read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        parents[int(pid)] = int(fields[1])
        # Chromium's child processes rewrite their command line as one string.
        kind = re.search(rb"--type=([\w-]+)", args)
        kind = kind.group(1).decode() if kind else "browser"
        info[int(pid)] = (kind, (int(fields[11]) + int(fields[12])) * 1000.0 / tick)
    totals = {}
    for pid, (kind, ms) in info.items():
        p = pid
        while p in parents and p != root:
            p = parents[p]
        if p == root:
            totals[kind] = totals.get(kind, 0.0) + ms
    return totals


class Drag:
    """Turns the block one swipe after another, as a player turning it to and fro does: the
    button pressed at `at`, the mouse swept `reach` pixels sideways in four moves a frame
    apart and released, the next swipe the other way once the turn has run (0.4 s), so
    that the block is drawn anew nearly every frame."""

    def __init__(self, page, at, reach=120.0, turn=0.4):
        self.page, self.at, self.reach, self.turn = page, at, reach, turn
        self.swipes = 0

    def _move(self, kind, x, y):
        self.page.call("Input.dispatchMouseEvent", {
            "type": kind, "x": x, "y": y, "button": "left",
            "buttons": 0 if kind == "mouseReleased" else 1, "clickCount": 1})

    def begin(self):
        pass

    def pump(self, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.swipes += 1
            way = 1 if self.swipes % 2 else -1
            x, y = self.at
            self._move("mousePressed", x, y)
            for step in range(1, 5):
                self.page.browser.pump(0.012)
                self._move("mouseMoved", x + way * self.reach * step / 4, y)
            self._move("mouseReleased", x + way * self.reach, y)
            self.page.browser.pump(self.turn)

    def end(self):
        pass


def pacing(page, seconds, drag=None, detail=None):
    page.evaluate(RECORDER)
    pump = drag.pump if drag else page.browser.pump
    if drag:
        drag.begin()
    pump(0.5)
    page.evaluate("window.__zindleFrames.splice(0)")
    counting = page.evaluate("!!window.__zindleDraws")
    if counting:
        page.evaluate("window.__zindleDraws.samples.splice(0)")
    page.call("Tracing.start", {"categories": DETAIL_CATEGORIES if detail else "toplevel,devtools.timeline",
                                "transferMode": "ReportEvents"})
    before = {m["name"]: m["value"] for m in page.call("Performance.getMetrics")["metrics"]}
    cpu_before = process_cpu_ms(page.browser.process.pid)
    pump(seconds)
    cpu_after = process_cpu_ms(page.browser.process.pid)
    after = {m["name"]: m["value"] for m in page.call("Performance.getMetrics")["metrics"]}
    times = page.evaluate("window.__zindleFrames.splice(0)")
    samples = page.evaluate("window.__zindleDraws.samples.splice(0)") if counting else []
    if drag:
        drag.end()
    events = trace_events(page)
    cpu = main_thread_cpu_ms(events)
    game = main_thread_cpu_ms(events, "FireAnimationFrame")
    callbacks = frame_callbacks_per_frame(events) or [0.0]
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    busy = (after["TaskDuration"] - before["TaskDuration"]) * 1000.0
    drawn = [b > a for a, b in zip(samples, samples[1:])]
    if detail:
        with open(detail, "w") as f:
            json.dump(events, f)
    return {"frames": len(gaps),
            "pieces": main_thread_pieces(events, len(gaps)) if detail else None,
            "input_events": input_events(events) if detail else None, "median_ms": statistics.median(gaps),
            "drawn_share": sum(drawn) / len(drawn) if drawn else None,
            "p95_ms": gaps[int(0.95 * (len(gaps) - 1))], "max_ms": gaps[-1],
            "main_thread_ms_per_frame": busy / max(len(gaps), 1),
            "main_thread_cpu_ms_per_frame": cpu / max(len(gaps), 1),
            "frame_callbacks_cpu_ms_per_frame": game / max(len(gaps), 1),
            "frame_callbacks_cpu_quartiles_ms": [callbacks[len(callbacks) * q // 4] for q in (1, 2, 3)],
            "gpu_process_cpu_ms_per_frame": (cpu_after.get("gpu-process", 0.0) -
                                             cpu_before.get("gpu-process", 0.0)) / max(len(gaps), 1),
            "renderer_cpu_ms_per_frame": (cpu_after.get("renderer", 0.0) -
                                          cpu_before.get("renderer", 0.0)) / max(len(gaps), 1)}


def sampled_profile(page, drag, seconds, interval_us):
    """V8's sampling profile of the page's main thread over a turning window, and the number
    of frames in it."""
    page.evaluate(RECORDER)
    page.call("Profiler.enable")
    page.call("Profiler.setSamplingInterval", {"interval": interval_us})
    drag.pump(0.5)
    page.evaluate("window.__zindleFrames.splice(0)")
    page.call("Profiler.start")
    drag.pump(seconds)
    profile = page.call("Profiler.stop")["profile"]
    frames = len(page.evaluate("window.__zindleFrames.splice(0)"))
    page.call("Profiler.disable")
    return profile, max(frames - 1, 1)


# Where the game's frame callback comes in, and the parts of it that are reported whole
# (the time of everything they call included): the game's frame, its step, its drawing,
# the input it takes at the start of a frame and the audio worklet's feeding after it.
PROFILE_PARTS = [("the game's frame (zindle_web_frame)", r"zindle_web_frame"),
                 ("  the world's step", r"eng::World::Step\b"),
                 ("  the renderer's frame", r"render::Renderer::Draw\b"),
                 ("  the input taken at the frame's start", r"PumpEvents"),
                 ("the audio's feeding after it", r"^pump$")]


def profile_pieces(profile, frames):
    """Splits a sampled profile into what the figures report, per frame (ms): the parts
    above with everything they call, every GL entry point of Emscripten's glue (its own
    JavaScript, and the WebGL method it calls: the browser's C++ behind it), the wasm's
    functions by their own time, and the rest by kind."""
    nodes = {n["id"]: n for n in profile["nodes"]}
    parent = {}
    for n in profile["nodes"]:
        for c in n.get("children", []):
            parent[c] = n["id"]

    def kind(node):
        frame = node["callFrame"]
        url, name = frame.get("url", ""), frame.get("functionName", "")
        if url.startswith("wasm://") or ".wasm" in url:
            return "wasm"
        if not url:
            return "native"  # the browser's own: WebGL's methods, the collector, idle
        return "script"

    # Each sample's time is the gap to the next one.
    deltas = profile["timeDeltas"][1:] + [0]
    stacks = {}

    def stack(node_id):
        if node_id not in stacks:
            chain, at = [], node_id
            while at is not None:
                chain.append(nodes[at])
                at = parent.get(at)
            stacks[node_id] = chain
        return stacks[node_id]

    parts = {label: 0.0 for label, _ in PROFILE_PARTS}
    patterns = [(label, re.compile(rx)) for label, rx in PROFILE_PARTS]
    glue, own, rest = {}, {}, {}
    for sample, dt in zip(profile["samples"], deltas):
        chain = stack(sample)
        names = [n["callFrame"].get("functionName", "") for n in chain]
        for label, rx in patterns:
            if any(rx.search(name) for name in names):
                parts[label] += dt
        leaf = chain[0]
        leaf_kind, leaf_name = kind(leaf), names[0]
        # The first GL entry point of the glue on the stack, and whether the sample is in
        # its own JavaScript or below it in the browser.
        entry = next((i for i, name in enumerate(names) if name.startswith("_gl")
                      and kind(chain[i]) == "script"), None)
        if entry is not None:
            row = glue.setdefault(names[entry], [0.0, 0.0])
            row[0 if entry == 0 or all(kind(c) == "script" for c in chain[:entry]) else 1] += dt
        elif leaf_kind == "wasm":
            own[leaf_name] = own.get(leaf_name, 0.0) + dt
        else:
            key = "%s %s" % (leaf_kind, leaf_name or "(anonymous)")
            rest[key] = rest.get(key, 0.0) + dt
    per = lambda us: us / 1000.0 / frames
    return {"frames": frames,
            "parts": [(label, per(parts[label])) for label, _ in PROFILE_PARTS],
            "glue": sorted(((name, per(js), per(browser)) for name, (js, browser) in glue.items()),
                           key=lambda row: -(row[1] + row[2])),
            "wasm": sorted(((name, per(us)) for name, us in own.items()), key=lambda r: -r[1]),
            "rest": sorted(((name, per(us)) for name, us in rest.items()), key=lambda r: -r[1])}


# Counts every WebGL draw call; RECORDER takes the count at each animation frame (its frame
# callback comes after the game's, so consecutive samples differ by one frame's draws).
DRAW_COUNTER = """(() => {
    const state = {calls: 0, samples: []};
    window.__zindleDraws = state;
    for (const C of [self.WebGL2RenderingContext, self.WebGLRenderingContext]) {
        if (!C) continue;
        for (const name of ["drawArrays", "drawElements", "drawArraysInstanced",
                            "drawElementsInstanced", "drawRangeElements"]) {
            const f = C.prototype[name];
            if (f) C.prototype[name] = function () { state.calls++; return f.apply(this, arguments); };
        }
    }
})()"""


# Counts every call into the WebGL context, by name, and the total at each animation frame.
GL_COUNTER = """(() => {
    const state = {calls: 0, byName: {}, samples: []};
    window.__zindleGlCalls = state;
    for (const C of [self.WebGL2RenderingContext, self.WebGLRenderingContext]) {
        if (!C) continue;
        for (const name of Object.getOwnPropertyNames(C.prototype)) {
            const d = Object.getOwnPropertyDescriptor(C.prototype, name);
            if (!d || typeof d.value !== "function" || name === "constructor") continue;
            const f = d.value;
            C.prototype[name] = function () {
                state.calls++;
                state.byName[name] = (state.byName[name] || 0) + 1;
                return f.apply(this, arguments);
            };
        }
    }
    const step = () => { state.samples.push(state.calls); requestAnimationFrame(step); };
    requestAnimationFrame(step);
})()"""


def gl_calls(page, pump, seconds):
    """WebGL calls a frame (each one a trip through the JavaScript glue) while `pump` runs:
    the median over the frames that made any, and the most made, by name."""
    page.evaluate(GL_COUNTER)
    pump(0.5)
    page.evaluate("(s => { s.samples.splice(0); s.byName = {}; })(window.__zindleGlCalls)")
    pump(seconds)
    state = page.evaluate("window.__zindleGlCalls")
    per_frame = [b - a for a, b in zip(state["samples"], state["samples"][1:])]
    drawing = sorted(n for n in per_frame if n > 0) or [0]
    top = sorted(state["byName"].items(), key=lambda item: -item[1])[:20]
    return {"frames": len(per_frame), "drawing_frames": len(drawing),
            "median": statistics.median(drawing),
            "top": [(name, count / max(len(drawing), 1)) for name, count in top]}


def draws(page, seconds):
    page.evaluate(RECORDER)
    page.browser.pump(0.1)
    page.evaluate("window.__zindleDraws.samples.splice(0)")
    page.browser.pump(seconds)
    samples = page.evaluate("window.__zindleDraws.samples.splice(0)")
    per_frame = sorted(b - a for a, b in zip(samples, samples[1:]))
    return {"frames": len(per_frame), "median": statistics.median(per_frame), "max": per_frame[-1]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bin", nargs="?", default=os.path.join(ROOT, "build", "web", "bin"))
    parser.add_argument("--runs", type=int, default=5, help="warm loads (default 5)")
    parser.add_argument("--seconds", type=float, default=5.0, help="pacing window (default 5)")
    parser.add_argument("--cpus", help="taskset core list for the browser, e.g. 0,1")
    parser.add_argument("--page", default="zindle.html")
    parser.add_argument("--json", help="also write the figures to this file")
    parser.add_argument("--load", metavar="CPUS",
                        help="keep these cores busy (stress-ng, one worker a core) from the first "
                             "load to the last frame, e.g. 6,7 beside --cpus 4,5")
    parser.add_argument("--heavy-only", action="store_true",
                        help="only the heaviest level, at rest and turning (no bytes, first frames, "
                             "menu or level 1)")
    parser.add_argument("--detail", metavar="FILE",
                        help="trace one more turning window with the detailed categories (" +
                             DETAIL_CATEGORIES + "), write its events to FILE and list the main "
                             "thread's pieces a frame")
    parser.add_argument("--profile", metavar="FILE",
                        help="sample one more turning window with V8's profiler, write the profile "
                             "to FILE (DevTools opens it) and split the game's frame into its "
                             "step, drawing and GL calls; a build linked with --profiling-funcs "
                             "and its script not minified names the wasm's and the glue's functions")
    parser.add_argument("--profile-interval", type=int, default=100, metavar="US",
                        help="the profiler's sampling interval (default 100 us)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.bin, args.page)):
        print("WebFigures: no %s in %s (tools/web-build.sh builds it)" % (args.page, args.bin),
              file=sys.stderr)
        return 2

    requests = []
    server = serve(args.bin, requests)
    url = "http://127.0.0.1:%d/%s" % (server.server_address[1], args.page)
    figures = {}
    load = None
    if args.load:
        cores = [c for part in args.load.split(",") for c in (
            range(int(part.split("-")[0]), int(part.split("-")[1]) + 1) if "-" in part else [int(part)])]
        load = subprocess.Popen(["stress-ng", "--cpu", str(len(cores)), "--taskset", args.load,
                                 "--quiet"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with Chromium(cpus=args.cpus) as browser:
            page = browser.page(width=WIDTH, height=HEIGHT, scale=1.0, touch=False)
            page.call("Performance.enable")
            if args.heavy_only:
                page.navigate(url)
                page.wait_for("window.zindleStatus && window.zindleStatus.state === 'running'")
                heavy(page, url, args, figures)
                return report(args, figures)
            figures["first_cold_ms"] = first_game_frame(page, url)
            # Wait for anything the page fetches after its first frame.
            browser.pump(2.0)
            rows = sizes(args.bin, list(dict.fromkeys(requests)))
            figures["requests"] = len(requests)
            figures["files"] = [{"path": p, "raw": r, "gzip": g, "brotli": b} for p, r, g, b in rows]
            for i, name in enumerate(("raw", "gzip", "brotli")):
                figures[name] = sum(row[i + 1] for row in rows)
            warm = []
            marks = []
            for _ in range(args.runs):
                warm.append(first_game_frame(page, url))
                marks.append(page.evaluate(
                    "Object.fromEntries(performance.getEntriesByType('mark')"
                    ".filter(m => m.name.startsWith('zindle-')).map(m => [m.name, m.startTime]))"))
            figures["warm_steps_ms"] = {name: statistics.median(m[name] for m in marks if name in m)
                                        for name in marks[0]}
            figures["first_warm_ms"] = statistics.median(warm)
            figures["first_warm_all_ms"] = warm
            browser.pump(1.0)
            figures["menu"] = pacing(page, args.seconds)
            for fx, fy in (NORMAL_BUTTON, LEVEL_ONE):
                page.click(WIDTH * fx, HEIGHT * fy)
                browser.pump(1.0)
            browser.pump(1.5)
            figures["level"] = pacing(page, args.seconds)
            heavy(page, url, args, figures)
    finally:
        server.shutdown()
        if load:
            load.terminate()
            load.wait()
    return report(args, figures)


def heavy(page, url, args, figures):
    """The main menu's draw calls and the heaviest level, at rest and turning."""
    browser = page.browser
    # Draw calls are counted from here: the counter goes in before the page's script.
    page.call("Page.addScriptToEvaluateOnNewDocument", {"source": DRAW_COUNTER})
    page.evaluate("localStorage.setItem('zindle/Highest Level Enabled', 'i:21')")
    page.navigate(url)
    page.wait_for("window.zindleStatus && window.zindleStatus.state === 'running'")
    browser.pump(1.0)
    figures["draws_menu"] = draws(page, 2.0)
    for fx, fy in (HARD_BUTTON, HARD_LEVEL_EIGHT):
        page.click(WIDTH * fx, HEIGHT * fy)
        browser.pump(1.5)
    browser.pump(3.0)  # the level's start animation
    figures["heavy"] = pacing(page, args.seconds)
    figures["draws_heavy"] = draws(page, 2.0)
    # Before the block is turned: at rest a frame draws nothing, and its time is the code's.
    figures["back_to_back"] = back_to_back(page)
    figures["turning"] = pacing(page, args.seconds, Drag(page, BLOCK))
    if args.detail:
        figures["turning_detail"] = pacing(page, args.seconds, Drag(page, BLOCK), args.detail)
    if args.profile:
        profile, frames = sampled_profile(page, Drag(page, BLOCK), args.seconds, args.profile_interval)
        with open(args.profile, "w") as f:
            json.dump(profile, f)
        figures["turning_profile"] = profile_pieces(profile, frames)
    # Last: the counter's wrappers slow every call down.
    figures["gl_turning"] = gl_calls(page, Drag(page, BLOCK).pump, 2.0)


# The game's frame called again and again in one task, as a benchmark calls its subject.
BACK_TO_BACK = """(() => {
    const frame = Module["_zindle_web_frame"];
    for (let i = 0; i < 50; i++) frame();
    const start = performance.now();
    for (let i = 0; i < 400; i++) frame();
    return (performance.now() - start) / 400;
})()"""


def back_to_back(page, rounds=8):
    """The game's frame (its step and the working out of its drawing; a frame like the last
    draws nothing) called back to back in the heaviest level at rest: what its code costs
    with its caches warm and the browser's work between frames left out, which tells builds
    apart where a frame's own time is lost in the machine's load. The best and the median
    of the rounds, ms a frame."""
    page.browser.pump(0.5)
    times = []
    for _ in range(rounds):
        times.append(page.evaluate(BACK_TO_BACK))
        page.browser.pump(0.2)
    times.sort()
    return {"best_ms": times[0], "median_ms": times[len(times) // 2]}


def report(args, figures):
    if "requests" in figures:
        start_up(args, figures)
    frames(args, figures)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=2)
    return 0


def start_up(args, figures):
    print("first visit: %d requests" % figures["requests"])
    for f in figures["files"]:
        print("  %-28s %9d raw %9d gzip %9d brotli" % (f["path"], f["raw"], f["gzip"], f["brotli"]))
    print("  %-28s %9d raw %9d gzip %9d brotli" % ("total", figures["raw"], figures["gzip"], figures["brotli"]))
    print("first frame showing the game: %.0f ms cold, %.0f ms warm (median of %d: %s)" % (
        figures["first_cold_ms"], figures["first_warm_ms"], args.runs,
        ", ".join("%.0f" % v for v in figures["first_warm_all_ms"])))
    print("warm start-up steps (page marks, ms after navigation, medians): " + ", ".join(
        "%s %.0f" % (name[len("zindle-"):], value)
        for name, value in sorted(figures["warm_steps_ms"].items(), key=lambda item: item[1])))


def frames(args, figures):
    for name in ("menu", "level", "heavy", "turning"):
        if name not in figures:
            continue
        p = figures[name]
        print("%-7s %d frames: median %.1f ms, p95 %.1f ms, longest %.1f ms; main thread %.2f ms a frame"
              " (%.2f ms of CPU); CPU a frame: GPU process %.1f ms, page's process %.1f ms%s" % (
                  name, p["frames"], p["median_ms"], p["p95_ms"], p["max_ms"],
                  p["main_thread_ms_per_frame"], p["main_thread_cpu_ms_per_frame"],
                  p["gpu_process_cpu_ms_per_frame"], p["renderer_cpu_ms_per_frame"],
                  "" if p["drawn_share"] is None else "; %.0f%% of frames drew" % (100 * p["drawn_share"])))
        print("        of the main thread's CPU, the frame callbacks (the game's own frame): %.2f ms a frame"
              " (a frame's: quartiles %s ms)" % (p["frame_callbacks_cpu_ms_per_frame"], " / ".join(
                  "%.2f" % v for v in p["frame_callbacks_cpu_quartiles_ms"])))
    if "turning_detail" in figures:
        p = figures["turning_detail"]
        print("turning, traced in detail: %d frames, main thread %.2f ms a frame (%.2f ms of CPU); "
              "input events dispatched: %s" % (
                  p["frames"], p["main_thread_ms_per_frame"], p["main_thread_cpu_ms_per_frame"],
                  ", ".join("%s %d (%.2f a frame)" % (k, n, n / max(p["frames"], 1))
                            for k, n in sorted(p["input_events"].items()))))
        print("  %-52s %8s %9s %9s" % ("main thread's piece", "a frame", "self ms", "self CPU"))
        for name, n, wall, cpu in p["pieces"]:
            print("  %-52s %8.2f %9.3f %9.3f" % (name[:52], n, wall, cpu))
    if "turning_profile" in figures:
        p = figures["turning_profile"]
        print("turning, sampled: %d frames; a frame, ms (the time of what each calls included):" % p["frames"])
        for label, ms in p["parts"]:
            print("  %-56s %7.3f" % (label, ms))
        glue = p["glue"]
        print("  the GL glue: %d entry points, %.3f ms in its JavaScript, %.3f ms in WebGL below it" % (
            len(glue), sum(r[1] for r in glue), sum(r[2] for r in glue)))
        print("    %-54s %7s %7s" % ("entry point", "glue", "WebGL"))
        for name, js, gl in glue[:16]:
            print("    %-54s %7.3f %7.3f" % (name[:54], js, gl))
        print("  the wasm's functions by their own time (%.3f ms in all):" % sum(r[1] for r in p["wasm"]))
        for name, ms in p["wasm"][:16]:
            print("    %-62s %7.3f" % (name[:62], ms))
        print("  the rest by its own time:")
        for name, ms in p["rest"][:12]:
            print("    %-62s %7.3f" % (name[:62], ms))
    for name, what in (("draws_menu", "main menu"), ("draws_heavy", "heaviest level")):
        d = figures[name]
        print("draw calls a frame, %s: median %g, at most %d (%d frames)" % (
            what, d["median"], d["max"], d["frames"]))
    b = figures["back_to_back"]
    print("the game's frame back to back, heaviest level at rest: best %.1f us, median %.1f us a frame" % (
        1000 * b["best_ms"], 1000 * b["median_ms"]))
    g = figures["gl_turning"]
    print("WebGL calls a frame while turning: median %g over %d frames that made any (of %d); "
          "most made, a frame: %s" % (g["median"], g["drawing_frames"], g["frames"],
                                      ", ".join("%s %.1f" % (n, c) for n, c in g["top"])))


if __name__ == "__main__":
    sys.exit(main())
