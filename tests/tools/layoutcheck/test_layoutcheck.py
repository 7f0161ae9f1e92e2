"""The layout checker on small reports: each limit at its edge, and damaged reports."""

import io
import json
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "layoutcheck"))
import layoutcheck  # noqa: E402


def text(name, rect, px, colour="#ffffff"):
    return {"kind": "text", "name": name, "rect": rect, "font_px": px, "colour": colour}


def target(name, rect, enabled=True):
    return {"kind": "target", "name": name, "rect": rect, "enabled": enabled}


def report(items, window=(1080, 2400)):
    return {"window": list(window), "viewport": [0, 0, window[0], window[1]], "scene": "S", "items": items}


class Limits(unittest.TestCase):
    def found(self, items, window=(1080, 2400)):
        return [(kind, name) for kind, name, _ in layoutcheck.check(report(items, window))]

    def test_text_and_targets_are_judged_at_360_css_px_wide(self):
        # 1080 px wide: 3 window px to a CSS px, so 36 px is 12 CSS px and 132 px is 44.
        cases = [
            ([text("small", [10, 10, 50, 30], 35.9)], [("small text", "small")]),
            ([text("enough", [10, 10, 50, 30], 36)], []),
            ([target("thin", [10, 10, 200, 131.9])], [("small target", "thin")]),
            ([target("ok", [10, 10, 132, 132])], []),
            # Grid cells need 36 CSS px only.
            ([target("sudoku_box.png", [10, 10, 108, 108])], []),
            ([target("word_box.png", [10, 10, 107.9, 108])], [("small target", "word_box.png")]),
            # A target that takes no taps now is not judged.
            ([target("resting", [10, 10, 20, 20], enabled=False)], []),
        ]
        for items, expected in cases:
            self.assertEqual(self.found(items), expected, items)
        # The same text is large enough on a window of 360 px.
        self.assertEqual(self.found([text("t", [1, 1, 20, 20], 12)], (360, 740)), [])

    def test_enabled_targets_must_not_overlap(self):
        a = target("a", [0, 0, 200, 200])
        self.assertEqual(self.found([a, target("b", [150, 150, 200, 200])]), [("overlapping targets", "a / b")])
        self.assertEqual(self.found([a, target("b", [200, 0, 200, 200])]), [])  # edges touch
        self.assertEqual(self.found([a, target("b", [150, 150, 200, 200], enabled=False)]), [])

    def test_what_leaves_the_window(self):
        cases = [
            ([text("gone", [-500, 10, 400, 40], 40)], [("off screen", "gone")]),
            ([text("half", [1000, 10, 200, 40], 40)], [("cut", "half")]),
            ([target("low", [100, 2350, 200, 200])], [("cut", "low")]),
            # A backdrop may bleed past the edges; other art is cut, and art wholly outside is listed.
            ([{"kind": "image", "name": "bg", "rect": [-100, -100, 1300, 2600]}], []),
            ([{"kind": "image", "name": "dim", "rect": [-100, 200, 1300, 2000]}], [("art cut", "dim")]),
            ([{"kind": "image", "name": "far", "rect": [2000, 0, 100, 100]}], [("off screen", "far")]),
        ]
        for items, expected in cases:
            self.assertEqual(self.found(items), expected, items)

    def test_nothing_of_the_game_runs_under_the_banner_strip(self):
        strip = {"kind": "image", "name": "ad_banner_home", "rect": [0, 2256, 1080, 144], "colour": "#18102a"}
        own = text("Ad", [40, 2290, 60, 50], 60)
        self.assertEqual(self.found([target("extra", [20, 2200, 140, 140]), strip, own]),
                         [("under the banner", "extra")])
        self.assertEqual(self.found([target("extra", [20, 2000, 140, 140]), strip, own]), [])

    def test_contrast_against_a_plain_colour_behind(self):
        layer = {"kind": "image", "name": "dim", "rect": [0, 0, 1080, 2400], "colour": "#777777"}
        self.assertEqual(self.found([layer, text("grey", [10, 10, 100, 40], 40, "#999999")]),
                         [("low contrast", "grey")])
        self.assertEqual(self.found([layer, text("white", [10, 10, 100, 40], 40, "#000000")]), [])
        # Art between the colour and the text: what is behind the text is not known.
        badge = {"kind": "image", "name": "badge", "rect": [0, 0, 200, 100]}
        self.assertEqual(self.found([layer, badge, text("grey", [10, 10, 100, 40], 40, "#999999")]), [])
        # Large text needs 3:1 only (white on #777777 is 4.48:1).
        self.assertEqual(self.found([layer, text("big", [10, 10, 300, 90], 72, "#ffffff")]), [])
        self.assertAlmostEqual(layoutcheck.contrast((255, 255, 255), (0, 0, 0)), 21.0, places=3)


class Reports(unittest.TestCase):
    def run_on(self, *texts, flags=()):
        with tempfile.TemporaryDirectory() as d:
            paths = []
            for n, t in enumerate(texts):
                p = os.path.join(d, "r%d.json" % n)
                with open(p, "w" if isinstance(t, str) else "wb") as f:
                    f.write(t)
                paths.append(p)
            out, err = io.StringIO(), io.StringIO()
            with redirect_stdout(out), redirect_stderr(err):
                code = layoutcheck.main(list(flags) + paths)
            return code, out.getvalue(), err.getvalue()

    def test_shortfalls_fail_unless_only_reported(self):
        small = json.dumps(report([text("tiny", [10, 10, 50, 30], 20)]))
        code, out, _ = self.run_on(small)
        self.assertEqual(code, 1)
        self.assertIn("small text: tiny", out)
        self.assertEqual(self.run_on(small, flags=["--report-only"])[0], 0)
        self.assertEqual(self.run_on(json.dumps(report([text("fine", [10, 10, 50, 30], 40)])))[0], 0)

    def test_damaged_or_empty_reports_fail_even_when_only_reported(self):
        good = report([text("t", [1, 1, 10, 10], 40)])
        bad = [
            "not json",
            b"\xff\xfe{}",
            "[" * 100000 + "]" * 100000,
            json.dumps({"window": [0, 10], "scene": "S", "items": []}),
            json.dumps(dict(good, scene=7)),
            json.dumps(dict(good, items=[{"kind": "text", "name": "t", "rect": [1, 1, 10, 10]}])),
            json.dumps(dict(good, items=[{"kind": "button", "name": "t", "rect": [1, 1, 10, 10]}])),
            json.dumps(dict(good, items=[target("t", [1, 1, 10, 10], enabled="yes")])),
            json.dumps(dict(good, items=[text("t", [1, 1, "10", 10], 40)])),
            json.dumps(dict(good, items=[text("t", [1, 1, 10, 10], 40, colour="white")])),
            json.dumps(dict(good, items=[])),
        ]
        for b in bad:
            code, _, err = self.run_on(json.dumps(good), b, flags=["--report-only"])
            self.assertEqual(code, 2, b[:80])
            self.assertIn("bad report", err)
        with tempfile.TemporaryDirectory() as d, redirect_stderr(io.StringIO()):
            self.assertEqual(layoutcheck.main(["--report-only", os.path.join(d, "missing.json")]), 2)


if __name__ == "__main__":
    unittest.main()
