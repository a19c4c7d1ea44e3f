#!/usr/bin/env python3
"""Writes the game's own pictures: the small textures of props under content/resources/textures/
(the surfaces' are scripts/make_materials.py's) and the UI sprites under content/resources/ui/.
Everything comes from a seeded generator, so running it again writes the same bytes; pass a
folder to write somewhere else (the test compares)."""
import math
import pathlib
import random
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"


def chunk(kind: bytes, data: bytes) -> bytes:
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(w, h, pixels) -> bytes:
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(bytes(max(0, min(255, int(round(c)))) for c in p))
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


class Noise:
    """Tileable value noise on a lattice of `cells` per side."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.v = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, x, y):  # x, y in 0..1
        c = self.cells
        fx, fy = x * c, y * c
        x0, y0 = int(math.floor(fx)) % c, int(math.floor(fy)) % c
        x1, y1 = (x0 + 1) % c, (y0 + 1) % c
        tx, ty = fx - math.floor(fx), fy - math.floor(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = self.v[y0][x0] + (self.v[y0][x1] - self.v[y0][x0]) * tx
        b = self.v[y1][x0] + (self.v[y1][x1] - self.v[y1][x0]) * tx
        return a + (b - a) * ty


def fbm(seed, octaves=4, base=4):
    layers = [Noise(seed + i, base << i) for i in range(octaves)]

    def f(x, y):
        total, amp, norm = 0.0, 1.0, 0.0
        for n in layers:
            total += n.at(x, y) * amp
            norm += amp
            amp *= 0.5
        return total / norm
    return f


def image(size, fn):
    return [[fn(x / size, y / size, x, y) for x in range(size)] for y in range(size)]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def wood(size=64):
    n = fbm(31, 3, 4)
    def px(u, v, x, y):
        grain = 0.5 + 0.5 * math.sin((v * 14 + n(u, v) * 3.5) * math.pi * 2)
        k = 0.75 + 0.25 * grain
        return (150 * k, 100 * k, 58 * k, 255)
    return image(size, px)


def crate(size=64):
    board = wood(size)
    edge = 6
    def px(u, v, x, y):
        r, g, b, a = board[y][x]
        on_frame = x < edge or y < edge or x >= size - edge or y >= size - edge
        diag = abs(x - y) < edge * 0.7 or abs(x - (size - 1 - y)) < edge * 0.7
        if on_frame or diag:
            return (r * 0.8, g * 0.78, b * 0.75, 255)
        if x % 16 == 0:  # gaps between the planks
            return (r * 0.55, g * 0.55, b * 0.55, 255)
        return (r, g, b, a)
    return image(size, px)


def camo(size=64):
    n = fbm(71, 3, 4)
    shades = [(84, 96, 60), (60, 70, 44), (104, 100, 72), (44, 50, 36)]
    def px(u, v, x, y):
        s = shades[min(3, int(n(u, v) * 4))]
        return s + (255,)
    return image(size, px)


def medkit(size=64):
    n = fbm(81, 2, 4)
    def px(u, v, x, y):
        c = size / 2
        cross = (abs(x - c + 0.5) < size * 0.09 and abs(y - c + 0.5) < size * 0.28) or (
            abs(y - c + 0.5) < size * 0.09 and abs(x - c + 0.5) < size * 0.28)
        if cross:
            return (200, 30, 35, 255)
        k = 0.9 + 0.1 * n(u, v)
        return (235 * k, 235 * k, 228 * k, 255)
    return image(size, px)


def rounded(size_w, size_h, radius, fill, edge, glow=None):
    """A panel with rounded corners, a one-pixel edge and a soft top light."""
    def px(x, y):
        dx = max(radius - x, 0, x - (size_w - 1 - radius))
        dy = max(radius - y, 0, y - (size_h - 1 - radius))
        d = math.hypot(dx, dy)
        if d > radius:
            return (0, 0, 0, 0)
        alpha = 255 if d < radius - 1 else 255 * (radius - d)
        near_edge = d > radius - 2 or x < 1 or y < 1 or x > size_w - 2 or y > size_h - 2
        c = edge if near_edge else mix(fill, glow or fill, max(0.0, 1 - y / (size_h * 0.6)))
        return tuple(c[:3]) + (alpha,)
    return [[px(x, y) for x in range(size_w)] for y in range(size_h)]


SKIN_SIZE, SKIN_BORDER, SKIN_RADIUS = 48, 16, 10


def button_skin(fill_top, fill_bottom, edge, edge_width=1, alpha=255, inset_shadow=False,
                fill_alpha=None):
    """A button face to be drawn nine-sliced: corners of SKIN_BORDER pixels kept at their own
    size, edges and middle stretched. A vertical gradient, rounded corners, its edge drawn in,
    so the game draws no outline of its own."""
    n, r = SKIN_SIZE, SKIN_RADIUS

    def px(x, y):
        dx = max(r - x - 0.5, 0, x + 0.5 - (n - r))
        dy = max(r - y - 0.5, 0, y + 0.5 - (n - r))
        d = math.hypot(dx, dy)
        if d > r:
            return (0, 0, 0, 0)
        a = alpha * min(1.0, r - d + 0.5)
        inner = min(x, y, n - 1 - x, n - 1 - y)
        on_edge = d > r - edge_width or inner < edge_width
        # Over the whole height, so the face has no step however far its middle is stretched.
        t = y / (n - 1)
        c = edge if on_edge else mix(fill_top, fill_bottom, t)
        if inset_shadow and not on_edge and y < edge_width + 4:
            c = mix(c, (0, 0, 0), 0.35 * (1 - (y - edge_width) / 4))
        if not on_edge and fill_alpha is not None:
            a = fill_alpha
        return (round(c[0]), round(c[1]), round(c[2]), round(a))
    return [[px(x, y) for x in range(n)] for y in range(n)]


def lock(size=32):
    def px(x, y):
        cx = size / 2
        body = 6 <= x < size - 6 and 14 <= y < size - 3
        shackle = (11 <= math.hypot(x - cx + 0.5, y - 13) <= 15 and y < 14 and 6 <= x < size - 6)
        hole = math.hypot(x - cx + 0.5, y - 21) < 2.2 or (cx - 1.5 <= x < cx + 0.5 and 21 <= y < 26)
        if body and not hole:
            return (235, 190, 70, 255) if y > 15 else (255, 220, 120, 255)
        if shackle:
            return (200, 200, 210, 255)
        return (0, 0, 0, 0)
    return [[px(x, y) for x in range(size)] for y in range(size)]


def bar(w=128, h=16):
    def px(x, y):
        t = y / (h - 1)
        c = mix((120, 230, 110), (40, 150, 50), t)
        if y == 0 or y == h - 1 or x == 0 or x == w - 1:
            c = (20, 60, 20)
        return tuple(c) + (255,)
    return [[px(x, y) for x in range(w)] for y in range(h)]


def icon(size, colour, shape):
    """A round badge with a white glyph: a cross (health) or a burst (damage)."""
    def px(x, y):
        cx = cy = (size - 1) / 2
        d = math.hypot(x - cx, y - cy)
        if d > size / 2:
            return (0, 0, 0, 0)
        if shape == "cross":
            glyph = (abs(x - cx) < size * 0.1 and abs(y - cy) < size * 0.3) or (
                abs(y - cy) < size * 0.1 and abs(x - cx) < size * 0.3)
        else:
            a = math.atan2(y - cy, x - cx)
            glyph = d < size * (0.18 + 0.12 * (0.5 + 0.5 * math.cos(a * 8)))
        if glyph:
            return (255, 255, 255, 255)
        edge = d > size / 2 - 2
        c = tuple(v * (0.7 if edge else 1.0) for v in colour)
        return c + (255,)
    return [[px(x, y) for x in range(size)] for y in range(size)]


def backdrop(w=480, h=384):
    """The menus' backdrop: a dusk sky over a far ridge and a ruined skyline with a few lit
    windows, darkened at the edges so the buttons stand out. 5:4, so it fills a 4:3 window and is
    cropped top and bottom in a wide one."""
    clouds = fbm(71, octaves=4, base=4)
    rng = random.Random(72)
    horizon = 0.62 * h
    ridge = [horizon - 26 - 22 * fbm(73, octaves=3, base=3)(x / w, 0.5) for x in range(w)]
    skyline = [h] * w
    lit = set()
    x = 0
    while x < w:
        bw = rng.randrange(10, 34)
        top = horizon - rng.randrange(6, 70)
        slope = rng.uniform(0.4, 1.2) if rng.random() < 0.35 else 0  # a roof broken off
        for i in range(x, min(w, x + bw)):
            skyline[i] = min(h, top + (i - x) * slope)
        for _ in range(bw // 4):
            lit.add((rng.randrange(x + 2, x + max(3, bw - 2)), rng.randrange(int(top) + 4, int(horizon) + 30)))
        x += bw + rng.randrange(0, 6)

    def px(x, y):
        t = y / horizon
        sky = mix((18, 24, 52), (214, 112, 58), min(1.0, max(0.0, t)) ** 1.6)
        c = clouds(x / w, y / h * 0.6)
        sky = mix(sky, (60, 40, 60), max(0.0, c - 0.55) * 1.4 * (1 - t * 0.5))
        col = sky
        if y >= ridge[x]:
            col = mix((46, 34, 52), sky, 0.25)
        if y >= skyline[x]:
            col = (16, 14, 22)
            if (x, y) in lit or (x - 1, y) in lit:
                col = (235, 180, 90)
        if y > horizon + 30:
            col = mix((20, 16, 22), (8, 8, 12), (y - horizon - 30) / (h - horizon - 30))
        dx, dy = x / w - 0.5, y / h - 0.5
        v = 1 - 0.9 * (dx * dx + dy * dy)
        return tuple(ch * v for ch in col) + (255,)
    return [[px(x, y) for x in range(w)] for y in range(h)]


def pain_vignette(w=128, h=72):
    """The pain flash: red, clear in the middle and thickening toward the edges, so a hit tints
    the view without hiding it."""
    def px(x, y):
        dx, dy = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
        d = math.sqrt(dx * dx + dy * dy) / math.sqrt(2)
        a = max(0.0, min(1.0, (d - 0.35) / 0.65)) ** 1.5
        return (170, 12, 10, 230 * a)
    return [[px(x, y) for x in range(w)] for y in range(h)]


def pictures():
    return {
        "textures/crate": crate(),
        "textures/camo": camo(),
        "textures/medkit": medkit(),
        "ui/button": rounded(96, 32, 8, (200, 205, 215), (235, 238, 245), (250, 250, 255)),
        "ui/button_normal": button_skin((74, 88, 112), (46, 55, 72), (128, 144, 172)),
        "ui/button_focused": button_skin((98, 114, 142), (62, 72, 94), (255, 204, 92), 2),
        "ui/button_pressed": button_skin((40, 48, 63), (54, 64, 82), (255, 204, 92), 2,
                                         inset_shadow=True),
        "ui/button_disabled": button_skin((70, 72, 78), (58, 60, 66), (96, 98, 104), 1, 150),
        # The lit edge alone, over a button that shows a picture of its own.
        "ui/button_focus_edge": button_skin((0, 0, 0), (0, 0, 0), (255, 204, 92), 2,
                                            fill_alpha=0),
        "ui/panel": rounded(128, 96, 12, (28, 32, 42), (90, 100, 120), (48, 54, 70)),
        "ui/lock": lock(),
        "ui/health_bar": bar(),
        "ui/health_reward": icon(48, (200, 50, 50), "cross"),
        "ui/damage_reward": icon(48, (230, 140, 30), "burst"),
        "ui/mission_reward": icon(48, (60, 140, 220), "burst"),
        "ui/backdrop": backdrop(),
        "player/pain": pain_vignette(),
    }


def main() -> None:
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    for name, rows in pictures().items():
        path = out / f"{name}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(len(rows[0]), len(rows), rows))


if __name__ == "__main__":
    main()
