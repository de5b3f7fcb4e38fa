"""Debian's headless chromium driven over its DevTools protocol, for the web tests and the
web figures (bench/web_figures.py). Needs python3-websocket; nothing else is fetched.

    with Chromium(profile=None) as browser:      # a throwaway or a kept profile folder
        page = browser.page(width=390, height=844, scale=3, touch=True)
        page.navigate(url)
        page.evaluate("document.title")

One websocket to the browser carries every page's session; the calls are synchronous and
the events that arrive meanwhile queue up per session (page.events, page.take_event).
"""

import base64
import itertools
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

CHROMIUM = "/usr/bin/chromium"
# Software WebGL (SwiftShader) so that the tests draw the same on any machine.
FLAGS = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--ignore-gpu-blocklist", "--autoplay-policy=user-gesture-required",
         "--disable-dev-shm-usage", "--no-first-run", "--no-default-browser-check",
         "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--metrics-recording-only", "--password-store=basic",
         "--remote-debugging-port=0", "--remote-allow-origins=*", "--window-size=1280,800"]
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
               "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36")


class CdpError(Exception):
    pass


class Chromium:
    """A browser process with its DevTools connection. `profile` keeps the profile in that
    folder (Chromium treats a throwaway headless profile as incognito, where nothing is
    installable); otherwise a temporary folder holds it for the browser's lifetime."""

    def __init__(self, profile=None, extra_flags=(), cpus=None):
        self._own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="zindle-chromium-")
        os.makedirs(self.profile, exist_ok=True)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        command = [CHROMIUM, *FLAGS, *extra_flags, "--user-data-dir=" + self.profile, "about:blank"]
        if cpus:
            command = ["taskset", "-c", cpus, *command]
        self._log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(command, stdout=self._log, stderr=subprocess.STDOUT)
        deadline = time.time() + 30
        while not os.path.exists(port_file) or len(open(port_file).read().split()) < 2:
            if self.process.poll() is not None or time.time() > deadline:
                self.close()
                raise CdpError("chromium did not start (log: %s)" % self._log.name)
            time.sleep(0.05)
        port, path = open(port_file).read().split()[:2]
        self._ws = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path),
                                               timeout=120, suppress_origin=True,
                                               enable_multithread=False)
        self._ids = itertools.count(1)
        self._events = {}

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if getattr(self, "_ws", None):
            try:
                self.call("Browser.close")
            except Exception:
                pass
            self._ws.close()
            self._ws = None
        if self.process.poll() is None:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
        if self._own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    # -- protocol --

    def _receive(self, timeout):
        self._ws.settimeout(max(timeout, 0.001))
        try:
            message = json.loads(self._ws.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if "id" not in message:
            self._events.setdefault(message.get("sessionId"), []).append(message)
        return message

    def call(self, method, params=None, session=None, timeout=120):
        number = next(self._ids)
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._ws.send(json.dumps(message))
        deadline = time.time() + timeout
        while time.time() < deadline:
            reply = self._receive(deadline - time.time())
            if reply and reply.get("id") == number:
                if "error" in reply:
                    raise CdpError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
        raise CdpError(method + ": no answer")

    def pump(self, seconds):
        """Reads events for about this long."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self._receive(deadline - time.time())

    def events(self, session):
        return self._events.setdefault(session, [])

    def page(self, **metrics):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, target, session, **metrics)


class Page:
    def __init__(self, browser, target, session, width=390, height=844, scale=3.0, touch=True,
                 mobile=None):
        self.browser, self.target, self.session = browser, target, session
        mobile = touch if mobile is None else mobile
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            self.call("Network.setUserAgentOverride", {"userAgent": PHONE_AGENT})

    def call(self, method, params=None, timeout=120):
        return self.browser.call(method, params, self.session, timeout)

    @property
    def events(self):
        return self.browser.events(self.session)

    def take_event(self, method, timeout=30, where=lambda params: True):
        """The first queued event of this kind (removed from the queue), waiting for it."""
        deadline = time.time() + timeout
        while True:
            for i, e in enumerate(self.events):
                if e["method"] == method and where(e["params"]):
                    return self.events.pop(i)["params"]
            if time.time() > deadline:
                raise CdpError("no %s within %s s" % (method, timeout))
            self.browser._receive(min(0.1, max(deadline - time.time(), 0.001)))

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            raise CdpError("page script failed: %s: %s" % (
                expression[:80], result["exceptionDetails"].get("exception", {}).get(
                    "description", result["exceptionDetails"].get("text"))))
        return result["result"].get("value")

    def navigate(self, url, wait_load=True):
        self.events.clear()
        reply = self.call("Page.navigate", {"url": url})
        if reply.get("errorText"):
            raise CdpError("navigation to %s failed: %s" % (url, reply["errorText"]))
        if wait_load:
            self.take_event("Page.loadEventFired", timeout=60)

    def reload(self, wait_load=True):
        self.events.clear()
        self.call("Page.reload", {"ignoreCache": False})
        if wait_load:
            self.take_event("Page.loadEventFired", timeout=60)

    def wait_for(self, expression, timeout=60, interval=0.05, await_promise=False):
        """Polls a page expression until it is truthy; returns its value (None on timeout)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                value = self.evaluate(expression, await_promise)
            except CdpError:
                value = None
            if value:
                return value
            self.browser.pump(interval)
        return None

    def screenshot_png(self):
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def touch(self, x, y, hold=0.05):
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        time.sleep(hold)
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})

    def key(self, name, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": code,
                                                 "windowsVirtualKeyCode": key_code})

    def console(self):
        """What the page wrote to its console and the browser logged for it, as
        (level, text) pairs, oldest first."""
        out = []
        for e in self.events:
            p = e["params"]
            if e["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
                out.append((p["type"], text))
            elif e["method"] == "Runtime.exceptionThrown":
                d = p["exceptionDetails"]
                out.append(("exception", d.get("exception", {}).get("description", d.get("text"))))
            elif e["method"] == "Log.entryAdded":
                entry = p["entry"]
                out.append((entry["level"], entry["text"] + (" " + entry["url"] if entry.get("url") else "")))
        return out
