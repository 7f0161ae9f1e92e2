#!/usr/bin/env python3
"""Plants faults one at a time and tells which ones the tests catch.

    tools/plant/plant.py PLANTS.json [--only NAME ...]

PLANTS.json holds {"targets": [...], "tests": "ctest regex", "plants": [{"name", "file",
"old", "new"}, ...]}: each plant replaces the first `old` in `file` (relative to the repo) with
`new`, builds the targets in the release build, runs the tests, and puts the file back. A plant
is caught when a test fails; one that does not build is reported as such (fix the plant). Run it
in a tree of your own with nothing else building: it rewrites sources while it runs.
"""
import argparse
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def sh(cmd):
    return subprocess.run(cmd, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("plants")
    ap.add_argument("--only", nargs="*", default=[])
    args = ap.parse_args()
    spec = json.loads(pathlib.Path(args.plants).read_text())
    build = ["nice", "cmake", "--build", "--preset", "release", "-j2"]
    for t in spec["targets"]:
        build += ["--target", t]
    test = ["nice", "ctest", "--preset", "release", "-j2", "-R", spec["tests"]]
    results = []
    for p in spec["plants"]:
        if args.only and p["name"] not in args.only:
            continue
        path = ROOT / p["file"]
        original = path.read_text()
        if p["old"] not in original:
            results.append((p["name"], "NOT FOUND"))
            continue
        path.write_text(original.replace(p["old"], p["new"], 1))
        try:
            b = sh(build)
            if b.returncode != 0:
                results.append((p["name"], "DOES NOT BUILD"))
                continue
            t = sh(test)
            failed = re.findall(r"^\s+\d+ - (\S+) \(", t.stdout, re.M)
            results.append((p["name"], "caught by " + ", ".join(failed) if t.returncode != 0 else "SURVIVED"))
        finally:
            path.write_text(original)
        print(f"{results[-1][0]}: {results[-1][1]}", flush=True)
    sh(build)  # the binaries as the sources are again
    print("\nsummary")
    for name, verdict in results:
        print(f"  {name}: {verdict}")
    return 0 if all(v.startswith("caught") for _, v in results) else 1


if __name__ == "__main__":
    sys.exit(main())
