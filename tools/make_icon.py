#!/usr/bin/env python3
"""Draws the Tarnwick icon: data/tarnwick.svg and data/tarnwick.png (256 x 256).

Both come from the same shapes below, so they always agree; run it again after
changing a shape. Needs only the Python standard library."""

import math
import struct
import zlib
from pathlib import Path

SIZE = 256
BACKGROUND = (0x1d, 0x2b, 0x44)
RAMP = (0xf2, 0x8c, 0x28)
FRAME = (0xe0, 0x3a, 0x2e)
WHEEL = (0xf4, 0xf1, 0xea)

# A rounded square, a take-off ramp, and a bike in a wheelie over it.
CORNER = 48
RAMP_POINTS = [(24, 232), (232, 232), (232, 150)]
WHEELS = [((84, 150), 34, 12), ((176, 104), 34, 12)]  # centre, outer radius, tyre width
FRAME_POINTS = [(80, 146), (104, 112), (148, 100), (172, 78), (182, 84), (176, 106), (136, 142)]
RIDER_POINTS = [(106, 114), (126, 70), (142, 76), (128, 116)]
HEAD = ((140, 56), 13)


def inside_rounded_square(x, y):
    cx = min(max(x, CORNER), SIZE - CORNER)
    cy = min(max(y, CORNER), SIZE - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def inside_polygon(x, y, points):
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def in_ring(x, y, centre, radius, width):
    d = math.hypot(x - centre[0], y - centre[1])
    return radius - width <= d <= radius


def colour_at(x, y):
    """The colour at one point, or None outside the icon."""
    if not inside_rounded_square(x, y):
        return None
    for centre, radius, width in WHEELS:
        if in_ring(x, y, centre, radius, width):
            return WHEEL
    head_centre, head_radius = HEAD
    if inside_polygon(x, y, FRAME_POINTS) or inside_polygon(x, y, RIDER_POINTS):
        return FRAME
    if math.hypot(x - head_centre[0], y - head_centre[1]) <= head_radius:
        return WHEEL
    if inside_polygon(x, y, RAMP_POINTS):
        return RAMP
    return BACKGROUND


def png(samples=4):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = samples * samples
            row += bytes([r // a, g // a, b // a, 255 * a // n] if a else [0, 0, 0, 0])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def svg():
    def hexc(c):
        return "#%02x%02x%02x" % c

    def pts(points):
        return " ".join(f"{x},{y}" for x, y in points)

    wheels = "".join(
        f'<circle cx="{c[0]}" cy="{c[1]}" r="{r - w / 2}" fill="none" stroke="{hexc(WHEEL)}" stroke-width="{w}"/>'
        for c, r, w in WHEELS)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">'
            f'<rect width="{SIZE}" height="{SIZE}" rx="{CORNER}" fill="{hexc(BACKGROUND)}"/>'
            f'<polygon points="{pts(RAMP_POINTS)}" fill="{hexc(RAMP)}"/>'
            f'{wheels}'
            f'<polygon points="{pts(FRAME_POINTS)}" fill="{hexc(FRAME)}"/>'
            f'<polygon points="{pts(RIDER_POINTS)}" fill="{hexc(FRAME)}"/>'
            f'<circle cx="{HEAD[0][0]}" cy="{HEAD[0][1]}" r="{HEAD[1]}" fill="{hexc(WHEEL)}"/>'
            '</svg>\n')


if __name__ == "__main__":
    data = Path(__file__).resolve().parent.parent / "data"
    (data / "tarnwick.png").write_bytes(png())
    (data / "tarnwick.svg").write_text(svg())
