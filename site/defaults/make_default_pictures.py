#!/usr/bin/env python3
"""Writes the pictures of the default site into a program folder:
   make_default_pictures.py <program folder>
The main page's background: a 320 x 120 bitmap, a vertical blue gradient with a
lighter frame two pixels wide."""
import os
import struct
import sys

W, H = 320, 120


def pixel(x, y):
    if x < 2 or y < 2 or x >= W - 2 or y >= H - 2:
        return (200, 170, 120)  # B, G, R
    t = y / (H - 1)
    return (int(140 - 60 * t), int(60 - 30 * t), int(20 + 10 * t))


def write_bmp(path):
    stride = (W * 3 + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(W):
            row += bytes(pixel(x, y))
        row += b"\0" * (stride - W * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    write_bmp(os.path.join(sys.argv[1], "Pictures", "Default", "back.bmp"))
