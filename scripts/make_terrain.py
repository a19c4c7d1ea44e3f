#!/usr/bin/env python3
"""Writes the heightmaps of the levels' terrains as 16-bit greyscale PGMs under
content/resources/terrain/ (the Terrain component's format, docs/scene-format.md).

level7.pgm: the desert of level 7, 60 m across (x -30..30) and 680 m along (z -20..660), one
sample a metre, white 4 m high. Dunes run across the way, low where the path goes up the middle
(a metre or so: they are walked over, not round) and high on either side, with a gentle windward
face and a steeper lee one; they fall away towards the boundary walls, so the walls stay taller
than the sand. Wherever the level places something on the ground (read from the level's own scene
file: pickups, rocks, cacti, the fort, the bandits, the finish, the start) the sand is scoured flat
to the level's zero, so nothing placed there floats or is buried: move a thing in the scene and
run this again (the test that compares the shipped file says so).

level2.pgm: the farmhouse's yard, 110 m square inside its fences, half a metre a sample, white
1.5 m high: gently rolling pasture, level at the fences, the lane's gap, the barn and the house
(which appears on the yard's ground later, so its floor is kept flat), and wherever the level
places something.

level1_west.pgm, level1_east.pgm: the outskirts' verges, a strip 6 m wide between the road and each
boundary wall for the road's 380 m, humped and rutted up to about 60 cm, falling to the road's
level at its edge and at everything placed on them (the ledge, the hedges, the pickups).

Seeded, so running it again writes the same bytes; pass a folder to write there instead (the test
compares the two), or --check to compare with the shipped files.
"""
import json
import math
import pathlib
import random
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content"
WHITE = 4.0  # metres of the brightest sample


