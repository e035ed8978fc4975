#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_pcl_reader beside this script: picture
collections (int32 count, then per picture a 58-byte descriptor {int32 data
offset, int32 size counting the descriptor, name[50]} followed by the BMP
file), little-endian."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp24(width, height, fill=b'\x10\x20\x30', declared=None):
    stride = (width * 3 + 3) & ~3
    pixels = (fill * width).ljust(stride, b'\0') * height
    w, h = declared or (width, height)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return b'BM' + struct.pack('<IHHI', 54 + len(pixels), 0, 0, 54) + info + pixels


def collection(entries, count=None):
    out = bytearray(struct.pack('<i', len(entries) if count is None else count))
    for name, data in entries:
        pos = len(out)
        out += struct.pack('<ii', pos + 58, 58 + len(data)) + name.encode().ljust(50, b'\0') + data
    return bytes(out)


def write(name, data):
    d = os.path.join(HERE, 'fuzz_pcl_reader')
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


write('two-pictures', collection([('Button', bmp24(3, 2)), ('Button Down', bmp24(1, 1, b'\xff\xff\xff'))]))
write('empty', collection([]))
write('count-short', collection([('One', bmp24(2, 2))], count=3))
write('edge-bad-offset', collection([('A', bmp24(1, 1))])[:4] + struct.pack('<i', 999) + collection([('A', bmp24(1, 1))])[8:])
write('edge-huge-picture', collection([('Huge', bmp24(1, 1, declared=(65535, 65535)))]))
