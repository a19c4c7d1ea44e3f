#!/usr/bin/env python3
"""Writes the people's model, content/resources/models/person.gltf: one skinned humanoid (glTF
2.0) on a skeleton of 18 joints, with its animation clips. A body of lofted limbs (torso, head
with a face, hands, boots, clothing, a belt and vest, a helmet or hair, a rifle in the right
hand); every vertex carries a part number (`_PART`) so that one rig gives every look: the game
tints the parts by the character's colours and leaves out the helmet, the hair or the rifle.

Clips (seconds; loops marked *): idle*, walk* (a stride of 1.5 m), run* (3 m), crouch*, aim*,
fire*, reload, hit, die (ends lying on the back), drive* (sitting at a wheel), cower*.

No randomness is drawn, so running it again writes the same bytes; pass a folder to write
somewhere else (the test compares). The format's frame: +y up, right-handed, the front facing +z
(the character's right hand is on -x), counter-clockwise triangles seen from outside; 1.8 m tall,
feet on y = 0."""
import base64
import json
import math
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"

# Part numbers, as the renderer reads them.
SKIN, SHIRT, TROUSERS, BOOTS, HELMET, HAIR, GEAR, METAL, DARK = range(9)

# The skeleton: name, parent, position in the rest pose (standing, arms hanging).
JOINTS = [
    ("hips", None, (0, 0.95, 0)),
    ("spine", "hips", (0, 1.10, 0)),
    ("chest", "spine", (0, 1.30, 0)),
    ("neck", "chest", (0, 1.50, 0)),
    ("head", "neck", (0, 1.60, 0.01)),
    ("upperArm.L", "chest", (0.20, 1.45, 0)),
    ("forearm.L", "upperArm.L", (0.22, 1.17, 0)),
    ("hand.L", "forearm.L", (0.23, 0.93, 0.01)),
    ("upperArm.R", "chest", (-0.20, 1.45, 0)),
    ("forearm.R", "upperArm.R", (-0.22, 1.17, 0)),
    ("hand.R", "forearm.R", (-0.23, 0.93, 0.01)),
    ("gun", "hand.R", (-0.23, 0.88, 0.04)),
    ("thigh.L", "hips", (0.10, 0.92, 0)),
    ("shin.L", "thigh.L", (0.10, 0.50, 0)),
    ("foot.L", "shin.L", (0.10, 0.08, 0)),
    ("thigh.R", "hips", (-0.10, 0.92, 0)),
    ("shin.R", "thigh.R", (-0.10, 0.50, 0)),
    ("foot.R", "shin.R", (-0.10, 0.08, 0)),
]
INDEX = {name: i for i, (name, _, _) in enumerate(JOINTS)}
PARENT = {name: parent for name, parent, _ in JOINTS}
REST = {name: pos for name, _, pos in JOINTS}


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, k):
    return tuple(x * k for x in a)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    n = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / n for c in v)


