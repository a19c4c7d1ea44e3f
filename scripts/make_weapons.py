#!/usr/bin/env python3
"""Writes the weapons under content/resources/models/: pistol.gltf, rifle.gltf and knife.gltf,
each a skinned glTF 2.0 model held in a right hand with its sleeve, as the player sees it and as
it lies on the ground (the hand and sleeve left out). Its moving pieces are joints the game
moves: "slide" (kicked back by a shot), "magazine" (dropped and replaced in a reload),
"support" (the other hand, which fetches the magazine), "trigger". Parts as the people's model
numbers them (skin, sleeve as shirt, furniture as gear, gunmetal as metal, black as dark), and
bright steel as boots. Metres, the grip at the origin, the muzzle toward +z.

No randomness is drawn, so running it again writes the same bytes; pass a folder to write
somewhere else (the test compares)."""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_people import BOOTS, DARK, GEAR, METAL, SHIRT, SKIN, Body, add, gltf  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"
STEEL = BOOTS

JOINTS = [
    ("weapon", None, (0, 0, 0)),
    ("slide", "weapon", (0, 0.03, 0)),
    ("magazine", "weapon", (0, -0.06, 0.0)),
    ("trigger", "weapon", (0, -0.01, 0.035)),
    ("support", "weapon", (0, -0.01, 0.24)),
]
INDEX = {name: i for i, (name, _, _) in enumerate(JOINTS)}


class Parts(Body):
    def prism(self, outline, half_x, part, joint):
        """A flat piece: a convex outline in (z, y), counter-clockwise seen from +x, given a
        thickness of 2 * half_x."""
        for side in (1, -1):
            ring = [self.vertex((side * half_x, y, z), (side, 0, 0), part, [(joint, 1)])
                    for z, y in outline]
            for k in range(1, len(ring) - 1):
                # Seen from +x, +z runs to the left: the outline turns clockwise there.
                if side > 0:
                    self.triangle(ring[0], ring[k + 1], ring[k])
                else:
                    self.triangle(ring[0], ring[k], ring[k + 1])
        n = len(outline)
        for k in range(n):
            (z0, y0), (z1, y1) = outline[k], outline[(k + 1) % n]
            # The outward normal of an edge running counter-clockwise in (z, y) seen from +x.
            normal = (0, -(z1 - z0), (y1 - y0))
            quad = [self.vertex(p, normal, part, [(joint, 1)]) for p in
                    ((half_x, y0, z0), (half_x, y1, z1), (-half_x, y1, z1), (-half_x, y0, z0))]
            self.triangle(quad[0], quad[1], quad[2])
            self.triangle(quad[0], quad[2], quad[3])

    def tube(self, a, b, radius, part, joint, sides=10, caps=True):
        """A round rod from `a` to `b` along z."""
        rings = [((a[0], a[1], a[2]), radius, part), ((b[0], b[1], b[2]), radius, part)]
        loops = []
        for centre, r, p in rings:
            loop = []
            for k in range(sides):
                t = 2 * math.pi * k / sides
                d = (math.cos(t), math.sin(t), 0)
                loop.append(self.vertex(add(centre, (d[0] * r, d[1] * r, 0)), d, p, [(joint, 1)]))
            loops.append(loop)
        for k in range(sides):
            a0, a1 = loops[0][k], loops[0][(k + 1) % sides]
            b0, b1 = loops[1][k], loops[1][(k + 1) % sides]
            self.triangle(a0, a1, b1)
            self.triangle(a0, b1, b0)
        if caps:
            for end, loop, normal in ((a, loops[0], -1), (b, loops[1], 1)):
                c = self.vertex(end, (0, 0, normal), part, [(joint, 1)])
                ring = [self.vertex(self.positions[v], (0, 0, normal), part, [(joint, 1)]) for v in loop]
                for k in range(sides):
                    if normal > 0:
                        self.triangle(c, ring[k], ring[(k + 1) % sides])
                    else:
                        self.triangle(c, ring[(k + 1) % sides], ring[k])


