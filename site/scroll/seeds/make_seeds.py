#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_thumb_path: small thumb path files (8 bytes
a point, x then y, 32-bit signed little-endian) and a few edge cases."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fuzz_thumb_path')


def points(pts):
    return b''.join(struct.pack('<ii', x, y) for x, y in pts)


SEEDS = {
    'line.pth': points([(i, 0) for i in range(40)]),
    'diagonal.pth': points([(i, i) for i in range(30)]),
    'loop.pth': points([(i, 0) for i in range(20)] + [(19 - i, 4) for i in range(20)]),
    'trailing.pth': points([(1, 2), (-3, 400)]) + b'\x09\x00\x00\x00',
    'one.pth': points([(5, 7)]),
    'short.pth': b'\x01\x02\x03',
    'limits.pth': points([(32767, -32767), (0, 32767)]),
    'too_far.pth': points([(32768, 0)]),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)
