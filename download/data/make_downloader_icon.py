#!/usr/bin/env python3
"""Draws the downloader's tray icon (16 x 16, 32 bits): a green arrow pointing
down onto a grey tray. Writes downloader.ico to the folder given (default:
beside this script)."""
import os
import struct
import sys

W = H = 16


def pixel(x, y):
    # The tray: a grey bar along the bottom.
    if 12 <= y <= 14 and 1 <= x <= 14:
        return (0x60, 0x60, 0x60, 0xFF)
    # The arrow's shaft and head.
    if 1 <= y <= 6 and 6 <= x <= 9:
        return (0x20, 0xA0, 0x20, 0xFF)
    if 7 <= y <= 11 and abs(x - 7.5) <= 11 - y + 0.5:
        return (0x20, 0xA0, 0x20, 0xFF)
    return (0, 0, 0, 0)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rows = []
    for y in range(H - 1, -1, -1):  # bottom row first
        for x in range(W):
            r, g, b, a = pixel(x, y)
            rows.append(struct.pack("<BBBB", b, g, r, a))
    xor = b"".join(rows)
    mask_row = 4  # 16 bits padded to 32
    mask = bytes(mask_row * H)  # alpha decides; the AND mask keeps every pixel
    header = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", W, H, 0, 0, 1, 32, len(image), 22) + image
    with open(os.path.join(folder, "downloader.ico"), "wb") as f:
        f.write(ico)


if __name__ == "__main__":
    main()
