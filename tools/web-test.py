#!/usr/bin/python3
"""Loads the browser build in headless Chromium and checks that it runs for real.

Serves the build folder on a free local port and drives Debian's chromium over its DevTools
protocol (tools/chromium_cdp.py, python3-websocket), with software WebGL (SwiftShader):

  backend  the backend's GoogleTest page (zindle-web-tests.html) passes, on a phone
           at devicePixelRatio 3: local storage, share sheet, canvas size, input events.

  phone    a 390x844 touch phone at devicePixelRatio 3: the page starts and draws a
           picture; the canvas has a drawing pixel per device pixel; the language is stored
           in local storage; a tap on "Normal" opens the level list; the browser's back and
           the Escape key go back; the first tap starts the audio context; a tap on level 1
           starts it.
  storage  a language put in local storage before a reload is the one the game starts in,
           and it stays stored.
  hidden   hiding the page mid-level pauses the play as the pause button does and
           suspends the audio; the clock stands still while the page is hidden, though
           headless Chromium keeps drawing frames; the page shown again shows the pause
           screen.
  desktop  a 1280x800 window with a mouse: the canvas is a centred portrait column and a
           click opens the level list.
  address  ?lang=zh-Hant starts in traditional Chinese and stores it.

Usage: tools/web-test.py BUILD_BIN_DIR [--shots DIR]. Prints the load time and the frame
rate; exits non-zero on the first failed check.
"""

import argparse
import functools
import http.server
import io
import json
import os
import shutil
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_cdp import Chromium  # noqa: E402

PHONE = {"width": 390, "height": 844, "scale": 3.0, "touch": True}
DESKTOP = {"width": 1280, "height": 800, "scale": 1.0, "touch": False}
PHONE_SIDEWAYS = {"width": 844, "height": 390, "scale": 3.0, "touch": True}
# A phone-sized canvas of one drawing pixel per CSS pixel, driven by the mouse.
FRAME = {"width": 540, "height": 960, "scale": 1.0, "touch": False}
# Where the main menu's "Normal" button sits, as fractions of the canvas (x from the left,
# y from the top). The menu is laid out against the canvas size, so this holds for any
# portrait canvas.
NORMAL_BUTTON = (0.5, 0.41)
# The level list's first tile.
LEVEL_ONE = (60 / 390, 183 / 844)
# The Hard levels, and the list's level 8 there (as bench/WebFigures.py finds them).
HARD_BUTTON = (0.5, 0.526)
HARD_LEVEL_EIGHT = (436 / 540, 322 / 960)
# The level list's second tile (a timed level), the level's pause button and the pause
# screen's Resume.
LEVEL_TWO = (151 / 390, 183 / 844)
PAUSE_BUTTON = (353 / 390, 40 / 844)
RESUME_BUTTON = (0.5, 338 / 844)
# The row through the level's time bar, and the bar's span across the canvas: it fills with
# white from the left as the level's time runs out.
TIME_BAR = (82 / 844, 0.26, 0.92)
# The main menu's language button and the language screen's Simplified Chinese.
LANGUAGE_BUTTON = (0.415, 0.819)
SIMPLIFIED_CHINESE = (0.5, 0.451)
# The main menu's star count.
STAR_ROW = (0.26, 0.32)
# The top part of the screen: title and menu buttons, or the level list's grid. The
# decoration cube below it turns all the time.
TOP = 0.45


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"  ok: {what}")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def wait_running(page, timeout=60):
    status = page.wait_for("window.zindleStatus && window.zindleStatus.state !== 'loading'"
                           " && window.zindleStatus", timeout)
    if not status or status["state"] != "running":
        logs = "\n".join("%s: %s" % line for line in page.console())
        raise Failure(f"the game did not start: {status}\n{logs}")
    return status


def screenshot(page):
    return Image.open(io.BytesIO(page.screenshot_png())).convert("RGB")


def canvas_box(page):
    """The canvas's box in CSS pixels and its drawing-buffer size."""
    return page.evaluate(
        "(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();"
        "return {left: r.left, top: r.top, width: r.width, height: r.height,"
        " bufferWidth: c.width, bufferHeight: c.height, ratio: devicePixelRatio}; })()")


