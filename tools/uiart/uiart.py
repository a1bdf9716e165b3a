#!/usr/bin/env python3
"""The menu's artwork: rounded button and card shapes, the coin, the lock, the highlight ring and
the two mode pictures, drawn from shapes (no image library needed).

    python3 tools/uiart/uiart.py content     # writes content/ui/*.png (next to the HUD art)
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, w, h, px):
    """px: list of rows, each a list of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in px:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp01(x):
    return 0.0 if x < 0 else 1.0 if x > 1 else x


def cover(d):
    """Coverage of a pixel whose centre lies `d` pixels outside a shape's edge."""
    return clamp01(0.5 - d)


def rounded_box_sd(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def over(dst, src):
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    a = sa + da * (1 - sa)
    if a <= 0:
        return (0, 0, 0, 0)
    return ((sr * sa + dr * da * (1 - sa)) / a, (sg * sa + dg * da * (1 - sa)) / a,
            (sb * sa + db * da * (1 - sa)) / a, a)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return [[fill for _ in range(w)] for _ in range(h)]


def paint(img, sd, color):
    """Lays `color` over every pixel by the coverage of the signed distance function sd(x, y)."""
    for y, row in enumerate(img):
        for x in range(len(row)):
            c = cover(sd(x + 0.5, y + 0.5))
            if c > 0:
                r, g, b, a = color(x + 0.5, y + 0.5) if callable(color) else color
                row[x] = over(row[x], (r, g, b, a * c))


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rounded(size, radius):
    """White rounded square for sliced buttons and cards (tinted by the image colour)."""
    img = canvas(size, size)
    h = size / 2
    paint(img, lambda x, y: rounded_box_sd(x, y, h, h, h, h, radius), (1, 1, 1, 1))
    return img


def ring(size, width):
    img = canvas(size, size)
    h = size / 2
    paint(img, lambda x, y: abs(rounded_box_sd(x, y, h, h, h - width, h - width, 26)) - width / 2, (1, 1, 1, 1))
    return img


def coin(size):
    img = canvas(size, size)
    c = size / 2
    gold_light, gold_dark = (1.0, 0.86, 0.35, 1), (0.85, 0.55, 0.08, 1)
    paint(img, lambda x, y: math.hypot(x - c, y - c) - c + 1, gold_dark)
    paint(img, lambda x, y: math.hypot(x - c, y - c) - c * 0.8,
          lambda x, y: lerp(gold_light, gold_dark, clamp01((y - c * 0.2) / (size * 0.8))))
    # a raised "B" of the game's name in the middle, drawn as two bowls and a stem
    stem = lambda x, y: rounded_box_sd(x, y, c - size * 0.12, c, size * 0.05, size * 0.25, 2)
    top = lambda x, y: abs(math.hypot(x - c, y - (c - size * 0.12)) - size * 0.12) - size * 0.045
    bottom = lambda x, y: abs(math.hypot(x - c, y - (c + size * 0.12)) - size * 0.13) - size * 0.045
    mark = (0.7, 0.42, 0.05, 1)
    paint(img, stem, mark)
    paint(img, lambda x, y: top(x, y) if x >= c - size * 0.12 else 1e9, mark)
    paint(img, lambda x, y: bottom(x, y) if x >= c - size * 0.12 else 1e9, mark)
    return img


def lock(size):
    img = canvas(size, size)
    c = size / 2
    body = lambda x, y: rounded_box_sd(x, y, c, c + size * 0.14, size * 0.32, size * 0.24, size * 0.06)
    shackle = lambda x, y: (abs(math.hypot(x - c, y - (c - size * 0.1)) - size * 0.2) - size * 0.055
                            if y < c + size * 0.02 else 1e9)
    paint(img, shackle, (0.85, 0.87, 0.9, 1))
    paint(img, body, (0.95, 0.75, 0.2, 1))
    keyhole = lambda x, y: min(math.hypot(x - c, y - (c + size * 0.1)) - size * 0.06,
                               rounded_box_sd(x, y, c, c + size * 0.2, size * 0.025, size * 0.08, 1))
    paint(img, keyhole, (0.35, 0.22, 0.05, 1))
    return img


def segment_sd(x, y, ax, ay, bx, by):
    """Distance from (x, y) to the segment a-b."""
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - dx * t, py - dy * t)


def polygon_sd(x, y, pts):
    """Signed distance to a convex polygon, its corners in either turning order (negative inside)."""
    d = min(segment_sd(x, y, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    sides = [(bx - ax) * (y - ay) - (by - ay) * (x - ax) for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1])]
    inside = all(c >= 0 for c in sides) or all(c <= 0 for c in sides)
    return -d if inside else d


def arrow(size):
    """White arrow head pointing right (+x): the off-screen target pointer, rotated by code."""
    img = canvas(size, size)
    pts = [(size * 0.18, size * 0.12), (size * 0.18, size * 0.88), (size * 0.92, size * 0.5)]
    paint(img, lambda x, y: polygon_sd(x, y, pts) - 1.5, (1, 1, 1, 1))
    return img


