#!/usr/bin/env python3
"""Writes the seed corpus of net_peer_read_fuzz beside this script: replies of a
peer to the file command (int32 file size, then blocks of int32 offset, int32
length and the bytes, ended by -1 -1), numbers little-endian."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, 'scripts'))
from fuzz_seeds import i32, seed_writer  # noqa: E402


write = seed_writer(__file__, 'net_peer_read_fuzz')


def block(offset, data):
    return i32(offset, len(data)) + data


write('whole', i32(10) + block(0, b'0123456789') + i32(-1, -1))
write('two-blocks', i32(30) + block(0, b'a' * 20) + block(20, b'b' * 10) + i32(-1, -1))
write('out-of-order', i32(12) + block(6, b'second') + block(0, b'first!') + i32(-1, -1))
write('empty-file', i32(0) + i32(-1, -1))
write('refused', i32(-1))
write('edge-past-end', i32(8) + block(4, b'12345678'))
write('edge-early-end', i32(100) + block(0, b'x' * 10) + i32(-1, -1))
