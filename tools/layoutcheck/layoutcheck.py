#!/usr/bin/python3
"""Checks layout reports (the replay's `layout FILE.json`, docs/replay.md) against the
phone limits of docs/accessibility.md and lists what falls short.

Sizes are judged in CSS pixels of the game shown 360 CSS px wide: a window (or, boxed in
a landscape window, the game's box) W pixels wide has W / 360 window pixels to a CSS pixel.

    layoutcheck.py [--report-only] [--markdown] REPORT.json...

Exit status: 0 when every report is well formed (and, without --report-only, nothing falls
short), 1 when something falls short, 2 when a report is missing, damaged or empty.
"""

import argparse
import json
import os
import sys

CSS_WIDTH = 360.0
MIN_FONT = 12.0  # CSS px
MIN_TARGET = 44.0  # CSS px, each side
# Cells of a grid a player taps one by one may be smaller (by their image).
MIN_CELL_TARGET = 36.0
CELL_TARGETS = ("sudoku_box.png", "word_box.png")
MIN_CONTRAST = 4.5
MIN_CONTRAST_LARGE = 3.0  # text of LARGE_TEXT CSS px and more
LARGE_TEXT = 24.0
MAX_BYTES = 64 * 1024 * 1024

KINDS = ("text", "image", "target")


class BadReport(Exception):
    pass


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and v == v and abs(v) < 1e9


def _colour(v):
    if not isinstance(v, str) or len(v) != 7 or v[0] != "#":
        return None
    try:
        return tuple(int(v[i:i + 2], 16) for i in (1, 3, 5))
    except ValueError:
        return None


def load(path):
    """The report at path, checked for the shape the game writes; BadReport otherwise."""
    try:
        if os.path.getsize(path) > MAX_BYTES:
            raise BadReport("larger than %d bytes" % MAX_BYTES)
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
    except (OSError, UnicodeDecodeError, ValueError, RecursionError) as e:
        raise BadReport(str(e)) from None
    if not isinstance(doc, dict):
        raise BadReport("not a JSON object")
    win = doc.get("window")
    if not (isinstance(win, list) and len(win) == 2 and all(_number(v) and v > 0 for v in win)):
        raise BadReport("'window' is not [W, H] of two positive numbers")
    if not isinstance(doc.get("scene"), str):
        raise BadReport("'scene' is not a string")
    vp = doc.get("viewport", [0, 0, win[0], win[1]])
    if not (isinstance(vp, list) and len(vp) == 4 and all(_number(v) for v in vp) and vp[2] > 0):
        raise BadReport("'viewport' is not [x, y, w, h]")
    items = doc.get("items")
    if not isinstance(items, list):
        raise BadReport("'items' is not a list")
    for n, it in enumerate(items):
        where = "item %d" % n
        if not isinstance(it, dict):
            raise BadReport(where + " is not an object")
        if it.get("kind") not in KINDS:
            raise BadReport(where + ": 'kind' is not one of " + ", ".join(KINDS))
        if not isinstance(it.get("name"), str):
            raise BadReport(where + ": 'name' is not a string")
        r = it.get("rect")
        if not (isinstance(r, list) and len(r) == 4 and all(_number(v) for v in r) and r[2] > 0 and r[3] > 0):
            raise BadReport(where + ": 'rect' is not [x, y, w, h] with a positive size")
        if it["kind"] == "text":
            if not (_number(it.get("font_px")) and it["font_px"] > 0):
                raise BadReport(where + ": a text needs a positive 'font_px'")
            if _colour(it.get("colour")) is None:
                raise BadReport(where + ": a text needs a 'colour' #rrggbb")
        if it["kind"] == "target" and not isinstance(it.get("enabled"), bool):
            raise BadReport(where + ": a target needs 'enabled' true or false")
        if "colour" in it and _colour(it["colour"]) is None:
            raise BadReport(where + ": 'colour' is not #rrggbb")
    return doc


