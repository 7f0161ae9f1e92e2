#!/usr/bin/python3
"""Browser tests of the web build: tests/web/run BUILD_WEB_DIR [TEST ...]

Each test starts its own server and a chromium with a fresh profile. Screenshots go to
build/web-shots/ (or $LA_WEB_SHOTS).
"""
import json
import os
import shutil
import sys
import tempfile
import traceback

import browser
from browser import Browser, Server

# Where the screens put what the journey taps, in 768 x 1024 design points (as the replay
# journey in tests/e2e taps them).
PLAY = (384, 470.5)
NEXT_LEVEL = (384, 169)
# Region 0's marker: its point on the 1500-high map, 35 to its foot, tapped 30 above that,
# the map's bottom edge 238 below the window's.
REGION_ZERO = (495.5, 1500 - 1179.5 - 35 + 30 - 238)
FIRST_LEVEL_OF_STAGE_ZERO = (92.02, 1933 - (2048 - 800) - 110 - 56.02)

# The wheel's letter slots for 3..8 letters, before the puzzle's offsets.
SLOTS = {
    3: [(77, 110), (307, 110), (192, 333)],
    4: [(192, 50), (333, 191), (192, 333), (50, 191)],
    5: [(192, 50), (325, 141), (284, 299), (100, 299), (59, 141)],
    6: [(192, 50), (316, 135), (311, 265), (192, 332), (73, 265), (61, 135)],
    7: [(100, 85), (223, 55), (318, 127), (318, 249), (218, 332), (100, 299), (50, 192)],
    8: [(104, 80), (207, 50), (302, 100), (333, 204), (279, 296), (177, 330), (82, 279), (50, 176)],
}

# A scene takes taps once its entrance has played; 90 frames is more than any screen's.
SETTLE = 90


def letter_points(n):
    return [(384 - 206 + x + 14.5, 272.62 - 206 + 412 - y - 14.5) for x, y in SLOTS[n]]


def levels():
    res = os.environ.get("LA_RESOURCES") or os.path.join(os.path.dirname(WEB), "Resources")
    with open(os.path.join(res, "level_2.json"), encoding="utf-8") as f:
        return json.load(f)


def swipe_path(level, word, first=None):
    """Design points over distinct wheel letters spelling the word; `first` is the slot the
    word must start on (the first level's tutorial allows only one)."""
    wheel = level["WORDS"]
    pts, used = letter_points(len(wheel)), set()
    path = []
    for i, c in enumerate(word):
        k = first if i == 0 and first is not None and wheel[first] == c else next(
            (s for s in range(len(wheel)) if s not in used and wheel[s] == c), None)
        assert k is not None, f"{wheel} cannot spell {word}"
        used.add(k)
        path.append(pts[k])
    return path


def go(b, scene, tap):
    """Taps, then waits for the next screen and its entrance."""
    b.tap(*tap)
    b.wait_scene(scene)
    b.wait_frames(SETTLE)


def menu_ready(b):
    """The menu is up and the rest of the game is in (until then the game holds input)."""
    b.wait(lambda: (s := b.state()) and s["scene"] == "MainScreen" and s.get("restLoaded", True),
           "the menu with the whole game loaded")
    b.wait_frames(SETTLE)


def start(b, server):
    b.open(server.url)
    b.wait(lambda: (p := b.page()) and p["state"] in ("running", "elsewhere") and p, "the page to start")
    menu_ready(b)


# ---- tests


def test_journey_by_touch_and_keyboard_and_progress_kept(server, shots):
    """Load, splash, menu, map, level list, level 1 by swipes, level complete; level 2 by the
    keyboard's first word; a reload and a new browser on the same profile keep it all."""
    data = levels()
    b = Browser(shots, 768, 1024, keep_profile=True)
    profile = b.profile
    try:
        b.open(server.url)
        p = b.wait(lambda: (p := b.page()) and p["state"] == "running" and p, "the first frame")
        done, total = p["progress"]
        assert total > 0 and done == total, f"progress bar ended at {done} of {total}"
        seen = set()
        b.wait(lambda: (s := b.state()) and (seen.add(s["scene"]) or s["scene"] == "MainScreen"), "the menu")
        assert "SplashScreen" in seen, f"no splash on the way to the menu: {seen}"
        menu_ready(b)
        b.shot("menu")
        go(b, "MapView", PLAY)
        b.shot("map")
        go(b, "MapSubView", REGION_ZERO)
        b.shot("levels")
        go(b, "PlayAreaWord", FIRST_LEVEL_OF_STAGE_ZERO)
        level = data["LEVEL_1"]
        for i, word in enumerate(level["SPELL"]):
            b.swipe(swipe_path(level, word, first=i + 1))
            if i == 0:
                b.wait(lambda: (s := b.store()) and s.get("cw_0") == word, f"{word} to be saved")
                b.shot("level1-word")
            # The word bubble takes no new swipe until its animation ends.
            b.wait_frames(72)
        b.wait_scene("LevelComplite")
        b.wait_frames(SETTLE + 60)
        b.shot("level-complete")
        store = b.store()
        assert store.get("isLevelUnlock2") is True, store
        assert store.get("currentSelectedLevel") == 2, store

        go(b, "PlayAreaWord", NEXT_LEVEL)
        two = data["LEVEL_2"]
        typed = two["SPELL"][0]
        b.driver.switch_to.active_element.send_keys(typed.lower() + "\n")
        b.wait(lambda: (s := b.store()) and s.get("cw_0") == typed, f"the typed {typed} to be saved")
        b.shot("level2-typed")

        # A reload: the game comes back from what the browser stored.
        b.driver.refresh()
        menu_ready(b)
        store = b.store()
        assert store.get("currentSelectedLevel") == 2 and store.get("cw_0") == typed, store
    finally:
        b.quit()

    # A new browser process on the same profile: nothing was only in memory.
    b = Browser(shots, 768, 1024, profile=profile)
    try:
        start(b, server)
        store = b.store()
        assert store.get("isLevelUnlock2") is True and store.get("cw_0") == typed, store
        go(b, "MapView", PLAY)
        go(b, "MapSubView", REGION_ZERO)
        b.shot("levels-after-restart")
    finally:
        b.quit()
        shutil.rmtree(profile, ignore_errors=True)


