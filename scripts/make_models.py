#!/usr/bin/env python3
"""Writes the game's own models as glTF 2.0 files under content/resources/models/: a desert rock,
a cactus, an oil drum, a tree's crown and the props the levels place (buildings, a tent, crates,
sandbags, a car and its wheel, a wreck, a lorry, ammunition and first-aid boxes, a dropped rifle,
lamps and a lamp standard, tufts of grass, a hedge, a hay bale),
low-poly and flat-shaded, each file one mesh in one colour (the scene's material tints it). A prop
of several materials is several files, one a material, that all carry two empty triangles at the
whole prop's corners: each file then fits the unit cube in the same frame, so the parts line up
drawn at one size. Seeded, so running it again writes the same bytes; pass a folder to write somewhere else (the
test compares). The format's frame: +y up, right-handed, the front facing +z, counter-clockwise
triangles seen from outside."""
import base64
import json
import math
import pathlib
import random
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    n = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / n for c in v)


class Mesh:
    """Flat-shaded triangles: each face its own three vertices and its own normal."""

    def __init__(self):
        self.positions, self.normals, self.uvs = [], [], []

    def triangle(self, a, b, c):
        n = unit(cross(sub(b, a), sub(c, a)))
        for p in (a, b, c):
            self.positions.append(p)
            self.normals.append(n)
            self.uvs.append((p[0] + p[2], 1 - p[1]))  # a picture tiled by its side's position

    def quad(self, a, b, c, d):
        self.triangle(a, b, c)
        self.triangle(a, c, d)


def icosphere(subdivisions):
    t = (1 + math.sqrt(5)) / 2
    verts = [unit(v) for v in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                               (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        middle = {}

        def mid(i, j):
            key = (min(i, j), max(i, j))
            if key not in middle:
                a, b = verts[i], verts[j]
                verts.append(unit(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2)))
                middle[key] = len(verts) - 1
            return middle[key]

        faces = [f for a, b, c in faces
                 for f in ((a, mid(a, b), mid(c, a)), (b, mid(b, c), mid(a, b)),
                           (c, mid(c, a), mid(b, c)), (mid(a, b), mid(b, c), mid(c, a)))]
    return verts, faces


def rock(seed):
    """A weathered boulder: a sphere pushed in and out at random, squat, its base flattened."""
    rng = random.Random(seed)
    verts, faces = icosphere(1)
    shaped = []
    for v in verts:
        r = rng.uniform(0.72, 1.08)
        shaped.append((v[0] * r * 1.2, max(v[1] * r * 0.7, -0.25), v[2] * r))
    m = Mesh()
    for a, b, c in faces:
        m.triangle(shaped[a], shaped[b], shaped[c])
    return m


def tube(m, base, top, radius, sides=8, cap=True):
    """A prism of `sides` from `base` to `top`, its end at `top` a low point so it looks grown."""
    axis = unit(sub(top, base))
    helper = (1, 0, 0) if abs(axis[0]) < 0.9 else (0, 0, 1)
    u = unit(cross(axis, helper))
    w = cross(u, axis)  # u, axis, w right-handed, so the loop runs counter-clockwise about axis

    def ring(centre, k):
        a = 2 * math.pi * k / sides
        return tuple(centre[i] + radius * (math.cos(a) * u[i] + math.sin(a) * w[i]) for i in range(3))

    for k in range(sides):
        b0, b1 = ring(base, k), ring(base, k + 1)
        t0, t1 = ring(top, k), ring(top, k + 1)
        m.quad(b0, t0, t1, b1)
        if cap:
            tip = tuple(top[i] + axis[i] * radius * 0.6 for i in range(3))
            m.triangle(t0, tip, t1)


def cactus():
    """A saguaro: a trunk and two arms bent upward."""
    m = Mesh()
    tube(m, (0, 0, 0), (0, 1.6, 0), 0.16)
    for side, low, high in ((1, 0.55, 1.15), (-1, 0.8, 1.3)):
        elbow = (side * 0.42, low, 0)
        tube(m, (side * 0.1, low, 0), elbow, 0.1, cap=False)
        tube(m, (side * 0.42, low - 0.08, 0), (side * 0.42, high, 0), 0.1)
    return m


def lathe(m, profile, sides=20, ends=True):
    """A round body turned about y: `profile` is (height, radius) from the bottom up, each pair of
    rings joined, the ends closed unless `ends` is false (a tyre, open where its rim goes)."""
    u, w = (0, 0, -1), (1, 0, 0)  # as tube() turns, so the faces look out

    def ring(y, r, k):
        a = 2 * math.pi * k / sides
        return tuple(r * (math.cos(a) * u[i] + math.sin(a) * w[i]) + (y if i == 1 else 0) for i in range(3))

    for (y0, r0), (y1, r1) in zip(profile, profile[1:]):
        for k in range(sides):
            m.quad(ring(y0, r0, k), ring(y1, r1, k), ring(y1, r1, k + 1), ring(y0, r0, k + 1))
    (yb, rb), (yt, rt) = profile[0], profile[-1]
    for k in range(sides if ends else 0):
        m.triangle((0, yb, 0), ring(yb, rb, k), ring(yb, rb, k + 1))
        m.triangle((0, yt, 0), ring(yt, rt, k + 1), ring(yt, rt, k))


def barrel():
    """An oil drum: its sides bulge a little, with two rolling hoops and a rim at each end."""
    m = Mesh()
    profile = [(0.0, 0.46), (0.02, 0.48), (0.04, 0.47)]
    for hoop in (0.33, 0.67):
        profile += [(hoop - 0.03, 0.48), (hoop - 0.015, 0.5), (hoop + 0.015, 0.5), (hoop + 0.03, 0.48)]
    profile += [(0.96, 0.47), (0.98, 0.48), (1.0, 0.46)]
    lathe(m, profile)
    return m


def crown(seed):
    """A tree's crown: a clump of leafy lumps of many sizes about a middle, rounder on top."""
    rng = random.Random(seed)
    m = Mesh()
    lumps = [((0, 0, 0), 1.0)]
    for _ in range(9):
        a = rng.uniform(0, 2 * math.pi)
        up = rng.uniform(-0.5, 0.7)
        r = rng.uniform(0.45, 0.75)
        d = 0.75 * math.sqrt(max(0.0, 1 - up * up))
        lumps.append(((math.cos(a) * d, up * 0.6, math.sin(a) * d), r))
    for centre, radius in lumps:
        verts, faces = icosphere(1)
        shaped = [tuple(centre[i] + v[i] * radius * rng.uniform(0.85, 1.1) for i in range(3)) for v in verts]
        for a, b, c in faces:
            m.triangle(shaped[a], shaped[b], shaped[c])
    return m


def gltf(name, mesh):
    """One node, one mesh, one primitive; the buffer inside the file as base64."""
    count = len(mesh.positions)
    blob = b"".join(struct.pack("<3f", *p) for p in mesh.positions)
    blob += b"".join(struct.pack("<3f", *n) for n in mesh.normals)
    blob += b"".join(struct.pack("<2f", *t) for t in mesh.uvs)
    blob += b"".join(struct.pack("<I", i) for i in range(count))
    lo = [min(p[i] for p in mesh.positions) for i in range(3)]
    hi = [max(p[i] for p in mesh.positions) for i in range(3)]
    views = [(0, 12 * count), (12 * count, 12 * count), (24 * count, 8 * count), (32 * count, 4 * count)]
    doc = {
        "asset": {"version": "2.0", "generator": "scripts/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": [
            {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "mode": 4}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
             "min": [round(v, 6) for v in lo], "max": [round(v, 6) for v in hi]},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": count, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5125, "count": count, "type": "SCALAR"},
        ],
        "bufferViews": [{"buffer": 0, "byteOffset": o, "byteLength": n} for o, n in views],
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(blob).decode()}],
    }
    return json.dumps(doc, indent=1) + "\n"


