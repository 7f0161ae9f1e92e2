#!/usr/bin/python3
"""Browser tests of the web build: tests/web/run BUILD_WEB_DIR [TEST ...]

Each test starts its own server and a chromium with a fresh profile. Screenshots go to
build/web-shots/ (or $LA_WEB_SHOTS).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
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

# The menu's shop button, and the shop's "Watch video" (the list shows its top first).
SHOP = (656, 109)
WATCH_VIDEO = (515.3, 830 - (2100 - 1825))
# Scripts run in a tab before the page's own, to take away what some browsers lack.
NO_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', { get: function () { return undefined; } });"
NO_BROADCAST = "delete window.BroadcastChannel;"
INSTANT_ADS = "window.laSettings = { LETTER_ATLAS_ADS: 'instant' };"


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


def same_origin_page(server):
    """A page of the game's origin that is not the game: for reading its storage from beside it."""
    return server.url + "icons/icon-192.png"


def earn_video_coins(b):
    """The shop's video (ads complete at once here): its coins, in the game's memory only for
    the moment (they are saved half a second of frames later)."""
    b.tap(*SHOP)
    b.wait(lambda: (s := b.state()) and s["popup"], "the shop")
    b.wait_frames(SETTLE)
    before = b.state()["coins"]
    b.tap(*WATCH_VIDEO)
    return b.wait(lambda: (s := b.state()) and s["coins"] > before and s["coins"], "the video's coins")


def exit_to_thanks(b):
    """The back key until the game closes: the page's closing screen, and what it says about saving."""
    b.back_button()
    b.wait(lambda: b.page()["state"] == "exited", "the thanks screen")
    return b.js("return document.getElementById('thanks-saved').textContent;")


def hide_and_show(b):
    """Another tab in front for a moment, as a player switching tabs."""
    first = b.driver.current_window_handle
    b.driver.switch_to.new_window("tab")
    b.driver.close()
    b.driver.switch_to.window(first)
    b.wait(lambda: not b.page()["hidden"], "the page to be shown again")


def note_text(b):
    return b.js("var n = document.getElementById('note'); return n.style.display === 'block' ? n.textContent : '';")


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


def test_one_tab_plays_with_or_without_web_locks(server, shots):
    """Web Locks where the browser has them; else the tabs elect one over a BroadcastChannel,
    else over storage events (plain http from another host has no Web Locks)."""
    for what, script in (("Web Locks", None), ("a BroadcastChannel", NO_LOCKS),
                         ("storage events", NO_LOCKS + NO_BROADCAST)):
        b = Browser(shots, 768, 1024, init_script=script)
        try:
            start(b, server)
            assert b.page()["elsewhere"] == 0, (what, b.page())
            first = b.driver.current_window_handle
            b.driver.switch_to.new_window("tab")
            b.emulate(768, 1024)
            if script:
                b.init_script(script)
            b.open(server.url)
            b.wait(lambda: b.page() and b.page()["state"] == "elsewhere", f"the second tab's notice with {what}")
            text = b.js("return document.getElementById('elsewhere').innerText;")
            assert "open in another tab" in text, text
            # It never started a game that could save over the first one's.
            assert b.js("return !(window.Module && Module.laState) && "
                        "!document.querySelector('script[src=\"letter-atlas.js\"]');")
            if not script:
                b.shot("second-tab")
            second = b.driver.current_window_handle
            b.driver.switch_to.window(first)
            assert b.page()["state"] == "running"
            b.wait_frames(5)
            # Once the first tab is gone, the second one plays by itself.
            b.driver.close()
            b.driver.switch_to.window(second)
            b.wait(lambda: (p := b.page()) and p["state"] == "running", f"the second tab to play with {what}")
            menu_ready(b)
        finally:
            b.quit()


