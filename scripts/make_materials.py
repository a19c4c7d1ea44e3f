#!/usr/bin/env python3
"""Writes the surfaces' textures under content/resources/textures/: for each material a
512 x 512 picture (<name>.png, its colour; foliage with alpha) and its relief (<name>_n.png: the
normal in red, green and blue, the roughness in alpha). Every picture tiles: its noise wraps
round, so a repeat shows no seam. Seeded, so running it again writes the same bytes; pass a
folder to write somewhere else (the test compares), and names to make only those.

Brick, concrete, plaster, wood, metal, asphalt with its lines, sand, grass, dirt, foliage; and
the sky's clouds (no relief)."""
import math
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_textures import png  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"
SIZE = 512


def lattice(seed, cells):
    rng = random.Random(seed)
    return [[rng.random() for _ in range(cells)] for _ in range(cells)]


def field(seed, base=4, octaves=5, stretch=(1, 1)):
    """Tileable fractal noise over the picture, 0..1, as rows; `stretch` squeezes it along x or
    y (grain, brushing)."""
    out = [[0.0] * SIZE for _ in range(SIZE)]
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        cx, cy = (base << o) * stretch[0], (base << o) * stretch[1]
        v = lattice(seed * 31 + o, max(cx, cy))
        xs = []
        for x in range(SIZE):
            f = x * cx / SIZE
            x0 = int(f)
            t = f - x0
            xs.append((x0 % cx, (x0 + 1) % cx, t * t * (3 - 2 * t)))
        for y in range(SIZE):
            f = y * cy / SIZE
            y0 = int(f)
            u = f - y0
            u = u * u * (3 - 2 * u)
            r0, r1, row = v[y0 % cy], v[(y0 + 1) % cy], out[y]
            for x, (a, b, t) in enumerate(xs):
                top = r0[a] + (r0[b] - r0[a]) * t
                bot = r1[a] + (r1[b] - r1[a]) * t
                row[x] += (top + (bot - top) * u) * amp
        norm += amp
        amp *= 0.5
    return [[c / norm for c in row] for row in out]


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def relief(height, rough, strength):
    """The normal map of a height field (wrapping round) with roughness in alpha: x along the
    picture's columns, y down its rows, as texture coordinates run."""
    rows = []
    for y in range(SIZE):
        up, here, down = height[(y - 1) % SIZE], height[y], height[(y + 1) % SIZE]
        rrow = rough[y]
        row = []
        for x in range(SIZE):
            dx = (here[(x + 1) % SIZE] - here[(x - 1) % SIZE]) * strength
            dy = (down[x] - up[x]) * strength
            n = 1 / math.sqrt(dx * dx + dy * dy + 1)
            row.append((128 - 127 * dx * n, 128 - 127 * dy * n, 128 + 127 * n, 255 * clamp(rrow[x])))
        rows.append(row)
    return rows


def colour(rows):
    return [[tuple(clamp(c) * 255 for c in p[:3]) + ((clamp(p[3]) * 255,) if len(p) > 3 else (255,))
             for p in row] for row in rows]


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def concrete():
    big, fine, pores = field(11, 3, 5), field(12, 32, 3), field(13, 64, 2)
    albedo, height, rough = [], [], []
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            v = 0.62 + (big[y][x] - 0.5) * 0.25 + (fine[y][x] - 0.5) * 0.12
            pit = pores[y][x] > 0.72
            v -= 0.12 if pit else 0
            a.append((v, v * 0.99, v * 0.96))
            h.append(big[y][x] * 0.4 + fine[y][x] * 0.5 - (0.5 if pit else 0))
            r.append(0.8 + fine[y][x] * 0.15)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 3.0