# The props the levels place. Sizes are in metres at a typical size for each; a scene scales the
# whole prop to the box its collider fills.

def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def add(*vs):
    return tuple(sum(v[i] for v in vs) for i in range(3))


def mul(v, k):
    return tuple(c * k for c in v)


def face(m, pts, outward):
    """A convex polygon turned to face `outward`."""
    a, b, c = pts[0], pts[1], pts[2]
    if dot(cross(sub(b, a), sub(c, a)), outward) < 0:
        pts = pts[::-1]
    for i in range(1, len(pts) - 1):
        m.triangle(pts[0], pts[i], pts[i + 1])


def obox(m, centre, half, axes=((1, 0, 0), (0, 1, 0), (0, 0, 1)), keep=None):
    """A box about `centre` with half-sizes `half` along three orthonormal `axes`; `keep(middle,
    outward)`, where given, leaves out the faces it refuses (ones no one can see: a software
    rasterizer pays for every vertex)."""
    arms = [mul(a, h) for a, h in zip(axes, half)]
    for k in range(3):
        a, b, c = arms[k], arms[(k + 1) % 3], arms[(k + 2) % 3]
        for s in (1, -1):
            mid = add(centre, mul(a, s))
            if keep and not keep(mid, unit(mul(a, s))):
                continue
            face(m, [add(mid, mul(b, i), mul(c, j)) for i, j in ((-1, -1), (1, -1), (1, 1), (-1, 1))],
                 mul(a, s))


def cuboid(m, lo, hi, keep=None):
    obox(m, tuple((lo[i] + hi[i]) / 2 for i in range(3)), tuple((hi[i] - lo[i]) / 2 for i in range(3)),
         keep=keep)


def prism_x(m, profile, x0, x1):
    """A convex outline in (z, y), counter-clockwise, run along x from x0 to x1."""
    centre = (sum(p[0] for p in profile) / len(profile), sum(p[1] for p in profile) / len(profile))
    face(m, [(x1, y, z) for z, y in profile], (1, 0, 0))
    face(m, [(x0, y, z) for z, y in profile], (-1, 0, 0))
    for (z0, y0), (z1, y1) in zip(profile, profile[1:] + profile[:1]):
        out = (0, (y0 + y1) / 2 - centre[1], (z0 + z1) / 2 - centre[0])
        face(m, [(x0, y0, z0), (x1, y0, z0), (x1, y1, z1), (x0, y1, z1)], out)