def test_a_left_page_gives_the_game_up_and_takes_it_back(server, shots):
    """A page kept in the back/forward cache holds no lock: a new tab plays at once, and the
    page brought back says the game is elsewhere; alone, it plays on where it was."""
    b = Browser(shots, 768, 1024)
    try:
        start(b, server)
        first = b.driver.current_window_handle
        b.js("location.href = arguments[0];", same_origin_page(server))
        b.wait(lambda: b.driver.current_url.endswith(".png"), "the page to be left")
        b.driver.switch_to.new_window("tab")
        b.open(server.url)
        b.wait(lambda: (p := b.page()) and p["state"] in ("running", "elsewhere") and p, "the new tab to start")
        assert b.page()["elsewhere"] == 0, f"the new tab waited for a page that was left: {b.page()}"
        menu_ready(b)
        second = b.driver.current_window_handle
        b.driver.switch_to.window(first)
        b.driver.back()
        b.wait(lambda: (p := b.page()) and p.get("restored") and p["state"] == "elsewhere",
               "the page brought back to say the game is elsewhere")
        # The new tab closes: the old page starts again from what was saved.
        b.driver.switch_to.window(second)
        b.driver.close()
        b.driver.switch_to.window(first)
        b.wait(lambda: (p := b.page()) and p["state"] == "running" and not p.get("restored"), "the old page to play")
        menu_ready(b)
        # Alone: left and brought back, it goes on where it was.
        frame = b.state()["frame"]
        b.js("location.href = arguments[0];", same_origin_page(server))
        b.wait(lambda: b.driver.current_url.endswith(".png"), "the page to be left")
        b.driver.back()
        b.wait(lambda: (p := b.page()) and p.get("restored") and p["owner"] and p["state"] == "running",
               "the page brought back to play on")
        b.wait(lambda: (s := b.state()) and s["frame"] > frame + 10, "its frames")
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


def test_reloads_keep_one_history_entry_a_hidden_page_is_silent_and_no_answer_is_logged(server, shots):
    b = Browser(shots, 768, 1024)
    try:
        start(b, server)
        entries = b.js("return history.length;")
        for _ in range(2):
            b.driver.refresh()
            menu_ready(b)
        assert b.js("return history.length;") == entries, "a reload added a history entry"

        # Sound runs once touched; a hidden page is silent until it is shown again.
        b.tap(384, 640)
        b.wait(lambda: (a := b.js("return laAudioStates();")) and all(x == "running" for x in a), "sound to start")
        hide_and_show(b)
        # (The page notes its sound as it was while hidden: a script here would show the tab.)
        assert b.page()["audioHidden"] and all(x == "suspended" for x in b.page()["audioHidden"]), b.page()
        b.wait(lambda: all(x == "running" for x in b.js("return laAudioStates();")), "sound back with the page")

        # The side games know their answers; the console never shows them.
        go(b, "picwordGame", (81, 135))
        b.back_button()
        b.wait_scene("MainScreen")
        b.wait_frames(SETTLE)
        go(b, "Sudoku", (384, 333.5))
        lines = b.logs()
        leaks = [l for l in lines if "string->" in l or re.search(r"(\b\d+ ){4,}", l)]
        assert not leaks, leaks
    finally:
        b.quit()


CACHES = """
var done = arguments[arguments.length - 1];
caches.keys().then(function (names) {
  return Promise.all(names.map(function (n) {
    return caches.open(n).then(function (c) { return c.keys(); }).then(function (keys) { return [n, keys.map(function (k) { return k.url; })]; });
  }));
}).then(function (all) { var out = {}; all.forEach(function (e) { out[e[0]] = e[1]; }); done(out); });
"""

CACHED_TEXT = """
var done = arguments[arguments.length - 1], name = arguments[0], url = arguments[1];
caches.open(name).then(function (c) { return c.match(url); })
  .then(function (r) { return r ? r.text() : null; }).then(done);
"""


