#!/usr/bin/env python3
"""Writes the seed corpus of peer_client_fuzz beside this script. Byte 0 picks
the question (0 nick, 1 contents, 2 shared lists, 3 listing, 4 properties,
5 resolve, 6 abort, 7 file); the rest is the server's side of the exchange,
starting with the nick the connection asks first. Little-endian int32 numbers;
a text is int32 L (bytes, one NUL included) and L bytes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, os.pardir, 'scripts'))
from fuzz_seeds import ABORT, element, i32, seed_writer, text  # noqa: E402


seed = seed_writer(__file__, 'peer_client_fuzz')


def write(name, pick, reply):
    seed(name, bytes([pick]) + text('Bob') + reply)


write('nick', 0, text('Bobby'))
write('contents', 1, i32(1) + text('Sub') + i32(2) + text('Song') + text('Tune') + i32(2) +
      element('s.mp3', 'p.bmp', 'h.htm', 'i.ico', '1;-1;-1;500') + element('t.mp3'))
write('shared-lists', 2, i32(2) + text('Rock') + text('r.ico') + i32(3) + text('Rock\\Best') + text('') + i32(0))
write('listing', 3, i32(0) + i32(1) + text('Folder') + text('f.ico') + i32(1) + text('List') + text('l.ico') + i32(2))
write('listing-password', 3, i32(1) + text('share password please') + i32(1) + i32(0) + i32(0))
write('properties', 4, text('a.mp3') + text('a.bmp') + text('a.ico') + text('a.htm') + text('2;-1;-1;95000'))
write('resolve', 5, i32(0) + text('127.0.0.3') + i32(2332) + text('Carol'))
write('abort', 6, ABORT + i32(0))
write('file', 7, i32(10) + i32(0, 10) + b'0123456789' + i32(-1, -1))
write('edge-huge-count', 1, i32(0x7fffffff))
# Huge counts with entries at the bounds of a list reply (paths of MAX_PATH,
# locations of URL length) and one past them.
write('edge-shares-count', 2, i32(30000) + (text('p' * 259) + text('i' * 259) + i32(1)) * 4 + text('x' * 65535))
write('edge-listing-count', 3, i32(0) + i32(100000) + (text('F' * 259) + text('')) * 4 + text('F' * 260))
write('edge-contents-count', 1, i32(100000) + text('S' * 259) * 4 + i32(0) + i32(4) +
      element('u' * 2083) + element('u' * 2084))
