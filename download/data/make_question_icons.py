#!/usr/bin/env python3
"""The overwrite question's animation, drawn here from simple shapes with the
default site's shape helpers (no picture comes from anywhere else).

    make_question_icons.py <program folder>

writes <program folder>/Data/icon0.ico to icon4.ico, 32 x 32 with 32 bits
(alpha): a sheet of paper that already stands in the folder, with a warning
sign at its corner that swells over the five frames, so that the question's
loop (the frames 110 ms apart, then a pause on the first) pulses.
"""
import importlib.util
import os
import struct
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "site_pictures", os.path.join(_here, "..", "..", "site", "defaults", "make_default_pictures.py"))
site = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(site)

S = 32
PAPER, PAPER_RIM, LINES = (250, 250, 246), (96, 104, 116), (150, 160, 176)
SIGN, SIGN_RIM, MARK = (246, 196, 40), (150, 96, 0), (40, 30, 10)


def layers(frame):
    """The shapes from back to front, each with its colour."""
    paper = site.minus(site.rrect(5, 2, 23, 27, 1.5), site.polygon([(17, 1), (24, 1), (24, 8)]))
    out = [(paper, PAPER_RIM), (lambda x, y: paper(x, y) + 1.1, PAPER)]
    for i, y in enumerate((9, 13, 17, 21)):
        out.append((site.rrect(8.5, y - 0.6, (19 if i % 2 else 16.5), y + 0.6, 0.3), LINES))
    grow = 0.82 + 0.045 * frame
    cx, cy, r = 22.5, 22.5, 8.6 * grow
    sign = site.circle(cx, cy, r)
    out.append((sign, SIGN_RIM))
    out.append((lambda x, y: sign(x, y) + 1.2, SIGN))
    bar = site.rrect(cx - 1.1 * grow, cy - 5.2 * grow, cx + 1.1 * grow, cy + 1.2 * grow, 1.0)
    dot = site.circle(cx, cy + 3.6 * grow, 1.3 * grow)
    out.append((site.union(bar, dot), MARK))
    return out


def pixels(frame):
    rows = []
    for y in range(S):
        row = []
        for x in range(S):
            r = g = b = 0.0
            a = 0.0
            for shape, colour in layers(frame):
                cover = max(0.0, min(1.0, 0.5 - shape(x + 0.5, y + 0.5)))
                if cover <= 0:
                    continue
                # Over: the new layer on top of what is there.
                na = cover + a * (1 - cover)
                r = (colour[0] * cover + r * a * (1 - cover)) / na
                g = (colour[1] * cover + g * a * (1 - cover)) / na
                b = (colour[2] * cover + b * a * (1 - cover)) / na
                a = na
            row.append((round(r), round(g), round(b), round(a * 255)))
        rows.append(row)
    return rows


def write_icon(path, rows):
    site.write_icon(path, S, b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows) for r, g, b, a in row))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = os.path.join(sys.argv[1], "Data")
    os.makedirs(data, exist_ok=True)
    for frame in range(5):
        write_icon(os.path.join(data, "icon%d.ico" % frame), pixels(frame))


if __name__ == "__main__":
    main()
