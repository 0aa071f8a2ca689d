#!/usr/bin/env python3
"""Puts the web build's site together in BUILD/site: the page (index.html), the game (korvalen.js,
.wasm, .data), the manifest, the home-screen icons (tools/make_textures.py) and the service worker,
whose cache name is the hash of every file it keeps (so each new build replaces the last). Also
writes precompressed .gz copies (and .br where Debian's brotli is installed) for hosts that serve
them, and prints the sizes of the first download.

    web_site.py BUILD
"""
import gzip
import hashlib
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WEB = os.path.join(ROOT, "src", "platform", "web")
GAME = ["korvalen.js", "korvalen.wasm", "korvalen.data"]


def main(build):
    app = os.path.join(build, "src", "app")
    site = os.path.join(build, "site")
    os.makedirs(site, exist_ok=True)
    shutil.copyfile(os.path.join(app, "korvalen.html"), os.path.join(site, "index.html"))
    for name in GAME:
        shutil.copyfile(os.path.join(app, name), os.path.join(site, name))
    shutil.copyfile(os.path.join(WEB, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    subprocess.run([sys.executable, os.path.join(HERE, "make_textures.py"), "--icons", site], check=True)
    kept = ["index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png"] + GAME
    digest = hashlib.sha256()
    for name in kept:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
    with open(os.path.join(WEB, "sw.js.in")) as f:
        worker = f.read()
    files = ", ".join(["'./'"] + [f"'./{n}'" for n in kept])
    worker = worker.replace("@BUILD@", digest.hexdigest()[:16]).replace("@FILES@", files)
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)

    brotli = shutil.which("brotli")
    total_gz = total_br = 0
    print("web: the first download (bytes, as sent / gzip -9" + (" / brotli" if brotli else "") + "):")
    for name in ["index.html"] + GAME:
        path = os.path.join(site, name)
        with open(path, "rb") as f:
            raw = f.read()
        packed = gzip.compress(raw, 9, mtime=0)
        with open(path + ".gz", "wb") as f:
            f.write(packed)
        total_gz += len(packed)
        line = f"  {name:16} {len(raw):>9} {len(packed):>9}"
        if brotli:
            subprocess.run([brotli, "-f", "-q", "11", "-o", path + ".br", path], check=True)
            size = os.path.getsize(path + ".br")
            total_br += size
            line += f" {size:>9}"
        print(line)
    print(f"  {'total':16} {'':>9} {total_gz:>9}" + (f" {total_br:>9}" if brotli else ""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