def smoothstep(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


class ValueNoise:
    """Smooth noise on a 1D lattice: seeded values, cosine-blended between lattice points."""

    def __init__(self, rng, cells):
        self.values = [rng.uniform(-1, 1) for _ in range(cells + 2)]

    def __call__(self, t):
        i = int(math.floor(t))
        f = t - i
        a = self.values[i % len(self.values)]
        b = self.values[(i + 1) % len(self.values)]
        w = (1 - math.cos(f * math.pi)) / 2
        return a + (b - a) * w


class ValueNoise2D:
    """Smooth noise on a square lattice `cell` metres apart, cosine-blended between points."""

    def __init__(self, rng, cell, size=64):
        self.cell, self.size = cell, size
        self.values = [[rng.uniform(-1, 1) for _ in range(size)] for _ in range(size)]

    def __call__(self, x, z):
        gx, gz = x / self.cell, z / self.cell
        i, j = int(math.floor(gx)), int(math.floor(gz))
        fx, fz = gx - i, gz - j
        wx, wz = (1 - math.cos(fx * math.pi)) / 2, (1 - math.cos(fz * math.pi)) / 2
        v = self.values
        n = self.size
        a = v[j % n][i % n] + (v[j % n][(i + 1) % n] - v[j % n][i % n]) * wx
        b = v[(j + 1) % n][i % n] + (v[(j + 1) % n][(i + 1) % n] - v[(j + 1) % n][i % n]) * wx
        return a + (b - a) * wz


def scoured(h, x, z, discs, yards, ramp):
    """`h` brought down to 0 within the discs and yards, rising back over `ramp` metres."""
    for ax, az, radius in discs:
        d = math.hypot(x - ax, z - az)
        if d < radius + ramp:
            h *= smoothstep(radius, radius + ramp, d)
    for xa, xb, za, zb in yards:
        dx = max(xa - x, 0.0, x - xb)
        dz = max(za - z, 0.0, z - zb)
        h *= smoothstep(0.0, ramp, math.hypot(dx, dz))
    return h


def placed(scene, roots, skip=()):
    """(x, z, 2.5 m) discs at everything the level places under `roots`, but its walls, floors,
    hedges (long: the callers give them yards) and terrains, and what `skip` names."""
    discs = []

    def walk(o, parent=(0.0, 0.0)):
        pos = o.get("transform", {}).get("position", [0, 0, 0])
        x, z = parent[0] + pos[0], parent[1] + pos[2]
        name = o.get("name", "")
        if o.get("instance") in ("Floor", "Wall", "Ramp", "Hedge") or name in skip:
            return
        if any(c.get("type") == "Terrain" for c in o.get("components", [])):
            return
        if "instance" in o or o.get("components"):
            discs.append((x, z, 2.5))
        for child in o.get("children", []):
            walk(child, (x, z))

    for root in scene["objects"]:
        if root.get("name") in roots:
            for child in root.get("children", []):
                walk(child)
        elif root.get("name") == "PlayerTemplate":
            walk(root)
    return discs


def grid(x0, z0, width, depth, spacing, height):
    columns, rows = int(round(width / spacing)) + 1, int(round(depth / spacing)) + 1
    samples = [height(x0 + c * spacing, z0 + r * spacing) for r in range(rows) for c in range(columns)]
    return columns, rows, samples


def level2(scene):
    rng = random.Random(2002)
    broad, fine = ValueNoise2D(rng, 22.0), ValueNoise2D(rng, 7.0)
    discs = placed(scene, ("World", "Zombies", "Gameplay", "House"), skip=("Barn", "Cart"))
    yards = [(3.0, 27.0, 66.0, 86.0),  # the house, which appears later
             (-44.0, -28.0, 60.0, 80.0),  # the barn
             (15.0, 21.0, 55.0, 61.0),  # the cart
             (-11.0, 11.0, -16.0, -8.0)]  # the lane's gap in the south fence

    def height(x, z):
        h = 0.42 + 0.32 * broad(x + 60, z + 60) + 0.12 * fine(x + 60, z + 60)
        h = max(h, 0.0)
        edge = min(x + 55, 55 - x, z + 15, 95 - z)  # metres inside the fences
        h *= smoothstep(0.5, 5.0, edge)
        return scoured(h, x, z, discs, yards, 6.0)

    return grid(-55.0, -15.0, 110.0, 110.0, 0.5, height)


def level1_side(scene, sign, seed):
    rng = random.Random(seed)
    bumps, ruts = ValueNoise2D(rng, 9.0), ValueNoise2D(rng, 3.0)
    discs = placed(scene, ("World", "Enemies", "Gameplay"))
    yards = [(7.0, 13.0, 118.0, 142.0), (7.0, 13.0, 108.0, 121.0),  # the ledge and its ramp
             (-13.0, -3.0, 79.0, 81.0), (1.0, 13.0, 159.0, 161.0),  # the hedges
             (-12.0, -2.0, -46.0, -44.0)]  # the approach's hedge

    def height(x, z):
        h = 0.32 + 0.22 * bumps(x + 40, z + 200) + 0.08 * ruts(x + 40, z + 200)
        h = max(h, 0.0)
        h *= smoothstep(8.0, 10.0, abs(x))  # level with the road at its edge
        return scoured(h, x, z, discs, yards, 3.0)

    x0 = 8.0 if sign > 0 else -14.0
    return grid(x0, -109.0, 6.0, 378.0, 0.5, height)


def dune_profile(t):
    """One dune a unit long, crest 1 high: 70 % windward rise, 30 % steeper lee fall."""
    t %= 1.0
    if t < 0.7:
        return smoothstep(0.0, 0.7, t)
    return 1 - smoothstep(0.7, 1.0, t)


def anchors(scene):
    """Where the level puts things on the ground: (x, z, radius) discs and the fort's yard."""
    discs, yards = [], []

    def walk(o, parent=(0.0, 0.0)):
        pos = o.get("transform", {}).get("position", [0, 0, 0])
        x, z = parent[0] + pos[0], parent[1] + pos[2]
        name = o.get("name", "")
        if name.startswith("Fort"):
            return  # the yard below covers the walls
        if o.get("instance") in ("Floor", "Wall") or name.startswith(("Sand", "Edge")):
            return
        if any(c.get("type") == "Terrain" for c in o.get("components", [])):
            return
        if "instance" in o or o.get("components"):
            discs.append((x, z, 2.5))
        for child in o.get("children", []):
            walk(child, (x, z))

    for root in scene["objects"]:
        if root.get("name") in ("World", "Enemies", "Gameplay"):
            for child in root.get("children", []):
                walk(child)
        elif root.get("name") == "PlayerTemplate":
            walk(root)
    # The fort: walls at x = ±9, z 315..345, the yard and a margin round it.
    yards.append((-11.0, 11.0, 312.0, 348.0))
    return discs, yards


def level7(scene):
    rng = random.Random(7007)
    width, depth, spacing = 60.0, 680.0, 1.0
    x0, z0 = -30.0, -20.0
    columns = int(width / spacing) + 1
    rows = int(depth / spacing) + 1
    warp = ValueNoise(rng, 64)
    height_side = ValueNoise(rng, 64)
    height_mid = ValueNoise(rng, 64)
    wavelength = 46.0
    discs, yards = anchors(scene)
    samples = []
    for r in range(rows):
        z = z0 + r * spacing
        for c in range(columns):
            x = x0 + c * spacing
            # Crests bend a little across the level, so no two dunes look ruled.
            t = (z + 9.0 * warp(x / 23.0 + z / 90.0)) / wavelength
            dune = dune_profile(t)
            side = 2.6 + 0.7 * height_side(z / 60.0)  # crest height off the path
            mid = 0.85 + 0.35 * height_mid(z / 50.0)  # where the path crosses it
            crest = mid + (side - mid) * smoothstep(4.0, 14.0, abs(x))
            crest *= 1 - 0.85 * smoothstep(24.0, 29.5, abs(x))  # down towards the walls
            h = crest * dune
            for ax, az, radius in discs:
                d = math.hypot(x - ax, z - az)
                if d < radius + 7.0:
                    h *= smoothstep(radius, radius + 7.0, d)
            for xa, xb, za, zb in yards:
                dx = max(xa - x, 0.0, x - xb)
                dz = max(za - z, 0.0, z - zb)
                h *= smoothstep(0.0, 8.0, math.hypot(dx, dz))
            samples.append(h)
    return columns, rows, samples


def pgm(columns, rows, samples, white=WHITE):
    out = bytearray(b"P5\n%d %d\n65535\n" % (columns, rows))
    for h in samples:
        v = int(round(min(max(h / white, 0.0), 1.0) * 65535))
        out += bytes((v >> 8, v & 0xFF))
    return bytes(out)


def build():
    def scene(name):
        return json.loads((ROOT / f"scenes/{name}.json").read_text(encoding="utf-8"))

    level1 = scene("level1")
    return {
        "terrain/level1_west.pgm": pgm(*level1_side(level1, -1, 1001), white=1.0),
        "terrain/level1_east.pgm": pgm(*level1_side(level1, 1, 1002), white=1.0),
        "terrain/level2.pgm": pgm(*level2(scene("level2")), white=1.5),
        "terrain/level7.pgm": pgm(*level7(scene("level7"))),
    }


def main(argv):
    files = build()
    if argv[:1] == ["--check"]:
        stale = [name for name, data in files.items()
                 if not (ROOT / "resources" / name).is_file()
                 or (ROOT / "resources" / name).read_bytes() != data]
        for name in stale:
            print(f"content/resources/{name} is not what scripts/make_terrain.py makes now: "
                  "run it to regenerate", file=sys.stderr)
        return 1 if stale else 0
    out = pathlib.Path(argv[0]) if argv else ROOT / "resources"
    for name, data in files.items():
        path = out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
