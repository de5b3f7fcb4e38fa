#!/usr/bin/python3
"""Loads the browser build in headless Chromium and checks that it runs for real.

Serves the build folder on a free local port and drives Debian's chromium through
chromedriver (python3-selenium), with software WebGL (SwiftShader):

  backend  the backend's GoogleTest page (zindle-web-tests.html) passes, on a phone
           at devicePixelRatio 3: local storage, share sheet, canvas size, input events.

  phone    a 390x844 touch phone at devicePixelRatio 3: the page starts and draws a
           picture; the canvas has a drawing pixel per device pixel; the language is stored
           in local storage; a tap on "Normal" opens the level list; the browser's back and
           the Escape key go back; the first tap starts the audio context; a tap on level 1
           starts it.
  storage  a language put in local storage before a reload is the one the game starts in,
           and it stays stored.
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
import os
import sys
import threading
import time

from PIL import Image, ImageChops
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

PHONE = {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True}
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
               "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36")
# Where the main menu's "Normal" button sits, as fractions of the canvas (x from the left,
# y from the top). The menu is laid out against the canvas size, so this holds for any
# portrait canvas.
NORMAL_BUTTON = (0.5, 0.41)
# The level list's first tile.
LEVEL_ONE = (60 / 390, 183 / 844)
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
                      ".wasm": "application/wasm", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(phone):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--autoplay-policy=user-gesture-required", "--window-size=1280,800",
                "--disable-dev-shm-usage"]:
        options.add_argument(arg)
    if phone:
        options.add_experimental_option(
            "mobileEmulation", {"deviceMetrics": PHONE, "userAgent": PHONE_AGENT})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    if not phone:
        # The window size includes the browser's frame; the page gets exactly this.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 1280, "height": 800, "deviceScaleFactor": 1,
                                "mobile": False})
    return driver


def wait_running(driver, timeout=60):
    deadline = time.time() + timeout
    status = None
    while time.time() < deadline:
        status = driver.execute_script("return window.zindleStatus || null")
        if status and status["state"] != "loading":
            break
        time.sleep(0.1)
    if not status or status["state"] != "running":
        logs = "\n".join(e["message"] for e in driver.get_log("browser"))
        raise Failure(f"the game did not start: {status}\n{logs}")
    return status


def screenshot(driver):
    return Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")


def canvas_box(driver):
    """The canvas's box in CSS pixels and its drawing-buffer size."""
    return driver.execute_script(
        "const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();"
        "return {left: r.left, top: r.top, width: r.width, height: r.height,"
        " bufferWidth: c.width, bufferHeight: c.height, ratio: devicePixelRatio};")


def top_part(image, box):
    """The top part of the canvas in a screenshot (device pixels)."""
    r = box["ratio"]
    left, top = int(box["left"] * r), int(box["top"] * r)
    return image.crop((left, top, left + int(box["width"] * r),
                       top + int(box["height"] * r * TOP)))


def changed_fraction(a, b):
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 24 else 0)
    return diff.histogram()[255] / float(a.width * a.height)


