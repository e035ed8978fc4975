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

# A 5 GB file that is a hole but for its last 100000 bytes (content of seed 7):
# shows sizes and offsets past 4 GB over HTTP and FTP without writing 5 GB.
# The FTP root shares it through a hard link, in a folder of its own (the
# listing tests count the entries of /pub).
HUGE_SIZE = 5 * 1024 * 1024 * 1024
HUGE_TAIL = 100000
huge = os.path.join(D, "www/files/huge.bin")
if not (os.path.exists(huge) and os.path.getsize(huge) == HUGE_SIZE):
    with open(huge, "wb") as f:
        f.truncate(HUGE_SIZE - HUGE_TAIL)
        f.seek(HUGE_SIZE - HUGE_TAIL)
        f.write(content(7, HUGE_TAIL))
ftp_huge = os.path.join(D, "ftp/huge/huge.bin")
os.makedirs(os.path.dirname(ftp_huge), exist_ok=True)
if os.path.exists(ftp_huge) and not os.path.samefile(ftp_huge, huge):
    os.unlink(ftp_huge)
if not os.path.exists(ftp_huge):
    os.link(huge, ftp_huge)