def top_part(image, box):
    """The top part of the canvas in a screenshot (device pixels)."""
    r = box["ratio"]
    left, top = int(box["left"] * r), int(box["top"] * r)
    return image.crop((left, top, left + int(box["width"] * r),
                       top + int(box["height"] * r * TOP)))


def band(image, box, top, bottom):
    """A band of the canvas across its width, top and bottom as fractions of its height."""
    r = box["ratio"]
    left, y = int(box["left"] * r), int(box["top"] * r)
    width, height = int(box["width"] * r), int(box["height"] * r)
    return image.crop((left, y + int(height * top), left + width, y + int(height * bottom)))


def changed_fraction(a, b):
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 24 else 0)
    return diff.histogram()[255] / float(a.width * a.height)


def not_blank(image):
    """What stands out from the background, which is smooth (a gradient, darker corners):
    the number of distinct colours (4 bits a channel) among the pixels that differ
    noticeably from the middle colour of their row, and their share of the picture. A blank
    canvas, or one with the background alone, has neither."""
    small = image.convert("RGB").resize((image.width // 4, image.height // 4))
    pixels = list(small.getdata())
    colours, standing_out = set(), 0
    for y in range(small.height):
        row = pixels[y * small.width:(y + 1) * small.width]
        middle = [sorted(p[k] for p in row)[len(row) // 2] for k in range(3)]
        for p in row:
            if max(abs(p[k] - middle[k]) for k in range(3)) > 40:
                standing_out += 1
                colours.add((p[0] >> 4, p[1] >> 4, p[2] >> 4))
    return len(colours), standing_out / float(small.width * small.height)


def ink_width(image):
    """The width in pixels of what stands out from the background (as in not_blank) around
    the middle of the picture: the columns holding such a pixel, from the one nearest the
    middle out to either side until a gap of a twentieth of the width (a centred title,
    without what lies apart from it)."""
    small = image.convert("RGB")
    pixels = list(small.getdata())
    columns = set()
    for y in range(small.height):
        row = pixels[y * small.width:(y + 1) * small.width]
        middle = [sorted(p[k] for p in row)[len(row) // 2] for k in range(3)]
        columns.update(x for x, p in enumerate(row) if max(abs(p[k] - middle[k]) for k in range(3)) > 40)
    if not columns:
        return 0
    gap = image.width // 20
    left = right = min(columns, key=lambda x: abs(x - image.width // 2))
    while any(left - d in columns for d in range(1, gap + 1)):
        left = next(left - d for d in range(1, gap + 1) if left - d in columns)
    while any(right + d in columns for d in range(1, gap + 1)):
        right = next(right + d for d in range(1, gap + 1) if right + d in columns)
    return right - left + 1


def storage(page, key):
    return page.evaluate("localStorage.getItem(%s)" % json.dumps(key))


def tap(page, box, fx, fy):
    page.touch(box["left"] + box["width"] * fx, box["top"] + box["height"] * fy)


def settle(seconds=0.8):
    # Screen changes animate; let them finish before comparing pictures.
    time.sleep(seconds)


def save(image, folder, name):
    if folder:
        image.save(os.path.join(folder, name))


def backend(url):
    print("backend:")
    with Chromium() as browser:
        page = browser.page(**PHONE)
        page.navigate(url)
        result = page.wait_for("window.zindleTests && window.zindleTests.exit !== null"
                               " && window.zindleTests", timeout=120)
        lines = result["lines"] if result else []
        summary = [l for l in lines if l.startswith("[  PASSED  ]") or "FAILED" in l]
        if not result or result["exit"] != 0:
            print("\n".join(lines))
        check(result is not None and result["exit"] == 0,
              "the backend tests pass: " + ("; ".join(summary) or "no result"))


def phone_and_storage(url, shots):
    print("phone:")
    with Chromium() as browser:
        page = browser.page(**PHONE)
        started = time.time()
        page.navigate(url)
        status = wait_running(page)
        wall = time.time() - started
        print(f"  first frame {status['at']:.0f} ms after navigation ({wall:.2f} s wall)")
        box = canvas_box(page)
        check(box["bufferWidth"] == 1170 and box["bufferHeight"] == 2532,
              f"canvas drawing buffer is the device pixels (1170x2532): "
              f"{box['bufferWidth']}x{box['bufferHeight']}")
        frames0 = page.evaluate("window.zindleStatus.frames")
        browser.pump(2.0)
        frames1 = page.evaluate("window.zindleStatus.frames")
        print(f"  {(frames1 - frames0) / 2.0:.0f} frames per second (software WebGL)")
        check(frames1 > frames0, "frames keep coming")
        menu = screenshot(page)
        save(menu, shots, "phone-menu.png")
        colours, share = not_blank(menu)
        check(colours >= 8 and share > 0.03,
              f"the menu is drawn ({colours} colours in the {share:.0%} that stands out)")
        check(page.evaluate("document.getElementById('overlay').classList.contains('hidden')"),
              "the loading overlay is gone")
        check(storage(page, "zindle/qor_settings_language") == "s:English",
              "the language is in local storage")

        tap(page, box, *NORMAL_BUTTON)
        settle()
        levels = screenshot(page)
        save(levels, shots, "phone-levels.png")
        menu_top = top_part(menu, box)
        moved = changed_fraction(menu_top, top_part(levels, box))
        check(moved > 0.05, f"a tap on Normal opens the level list ({moved:.0%} changed)")

        audio = page.evaluate(
            "(() => { const a = window.zindleAudio; return a && a.ctx ?"
            " {state: a.ctx.state, kind: a.kind, blocks: a.blocks, sound: a.soundBlocks} : null; })()")
        check(audio is not None and audio["state"] == "running" and audio["blocks"] > 0
              and audio["kind"] == "worklet", f"the tap started the audio, in a worklet ({audio})")

        page.evaluate("history.back()")
        settle()
        back = changed_fraction(menu_top, top_part(screenshot(page), box))
        check(back < 0.02, f"the browser's back returns to the menu ({back:.1%} differs)")

        tap(page, box, *NORMAL_BUTTON)
        settle()
        page.key("Escape", "Escape", 27)
        settle()
        escaped = changed_fraction(menu_top, top_part(screenshot(page), box))
        check(escaped < 0.02, f"Escape returns to the menu ({escaped:.1%} differs)")

        tap(page, box, *NORMAL_BUTTON)
        settle()
        tap(page, box, *LEVEL_ONE)
        settle(2.0)
        play = screenshot(page)
        save(play, shots, "phone-play.png")
        opened = changed_fraction(top_part(levels, box), top_part(play, box))
        check(opened > 0.05, f"a tap on level 1 starts it ({opened:.0%} changed)")
        _, block = not_blank(band(play, box, 0.25, 0.65))
        check(block > 0.1, f"the level's block is drawn ({block:.0%} of its band stands out)")

        console = page.console()
        check(not console, "the console is clean through a load and play: %s" % console)

        print("storage:")
        page.evaluate(
            "localStorage.setItem('zindle/qor_settings_language', 's:ChineseSimplified')")
        page.reload()
        wait_running(page)
        settle()
        chinese = screenshot(page)
        save(chinese, shots, "phone-menu-zh-hans.png")
        check(storage(page, "zindle/qor_settings_language") == "s:ChineseSimplified",
              "the stored language is read back, not replaced")
        differs = changed_fraction(menu_top, top_part(chinese, box))
        check(differs > 0.002, f"the menu is in another language ({differs:.1%} differs)")
        fetched = page.evaluate("performance.getEntriesByType('resource').map(e => e.name)")
        fonts = [r for r in fetched if "cjk" in r]
        check(len(fonts) == 1, f"the Chinese font came for the stored Chinese ({fonts})")
        texts = [r for r in fetched if "zindle-zh" in r]
        check(len(texts) == 1, f"and the Chinese texts ({texts})")

        # Progress as the game stores it: levels up to 4 open, a best time on level 1.
        page.evaluate("localStorage.setItem('zindle/qor_settings_language', 's:English')")
        page.reload()
        wait_running(page)
        settle()
        english = screenshot(page)
        page.evaluate("localStorage.setItem('zindle/Highest Level Enabled', 'i:4');"
                      "localStorage.setItem('zindle/Best Seconds 0', 'i:20')")
        page.reload()
        wait_running(page)
        settle()
        progress = screenshot(page)
        save(progress, shots, "phone-menu-progress.png")
        differs = changed_fraction(band(english, box, *STAR_ROW), band(progress, box, *STAR_ROW))
        check(differs > 0.001 and storage(page, "zindle/Highest Level Enabled") == "i:4"
              and storage(page, "zindle/Best Seconds 0") == "i:20",
              f"stored progress is there after a reload: the star count shows it ({differs:.1%} differs)")


# Makes the page look hidden or shown, as a locked phone or a background tab does (headless
# Chromium keeps every page visible), and fires the event the browser fires with it.
PAGE_VISIBILITY = """(hidden => {
    for (const [name, value] of [["hidden", hidden], ["visibilityState", hidden ? "hidden" : "visible"]])
        Object.defineProperty(document, name, {configurable: true, get: () => value});
    document.dispatchEvent(new Event("visibilitychange"));
})(%s)"""


def time_used(image, box):
    """Device pixels of the time bar's white part, which grows as the level's clock runs."""
    r = box["ratio"]
    y = int((box["top"] + box["height"] * TIME_BAR[0]) * r)
    xs = range(int((box["left"] + box["width"] * TIME_BAR[1]) * r),
               int((box["left"] + box["width"] * TIME_BAR[2]) * r))
    return sum(1 for x in xs if min(image.getpixel((x, y))) > 225)


def hidden_page(url, shots):
    print("page hidden:")
    with Chromium() as browser:
        page = browser.page(**PHONE)
        page.navigate(url)
        wait_running(page)
        page.evaluate("localStorage.setItem('zindle/Highest Level Enabled', 'i:2')")
        page.reload()
        wait_running(page)
        settle()
        box = canvas_box(page)
        tap(page, box, *NORMAL_BUTTON)
        settle()
        tap(page, box, *LEVEL_TWO)
        settle(2.0)
        audio = "window.zindleAudio && window.zindleAudio.ctx && window.zindleAudio.ctx.state"
        check(page.wait_for(audio + " === 'running'", timeout=10), "the taps started the audio")

        playing = screenshot(page)
        used = time_used(playing, box)
        at = time.time()
        page.evaluate(PAGE_VISIBILITY % "true")
        check(page.wait_for(audio + " === 'suspended'", timeout=10),
              "hiding the page suspends the audio")
        frames0 = page.evaluate("window.zindleStatus.frames")
        hidden_at = time.time()
        browser.pump(4.0)
        # What matters is that frames came, so the clock could have run: a frame moves it by
        # at most a third of a second, so four seconds and a dozen frames would have moved it
        # four seconds. How many frames four seconds bring depends on the machine (software
        # WebGL draws the phone's full resolution, at ten or so a second on two quiet cores
        # and at two or three on busy ones), so the page stays hidden until a dozen have come.
        hidden_frames = page.wait_for(
            f"(n => n >= 12 ? n : 0)(window.zindleStatus.frames - {frames0})", timeout=60)
        if not hidden_frames:
            hidden_frames = page.evaluate("window.zindleStatus.frames") - frames0
        check(hidden_frames >= 12, f"frames went on while the page was hidden (as headless "
              f"Chromium draws them: {hidden_frames} in {time.time() - hidden_at:.1f} s)")
        page.evaluate(PAGE_VISIBILITY % "false")
        settle(1.0)
        back = screenshot(page)
        save(back, shots, "phone-hidden-back.png")
        check(page.wait_for(audio + " === 'running'", timeout=10),
              "the page shown again resumes the audio")
        covered = changed_fraction(playing, back)
        check(covered > 0.3, f"the page shown again shows the pause screen ({covered:.0%} changed)")

        resume_at = time.time()
        tap(page, box, *RESUME_BUTTON)
        settle(1.0)
        resumed = screenshot(page)
        away = time.time() - at
        # The clock may run from the Resume press to that picture; on a busy machine taking
        # the picture alone can last a second. The time away must not count at all.
        allowed = time.time() - resume_at + 1.0
        resumed_used = time_used(resumed, box)
        settle(2.0)
        later = screenshot(page)
        later_at = time.time()
        rate = (time_used(later, box) - resumed_used) / (later_at - at - away)
        check(rate > 5, f"after Resume the clock runs again ({rate:.0f} pixels of its bar a second)")
        ran = (resumed_used - used) / rate
        check(ran < allowed, f"the clock ran {ran:.1f} s of the {away:.1f} s from hiding the page "
              f"to after Resume (at most {allowed:.1f} s: from the Resume press on)")

        tap(page, box, *PAUSE_BUTTON)
        settle(1.0)
        paused = changed_fraction(back, screenshot(page))
        check(paused < 0.01, f"it is the pause button's pause screen ({paused:.1%} differs)")
        check(not page.console(), f"the console stays clean ({page.console()})")


# Counts the frames that issue a WebGL draw call (the counter's frame callback comes first in
# a frame, so it sees the draws of the frame before).
DRAWN_FRAMES = """(() => {
    const state = {calls: 0, last: 0, frames: 0, drawn: 0};
    window.zindleDrawnFrames = state;
    for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced"]) {
        const f = WebGL2RenderingContext.prototype[name];
        WebGL2RenderingContext.prototype[name] = function () { state.calls++; return f.apply(this, arguments); };
    }
    const step = () => {
        state.frames++;
        if (state.calls > state.last) state.drawn++;
        state.last = state.calls;
        requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
})()"""


def kept_frame(url, shots):
    """The canvas keeps its pixels and the game draws only what changed: after the block has
    turned, what the canvas holds is what a frame drawn whole shows, and a level at rest
    draws in few frames (its clock's bar moves a whole pixel at a time)."""
    print("frame drawn where it changed:")
    with Chromium() as browser:
        page = browser.page(**FRAME)
        page.call("Page.addScriptToEvaluateOnNewDocument", {"source": DRAWN_FRAMES})
        page.navigate(url)
        wait_running(page)
        # The heaviest level (Hard level 8: gravity, 26 cubes): level 1 shows the tutorial's
        # moving hint.
        page.evaluate("localStorage.setItem('zindle/Highest Level Enabled', 'i:21')")
        page.reload()
        wait_running(page)
        settle()
        box = canvas_box(page)
        at = lambda fx, fy: (box["left"] + box["width"] * fx, box["top"] + box["height"] * fy)
        page.click(*at(*HARD_BUTTON))
        settle(1.5)
        page.click(*at(*HARD_LEVEL_EIGHT))
        settle(3.0)
        state = page.evaluate("window.zindleDrawnFrames")
        browser.pump(2.0)
        later = page.evaluate("window.zindleDrawnFrames")
        share = (later["drawn"] - state["drawn"]) / max(1, later["frames"] - state["frames"])
        check(share < 0.5, f"a level at rest draws in few frames ({share:.0%} of them)")

        # Two swipes beside the block, below the clock (a press on a cube would pick it).
        x, y = at(0.5, 0.17)
        for way in (1, -1):
            page.call("Input.dispatchMouseEvent", {"type": "mousePressed", "x": x, "y": y,
                                                   "button": "left", "buttons": 1, "clickCount": 1})
            for step in range(1, 5):
                browser.pump(0.02)
                page.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x + way * 30 * step,
                                                       "y": y, "button": "left", "buttons": 1})
            page.call("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": x + way * 120,
                                                   "y": y, "button": "left", "buttons": 0,
                                                   "clickCount": 1})
            browser.pump(0.15)
            save(screenshot(page), shots, "kept-turning.png")
            settle(1.5)  # the turn, and the cubes falling after it
        kept = screenshot(page)
        save(kept, shots, "kept-after.png")
        # A change of size draws the frame whole, and again back at the size.
        for width in (FRAME["width"] - 1, FRAME["width"]):
            page.call("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": FRAME["height"], "deviceScaleFactor": FRAME["scale"],
                "mobile": False})
            browser.pump(0.4)
        whole = screenshot(page)
        save(whole, shots, "kept-whole.png")
        # Below the clock, which runs on meanwhile.
        a, b = band(kept, box, 0.14, 1.0), band(whole, box, 0.14, 1.0)
        differ = sum(1 for p in ImageChops.difference(a, b).getdata() if p != (0, 0, 0))
        check(differ == 0, f"after two turns the kept canvas is the frame drawn whole "
              f"({differ} pixels differ)")


def desktop(url, shots):
    print("desktop:")
    with Chromium() as browser:
        page = browser.page(**DESKTOP)
        page.navigate(url)
        wait_running(page)
        settle()
        box = canvas_box(page)
        check(abs(box["width"] - 800 * 9 / 16) < 2 and abs(box["height"] - 800) < 2,
              f"the canvas is a portrait column ({box['width']:.0f}x{box['height']:.0f})")
        check(abs(box["left"] - (1280 - box["width"]) / 2) < 2, "the column is centred")
        # The tests' WebGL is software (SwiftShader), which pays for every sample of every
        # pixel: the page makes its context without multisampling there.
        aa = page.evaluate("document.getElementById('canvas').getContext('webgl2')"
                           ".getContextAttributes().antialias")
        check(aa is False, f"software WebGL draws without multisampling (antialias {aa})")
        menu = screenshot(page)
        save(menu, shots, "desktop-menu.png")
        # The page beside the column carries on the canvas's backdrop: no seam at its edges
        # (the banner strip at the bottom left out).
        seam = 0
        for edge, outside in ((box["left"], -3), (box["left"] + box["width"], 2)):
            for k in range(1, 18):
                y = int(box["top"] + box["height"] * k / 20)
                a, b = menu.getpixel((int(edge) + outside, y)), menu.getpixel((int(edge) - outside - 1, y))
                seam = max(seam, max(abs(p - q) for p, q in zip(a, b)))
        check(seam <= 4, f"the page beside the column joins the backdrop (steps of {seam} at most)")
        page.click(box["left"] + box["width"] * NORMAL_BUTTON[0],
                   box["top"] + box["height"] * NORMAL_BUTTON[1])
        settle()
        levels = screenshot(page)
        save(levels, shots, "desktop-levels.png")
        moved = changed_fraction(top_part(menu, box), top_part(levels, box))
        check(moved > 0.05, f"a click on Normal opens the level list ({moved:.0%} changed)")


def language_choice(url, shots):
    print("language chosen:")
    with Chromium() as browser:
        page = browser.page(**PHONE)
        page.navigate(url)
        wait_running(page)
        box = canvas_box(page)
        settle()
        fonts = "performance.getEntriesByType('resource').map(e => e.name).filter(n => n.includes('cjk'))"
        texts = fonts.replace("'cjk'", "'zindle-zh'")
        check(page.evaluate(fonts) == [] and page.evaluate(texts) == [],
              "an English start fetches no Chinese font and no Chinese texts")
        tap(page, box, *LANGUAGE_BUTTON)
        settle()
        english = screenshot(page)
        tap(page, box, *SIMPLIFIED_CHINESE)
        settle(2.0)
        chinese = screenshot(page)
        save(chinese, shots, "phone-languages-zh-hans.png")
        check(len(page.evaluate(fonts)) == 1 and len(page.evaluate(texts)) == 1,
              "choosing Chinese fetches the Chinese font and texts, once each")
        changed = changed_fraction(band(english, box, 0.08, 0.18), band(chinese, box, 0.08, 0.18))
        check(changed > 0.005 and storage(page, "zindle/qor_settings_language") == "s:ChineseSimplified",
              f"the screen's title is drawn in Chinese and the choice is stored ({changed:.1%} changed)")
        # "语言" is two characters where "Language" is eight letters: the Chinese text, not
        # the English one in the Chinese font.
        wide = ink_width(band(english, box, 0.08, 0.18))
        narrow = ink_width(band(chinese, box, 0.08, 0.18))
        check(0 < narrow < 0.7 * wide, f"the title is the Chinese text ({narrow} against {wide} px wide)")
        check(not page.console(), f"the console stays clean ({page.console()})")


def address(url):
    print("address:")
    with Chromium() as browser:
        page = browser.page(**PHONE)
        page.navigate(url + "?lang=zh-Hant")
        wait_running(page)
        check(storage(page, "zindle/qor_settings_language") == "s:ChineseTraditional",
              "?lang=zh-Hant is the language, and it is stored")


def installable_and_offline(folder, shots):
    """A persistent profile (a throwaway one counts as incognito, where nothing installs)."""
    print("installable and offline:")
    server = serve(folder)
    url = f"http://127.0.0.1:{server.server_address[1]}/zindle.html"
    profile = tempfile.mkdtemp(prefix="zindle-profile-")
    try:
        with Chromium(profile=profile) as browser:
            page = browser.page(**PHONE)
            page.navigate(url)
            wait_running(page)
            manifest = page.call("Page.getAppManifest")
            check(manifest.get("url", "").endswith("zindle.webmanifest") and not manifest.get("errors"),
                  f"the manifest is read without errors ({manifest.get('errors')})")
            active = page.wait_for("navigator.serviceWorker.getRegistration().then(r => r && r.active"
                                   " && r.active.state === 'activated')", timeout=30,
                                   await_promise=True)
            check(active, "the offline worker is installed and active")
            errors = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
            check(errors == [], f"Chromium's installability check finds nothing ({errors})")
            cached = page.evaluate("caches.keys().then(k => Promise.all(k.map(n => caches.open(n)"
                                   ".then(c => c.keys()).then(r => [n, r.map(q => q.url)]))))",
                                   await_promise=True)
            check(len(cached) == 1 and any(u.split("/")[-1].startswith("zindle.wasm?v=")
                                           for u in cached[0][1]),
                  f"one cache, named by the build, holds the game ({cached[0][0] if cached else None})")

            # The network goes: the server stops and nothing answers on its port.
            server.shutdown()
            server.server_close()
            page.reload()
            wait_running(page)
            check(page.evaluate("!!navigator.serviceWorker.controller"),
                  "with the network off the page comes from the offline copy")
            box = canvas_box(page)
            settle()
            menu = screenshot(page)
            tap(page, box, *NORMAL_BUTTON)
            settle()
            tap(page, box, *LEVEL_ONE)
            settle(2.0)
            play = screenshot(page)
            save(play, shots, "offline-play.png")
            opened = changed_fraction(top_part(menu, box), top_part(play, box))
            check(opened > 0.05, f"level 1 starts with the network off ({opened:.0%} changed)")
            frames0 = page.evaluate("window.zindleStatus.frames")
            browser.pump(1.0)
            check(page.evaluate("window.zindleStatus.frames") > frames0, "and it plays on")
            console = [c for c in page.console() if "ERR_CONNECTION_REFUSED" not in c[1]]
            check(not console, f"the console is clean offline: {console}")
    finally:
        server.server_close()
        shutil.rmtree(profile, ignore_errors=True)


def menu_picture(url, metrics, before_load=(), settle_seconds=0.8):
    """A settled main menu under the given page metrics, after the given (method, params)
    calls made before the page loads; with the page's console."""
    with Chromium() as browser:
        page = browser.page(**metrics)
        for method, params in before_load:
            page.call(method, params)
        page.navigate(url)
        wait_running(page)
        settle(settle_seconds)
        return screenshot(page), canvas_box(page), page.console()


def safe_area(url, shots):
    print("safe area:")
    plain, box, _ = menu_picture(url, PHONE)
    notch = [("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": 47, "bottom": 34}})]
    inset, _, _ = menu_picture(url, PHONE, notch)
    save(inset, shots, "phone-menu-insets.png")
    moved = changed_fraction(band(plain, box, 0.1, 0.35), band(inset, box, 0.1, 0.35))
    check(moved > 0.02, f"a notch and a home bar move the menu inside the safe area ({moved:.0%} changed)")
    sides = [("Emulation.setSafeAreaInsetsOverride", {"insets": {"left": 44, "right": 44}})]
    wide, wide_box, _ = menu_picture(url, DESKTOP)
    wide_inset, _, _ = menu_picture(url, DESKTOP, sides)
    same = changed_fraction(top_part(wide, wide_box), top_part(wide_inset, wide_box))
    check(same < 0.005, f"side insets outside the centred column leave it as it is ({same:.1%} differs)")
    # A phone turned sideways plays on the whole screen, and its notch is then at a side.
    sideways, side_box, console = menu_picture(url, PHONE_SIDEWAYS)
    save(sideways, shots, "phone-sideways-menu.png")
    check(abs(side_box["width"] - 844) < 2 and abs(side_box["height"] - 390) < 2,
          f"a phone held sideways gives the game the whole screen ({side_box['width']:.0f}x{side_box['height']:.0f})")
    # With a notch at the side the canvas stands clear of it, and the page beside it carries
    # on the backdrop.
    side_notch = [("Emulation.setSafeAreaInsetsOverride", {"insets": {"left": 47, "right": 47, "bottom": 21}})]
    sideways_inset, inset_box, _ = menu_picture(url, PHONE_SIDEWAYS, side_notch)
    save(sideways_inset, shots, "phone-sideways-menu-insets.png")
    check(abs(inset_box["left"] - 47) < 2 and abs(inset_box["width"] - (844 - 2 * 47)) < 2,
          f"the canvas stands clear of a notch at the side ({inset_box['left']:.0f}, {inset_box['width']:.0f} wide)")
    moved = changed_fraction(top_part(sideways, side_box).crop((141, 0, 2391, 100)),
                             top_part(sideways_inset, side_box).crop((141, 0, 2391, 100)))
    check(moved > 0.02, f"a notch at the side moves the sideways menu inside the safe area ({moved:.0%} changed)")
    beside = sideways_inset.getpixel((60, 600))[:3]
    edge = sideways_inset.getpixel((150, 600))[:3]
    step = max(abs(a - b) for a, b in zip(beside, edge))
    check(step <= 6, f"the page beside a notch carries on the backdrop ({beside} against {edge})")
    check(not console, f"the console stays clean ({console})")


def storage_refused(url, shots):
    print("no local storage:")
    plain, box, _ = menu_picture(url, PHONE, settle_seconds=0.5)
    blocked = [("Page.addScriptToEvaluateOnNewDocument", {"source":
                "Object.defineProperty(window, 'localStorage', {get() {"
                " throw new DOMException('The operation is insecure.', 'SecurityError'); }});"})]
    refused, _, console = menu_picture(url, PHONE, blocked, settle_seconds=0.5)
    save(refused, shots, "phone-menu-no-storage.png")
    # The notice strip sits just above the main menu's bottom row of buttons.
    told = changed_fraction(band(plain, box, 0.73, 0.79), band(refused, box, 0.73, 0.79))
    check(told > 0.05, f"the game starts and says on screen that progress lasts for the session "
          f"({told:.0%} of the notice's band changed)")
    check([level for level, _ in console] == ["warning"] and "session" in console[0][1],
          f"and the console says it once ({console})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin", help="the build's bin folder (zindle.html and its files)")
    parser.add_argument("--shots", help="save the screenshots in this folder")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.bin, "zindle.html")):
        print(f"web-test: no zindle.html in {args.bin}", file=sys.stderr)
        return 2
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    server = serve(args.bin)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    url = base + "/zindle.html"
    try:
        if os.path.isfile(os.path.join(args.bin, "zindle-web-tests.html")):
            backend(base + "/zindle-web-tests.html")
        else:
            print("backend: no zindle-web-tests.html (tools/web-build.sh --tests); skipped")
        phone_and_storage(url, args.shots)
        hidden_page(url, args.shots)
        installable_and_offline(args.bin, args.shots)
        safe_area(url, args.shots)
        storage_refused(url, args.shots)
        desktop(url, args.shots)
        kept_frame(url, args.shots)
        language_choice(url, args.shots)
        address(url)
    except Failure as e:
        print(f"web-test: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        server.shutdown()
    print("web-test: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