def pin(m, lo, hi):
    """Two empty triangles at the prop's corners: they draw nothing, but every part of a prop then
    spans the same box, so each part's file fits the unit cube in the prop's frame."""
    for p in (lo, hi):
        for _ in range(3):
            m.positions.append(p)
            m.normals.append((0.0, 1.0, 0.0))
            m.uvs.append((0.0, 0.0))


def moved(src, f):
    """The triangles of `src` with each point moved by `f`, their normals found again."""
    m = Mesh()
    for i in range(0, len(src.positions), 3):
        m.triangle(*(f(p) for p in src.positions[i:i + 3]))
    return m


def pinned(parts, lo, hi):
    for m in parts.values():
        pin(m, lo, hi)
    return parts


def building(width, height, depth):
    """A block with a plinth and a parapet, windows with frames, sills and a cross of glazing bars
    on every side, a door in the middle of the front and back, and a flat roof with a vent. Parts:
    its walls, the wooden trim (frames, sills, doors), the glass and the roof."""
    walls, trim, glass, roof = Mesh(), Mesh(), Mesh(), Mesh()
    w, d, h = width / 2, depth / 2, height
    inset, plinth, parapet = 0.06, 0.35, 0.35
    cuboid(walls, (-w + inset, 0, -d + inset), (w - inset, h - parapet, d - inset))
    cuboid(walls, (-w, 0, -d), (w, plinth, d))
    cuboid(walls, (-w, h - parapet, -d), (w, h, -d + 0.3))
    cuboid(walls, (-w, h - parapet, d - 0.3), (w, h, d))
    cuboid(walls, (-w, h - parapet, -d + 0.3), (-w + 0.3, h, d - 0.3))
    cuboid(walls, (w - 0.3, h - parapet, -d + 0.3), (w, h, d - 0.3))
    cuboid(roof, (-w + 0.3, h - 0.6, -d + 0.3), (w - 0.3, h - 0.15, d - 0.3))
    cuboid(roof, (w * 0.2, h - 0.15, -d * 0.3), (w * 0.2 + 0.8, h + 0.0, -d * 0.3 + 0.6))
    up = (0, 1, 0)
    sides = [((0, 0, -1), (1, 0, 0), d, width, True), ((0, 0, 1), (-1, 0, 0), d, width, True),
             ((1, 0, 0), (0, 0, 1), w, depth, False), ((-1, 0, 0), (0, 0, -1), w, depth, False)]
    win_h = min(1.3, h * 0.32)
    sill = h * 0.3
    for out, along, reach, length, doors in sides:
        count = max(1, int(length / 3.2))
        step = length / count

        def at(s, y, o):  # along the side, up, and out from the wall's face
            return add(mul(out, reach - inset + o), mul(along, s), (0, y, 0))

        def part(m, s, y, o, hs, hy, ho, out=out):
            obox(m, at(s, y, o), (hs, hy, ho), (along, up, out), keep=lambda mid, n: dot(n, out) > -0.5)

        for i in range(count):
            s = -length / 2 + step * (i + 0.5)
            if doors and i == count // 2:
                dw, dh = min(1.1, step * 0.5) / 2, min(2.1, h * 0.7)
                part(trim, s, plinth / 2 + dh / 2, 0.02, dw, dh / 2 - plinth / 2, 0.02)
                part(trim, s + dw * 0.7, plinth / 2 + dh * 0.5, 0.04, 0.03, 0.03, 0.015)  # the handle
                for side in (-1, 1):
                    part(trim, s + side * (dw + 0.05), (dh + 0.1) / 2, inset / 2, 0.05, (dh + 0.1) / 2, inset / 2)
                part(trim, s, dh + 0.05, inset / 2, dw + 0.1, 0.05, inset / 2)
                continue
            ww = min(1.3, step * 0.45) / 2
            y = sill + win_h / 2
            face(glass, [at(s + a * ww, y + b * win_h / 2, 0.01) for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1))], out)
            for side in (-1, 1):
                part(trim, s + side * (ww + 0.04), y, inset / 2, 0.04, win_h / 2 + 0.08, inset / 2)
                part(trim, s, y + side * (win_h / 2 + 0.04), inset / 2, ww, 0.04, inset / 2)
            part(trim, s, y, 0.02, 0.025, win_h / 2, 0.015)
            part(trim, s, y, 0.02, ww, 0.025, 0.015)
            part(trim, s, sill - 0.06, inset / 2, ww + 0.15, 0.04, inset / 2)
    return pinned({"walls": walls, "trim": trim, "glass": glass, "roof": roof},
                  (-w, 0, -d), (w, h, d))


def tent(length, height, width):
    """A ridge tent, its ridge along z: low canvas walls, a roof to the ridge with eaves and ends
    overhanging, a ridge pole, and a door flap tied half open at the front."""
    w, d = length / 2, width / 2
    m = moved(tent_along_x(length, height, width), lambda p: (-p[2], p[1], p[0]))
    pin(m, (-d, 0, -w), (d, height, w))
    return m