def hand(m, at, joint, left=False, tilt=0.25):
    """A hand closed round a grip at `at`: the palm behind it, four fingers round its front,
    the thumb along the far side; its sleeve runs back and down to the screen's edge."""
    s = -1 if not left else 1  # the screen's right is -x in this frame
    m.box(add(at, (0, -0.005, -0.03)), (0.026, 0.045, 0.022), SKIN, joint, tilt=tilt)
    for i in range(4):
        y = -0.012 - i * 0.02
        m.box(add(at, (0, y, 0.012 + 0.004 * i)), (0.024, 0.008, 0.012), SKIN, joint, tilt=tilt)
    m.box(add(at, (-s * 0.022, 0.02, 0.0)), (0.008, 0.009, 0.028), SKIN, joint)
    wrist = add(at, (s * 0.005, -0.06, -0.06))
    elbow = add(at, (s * 0.09, -0.2, -0.36))
    m.loft([(wrist, 0.034, 0.034, SKIN, [(joint, 1)]),
            (add(wrist, (0, -0.005, -0.02)), 0.038, 0.038, GEAR, [(joint, 1)]),
            (add(wrist, (0, -0.01, -0.04)), 0.044, 0.044, SHIRT, [(joint, 1)]),
            (elbow, 0.06, 0.06, SHIRT, [(joint, 1)])], sides=10)


def trigger_guard(m, z, joint="weapon"):
    m.box((0, -0.027, z + 0.012), (0.006, 0.003, 0.026), GEAR, joint)
    m.box((0, -0.013, z + 0.036), (0.006, 0.014, 0.003), GEAR, joint)
    m.box((0, -0.008, z), (0.003, 0.012, 0.004), METAL, "trigger", tilt=0.3)


def pistol():
    m = Parts(INDEX)
    # The slide: serrations at the back, sights, the muzzle's dark bore.
    m.box((0, 0.03, 0.045), (0.0145, 0.016, 0.1), METAL, "slide")
    for i in range(6):
        m.box((0, 0.032, -0.045 + i * 0.008), (0.0152, 0.011, 0.0015), DARK, "slide")
    m.box((0, 0.05, 0.135), (0.003, 0.005, 0.005), DARK, "slide")
    m.box((0, 0.05, -0.045), (0.012, 0.005, 0.005), DARK, "slide")
    m.box((0, 0.03, 0.1455), (0.006, 0.006, 0.001), DARK, "slide")
    m.box((-0.0146, 0.035, 0.03), (0.001, 0.006, 0.018), DARK, "slide")  # the ejection port
    # The frame, with a rail under the barrel, the trigger and its guard, the grip and its panels.
    m.box((0, 0.004, 0.06), (0.013, 0.01, 0.08), GEAR, "weapon")
    for i in range(3):
        m.box((0, -0.008, 0.09 + i * 0.015), (0.0135, 0.002, 0.004), DARK, "weapon")
    trigger_guard(m, 0.035)
    m.box((0, -0.045, -0.02), (0.015, 0.05, 0.024), GEAR, "weapon", tilt=0.25)
    for i in range(5):
        m.box((0, -0.03 - i * 0.014, -0.022 + i * 0.0035), (0.0158, 0.004, 0.02), DARK, "weapon",
              tilt=0.25)
    # The magazine: its base shows below the grip; all of it when it drops.
    m.box((0, -0.055, -0.02), (0.011, 0.045, 0.017), METAL, "magazine", tilt=0.25)
    m.box((0, -0.1, -0.034), (0.0145, 0.006, 0.021), DARK, "magazine", tilt=0.25)
    hand(m, (0, -0.04, -0.02), "weapon")
    return m


