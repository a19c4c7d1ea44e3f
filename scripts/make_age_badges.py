#!/usr/bin/env python3
"""Writes the age-badge pictures under content/resources/My/Textrues/: one small solid PNG per
age rating the host may report below 18 (8, 12, 16) and the badge's own picture ("age"), which
the image shows when no picture exists for the reported rating."""
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "content/resources/My/Textrues"
SIZE = 16
BADGES = {"8": (46, 160, 67), "12": (25, 118, 210), "16": (245, 124, 0), "age": (120, 120, 120)}


def chunk(kind: bytes, data: bytes) -> bytes:
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rgb) -> bytes:
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB
    row = b"\x00" + bytes(rgb) * SIZE
    pixels = zlib.compress(row * SIZE, 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    for name, rgb in BADGES.items():
        (OUT / f"{name}.png").write_bytes(png(rgb))


if __name__ == "__main__":
    main()
