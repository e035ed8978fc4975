#!/usr/bin/env python3
"""Writes the seed corpus of the zip reader beside this script: small archives
made with Python's zipfile (stored and deflated entries, folders, an empty
entry, a comment) and a few written byte by byte (an escaping entry name, a
truncated archive, an end record alone). Seeds are small so that a fuzz run
mutates them quickly."""
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'zip_archive_fuzz')


def write(name, data):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


def archive(entries, comment=b''):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w') as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, date_time=(2000, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
        z.comment = comment
    return buf.getvalue()


def raw(name, data):
    """One stored entry written by hand, so the name is kept exactly."""
    crc = zlib.crc32(data) & 0xFFFFFFFF
    n = name.encode()
    local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0, crc, len(data), len(data), len(n), 0) + n + data
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 0, 0, 0, crc, len(data), len(data),
                          len(n), 0, 0, 0, 0, 0, 0) + n
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local), 0)
    return local + central + end


S, D = zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED
write('stored.zip', archive([('RAPLUG.DLL', b'MZ' + bytes(range(40)), S)]))
write('deflated.zip', archive([('readme.txt', b'plug-in ' * 20, D), ('sub/', b'', S), ('sub/a.bin', b'\0' * 64, D)]))
write('empty-entry.zip', archive([('empty.txt', b'', D)], comment=b'a comment'))
write('escaping-name.zip', raw('../evil.txt', b'x'))
write('truncated.zip', archive([('a.txt', b'abcdef' * 10, D)])[:-30])
write('end-only.zip', struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 0, 0, 0, 0, 0))
