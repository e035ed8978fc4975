"""Writes the test files: content is a function of name and offset, so tests
can rebuild the expected bytes (see net/transfer_test_util.h)."""
import os
import sys

D = sys.argv[1]


def content(seed, size):
    # Same generator as ExpectedBytes() in the tests: x = x * 1103515245 + 12345.
    out = bytearray(size)
    x = seed
    for i in range(size):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = (x >> 16) & 0xFF
    return bytes(out)


FILES = {
    "www/files/small.bin": (1, 100000),
    "www/files/big.bin": (2, 3000000),
    "www/files/song.mp3": (3, 50000),
    "www/private/secret.bin": (4, 30000),
    "ftp/pub/music.bin": (5, 1500000),
    "ftp/pub/sub/a.txt": (6, 10),
}
for rel, (seed, size) in FILES.items():
    path = os.path.join(D, rel)
    if not (os.path.exists(path) and os.path.getsize(path) == size):
        with open(path, "wb") as f:
            f.write(content(seed, size))
