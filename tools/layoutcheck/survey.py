#!/usr/bin/python3
"""Writes the layout report of every screen and popup at the phone sizes through replays
of the real game, then checks them (layoutcheck.py).

    survey.py --binary build/host/letter-atlas --out DIR [--sizes 1080x2400,...]
              [--screens menu,puzzle,...] [--resources DIR] [--report-only] [--markdown]

Each report is DIR/<screen>@<W>x<H>.json. Every run has a data directory of its own in
DIR and the ads off, so no video covers a screen (one puzzle has the banner strip). Exit status as layoutcheck.py's; 2 also
when a screen cannot be reached (the game fails, or the report shows another screen).
"""

import argparse
import itertools
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layoutcheck  # noqa: E402

SIZES = ("1080x2400", "1170x2532", "1080x1920", "720x1280", "768x1024")

# A store past the first level's tutorial, in level MID_GAME_LEVEL with its first two words and
# a dozen extra words found, so the board, the dictionary and the extra-words list show what a
# player in mid-game sees. The words come from the level files the game reads.
MID_GAME_LEVEL = 179
EXTRA_WORDS = 12


def mid_game_store(resources):
    with open(os.path.join(resources, "level_2.json"), encoding="utf-8") as f:
        level = json.load(f)["LEVEL_%d" % MID_GAME_LEVEL]
    with open(os.path.join(resources, "extrawords.json"), encoding="utf-8") as f:
        known = set(json.load(f)["extra"])
    wheel, spell = level["WORDS"], set(level["SPELL"])
    extra = set()
    for n in range(4, len(wheel) + 1):
        for letters in itertools.permutations(wheel, n):
            word = "".join(letters)
            if word.lower() in known and word not in spell:
                extra.add(word)
    found = sorted(extra, key=lambda w: (len(w), w))[:EXTRA_WORDS]
    store = {"isHintEnable": True, "cw_extra": ",".join(found)}
    for i, word in enumerate(level["SPELL"][:2]):
        store["cw_%d" % i] = word
    return json.dumps(store)


LEVEL = ["--level", str(MID_GAME_LEVEL)]

# name: (--scene, extra arguments, seconds before the report, and for a popup the image of
# the target that opens it with the popup's name, "" for a tap that opens none). The popup's opener is found in a report
# of the screen first and tapped at its centre, so the survey follows a button that moves.
SCREENS = {
    "splash": ("SplashScreen", [], 0.5, None),
    "menu": ("MainScreen", [], 2.6, None),
    "map": ("MapView", [], 1, None),
    "levels": ("MapSubView", [], 1, None),
    "puzzle": ("PlayAreaWord", LEVEL, 1.2, None),
    "complete": ("LevelComplite", [], 4, None),
    "extrawords": ("PlayAreaWord", LEVEL, 1.2, ("btn_extra.png", "ExtraWords")),
    "dictionary": ("PlayAreaWord", LEVEL, 1.2, ("btn_dictionary.png", "DictionaryClass")),
    # The lettered hint's pick mode: no popup, the hidden boxes take the tap.
    "letteredhint": ("PlayAreaWord", LEVEL, 1.2, ("btn_hint2.png", "")),
    # The puzzle under the banner strip of the ad stand-ins (ADS below).
    "puzzlebanner": ("PlayAreaWord", LEVEL, 1.2, None),
    "shop": ("MainScreen", [], 2.6, ("btn_shop.png", "ShopScreen")),
    "settings": ("MainScreen", [], 2.6, ("btn_default_setting.png", "SettingScreen")),
    "rating": ("RattingPopup", [], 1, None),
    "picture": ("picwordGame", [], 1, None),
    "sudoku": ("Sudoku", [], 1, None),
    "wheel": ("FortuneWheel", [], 1, None),
}
POPUP_SECONDS = 1.1
# The ads' mode (the `ads` setting) where it is not "off".
ADS = {"puzzlebanner": "simulated"}


class SurveyError(Exception):
    pass


