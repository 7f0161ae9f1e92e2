#!/usr/bin/python3
"""Figures of the browser build for docs/performance.md: tests/web/measure BUILD_WEB_DIR

Download sizes (as served and compressed), bytes fetched before the main menu's first frame,
time to that frame, frame rates in headless chromium, and memory over three tours of the
whole game. Reports only; not part of CI's pass or fail.
"""
import gzip
import os
import sys
import time

from browser import Browser, Server

WAIT_FRAMES = 60  # a "wait 1" of the desktop tour, in frames

# The desktop report's tour (bench/report.py), in design points: menu, map, a region's list,
# a level with swipes, then each side game, the shop, the settings and the map again.
TOUR = [
    ("tap", 384, 470), ("wait", 2, "world map"), ("tap", 495.5, 77.5), ("wait", 2, "level list"),
    ("tap", 92.02, 518.98), ("wait", 3, "puzzle"), ("swipe", [(250, 360), (384, 160), (520, 360)]), ("wait", 1),
    ("swipe", [(520, 360), (250, 360)]), ("wait", 1), ("back",), ("wait", 2),
    ("tap", 713, 294), ("wait", 3), ("back",), ("wait", 2), ("tap", 384, 336), ("wait", 3), ("back",),
    ("wait", 2), ("tap", 80, 139), ("wait", 3), ("back",), ("wait", 2), ("tap", 650, 112), ("wait", 2),
    ("back",), ("wait", 1), ("tap", 713, 972), ("wait", 2), ("back",), ("wait", 1), ("tap", 384, 470),
    ("wait", 2), ("back",), ("wait", 2),
]


def mb(n):
    return f"{n / 1048576:.2f} MB"


def sizes(root):
    rows = []
    for base, _, files in os.walk(root):
        for f in files:
            path = os.path.join(base, f)
            with open(path, "rb") as fh:
                raw = fh.read()
            rows.append((os.path.relpath(path, root), len(raw), len(gzip.compress(raw, 9))))
    return sorted(rows, key=lambda r: -r[1])


def memory(b):
    """Wasm memory and the JS heap, in bytes."""
    m = b.js("return [window.Module && Module.HEAP8 ? Module.HEAP8.length : 0,"
             " performance.memory ? performance.memory.usedJSHeapSize : 0];")
    s = b.state() or {}
    return s.get("memory") or m[0], m[1]


def fps(b, seconds):
    """Frames the browser drew a second (animation frames, each of which the game draws at most
    once), beside the game's steps a second: with the game at real time they differ when the
    browser draws slower than 60 (fewer, longer steps) or faster (a step every other frame)."""
    b.js("if (!window.laDrawn) { window.laDrawn = 1;"
         " (function tick() { window.laDrawn++; requestAnimationFrame(tick); })(); }")
    a, d0, t0 = b.state(), b.js("return window.laDrawn;"), time.monotonic()
    time.sleep(seconds)  # a measurement window, not a wait for an event
    z, d1, t1 = b.state(), b.js("return window.laDrawn;"), time.monotonic()
    wall = t1 - t0
    return (d1 - d0) / wall, (z["frame"] - a["frame"]) / wall, (z["time"] - a["time"]) / wall


