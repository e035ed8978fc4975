#!/usr/bin/env python3
"""The playlist pane's own button pictures, drawn here from simple shapes with
the default site's drawing helpers (no picture comes from anywhere else).

    make_tool_pictures.py <program folder>

writes <program folder>/Data/defimages.pcl, the picture collection the pane
takes when its look names none: a glyph for each button of the tool bar
("Copy.bmp" ... "Info.bmp", On and Off pictures for Shuffle and Loop) and
the parts of the status bar's position bar ("pos~HTT0.bmp" the played part,
"pos~HBT0.bmp" the rest, "pos~HTH0.bmp" the thumb).

The bar leaves out the colour of a glyph's bottom-left pixel: every glyph
stands on KEY, which no glyph uses. Each glyph has a dark rim, so it reads
on a light and on a dark background alike. A glyph of several images holds
them side by side, each as wide as the picture's height: Paste is normal and
disabled, Info normal, disabled and pressed.

The sizes follow the bar's fixed places: the buttons (a picture and a rim of
one pixel) never overlap, and all of them fit the bar's 60 pixels.
"""
import importlib.util
import os
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "site_pictures", os.path.join(_here, "..", "..", "site", "defaults", "make_default_pictures.py"))
site = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(site)

Canvas, rrect, circle, union, minus, mix = site.Canvas, site.rrect, site.circle, site.union, site.minus, site.mix

KEY = (255, 0, 255)  # left out by the bar; no glyph uses it
RIM = (18, 24, 32)
PAPER = (244, 246, 250)
INK_LINES = (120, 136, 152)
LIGHT = (214, 226, 234)  # the player's buttons
DIM = (130, 146, 160)  # a toggle that is off
LIT = (92, 230, 200)  # a toggle that is on
FOLDER = (236, 184, 64)
GREEN = (84, 196, 96)
RED = (222, 72, 64)
BLUE = (76, 144, 226)
STEEL = (196, 206, 216)
BOARD = (176, 124, 72)


def polygon(points):
    """A convex polygon in either turning sense."""
    area = sum(points[i][0] * points[(i + 1) % len(points)][1] - points[(i + 1) % len(points)][0] * points[i][1]
               for i in range(len(points)))
    return site.polygon(points if area > 0 else points[::-1])


def centred(glyph, s, cx, cy):
    """One of the site's glyphs (centred on 0, 0) at size s around (cx, cy)."""
    g = glyph(s)
    return lambda x, y: g(x - cx, y - cy)


def render(w, h, layers):
    """layers: (shape, colour, rimmed) painted in order; a rimmed layer first
    gets its rim, one pixel around its shape. What no rim or shape covers is
    KEY; colours are smoothed over one pixel inside the rims only, so the
    edge against KEY stays hard and no blend of KEY shows."""
    c = Canvas(w, h, KEY)
    covered = [[False] * w for _ in range(h)]
    for shape, colour, rimmed in layers:
        if rimmed:
            for y in range(h):
                for x in range(w):
                    if shape(x + 0.5, y + 0.5) < 1.0:
                        c.px[y][x] = RIM
                        covered[y][x] = True
        for y in range(h):
            for x in range(w):
                if not covered[y][x]:
                    continue
                a = 0.5 - shape(x + 0.5, y + 0.5)
                if a > 0:
                    c.blend(x, y, colour, a)
    return c


def side_by_side(pictures):
    h = pictures[0].h
    out = Canvas(sum(p.w for p in pictures), h)
    out.px = [sum((p.px[y] for p in pictures), []) for y in range(h)]
    return out


def disabled(c):
    """The greyed look: every colour to a light grey of its brightness."""
    out = c.copy()
    for row in out.px:
        for i, p in enumerate(row):
            if p != KEY:
                luma = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]
                v = round(112 + luma * 0.34)
                row[i] = (v, v, v)
    return out


# ---------------------------------------------------------------- glyphs


def new_folder():
    body = rrect(1.5, 5.5, 16.5, 15.5, 1.5)
    tab = rrect(1.5, 3.5, 8.5, 7.5, 1.2)
    plus = union(rrect(12.5, 10.5, 19, 12.5, 0.6), rrect(14.75, 8.25, 16.75, 14.75, 0.6))
    return render(20, 18, [(union(body, tab), FOLDER, True), (plus, GREEN, True)])


def add():
    plus = union(rrect(2.5, 7, 15.5, 11, 1), rrect(7, 2.5, 11, 15.5, 1))
    return render(18, 18, [(plus, GREEN, True)])


def delete():
    return render(18, 18, [(centred(site.glyph_close, 15, 9, 9), RED, True)])


def network():
    """Narrow: the Cut button stands 10 pixels to its right."""
    nodes = union(circle(4, 3.8, 2.6), circle(4, 10, 2.2), circle(4, 16.2, 2.6))
    link = rrect(3.1, 3.8, 4.9, 16.2, 0.5)
    return render(8, 20, [(union(link, nodes), BLUE, True)])


def cut():
    rings = union(minus(circle(4.6, 13.2, 3.4), circle(4.6, 13.2, 1.5)),
                  minus(circle(13.4, 13.2, 3.4), circle(13.4, 13.2, 1.5)))
    blade_a = polygon([(11.2, 1.2), (12.8, 2.0), (6.4, 11.2), (5.0, 10.2)])
    blade_b = polygon([(5.2, 2.0), (6.8, 1.2), (13.0, 10.2), (11.6, 11.2)])
    return render(18, 18, [(union(blade_a, blade_b), STEEL, True), (rings, RED, True)])


