#!/usr/bin/env python3
"""Writes the title logo of the start screen, one picture per language: ui/logo_zh.png and
ui/logo_en.png under content/resources/ (pass a folder to write somewhere else; the test
compares). The letters are drawn from the outlines of the desktop's own font (Debian's
fonts-wqy-microhei) by the rasterizer of outline_font.py, so the same font file gives the same
bytes."""
import pathlib
import sys

from outline_font import coverage, dilate, fit, layout, load_font, over, png, shift

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"
WIDTH, HEIGHT = 640, 176
MARGIN = 18
LOGOS = {"logo_zh": ("战役", 0.12), "logo_en": ("CAMPAIGN", 0.06)}  # text, letter spacing (em)


def logo(font, text, spacing):
    letters = coverage(fit(layout(font, text, spacing), WIDTH, HEIGHT, MARGIN), WIDTH, HEIGHT)
    rim = dilate(letters, 4.0)
    shadow = shift(dilate(letters, 5.0), 4, 6)
    top, bottom = (255, 222, 120), (214, 96, 24)  # gold into burnt orange
    rows = []
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        fill = tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))
        shine = 1.0 + 0.25 * max(0.0, 1 - abs(t - 0.38) * 8)  # a light band across the letters
        fill = tuple(min(255.0, c * shine) for c in fill)
        row = []
        for x in range(WIDTH):
            p = (0.0, 0.0, 0.0, 0.0)
            p = over(p, (0, 0, 0), shadow[y][x] * 0.55)
            p = over(p, (38, 24, 12), rim[y][x])
            p = over(p, fill, letters[y][x])
            a = p[3]
            row.append((p[0] / a, p[1] / a, p[2] / a, a * 255) if a > 0 else (0, 0, 0, 0))
        rows.append(row)
    return png(WIDTH, HEIGHT, rows)


def main() -> None:
    font = load_font()
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    (out / "ui").mkdir(parents=True, exist_ok=True)
    for name, (text, spacing) in LOGOS.items():
        (out / "ui" / f"{name}.png").write_bytes(logo(font, text, spacing))


if __name__ == "__main__":
    main()