def tent_along_x(width, height, depth):
    m = Mesh()
    w, d, eave = width / 2, depth / 2, height * 0.5
    body = [(-d + 0.12, 0), (d - 0.12, 0), (d - 0.12, eave), (0, height - 0.08), (-d + 0.12, eave)]
    prism_x(m, body, -w + 0.2, w - 0.2)
    slope = math.atan2(height - eave, d)
    run = math.hypot(d, height - eave)
    for s in (-1, 1):
        along = (0, -math.sin(slope), s * math.cos(slope))
        normal = (0, math.cos(slope), s * math.sin(slope))
        centre = add((0, height - 0.06, 0), mul(along, run / 2), mul(normal, 0.02))
        obox(m, centre, (w - 0.05, run / 2, 0.025), ((1, 0, 0), along, normal))
    obox(m, (0, height - 0.04, 0), (w, 0.04, 0.04))
    for x in (-w + 0.12, w - 0.12):
        obox(m, (x, (height - 0.08) / 2, 0), (0.035, (height - 0.08) / 2, 0.035))
    hinge, opened = (w - 0.25, 0.0, -0.1), math.radians(30)  # from the end's plane
    leaf = (math.sin(opened), 0, math.cos(opened))
    obox(m, add(hinge, mul(leaf, 0.2), (0, 0.7, 0)), (0.02, 0.7, 0.2),
         ((math.cos(opened), 0, -math.sin(opened)), (0, 1, 0), leaf))
    return m


def pillow(m, rng, centre, length, hy, hz, keep=lambda outward: True):
    """A filled sack lying along x: six-sided, its ends drawn in; `keep(outward)` leaves out the
    faces hidden by its neighbours."""
    rings = []
    for x, k in ((-0.5, 0.65), (-0.5 + 0.07 / length, 1.0), (0.5 - 0.07 / length, 1.0), (0.5, 0.65)):
        ring = []
        for j in range(6):
            a = 2 * math.pi * (j + 0.5) / 6
            sag = rng.uniform(0.93, 1.05)
            ring.append(add(centre, (x * length, math.sin(a) * hy * k * sag, math.cos(a) * hz * k)))
        rings.append(ring)
    for r0, r1 in zip(rings, rings[1:]):
        for j in range(6):
            a, b = r0[j], r0[(j + 1) % 6]
            c, e = r1[(j + 1) % 6], r1[j]
            mid = add(mul(a, 0.25), mul(b, 0.25), mul(c, 0.25), mul(e, 0.25))
            out = sub(mid, (mid[0], centre[1], centre[2]))
            if keep(unit((0, out[1], out[2]))):
                face(m, [a, b, c, e], out)
    for ring, out in ((rings[0], (-1, 0, 0)), (rings[-1], (1, 0, 0))):
        if keep(out):
            face(m, ring, out)


def sandbags(width, height, depth, seed):
    """A wall of sandbags two deep, every other course half a bag along."""
    rng = random.Random(seed)
    m = Mesh()
    courses = max(1, round(height / 0.26))
    rise = height / courses
    count = max(1, round(width / 0.75))
    bag = width / count
    for c in range(courses):
        y = rise * (c + 0.5)
        shift = bag / 2 if c % 2 else 0
        for z in (-depth / 4, depth / 4):
            x = -width / 2
            ends = [x]
            if shift:
                ends.append(x + shift)
            while ends[-1] + bag < width / 2 + 1e-6:
                ends.append(ends[-1] + bag)
            if ends[-1] < width / 2 - 1e-6:
                ends.append(width / 2)
            for x0, x1 in zip(ends, ends[1:]):
                # Neither the faces toward the other row below the top course, nor the bottom
                # course's undersides on the ground, nor the ends but the wall's own two.
                def keep(n, c=c, z=z, x0=x0, x1=x1):
                    if n[0] != 0:
                        return (x0 <= -width / 2 + 1e-6 and n[0] < 0) or (x1 >= width / 2 - 1e-6 and n[0] > 0)
                    inward = n[2] * math.copysign(1, z) < -0.4
                    return not (inward and c < courses - 1) and not (n[1] < -0.6 and c == 0)

                pillow(m, rng, ((x0 + x1) / 2, y, z + rng.uniform(-0.02, 0.02)), (x1 - x0) * 0.97,
                       rise * 0.56, depth / 4 * 0.98, keep)
    pin(m, (-width / 2, 0, -depth / 2), (width / 2, height, depth / 2))
    return m


def crate():
    """A wooden crate: boards inside a frame of battens along every edge. The frame comes first,
    so the boards behind it are not shaded twice; the battens' faces against the boards and
    each other are left out."""
    m = Mesh()
    h, t = 0.5, 0.07

    def seen(middle, outward):  # only the faces on the crate's outside
        return dot(middle, outward) > h - 0.01

    for a in range(3):
        for s in (-1, 1):
            for r in (-1, 1):
                lo, hi = [0, 0, 0], [0, 0, 0]
                b, c = (a + 1) % 3, (a + 2) % 3
                reach = h if a == 0 else h - t  # the battens along x run the whole edge
                lo[a], hi[a] = -reach, reach
                lo[b], hi[b] = sorted((s * h, s * (h - t)))
                lo[c], hi[c] = sorted((r * h, r * (h - t)))
                cuboid(m, tuple(lo), tuple(hi), keep=seen)
    cuboid(m, (-h + 0.03, -h + 0.03, -h + 0.03), (h - 0.03, h - 0.03, h - 0.03))
    return m


