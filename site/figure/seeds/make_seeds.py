#!/usr/bin/env python3
"""Writes the seed corpora of the figure's file readers: small programs
assembled from the source form, move and pose files of the full layout with a
few records filled in, and short or odd files."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "data"))
import figure_asm  # noqa: E402


def write(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


PROGRAMS = {
    "loop.mcd": """
        top: LISTEN 1
             IF R0 quiet
             MOVEMENT 255 2 30
             PAUSE 5
             GOTO 200 top
        quiet: EXIT
    """,
    "field.mcd": """
        CREATEFIELD "Interface4"
        CREATESUBFIELD 0 "_SimpleButton" 32767 "LIMIT" ""
        CREATESUBFIELD 3 "DANCEPAVILON" 0 "GOAL" "Danceprog"
        RANDOMMOVE
        EXITTHREAD
    """,
    "counters.mcd": """
        a: SETCOORDS 40 R3
           BEGIN 100 b
           MOVEMENT 128 3 R1
        b: END 4 a
           IF R1 +2
           MBYESNO 1
           GOTO 255 +0
    """,
    "tip.mcd": "MBOK\nPAUSE 200\nEXIT\n",
}
for name, source in PROGRAMS.items():
    write("fuzz_figure_program", name, figure_asm.assemble(source, name))
bad_header = struct.pack("<hh", -1, 5) + bytes(97)
write("fuzz_figure_program", "negative_count.mcd", bad_header)
write("fuzz_figure_program", "cut.mcd", figure_asm.assemble("PAUSE 1\nPAUSE 2\n")[:130])
bad_ops = struct.pack("<hh", 3, 0) + bytes(97) + struct.pack("<10h", 12, 0, 0, 0, 0, 1, 0, 12, 0, 0) \
    + struct.pack("<10h", 0, 255, 1, 0, 0, -14, 0, 0, 0, 0) + struct.pack("<10h", 99, *([0] * 9))
write("fuzz_figure_program", "bad_operands.mcd", bad_ops)


def move(duration=600, sx=1, sy=1, dx=9, dy=0, masks=(3, 3, 3, 3), weights=(), first=1, count=3, mask=()):
    rec = struct.pack("<10i", duration, sx, sy, dx, dy, 0, *masks)
    w = list(weights) + [0.0] * (26 - len(weights))
    rec += struct.pack("<26f", *w) + bytes(164) + struct.pack("<ii", first, count) + bytes(284)
    m = list(mask) + [0] * (225 - len(mask))
    rec += struct.pack("<225b", *m) + bytes(3)
    assert len(rec) == 828
    return rec


moves = [move(first=1 + 3 * k, weights=[1.0] * 26, mask=[1, 2, 3, 10, -1]) for k in range(66)]
write("fuzz_figure_moves", "walk.mvs", b"".join(moves))
odd = [move(duration=-1, sx=-5, first=347, count=3, masks=(16, -1, 40, 2), weights=[float("nan"), -2.0, 1e30]),
       move(first=0, count=2**31 - 1)] + [move()] * 64
write("fuzz_figure_moves", "odd.mvs", b"".join(odd))
write("fuzz_figure_moves", "short.mvs", b"".join(moves)[:828 * 3 + 5])

pose = struct.pack("<55h", *[(i * 7) % 40 - 20 for i in range(55)])
write("fuzz_figure_poses", "poses.crd", struct.pack("<h", 0) + pose * 349 + bytes(108))
write("fuzz_figure_poses", "short.crd", bytes(2000))
write("fuzz_figure_poses", "long.crd", bytes(38500) + b"tail")
