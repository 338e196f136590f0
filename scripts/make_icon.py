#!/usr/bin/env python3
"""Draws Parvel's icon: a speech bubble on a rounded blue square with an envelope inside it
(chat that brings mail). Writes resources/icons/parvel.svg and PNG copies in the usual
sizes, rasterised here from the same shapes so that nothing but Python is needed.
Run it again after changing a shape and commit the result."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons")
SIZES = [16, 24, 32, 48, 64, 128, 256]

# Shapes on a 256 x 256 canvas, painted in this order.
BLUE, DARK, WHITE, ORANGE = (0x2a, 0x6f, 0xdb), (0x1b, 0x3f, 0x8f), (0xff, 0xff, 0xff), (0xf5, 0x9e, 0x0b)
SQUARE = (8, 8, 248, 248, 48)            # x0, y0, x1, y1, corner radius
BUBBLE = (40, 52, 216, 180, 28)
TAIL = ((70, 176), (70, 224), (118, 176))
LETTER = (72, 80, 184, 152, 6)
FLAP = ((72, 84), (128, 124), (184, 84))  # the envelope's fold, a thick line


def in_rounded(x, y, r):
    x0, y0, x1, y1, c = r
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + c), x1 - c)
    cy = min(max(y, y0 + c), y1 - c)
    return (x - cx) ** 2 + (y - cy) ** 2 <= c * c


def in_triangle(x, y, t):
    (ax, ay), (bx, by), (cx, cy) = t
    d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
    d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
    d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def near_segment(x, y, a, b, w):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= w * w


def colour_at(x, y):
    if near_segment(x, y, FLAP[0], FLAP[1], 7) or near_segment(x, y, FLAP[1], FLAP[2], 7):
        if in_rounded(x, y, LETTER):
            return DARK + (255,)
    if in_rounded(x, y, LETTER):
        return ORANGE + (255,)
    if in_rounded(x, y, BUBBLE) or in_triangle(x, y, TAIL):
        return WHITE + (255,)
    if in_rounded(x, y, SQUARE):
        return BLUE + (255,)
    return (0, 0, 0, 0)


def png(size):
    n = 4  # samples per axis and pixel
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) * 256 / size, (py + (sy + 0.5) / n) * 256 / size)
                    for k in range(3):
                        acc[k] += c[k] * c[3]
                    acc[3] += c[3]
            a = acc[3]
            row += bytes([acc[0] // a, acc[1] // a, acc[2] // a, a // (n * n)] if a else [0, 0, 0, 0])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def svg():
    def rect(r, fill):
        x0, y0, x1, y1, c = r
        return f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{c}" fill="{fill}"/>'

    def hexc(c):
        return "#%02x%02x%02x" % c

    tail = " ".join(f"{x},{y}" for x, y in TAIL)
    flap = " ".join(f"{x},{y}" for x, y in FLAP)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            f'  {rect(SQUARE, hexc(BLUE))}\n'
            f'  {rect(BUBBLE, hexc(WHITE))}\n'
            f'  <polygon points="{tail}" fill="{hexc(WHITE)}"/>\n'
            f'  {rect(LETTER, hexc(ORANGE))}\n'
            f'  <polyline points="{flap}" fill="none" stroke="{hexc(DARK)}" stroke-width="14" '
            'stroke-linecap="round" stroke-linejoin="round"/>\n'
            '</svg>\n')


def main():
    os.makedirs(HERE, exist_ok=True)
    with open(os.path.join(HERE, "parvel.svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(HERE, f"parvel-{size}.png"), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
