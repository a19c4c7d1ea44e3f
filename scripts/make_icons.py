#!/usr/bin/env python3
"""Writes the game's icon at the sizes a desktop asks for: resources/icons/campaign-N.png under
content/ (N = 16 … 256). A crosshair over a dusk-orange disc on a rounded olive tile, drawn from
distance functions with 4×4 samples a pixel, so every size is drawn for its size, not scaled.
`--check` compares with the committed files instead of writing them."""
import math
import pathlib
import sys

from outline_font import png

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources/icons"
SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4


def rounded_square(x, y, half, radius):
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def ring(x, y, radius, width):
    return abs(math.hypot(x, y) - radius) - width / 2


def bar(x, y, x0, x1, width):
    """A horizontal bar from x0 to x1 of the given width, rounded at neither end."""
    return max(x0 - x, x - x1, abs(y) - width / 2)


def crosshair(x, y, stroke):
    arms = min(bar(x, y, 0.18, 0.44, stroke), bar(-x, y, 0.18, 0.44, stroke),
               bar(y, x, 0.18, 0.44, stroke), bar(-y, x, 0.18, 0.44, stroke))
    return min(ring(x, y, 0.30, stroke), arms, math.hypot(x, y) - stroke * 0.9)


def over(dst, colour, alpha):
    r, g, b, a = dst
    out = alpha + a * (1 - alpha)
    if out == 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda c, d: (c * alpha + d * a * (1 - alpha)) / out
    return (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out)


def pixel(x, y, size):
    """(x, y) in -0.5 … 0.5 across the icon; the layers' shapes, back to front."""
    stroke = max(0.055, 1.6 / size)  # a line stays at least about a pixel and a half wide
    tile = rounded_square(x, y, 0.47, 0.12)
    light = 1 - (y + 0.5) * 0.35  # the tile lit from above
    layers = [
        (tile, (int(74 * light), int(86 * light), int(52 * light))),
        (max(tile + 0.035, -(tile + 0.06)), (38, 44, 26)),  # a dark rim inside the edge
        (math.hypot(x, y + 0.02) - 0.33, (226, 122, 40)),
        (crosshair(x, y, stroke) - 0.018, (30, 24, 18)),  # its outline keeps it on the disc
        (crosshair(x, y, stroke), (250, 240, 220)),
    ]
    return layers


def icon(size):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size - 0.5
                    y = (py + (sy + 0.5) / SAMPLES) / size - 0.5
                    p = (0.0, 0.0, 0.0, 0.0)
                    for distance, colour in pixel(x, y, size):
                        if distance < 0:
                            p = over(p, colour, 1.0)
                    acc = [acc[0] + p[0] * p[3], acc[1] + p[1] * p[3], acc[2] + p[2] * p[3],
                           acc[3] + p[3]]
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a * 255) if a > 0
                       else (0, 0, 0, 0))
        rows.append(row)
    return png(size, size, rows)


def main() -> int:
    check = "--check" in sys.argv
    ROOT.mkdir(parents=True, exist_ok=True)
    stale = []
    for size in SIZES:
        data = icon(size)
        file = ROOT / f"campaign-{size}.png"
        if check:
            if not file.exists() or file.read_bytes() != data:
                stale.append(file.name)
        else:
            file.write_bytes(data)
    if stale:
        print("not what scripts/make_icons.py makes: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