def car_parts(crushed=None):
    """A saloon car in the driven car's frame (its chassis box from y -0.4 to 0.85, 4.2 m long,
    the front at +z): the body with its cabin, the glass, and the dark trim (bumpers, grille,
    sills). `crushed` (a random generator) makes it a burnt-out wreck instead: no glass, the roof
    pushed in, every point knocked about, sitting on its rims."""
    body, glass, trim = Mesh(), Mesh(), Mesh()
    hull = [(-2.08, -0.2), (2.04, -0.2), (2.1, -0.06), (2.06, 0.18), (1.05, 0.32), (-1.85, 0.34),
            (-2.1, 0.16), (-2.12, -0.1)]
    prism_x(body, hull, -0.88, 0.88)
    # Below, the skirts between the wheel arches, reaching down past the chassis box so the body
    # sits over the wheels as a car's does.
    for z0, z1 in ((1.8, 2.02), (-0.85, 0.9), (-2.06, -1.75)):
        cuboid(body, (-0.88, -0.56, z0), (0.88, -0.19, z1))
    if crushed:
        # Only the cabin's frame is left, its roof pushed down: the windows are holes, the
        # burnt seats show through them.
        front, back, roof = (1.0, 0.3), (-1.6, 0.3), 0.68
        for x in (-0.76, 0.76):
            for (z0, y0), (z1, y1) in ((front, (0.3, roof)), ((-0.35, 0.3), (-0.3, roof)), (back, (-1.1, roof))):
                along = unit((0, y1 - y0, z1 - z0))
                obox(body, (x, (y0 + y1) / 2, (z0 + z1) / 2), (0.04, math.hypot(y1 - y0, z1 - z0) / 2 + 0.03, 0.04),
                     ((1, 0, 0), along, cross((1, 0, 0), along)))
        tilt = unit((0, 0.06, 1))
        obox(body, (0, roof + 0.02, -0.4), (0.8, 0.03, 0.72), ((1, 0, 0), cross(tilt, (1, 0, 0)), tilt))
        for x in (-0.4, 0.4):
            cuboid(body, (x - 0.25, 0.3, -0.55), (x + 0.25, 0.62, -0.4))
            cuboid(body, (x - 0.25, 0.3, -0.4), (x + 0.25, 0.4, 0.1))
    else:
        cabin = [(-1.6, 0.3), (1.0, 0.3), (0.2, 0.84), (-1.25, 0.84)]
        prism_x(body, cabin, -0.8, 0.8)
    if not crushed:
        for x in (-0.805, 0.805):
            pane = [(-1.48, 0.36), (0.86, 0.36), (0.16, 0.78), (-1.2, 0.78)]
            mid = (-0.42, 0.57)
            pane = [(mid[0] + (z - mid[0]) * 0.96, mid[1] + (y - mid[1]) * 0.9) for z, y in pane]
            face(glass, [(x, y, z) for z, y in pane], (x, 0, 0))
            obox(trim, (x * 1.0, 0.57, -0.3), (0.006, 0.24, 0.035))  # the pillar between the doors
        for (z0, y0), (z1, y1), out in (((1.0, 0.3), (0.2, 0.84), 1), ((-1.25, 0.84), (-1.6, 0.3), -1)):
            n = unit((0, z1 - z0, -(y1 - y0)) if out > 0 else (0, z0 - z1, y1 - y0))
            n = n if n[2] * out > 0 else mul(n, -1)
            a, b = (0, y0, z0), (0, y1, z1)
            pts = []
            for t, x in ((0.1, -0.72), (0.1, 0.72), (0.9, 0.72), (0.9, -0.72)):
                p = add(mul(a, 1 - t), mul(b, t), mul(n, 0.008))
                pts.append((x, p[1], p[2]))
            face(glass, pts, n)
        for z in (-2.06, 2.02):
            cuboid(trim, (-0.86, -0.5, z), (0.86, -0.22, z + 0.08 if z > 0 else z - 0.08))
        cuboid(trim, (-0.5, -0.08, 2.05), (0.5, 0.1, 2.11))
        for x in (-0.89, 0.89):
            cuboid(trim, (min(x, x * 0.98), -0.56, -0.85), (max(x, x * 0.98), -0.46, 0.9))
        return pinned({"car_body": body, "car_glass": glass, "car_trim": trim},
                      (-0.9, -0.56, -2.15), (0.9, 0.85, 2.15))
    salt = crushed.getrandbits(32)

    def knock(p):  # by the point, so the faces that share it still meet
        k = random.Random(hash((round(p[0], 3), round(p[1], 3), round(p[2], 3))) ^ salt)
        return (p[0] + k.uniform(-0.05, 0.05), p[1] + k.uniform(-0.06, 0.03), p[2] + k.uniform(-0.05, 0.05))

    wreck = moved(body, knock)
    dish = Mesh()
    lathe(dish, [(-0.05, 0.26), (0.05, 0.26)], sides=8)
    for x in (-0.8, 0.8):
        for z in (-1.3, 1.35):
            rim = moved(dish, lambda p: (p[1] + x, -p[0] - 0.42, p[2] + z))
            wreck.positions += rim.positions
            wreck.normals += rim.normals
            wreck.uvs += rim.uvs
    pin(wreck, (-0.92, -0.68, -2.16), (0.92, 0.85, 2.16))
    return {"wreck": wreck}


