#!/usr/bin/env python3
"""Packs the game's resources for the page in two parts: the first (what the splash and the
main menu show, the fonts, the level files, the sounds) is loaded before the program starts;
the second, everything else, downloads in the background (host/web/pre.js) and ends with a
marker file the host waits for. PNG files are made smaller on the way (see `optimised`), once
per file content.

usage: package.py RESOURCES FIRST_LIST OUT_DIR CACHE_DIR
"""
import hashlib
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
MARKER = ".rest-complete"


def read_list(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                names.append(line)
    return names


def file_hash(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def optimised(src, cache):
    """The file as it goes into the package. A PNG is quantised (pngquant) where that keeps
    its quality at 85 or more, else recompressed losslessly (optipng); the smallest wins."""
    if not src.endswith(".png"):
        return src
    out = os.path.join(cache, file_hash(src) + ".png")
    if os.path.exists(out):
        return out
    best = src
    quant = out + ".q.png"
    if shutil.which("pngquant"):
        # Exit 99: the quality floor cannot be kept; the image stays lossless.
        r = subprocess.run(["pngquant", "--quality=85-100", "--speed", "3", "--strip", "--force",
                            "--output", quant, src])
        if r.returncode == 0 and os.path.getsize(quant) < os.path.getsize(best):
            best = quant
    if best == src and shutil.which("optipng"):
        lossless = out + ".o.png"
        shutil.copyfile(src, lossless)
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", lossless], check=True)
        if os.path.getsize(lossless) < os.path.getsize(best):
            best = lossless
    shutil.copyfile(best, out + ".tmp")
    os.replace(out + ".tmp", out)
    for f in (quant, out + ".o.png"):
        if os.path.exists(f):
            os.remove(f)
    return out


def stage(names, resources, cache, into):
    if os.path.isdir(into):
        shutil.rmtree(into)
    os.makedirs(into)
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        sources = list(pool.map(lambda n: optimised(os.path.join(resources, n), cache), names))
    for name, src in zip(names, sources):
        dst = os.path.join(into, name)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        try:
            os.link(src, dst)
        except OSError:
            shutil.copyfile(src, dst)


def pack(stage_dir, out_dir, base):
    subprocess.run([sys.executable, PACKAGER, base + ".data", "--preload", stage_dir + "@/Resources",
                    "--js-output=" + base + ".js"], check=True, cwd=out_dir)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    resources, first_list, out_dir, cache = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(cache, exist_ok=True)
    every = []
    for root, _, files in os.walk(resources):
        for f in files:
            every.append(os.path.relpath(os.path.join(root, f), resources))
    every.sort()
    first = read_list(first_list)
    missing = [n for n in first if not os.path.isfile(os.path.join(resources, n))]
    if missing:
        sys.exit("package.py: not in %s: %s" % (resources, ", ".join(missing)))
    chosen = set(first)
    rest = [n for n in every if n not in chosen]

    # Nothing to do when neither the files nor this script changed.
    key = hashlib.sha256()
    key.update(open(__file__, "rb").read())
    for n in every:
        st = os.stat(os.path.join(resources, n))
        key.update(("%s %d %d %d\n" % (n, st.st_size, st.st_mtime_ns, n in chosen)).encode())
    stamp = os.path.join(cache, "stamp")
    outputs = [os.path.join(out_dir, "letter-atlas-%s.%s" % (p, e)) for p in ("core", "rest") for e in ("data", "js")]
    if os.path.exists(stamp) and open(stamp).read() == key.hexdigest() and all(map(os.path.exists, outputs)):
        return

    pngs = os.path.join(cache, "png-q85")  # named after the method: a new one starts afresh
    os.makedirs(pngs, exist_ok=True)
    core_dir = os.path.join(cache, "stage-core")
    rest_dir = os.path.join(cache, "stage-rest")
    stage(first, resources, pngs, core_dir)
    stage(rest, resources, pngs, rest_dir)
    with open(os.path.join(rest_dir, MARKER), "w") as f:
        f.write("the second package is in\n")
    pack(core_dir, out_dir, "letter-atlas-core")
    pack(rest_dir, out_dir, "letter-atlas-rest")
    with open(stamp, "w") as f:
        f.write(key.hexdigest())


if __name__ == "__main__":
    main()
