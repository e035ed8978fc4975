"""Helpers of the seed generators (<folder>/seeds/make_seeds.py): the peer
protocol's wire fields and writing a target's seed files. A generator imports
this module after putting the repository's scripts/ folder on sys.path."""
import os
import struct

# The peer protocol's abort marker.
ABORT = bytes([0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32])


def i32(*values):
    """Little-endian int32 numbers, as every number on the wire."""
    return b''.join(struct.pack('<i', v) for v in values)


def text(s):
    """A wire text: int32 L (bytes, one NUL included) and the L bytes."""
    b = s.encode('latin-1') + b'\0'
    return i32(len(b)) + b


def element(path, image='', html='', icon='', adv=''):
    """An element block of the contents reply: int32 size, five NUL-ended texts."""
    body = b''.join(s.encode('latin-1') + b'\0' for s in (path, image, html, icon, adv))
    return i32(len(body)) + body


def seed_writer(script, target):
    """A function name, bytes -> writes <script's folder>/<target>/<name>."""
    folder = os.path.join(os.path.dirname(os.path.abspath(script)), target)
    os.makedirs(folder, exist_ok=True)

    def write(name, data):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)

    return write
