#!/usr/bin/env python3
"""The local files panel's tool bar glyphs, drawn here from simple shapes with
the default site's drawing helpers (no picture comes from anywhere else).

    make_browser_pictures.py <program folder>

writes <program folder>/Data/abimages.pcl: "levelup.bmp" (normal and
disabled), "forefrsh.bmp", "fohome.bmp", "focloset.bmp" (up, disabled,
down, down in its group), "licons.bmp", "sicons.bmp", "list.bmp". A glyph of
several images holds them side by side, each 16 x 16. The buttons leave out
the colour of a glyph's bottom-left pixel: every glyph stands on KEY.
"""
import importlib.util
import os
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "site_pictures", os.path.join(_here, "..", "..", "site", "defaults", "make_default_pictures.py"))
site = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(site)

Canvas, rrect, circle, union, minus = site.Canvas, site.rrect, site.circle, site.union, site.minus

KEY = (255, 0, 255)
INK = (24, 40, 64)
FOLDER = (236, 184, 64)
GREEN = (64, 160, 80)
BLUE = (60, 120, 210)
GREY = (150, 150, 150)
S = 16


def box(x0, y0, x1, y1):
    return rrect(x0, y0, x1, y1, 0.5)


def tile(shapes, grey=False, shift=0):
    """One 16 x 16 image: (shape, colour) painted in order on KEY."""
    c = Canvas(S, S, KEY)
    for shape, colour in shapes:
        moved = (lambda f: lambda x, y: f(x - shift, y - shift))(shape)
        c.fill(moved, GREY if grey else colour)
    # The smoothing blends towards KEY at the edges: snap those pixels so no
    # blend of KEY shows around the glyph.
    for y in range(S):
        for x in range(S):
            r, g, b = c.px[y][x]
            if (r, g, b) != KEY and r > 200 and b > 200 and g < 120:
                c.px[y][x] = KEY
    return c


def strip(images):
    c = Canvas(S * len(images), S, KEY)
    for i, img in enumerate(images):
        for y in range(S):
            c.px[y][i * S:(i + 1) * S] = img.px[y]
    return c


def level_up():
    return [(box(2, 6, 14, 14), FOLDER), (site.polygon([(8, 1), (12, 6), (4, 6)]), GREEN),
            (box(7, 5, 9, 10), GREEN)]


def refresh():
    ring = minus(circle(8, 8, 6), circle(8, 8, 3.5))
    return [(minus(ring, box(8, 0, 16, 8)), GREEN), (site.polygon([(8, 0), (13, 3), (8, 6)]), GREEN)]


def home():
    return [(site.polygon([(8, 1), (15, 8), (1, 8)]), INK), (box(3, 8, 13, 15), BLUE), (box(7, 10, 10, 15), FOLDER)]


def close_on_select():
    return [(box(1, 2, 15, 14), INK), (box(3, 5, 13, 12), (240, 240, 240)),
            (site.polygon([(5, 6), (11, 11), (10, 12), (4, 7)]), (200, 40, 40)),
            (site.polygon([(10, 6), (11, 7), (5, 12), (4, 11)]), (200, 40, 40))]


def large_icons():
    return [(box(1, 1, 7, 7), BLUE), (box(9, 1, 15, 7), BLUE), (box(1, 9, 7, 15), BLUE), (box(9, 9, 15, 15), BLUE)]


def small_icons():
    shapes = []
    for y in (2, 7, 12):
        for x in (1, 9):
            shapes.append((box(x, y, x + 3, y + 3), BLUE))
            shapes.append((box(x + 4, y + 1, x + 7, y + 2), INK))
    return shapes


def list_view():
    shapes = []
    for y in (2, 6, 10):
        shapes.append((box(1, y, 4, y + 3), BLUE))
        shapes.append((box(5, y + 1, 14, y + 2), INK))
    return shapes


def pictures():
    return [
        ("levelup.bmp", strip([tile(level_up()), tile(level_up(), grey=True)])),
        ("forefrsh.bmp", tile(refresh())),
        ("fohome.bmp", tile(home())),
        ("focloset.bmp", strip([tile(close_on_select()), tile(close_on_select(), grey=True),
                                tile(close_on_select(), shift=1), tile(close_on_select(), shift=1)])),
        ("licons.bmp", tile(large_icons())),
        ("sicons.bmp", tile(small_icons())),
        ("list.bmp", tile(list_view())),
    ]


if __name__ == "__main__":
    site.write_collection(os.path.join(sys.argv[1], "Data", "abimages.pcl"), pictures())
