#!/usr/bin/env python3
"""Writes the age-badge pictures under content/resources/My/Textrues/ (pass a folder to write
somewhere else; the test compares): one per age rating the host may report below 18 ("8+",
"12+", "16+" on green, blue and orange) and the badge's own picture ("age"), which the image
shows when no picture exists for the reported rating: "适龄" over "提示" on grey. Each is a
rounded tile with a white rim, the rating in large white letters and "适龄提示" on a darker band,
drawn from the desktop's font by outline_font.py, so the same font file gives the same bytes."""
import math
import pathlib
import sys

from outline_font import coverage, dilate, fit_box, layout, load_font, over, png

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"
SIZE = 128
RIM = 5  # the white rim's width
BAND = 0.72  # where the band under the rating starts, a share of the height
# picture: rating, caption, colour
BADGES = {"8": ("8+", "适龄提示", (46, 160, 67)), "12": ("12+", "适龄提示", (25, 118, 210)),
          "16": ("16+", "适龄提示", (245, 124, 0)), "age": ("适龄", "提示", (120, 120, 120))}


def rounded_rect(x0, y0, x1, y1, r, steps=8):
    """A rectangle with quarter-circle corners of radius r as a polygon."""
    poly = []
    for cx, cy, start in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                          (x0 + r, y0 + r, 180)):
        for k in range(steps + 1):
            a = math.radians(start + 90 * k / steps)
            poly.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly


def shade(colour, k):
    return tuple(c * k for c in colour)


def badge(font, text, caption_text, colour):
    outer = coverage([rounded_rect(1, 1, SIZE - 1, SIZE - 1, 20)], SIZE, SIZE)
    inner = coverage([rounded_rect(RIM + 1, RIM + 1, SIZE - RIM - 1, SIZE - RIM - 1, 16)],
                     SIZE, SIZE)
    band_top = SIZE * BAND
    rating = coverage(fit_box(layout(font, text, 0.02), 18, 16, SIZE - 18, band_top - 8),
                      SIZE, SIZE)
    bold = dilate(rating, 1.2)  # the font has one weight: the rating is thickened
    edge = dilate(rating, 3.2)
    caption = coverage(fit_box(layout(font, caption_text, 0.04), 22, band_top + 6, SIZE - 22,
                               SIZE - RIM - 8), SIZE, SIZE)
    rows = []
    for y in range(SIZE):
        t = y / (SIZE - 1)
        fill = shade(colour, 1.18 - 0.3 * t) if y < band_top else shade(colour, 0.62)
        fill = tuple(min(255.0, c) for c in fill)
        row = []
        for x in range(SIZE):
            p = (0.0, 0.0, 0.0, 0.0)
            p = over(p, (255, 255, 255), outer[y][x])
            p = over(p, fill, inner[y][x])
            p = over(p, shade(colour, 0.4), edge[y][x] * inner[y][x])
            p = over(p, (255, 255, 255), bold[y][x])
            p = over(p, (255, 255, 255), caption[y][x])
            a = p[3]
            row.append((p[0] / a, p[1] / a, p[2] / a, a * 255) if a > 0 else (0, 0, 0, 0))
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main() -> None:
    font = load_font()
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    (out / "My/Textrues").mkdir(parents=True, exist_ok=True)
    for name, (text, caption, colour) in BADGES.items():
        (out / "My/Textrues" / f"{name}.png").write_bytes(badge(font, text, caption, colour))


if __name__ == "__main__":
    main()