def not_blank(image):
    small = image.resize((image.width // 4, image.height // 4))
    colours = small.quantize(colors=64).getcolors(64) or []
    biggest = max(count for count, _ in colours) if colours else 0
    return len(colours), biggest / float(small.width * small.height)


def storage(driver, key):
    return driver.execute_script("return localStorage.getItem(arguments[0])", key)


def tap(driver, box, fx, fy):
    x, y = box["left"] + box["width"] * fx, box["top"] + box["height"] * fy
    driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                           {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    time.sleep(0.05)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def settle(seconds=0.8):
    # Screen changes animate; let them finish before comparing pictures.
    time.sleep(seconds)


def save(image, folder, name):
    if folder:
        image.save(os.path.join(folder, name))


def backend(url):
    print("backend:")
    driver = browser(phone=True)
    try:
        driver.get(url)
        deadline = time.time() + 120
        result = None
        while time.time() < deadline:
            result = driver.execute_script("return window.zindleTests || null")
            if result and result["exit"] is not None:
                break
            time.sleep(0.1)
        lines = result["lines"] if result else []
        summary = [l for l in lines if l.startswith("[  PASSED  ]") or "FAILED" in l]
        if not result or result["exit"] != 0:
            print("\n".join(lines))
        check(result is not None and result["exit"] == 0,
              "the backend tests pass: " + ("; ".join(summary) or "no result"))
    finally:
        driver.quit()


def phone_and_storage(url, shots):
    print("phone:")
    driver = browser(phone=True)
    try:
        started = time.time()
        driver.get(url)
        status = wait_running(driver)
        wall = time.time() - started
        print(f"  first frame {status['at']:.0f} ms after navigation ({wall:.2f} s wall)")
        box = canvas_box(driver)
        check(box["bufferWidth"] == 1170 and box["bufferHeight"] == 2532,
              f"canvas drawing buffer is the device pixels (1170x2532): "
              f"{box['bufferWidth']}x{box['bufferHeight']}")
        frames0 = driver.execute_script("return window.zindleStatus.frames")
        time.sleep(2.0)
        frames1 = driver.execute_script("return window.zindleStatus.frames")
        print(f"  {(frames1 - frames0) / 2.0:.0f} frames per second (software WebGL)")
        check(frames1 > frames0, "frames keep coming")
        menu = screenshot(driver)
        save(menu, shots, "phone-menu.png")
        colours, share = not_blank(menu)
        check(colours >= 8 and share < 0.9,
              f"the menu is drawn ({colours} colours, largest covers {share:.0%})")
        check(driver.execute_script(
            "return document.getElementById('overlay').classList.contains('hidden')"),
            "the loading overlay is gone")
        check(storage(driver, "zindle/qor_settings_language") == "s:English",
              "the language is in local storage")

        tap(driver, box, *NORMAL_BUTTON)
        settle()
        levels = screenshot(driver)
        save(levels, shots, "phone-levels.png")
        menu_top = top_part(menu, box)
        moved = changed_fraction(menu_top, top_part(levels, box))
        check(moved > 0.05, f"a tap on Normal opens the level list ({moved:.0%} changed)")

        audio_after_tap = driver.execute_script(
            "const a = window.zindleAudio; return a && a.ctx ?"
            " {state: a.ctx.state, blocks: a.blocks, sound: a.soundBlocks} : null")
        audio = audio_after_tap
        check(audio is not None and audio["state"] == "running" and audio["blocks"] > 0,
              f"the tap started the audio ({audio})")

        driver.execute_script("history.back()")
        settle()
        back = changed_fraction(menu_top, top_part(screenshot(driver), box))
        check(back < 0.02, f"the browser's back returns to the menu ({back:.1%} differs)")

        tap(driver, box, *NORMAL_BUTTON)
        settle()
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        settle()
        escaped = changed_fraction(menu_top, top_part(screenshot(driver), box))
        check(escaped < 0.02, f"Escape returns to the menu ({escaped:.1%} differs)")

        tap(driver, box, *NORMAL_BUTTON)
        settle()
        tap(driver, box, *LEVEL_ONE)
        settle(2.0)
        play = screenshot(driver)
        save(play, shots, "phone-play.png")
        opened = changed_fraction(top_part(levels, box), top_part(play, box))
        check(opened > 0.05, f"a tap on level 1 starts it ({opened:.0%} changed)")

        print("storage:")
        driver.execute_script(
            "localStorage.setItem('zindle/qor_settings_language', 's:ChineseSimplified')")
        driver.refresh()
        wait_running(driver)
        settle()
        chinese = screenshot(driver)
        save(chinese, shots, "phone-menu-zh-hans.png")
        check(storage(driver, "zindle/qor_settings_language") == "s:ChineseSimplified",
              "the stored language is read back, not replaced")
        differs = changed_fraction(menu_top, top_part(chinese, box))
        check(differs > 0.002, f"the menu is in another language ({differs:.1%} differs)")
    finally:
        driver.quit()


def desktop(url, shots):
    print("desktop:")
    driver = browser(phone=False)
    try:
        driver.get(url)
        wait_running(driver)
        settle()
        box = canvas_box(driver)
        check(abs(box["width"] - 800 * 9 / 16) < 2 and abs(box["height"] - 800) < 2,
              f"the canvas is a portrait column ({box['width']:.0f}x{box['height']:.0f})")
        check(abs(box["left"] - (1280 - box["width"]) / 2) < 2, "the column is centred")
        menu = screenshot(driver)
        save(menu, shots, "desktop-menu.png")
        x = box["width"] * NORMAL_BUTTON[0] - box["width"] / 2
        y = box["height"] * NORMAL_BUTTON[1] - box["height"] / 2
        canvas = driver.find_element("id", "canvas")
        ActionChains(driver).move_to_element_with_offset(canvas, int(x), int(y)).click().perform()
        settle()
        levels = screenshot(driver)
        save(levels, shots, "desktop-levels.png")
        moved = changed_fraction(top_part(menu, box), top_part(levels, box))
        check(moved > 0.05, f"a click on Normal opens the level list ({moved:.0%} changed)")
    finally:
        driver.quit()


def address(url):
    print("address:")
    driver = browser(phone=True)
    try:
        driver.get(url + "?lang=zh-Hant")
        wait_running(driver)
        check(storage(driver, "zindle/qor_settings_language") == "s:ChineseTraditional",
              "?lang=zh-Hant is the language, and it is stored")
    finally:
        driver.quit()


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
        desktop(url, args.shots)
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