def test_second_tab_is_refused(server, shots):
    b = Browser(shots, 768, 1024)
    try:
        start(b, server)
        first = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")
        b.emulate(768, 1024)
        b.open(server.url)
        b.wait(lambda: b.page() and b.page()["state"] == "elsewhere", "the second tab's notice")
        text = b.js("return document.getElementById('elsewhere').innerText;")
        assert "open in another tab" in text, text
        # It never started a game that could save over the first one's.
        assert b.js("return !(window.Module && Module.laState) && "
                    "!document.querySelector('script[src=\"letter-atlas.js\"]');")
        b.shot("second-tab")
        second = b.driver.current_window_handle
        b.driver.switch_to.window(first)
        assert b.page()["state"] == "running"
        b.wait_frames(5)
        # Once the first tab is gone, the second one plays by itself.
        b.driver.close()
        b.driver.switch_to.window(second)
        b.wait(lambda: (p := b.page()) and p["state"] == "running", "the second tab to play")
        menu_ready(b)
    finally:
        b.quit()


def test_back_button_is_the_back_key_and_the_menu_closes_to_thanks(server, shots):
    b = Browser(shots, 768, 1024)
    try:
        start(b, server)
        go(b, "MapView", PLAY)
        b.back_button()
        b.wait_scene("MainScreen")
        b.wait_frames(SETTLE)
        b.back_button()
        b.wait(lambda: b.page()["state"] == "exited", "the thanks screen")
        text = b.js("return document.getElementById('thanks').innerText;")
        assert "Thanks for playing" in text, text
        b.shot("thanks")
        b.js("document.getElementById('again').click();")
        b.wait(lambda: (p := b.page()) and p["state"] == "running", "the game to start again")
        menu_ready(b)
    finally:
        b.quit()


def test_offline_reload_is_served_by_the_service_worker(server, shots):
    b = Browser(shots, 768, 1024)
    try:
        start(b, server)
        b.wait(lambda: b.page()["sw"] == "ready", "the service worker to keep the game")
        b.wait(lambda: b.js("return !!navigator.serviceWorker.controller;"), "the worker to take the page")
        isolated = b.js("return self.crossOriginIsolated === true;")
        server.stop()
        b.cdp("Network.enable")
        b.cdp("Network.emulateNetworkConditions",
              {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        b.driver.refresh()
        menu_ready(b)
        assert b.js("return !!navigator.serviceWorker.controller;"), "not served by the worker"
        assert b.js("return self.crossOriginIsolated === true;") == isolated, "isolation lost offline"
        go(b, "MapView", PLAY)
        b.shot("offline-map")
    finally:
        b.quit()
        server.start()


def test_screens_at_phone_tablet_and_desktop_sizes(server, shots):
    for w, h, dpr, mobile in ((390, 844, 3, True), (768, 1024, 2, True), (1280, 800, 1, False)):
        b = Browser(shots, w, h, dpr, mobile)
        try:
            start(b, server)
            # Crisp: the canvas has a pixel for every device pixel.
            cw, ch = b.js("var c = document.getElementById('canvas'); return [c.width, c.height];")
            assert abs(cw - w * dpr) <= 1 and abs(ch - h * dpr) <= 1, f"canvas {cw}x{ch} at {w}x{h}x{dpr}"
            assert b.js("return document.scrollingElement.scrollHeight <= innerHeight;"), "the page scrolls"
            b.shot("menu")
            go(b, "MapView", PLAY)
            b.shot("map")
        finally:
            b.quit()


TESTS = [v for k, v in list(globals().items()) if k.startswith("test_")]


def main(argv):
    global WEB
    if not argv or argv[0].startswith("-"):
        print("usage: tests/web/run BUILD_WEB_DIR [TEST_NAME_PART ...]", file=sys.stderr)
        return 2
    WEB = os.path.abspath(argv[0])
    if not os.path.isfile(os.path.join(WEB, "index.html")):
        print(f"web tests: no index.html in {WEB}", file=sys.stderr)
        return 2
    wanted = argv[1:]
    shots = os.environ.get("LA_WEB_SHOTS") or os.path.join(os.path.dirname(WEB), "web-shots")
    chosen = [t for t in TESTS if not wanted or any(w in t.__name__ for w in wanted)]
    server = Server(WEB).start()
    failed = []
    try:
        for t in chosen:
            print(f"[ RUN      ] {t.__name__}", flush=True)
            browser.CONSOLE.clear()
            try:
                t(server, shots)
                print(f"[       OK ] {t.__name__}", flush=True)
            except Exception:
                traceback.print_exc()
                for size, lines in browser.CONSOLE:
                    print(f"console of the browser at {size}:", *lines, sep="\n  ")
                failed.append(t.__name__)
                print(f"[  FAILED  ] {t.__name__}", flush=True)
    finally:
        server.stop()
    print(f"web tests: {len(chosen) - len(failed)} of {len(chosen)} passed; screenshots in {shots}")
    return 1 if failed or not chosen else 0


WEB = None
if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
