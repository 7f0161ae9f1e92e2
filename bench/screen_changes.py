#!/usr/bin/env python3
"""Screen changes as a player gets them: the game in a real window (Xvfb, else SDL's offscreen
driver) at 60 frames a second plays a tour of every screen while a probe of our own
(present_probe.so, loaded with LD_PRELOAD) times each present. For each screen change the
figure is the longest frame from the tap that starts it until 1.2 s later or the next tap (the
old screen alive and its fade running, the new screen's first frames; from the swipe of a level's
last word, 4.5 s: the word placed, the level's last second, the fade), divided by the run's
typical (median) frame; beside it the main thread's CPU time in that frame (a frame long with
little CPU waited: for the GPU, for a decode on the worker, or for a busy machine). A fresh install (empty data directory) plays the tour first, a returning player (the
same directory, its caches filled) after it. The rating popup, which comes only after level 6, has a
short tour of its own that starts at that level (see `rating_tour`). With --runs N both play N times (a fresh
directory for each fresh install) and each figure is the median of the N.

    bench/screen_changes.py [BUILD_DIR] [--runs N] [--json]
    bench/screen_changes.py [BUILD_DIR] --script     (prints the tour's replay script)
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNS = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 1
ARGS = [a for i, a in enumerate(sys.argv[1:], 1) if not a.startswith("--") and sys.argv[i - 1] != "--runs"]
BUILD = os.path.abspath(ARGS[0] if ARGS else os.path.join(ROOT, "build"))
GAME = os.environ.get("LA_GAME") or os.path.join(BUILD, "host", "letter-atlas")  # LA_GAME: another build to compare
PROBE = os.path.join(BUILD, "bench", "present_probe.so")
FPS = 60
WINDOW_S = 1.2  # from the tap: the longest fade (1 s) and the new screen's first frames

LEVELS = os.path.join(BUILD, "Resources", "level_2.json")


def letter_slots(n):
    """Where the wheel's n letters stand (the game's own table, read from its source)."""
    text = open(os.path.join(ROOT, "Classes", "rules", "PuzzleRules.cpp")).read()
    table = text[text.index("std::vector<Point> letterSlots"):]
    table = table[:table.index("};") + 2]
    rows = re.findall(r"\{((?:\{[-\d.]+, [-\d.]+\},? ?)+)\}", table)
    points = [[(float(x), float(y)) for x, y in re.findall(r"\{([-\d.]+), ([-\d.]+)\}", r)] for r in rows]
    if not 3 <= n < 3 + len(points):
        raise ValueError("no wheel of %d letters" % n)
    return [(x + 14.5, 412 - y - 14.5) for x, y in points[n - 3]]


def swipe(level, word):
    """A swipe over distinct wheel letters spelling the word, in the design points of a 768 x 1024
    window (the wheel's node stands at 384 - 206, 272.62 - 206)."""
    with open(LEVELS) as f:
        wheel = json.load(f)["LEVEL_%d" % level]["WORDS"]
    slots, used, points = letter_slots(len(wheel)), set(), []
    for c in word:
        k = next(k for k in range(len(wheel)) if wheel[k] == c and k not in used)
        used.add(k)
        points.append("%g %g" % (384 - 206 + slots[k][0], 272.62 - 206 + slots[k][1]))
    return "swipe %s over 0.4" % " ".join(points)


def words_of(level):
    with open(LEVELS) as f:
        return json.load(f)["LEVEL_%d" % level]["SPELL"]


def tour():
    """(what the step starts, or None; the command; seconds to wait after it; optionally how long
    the change may take, when longer than the usual window). The names of the first rows are kept
    from run to run, so figures stay comparable."""
    first = words_of(1)
    # Level 2's letters spell an extra word besides the level's own.
    art, tar = words_of(2)[0], "TAR"
    return [
        (None, "wait 4", 0),
        ("menu -> world map", "tap 384 470", 2),
        ("world map -> level list", "tap 495.5 77.5", 2),
        ("level list -> puzzle", "tap 92.02 518.98", 3),
        # Level 1: its words, then the end of the level (1 s), a 1 s fade to the level complete.
        *[(None, swipe(1, w), 1.2) for w in first[:-1]],
        ("puzzle -> level complete", swipe(1, first[-1]), 5, 4.5),
        ("level complete -> puzzle (next)", "tap 384 169", 3),
        (None, swipe(2, art), 1.2),
        (None, swipe(2, tar), 1.2),
        ("puzzle -> extra words popup", "tap 53 139.5", 1.5),
        ("extra words popup closed", "key back", 1),
        ("puzzle -> dictionary popup", "tap 653.5 980", 1.5),
        ("dictionary popup closed", "key back", 1),
        ("puzzle -> settings popup", "tap 726.5 980", 1.5),
        ("puzzle settings popup closed", "key back", 1),
        ("puzzle -> shop popup", "tap 670 139", 1.5),
        ("puzzle shop popup closed", "key back", 1),
        ("puzzle -> menu (back)", "key back", 2),
        ("menu -> bonus wheel", "tap 713 294", 3),
        ("bonus wheel -> menu", "key back", 2),
        ("menu -> daily sudoku", "tap 384 336", 3),
        ("sudoku -> settings popup", "tap 714 968.5", 1.5),
        ("sudoku settings popup closed", "key back", 1),
        ("sudoku -> menu", "key back", 2),
        ("menu -> picture word", "tap 80 139", 3),
        ("picture word -> menu", "key back", 2),
        ("menu -> shop", "tap 650 112", 2),
        ("shop -> menu", "key back", 1),
        ("menu -> settings popup", "tap 713 972", 2),
        ("settings popup closed", "key back", 1),
        ("menu -> world map, again", "tap 384 470", 2),
        ("world map -> menu", "key back", 2),
    ]


# The rating popup comes with the level complete after level 6 only: a tour of its own, from that
# level, on a store that has the tutorial seen (so a fresh install differs only in its caches).
RATING_LEVEL = 6
RATING_STORE = {"isHintEnable": True, "isGameInstallOnce": True, "TotalCoin": 500, "isLevelUnlock1": True,
                "isMapUnlock0": True}


def rating_tour():
    words = words_of(RATING_LEVEL)
    return [
        (None, "wait 3", 0),
        *[(None, swipe(RATING_LEVEL, w), 1.2) for w in words[:-1]],
        ("level 6 -> complete + rating", swipe(RATING_LEVEL, words[-1]), 5, 4.5),
        ("rating popup closed", "key back", 2),
    ]


def frames_of(cmd):
    """Frames a replay command runs (docs/replay.md)."""
    word, *rest = cmd.split()
    if word == "wait":
        return round(float(rest[0]) * FPS)
    if word == "tap":
        return 2
    if word == "key":
        return 1
    if word == "swipe":
        over = float(rest[rest.index("over") + 1]) if "over" in rest else 0.3
        return 2 + max(1, round(over * FPS))
    raise ValueError(cmd)


def script_and_taps(steps=None):
    lines, taps, frame = [], [], 0
    for what, cmd, after, *window in (steps if steps is not None else tour()):
        lines.append(cmd)
        if what:
            # From the command's first frame: a screen takes a tap at its touch's down (the
            # frame that builds the next screen), a key before its one frame, a swipe at its up.
            taps.append((what, frame, window[0] if window else WINDOW_S))
        frame += frames_of(cmd)
        if after:
            lines.append("wait %g" % after)
            frame += frames_of("wait %g" % after)
    return "\n".join(lines) + "\n", taps, frame


def run_tour(env, data, script, log, extra=()):
    subprocess.run([GAME, "--window", "768x1024", "--replay", script, "--data-dir", data, *extra],
                   env=dict(env, LD_PRELOAD=PROBE, LA_PRESENT_LOG=log), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    with open(log) as f:
        rows = [line.split() for line in f if line.strip()]
    return [(int(r[1]) / 1000.0, int(r[2]) / 1000.0) for r in rows]


def measure(presents, taps, frames):
    """Frame k of the script is gaps[k + offset], from presents[k + offset] to the next (a present
    or two may come first). Each frame's wall time is present to present; its CPU time is the
    main thread's."""
    offset = len(presents) - frames - 1
    gaps = [b[0] - a[0] for a, b in zip(presents, presents[1:])]
    cpus = [b[1] - a[1] for a, b in zip(presents, presents[1:])]
    typical = statistics.median(gaps)
    typical_cpu = statistics.median(cpus)
    out = []
    for n, (what, frame, window) in enumerate(taps):
        # With what was handled before it (the touch's down, the key).
        first = max(frame + offset, 0)
        # Up to the next tap at most: each frame counts for one change only.
        last = first + round(window * FPS)
        if n + 1 < len(taps):
            last = min(last, taps[n + 1][1] + offset)
        worst = max(range(first, last), key=lambda i: gaps[i])
        out.append({"change": what, "longest_ms": gaps[worst], "ratio": gaps[worst] / typical,
                    "its_cpu_ms": cpus[worst], "most_cpu_ms": max(cpus[first:last]),
                    "typical_ms": typical, "typical_cpu_ms": typical_cpu, "frame": worst - first})
    return out


def display_env(work):
    # No dictionary service (the popup shows what the game ships) and no settings file of the
    # user's: the bench never reaches the network.
    env = dict(os.environ, LETTER_ATLAS_ADS="instant", SDL_AUDIODRIVER="dummy",
               LETTER_ATLAS_DICTIONARY_BASE_URL="", LETTER_ATLAS_DICTIONARY_API_KEY="",
               XDG_CACHE_HOME=os.path.join(work, "xdg-cache"), XDG_CONFIG_HOME=os.path.join(work, "xdg-config"))
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        env["SDL_VIDEODRIVER"] = "offscreen"
        return env, None, "offscreen"
    display = ":%d" % (150 + os.getpid() % 100)
    x = subprocess.Popen([xvfb, display, "-screen", "0", "1280x1100x24", "-nolisten", "tcp"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    env["DISPLAY"] = display
    return env, x, "Xvfb"


def main():
    if "--script" in sys.argv:
        print(script_and_taps()[0], end="")
        return
    work = tempfile.mkdtemp(prefix="la_changes_")
    x = None
    try:
        env, x, where = display_env(work)
        tours = []  # (script, taps, frames, the game's extra arguments, store to start from, name)
        for name, steps, extra, store in (
                ("tour", tour(), (), None),
                ("rating", rating_tour(), ("--scene", "PlayAreaWord", "--level", str(RATING_LEVEL)),
                 RATING_STORE)):
            script = os.path.join(work, name + ".txt")
            text, taps, frames = script_and_taps(steps)
            with open(script, "w") as f:
                f.write(text)
            tours.append((script, taps, frames, extra, store, name))
        taps = [t for tour_ in tours for t in tour_[1]]
        runs = {"fresh install": [], "returning player": []}
        for n in range(RUNS):
            for player in runs:
                rows = []
                for script, tour_taps, frames, extra, store, name in tours:
                    data = os.path.join(work, "%s%d" % (name, n))
                    if store is not None and not os.path.exists(data):
                        os.makedirs(data)
                        with open(os.path.join(data, "store.json"), "w") as f:
                            json.dump(store, f)
                    presents = run_tour(env, data, script, os.path.join(work, "presents.txt"), extra)
                    rows += measure(presents, tour_taps, frames)
                runs[player].append(rows)
        results = {player: [{k: (statistics.median(r[i][k] for r in got) if k != "change" else v)
                             for k, v in got[0][i].items()} for i in range(len(taps))]
                   for player, got in runs.items()}
        if "--json" in sys.argv:
            print(json.dumps({"window": where, "results": results}))
            return
        print("Screen changes in a window (%s, 60 Hz): the longest frame from the tap to %.1f s after it"
              " (the level's end: %.1f s)" % (where, WINDOW_S, max(t[2] for t in taps)))
        for player, rows in results.items():
            print("  %s (typical frame %.1f ms, main-thread cpu %.1f ms)"
                  % (player, rows[0]["typical_ms"], rows[0]["typical_cpu_ms"]))
            for r in rows:
                print("    %-32s %6.1f ms  x%.2f (its cpu %5.1f ms, most cpu in a frame %5.1f ms)  %s"
                      % (r["change"], r["longest_ms"], r["ratio"], r["its_cpu_ms"], r["most_cpu_ms"],
                         "met" if r["ratio"] <= 1.5 else "NOT met"))
    finally:
        if x:
            x.terminate()
            x.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
