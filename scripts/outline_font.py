"""Text drawn from the outlines of the desktop's own font (Debian's fonts-wqy-microhei) for the
pictures the scripts make: a TrueType outline reader, an anti-aliased scanline rasterizer and
the few mask operations the pictures are composed of, in plain Python, so the same font file
gives the same bytes."""
import math
import pathlib
import struct
import zlib

FONT = pathlib.Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
SUBSAMPLES = 8  # scanlines per pixel row
CURVE_STEPS = 12  # line pieces per quadratic curve


def load_font():
    if not FONT.exists():
        raise SystemExit(f"{FONT} is missing: install fonts-wqy-microhei (scripts/deps.sh)")
    return Font(FONT.read_bytes())


def chunk(kind: bytes, data: bytes) -> bytes:
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(w, h, pixels) -> bytes:
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(bytes(max(0, min(255, int(round(c)))) for c in p))
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


class Font:
    """The glyph outlines, advances and character map of the first font of a TrueType file."""

    def __init__(self, data: bytes):
        self.data = data
        base = struct.unpack(">I", data[12:16])[0] if data[:4] == b"ttcf" else 0
        count = struct.unpack(">H", data[base + 4:base + 6])[0]
        self.tables = {}
        for i in range(count):
            rec = base + 12 + 16 * i
            tag = data[rec:rec + 4].decode("latin-1")
            self.tables[tag] = struct.unpack(">II", data[rec + 8:rec + 16])
        head = self.table("head")
        self.units = struct.unpack(">H", head[18:20])[0]
        self.long_loca = struct.unpack(">h", head[50:52])[0] == 1
        self.glyphs = struct.unpack(">H", self.table("maxp")[4:6])[0]
        self.metrics = struct.unpack(">H", self.table("hhea")[34:36])[0]
        self.cmap = self.read_cmap()

    def table(self, tag):
        if tag not in self.tables:
            raise SystemExit(f"{FONT}: no '{tag}' table")
        offset, length = self.tables[tag]
        return self.data[offset:offset + length]

    def read_cmap(self):
        cmap = self.table("cmap")
        best = None
        for i in range(struct.unpack(">H", cmap[2:4])[0]):
            platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
            fmt = struct.unpack(">H", cmap[offset:offset + 2])[0]
            if platform == 3 and encoding in (1, 10) and fmt in (4, 12):
                if best is None or fmt == 12:
                    best = (fmt, offset)
        if best is None:
            raise SystemExit(f"{FONT}: no Unicode character map")
        fmt, at = best
        table = {}
        if fmt == 12:
            groups = struct.unpack(">I", cmap[at + 12:at + 16])[0]
            for g in range(groups):
                first, last, glyph = struct.unpack(">III", cmap[at + 16 + 12 * g:at + 28 + 12 * g])
                for c in range(first, last + 1):
                    table[c] = glyph + c - first
            return table
        segs = struct.unpack(">H", cmap[at + 6:at + 8])[0] // 2
        ends = struct.unpack(f">{segs}H", cmap[at + 14:at + 14 + 2 * segs])
        starts_at = at + 16 + 2 * segs
        starts = struct.unpack(f">{segs}H", cmap[starts_at:starts_at + 2 * segs])
        deltas = struct.unpack(f">{segs}h", cmap[starts_at + 2 * segs:starts_at + 4 * segs])
        range_at = starts_at + 4 * segs
        ranges = struct.unpack(f">{segs}H", cmap[range_at:range_at + 2 * segs])
        for s in range(segs):
            for c in range(starts[s], ends[s] + 1):
                if c == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    glyph = (c + deltas[s]) & 0xFFFF
                else:
                    ga = range_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                    glyph = struct.unpack(">H", cmap[ga:ga + 2])[0]
                    glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                table[c] = glyph
        return table

    def glyph_of(self, char):
        glyph = self.cmap.get(ord(char), 0)
        if glyph == 0:
            raise SystemExit(f"{FONT}: no glyph for {char!r}")
        return glyph

    def advance(self, glyph):
        hmtx = self.table("hmtx")
        i = min(glyph, self.metrics - 1)
        return struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0]

    def contours(self, glyph):
        """The glyph's closed outlines: lists of (x, y, on_curve) in font units."""
        loca = self.table("loca")
        if self.long_loca:
            start, end = struct.unpack(">II", loca[4 * glyph:4 * glyph + 8])
        else:
            start, end = (2 * v for v in struct.unpack(">HH", loca[2 * glyph:2 * glyph + 4]))
        if start == end:
            return []
        g = self.table("glyf")[start:end]
        count = struct.unpack(">h", g[0:2])[0]
        if count < 0:
            return self.composite(g)
        ends = struct.unpack(f">{count}H", g[10:10 + 2 * count])
        points = ends[-1] + 1
        at = 10 + 2 * count
        at += 2 + struct.unpack(">H", g[at:at + 2])[0]  # skip the hinting instructions
        flags = []
        while len(flags) < points:
            f = g[at]
            at += 1
            flags.append(f)
            if f & 8:
                flags.extend([f] * g[at])
                at += 1
        coords = []
        for short_bit, same_bit in ((2, 16), (4, 32)):
            values, v = [], 0
            for f in flags:
                if f & short_bit:
                    d = g[at]
                    at += 1
                    v += d if f & same_bit else -d
                elif not f & same_bit:
                    v += struct.unpack(">h", g[at:at + 2])[0]
                    at += 2
                values.append(v)
            coords.append(values)
        out, first = [], 0
        for last in ends:
            out.append([(coords[0][i], coords[1][i], bool(flags[i] & 1)) for i in range(first, last + 1)])
            first = last + 1
        return out

    def composite(self, g):
        out, at, more = [], 10, True
        while more:
            flags, glyph = struct.unpack(">HH", g[at:at + 4])
            at += 4
            if flags & 1:
                dx, dy = struct.unpack(">hh", g[at:at + 4])
                at += 4
            else:
                dx, dy = struct.unpack(">bb", g[at:at + 2])
                at += 2
            if not flags & 2:
                raise SystemExit(f"{FONT}: composite glyph {glyph} placed by points, not handled")
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            if flags & 8:
                a = d = struct.unpack(">h", g[at:at + 2])[0] / 16384
                at += 2
            elif flags & 0x40:
                a, d = (v / 16384 for v in struct.unpack(">hh", g[at:at + 4]))
                at += 4
            elif flags & 0x80:
                a, b, c, d = (v / 16384 for v in struct.unpack(">hhhh", g[at:at + 8]))
                at += 8
            for contour in self.contours(glyph):
                out.append([(a * x + c * y + dx, b * x + d * y + dy, on) for x, y, on in contour])
            more = bool(flags & 0x20)
        return out


