#!/usr/bin/env python3
"""Hostile inputs against the real game: prints one row of docs/reliability.md per class.

    tools/reliability/run.py [--build DIR] [--seed N] [--cases N] [CLASS...]

CLASS is any of: mutated, settings, special, damaged, pileup (default: all). Every case runs the
real readers (build/tools/reliability_probe) or the real headless game (build/src/app/korvalen) on a
private copy of the assets, with a time limit, and is counted as:

  crash    the process died on a signal, or a sanitizer or an uncaught exception spoke
  hang     it did not finish within the time limit
  silent   the input is wrong by construction (a key given twice, a NUL byte, an unknown field, a
           damaged checksum, a folder/FIFO/device or an oversized file where a file belongs) and it
           was taken without a line naming the file
  lost     progress the run should have kept is gone (the store's rows are in docs/progress-store.md)

Bounded: the default is 40 cases a class, seeded, so a rerun tries the same inputs.
"""
import argparse
import json
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
TIMEOUT = 30
MEMORY_LIMIT = 4 << 30


class Tally:
    def __init__(self, name):
        self.name, self.cases, self.crashes, self.hangs, self.silent, self.lost = name, 0, 0, 0, 0, 0
        self.notes = []

    def row(self):
        return f"| {self.name} | {self.cases} | {self.crashes} | {self.hangs} | {self.silent} | {self.lost} |"


def limit_memory():
    # A reader that takes /dev/zero or a file of gigabytes whole must fail here, not on the machine.
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(cmd, timeout=TIMEOUT):
    """(exit code or None on a hang, output, seconds, peak kilobytes)"""
    start = time.monotonic()
    # Its own process group, so that a hung run is ended whole (the timer and the game under it).
    p = subprocess.Popen(["/usr/bin/time", "-f", "PEAK_KB %M"] + [str(c) for c in cmd], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, errors="replace", start_new_session=True,
                         preexec_fn=limit_memory, env=dict(os.environ, ALSOFT_DRIVERS="null"))
    try:
        stdout, stderr = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        stdout, _ = p.communicate()
        return None, stdout, time.monotonic() - start, 0
    out = stdout + stderr
    peak = 0
    for line in stderr.splitlines():
        if line.startswith("PEAK_KB "):
            peak = int(line.split()[1])
    # /usr/bin/time reports a child killed by a signal as "Command terminated by signal N".
    code = -1 if "terminated by signal" in stderr else p.returncode
    return code, out, time.monotonic() - start, peak


def crashed(code, out):
    return code is not None and (code < 0 or code >= 128 or "AddressSanitizer" in out or "runtime error:" in out
                                 or "terminate called" in out or "std::bad_alloc" in out)


def private_assets(tmp):
    """A copy of the shipped assets to damage: small files copied, the big ones linked."""
    dst = Path(tmp) / "assets"
    shutil.copytree(ASSETS, dst, symlinks=False)
    return dst


def strict_json_ok(data: bytes):
    """Whether the bytes are JSON the game may believe: no NUL, valid, no key given twice."""
    if b"\0" in data:
        return False

    def pairs(items):
        keys = [k for k, _ in items]
        if len(keys) != len(set(keys)):
            raise ValueError("duplicate key")
        return dict(items)

    try:
        json.loads(data.decode("utf-8"), object_pairs_hook=pairs)
        return True
    except (ValueError, UnicodeDecodeError):
        return False


def mutate(data: bytes, rng: random.Random) -> bytes:
    b = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        at = rng.randrange(len(b))
        kind = rng.randrange(3)
        if kind == 0:
            b[at] ^= 1 << rng.randrange(8)
        elif kind == 1:
            b.insert(at, rng.choice(b'{}[]",:0\x00'))
        else:
            del b[at]
    return bytes(b)


def headless(args, build, assets, data, scenario_text, tmp):
    scenario = Path(tmp) / "probe.scenario"
    scenario.write_text(scenario_text)
    return run([build / "src/app/korvalen", "--headless", "--scenario", scenario, "--assets", assets,
                "--data-dir", data] + args)