def _replay(binary, home, scene, extra, size, lines, store, ads):
    """Runs the game on the script; the report it wrote, parsed."""
    data = os.path.join(home, "data")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(data)
    with open(os.path.join(data, "store.json"), "w") as f:
        f.write(store)
    # The script names the report in its own directory: a path of the caller's may hold spaces.
    with open(os.path.join(home, "replay.txt"), "w") as f:
        f.write("\n".join(lines + ["layout layout.json", ""]))
    env = dict(os.environ, LETTER_ATLAS_ADS=ads, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "share"))
    cmd = [binary, "--headless", "--window", size, "--scene", scene] + extra + \
          ["--replay", "replay.txt", "--data-dir", data]
    p = subprocess.run(cmd, env=env, cwd=home, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    if p.returncode != 0:
        raise SurveyError("the game exited with %d:\n%s" % (p.returncode, p.stdout.decode(errors="replace")))
    return os.path.join(home, "layout.json")


def _design_point(doc, rect):
    """The centre of a window rectangle in the replay's 768 x 1024 design points (portrait)."""
    vp = doc["viewport"]
    x = rect[0] + rect[2] / 2 - vp[0]
    y = rect[1] + rect[3] / 2 - vp[1]
    return x * 768.0 / vp[2], (vp[3] - y) * 1024.0 / vp[3]


def run_one(binary, out, screen, size, store):
    """Writes DIR/<screen>@<size>.json; SurveyError when the screen cannot be reached."""
    scene, extra, seconds, popup = SCREENS[screen]
    tag = "%s@%s" % (screen, size)
    report = os.path.join(out, tag + ".json")
    if os.path.exists(report):
        os.unlink(report)
    home = os.path.join(out, "runs", tag)
    lines = ["wait %g" % seconds]
    # A popup's screen alone, as a screen of the survey already reported it.
    ads = ADS.get(screen, "off")
    base = [os.path.join(out, "%s@%s.json" % (other, size)) for other, (sc, ex, se, pop) in SCREENS.items()
            if (sc, ex, se, pop) == (scene, extra, seconds, None) and ADS.get(other, "off") == ads]
    if popup and base and os.path.exists(base[0]):
        written = base[0]
    else:
        written = _replay(binary, home, scene, extra, size, lines, store, ads)
    if popup:
        opener, name = popup
        doc = layoutcheck.load(written)
        found = [it for it in doc["items"] if it["kind"] == "target" and it["name"] == opener and it["enabled"]]
        if not found:
            raise SurveyError("no enabled target %s on %s to open %s" % (opener, scene, name))
        x, y = _design_point(doc, found[0]["rect"])
        lines += ["tap %.1f %.1f" % (x, y), "wait %g" % POPUP_SECONDS]
        written = _replay(binary, home, scene, extra, size, lines, store, ads)
    doc = layoutcheck.load(written)
    if doc.get("scene") != scene or doc.get("popup", "") != (popup[1] if popup else ""):
        raise SurveyError("the report shows %s/%s, not %s/%s" % (doc.get("scene"), doc.get("popup", ""), scene,
                                                                popup[1] if popup else ""))
    if popup:
        os.replace(written, report)
    else:
        shutil.copyfile(written, report)
    return report


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--sizes", default=",".join(SIZES))
    ap.add_argument("--screens", default=",".join(SCREENS))
    ap.add_argument("--resources", help="the game's resources (default: beside the binary, ../Resources)")
    ap.add_argument("--report-only", action="store_true")
    ap.add_argument("--markdown", action="store_true")
    args = ap.parse_args(argv)
    screens = [s for s in args.screens.split(",") if s]
    unknown = [s for s in screens if s not in SCREENS]
    if unknown:
        ap.error("unknown screen %s (known: %s)" % (", ".join(unknown), ", ".join(SCREENS)))
    sizes = [s for s in args.sizes.split(",") if s]
    for s in sizes:
        w, _, h = s.partition("x")
        if not (w.isdigit() and h.isdigit() and 0 < int(w) <= 8192 and 0 < int(h) <= 8192):
            ap.error("a size is WxH, each from 1 to 8192: %r" % s)
    resources = args.resources or os.path.join(os.path.dirname(os.path.abspath(args.binary)), "..", "Resources")
    try:
        store = mid_game_store(resources)
    except (OSError, ValueError, KeyError, TypeError) as e:
        print("cannot read the levels in %s: %s" % (resources, e), file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    reports, failed = [], False
    for size in sizes:
        for screen in screens:
            try:
                reports.append(run_one(os.path.abspath(args.binary), args.out, screen, size, store))
            except (SurveyError, layoutcheck.BadReport, OSError, subprocess.SubprocessError) as e:
                print("%s@%s: %s" % (screen, size, e), file=sys.stderr)
                failed = True
    if not reports:
        return 2
    check = reports + (["--report-only"] if args.report_only else []) + (["--markdown"] if args.markdown else [])
    code = layoutcheck.main(check)
    return 2 if failed else code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
