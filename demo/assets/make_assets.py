#!/usr/bin/env python3
"""Writes the demo's data files into this directory:

particleTGA.tga  64 x 64, 32-bit uncompressed true-color TGA: a white particle
                 whose alpha falls smoothly from opaque at the centre to 0 at the
                 rim of the inscribed circle (and stays 0 in the corners).
newicon3.bmp     32 x 32, 24-bit uncompressed BMP window icon: a red, a green and
                 a blue dot on black, the colors the demo's particles pass through.

Standard library only; the output is the same on every run.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

PARTICLE_SIZE = 64
ICON_SIZE = 32


def particle_alpha(x, y, size):
    """(1 - (r/R)^2)^2: 1 at the centre, 0 with zero slope at radius R."""
    centre = (size - 1) / 2.0
    radius = size / 2.0
    r2 = ((x - centre) ** 2 + (y - centre) ** 2) / (radius * radius)
    if r2 >= 1.0:
        return 0
    return round(255 * (1.0 - r2) ** 2)


def particle_tga(size):
    header = struct.pack(
        "<BBB5sHHHHBB",
        0,             # no identification field
        0,             # no colour map
        2,             # uncompressed true-colour
        bytes(5),      # colour-map fields
        0, 0,          # origin
        size, size,
        32,            # bits per pixel
        8,             # 8 alpha bits; rows bottom-up (the image is symmetric anyway)
    )
    body = bytearray()
    for y in range(size):
        for x in range(size):
            body += bytes((255, 255, 255, particle_alpha(x, y, size)))  # B, G, R, A
    return header + bytes(body)


# Dots as (centre x, centre y, radius, (R, G, B)) in image coordinates, y down.
ICON_DOTS = (
    (16.0, 9.0, 6.0, (255, 40, 40)),
    (9.0, 22.0, 6.0, (40, 230, 40)),
    (23.0, 22.0, 6.0, (50, 90, 255)),
)
SUPERSAMPLES = 4


def icon_pixel(x, y):
    """Colour of pixel (x, y), edges smoothed by averaging sub-samples."""
    total = [0.0, 0.0, 0.0]
    for sy in range(SUPERSAMPLES):
        for sx in range(SUPERSAMPLES):
            px = x + (sx + 0.5) / SUPERSAMPLES
            py = y + (sy + 0.5) / SUPERSAMPLES
            for cx, cy, r, color in ICON_DOTS:
                if math.hypot(px - cx, py - cy) <= r:
                    for i in range(3):
                        total[i] += color[i]
                    break
    n = SUPERSAMPLES * SUPERSAMPLES
    return tuple(round(c / n) for c in total)


def icon_bmp(size):
    row_bytes = (size * 3 + 3) // 4 * 4
    pixel_bytes = row_bytes * size
    offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", offset + pixel_bytes, 0, 0, offset)
    info_header = struct.pack(
        "<IiiHHIIiiII",
        40,            # BITMAPINFOHEADER
        size, size,    # positive height: rows stored bottom-up
        1, 24,
        0,             # BI_RGB, uncompressed
        pixel_bytes,
        2835, 2835,    # 72 dpi
        0, 0,
    )
    body = bytearray()
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            r, g, b = icon_pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        body += row
    return file_header + info_header + bytes(body)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    write("particleTGA.tga", particle_tga(PARTICLE_SIZE))
    write("newicon3.bmp", icon_bmp(ICON_SIZE))


if __name__ == "__main__":
    main()