def rifle():
    m = Parts(INDEX)
    # Upper and lower receiver, the top rail and its ribs, the sights.
    m.box((0, 0.025, 0.05), (0.018, 0.022, 0.12), METAL, "weapon")
    m.box((0, -0.005, 0.04), (0.016, 0.014, 0.09), GEAR, "weapon")
    m.box((0, 0.05, 0.05), (0.01, 0.004, 0.12), DARK, "weapon")
    for i in range(12):
        m.box((0, 0.055, -0.05 + i * 0.018), (0.011, 0.002, 0.004), DARK, "weapon")
    m.box((0, 0.065, 0.36), (0.004, 0.018, 0.004), DARK, "weapon")
    m.box((0, 0.065, -0.04), (0.012, 0.012, 0.01), DARK, "weapon")
    m.box((-0.0185, 0.03, 0.06), (0.001, 0.008, 0.03), DARK, "weapon")  # the ejection port
    m.box((0, 0.045, -0.06), (0.022, 0.004, 0.008), METAL, "slide")      # the charging handle
    # The handguard with its vents, the barrel and muzzle brake.
    m.box((0, 0.022, 0.27), (0.022, 0.024, 0.1), GEAR, "weapon")
    for side in (1, -1):
        for i in range(5):
            m.box((side * 0.0222, 0.025, 0.2 + i * 0.033), (0.001, 0.008, 0.01), DARK, "weapon")
    m.tube((0, 0.025, 0.37), (0, 0.025, 0.52), 0.0085, METAL, "weapon")
    m.box((0, 0.025, 0.535), (0.012, 0.012, 0.022), DARK, "weapon")
    m.box((0, 0.025, 0.558), (0.007, 0.007, 0.001), DARK, "weapon")
    # The stock and its butt pad, the pistol grip, the trigger.
    m.box((0, 0.015, -0.2), (0.019, 0.033, 0.1), GEAR, "weapon")
    m.box((0, -0.02, -0.2), (0.012, 0.012, 0.085), GEAR, "weapon", tilt=-0.12)
    m.box((0, 0.008, -0.305), (0.021, 0.045, 0.006), DARK, "weapon")
    m.box((0, -0.045, -0.025), (0.014, 0.04, 0.02), DARK, "weapon", tilt=0.3)
    trigger_guard(m, 0.02)
    # The magazine, curved forward: three pieces, each turned further.
    for i, (y, z, tilt) in enumerate(((-0.035, 0.085, -0.05), (-0.075, 0.092, -0.2), (-0.112, 0.107, -0.38))):
        m.box((0, y, z), (0.012, 0.022, 0.022 - i * 0.001), METAL, "magazine", tilt=tilt)
    m.box((0, -0.132, 0.117), (0.014, 0.005, 0.024), DARK, "magazine", tilt=-0.38)
    hand(m, (0, -0.035, -0.025), "weapon", tilt=0.3)
    # The other hand under the handguard, its sleeve running back to the left.
    hand(m, (0, -0.012, 0.24), "support", left=True, tilt=-0.2)
    return m


def knife():
    m = Parts(INDEX)
    # The blade, its edge and spine, a groove down its flat.
    m.prism([(0.0, -0.011), (0.125, -0.011), (0.175, 0.006), (0.13, 0.016), (0.0, 0.016)], 0.0025, STEEL,
            "weapon")
    m.box((0, 0.006, 0.06), (0.0027, 0.002, 0.055), DARK, "weapon")
    m.box((0, -0.01, 0.06), (0.0012, 0.0012, 0.06), METAL, "weapon")
    # The guard, the handle with its rings, the pommel.
    m.box((0, 0.002, -0.004), (0.008, 0.028, 0.004), METAL, "weapon")
    m.box((0, 0.0, -0.055), (0.012, 0.016, 0.048), DARK, "weapon")
    for i in range(5):
        m.box((0, 0.0, -0.02 - i * 0.017), (0.0128, 0.0168, 0.003), GEAR, "weapon")
    m.box((0, 0.0, -0.107), (0.013, 0.018, 0.006), METAL, "weapon")
    hand(m, (0, 0.0, -0.05), "weapon", tilt=0.0)
    return m


WEAPONS = {"pistol": pistol, "rifle": rifle, "knife": knife}


def main() -> None:
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    (out / "models").mkdir(parents=True, exist_ok=True)
    for name, make in WEAPONS.items():
        text = gltf(make(), joints=JOINTS, clips=[], name=name, generator="scripts/make_weapons.py")
        (out / "models" / f"{name}.gltf").write_text(text)


if __name__ == "__main__":
    main()