def brick():
    rows, cols, mortar = 8, 4, 5
    rng = random.Random(21)
    shades = [[mix((0.55, 0.22, 0.16), (0.72, 0.36, 0.24), rng.random()) for _ in range(cols)]
              for _ in range(rows)]
    grain, chips = field(22, 16, 4), field(23, 8, 3)
    albedo, height, rough = [], [], []
    bh, bw = SIZE // rows, SIZE // cols
    for y in range(SIZE):
        a, h, r = [], [], []
        row = y // bh
        offset = (bw // 2) * (row % 2)
        for x in range(SIZE):
            xx = (x + offset) % SIZE
            col = xx // bw
            ex, ey = min(xx % bw, bw - 1 - xx % bw), min(y % bh, bh - 1 - y % bh)
            edge = min(ex, ey)
            g = grain[y][x]
            if edge < mortar:
                v = 0.68 + (g - 0.5) * 0.15
                a.append((v, v * 0.97, v * 0.9))
                h.append(0.0 + g * 0.1)
                r.append(0.95)
            else:
                s = shades[row][col]
                k = 0.85 + (g - 0.5) * 0.35 - (0.15 if chips[y][x] > 0.75 else 0)
                a.append(tuple(c * k for c in s))
                bevel = min(1.0, (edge - mortar) / 4)
                h.append(0.6 * bevel + g * 0.25 - (0.2 if chips[y][x] > 0.75 else 0))
                r.append(0.75 + g * 0.15)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 4.0


def plaster():
    big, fine, stain = field(31, 2, 5), field(32, 48, 3), field(33, 4, 4)
    albedo, height, rough = [], [], []
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            v = 0.86 + (fine[y][x] - 0.5) * 0.06 - max(0.0, stain[y][x] - 0.6) * 0.4
            a.append((v, v * 0.96, v * 0.88))
            h.append(big[y][x] * 0.3 + fine[y][x] * 0.35)
            r.append(0.9)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 2.0


def wood():
    planks = 4
    rng = random.Random(41)
    tones = [mix((0.42, 0.27, 0.15), (0.58, 0.40, 0.24), rng.random()) for _ in range(planks)]
    grain, knots = field(42, 4, 5, stretch=(8, 1)), field(43, 3, 3)
    albedo, height, rough = [], [], []
    pw = SIZE // planks
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            p = x // pw
            g = grain[y][(x * 3 + p * 97) % SIZE]
            rings = 0.5 + 0.5 * math.sin((g * 18 + knots[y][x] * 6) * math.pi)
            gap = min(x % pw, pw - 1 - x % pw) < 2
            k = 0.75 + rings * 0.3
            c = tuple(v * (0.35 if gap else k) for v in tones[p])
            a.append(c)
            h.append(-0.5 if gap else rings * 0.25 + g * 0.2)
            r.append(0.65 + rings * 0.15)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 3.0


def metal():
    brushed, dents, scratch = field(51, 4, 5, stretch=(1, 16)), field(52, 3, 4), field(53, 64, 2, stretch=(1, 4))
    albedo, height, rough = [], [], []
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            v = 0.62 + (brushed[y][x] - 0.5) * 0.18 - max(0.0, dents[y][x] - 0.7) * 0.3
            s = scratch[y][x] > 0.8
            v += 0.1 if s else 0
            a.append((v, v * 1.01, v * 1.04))
            h.append(dents[y][x] * 0.5 + brushed[y][x] * 0.1 - (0.1 if s else 0))
            r.append(0.3 + brushed[y][x] * 0.15 + (0.25 if s else 0))
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 2.0


def asphalt():
    big, grit, cracks = field(61, 3, 4), field(62, 128, 2), field(63, 6, 5)
    albedo, height, rough = [], [], []
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            v = 0.2 + (big[y][x] - 0.5) * 0.08 + (grit[y][x] - 0.5) * 0.14
            crack = abs(cracks[y][x] - 0.5) < 0.006
            # A dashed centre line down the middle, half of each repeat painted.
            painted = abs(x - SIZE // 2) < 10 and (y % SIZE) < SIZE // 2
            worn = grit[y][x] > 0.75
            if painted and not worn:
                a.append((0.86, 0.84, 0.75))
                h.append(0.25 + grit[y][x] * 0.1)
                r.append(0.6)
            else:
                v -= 0.08 if crack else 0
                a.append((v, v, v * 1.03))
                h.append(grit[y][x] * 0.6 - (0.6 if crack else 0))
                r.append(0.85 + grit[y][x] * 0.1)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 3.0


def sand():
    ripple, fine, tone = field(71, 2, 4), field(72, 96, 2), field(73, 3, 4)
    albedo, height, rough = [], [], []
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            wave = math.sin((y / SIZE * 12 + ripple[y][x] * 3) * 2 * math.pi)
            v = 0.8 + (tone[y][x] - 0.5) * 0.12 + (fine[y][x] - 0.5) * 0.1 + wave * 0.02
            a.append((v, v * 0.86, v * 0.62))
            h.append(wave * 0.3 + fine[y][x] * 0.3)
            r.append(0.95)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 2.0


def grass():
    blades, patch, dry = field(81, 64, 3, stretch=(1, 3)), field(82, 4, 4), field(83, 3, 4)
    albedo, height, rough = [], [], []
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            b = blades[y][x]
            green = mix((0.16, 0.3, 0.08), (0.36, 0.52, 0.16), patch[y][x])
            c = mix(green, (0.55, 0.5, 0.25), max(0.0, dry[y][x] - 0.6) * 1.5)
            a.append(tuple(v * (0.6 + b * 0.7) for v in c))
            h.append(b * 0.8)
            r.append(0.9)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 3.0


def dirt():
    big, fine = field(91, 4, 5), field(92, 48, 3)
    rng = random.Random(93)
    stones = [(rng.randrange(SIZE), rng.randrange(SIZE), rng.uniform(2, 6)) for _ in range(70)]
    stone = [[0.0] * SIZE for _ in range(SIZE)]
    for sx, sy, rad in stones:
        for dy in range(-int(rad), int(rad) + 1):
            for dx in range(-int(rad), int(rad) + 1):
                d = math.hypot(dx, dy) / rad
                if d < 1:
                    yy, xx = (sy + dy) % SIZE, (sx + dx) % SIZE
                    stone[yy][xx] = max(stone[yy][xx], math.sqrt(1 - d * d))
    albedo, height, rough = [], [], []
    for y in range(SIZE):
        a, h, r = [], [], []
        for x in range(SIZE):
            v = 0.45 + (big[y][x] - 0.5) * 0.4 + (fine[y][x] - 0.5) * 0.3
            s = stone[y][x]
            c = mix((v * 0.75, v * 0.55, v * 0.38), (0.4, 0.37, 0.33), min(1.0, s * 2))
            a.append(c)
            h.append(big[y][x] * 0.3 + fine[y][x] * 0.3 + s * 0.5)
            r.append(0.95 - s * 0.1)
        albedo.append(a)
        height.append(h)
        rough.append(r)
    return albedo, height, rough, 3.0


def foliage():
    """Leaves on nothing: each a pointed oval, shaded along its midrib; alpha is the leaf."""
    rng = random.Random(101)
    albedo = [[(0.1, 0.2, 0.06, 0.0)] * SIZE for _ in range(SIZE)]
    height = [[0.0] * SIZE for _ in range(SIZE)]
    rough = [[0.7] * SIZE for _ in range(SIZE)]
    for _ in range(140):
        cx, cy = rng.uniform(0, SIZE), rng.uniform(0, SIZE)
        length, width = rng.uniform(30, 60), rng.uniform(10, 20)
        angle = rng.uniform(0, math.pi)
        base = mix((0.14, 0.3, 0.08), (0.32, 0.5, 0.14), rng.random())
        ca, sa = math.cos(angle), math.sin(angle)
        reach = int(length) + 1
        for dy in range(-reach, reach + 1):
            for dx in range(-reach, reach + 1):
                u = (dx * ca + dy * sa) / length
                v = (-dx * sa + dy * ca) / width
                edge = 1 - u * u - v * v * (1 + abs(u))
                if edge <= 0:
                    continue
                x, y = int(cx + dx) % SIZE, int(cy + dy) % SIZE
                shade = 0.8 + 0.3 * (1 - abs(v)) - (0.25 if abs(v) < 0.06 else 0)
                albedo[y][x] = tuple(c * shade for c in base) + (1.0,)
                height[y][x] = edge
    return albedo, height, rough, 2.0


def clouds():
    """The sky's clouds, seen from below: white where they are thick, black where the sky shows
    through (the sky shader takes it as cover); no relief."""
    puffs, wisps = field(111, 3, 6), field(112, 12, 3, stretch=(2, 1))
    albedo = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            v = clamp((puffs[y][x] * 0.8 + wisps[y][x] * 0.35 - 0.45) * 2.2)
            row.append((v, v, v))
        albedo.append(row)
    return albedo, None, None, 0


MATERIALS = {"concrete": concrete, "brick": brick, "plaster": plaster, "wood": wood, "metal": metal,
             "asphalt": asphalt, "sand": sand, "grass": grass, "dirt": dirt, "foliage": foliage,
             "clouds": clouds}


def main() -> None:
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    names = sys.argv[2:] or list(MATERIALS)
    (out / "textures").mkdir(parents=True, exist_ok=True)
    for name in names:
        albedo, height, rough, strength = MATERIALS[name]()
        (out / "textures" / f"{name}.png").write_bytes(png(SIZE, SIZE, colour(albedo)))
        if height is not None:
            (out / "textures" / f"{name}_n.png").write_bytes(png(SIZE, SIZE, relief(height, rough, strength)))


if __name__ == "__main__":
    main()
