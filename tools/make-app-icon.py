#!/usr/bin/env python3
"""Writes the Windows programs' icon: a snow-capped mountain under a sky, at 16, 32, 48 and 64 pixels
in 256 colours. Usage: make-app-icon.py OUTPUT.ico"""
import struct
import sys

SIZES = (16, 32, 48, 64)
# Palette entries used: sky, far sky, rock, shade, snow, grass.
COLOURS = [(86, 140, 210), (150, 190, 235), (120, 108, 96), (78, 70, 64), (245, 246, 250), (70, 120, 50)]


def pixel(x, y, n):
    u = x / (n - 1)
    v = 1.0 - y / (n - 1)  # 0 at the bottom
    peak = 0.85 - 1.5 * abs(u - 0.55)
    side = 0.55 - 1.2 * abs(u - 0.2)
    ground = max(peak, side, 0.18)
    if v > ground:
        return 1 if v > 0.7 else 0
    if v < 0.18:
        return 5
    if v > 0.62 and ground == peak:
        return 4
    return 3 if u > 0.55 else 2


def image(n):
    row_bytes = n  # 8 bits a pixel, n is a multiple of 4
    mask_row = ((n + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 8, 0, n * row_bytes + n * mask_row, 0, 0, 256, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in COLOURS)
    palette += b"\0\0\0\0" * (256 - len(COLOURS))
    rows = b"".join(bytes(pixel(x, y, n) for x in range(n)) for y in reversed(range(n)))
    mask = b"\0" * (n * mask_row)
    return header + palette + rows + mask


def main():
    images = [image(n) for n in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