def wheel_parts():
    """A road wheel 0.8 m across and 0.25 wide about the x axis: the tyre with its shoulders,
    and the steel rim with a cross of spokes on each face, so that it is seen to turn."""
    turned = Mesh()
    lathe(turned, [(-0.11, 0.26), (-0.125, 0.33), (-0.07, 0.4), (0.07, 0.4), (0.125, 0.33), (0.11, 0.26)],
          sides=12, ends=False)
    tyre = moved(turned, lambda p: (p[1], -p[0], p[2]))  # the lathe's y axis laid along x
    dish = Mesh()
    lathe(dish, [(-0.11, 0.26), (0.11, 0.26)], sides=12)
    rim = moved(dish, lambda p: (p[1], -p[0], p[2]))
    for side in (-1, 1):
        for k in range(2):
            a = math.pi / 2 * k
            along = (0, math.cos(a), math.sin(a))
            obox(rim, (side * 0.11, 0, 0), (0.012, 0.24, 0.035), ((1, 0, 0), along, cross((1, 0, 0), along)),
                 keep=lambda mid, out, side=side: out[0] * side > -0.5)
    return pinned({"wheel_tyre": tyre, "wheel_rim": rim}, (-0.125, -0.4, -0.4), (0.125, 0.4, 0.4))


def lorry_parts():
    """A box lorry 3 m wide, 3.2 high and 10 long, the cab at +z: the painted cab and cargo box,
    the dark running gear (chassis, bumper, six wheels) and the cab's glass."""
    paint, gear, glass = Mesh(), Mesh(), Mesh()
    w = 1.25
    cuboid(paint, (-w, 0.95, -5.0), (w, 3.2, 2.2))
    for z in (-4.0, -2.4, -0.8, 0.8):
        cuboid(paint, (-w - 0.03, 1.0, z - 0.04), (w + 0.03, 3.15, z + 0.04))
    prism_x(paint, [(2.45, 0.9), (5.0, 0.9), (5.0, 1.8), (4.75, 2.9), (2.45, 2.95)], -w, w)
    front = lambda y: 5.0 - 0.25 * (y - 1.8) / 1.1 + 0.01  # the cab's sloping front
    face(glass, [(x, y, front(y)) for x, y in ((-1.1, 2.0), (1.1, 2.0), (1.1, 2.8), (-1.1, 2.8))], (0, 0.23, 1))
    for x in (-w - 0.005, w + 0.005):
        face(glass, [(x, y, z) for z, y in ((3.0, 2.0), (4.5, 2.0), (4.5, 2.75), (3.0, 2.75))], (x, 0, 0))
    cuboid(gear, (-0.9, 0.55, -4.9), (0.9, 0.95, 4.9))
    cuboid(gear, (-w, 0.45, 4.9), (w, 0.85, 5.1))
    turned = Mesh()
    lathe(turned, [(-0.15, 0.46), (0.15, 0.46)], sides=10)
    wheel = moved(turned, lambda p: (p[1], -p[0], p[2]))
    for x in (-1.05, 1.05):
        for z in (-3.6, -2.5, 3.7):
            gear.positions += [(px + x, py + 0.5, pz + z) for px, py, pz in wheel.positions]
            gear.normals += wheel.normals
            gear.uvs += wheel.uvs
    return pinned({"lorry_body": paint, "lorry_gear": gear, "lorry_glass": glass},
                  (-1.5, 0, -5.1), (1.5, 3.2, 5.1))


def ammo_box():
    """An ammunition can: its lid's rim proud of the body, a folding handle, a latch at one end."""
    m = Mesh()
    cuboid(m, (-0.29, 0, -0.19), (0.29, 0.34, 0.19))
    cuboid(m, (-0.3, 0.3, -0.2), (0.3, 0.37, 0.2))
    for x in (-0.12, 0.12):
        cuboid(m, (x - 0.015, 0.37, -0.015), (x + 0.015, 0.4, 0.015))
    cuboid(m, (-0.13, 0.395, -0.02), (0.13, 0.42, 0.02))
    cuboid(m, (0.3, 0.16, -0.06), (0.33, 0.33, 0.06))
    pin(m, (-0.33, 0, -0.2), (0.33, 0.42, 0.2))
    return m


def medkit():
    """A first-aid case: a body with its lid's seam, a carrying handle, two clasps."""
    m = Mesh()
    cuboid(m, (-0.24, 0, -0.24), (0.24, 0.36, 0.24))
    cuboid(m, (-0.25, 0.22, -0.25), (0.25, 0.25, 0.25))
    for x in (-0.08, 0.08):
        cuboid(m, (x - 0.015, 0.36, -0.015), (x + 0.015, 0.4, 0.015))
        cuboid(m, (x * 2 - 0.03, 0.17, -0.265), (x * 2 + 0.03, 0.28, -0.25))
    cuboid(m, (-0.1, 0.39, -0.02), (0.1, 0.42, 0.02))
    return m