def reticle(size, width):
    """White lock-on reticle: a thin ring with four ticks pointing inward."""
    img = canvas(size, size)
    c = size / 2
    r = c - width

    def sd(x, y):
        d = abs(math.hypot(x - c, y - c) - r) - width / 2
        for ax, ay, bx, by in ((c, 1, c, size * 0.22), (c, size - 1, c, size * 0.78),
                               (1, c, size * 0.22, c), (size - 1, c, size * 0.78, c)):
            d = min(d, segment_sd(x, y, ax, ay, bx, by) - width * 0.6)
        return d

    paint(img, sd, (1, 1, 1, 1))
    return img


def street_picture(w, h):
    """Two fighters squaring up on a street at dusk."""
    sky_top, sky_low = (0.16, 0.12, 0.32, 1), (0.95, 0.5, 0.3, 1)
    img = [[lerp(sky_top, sky_low, y / (h * 0.62)) if y < h * 0.62 else (0.2, 0.2, 0.24, 1) for _ in range(w)]
           for y in range(h)]
    # buildings against the sky, with lit windows
    x = 0
    heights = [0.34, 0.48, 0.3, 0.55, 0.4, 0.5, 0.36, 0.46]
    i = 0
    while x < w:
        bw = w * 0.14
        top = h * (0.62 - heights[i % len(heights)])
        paint(img, lambda px, py, x=x, bw=bw, top=top: max(x - px, px - (x + bw - 3), top - py, py - h * 0.62),
              (0.1, 0.09, 0.16, 1))
        for wy in range(int(top + 10), int(h * 0.58), 18):
            for wx in range(int(x + 8), int(x + bw - 14), 16):
                if (wx * 7 + wy * 3 + i) % 5 < 2:
                    paint(img, lambda px, py, wx=wx, wy=wy: max(wx - px, px - wx - 7, wy - py, py - wy - 9),
                          (1.0, 0.85, 0.45, 1))
        x += bw
        i += 1
    # kerb and street
    paint(img, lambda px, py: max(h * 0.62 - py, py - h * 0.66), (0.45, 0.45, 0.5, 1))
    # two fighters in silhouette
    def fighter(cx, facing, color):
        base = h * 0.9
        parts = [
            lambda px, py: math.hypot(px - cx, py - (base - h * 0.42)) - h * 0.055,                       # head
            lambda px, py: rounded_box_sd(px, py, cx, base - h * 0.28, w * 0.035, h * 0.1, 6),             # body
            lambda px, py: rounded_box_sd(px, py, cx - w * 0.02, base - h * 0.09, w * 0.013, h * 0.1, 4),  # legs
            lambda px, py: rounded_box_sd(px, py, cx + w * 0.022, base - h * 0.09, w * 0.013, h * 0.1, 4),
            lambda px, py: rounded_box_sd(px, py, cx + facing * w * 0.055, base - h * 0.33, w * 0.04, h * 0.022, 5),
            lambda px, py: math.hypot(px - (cx + facing * w * 0.1), py - (base - h * 0.33)) - h * 0.03,    # fist
        ]
        for p in parts:
            paint(img, p, color)
    fighter(w * 0.38, 1, (0.9, 0.25, 0.2, 1))
    fighter(w * 0.64, -1, (0.15, 0.55, 0.3, 1))
    return img


def open_picture(w, h):
    """A lone fighter in open country under hills, for the open mode (coming soon)."""
    sky_top, sky_low = (0.25, 0.5, 0.85, 1), (0.75, 0.88, 0.95, 1)
    img = [[lerp(sky_top, sky_low, y / (h * 0.6)) for _ in range(w)] for y in range(h)]
    paint(img, lambda px, py: (h * 0.55 + math.sin(px / w * 6.0) * h * 0.08) - py, (0.35, 0.55, 0.4, 1))
    paint(img, lambda px, py: (h * 0.68 + math.sin(px / w * 3.0 + 1.3) * h * 0.05) - py, (0.3, 0.62, 0.3, 1))
    paint(img, lambda px, py: math.hypot(px - w * 0.82, py - h * 0.18) - h * 0.07, (1.0, 0.95, 0.7, 1))
    cx, base = w * 0.45, h * 0.92
    color = (0.12, 0.14, 0.2, 1)
    for p in [
        lambda px, py: math.hypot(px - cx, py - (base - h * 0.42)) - h * 0.055,
        lambda px, py: rounded_box_sd(px, py, cx, base - h * 0.28, w * 0.035, h * 0.1, 6),
        lambda px, py: rounded_box_sd(px, py, cx - w * 0.03, base - h * 0.09, w * 0.013, h * 0.1, 4),
        lambda px, py: rounded_box_sd(px, py, cx + w * 0.03, base - h * 0.09, w * 0.013, h * 0.1, 4),
    ]:
        paint(img, p, color)
    return img


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "content"
    out = os.path.join(root, "ui")
    os.makedirs(out, exist_ok=True)
    art = {
        "Rounded.png": (64, 64, rounded(64, 24)),
        "CardRing.png": (96, 96, ring(96, 8)),
        "Coin.png": (96, 96, coin(96)),
        "Lock.png": (96, 96, lock(96)),
        "Arrow.png": (64, 64, arrow(64)),
        "Reticle.png": (128, 128, reticle(128, 5)),
        "ModeStreetFight.png": (320, 180, street_picture(320, 180)),
        "ModeOpen.png": (320, 180, open_picture(320, 180)),
    }
    for name, (w, h, px) in art.items():
        write_png(os.path.join(out, name), w, h, px)
        print("wrote", os.path.join(out, name))


if __name__ == "__main__":
    main()
