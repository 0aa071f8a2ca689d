#!/usr/bin/env python3
"""Writes the game's own textures: the 20 dragon skins (assets/textures/skin00.png .. skin19.png,
128x128, tiling) in roster order, and the splash logo (assets/textures/logo.png). Standard library
only; the output is the same on every run:

    python3 tools/make_textures.py [assets/textures]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SCALE = 8  # one scale is 8x8 pixels, so the pattern tiles over 128

# Main and second colour of each dragon, and its pattern.
SKINS = [
    ((178, 34, 30), (235, 170, 60), "scales"),
    ((40, 120, 50), (200, 210, 80), "stripes"),
    ((35, 70, 160), (140, 200, 240), "scales"),
    ((30, 30, 36), (200, 40, 40), "spots"),
    ((200, 150, 40), (120, 60, 20), "stripes"),
    ((110, 40, 140), (230, 160, 240), "spots"),
    ((220, 220, 225), (120, 150, 200), "scales"),
    ((20, 130, 130), (240, 200, 90), "stripes"),
    ((140, 70, 30), (240, 140, 40), "spots"),
    ((60, 60, 70), (170, 220, 255), "veins"),
    ((210, 90, 20), (40, 20, 10), "stripes"),
    ((150, 20, 60), (250, 120, 160), "scales"),
    ((90, 140, 40), (40, 60, 20), "spots"),
    ((240, 200, 40), (200, 60, 20), "veins"),
    ((20, 50, 90), (250, 240, 120), "spots"),
    ((170, 170, 60), (90, 110, 30), "scales"),
    ((100, 20, 20), (255, 110, 30), "veins"),
    ((200, 120, 170), (255, 250, 250), "stripes"),
    ((50, 160, 220), (20, 40, 80), "veins"),
    ((250, 215, 110), (255, 255, 255), "scales"),
]


def png(width, height, rows):
    """rows: list of bytes objects of width*4 RGBA values."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def clamp(c):
    return tuple(max(0, min(255, int(v))) for v in c)


def skin_pixel(x, y, main, second, pattern):
    row = y // SCALE
    off = (SCALE // 2) if row % 2 else 0
    lx = ((x + off) % SCALE) / SCALE - 0.5
    ly = (y % SCALE) / SCALE
    # Each scale is lit at the top and darkens towards its rim.
    rim = math.hypot(lx * 1.6, ly - 0.25)
    shade = 1.1 - 0.55 * min(1.0, rim)
    colour = main
    if pattern == "stripes":
        t = 0.5 + 0.5 * math.sin(2 * math.pi * (x + y * 0.5) / 32)
        colour = mix(main, second, max(0.0, t - 0.55) * 2.2)
    elif pattern == "spots":
        cx, cy = (x % 32) - 16, (y % 32) - 16
        if cx * cx + cy * cy < 70:
            colour = second
    elif pattern == "veins":
        t = abs(math.sin(2 * math.pi * 4 * x / SIZE + 3 * math.sin(2 * math.pi * 2 * y / SIZE)))
        if t < 0.12:
            colour = second
    else:
        # Scales: every few rows a band of the second colour.
        if row % 4 == 0:
            colour = mix(main, second, 0.45)
    return clamp(c * shade for c in colour) + (255,)


def skin(index):
    main, second, pattern = SKINS[index]
    rows = []
    for y in range(SIZE):
        rows.append(bytes(v for x in range(SIZE) for v in skin_pixel(x, y, main, second, pattern)))
    return png(SIZE, SIZE, rows)


# A 5x7 block font for the name.
LETTERS = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
}


def logo():
    w, h = 512, 256
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]
    # A flame-coloured wing over the name.
    for y in range(h):
        for x in range(w):
            dx, dy = (x - 256) / 150.0, (y - 95) / 70.0
            if dy < 0.6 and abs(dx) < 1.0:
                edge = 0.55 - 0.45 * abs(dx) ** 1.5 + 0.08 * math.cos(abs(dx) * 18)
                if -edge < dy < edge * 0.25:
                    t = min(1.0, (dy + edge) / (edge * 1.25 + 1e-6))
                    px[y][x] = mix((250, 210, 70), (190, 30, 20), t) + (255,)
    word = "KORVALEN"
    cell, gap = 7, 8
    total = len(word) * 5 * cell + (len(word) - 1) * gap
    x0, y0 = (w - total) // 2, 150
    for i, ch in enumerate(word):
        for r, line in enumerate(LETTERS[ch]):
            for c, bit in enumerate(line):
                if bit != "X":
                    continue
                for yy in range(cell):
                    for xx in range(cell):
                        x = x0 + i * (5 * cell + gap) + c * cell + xx
                        y = y0 + r * cell + yy
                        px[y][x] = mix((255, 245, 225), (240, 170, 60), (r * cell + yy) / (7 * cell)) + (255,)
    # A dark outline round everything drawn, so the logo reads over any sky.
    out = [row[:] for row in px]
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            if px[y][x][3] == 0 and any(px[y + dy][x + dx][3] for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                out[y][x] = (25, 12, 8, 255)
    rows = [bytes(v for p in row for v in p) for row in out]
    return png(w, h, rows)


def icon(size):
    """The home-screen icon: the logo's flame wing on the page's dark blue, filling a square (a
    maskable icon keeps its picture inside the middle 80%)."""
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x - size / 2) / (size * 0.36), (y - size * 0.52) / (size * 0.3)
            colour = (27, 42, 58)
            if dy < 0.6 and abs(dx) < 1.0:
                edge = 0.55 - 0.45 * abs(dx) ** 1.5 + 0.08 * math.cos(abs(dx) * 18)
                if -edge < dy < edge * 0.25:
                    colour = mix((250, 210, 70), (190, 30, 20), min(1.0, (dy + edge) / (edge * 1.25 + 1e-6)))
            row.append(colour + (255,))
        px.append(bytes(v for p in row for v in p))
    return png(size, size, px)


def icons(folder):
    os.makedirs(folder, exist_ok=True)
    for size in (192, 512):
        with open(os.path.join(folder, f"icon-{size}.png"), "wb") as f:
            f.write(icon(size))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for i in range(len(SKINS)):
        with open(os.path.join(folder, f"skin{i:02d}.png"), "wb") as f:
            f.write(skin(i))
    with open(os.path.join(folder, "logo.png"), "wb") as f:
        f.write(logo())


if __name__ == "__main__":
    # make_textures.py [FOLDER]: the game's textures; make_textures.py --icons FOLDER: the web page's
    # home-screen icons.
    if len(sys.argv) > 2 and sys.argv[1] == "--icons":
        icons(sys.argv[2])
    else:
        main(sys.argv[1] if len(sys.argv) > 1 else "assets/textures")
