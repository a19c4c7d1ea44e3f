#!/usr/bin/env python3
"""Writes the game's own models as glTF 2.0 files under content/resources/models/: a desert rock,
a cactus, an oil drum and a tree's crown, low-poly and flat-shaded, each one mesh in one colour
(the scene's material tints it). Seeded, so running it again writes the same bytes; pass a folder to write somewhere else (the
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


def lathe(m, profile, sides=20):
    """A round body turned about y: `profile` is (height, radius) from the bottom up, each pair of
    rings joined, the ends closed."""
    u, w = (0, 0, -1), (1, 0, 0)  # as tube() turns, so the faces look out

    def ring(y, r, k):
        a = 2 * math.pi * k / sides
        return tuple(r * (math.cos(a) * u[i] + math.sin(a) * w[i]) + (y if i == 1 else 0) for i in range(3))

    for (y0, r0), (y1, r1) in zip(profile, profile[1:]):
        for k in range(sides):
            m.quad(ring(y0, r0, k), ring(y1, r1, k), ring(y1, r1, k + 1), ring(y0, r0, k + 1))
    (yb, rb), (yt, rt) = profile[0], profile[-1]
    for k in range(sides):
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


MODELS = {"rock": lambda: rock(7), "cactus": cactus, "barrel": barrel,
          "tree_crown": lambda: crown(11)}


def main() -> None:
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    (out / "models").mkdir(parents=True, exist_ok=True)
    for name, make in MODELS.items():
        (out / "models" / f"{name}.gltf").write_text(gltf(name, make()))


if __name__ == "__main__":
    main()