def lines(x0, x1, ys):
    return union(*(rrect(x0, y - 0.6, x1, y + 0.6, 0.3) for y in ys))


def copy():
    back = rrect(1.5, 1.5, 11.5, 12.5, 1)
    front = rrect(6.5, 5.5, 16.5, 16.5, 1)
    return render(18, 18, [(back, PAPER, True), (lines(3.5, 9.5, (4.5, 7, 9.5)), INK_LINES, False),
                           (front, PAPER, True), (lines(8.5, 14.5, (8.5, 11, 13.5)), INK_LINES, False)])


def paste():
    board = rrect(2, 2.5, 14, 15, 1.5)
    sheet = rrect(4.5, 5, 11.5, 13.5, 0.5)
    clip = rrect(5.5, 1.2, 10.5, 4.2, 1)
    normal = render(16, 16, [(board, BOARD, True), (sheet, PAPER, False),
                             (lines(5.5, 10.5, (7.5, 9.5, 11.5)), INK_LINES, False), (clip, STEEL, True)])
    return side_by_side([normal, disabled(normal)])


def preferences():
    """Low: the Paste button starts 12 pixels below its top."""
    rails = union(rrect(2.5, 2, 16.5, 3.6, 0.8), rrect(2.5, 6.4, 16.5, 8, 0.8))
    knobs = union(rrect(4.5, 0.8, 8, 4.8, 1), rrect(11, 5.2, 14.5, 9.2, 1))
    return render(18, 10, [(rails, STEEL, True), (knobs, BLUE, True)])


def properties():
    sheet = rrect(3.5, 1.5, 14.5, 16.5, 1)
    marks = union(*(circle(6, y, 0.9) for y in (5, 8.5, 12)))
    return render(18, 18, [(sheet, PAPER, True), (lines(8, 12.5, (5, 8.5, 12)), INK_LINES, False),
                           (marks, BLUE, False)])


def transport(glyph):
    return lambda: render(18, 18, [(centred(glyph, 14, 9, 9), LIGHT, True)])


def load():
    """The list last opened, played: lines of a list and a play sign."""
    rows = union(*(rrect(1.5, y - 1, 9, y + 1, 0.6) for y in (4.5, 9, 13.5)))
    sign = polygon([(10.5, 3.5), (17, 9), (10.5, 14.5)])
    return render(18, 18, [(rows, LIGHT, True), (sign, LIT, True)])


def toggle(glyph, colour):
    return lambda: render(18, 18, [(centred(glyph, 14, 9, 9), colour, True)])


def info():
    disc = circle(9, 9, 7.6)
    letter = union(circle(9, 5.2, 1.5), rrect(7.8, 7.6, 10.2, 13.6, 0.6))
    normal = render(18, 18, [(disc, BLUE, True), (letter, PAPER, False)])
    pressed = render(18, 18, [(disc, mix(BLUE, PAPER, 0.3), True), (letter, PAPER, False)])
    return side_by_side([normal, disabled(normal), pressed])


BUTTONS = [
    ("Copy.bmp", copy),
    ("Cut.bmp", cut),
    ("Paste.bmp", paste),
    ("Add.bmp", add),
    ("Delete.bmp", delete),
    ("NewFolder.bmp", new_folder),
    ("Properties.bmp", properties),
    ("Preferences.bmp", preferences),
    ("Network.bmp", network),
    ("Play.bmp", transport(site.glyph_play)),
    ("Pause.bmp", transport(site.glyph_pause)),
    ("Stop.bmp", transport(site.glyph_stop)),
    ("Previous.bmp", transport(site.glyph_prev)),
    ("Next.bmp", transport(site.glyph_next)),
    ("Load.bmp", load),
    ("ShuffleOn.bmp", toggle(site.glyph_shuffle, LIT)),
    ("ShuffleOff.bmp", toggle(site.glyph_shuffle, DIM)),
    ("LoopOn.bmp", toggle(site.glyph_loop, LIT)),
    ("LoopOff.bmp", toggle(site.glyph_loop, DIM)),
    ("Info.bmp", info),
]

# ---------------------------------------------------------------- the position bar

# The bar is 6 pixels high; its tracks are short pieces it repeats. Pure white
# is cut out of the bar's window.
POS_H = 6


def position_parts():
    def track(colour):
        c = Canvas(8, POS_H, site.WHITE)
        c.px[1] = [RIM] * 8
        for y in (2, 3):
            c.px[y] = [colour] * 8
        c.px[4] = [RIM] * 8
        return c
    thumb = Canvas(6, POS_H, site.WHITE)
    thumb.fill(rrect(0, 0, 6, POS_H, 1.5), RIM)
    thumb.fill(rrect(1, 1, 5, POS_H - 1, 1), LIGHT)
    for row in thumb.px:
        for i, p in enumerate(row):
            if p != site.WHITE and min(p) > 250:
                row[i] = (250, 250, 250)
    return [("pos~HTT0.bmp", track(LIT)), ("pos~HBT0.bmp", track(DIM)), ("pos~HTH0.bmp", thumb)]


def items():
    return [(name, draw()) for name, draw in BUTTONS] + position_parts()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = os.path.join(sys.argv[1], "Data")
    os.makedirs(data, exist_ok=True)
    site.write_collection(os.path.join(data, "defimages.pcl"), items())


if __name__ == "__main__":
    main()