def first_menu(b, server, label, net):
    """Time to the menu's first frame and what had downloaded by then, on a fresh profile."""
    # Notes the moment of the menu's first frame from inside the page, frame by frame.
    b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
        (function watch() {
          try {
            var s = window.Module && Module.laState && JSON.parse(Module.laState());
            if (s && s.scene === "MainScreen") { window.laMenuAt = performance.now(); return; }
          } catch (e) {}
          requestAnimationFrame(watch);
        })();"""})
    if net:
        b.cdp("Network.enable")
        b.cdp("Network.emulateNetworkConditions", {"offline": False, "latency": net[1],
              "downloadThroughput": net[0] / 8, "uploadThroughput": net[0] / 8})
    b.open(server.url)
    at = b.wait(lambda: b.js("return window.laMenuAt;"), "the menu")
    b.wait(lambda: (s := b.state()) and s.get("restLoaded", True), "the whole game")
    got = b.js("""return performance.getEntriesByType('navigation').concat(
                    performance.getEntriesByType('resource')).map(
                    e => [e.name.replace(location.origin + '/', '') || 'index.html',
                          e.transferSize || e.encodedBodySize, e.startTime, e.responseEnd]);""")
    done = [(name, n) for name, n, _, end in got if end <= at]
    flying = [name for name, _, start, end in got if start < at < end]
    print(f"## first menu frame, {label}")
    print(f"  time from navigation: {at / 1000:.2f} s")
    print(f"  downloaded before it: {mb(sum(n for _, n in done))} over the wire (gzip as web-serve "
          f"sends) in {len(done)} requests; still coming: {', '.join(flying) or 'nothing'}")
    for name, n in sorted(done, key=lambda r: -r[1])[:4]:
        print(f"    {name:30} {mb(n)}")
    print(f"  the whole game, over the wire: {mb(sum(n for _, n, _, _ in got))}")


def main(argv):
    if len(argv) != 1:
        print("usage: tests/web/measure BUILD_WEB_DIR", file=sys.stderr)
        return 2
    root = os.path.abspath(argv[0])
    rows = sizes(root)
    print("## download")
    for name, raw, g in rows:
        print(f"  {name:32} {mb(raw):>10} as built, {mb(g):>10} gzip -9")
    print(f"  {'total':32} {mb(sum(r[1] for r in rows)):>10} as built, {mb(sum(r[2] for r in rows)):>10} gzip -9")

    server = Server(root).start()
    for label, net in (("local", None), ("a 9 Mbit/s line, 60 ms latency", (9e6, 60))):
        b = Browser("/tmp", 768, 1024)
        try:
            first_menu(b, server, label, net)
        finally:
            b.quit()
    b = Browser("/tmp", 768, 1024)
    try:
        b.open(server.url)
        b.wait(lambda: (s := b.state()) and s["scene"] == "MainScreen" and s.get("restLoaded", True),
               "the whole game")
        b.wait_frames(120)
        print("## frame rate (headless chromium, SwiftShader)")
        drawn, steps, pace = fps(b, 5)
        print(f"  main menu: {drawn:.1f} frames/s drawn by the browser ({steps:.1f} game steps/s,"
              f" {pace:.2f} s of game time a second)")
        # A slow phone: the CPU six times slower; the game keeps to real time all the same.
        b.cdp("Emulation.setCPUThrottlingRate", {"rate": 6})
        drawn, steps, pace = fps(b, 5)
        b.cdp("Emulation.setCPUThrottlingRate", {"rate": 1})
        print(f"  main menu, CPU 6 times slower: {drawn:.1f} frames/s drawn ({pace:.2f} s of game time a second)")
        rates = {}

        print("## tours (frame rates in the first; wasm memory and JS heap of each)")
        for tour in range(3):
            peak = [0, 0]
            for step in TOUR:
                if step[0] == "tap":
                    b.tap(step[1], step[2])
                elif step[0] == "swipe":
                    b.swipe(step[1])
                elif step[0] == "back":
                    b.js("Module.laBack();")
                    b.next_frame()
                else:
                    b.wait_frames(step[1] * WAIT_FRAMES)
                    if tour == 0 and len(step) > 2:
                        rates[step[2]] = fps(b, 3)
                    w, j = memory(b)
                    peak = [max(peak[0], w), max(peak[1], j)]
            if tour == 0:
                for name, r in rates.items():
                    print(f"  frame rate, {name}: {r[0]:.1f} frames/s drawn ({r[1]:.1f} game steps/s,"
                          f" {r[2]:.2f} s of game time a second)")
            b.cdp("HeapProfiler.collectGarbage")
            w, j = memory(b)
            print(f"  tour {tour + 1}: peak {mb(peak[0])} wasm, {mb(peak[1])} JS heap; at its end "
                  f"({b.state()['scene']}, after a garbage collection) {mb(w)} wasm, {mb(j)} JS heap")
    finally:
        b.quit()
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