def flatten(contour):
    """A closed outline of on- and off-curve points as a polygon."""
    n = len(contour)
    if n < 2:
        return []
    pts = [(x, y) for x, y, _ in contour]
    on = [o for _, _, o in contour]
    # Start at an on-curve point (or the midpoint of two off-curve ones).
    if on[0]:
        start = pts[0]
    elif on[-1]:
        start = pts[-1]
    else:
        start = ((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2)
    poly, cur, ctrl = [start], start, None
    for i in range(n + 1):
        p, is_on = pts[i % n], on[i % n]
        if i == 0 and is_on:
            continue
        if is_on:
            if ctrl is None:
                poly.append(p)
            else:
                poly.extend(curve(cur, ctrl, p))
                ctrl = None
            cur = p
        elif ctrl is None:
            ctrl = p
        else:
            mid = ((ctrl[0] + p[0]) / 2, (ctrl[1] + p[1]) / 2)
            poly.extend(curve(cur, ctrl, mid))
            cur, ctrl = mid, p
    if ctrl is not None:
        poly.extend(curve(cur, ctrl, start))
    return poly


def curve(p0, p1, p2):
    out = []
    for k in range(1, CURVE_STEPS + 1):
        t = k / CURVE_STEPS
        u = 1 - t
        out.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return out


def coverage(polygons, w, h):
    """Anti-aliased coverage 0..1 of the polygons (pixel coordinates, y down), non-zero rule:
    SUBSAMPLES scanlines a row, exact coverage across each span."""
    edges = []
    for poly in polygons:
        for i in range(len(poly)):
            (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % len(poly)]
            if y0 != y1:
                edges.append((x0, y0, x1, y1, 1 if y1 > y0 else -1))
    rows = [[0.0] * w for _ in range(h)]
    weight = 1.0 / SUBSAMPLES
    for py in range(h):
        row = rows[py]
        for s in range(SUBSAMPLES):
            y = py + (s + 0.5) / SUBSAMPLES
            hits = []
            for x0, y0, x1, y1, wind in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    hits.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), wind))
            if not hits:
                continue
            hits.sort()
            winding = 0
            for i in range(len(hits) - 1):
                winding += hits[i][1]
                if winding != 0:
                    span(row, hits[i][0], hits[i + 1][0], weight, w)
    return [[min(1.0, v) for v in row] for row in rows]