def rifle_parts():
    """An assault rifle as it lies where it was dropped, 0.9 m long along z, the muzzle at +z:
    its metal (receiver, barrel, sights, magazine) and its wooden stock, grip and handguard."""
    metal, wood = Mesh(), Mesh()
    cuboid(metal, (-0.025, 0.0, -0.12), (0.025, 0.07, 0.2))
    tube(metal, (0, 0.045, 0.2), (0, 0.045, 0.5), 0.011, sides=8, cap=False)
    cuboid(metal, (-0.006, 0.03, 0.44), (0.006, 0.085, 0.455))
    cuboid(metal, (-0.015, 0.07, -0.08), (0.015, 0.09, -0.02))
    prism_x(metal, [(0.06, -0.16), (0.1, -0.15), (0.13, 0.0), (0.07, 0.0)], -0.018, 0.018)
    prism_x(wood, [(-0.45, -0.07), (-0.42, -0.08), (-0.12, 0.0), (-0.12, 0.06), (-0.45, 0.06)], -0.02, 0.02)
    prism_x(wood, [(-0.08, -0.1), (-0.05, -0.11), (-0.02, 0.0), (-0.06, 0.0)], -0.017, 0.017)
    cuboid(wood, (-0.028, 0.01, 0.2), (0.028, 0.07, 0.38))
    return pinned({"rifle_metal": metal, "rifle_wood": wood}, (-0.03, -0.16, -0.45), (0.03, 0.09, 0.5))


def lantern_parts():
    """A hurricane lantern 0.22 m across, 0.36 tall, its globe's middle at the origin: the glass
    globe that glows, and the dark frame (base, cap, guard wires, the handle it hangs by)."""
    glow, frame = Mesh(), Mesh()
    lathe(glow, [(-0.1, 0.03), (-0.07, 0.075), (0.0, 0.085), (0.07, 0.07), (0.1, 0.035)], sides=12)
    lathe(frame, [(-0.18, 0.09), (-0.16, 0.1), (-0.12, 0.1), (-0.11, 0.07)], sides=12)
    lathe(frame, [(0.09, 0.07), (0.11, 0.09), (0.13, 0.06), (0.15, 0.02)], sides=12)
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        obox(frame, (math.cos(a) * 0.092, 0, math.sin(a) * 0.092), (0.006, 0.11, 0.006))
    for k in range(7):  # the handle, a half ring over the cap
        a0, a1 = math.pi * k / 7, math.pi * (k + 1) / 7
        p0 = (math.cos(a0) * 0.08, 0.1 + math.sin(a0) * 0.08, 0)
        p1 = (math.cos(a1) * 0.08, 0.1 + math.sin(a1) * 0.08, 0)
        along = unit(sub(p1, p0))
        obox(frame, mul(add(p0, p1), 0.5), (0.004, math.dist(p0, p1) / 2 + 0.003, 0.004),
             (cross(along, (0, 0, 1)), along, (0, 0, 1)))
    return pinned({"lantern_glow": glow, "lantern_frame": frame}, (-0.11, -0.18, -0.11), (0.11, 0.19, 0.11))


def hanging_lamp_parts():
    """A workshop lamp hung from the ceiling 0.2 m above its bulb, the bulb's middle at the
    origin: the bulb that glows, and the enamelled shade with its cap and cable."""
    bulb, shade = Mesh(), Mesh()
    lathe(bulb, [(-0.07, 0.01), (-0.05, 0.045), (0.0, 0.05), (0.04, 0.03), (0.06, 0.015)], sides=10)
    lathe(shade, [(-0.05, 0.25), (-0.03, 0.24), (0.05, 0.12), (0.09, 0.06), (0.12, 0.04)], sides=16)
    lathe(shade, [(0.12, 0.01), (0.2, 0.01)], sides=6)
    return pinned({"hanging_lamp_bulb": bulb, "hanging_lamp_shade": shade}, (-0.25, -0.07, -0.25), (0.25, 0.2, 0.25))


def floodlight_parts():
    """A floodlight 0.4 m wide facing +z, the way its beam goes: the glowing lens, and the
    housing with its cooling fins and the yoke it turns in."""
    lens, housing = Mesh(), Mesh()
    cuboid(lens, (-0.16, -0.12, 0.1), (0.16, 0.12, 0.115))
    cuboid(housing, (-0.18, -0.14, -0.1), (0.18, 0.14, 0.1))
    for x in (-0.2, 0.2):  # the lens's rim, then the yoke's arms
        cuboid(housing, (min(x, x * 0.9), -0.14, 0.1), (max(x, x * 0.9), 0.14, 0.13))
    cuboid(housing, (-0.18, 0.12, 0.1), (0.18, 0.14, 0.13))
    cuboid(housing, (-0.18, -0.14, 0.1), (0.18, -0.12, 0.13))
    for k in range(4):
        y = -0.1 + k * 0.066
        cuboid(housing, (-0.16, y - 0.008, -0.14), (0.16, y + 0.008, -0.1))
    return pinned({"floodlight_lens": lens, "floodlight_housing": housing}, (-0.2, -0.14, -0.14), (0.2, 0.14, 0.13))


def pole():
    """A steel lamp standard: a base plate and collar, the shaft narrowing upward, a cap."""
    m = Mesh()
    lathe(m, [(0.0, 0.5), (0.04, 0.5), (0.05, 0.4), (0.3, 0.38), (0.32, 0.3), (3.9, 0.2), (3.95, 0.24),
              (4.0, 0.1)], sides=10)
    return m


