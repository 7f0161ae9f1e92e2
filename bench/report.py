#!/usr/bin/env python3
"""Prints every performance figure of the game beside its goal.

Runs the benchmark programs of a built tree (default: build/) and times the game
itself: every screen change in a real window as a player gets it (bench/screen_changes.py),
screens built alone and steady frames (offscreen, real renderer, 768 x 1024, with a raw SDL2
floor side by side), start-up to the main menu's first
frame beside a bare SDL program, peak memory over a tour of the whole game
(offscreen, and in a window on a virtual X display when Xvfb is there) and the
generators. Not part of CI's pass or fail: it only reports.

    bench/report.py [BUILD_DIR]
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
GAME = os.path.join(BUILD, "host", "letter-atlas")
BENCH = os.path.join(BUILD, "bench")
rows = []


def row(what, figure, goal, met):
    rows.append((what, figure, goal, "met" if met else "MISSED" if met is not None else "-"))


def bench_json(program, filt=None):
    args = [os.path.join(BENCH, program), "--benchmark_format=json"]
    if filt:
        args.append("--benchmark_filter=" + filt)
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    return json.loads(out)["benchmarks"]


def ms(b, key="real_time"):
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
    return b[key] * scale


def screens():
    for b in bench_json("bench_screens"):
        name = b["name"].split("/")[1]
        if b["name"].startswith("FirstVisit/"):
            t, cpu = ms(b), ms(b, "cpu_time")
            # Built from an empty scene, its preloading waited for with the timer paused: what
            # a player sees is the screen change below.
            row("screen built alone " + name + " (" + b.get("label", "") + ")", "%.1f ms (cpu %.1f)" % (t, cpu),
                "(reported)", None)
        elif b["name"].startswith("OnDiskVisit/"):
            t, cpu = ms(b), ms(b, "cpu_time")
            row("... nothing readied, pixel cache on disk " + name, "%.1f ms (cpu %.1f)" % (t, cpu), "(reported)", None)
        elif b["name"].startswith("ScrolledList/"):
            row("level list of region %s scrolled, fully solved: most batches a frame" % name, "%d" % b["batches"],
                "<= 30", b["batches"] <= 30)
        elif b["name"].startswith("ExtraWordsPopup/"):
            row("extra-words popup, %s words, scrolled: most batches a frame" % name, "%d" % b["batches"], "<= 30",
                b["batches"] <= 30)
        elif b["name"].startswith("UndecodedVisit/"):
            t, cpu = ms(b), ms(b, "cpu_time")
            row("... nothing anywhere, all decoded " + name, "%.1f ms (cpu %.1f)" % (t, cpu), "(reported)", None)
        else:
            row("steady frame " + name, "%.2f ms, floor %.2f ms, x%.2f, %d batches"
                % (ms(b), b["floor_ms"], b["ratio"], b["batches"]), "<= 1.2 x floor", b["ratio"] <= 1.2)
            if name == "MapSubView":
                row("level list batches a frame", "%d" % b["batches"], "<= 30", b["batches"] <= 30)


def changes():
    """First visits and returns as a player gets them (bench/screen_changes.py)."""
    out = subprocess.run([sys.executable, os.path.join(ROOT, "bench", "screen_changes.py"), BUILD,
                          "--runs", "2", "--json"], capture_output=True, text=True, check=True).stdout
    got = json.loads(out)
    for player, results in got["results"].items():
        for r in results:
            row("%s, %s (%s)" % (r["change"], player, got["window"]),
                "%.1f ms, typical %.1f, x%.2f, its cpu %.1f" % (r["longest_ms"], r["typical_ms"], r["ratio"],
                                                                r["its_cpu_ms"]),
                "<= 1.5 x typical", r["ratio"] <= 1.5)


def timed_runs(args, n=9, env=None):
    times = []
    for _ in range(n):
        t0 = time.perf_counter()
        subprocess.run(args, capture_output=True, env=env, check=True)
        times.append(time.perf_counter() - t0)
    return statistics.median(times) * 1e3


def startup():
    data = tempfile.mkdtemp(prefix="la_report_")
    try:
        # Alternating, so all three see the same load on the machine. A returning player's
        # start (the data directory of the run before, with its caches) is the goal; a fresh
        # install's first start (unpacking, first decodes) is reported beside it.
        game, fresh, floor = [], [], []
        run = [GAME, "--headless", "--scene", "MainScreen", "--frames", "1", "--data-dir", os.path.join(data, "d")]
        for _ in range(9):
            shutil.rmtree(os.path.join(data, "d"), ignore_errors=True)
            fresh.append(timed_runs(run, n=1))
            game.append(timed_runs(run, n=1))
            floor.append(timed_runs([os.path.join(BENCH, "sdl_floor")], n=1))
        g, n, f = statistics.median(game), statistics.median(fresh), statistics.median(floor)
        row("start-up to the main menu's first frame", "%.0f ms, bare SDL %.0f ms, x%.2f" % (g, f, g / f),
            "<= 1.5 x floor", g / f <= 1.5)
        row("... a fresh install's first start", "%.0f ms, x%.2f" % (n, n / f), "(reported)", None)
    finally:
        shutil.rmtree(data, ignore_errors=True)


# Splash, menu, map, a region's list, a level (swipes across the wheel), back to the
# menu, then each side game, the shop, the settings and the leaderboard in turn.
TOUR = """wait 4
tap 384 470
wait 2
{region}wait 2
tap 92.02 518.98
wait 3
swipe 250 360 384 160 520 360 over 0.5
wait 1
swipe 520 360 250 360 over 0.5
wait 1
key back
wait 2
tap 713 294
wait 3
key back
wait 2
tap 384 336
wait 3
key back
wait 2
tap 80 139
wait 3
key back
wait 2
tap 650 112
wait 2
key back
wait 1
tap 713 972
wait 2
key back
wait 1
tap 384 470
wait 2
key back
wait 2
"""


def peak_rss(args, env=None):
    """Peak resident memory of that one process, in MB (its own rusage, not the others')."""
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise subprocess.CalledProcessError(p.returncode, args)
    return usage.ru_maxrss / 1024.0  # KiB


def memory():
    work = tempfile.mkdtemp(prefix="la_report_")
    try:
        script = os.path.join(work, "tour.txt")
        with open(script, "w") as f:
            f.write(TOUR.format(region="tap 495.5 77.5\n") * 3)
        mb = peak_rss([GAME, "--headless", "--replay", script, "--data-dir", os.path.join(work, "d1")],
                      env=dict(os.environ, LETTER_ATLAS_ADS="instant"))
        row("peak memory, offscreen tour x3", "%.0f MB" % mb, "<= 150 MB", mb <= 150)
        xvfb = shutil.which("Xvfb")
        if xvfb:
            display = ":%d" % (90 + os.getpid() % 100)
            x = subprocess.Popen([xvfb, display, "-screen", "0", "1280x1100x24", "-nolisten", "tcp"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(1.0)
                env = dict(os.environ, DISPLAY=display, LETTER_ATLAS_ADS="instant", SDL_AUDIODRIVER="dummy")
                mb = peak_rss([GAME, "--window", "768x1024", "--replay", script, "--data-dir",
                               os.path.join(work, "d2")], env=env)
                row("peak memory, windowed tour x3 (Xvfb)", "%.0f MB" % mb, "<= 150 MB", mb <= 150)
            except subprocess.CalledProcessError as e:
                row("peak memory, windowed tour x3 (Xvfb)", "could not run: %s" % e, "<= 150 MB", None)
            finally:
                x.terminate()
                x.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def generators():
    for b in bench_json("bench_sidegames", "BM_SudokuGenerate"):
        t = ms(b)
        row("sudoku generation", "%.3f ms" % t, "far below 1 ms", t < 0.5)
    work = tempfile.mkdtemp(prefix="la_report_")
    try:
        levelgen = os.path.join(BUILD, "tools", "levelgen", "levelgen")
        t0 = time.perf_counter()
        subprocess.run([levelgen, "--scowl", "/usr/share/dict/scowl", "--wamerican",
                        "/usr/share/dict/american-english", "--out", work], capture_output=True, check=True)
        row("level generation, all 1000 levels", "%.2f s" % (time.perf_counter() - t0), "(reported)", None)
        assetgen = os.path.join(BUILD, "tools", "assetgen", "assetgen")
        t0 = time.perf_counter()
        subprocess.run([assetgen, "--manifest", os.path.join(ROOT, "tools", "assetgen", "manifest.txt"),
                        "--out", work], capture_output=True, check=True,
                       env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        row("asset generation (art, fonts, particles)", "%.2f s" % (time.perf_counter() - t0), "(reported)", None)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    load = os.getloadavg()[0]
    for step in (changes, screens, startup, memory, generators):
        try:
            step()
        except (subprocess.CalledProcessError, OSError, KeyError, ValueError) as e:
            row(step.__name__, "failed: %s" % e, "", None)
    width = max(len(r[0]) for r in rows)
    print("Letter Atlas performance (%s, load average %.1f on %d cores)" % (BUILD, load, os.cpu_count()))
    for what, figure, goal, verdict in rows:
        print("  %-*s  %-48s %-16s %s" % (width, what, figure, goal, verdict))


if __name__ == "__main__":
    main()