def smoothstep(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


class Body:
    """Triangles with a part and up to four joint weights per vertex."""

    def __init__(self, index=None):
        self.index = index or INDEX  # joint names to numbers
        self.positions, self.normals, self.parts, self.joints, self.weights = [], [], [], [], []
        self.indices = []

    def vertex(self, p, n, part, weights):
        total = sum(w for _, w in weights)
        ws = sorted(((self.index[j], w / total) for j, w in weights if w > 1e-4), key=lambda x: -x[1])[:4]
        ws += [(0, 0.0)] * (4 - len(ws))
        self.positions.append(p)
        self.normals.append(unit(n))
        self.parts.append(float(part))
        self.joints.append(tuple(j for j, _ in ws))
        self.weights.append(tuple(w for _, w in ws))
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        self.indices += [a, b, c]

    def box(self, centre, half, part, joint, tilt=0.0):
        """A box about `centre`, tipped `tilt` radians about x, flat-shaded, on one joint."""
        ct, st = math.cos(tilt), math.sin(tilt)

        def turn(v):
            return (v[0], v[1] * ct - v[2] * st, v[1] * st + v[2] * ct)

        for axis in range(3):
            for sign in (-1, 1):
                n = [0, 0, 0]
                n[axis] = sign
                u = [0, 0, 0]
                u[(axis + 1) % 3] = 1
                w = [0, 0, 0]
                w[(axis + 2) % 3] = 1
                corners = []
                for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    local = tuple(half[i] * (n[i] + a * u[i] + b * w[i]) for i in range(3))
                    corners.append(add(centre, turn(local)))
                idx = [self.vertex(c, turn(tuple(n)), part, [(joint, 1)]) for c in corners]
                if sign > 0:
                    self.triangle(idx[0], idx[1], idx[2])
                    self.triangle(idx[0], idx[2], idx[3])
                else:
                    self.triangle(idx[0], idx[2], idx[1])
                    self.triangle(idx[0], idx[3], idx[2])

    def loft(self, rings, sides=10, cap_start=False, cap_end=False):
        """A tube through `rings`: (centre, half width x, half depth z, part, weights), each an
        ellipse across y, counter-clockwise seen from above so the faces look out."""
        loops = []
        for centre, rx, rz, part, weights in rings:
            loop = []
            for k in range(sides):
                a = 2 * math.pi * k / sides
                d = (math.sin(a), 0, math.cos(a))
                p = add(centre, (d[0] * rx, 0, d[2] * rz))
                loop.append(self.vertex(p, (d[0] / max(rx, 1e-3), 0, d[2] / max(rz, 1e-3)), part, weights))
            loops.append(loop)
        for lo, hi in zip(loops, loops[1:]):
            for k in range(sides):
                a, b = lo[k], lo[(k + 1) % sides]
                c, d = hi[(k + 1) % sides], hi[k]
                # Rings run top to bottom or bottom to top; wind so the normal looks out.
                up = self.positions[d][1] > self.positions[a][1]
                if up:
                    self.triangle(a, b, c)
                    self.triangle(a, c, d)
                else:
                    self.triangle(a, c, b)
                    self.triangle(a, d, c)
        for cap, loop, ring, other in ((cap_start, loops[0], rings[0], rings[1]),
                                       (cap_end, loops[-1], rings[-1], rings[-2])):
            if not cap:
                continue
            outward = -1 if other[0][1] > ring[0][1] else 1
            centre = self.vertex(ring[0], (0, outward, 0), ring[3], ring[4])
            for k in range(sides):
                a, b = loop[k], loop[(k + 1) % sides]
                if outward > 0:
                    self.triangle(centre, a, b)
                else:
                    self.triangle(centre, b, a)

    def ball(self, centre, radii, part, joint, rings=7, sides=12, cut=-1.0):
        """An ellipsoid; with `cut` above -1, only what lies above that share of its height (a
        cap, open below)."""
        top = math.asin(1.0)
        bottom = math.asin(max(cut, -1.0))
        grid = []
        for r in range(rings + 1):
            lat = top - (top - bottom) * r / rings
            c, y = math.cos(lat), math.sin(lat)
            row = []
            for k in range(sides):
                a = 2 * math.pi * k / sides
                d = (math.sin(a) * c, y, math.cos(a) * c)
                p = add(centre, (d[0] * radii[0], d[1] * radii[1], d[2] * radii[2]))
                n = (d[0] / radii[0], d[1] / radii[1], d[2] / radii[2])
                row.append(self.vertex(p, n, part, [(joint, 1)]))
            grid.append(row)
        for upper, lower in zip(grid, grid[1:]):
            for k in range(sides):
                a, b = upper[k], upper[(k + 1) % sides]
                c, d = lower[(k + 1) % sides], lower[k]
                self.triangle(a, c, b)
                self.triangle(a, d, c)


def limb(body, start, end, radii, parts, parent=None, blend_end=True, sides=10):
    """A limb from joint `start` to joint `end`: rings along it, weighted half and half with
    the parent at its root and with `end` at its tip, so the skin bends smoothly at joints."""
    a, b = REST[start], REST[end]
    rings = []
    count = len(radii)
    for i, ((rx, rz), part) in enumerate(zip(radii, parts)):
        s = i / (count - 1)
        centre = add(a, scale(sub(b, a), s))
        weights = [(start, 1.0)]
        if parent:
            weights.append((parent, 1.0 - smoothstep(0.0, 0.35, s)))
            weights[0] = (start, smoothstep(-0.35, 0.35, s))
        if blend_end:
            w = smoothstep(0.65, 1.35, s)
            weights = [(j, x * (1 - w)) for j, x in weights] + [(end, w)]
        rings.append((centre, rx, rz, part, weights))
    body.loft(rings, sides=sides)


def build_body():
    m = Body()
    # Torso: trousers at the pelvis, a belt, the shirt to the collar.
    torso = [
        (0.86, 0.16, 0.11, TROUSERS, [("hips", 1)]),
        (0.95, 0.17, 0.115, TROUSERS, [("hips", 1)]),
        (0.99, 0.165, 0.115, GEAR, [("hips", 0.7), ("spine", 0.3)]),
        (1.03, 0.16, 0.11, GEAR, [("hips", 0.4), ("spine", 0.6)]),
        (1.10, 0.155, 0.105, SHIRT, [("spine", 1)]),
        (1.22, 0.17, 0.115, SHIRT, [("spine", 0.5), ("chest", 0.5)]),
        (1.34, 0.19, 0.125, SHIRT, [("chest", 1)]),
        (1.45, 0.20, 0.115, SHIRT, [("chest", 1)]),
        (1.50, 0.09, 0.07, SHIRT, [("chest", 0.6), ("neck", 0.4)]),
    ]
    m.loft([((0, y, 0), rx, rz, part, w) for y, rx, rz, part, w in torso], sides=12, cap_start=True)
    # The vest over the chest and a pouch on the belt.
    m.box((0, 1.30, 0.085), (0.15, 0.12, 0.05), GEAR, "chest")
    m.box((0, 1.30, -0.085), (0.15, 0.13, 0.045), GEAR, "chest")
    m.box((0.11, 1.0, 0.11), (0.04, 0.035, 0.025), GEAR, "hips")
    m.box((-0.11, 1.0, 0.11), (0.04, 0.035, 0.025), GEAR, "hips")
    # Neck and head, with a face: a nose, eyes, brows, a mouth and ears.
    m.loft([((0, 1.49, 0.0), 0.05, 0.05, SKIN, [("neck", 1)]),
            ((0, 1.60, 0.005), 0.05, 0.05, SKIN, [("neck", 0.3), ("head", 0.7)])], sides=8)
    m.ball((0, 1.68, 0.015), (0.095, 0.115, 0.105), SKIN, "head")
    m.box((0, 1.665, 0.125), (0.014, 0.025, 0.02), SKIN, "head", tilt=-0.3)
    for side in (1, -1):
        m.box((side * 0.038, 1.70, 0.108), (0.016, 0.009, 0.006), DARK, "head")
        m.box((side * 0.038, 1.722, 0.108), (0.024, 0.005, 0.008), HAIR, "head")
        m.box((side * 0.097, 1.675, 0.01), (0.01, 0.022, 0.016), SKIN, "head")
    m.box((0, 1.62, 0.104), (0.026, 0.005, 0.006), DARK, "head")
    # A helmet, or hair, whichever the look wears.
    m.ball((0, 1.715, 0.01), (0.118, 0.105, 0.128), HELMET, "head", rings=6, sides=14, cut=0.05)
    m.box((0, 1.735, 0.128), (0.11, 0.012, 0.02), HELMET, "head")
    m.ball((0, 1.70, 0.005), (0.1, 0.095, 0.11), HAIR, "head", rings=6, sides=12, cut=0.1)
    # Arms: sleeves to the wrists, then hands.
    for side in ("L", "R"):
        limb(m, f"upperArm.{side}", f"forearm.{side}",
             [(0.058, 0.06), (0.055, 0.055), (0.05, 0.05), (0.046, 0.046)], [SHIRT] * 4, parent="chest")
        limb(m, f"forearm.{side}", f"hand.{side}",
             [(0.046, 0.046), (0.044, 0.043), (0.036, 0.034), (0.032, 0.03)],
             [SHIRT, SHIRT, SHIRT, SKIN], parent=f"upperArm.{side}")
        h = REST[f"hand.{side}"]
        m.box(add(h, (0, -0.045, 0.005)), (0.022, 0.045, 0.04), SKIN, f"hand.{side}")
        m.box(add(h, (0, -0.02, 0.045)), (0.015, 0.018, 0.012), SKIN, f"hand.{side}")
    # Legs: trousers to the ankles, then boots with a toe.
    for side in ("L", "R"):
        limb(m, f"thigh.{side}", f"shin.{side}",
             [(0.085, 0.09), (0.08, 0.085), (0.07, 0.072), (0.06, 0.062)], [TROUSERS] * 4, parent="hips")
        limb(m, f"shin.{side}", f"foot.{side}",
             [(0.06, 0.062), (0.058, 0.06), (0.05, 0.05), (0.048, 0.048)],
             [TROUSERS, TROUSERS, BOOTS, BOOTS], parent=f"thigh.{side}")
        f = REST[f"foot.{side}"]
        m.box(add(f, (0, -0.035, 0.045)), (0.05, 0.045, 0.12), BOOTS, f"foot.{side}")
    # The rifle in the right hand: stock, receiver, magazine, grip, barrel, sight.
    g = REST["gun"]
    for centre, half in (((0, 0.02, -0.12), (0.02, 0.04, 0.1)),
                         ((0, 0.03, 0.12), (0.025, 0.035, 0.15)),
                         ((0, -0.04, 0.15), (0.015, 0.05, 0.025)),
                         ((0, -0.02, 0.03), (0.014, 0.04, 0.018)),
                         ((0, 0.04, 0.38), (0.011, 0.011, 0.13)),
                         ((0, 0.075, 0.16), (0.008, 0.012, 0.06))):
        m.box(add(g, centre), half, METAL, "gun")
    return m


def quat_euler(x=0.0, y=0.0, z=0.0):
    """Degrees about x, then y, then z (the rotation is z * y * x): a unit quaternion x, y, z, w."""
    x, y, z = (math.radians(v) / 2 for v in (x, y, z))
    qx = (math.sin(x), 0, 0, math.cos(x))
    qy = (0, math.sin(y), 0, math.cos(y))
    qz = (0, 0, math.sin(z), math.cos(z))
    return qmul(qz, qmul(qy, qx))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


# Poses: joint -> (x, y, z) degrees, plus "lift" (the hips' offset in metres). Positive x swings
# a hanging limb back; a leg steps forward at negative x, a knee bends at positive x.
def low_ready(p, bob=0.0):
    """The rifle held across the body, its muzzle forward and low."""
    p["upperArm.R"] = (-25 + bob, 0, -8)
    p["forearm.R"] = (-55, 0, 0)
    p["hand.R"] = (70, 0, 0)
    p["upperArm.L"] = (-40 + bob, 0, 18)
    p["forearm.L"] = (-70, -30, 0)


def shouldered(p, kick=0.0):
    """The rifle at the shoulder, looking down its sight."""
    p["upperArm.R"] = (-75 - kick, 0, -25)
    p["forearm.R"] = (-25, 0, 0)
    p["hand.R"] = (100 + kick * 0.5, 12, 0)
    p["upperArm.L"] = (-80 - kick, -5, 35)
    p["forearm.L"] = (-35, -55, 0)
    p["chest"] = (-kick * 0.6, 0, 0)
    p["head"] = (8, 0, 0)


def idle(t):
    p = {}
    breath = math.sin(2 * math.pi * t / 2.0)
    low_ready(p, bob=breath * 2)
    p["chest"] = (breath * 1.5, 0, 0)
    p["head"] = (-breath, math.sin(2 * math.pi * t / 2.0) * 4, 0)
    return p


def stride(t, period, reach, knee, lean, bounce):
    """A walking or running gait: legs opposite, the body rising twice a cycle."""
    a = 2 * math.pi * t / period
    p = {}
    for side, phase in (("L", 0.0), ("R", math.pi)):
        s = math.sin(a + phase)
        c = math.cos(a + phase)
        p[f"thigh.{side}"] = (-reach * s - lean * 0.5, 0, 0)
        # The knee bends most as the leg swings through, forward.
        p[f"shin.{side}"] = (knee * max(0.0, c) + 8, 0, 0)
        p[f"foot.{side}"] = (reach * 0.3 * s, 0, 0)
    p["hips"] = (lean, math.sin(a) * 6, 0)
    p["spine"] = (0, -math.sin(a) * 5, 0)
    p["lift"] = (0, (abs(math.cos(a)) - 1) * bounce, 0)
    return p


def walk(t):
    p = stride(t, 1.0, 24, 40, 3, 0.02)
    low_ready(p, bob=math.sin(4 * math.pi * t) * 3)
    return p


def run(t):
    p = stride(t, 0.66, 42, 85, 12, 0.05)
    low_ready(p, bob=math.sin(2 * math.pi * t / 0.33) * 5)
    p["forearm.L"] = (-85, -30, 0)
    return p


def crouch_legs(p, depth=1.0):
    for side in ("L", "R"):
        p[f"thigh.{side}"] = (-70 * depth, 0, 8 if side == "L" else -8)
        p[f"shin.{side}"] = (120 * depth, 0, 0)
        p[f"foot.{side}"] = (-50 * depth, 0, 0)
    p["hips"] = (15 * depth, 0, 0)
    p["lift"] = (0, -0.43 * depth, 0)


def crouch(t):
    p = {}
    crouch_legs(p)
    shouldered(p)
    p["chest"] = (10 + math.sin(2 * math.pi * t) * 1.0, 0, 0)
    return p


def aim(t):
    p = {}
    shouldered(p)
    p["chest"] = (math.sin(2 * math.pi * t) * 0.8, 0, 0)
    for side in ("L", "R"):
        p[f"thigh.{side}"] = (-6 if side == "L" else 6, 0, 0)
        p[f"shin.{side}"] = (8, 0, 0)
    return p


def fire(t):
    p = aim(0)
    kick = 14 * math.exp(-t / 0.04) if t < 0.16 else 0.0
    shouldered(p, kick=kick)
    return p


def reload(t):
    p = aim(0)
    # The rifle comes down, the left hand drops to the magazine, swaps it, slaps it home.
    down = smoothstep(0.0, 0.25, t) * (1 - smoothstep(1.3, 1.6, t))
    p["upperArm.R"] = (-75 + 45 * down, 0, -25 + 10 * down)
    p["forearm.R"] = (-25 - 35 * down, 0, 0)
    p["hand.R"] = (100 - 20 * down, 12, 20 * down)
    reach = smoothstep(0.25, 0.5, t) * (1 - smoothstep(0.9, 1.2, t))
    slap = math.exp(-((t - 1.15) / 0.05) ** 2)
    p["upperArm.L"] = (-80 + 60 * reach + 20 * slap, -5, 35 - 25 * reach)
    p["forearm.L"] = (-35 - 30 * reach, -55 + 30 * reach, 0)
    p["head"] = (8 + 18 * down, 0, 0)
    return p


def hit(t):
    p = {}
    low_ready(p)
    k = math.sin(math.pi * min(t / 0.4, 1.0))
    p["spine"] = (-14 * k, 8 * k, 0)
    p["chest"] = (-10 * k, 0, 5 * k)
    p["head"] = (-20 * k, 0, 0)
    p["upperArm.L"] = (-40 - 30 * k, 0, 18 + 20 * k)
    return p


def die(t):
    p = {}
    k = smoothstep(0.0, 1.0, t / 1.1)
    knees = math.sin(math.pi * min(t / 0.7, 1.0))
    for side in ("L", "R"):
        p[f"thigh.{side}"] = (-25 * knees - 10 * k, 0, 10 * k if side == "L" else -10 * k)
        p[f"shin.{side}"] = (60 * knees + 5, 0, 0)
    p["hips"] = (-88 * k, 10 * k, 0)
    p["spine"] = (-6 * k, 0, 0)
    p["head"] = (-15 * k, 25 * k, 0)
    # The arms fly out to the sides and come to rest along the ground.
    p["upperArm.R"] = (-25 + 30 * k, 0, -8 - 67 * k)
    p["forearm.R"] = (-55 + 45 * k, 0, 0)
    p["hand.R"] = (70 + 20 * k, 0, 0)  # the rifle falls flat along the body
    p["upperArm.L"] = (-40 + 50 * k, 0, 18 + 57 * k)
    p["forearm.L"] = (-70 + 60 * k, -30 * (1 - k), 0)
    # Down to lie on the back: the hips sink to the ground and slide back under the fall.
    p["lift"] = (0, -0.82 * k - 0.1 * knees * (1 - k), -0.35 * k)
    return p


def drive(t):
    p = {}
    for side in ("L", "R"):
        p[f"thigh.{side}"] = (-85, 0, 6 if side == "L" else -6)
        p[f"shin.{side}"] = (80, 0, 0)
        p[f"foot.{side}"] = (-10, 0, 0)
    p["lift"] = (0, -0.42, 0)
    sway = math.sin(2 * math.pi * t / 2.0) * 3
    # Both hands on a wheel ahead of the chest, turning it a little.
    p["upperArm.R"] = (-50, 0, -10 + sway)
    p["forearm.R"] = (-40, 0, 0)
    p["upperArm.L"] = (-50, 0, 10 + sway)
    p["forearm.L"] = (-40, 0, 0)
    p["chest"] = (-5, 0, 0)
    return p


def cower(t):
    p = {}
    crouch_legs(p, depth=1.05)
    shake = math.sin(2 * math.pi * t * 6) * 1.5
    p["spine"] = (30, 0, 0)
    p["chest"] = (15 + shake, 0, 0)
    p["head"] = (30, 0, 0)
    # Hands over the head.
    p["upperArm.R"] = (-150, 0, -20)
    p["forearm.R"] = (-100 + shake, 0, 0)
    p["upperArm.L"] = (-150, 0, 20)
    p["forearm.L"] = (-100 - shake, 0, 0)
    return p


# name, function of time, duration, whether it loops
CLIPS = [
    ("idle", idle, 2.0, True),
    ("walk", walk, 1.0, True),
    ("run", run, 0.66, True),
    ("crouch", crouch, 1.0, True),
    ("aim", aim, 1.0, True),
    ("fire", fire, 0.2, True),
    ("reload", reload, 1.6, False),
    ("hit", hit, 0.4, False),
    ("die", die, 1.2, False),
    ("drive", drive, 2.0, True),
    ("cower", cower, 1.5, True),
]
FPS = 20


class Blob:
    """The file's one buffer, each piece 4-byte aligned, with its views and accessors."""

    def __init__(self):
        self.data = bytearray()
        self.views, self.accessors = [], []

    def add(self, fmt, rows, component, kind, bounds=False):
        offset = len(self.data)
        for row in rows:
            self.data += struct.pack("<" + fmt, *row) if isinstance(row, tuple) else struct.pack("<" + fmt, row)
        while len(self.data) % 4:
            self.data.append(0)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset})
        acc = {"bufferView": len(self.views) - 1, "componentType": component, "count": len(rows), "type": kind}
        if bounds:
            cols = list(zip(*rows)) if isinstance(rows[0], tuple) else [rows]
            acc["min"] = [round(min(c), 6) for c in cols]
            acc["max"] = [round(max(c), 6) for c in cols]
        self.accessors.append(acc)
        return len(self.accessors) - 1