def test_an_update_keeps_each_version_whole(server, shots):
    """The worker starts the game from this version's copy; a new build that fails to download
    leaves the copy as it was and no cache behind; one that downloads is offered, and taking it
    removes only this game's older copy."""
    site = tempfile.mkdtemp(prefix="la-web-site-")
    game = os.path.join(site, "game")
    shutil.copytree(WEB, game)
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write("<!doctype html><title>another page of the site</title>")
    own = Server(site).start()
    b = Browser(shots, 768, 1024)
    try:
        url = own.url + "game/"
        b.open(url)
        b.wait(lambda: (p := b.page()) and p["state"] == "running", "the page to start")
        menu_ready(b)
        b.wait(lambda: b.page()["sw"] == "ready" and b.js("return !!navigator.serviceWorker.controller;"),
               "the worker to keep the game")
        v1 = b.driver.execute_async_script(CACHES)
        assert len(v1) == 1, v1
        (v1_name, v1_urls), = v1.items()
        # Other things of the site: another copy of the game (an older build's cache name) and
        # another app; neither is the worker's to remove.
        b.driver.execute_async_script("""
          var done = arguments[arguments.length - 1], base = arguments[0];
          Promise.all([
            caches.open("letter-atlas-0123456789abcdef").then(function (c) { return c.put(base + "other/", new Response("x")); }),
            caches.open("some-other-app").then(function (c) { return c.put(base + "x", new Response("x")); })
          ]).then(function () { done(); });""", own.url)

        # A new build on the server whose biggest file is damaged in transit.
        core_js = os.path.join(game, "letter-atlas-core.js")
        with open(core_js, "a") as f:
            f.write("\n// the next build\n")
        r = subprocess.run([os.path.join(browser.ROOT, "web", "stage"), game, "--appicon",
                            os.path.join(os.path.dirname(WEB), "tools", "assetgen", "appicon")],
                           capture_output=True, text=True)
        assert r.returncode == 0, r.stderr
        rest = os.path.join(game, "letter-atlas-rest.data")
        with open(rest, "rb") as f:
            good_rest = f.read()
        with open(rest, "wb") as f:
            f.write(good_rest[: len(good_rest) // 2])

        update = """
          var done = arguments[arguments.length - 1];
          navigator.serviceWorker.getRegistration().then(function (reg) {
            return reg.update().catch(function () {}).then(function () {
              (function settle() {
                if (reg.installing) return setTimeout(settle, 20);
                done(!!reg.waiting);
              })();
            });
          });"""
        assert b.driver.execute_async_script(update) is False, "a damaged build was installed"
        names = b.driver.execute_async_script(CACHES)
        assert set(names) == {v1_name, "letter-atlas-0123456789abcdef", "some-other-app"}, names
        # The running version's copy is still that version: a reload starts from it.
        b.driver.refresh()
        menu_ready(b)
        cached = b.driver.execute_async_script(CACHED_TEXT, v1_name, url + "letter-atlas-core.js")
        assert cached is not None and "the next build" not in cached

        # Whole now: installed in the background, offered, and taken when the player says.
        with open(rest, "wb") as f:
            f.write(good_rest)
        assert b.driver.execute_async_script(update) is True, "the good build was not installed"
        b.wait(lambda: b.page().get("update") == "ready" and
               b.js("return document.getElementById('update').classList.contains('shown');"), "the offer")
        b.shot("update-offer")
        b.js("document.getElementById('update-now').click();")
        b.wait(lambda: (p := b.page()) and p["state"] == "running" and p.get("update") is None, "the restart")
        menu_ready(b)
        b.wait(lambda: v1_name not in b.driver.execute_async_script(CACHES), "the old copy to go")
        names = b.driver.execute_async_script(CACHES)
        assert "letter-atlas-0123456789abcdef" in names and "some-other-app" in names, names
        v2_name = next(n for n in names if n.startswith("letter-atlas:"))
        cached = b.driver.execute_async_script(CACHED_TEXT, v2_name, url + "letter-atlas-core.js")
        assert cached is not None and "the next build" in cached
    finally:
        b.quit()
        own.stop()
        shutil.rmtree(site, ignore_errors=True)


def test_the_local_server_outlives_idle_connections(server, shots):
    """More half-sent requests than the server has files for: each times out, and the server
    serves again."""
    import resource
    import socket
    import urllib.request

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY and hard < 2200:
        raise AssertionError(f"the test needs 2200 open files (the limit is {hard})")
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, 2200), hard))
    cmd = ["prlimit", "--nofile=1024:1024", sys.executable, os.path.join(browser.ROOT, "scripts", "web-serve"),
           "--port", "0", "--dir", WEB, "--quiet", "--idle-timeout", "2"]
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            preexec_fn=browser.die_with_parent)
    held = []
    try:
        port = int(proc.stdout.readline().split(":")[3].split("/")[0])
        for _ in range(1035):
            c = socket.create_connection(("127.0.0.1", port))
            c.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")  # and never the rest
            held.append(c)
        end = time.monotonic() + browser.TIMEOUT
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5) as r:
                    assert r.status == 200 and b"Letter Atlas" in r.read()
                break
            except OSError:
                if time.monotonic() > end:
                    raise AssertionError("the server never answered again")
    finally:
        for c in held:
            c.close()
        proc.terminate()
        proc.wait(timeout=30)
        resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