def grass_patch(size, clumps, seed):
    """Tufts of grass scattered over a square `size` metres a side, on the ground at y = 0: each
    tuft a few blades leaning their own way. A blade is two triangles back to back, their normals
    tipped up toward the sky, so both sides are lit as the ground beneath them is."""
    rng = random.Random(seed)
    m = Mesh()

    def blade(a, b, tip, side):
        n = unit(add(mul(unit(cross(sub(b, a), sub(tip, a))), side), (0, 1, 0)))
        for p in ((a, b, tip) if side > 0 else (b, a, tip)):
            m.positions.append(p)
            m.normals.append(n)
            m.uvs.append((p[0] + p[2], 1 - p[1]))

    for _ in range(clumps):
        cx, cz = rng.uniform(-size / 2 + 0.5, size / 2 - 0.5), rng.uniform(-size / 2 + 0.5, size / 2 - 0.5)
        tall = rng.uniform(0.3, 0.5)
        for _ in range(rng.randint(4, 6)):
            heading = rng.uniform(0, 2 * math.pi)
            across = (math.cos(heading + math.pi / 2), 0, math.sin(heading + math.pi / 2))
            base = (cx + rng.uniform(-0.08, 0.08), 0, cz + rng.uniform(-0.08, 0.08))
            w = rng.uniform(0.02, 0.035)
            lean = rng.uniform(0.03, 0.16)
            tip = add(base, (math.cos(heading) * lean, tall * rng.uniform(0.7, 1.0), math.sin(heading) * lean))
            a, b = add(base, mul(across, -w)), add(base, mul(across, w))
            blade(a, b, tip, 1)
            blade(a, b, tip, -1)
    pin(m, (-size / 2, 0, -size / 2), (size / 2, 0.5, size / 2))
    return m


def hedge(length, height, depth, seed):
    """A clipped hedge: leafy lumps in two rows along x over a core, its top and faces uneven
    but kept inside its box."""
    rng = random.Random(seed)
    m = Mesh()
    cuboid(m, (-length / 2 + 0.2, 0, -depth / 2 + 0.12), (length / 2 - 0.2, height - 0.2, depth / 2 - 0.12))
    verts, faces = icosphere(0)
    count = max(2, round(length / 0.8))
    for row in (-1, 1):
        for i in range(count):
            r = rng.uniform(0.36, 0.46)
            x = -length / 2 + r + (length - 2 * r) * (i + rng.uniform(0.3, 0.7)) / count
            for y in (height * 0.35, height - r):
                centre = (x, y + rng.uniform(-0.05, 0.05), row * (depth / 2 - r) + rng.uniform(-0.04, 0.04))
                shaped = [tuple(centre[k] + v[k] * r * rng.uniform(0.85, 1.05) for k in range(3)) for v in verts]
                shaped = [(p[0], min(max(p[1], 0), height), max(min(p[2], depth / 2), -depth / 2)) for p in shaped]
                for a, b, c in faces:
                    m.triangle(shaped[a], shaped[b], shaped[c])
    pin(m, (-length / 2, 0, -depth / 2), (length / 2, height, depth / 2))
    return m


def hay_bale():
    """A square bale of straw, its edges a little rounded, two strings round it."""
    m = Mesh()
    h = 0.5
    cuboid(m, (-h, -h + 0.04, -h + 0.04), (h, h - 0.04, h - 0.04))
    cuboid(m, (-h + 0.04, -h, -h + 0.04), (h - 0.04, h, h - 0.04))
    cuboid(m, (-h + 0.04, -h + 0.04, -h), (h - 0.04, h - 0.04, h))
    for x in (-0.25, 0.25):
        cuboid(m, (x - 0.015, -h - 0.004, -h - 0.004), (x + 0.015, h + 0.004, h + 0.004))
    return m


MODELS = {"rock": lambda: rock(7), "cactus": cactus, "barrel": barrel,
          "tree_crown": lambda: crown(11), "tent": lambda: tent(5, 2.5, 4),
          "sandbags": lambda: sandbags(6, 2.1, 1, 5), "crate": crate, "ammo_box": ammo_box,
          "medkit": medkit, "pole": pole, "grass_patch": lambda: grass_patch(20, 120, 13),
          "hedge": lambda: hedge(10, 2.2, 1, 17), "hay_bale": hay_bale}
# Props of several parts, one file a part: a house 12 m by 14 (the shape of large buildings), a
# hut 5 m square, the car and its wheel, the wreck, the lorry, the dropped rifle, a lantern, a
# hanging lamp and a floodlight.
PARTS = {"house": lambda: building(12, 4, 14), "hut": lambda: building(5, 3, 5), "car": car_parts,
         "wheel": wheel_parts, "wreck": lambda: car_parts(random.Random(3)), "lorry": lorry_parts,
         "rifle": rifle_parts, "lantern": lantern_parts, "hanging_lamp": hanging_lamp_parts,
         "floodlight": floodlight_parts}


def main() -> None:
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    (out / "models").mkdir(parents=True, exist_ok=True)
    for name, make in MODELS.items():
        (out / "models" / f"{name}.gltf").write_text(gltf(name, make()))
    for prop, make in PARTS.items():
        for name, mesh in make().items():
            name = name if name.startswith(prop) else f"{prop}_{name}"
            (out / "models" / f"{name}.gltf").write_text(gltf(name, mesh))


if __name__ == "__main__":
    main()