def r6(v):
    return tuple(round(x, 6) for x in v)


def gltf(body, joints=None, clips=None, name="person", generator="scripts/make_people.py"):
    """The file: one skinned mesh on `joints` (name, parent, rest position; each after its
    parent), with `clips` (name, pose of time, duration, loops) moving the joints' rotations and
    the first joint's place."""
    joints = JOINTS if joints is None else joints
    clips = CLIPS if clips is None else clips
    index = {n: i for i, (n, _, _) in enumerate(joints)}
    parent_of = {n: p for n, p, _ in joints}
    rest = {n: pos for n, _, pos in joints}
    root = joints[0][0]

    def local_translation(n):
        return rest[n] if parent_of[n] is None else sub(rest[n], rest[parent_of[n]])

    blob = Blob()
    FLOAT, USHORT, UBYTE = 5126, 5123, 5121
    pos = blob.add("3f", [r6(p) for p in body.positions], FLOAT, "VEC3", bounds=True)
    nor = blob.add("3f", [r6(n) for n in body.normals], FLOAT, "VEC3")
    part = blob.add("f", body.parts, FLOAT, "SCALAR")
    bound = blob.add("4B", body.joints, UBYTE, "VEC4")
    weights = blob.add("4f", [r6(w) for w in body.weights], FLOAT, "VEC4")
    indices = blob.add("H", body.indices, USHORT, "SCALAR")
    # Inverse bind matrices: the rest pose has no rotation, so each is a move back to the origin.
    ibm = []
    for _, _, p in joints:
        ibm.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1))
    inverse_bind = blob.add("16f", ibm, FLOAT, "MAT4")

    nodes = []
    for joint, _, _ in joints:
        node = {"name": joint, "translation": list(r6(local_translation(joint)))}
        children = [index[n] for n, p, _ in joints if p == joint]
        if children:
            node["children"] = children
        nodes.append(node)
    mesh_node = len(nodes)
    nodes.append({"name": name, "mesh": 0, "skin": 0})

    animations = []
    for clip, pose, duration, _ in clips:
        frames = int(round(duration * FPS))
        times = [round(duration * i / frames, 6) for i in range(frames + 1)]
        poses = [pose(t) for t in times]
        time_acc = blob.add("f", times, FLOAT, "SCALAR", bounds=True)
        samplers, channels = [], []
        for joint, _, _ in joints:
            rows = [r6(quat_euler(*p.get(joint, (0, 0, 0)))) for p in poses]
            samplers.append({"input": time_acc, "output": blob.add("4f", rows, FLOAT, "VEC4"),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": index[joint], "path": "rotation"}})
        base = local_translation(root)
        rows = [r6(add(base, p.get("lift", (0, 0, 0)))) for p in poses]
        samplers.append({"input": time_acc, "output": blob.add("3f", rows, FLOAT, "VEC3"),
                         "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": index[root], "path": "translation"}})
        animations.append({"name": clip, "samplers": samplers, "channels": channels})

    doc = {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0,
        "scenes": [{"nodes": [index[root], mesh_node]}],
        "nodes": nodes,
        "skins": [{"name": name, "joints": list(range(len(joints))), "skeleton": index[root],
                   "inverseBindMatrices": inverse_bind}],
        "meshes": [{"name": name, "primitives": [
            {"attributes": {"POSITION": pos, "NORMAL": nor, "_PART": part, "JOINTS_0": bound,
                            "WEIGHTS_0": weights}, "indices": indices, "mode": 4}]}],
        "animations": animations,
        "accessors": blob.accessors,
        "bufferViews": blob.views,
        "buffers": [{"byteLength": len(blob.data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob.data)).decode()}],
    }
    return json.dumps(doc, separators=(",", ":")) + "\n"


def main() -> None:
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    (out / "models").mkdir(parents=True, exist_ok=True)
    (out / "models" / "person.gltf").write_text(gltf(build_body()))


if __name__ == "__main__":
    main()