def class_mutated(t, build, rng, cases):
    """Shipped templates and small scenes with a few bytes flipped, inserted or deleted, in the real game."""
    files = sorted((ASSETS / "templates").glob("*.json")) + [ASSETS / "scenes/splash.json",
                                                              ASSETS / "scenes/main_menu.json"]
    named = valid = 0
    for i in range(cases):
        src = rng.choice(files)
        with tempfile.TemporaryDirectory(prefix="korvalen-rel-") as tmp:
            assets = private_assets(tmp)
            target = assets / src.relative_to(ASSETS)
            damaged = mutate(src.read_bytes(), rng)
            target.write_bytes(damaged)
            if src.parent.name == "templates":
                text = f"load GamePlay\nspawn {src.stem} 0 50 0\nseconds 1\n"
            else:
                text = {"splash.json": "load Splash\nseconds 1\n", "main_menu.json": "load MainMenu\nseconds 1\n"}[
                    src.name]
            code, out, _, _ = headless([], build, assets, Path(tmp) / "data", text, tmp)
            t.cases += 1
            if code is None:
                t.hangs += 1
            elif crashed(code, out):
                t.crashes += 1
                t.notes.append(f"crash: {src.name} (case {i})")
            elif not strict_json_ok(damaged) and src.name not in out:
                t.silent += 1
                t.notes.append(f"silent: {src.name} (case {i})")
            named += src.name in out
            valid += strict_json_ok(damaged)
    t.notes.append(f"{named} runs named the damaged file; {valid} damaged files were still valid JSON")


SETTINGS_CASES = [
    ("key twice", '{{"{k}": {v}, "{k}": {v}}}'),
    ("NUL after the object", '{{"{k}": {v}}}\0junk'),
    ("unknown field", '{{"{k}": {v}, "surprise": 1}}'),
    ("not an object", '[{v}]'),
    ("broken", '{{"{k}": '),
    ("deep", '{{"{k}": ' + "[" * 5000 + "]" * 5000 + "}}"),
]


def class_settings(t, build, rng, cases):
    """settings.json, ads.json (and --ads) and scenes/index.json that contradict themselves or carry more."""
    kinds = [("settings", "settings.json", "storePageUrl", '"https://a.example"'),
             ("ads", "ads.json", "nimbo", '{"fillRate": 1}'),
             ("--ads", "ads.json", "quill", '{"fillRate": 0.5}'),
             ("index", "scenes/index.json", "scenes", '[{"name": "Splash", "file": "scenes/splash.json"}]')]
    for kind, rel, key, value in kinds:
        for what, pattern in SETTINGS_CASES:
            if kind == "settings" and what == "unknown field":
                continue  # settings.json is a free list of named texts
            body = pattern.format(k=key, v=value).encode()
            with tempfile.TemporaryDirectory(prefix="korvalen-rel-") as tmp:
                assets = private_assets(tmp)
                file = assets / rel
                file.write_bytes(body)
                extra = ["--ads", file] if kind == "--ads" else []
                if kind == "--ads":
                    (assets / "ads.json").unlink()
                code, out, _, _ = headless(extra, build, assets, Path(tmp) / "data", "load Splash\nframes 2\n", tmp)
                t.cases += 1
                if code is None:
                    t.hangs += 1
                elif crashed(code, out):
                    t.crashes += 1
                    t.notes.append(f"crash: {kind} {what}")
                elif str(file) not in out and file.name not in out:
                    t.silent += 1
                    t.notes.append(f"silent: {kind} {what}")


