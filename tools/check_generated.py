#!/usr/bin/env python3
"""Checks that the generated content under assets/ is what its generators write today: runs every
generator into a temporary folder and compares byte for byte with the committed files. Fails naming
each file that differs, is missing, or is committed in a generated folder without being generated,
with the command that writes it again. No display needed; a few seconds.

    tools/check_generated.py [--make-sounds PATH]    (default: build/tools/make_sounds)

CTest runs it as "generated_content" with the build's own make_sounds.
"""
import argparse
import concurrent.futures
import filecmp
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Generator:
    """One generator: how to run it into a folder, where its output lives under assets/, and how a
    person writes it again. `owns` is the file pattern (an ending) of a folder that only it fills:
    a committed file there that it no longer writes is stale; None where the folder is shared."""

    def __init__(self, name, folder, run, regenerate, owns=None):
        self.name, self.folder, self.run, self.regenerate, self.owns = name, folder, run, regenerate, owns


def python(script, *args):
    # -B: no bytecode caches left in the source tree.
    return [sys.executable, "-B", os.path.join(ROOT, "tools", script), *args]


def generators(make_sounds):
    return [
        Generator("gameplay scene", "scenes",
                  lambda out: python("make_gameplay_scene.py", os.path.join(out, "gameplay.json")),
                  "python3 tools/make_gameplay_scene.py assets/scenes/gameplay.json"),
        Generator("menu scenes", "scenes", lambda out: python("make_menu_scene.py", os.path.dirname(out)),
                  "python3 tools/make_menu_scene.py assets"),
        Generator("textures", "textures", lambda out: python("make_textures.py", out),
                  "python3 tools/make_textures.py assets/textures", owns=".png"),
        Generator("sounds", "sounds", lambda out: [make_sounds, out],
                  f"{os.path.relpath(make_sounds, ROOT)} assets/sounds  (build it with: cmake --build build "
                  "--target make_sounds)", owns=".wav"),
    ]


def files_in(folder):
    return sorted(f for f in os.listdir(folder) if os.path.isfile(os.path.join(folder, f))) if os.path.isdir(
        folder) else []


def check(gen, scratch):
    """Runs one generator into its own scratch assets folder; returns a list of (file, what) faults."""
    out = os.path.join(scratch, gen.name.replace(" ", "_"), gen.folder)
    os.makedirs(out)
    p = subprocess.run(gen.run(out), cwd=ROOT, capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        return [(f"assets/{gen.folder}/", f"the {gen.name} generator failed (exit {p.returncode}): "
                 + (p.stderr or p.stdout).strip()[-400:])]
    committed = os.path.join(ROOT, "assets", gen.folder)
    written = files_in(out)
    if not written:
        return [(f"assets/{gen.folder}/", f"the {gen.name} generator wrote nothing")]
    faults = []
    for name in written:
        mine = os.path.join(committed, name)
        if not os.path.isfile(mine):
            faults.append((f"assets/{gen.folder}/{name}", "is generated but missing from assets/"))
        elif not filecmp.cmp(mine, os.path.join(out, name), shallow=False):
            faults.append((f"assets/{gen.folder}/{name}", "differs from what the generator writes"))
    if gen.owns:
        for name in files_in(committed):
            if name.endswith(gen.owns) and name not in written:
                faults.append((f"assets/{gen.folder}/{name}", "is no longer generated: remove it"))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--make-sounds", default=os.path.join(ROOT, "build", "tools", "make_sounds"))
    a = ap.parse_args()
    make_sounds = os.path.abspath(a.make_sounds)
    if not os.access(make_sounds, os.X_OK):
        print(f"check_generated: no make_sounds at {make_sounds}: build it (cmake --build build --target "
              "make_sounds) or pass --make-sounds PATH", file=sys.stderr)
        return 2
    gens = generators(make_sounds)
    with tempfile.TemporaryDirectory(prefix="korvalen-generated-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(gens)) as pool:
            results = list(pool.map(lambda g: (g, check(g, scratch)), gens))
    failed = False
    for gen, faults in results:
        if not faults:
            print(f"check_generated: {gen.name}: assets/{gen.folder} matches")
            continue
        failed = True
        for path, what in faults:
            print(f"check_generated: {path} {what}", file=sys.stderr)
        print(f"check_generated: regenerate the {gen.name} with: {gen.regenerate}", file=sys.stderr)
    if failed:
        print("check_generated: generated files are written by their generators, never by hand: edit the "
              "generator, run the command above from the repository root and commit its output",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