def _luminance(rgb):
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (lin(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((_luminance(a), _luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def _inside(inner, outer):
    return (inner[0] >= outer[0] - 0.5 and inner[1] >= outer[1] - 0.5 and
            inner[0] + inner[2] <= outer[0] + outer[2] + 0.5 and inner[1] + inner[3] <= outer[1] + outer[3] + 0.5)


def _overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w > 0.5 and h > 0.5


def _shown(r, screen):
    w = max(0.0, min(r[0] + r[2], screen[2]) - max(r[0], 0.0))
    h = max(0.0, min(r[1] + r[3], screen[3]) - max(r[1], 0.0))
    return w * h / (r[2] * r[3])


def check(doc):
    """Every shortfall of one report: a list of (kind, name, text)."""
    win = doc["window"]
    vp = doc.get("viewport", [0, 0, win[0], win[1]])
    css = CSS_WIDTH / vp[2]  # CSS px per window px
    screen = [0, 0, win[0], win[1]]
    out = []
    items = doc["items"]
    for n, it in enumerate(items):
        r, name, kind = it["rect"], it["name"], it["kind"]
        if kind == "text":
            size = it["font_px"] * css
            if size < MIN_FONT - 1e-6:
                out.append(("small text", name, "%.1f px" % size))
            # The colour behind it, where a plain-colour layer drawn before it covers it.
            behind = None
            for under in items[:n]:
                if under["kind"] == "image" and _inside(r, under["rect"]):
                    # Art drawn over the colour hides it: the background is not known then.
                    behind = _colour(under["colour"]) if "colour" in under else None
            if behind is not None:
                ratio = contrast(_colour(it["colour"]), behind)
                need = MIN_CONTRAST_LARGE if size >= LARGE_TEXT else MIN_CONTRAST
                if ratio < need:
                    out.append(("low contrast", name, "%.2f:1 on %s" % (ratio, "#%02x%02x%02x" % behind)))
        if kind == "target" and it["enabled"]:
            w, h = r[2] * css, r[3] * css
            least = MIN_CELL_TARGET if name in CELL_TARGETS else MIN_TARGET
            if w < least - 1e-6 or h < least - 1e-6:
                out.append(("small target", name, "%.0fx%.0f px" % (w, h)))
        if not _overlap(r, screen):
            out.append(("off screen", name, kind))
        elif not _inside(r, screen):
            # A backdrop may bleed past every edge; other art that leaves the window is cut.
            if kind != "image":
                out.append(("cut", name, kind))
            elif not _inside(screen, r):
                out.append(("art cut", name, "%.0f%% shown" % (100.0 * _shown(r, screen))))
    # The ad stand-ins' banner strip: what the game shows must not run under it (the strip's
    # own texts and art come after it, inside it).
    for n, strip in enumerate(items):
        if not strip["name"].startswith("ad_banner"):
            continue
        for m, it in enumerate(items):
            if m == n or it["kind"] == "image" or (it["kind"] == "target" and not it["enabled"]):
                continue
            if m > n and _inside(it["rect"], strip["rect"]):
                continue
            if _overlap(it["rect"], strip["rect"]):
                out.append(("under the banner", it["name"], it["kind"]))
    enabled = [it for it in items if it["kind"] == "target" and it["enabled"]]
    for i, a in enumerate(enabled):
        for b in enabled[i + 1:]:
            if _overlap(a["rect"], b["rect"]):
                out.append(("overlapping targets", a["name"] + " / " + b["name"], ""))
    return out


CATEGORIES = ("small text", "small target", "overlapping targets", "cut", "art cut", "off screen", "low contrast",
              "under the banner")


def _screen_and_size(path):
    base = os.path.basename(path)
    if base.endswith(".json"):
        base = base[:-5]
    screen, _, size = base.partition("@")
    return screen, size


def _grouped(found, kind):
    """Shortfalls of one kind with the same name and measure, counted: 'name 31x31 (x12)'."""
    counts = {}
    for k, name, text in found:
        if k == kind:
            counts[(name, text)] = counts.get((name, text), 0) + 1
    def measure(item):  # "9.4 px" or "34x34 px": the smaller side first
        try:
            return min(float(v) for v in item[0][1].split()[0].split("x"))
        except ValueError:
            return 0.0
    return ["%s %s%s" % (n, t, " (x%d)" % c if c > 1 else "") for (n, t), c in sorted(counts.items(), key=measure)]


def print_markdown(results):
    """Counts per screen (rows, worst first) and size (columns), then each screen's shortfalls
    at the first size: reports named SCREEN@WxH.json, as survey.py writes them."""
    sizes, table = [], {}
    for path, doc, found in results:
        screen, size = _screen_and_size(path)
        if size not in sizes:
            sizes.append(size)
        table.setdefault(screen, {})[size] = found
    abbrev = "small text / small targets / overlapping targets / texts and targets cut / art cut / off " \
             "screen / low contrast / under the banner"
    print("Counts per screen: %s.\n" % abbrev)
    print("| screen | " + " | ".join(sizes) + " |")
    print("|---|" + "---|" * len(sizes))
    order = sorted(table, key=lambda sc: -max(len(f) for f in table[sc].values()))
    for screen in order:
        cells = []
        for size in sizes:
            found = table[screen].get(size)
            cells.append("-" if found is None else " / ".join(str(sum(1 for f in found if f[0] == c))
                                                              for c in CATEGORIES))
        print("| %s | %s |" % (screen, " | ".join(cells)))
    first = sizes[0] if sizes else ""
    print("\nAt %s, in CSS px (smallest first):\n" % first)
    for screen in order:
        found = table[screen].get(first)
        if not found:
            continue
        parts = []
        for kind in ("small text", "small target"):
            g = _grouped(found, kind)
            if g:
                parts.append("%s: %s" % (kind, "; ".join(g)))
        for kind in ("overlapping targets", "cut", "art cut", "off screen", "low contrast", "under the banner"):
            n = [f[1] for f in found if f[0] == kind]
            if n:
                shown = sorted(set(n))
                parts.append("%s: %s" % (kind, "; ".join(shown[:6]) + ("; ..." if len(shown) > 6 else "")))
        print("- **%s**: %s" % (screen, ". ".join(parts)))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("reports", nargs="+", metavar="REPORT.json")
    ap.add_argument("--report-only", action="store_true", help="list shortfalls, exit 0 unless a report is bad")
    ap.add_argument("--markdown", action="store_true",
                    help="counts per screen and size (reports named SCREEN@WxH.json), then the details")
    args = ap.parse_args(argv)
    bad = False
    results = []
    for path in args.reports:
        try:
            doc = load(path)
        except BadReport as e:
            print("%s: bad report: %s" % (path, e), file=sys.stderr)
            bad = True
            continue
        if not doc["items"]:
            print("%s: bad report: no items (nothing drawn?)" % path, file=sys.stderr)
            bad = True
            continue
        results.append((path, doc, check(doc)))
    if args.markdown:
        print_markdown(results)
    else:
        for path, doc, found in results:
            for kind, name, text in found:
                print("%s: %s: %s%s" % (path, kind, name, (" (" + text + ")") if text else ""))
    if bad:
        return 2
    if not args.report_only and any(found for _, _, found in results):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