def test_a_dropped_download_resumes_by_itself(server, shots):
    """The link drops while the rest of the game downloads: a note says so, and once the link is
    back the download goes on by itself and the game plays; no reload."""
    b = Browser(shots, 768, 1024)
    try:
        b.cdp("Network.enable")
        slow = {"offline": False, "latency": 20, "downloadThroughput": 400 * 1024, "uploadThroughput": -1}
        b.cdp("Network.emulateNetworkConditions", slow)
        b.open(server.url)
        b.wait(lambda: (p := b.page()) and p["state"] == "running" and 0 < p["rest"] < 0.5, "the rest to be coming")
        b.cdp("Network.emulateNetworkConditions", dict(slow, offline=True))
        b.wait(lambda: b.page().get("restDrops"), "the page to see the drop")
        assert "connection dropped" in note_text(b), note_text(b)
        b.shot("download-dropped")
        assert not b.state()["restLoaded"]
        b.cdp("Network.emulateNetworkConditions",
              {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        menu_ready(b)
        assert b.page()["state"] == "running"
        go(b, "MapView", PLAY)
    finally:
        b.quit()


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


def test_coins_are_saved_when_the_page_is_hidden_or_left(server, shots):
    """A hidden or left page gets no frames, so the coins' half-second save must not wait for one."""
    for how in ("hidden", "left"):
        b = Browser(shots, 768, 1024, init_script=INSTANT_ADS)
        try:
            start(b, server)
            coins = earn_video_coins(b)
            if how == "hidden":
                b.driver.switch_to.new_window("tab")  # the game's tab is hidden behind it
                b.open(same_origin_page(server))
            else:
                b.js("location.href = arguments[0];", same_origin_page(server))
                b.wait(lambda: b.driver.current_url.endswith(".png"), "the page to be left")
            b.wait(lambda: (s := b.store_in_storage()) and s.get("TotalCoin") == coins,
                   f"{coins} coins in the browser's storage once the page was {how}")
        finally:
            b.quit()


def test_a_refused_save_writes_nothing_and_loses_nothing(server, shots):
    """While the page's save hook refuses (another tab has the game), no save reaches the
    storage, by the game's flush or the page's own; what was refused is written once allowed."""
    b = Browser(shots, 768, 1024, init_script=INSTANT_ADS)
    try:
        start(b, server)
        b.wait(lambda: (s := b.store_in_storage()) and s.get("TotalCoin") == 500, "the first save")
        b.js("window.laRefuse = true; var may = Module.laMaySave;"
             "Module.laMaySave = function () { return !window.laRefuse && may(); };")
        coins = earn_video_coins(b)
        b.wait_frames(60)  # the half-second save, refused
        hide_and_show(b)  # the page's flush, refused
        assert b.store_in_storage().get("TotalCoin") == 500, b.store_in_storage()
        b.js("window.laRefuse = false;")
        hide_and_show(b)
        b.wait(lambda: (s := b.store_in_storage()) and s.get("TotalCoin") == coins, "the refused coins saved")
    finally:
        b.quit()


def test_storage_faults_are_told_truly(server, shots):
    """What the page says about saving is true when the storage refuses, fails or is cleared,
    and a save after a clear writes everything again."""
    fail_open = "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };"
    # A write that fails as a full disk's does: the transaction aborts after its put.
    fail_writes = """(function () {
      var put = IDBObjectStore.prototype.put;
      window.laFailWrites = true;
      IDBObjectStore.prototype.put = function () {
        var r = put.apply(this, arguments);
        if (window.laFailWrites && this.name === "FILE_DATA") this.transaction.abort();
        return r;
      };
    })();"""
    saved_text = "Your progress is saved in this browser."
    b = Browser(shots, 768, 1024, init_script=fail_open)
    try:
        start(b, server)
        assert b.page()["storage"] == "unavailable", b.page()
        assert "not be kept" in note_text(b), note_text(b)
        text = exit_to_thanks(b)
        assert "not available" in text and "not kept" in text, text
        b.shot("thanks-no-storage")
    finally:
        b.quit()

    for recovers in (False, True):
        b = Browser(shots, 768, 1024, init_script=fail_writes)
        try:
            start(b, server)
            b.wait(lambda: b.page()["saved"] is False, "the first save to fail")
            assert "could not be saved" in note_text(b), note_text(b)
            assert b.store_in_storage() is None
            if recovers:
                # The storage works again: the next chance to save writes it all, though
                # nothing changed since.
                b.js("window.laFailWrites = false;")
                hide_and_show(b)
                b.wait(lambda: b.page()["saved"] is True, "the save to go through")
                assert (b.store_in_storage() or {}).get("TotalCoin") == 500
                assert note_text(b) == "Progress saved again.", note_text(b)
            exit_to_thanks(b)
            want = saved_text if recovers else "Your latest progress could not be saved in this browser."
            b.wait(lambda: b.js("return document.getElementById('thanks-saved').textContent;") == want,
                   f"the thanks screen to say: {want}")
        finally:
            b.quit()

    b = Browser(shots, 768, 1024)
    try:
        start(b, server)
        b.wait(lambda: (s := b.store_in_storage()) and s.get("TotalCoin") == 500, "the first save")
        origin = server.url.rstrip("/")
        b.cdp("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})
        b.wait(lambda: (s := b.store_in_storage()) and s.get("TotalCoin") == 500,
               "the game's progress written again after the site's data was cleared")
        text = exit_to_thanks(b)
        assert text == saved_text, text
    finally:
        b.quit()


def test_unreadable_saved_records_are_kept_aside_not_overwritten(server, shots):
    file_of = "{ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode('{\"TotalCoin\": 777}') }"
    cases = {
        "no timestamp": "{ mode: 33188, contents: new TextEncoder().encode('{\"TotalCoin\": 777}') }",
        "a plain string": "'{\"TotalCoin\": 777}'",
        "no contents": "{ timestamp: new Date(), mode: 33188, contents: null }",
        "an array": "[1, 2, 3]",
    }
    for what, value in cases.items():
        b = Browser(shots, 768, 1024)
        try:
            b.open(same_origin_page(server))
            assert b.idb_put("/data", 21, "FILE_DATA", "/data/store.json", value) == "ok"
            before = b.idb("/data", "FILE_DATA")["/data/store.json"]
            start(b, server)
            assert b.page()["aside"] == 1, (what, b.page())
            assert "kept aside" in note_text(b), note_text(b)
            if what == "no timestamp":
                b.shot("record-kept-aside")
            kept = b.idb("letter-atlas-kept", "records")
            assert kept and len(kept) == 1, (what, kept)
            record = json.loads(next(iter(kept.values()))["json"])
            assert record["key"] == "/data/store.json", record
            # As it was: a file record's bytes serialise as an object of indexes.
            if before["kind"] == "other":
                assert record["record"] == json.loads(before["json"]), (what, record)
            b.wait(lambda: (s := b.store_in_storage()) and s.get("TotalCoin") == 500, "the fresh game's save")
            # Once aside, it is aside: a reload finds nothing more to keep.
            b.driver.refresh()
            menu_ready(b)
            assert b.page()["aside"] == 0 and len(b.idb("letter-atlas-kept", "records")) == 1
        finally:
            b.quit()

    # Storage that cannot be read at all is never written over.
    no_reading = "IDBObjectStore.prototype.openCursor = function () { throw new DOMException('broken', 'UnknownError'); };"
    b = Browser(shots, 768, 1024)
    try:
        b.open(same_origin_page(server))
        assert b.idb_put("/data", 21, "FILE_DATA", "/data/store.json", file_of) == "ok"
        b.init_script(no_reading)
        start(b, server)
        assert b.page()["storage"] == "unreadable", b.page()
        b.wait_frames(60)
        text = exit_to_thanks(b)
        assert "could not be read" in text, text
        b.driver.switch_to.new_window("tab")  # a tab that reads as usual
        b.open(same_origin_page(server))
        assert b.store_in_storage() == {"TotalCoin": 777}, b.idb("/data", "FILE_DATA")
    finally:
        b.quit()


# ---- phones: safe areas, rotation, share

# Reads a screenshot in the page itself: how many device pixels of black lie at the top,
# bottom, left and right of the middle column and row.
BANDS_JS = """
var done = arguments[arguments.length - 1], img = new Image();
img.onload = function () {
  var c = document.createElement("canvas"); c.width = img.width; c.height = img.height;
  var g = c.getContext("2d"); g.drawImage(img, 0, 0);
  var W = c.width, H = c.height, d = g.getImageData(0, 0, W, H).data;
  var black = function (x, y) { var i = 4 * (y * W + x); return d[i] < 6 && d[i + 1] < 6 && d[i + 2] < 6; };
  var run = function (n, at) { var k = 0; while (k < n && at(k)) k++; return k; };
  var mx = W >> 1, my = H >> 1;
  done([run(H, function (k) { return black(mx, k); }), run(H, function (k) { return black(mx, H - 1 - k); }),
        run(W, function (k) { return black(k, my); }), run(W, function (k) { return black(W - 1 - k, my); })]);
};
img.onerror = function () { done(null); };
img.src = "data:image/png;base64," + arguments[0];
"""


def bands(b):
    """Black bands of what the page shows now: [top, bottom, left, right] in device pixels."""
    return b.driver.execute_async_script(BANDS_JS, b.cdp("Page.captureScreenshot", {"format": "png"})["data"])


def canvas_box(b):
    return b.js("var c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                "return [r.left, r.top, r.width, r.height, c.width, c.height];")


def portrait_box(w, h):
    """The 3:4-at-most portrait design a start at w x h pixels lays the screens out in."""
    return (w, h) if w <= h * 0.75 else (max(1, round(h * 0.75)), h)


def test_the_canvas_keeps_inside_the_notch_and_the_home_bar(server, shots):
    b = Browser(shots, 390, 844, 3, True)
    try:
        # A phone's insets: the notch above, the home bar below (the override stands in for
        # env(safe-area-inset-*), as a notched phone's browser gives it).
        b.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": 47, "bottom": 34}})
        start(b, server)
        meta = b.js("return document.querySelector('meta[name=viewport]').content;")
        assert "viewport-fit=cover" in meta, meta
        left, top, w, h, pw, ph = canvas_box(b)
        assert (left, top, w, h) == (0, 47, 390, 844 - 47 - 34), canvas_box(b)
        assert (pw, ph) == (390 * 3, (844 - 81) * 3), f"canvas pixels {pw}x{ph}"
        s = b.state()
        assert s["window"] == list(portrait_box(pw, ph)), s
        # The page's colour under the notch and the home bar, the game's sky between.
        t, bt, _, _ = bands(b)
        assert abs(t - 47 * 3) <= 3 and abs(bt - 34 * 3) <= 3, f"bands {t} above, {bt} below"
        b.shot("safe-area")
        # Taps land where the game draws, below the notch.
        go(b, "MapView", PLAY)
        # Insets that change without the window doing so (a rotation's come late) are followed.
        b.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {}})
        b.wait(lambda: canvas_box(b)[4:] == [390 * 3, 844 * 3] and b.state()["window"] == [1170, 2532],
               "the canvas to fill the window again")
    finally:
        b.quit()


def test_rotation_lays_the_game_out_again_both_ways(server, shots):
    dpr = 3
    b = Browser(shots, 390, 844, dpr, True)
    try:
        start(b, server)
        for w, h in ((844, 390), (390, 844), (844, 390)):
            b.emulate(w, h, dpr, True)
            box = list(portrait_box(w * dpr, h * dpr))
            b.wait(lambda: canvas_box(b)[4:] == [w * dpr, h * dpr] and b.state()["window"] == box,
                   f"the game laid out for {w}x{h}")
            b.wait_frames(SETTLE)
            s = b.state()
            assert s["scene"] == "MainScreen", s
            vx, vy, vw, vh = s["view"]
            # The whole height, and as wide as the window lets a portrait game be.
            assert abs(vh - h) <= 1 and abs(vw - box[0] / dpr) <= 1 and abs(vx - (w - vw) / 2) <= 1, s
            top, bottom, left, right = bands(b)
            side = round((w - vw) / 2 * dpr)
            assert top == 0 and bottom == 0, f"bands above and below at {w}x{h}: {top}, {bottom}"
            assert abs(left - side) <= dpr and abs(right - side) <= dpr, f"side bands {left}, {right} at {w}x{h}"
            b.shot(f"rotated-{w}x{h}")
        # The game takes taps where it now stands.
        go(b, "MapView", PLAY)
        b.emulate(390, 844, dpr, True)
        b.wait(lambda: b.state()["window"] == [1170, 2532], "the map laid out for portrait")
        b.wait_frames(SETTLE)
        b.shot("rotated-map")
        s = b.state()
        assert s["scene"] == "MapView" and s["view"] == [0, 0, 390, 844], s
    finally:
        b.quit()


# Stand-ins for the browser's share sheet and clipboard, recording what they are given.
SHARE_SHEET = """
window.laShares = [];
Object.defineProperty(Navigator.prototype, "share", { configurable: true, value: function (d) {
  window.laShares.push(d); return Promise.resolve(); } });
"""
NO_SHARE_SHEET = "delete Navigator.prototype.share; delete Navigator.prototype.canShare;"
CLIPBOARD = """
window.laCopies = [];
Object.defineProperty(Navigator.prototype, "clipboard", { configurable: true, get: function () {
  return { writeText: function (t) { window.laCopies.push(t); return Promise.resolve(); } }; } });
"""


def native_target(scene, steps, name, width, height):
    """The rectangle (window pixels) of the touch target `name` the native game shows at that
    window size after `steps` (replay lines): the web build lays its screens out the same."""
    binary = os.path.join(os.path.dirname(WEB), "host", "letter-atlas")
    with tempfile.TemporaryDirectory(prefix="la-web-native-") as home:
        script = os.path.join(home, "steps.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(steps + ["layout layout.json"]) + "\n")
        subprocess.run([binary, "--headless", "--window", f"{width}x{height}", "--scene", scene,
                        "--data-dir", os.path.join(home, "data"), "--replay", script],
                       cwd=home, check=True, capture_output=True, timeout=300)
        with open(os.path.join(home, "layout.json"), encoding="utf-8") as f:
            doc = json.load(f)
    for item in doc["items"]:
        if item["kind"] == "target" and item["name"] == name and item.get("enabled", True):
            return item["rect"]
    raise AssertionError(f"no target {name} on {scene}: {[i['name'] for i in doc['items'] if i['kind'] == 'target']}")


def test_share_uses_the_share_sheet_where_there_is_one_else_the_clipboard(server, shots):
    dpr = 3
    settings = native_target("MainScreen", ["wait 2.6"], "btn_default_setting.png", 390 * dpr, 844 * dpr)
    cx, cy = settings[0] + settings[2] / 2, settings[1] + settings[3] / 2
    share = native_target("MainScreen", ["wait 2.6", f"tap {cx / 3 * 768 / 390:.2f} {1024 - cy / 2532 * 1024:.2f}",
                                         "wait 1.1"], "btn_share.png", 390 * dpr, 844 * dpr)
    for sheet in (True, False):
        b = Browser(shots, 390, 844, dpr, True, init_script=(SHARE_SHEET if sheet else NO_SHARE_SHEET) + CLIPBOARD)
        try:
            start(b, server)
            for rect in (settings, share):
                x, y = (rect[0] + rect[2] / 2) / dpr, (rect[1] + rect[3] / 2) / dpr
                b.touch("touchStart", x, y)
                b.next_frame()
                b.touch("touchEnd")
                b.wait_frames(SETTLE)
            done = b.wait(lambda: b.js("return window.laShares && laShares.length ? laShares : null;") if sheet
                          else b.js("return laCopies.length ? laCopies : null;"), "the share")
            text = done[0]["text"] if sheet else done[0]
            assert text.startswith("Play Letter Atlas with me: https://"), done
            if sheet:
                assert b.js("return laCopies.length;") == 0, "the sheet and the clipboard both"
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
