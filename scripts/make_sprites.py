#!/usr/bin/env python3
"""Writes the effects' sprites under content/resources/sprites/: 64 x 64 pictures with alpha,
drawn facing the camera and tinted by each particle's colour: smoke, dust, fire, sparks, blood,
the muzzle flash, and the soft shadow under people; and the marks left on walls and ground
(decals/): a bullet hole and a blast's scorch.
Seeded, so running it again writes the same bytes; pass a folder to write somewhere else (the
test compares)."""
import math
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_textures import fbm, png  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"
SIZE = 64


def radial(x, y):
    """Distance from the centre, 1 at the edge's middle."""
    return math.hypot(x - 0.5, y - 0.5) * 2


def picture(fn):
    """Rows of pixels; every picture fades to nothing before the edge of its circle, so no
    square corner ever shows."""

    def windowed(x, y):
        r, g, b, a = fn(x, y)
        return (r, g, b, a * max(0.0, min(1.0, (1 - radial(x, y)) * 3)))

    return [[windowed((i + 0.5) / SIZE, (j + 0.5) / SIZE) for i in range(SIZE)] for j in range(SIZE)]


def smoke():
    """A soft, billowing puff, white so the particle's colour shows."""
    noise = fbm(301, octaves=4, base=3)

    def at(x, y):
        edge = 1 - radial(x, y) + (noise(x, y) - 0.5) * 0.6
        a = max(0.0, min(1.0, edge * 1.6)) ** 1.5
        shade = 200 + 55 * noise(x * 0.7 + 0.2, y * 0.7)
        return (shade, shade, shade, 255 * a)

    return picture(at)


def dust():
    """Grit thrown up by a hit or a step: lumpier and thinner than smoke."""
    noise = fbm(302, octaves=5, base=5)

    def at(x, y):
        lumps = noise(x, y)
        edge = 1 - radial(x, y) * 1.1 + (lumps - 0.5) * 1.0
        a = max(0.0, min(1.0, edge * 1.3)) * (0.55 + 0.45 * lumps)
        shade = 210 + 45 * lumps
        return (shade, shade * 0.95, shade * 0.88, 255 * a)

    return picture(at)


def fire():
    """A tongue of flame: white-yellow at the heart, orange then red toward ragged edges."""
    noise = fbm(303, octaves=4, base=4)

    def at(x, y):
        # Taller than wide, licking upwards (row 0 is the top).
        d = math.hypot((x - 0.5) * 2.2, (y - 0.62) * 1.6 + (0.5 - y) * 0.4)
        heat = max(0.0, 1 - d * 1.25 + (noise(x, y * 1.5) - 0.5) * 0.6)
        r = 255
        g = 255 * min(1.0, heat * 1.4) ** 1.2
        b = 255 * max(0.0, heat * 1.8 - 1) ** 1.5
        return (r, g, b, 255 * min(1.0, heat * 2.2))

    return picture(at)


def spark():
    """A hot point with a glow and a short cross of light."""

    def at(x, y):
        d = radial(x, y)
        core = max(0.0, 1 - d * 4) ** 0.7
        glow = max(0.0, 1 - d) ** 3
        cross = max(0.0, 1 - abs(x - 0.5) * 40) * max(0.0, 1 - d) + \
            max(0.0, 1 - abs(y - 0.5) * 40) * max(0.0, 1 - d)
        a = min(1.0, core + glow * 0.6 + cross * 0.5)
        w = 255 * min(1.0, 0.75 + core)
        return (255, w, 200 + 55 * core, 255 * a)

    return picture(at)


def blood():
    """A spray of droplets about a dense middle, dark red."""
    rng = random.Random(304)
    drops = [(0.5, 0.5, 0.22)]
    for _ in range(18):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0.1, 0.42)
        drops.append((0.5 + math.cos(a) * r, 0.5 + math.sin(a) * r, rng.uniform(0.025, 0.08)))

    def at(x, y):
        a = 0.0
        for cx, cy, rad in drops:
            a = max(a, min(1.0, (1 - math.hypot(x - cx, y - cy) / rad) * 3))
        return (150 + 60 * a, 20, 18, 255 * a)

    return picture(at)