def span(row, a, b, weight, w):
    a, b = max(0.0, a), min(float(w), b)
    if b <= a:
        return
    ia, ib = int(a), int(b)
    if ia == ib:
        row[ia] += (b - a) * weight
        return
    row[ia] += (ia + 1 - a) * weight
    for x in range(ia + 1, ib):
        row[x] += weight
    if ib < w:
        row[ib] += (b - ib) * weight


def layout(font, text, spacing):
    """The text's outlines in font units on one baseline, letters `spacing` em apart."""
    polys, pen = [], 0.0
    for char in text:
        glyph = font.glyph_of(char)
        for contour in font.contours(glyph):
            polys.append([(x + pen, y) for x, y in flatten(contour)])
        pen += font.advance(glyph) + spacing * font.units
    return polys


def fit(polys, w, h, margin):
    """Scales and centres the outlines into the picture, flipping y to point down."""
    return fit_box(polys, margin, margin, w - margin, h - margin)


def fit_box(polys, x0, y0, x1, y1):
    """Scales the outlines to fit the box (pixel coordinates, y down) and centres them there."""
    xs = [x for p in polys for x, _ in p]
    ys = [y for p in polys for _, y in p]
    scale = min((x1 - x0) / (max(xs) - min(xs)), (y1 - y0) / (max(ys) - min(ys)))
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    return [[((x0 + x1) / 2 + (x - cx) * scale, (y0 + y1) / 2 - (y - cy) * scale) for x, y in p]
            for p in polys]


def dilate(mask, radius):
    """Grey-scale dilation by a disc: the letters' outline grown by `radius` pixels."""
    h, w = len(mask), len(mask[0])
    out = [row[:] for row in mask]
    r = int(math.ceil(radius))
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            d = math.hypot(dx, dy)
            if (dx, dy) == (0, 0) or d > radius + 0.5:
                continue
            k = min(1.0, radius + 0.5 - d)  # soft rim
            for y in range(max(0, -dy), min(h, h - dy)):
                src, dst = mask[y + dy], out[y]
                lo, hi = max(0, -dx), min(w, w - dx)
                shifted = [v * k for v in src[lo + dx:hi + dx]]
                dst[lo:hi] = list(map(max, dst[lo:hi], shifted))
    return out


def shift(mask, dx, dy):
    h, w = len(mask), len(mask[0])
    out = [[0.0] * w for _ in range(h)]
    for y in range(h):
        sy = y - dy
        if 0 <= sy < h:
            for x in range(max(0, dx), min(w, w + dx)):
                out[y][x] = mask[sy][x - dx]
    return out


def over(dst, colour, alpha):
    """Puts a colour of the given coverage over a premultiplied pixel."""
    r, g, b, a = dst
    return (colour[0] * alpha + r * (1 - alpha), colour[1] * alpha + g * (1 - alpha),
            colour[2] * alpha + b * (1 - alpha), alpha + a * (1 - alpha))
