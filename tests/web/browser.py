"""Drives the browser build in headless chromium: a server, a fresh profile, the page's hooks.

Everything waits on the page's own state (the game's frame count, its scene, the page's
state), never on the clock; the timeout only ends a test that is stuck.
"""
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import JavascriptException, WebDriverException
from selenium.webdriver.chrome.service import Service

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CHROMIUM = os.environ.get("LA_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("LA_CHROMEDRIVER", "/usr/bin/chromedriver")
# A stuck test ends after this; a busy CI machine with a software GPU is slow, so it is generous.
TIMEOUT = float(os.environ.get("LA_WEB_TIMEOUT", "180"))

DESIGN_W, DESIGN_H = 768, 1024
# The last console lines of every browser that quit, shown when a test fails.
CONSOLE = []


IDB_READ = """
var done = arguments[arguments.length - 1], name = arguments[0], storeName = arguments[1];
var req = indexedDB.open(name);
req.onupgradeneeded = function () { req.transaction.abort(); };
req.onerror = function (e) { e.preventDefault(); done(null); };
req.onsuccess = function () {
  var db = req.result, out = {};
  if (!db.objectStoreNames.contains(storeName)) { db.close(); return done(null); }
  var tx = db.transaction([storeName], "readonly"), c = tx.objectStore(storeName).openCursor();
  c.onsuccess = function () {
    var cur = c.result;
    if (!cur) return;
    var v = cur.value;
    if (v && !Array.isArray(v) && v.contents instanceof Uint8Array)
      out[String(cur.key)] = { kind: "file", text: new TextDecoder().decode(v.contents), hasTime: v.timestamp instanceof Date };
    else
      out[String(cur.key)] = { kind: "other", json: JSON.stringify(v) };
    cur.continue();
  };
  tx.oncomplete = function () { db.close(); done(out); };
};
"""

IDB_PUT = """
var done = arguments[arguments.length - 1], name = arguments[0], version = arguments[1],
    storeName = arguments[2], key = arguments[3], value = eval("(" + arguments[4] + ")");
var req = indexedDB.open(name, version);
req.onupgradeneeded = function () {
  var s = req.result.createObjectStore(storeName);
  s.createIndex("timestamp", "timestamp", { unique: false });
};
req.onerror = function (e) { e.preventDefault(); done("open: " + req.error); };
req.onsuccess = function () {
  var db = req.result, tx = db.transaction([storeName], "readwrite");
  tx.objectStore(storeName).put(value, key);
  tx.oncomplete = function () { db.close(); done("ok"); };
  tx.onabort = function () { db.close(); done("put: " + tx.error); };
};
"""


class Stuck(AssertionError):
    pass


def die_with_parent():
    """A test killed by a timeout leaves no server behind (Linux: PR_SET_PDEATHSIG)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)


class Server:
    """scripts/web-serve on a free port, for one test."""

    def __init__(self, root):
        self.root = root
        self.proc = None
        self.port = None

    def start(self):
        cmd = [sys.executable, os.path.join(ROOT, "scripts", "web-serve"), "--port", str(self.port or 0),
               "--dir", self.root, "--quiet"]
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                     preexec_fn=die_with_parent)
        line = self.proc.stdout.readline()
        if not line.startswith("web-serve: http://127.0.0.1:"):
            err = self.proc.stderr.read()
            raise RuntimeError(f"web-serve did not start: {line}{err}")
        self.port = int(line.split(":")[3].split("/")[0])
        return self

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=30)
        self.proc = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"


class Browser:
    """One chromium with a fresh profile directory, removed at quit unless kept; `profile`
    reuses a kept one on purpose."""

    def __init__(self, shots, width=768, height=1024, dpr=1, mobile=False, profile=None, keep_profile=False,
                 init_script=None):
        self.shots = shots
        self.own_profile = profile is None and not keep_profile
        self.profile = profile or tempfile.mkdtemp(prefix="la-web-profile-")
        self.size = (width, height, dpr, mobile)
        opts = webdriver.ChromeOptions()
        opts.binary_location = CHROMIUM
        for a in ("--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--ignore-gpu-blocklist", "--disable-quic", "--no-first-run",
                  "--no-default-browser-check", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--disable-extensions",
                  "--disable-default-apps", "--password-store=basic", "--mute-audio",
                  "--autoplay-policy=user-gesture-required",
                  "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                  f"--window-size={width},{height}", f"--user-data-dir={self.profile}"):
            opts.add_argument(a)
        if os.geteuid() == 0:
            opts.add_argument("--no-sandbox")  # chromium refuses root otherwise
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=opts)
        self.console = []
        self.driver.set_script_timeout(TIMEOUT)
        self.emulate(width, height, dpr, mobile)
        if init_script:
            self.init_script(init_script)

    def init_script(self, source):
        """Runs `source` in this tab before any page script, at every load from now on."""
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def emulate(self, width, height, dpr=1, mobile=False):
        self.size = (width, height, dpr, mobile)
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": dpr, "mobile": mobile})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def cdp(self, cmd, args=None):
        return self.driver.execute_cdp_cmd(cmd, args or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url):
        self.driver.get(url)

    def quit(self):
        try:
            self.logs()
            self.driver.quit()
        except WebDriverException:
            pass
        if self.console:
            CONSOLE.append((self.size, self.console[-40:]))
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def logs(self):
        try:
            for e in self.driver.get_log("browser"):
                self.console.append(e.get("message", ""))
        except WebDriverException:
            pass
        return self.console

    # ---- the page's and the game's state

    def page(self):
        return self.js("return window.laPage ? Object.assign({}, window.laPage) : null;")

    def state(self):
        try:
            s = self.js("return window.Module && Module.laState ? Module.laState() : null;")
        except JavascriptException:
            return None
        return json.loads(s) if s else None

    def store(self):
        s = self.js("return window.Module && Module.laStore ? Module.laStore() : null;")
        return json.loads(s) if s else None

    def wait(self, predicate, what, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        last = None
        while time.monotonic() < end:
            last = predicate()
            if last:
                return last
            self.check_alive()
            time.sleep(0.02)  # a poll interval, not a wait for anything
        raise Stuck(f"waited {timeout:.0f} s for {what}; page {self.page()}, game {self.state()}")

    def check_alive(self):
        p = self.page()
        if p and p.get("state") == "failed":
            raise AssertionError(f"the page failed: {p.get('error')}")

    def wait_scene(self, scene):
        return self.wait(lambda: (s := self.state()) and s.get("scene") == scene and s, f"scene {scene}")

    def wait_frames(self, n):
        """Lets the game run n more frames: each is at least 1/60 s of game time."""
        start = self.wait(self.state, "the game's state")["frame"]
        return self.wait(lambda: (s := self.state()) and s["frame"] >= start + n and s, f"{n} frames")

    def next_frame(self):
        return self.wait_frames(1)

    def idb(self, name, store):
        """Every record of an IndexedDB object store of the page's origin, by key: a file record
        as {"kind": "file", "text": ...}, anything else as {"kind": "other", "json": ...}.
        None when the database or the store is not there (nothing is created)."""
        return self.driver.execute_async_script(IDB_READ, name, store)

    def idb_put(self, name, version, store, key, value_js):
        """Puts the value of the expression `value_js` at `key`, making the store as the game's
        storage does (with its timestamp index) when it is not there."""
        return self.driver.execute_async_script(IDB_PUT, name, version, store, key, value_js)

    def store_in_storage(self):
        """The store as the browser's storage holds it (not as the game holds it in memory)."""
        records = self.idb("/data", "FILE_DATA") or {}
        r = records.get("/data/store.json")
        return json.loads(r["text"]) if r and r["kind"] == "file" else None

    # ---- design coordinates (768 x 1024 portrait, y up) to page CSS pixels

    def to_page(self, x, y, s=None):
        s = s or self.state()
        w, h = s["window"]
        vx, vy, vw, vh = s["view"]
        hr = w / DESIGN_W if w < h else w / 1024
        vr = h / DESIGN_H if w <= h else h / 768
        wx, wy = x * hr, h - y * vr
        # The canvas stands inside the page's safe-area padding.
        ox, oy = self.js("var r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top];")
        return ox + vx + wx * vw / w, oy + vy + wy * vh / h

    # ---- touch, through the browser's own input pipeline

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 0, "radiusX": 1, "radiusY": 1, "force": 1}]
        self.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        px, py = self.to_page(x, y)
        self.touch("touchStart", px, py)
        self.next_frame()
        self.touch("touchEnd")
        self.next_frame()

    def swipe(self, design_points, steps=6):
        """Down on the first point, through every point (each reached exactly), up on the last;
        one move per game frame, as a finger moves."""
        s = self.state()
        pts = [self.to_page(x, y, s) for x, y in design_points]
        self.touch("touchStart", *pts[0])
        self.next_frame()
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            for i in range(1, steps + 1):
                t = i / steps
                self.touch("touchMove", ax + (bx - ax) * t, ay + (by - ay) * t)
                self.next_frame()
        self.touch("touchEnd")
        self.next_frame()

    def back_button(self):
        """The browser's own back button."""
        before = self.page()["backs"]
        self.driver.back()
        self.wait(lambda: self.page()["backs"] > before or self.page()["state"] != "running",
                  "the back button to reach the page")

    # ---- screenshots, at the emulated size and pixel density

    def shot(self, name):
        os.makedirs(self.shots, exist_ok=True)
        w, h, dpr, _ = self.size
        path = os.path.join(self.shots, f"{name}-{w}x{h}.png")
        self.driver.save_screenshot(path)
        return path