def flash():
    """A muzzle flash seen from behind the gun: a white-hot heart and five ragged prongs."""
    noise = fbm(305, octaves=3, base=6)

    def at(x, y):
        dx, dy = x - 0.5, y - 0.5
        d = math.hypot(dx, dy) * 2
        angle = math.atan2(dy, dx)
        prongs = 0.35 + 0.65 * max(0.0, math.cos(angle * 5)) ** 3
        reach = prongs * (0.75 + 0.5 * noise(x, y))
        heat = max(0.0, 1 - d / max(reach, 1e-3))
        core = max(0.0, 1 - d * 3.5)
        g = 150 + 105 * min(1.0, heat * 1.5 + core)
        b = 60 + 195 * core
        return (255, g, b, 255 * min(1.0, heat * 1.8 + core))

    return picture(at)


def shadow():
    """A soft round shadow for the ground under someone: black, densest in the middle."""

    def at(x, y):
        return (0, 0, 0, 255 * max(0.0, 1 - radial(x, y)) ** 1.5)

    return picture(at)


def bullet_hole():
    """A bullet's hole: a black pit, a chipped crater about it, hairline cracks running out and a
    pale ring of broken surface, white and grey so each surface's mark tints it."""
    rng = random.Random(306)
    noise = fbm(307, octaves=4, base=6)
    cracks = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.5, 0.85)) for _ in range(6)]

    def at(x, y):
        d = radial(x, y) + (noise(x, y) - 0.5) * 0.18
        angle = math.atan2(y - 0.5, x - 0.5)
        if d < 0.16:
            return (10, 10, 10, 255)
        if d < 0.42:
            shade = 40 + 50 * (d - 0.16) / 0.26
            return (shade, shade, shade, 255 * (0.95 - (d - 0.16) * 1.2))
        a = 0.0
        for heading, reach in cracks:
            off = abs(math.remainder(angle - heading, 2 * math.pi)) * d
            if d < reach and off < 0.02:
                a = max(a, 0.7 * (1 - d / reach))
        if a > 0:
            return (30, 30, 30, 255 * a)
        if d < 0.62:
            return (235, 232, 225, 255 * 0.4 * (1 - (d - 0.42) / 0.2))
        return (0, 0, 0, 0)

    return picture(at)


def scorch():
    """A blast's scorch: soot thickest in the middle, streaked outward, its edge ragged."""
    noise = fbm(308, octaves=5, base=4)
    streaks = fbm(309, octaves=2, base=3)

    def at(x, y):
        angle = math.atan2(y - 0.5, x - 0.5)
        rays = streaks((math.cos(angle) + 1) / 2, (math.sin(angle) + 1) / 2)
        edge = 1 - radial(x, y) * (0.9 + 0.5 * rays) + (noise(x, y) - 0.5) * 0.5
        a = max(0.0, min(1.0, edge * 1.8)) * 0.9
        shade = 18 + 25 * noise(x * 1.7, y * 1.7)
        return (shade, shade * 0.9, shade * 0.8, 255 * a)

    return picture(at)


def wrapped(rows):
    """The picture rolled by half each way, its middle at the corners: a mark is a square drawn
    with the picture's coordinates running from -1/2 to 1/2 across it, and the picture repeats,
    so it comes out whole and centred."""
    half = len(rows) // 2
    rows = rows[half:] + rows[:half]
    return [row[half:] + row[:half] for row in rows]


DECALS = {"bullet_hole": bullet_hole, "scorch": scorch}


SPRITES = {"shadow": shadow, "smoke": smoke, "dust": dust, "fire": fire, "spark": spark, "blood": blood,
           "flash": flash}


def main() -> None:
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    (out / "sprites").mkdir(parents=True, exist_ok=True)
    for name, make in SPRITES.items():
        (out / "sprites" / f"{name}.png").write_bytes(png(SIZE, SIZE, make()))
    (out / "decals").mkdir(parents=True, exist_ok=True)
    for name, make in DECALS.items():
        (out / "decals" / f"{name}.png").write_bytes(png(SIZE, SIZE, wrapped(make())))


if __name__ == "__main__":
    main()
