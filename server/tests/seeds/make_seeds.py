#!/usr/bin/env python3
"""Writes the seed corpus of the server's command-loop fuzz target (server/tests).

Run from anywhere; the files land beside this script. Every number on the wire
is a little-endian int32; a text is int32 L (bytes, one NUL included) and L bytes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, os.pardir, 'scripts'))
from fuzz_seeds import ABORT, i32, seed_writer, text  # noqa: E402


def user_record(uid, nick, host='127.0.0.2', port=2332):
    r = bytearray(176)
    r[0:12] = i32(uid, 7, 9)
    r[13:13 + len(host)] = host.encode()
    r[44:48] = i32(port)
    r[48:48 + len(nick)] = nick.encode()
    r[63:66] = b'Bob'
    r[93:105] = b'bob@mail.test'[:12]
    r[123:128] = b'hello'
    return bytes(r)


session_seed = seed_writer(__file__, 'peer_session_fuzz')

# peer_session_fuzz: byte 0 flags (1 name server, 2 hold open), byte 1 chunk
# length, then the request stream as a client sends it.
def session(flags, chunk, body):
    return bytes([flags, chunk]) + body


session_seed('browse', session(0, 15, i32(23) + text('Alice') + i32(0) + i32(1) +
                                             i32(5) + text('Rock') + i32(22) + i32(21) + i32(24) + i32(12)))
session_seed('file', session(2, 3, i32(7) + text('f') + i32(4096) + i32(0, 100) +
                                           i32(20000, 4096) + i32(-1, -1) + i32(12)))
session_seed('file-missing', session(0, 7, i32(7) + text('nope') + i32(20000)))
session_seed('name-server', session(1, 15, i32(15) + i32(176) + user_record(0, 'Bob') +
                                                  i32(19) + i32(1) + i32(20) + i32(0, 10) + i32(18) +
                                                  i32(176) + user_record(1, 'Bob2') + i32(16) + i32(1, 7) +
                                                  i32(17) + i32(176) + user_record(1, 'Bob') + i32(12)))
session_seed('abort', session(2, 1, ABORT + i32(0) + ABORT[:5]))
session_seed('edge-bad-lengths', session(1, 4, i32(23) + i32(-5) + i32(15) + i32(175) + i32(7) +
                                                       text('f') + i32(0)))