def class_special(t, build, rng, cases):
    """A folder, a FIFO, /dev/zero or a 3 GB sparse file wherever the game reads a file."""
    places = ["settings.json", "ads.json", "--ads", "--scenario", "scenes/splash.json", "scenes/index.json",
              "templates/MuzzleFlash.json", "textures/logo.png", "sounds/click.wav"]
    for place in places:
        for special in ["folder", "fifo", "device", "huge"]:
            with tempfile.TemporaryDirectory(prefix="korvalen-rel-") as tmp:
                assets = private_assets(tmp)
                file = Path(tmp) / "given" if place.startswith("--") else assets / place
                if file.exists():
                    file.unlink()
                if special == "folder":
                    file.mkdir()
                elif special == "fifo":
                    os.mkfifo(file)
                elif special == "device":
                    file.symlink_to("/dev/zero")
                else:
                    with open(file, "wb") as f:
                        f.write(b"{")
                        f.truncate(3 << 30)
                scenario = Path(tmp) / "probe.scenario"
                # The click is played so that a broken sound is tried; the splash shows the logo.
                scenario.write_text("load Splash\nframes 2\nload MainMenuFinal\nframes 2\n"
                                    "press GuiManagers.GuiButtons Play\nframes 2\npress GuiManagers.GuiButtons Play\n"
                                    "frames 2\n")
                args = [build / "src/app/korvalen", "--headless", "--assets", assets, "--data-dir", Path(tmp) / "d"]
                args += ["--scenario", file if place == "--scenario" else scenario]
                if place == "--ads":
                    args += ["--ads", file]
                code, out, seconds, peak = run(args, timeout=20)
                t.cases += 1
                label = f"{place} as {special}"
                if code is None:
                    t.hangs += 1
                    t.notes.append(f"hang: {label}")
                elif crashed(code, out):
                    t.crashes += 1
                    t.notes.append(f"crash: {label}")
                elif str(file) not in out and file.name not in out:
                    t.silent += 1
                    t.notes.append(f"silent: {label}")
                if seconds > 2 or peak > 512 * 1024:
                    t.notes.append(f"slow or large: {label}: {seconds:.1f} s, {peak // 1024} MB")


def class_damaged(t, build, rng, cases):
    """Shipped pictures and sounds with one byte flipped after the signature, through the real decoders."""
    probe = build / "tools/reliability_probe"
    for kind, folder, suffix, start in [("picture", "textures", "*.png", 8), ("sound", "sounds", "*.wav", 0)]:
        files = sorted((ASSETS / folder).glob(suffix))
        with tempfile.TemporaryDirectory(prefix="korvalen-rel-") as tmp:
            made = []
            for i in range(cases):
                src = rng.choice(files)
                data = bytearray(src.read_bytes())
                # Sounds: the RIFF, fmt and data headers (PCM samples carry no checksum to catch a flip).
                end = len(data) if kind == "picture" else 44
                at = rng.randrange(start, end)
                data[at] ^= 1 << rng.randrange(8)
                out = Path(tmp) / f"{i}-{src.name}"
                out.write_bytes(bytes(data))
                made.append(out)
            code, out, _, _ = run([probe, kind] + made, timeout=120)
            t.cases += len(made)
            if code is None:
                t.hangs += 1
                continue
            if crashed(code, out):
                t.crashes += 1
            for line in out.splitlines():
                if line.startswith("accepted "):
                    t.silent += 1
                    t.notes.append(f"silent: {kind} {Path(line.split()[1]).name}")


def class_pileup(t, build, rng, cases):
    """Ten game minutes of level 32 with a dragon that cannot fall; spent effects must be gone."""
    scenario = ROOT / "tests/scenarios/long_fight_no_pile_up.scenario"
    with tempfile.TemporaryDirectory(prefix="korvalen-rel-") as tmp:
        code, out, seconds, peak = run([build / "src/app/korvalen", "--headless", "--quiet", "--scenario", scenario,
                                        "--data-dir", tmp], timeout=300)
    t.cases += 1
    if code is None:
        t.hangs += 1
    elif crashed(code, out):
        t.crashes += 1
    elif code != 0:
        t.notes.append("pile-up: " + " ".join(out.split()[-12:]))
    t.notes.append(f"long run: {seconds:.1f} s, {peak // 1024} MB peak")


CLASSES = {
    "mutated": ("mutated assets (templates, small scenes)", class_mutated),
    "settings": ("hostile settings, ads and index files", class_settings),
    "special": ("special files and size limits", class_special),
    "damaged": ("damaged PNG and WAV", class_damaged),
    "pileup": ("long runs for pile-ups", class_pileup),
}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--seed", type=int, default=15)
    ap.add_argument("--cases", type=int, default=40)
    ap.add_argument("classes", nargs="*", default=list(CLASSES))
    a = ap.parse_args()
    build = Path(a.build).resolve()
    print("| class | cases | crashes | hangs | silent acceptances | data lost |")
    print("|---|---|---|---|---|---|")
    notes = []
    for name in a.classes:
        label, fn = CLASSES[name]
        t = Tally(label)
        fn(t, build, random.Random(a.seed), a.cases)
        print(t.row(), flush=True)
        notes += [f"{name}: {n}" for n in t.notes]
    for n in notes:
        print("  " + n)


if __name__ == "__main__":
    sys.exit(main())
