#!/usr/bin/env python3
"""The Options dialog's pictures, drawn here from simple shapes with the
default site's drawing helpers (no picture comes from anywhere else).

    make_options_pictures.py <program folder>

writes <program folder>/Data/optpics.pcl, a picture collection holding the
header's backdrops "TrueImage.bmp" (for screens of more than 23 bits per
pixel) and "HiImage.bmp" (the same backdrop dithered to 5 bits a channel, so
that a high-colour screen shows no bands), both stretched over the header,
and the categories' 20 x 20 pictures "Category00.bmp" to "Category18.bmp",
numbered as the dialog's image list, and the About page's two logos,
"Logo.bmp" (160 x 86: three bars rising like a level meter under a wave) and
"LogoMark.bmp" (89 x 86: play in a ring), drawn on the logo field's grey so
that they stand on it as if transparent.
"""
import importlib.util
import math
import os
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "site_pictures", os.path.join(_here, "..", "..", "site", "defaults", "make_default_pictures.py"))
site = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(site)

Canvas, rrect, circle, polygon, union, minus, mix = (site.Canvas, site.rrect, site.circle, site.polygon,
                                                     site.union, site.minus, site.mix)

# ---------------------------------------------------------------- the header

HEADER_W, HEADER_H = 512, 24
# Light on the left where the category's picture and its bold black title
# stand, fading into the dialog's grey on the right.
HEADER_LEFT, HEADER_RIGHT = (176, 200, 228), (232, 234, 238)
HEADER_SHINE, HEADER_SHADE = (250, 252, 255), (120, 140, 164)


def header_colour(x, y):
    t = x / (HEADER_W - 1)
    c = mix(HEADER_LEFT, HEADER_RIGHT, t * t * (3 - 2 * t))
    if y == 0:
        return mix(c, HEADER_SHINE, 0.6)
    if y == HEADER_H - 1:
        return mix(c, HEADER_SHADE, 0.7)
    # A soft vertical curve: lighter in the upper half.
    return mix(c, HEADER_SHINE, max(0.0, 0.25 - y / HEADER_H * 0.5))


def true_image():
    c = Canvas(HEADER_W, HEADER_H)
    for y in range(HEADER_H):
        for x in range(HEADER_W):
            c.px[y][x] = header_colour(x, y)
    return c


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def hi_image():
    """The backdrop at 5 bits a channel with an ordered dither: what a
    high-colour screen can show exactly."""
    c = true_image()
    for y in range(HEADER_H):
        for x in range(HEADER_W):
            t = (BAYER4[y % 4][x % 4] + 0.5) / 16 * 8
            c.px[y][x] = tuple(min(248, int((v + t) // 8) * 8) for v in c.px[y][x])
    return c


# ---------------------------------------------------------------- the categories

S = 20
GLYPH = (252, 252, 252)
# Each picture's tile colour, by image number.
TILES = [
    (58, 110, 170), (46, 132, 96), (40, 120, 150), (150, 96, 60), (96, 84, 150),
    (70, 86, 110), (150, 120, 40), (140, 70, 120), (196, 110, 30), (110, 110, 110),
    (40, 140, 70), (100, 100, 120), (170, 70, 60), (60, 120, 120), (120, 96, 60),
    (50, 90, 160), (130, 80, 150), (60, 110, 180), (90, 110, 130),
]


def convex(points):
    """A convex polygon from its points in either turning direction."""
    area = sum(ax * by - bx * ay for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]))
    return polygon(points if area > 0 else points[::-1])


def seg(ax, ay, bx, by, w):
    """A stroke from a to b, w wide, with round ends."""
    def d(x, y):
        px, py, ex, ey = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
        return math.hypot(px - ex * t, py - ey * t) - w / 2
    return d


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2


def arrow_down(cx, top, bottom, w):
    return union(rrect(cx - w / 2, top, cx + w / 2, bottom - 4, 0.5),
                 polygon([(cx - 5, bottom - 5), (cx + 5, bottom - 5), (cx, bottom)]))


def page(x0, y0, x1, y1):
    return minus(rrect(x0, y0, x1, y1, 1), polygon([(x1 - 4, y0 - 1), (x1 + 1, y0 - 1), (x1 + 1, y0 + 4)]))


def lines(x0, x1, ys):
    return union(*[rrect(x0, y - 0.6, x1, y + 0.6, 0.3) for y in ys])


def plug(cx, cy):
    return union(rrect(cx - 4, cy - 2, cx + 4, cy + 4, 1.5), rrect(cx - 3, cy - 6, cx - 1.6, cy - 1, 0.4),
                 rrect(cx + 1.6, cy - 6, cx + 3, cy - 1, 0.4), rrect(cx - 1, cy + 3, cx + 1, cy + 7, 0.3))


GLYPHS = [
    # 0 Interface: a window with its caption
    minus(rrect(3.5, 4.5, 16.5, 15.5, 1.2), rrect(5, 8, 15, 14, 0.3)),
    # 1 Player: play in a ring
    union(ring(10, 10, 6.5, 1.4), polygon([(8, 6.5), (14, 10), (8, 13.5)])),
    # 2 Network: three joined nodes
    union(seg(5, 14, 10, 5.5, 1.4), seg(10, 5.5, 15, 14, 1.4), seg(5, 14, 15, 14, 1.4),
          circle(5, 14, 2.3), circle(10, 5.5, 2.3), circle(15, 14, 2.3)),
    # 3 Personal: a head and shoulders
    union(circle(10, 7, 3.2), minus(circle(10, 19, 7), rrect(0, 16, 20, 20, 0))),
    # 4 Proxies: one way in, another way out
    union(seg(3.5, 7, 13, 7, 1.6), polygon([(12, 3.5), (16.5, 7), (12, 10.5)]),
          seg(16.5, 13, 7, 13, 1.6), polygon([(8, 9.5), (8, 16.5), (3.5, 13)])),
    # 5 ZUL Server: a tower with its drive slots
    minus(rrect(6, 3, 14, 17, 1), union(rrect(7.5, 5.5, 12.5, 6.7, 0.2), rrect(7.5, 8.5, 12.5, 9.7, 0.2),
                                        circle(10, 14, 1.2))),
    # 6 Hotkeys: a key cap
    minus(rrect(3.5, 4.5, 16.5, 15.5, 2.5), union(rrect(5.5, 6.5, 14.5, 12.5, 1.5), rrect(0, 14, 20, 20, 0))),
    # 7 Plugins: a plug
    plug(10, 9),
    # 8 Winamp: a flash
    union(convex([(12.5, 2), (5, 11.2), (11, 11.2)]), convex([(8, 17.8), (9, 8.4), (15, 8.4)])),
    # 9 (not shown by any category): a dot
    circle(10, 10, 3),
    # 10 Download: an arrow into a tray
    union(arrow_down(10, 3, 14, 2.4), rrect(4, 15.5, 16, 17, 0.5)),
    # 11 Miscellaneous: a cog
    minus(union(circle(10, 10, 5), *[rrect(10 + 6 * math.cos(a) - 1.6, 10 + 6 * math.sin(a) - 1.6,
                                           10 + 6 * math.cos(a) + 1.6, 10 + 6 * math.sin(a) + 1.6, 0.4)
                                     for a in [i * math.pi / 4 for i in range(8)]]), circle(10, 10, 2.2)),
    # 12 Sound effects: a speaker and its sound
    union(rrect(3.5, 7.8, 7.5, 12.2, 0.3), convex([(6.5, 7.8), (11, 4.5), (11, 15.5), (6.5, 12.2)]),
          minus(ring(11, 10, 4.5, 1.3), rrect(0, 0, 12.5, 20, 0)),
          minus(ring(11, 10, 7.5, 1.3), rrect(0, 0, 12.5, 20, 0))),
    # 13 File associations: a page with a note on it
    minus(page(5, 3, 15, 17), union(circle(9, 13, 1.8), rrect(9.7, 7, 11, 13, 0.3))),
    # 14 ZUL Man: a little figure
    union(circle(10, 5, 2.4), seg(10, 8, 10, 12.5, 2.2), seg(10, 12.5, 7, 17, 1.8), seg(10, 12.5, 13, 17, 1.8),
          seg(6, 9.5, 14, 9.5, 1.6)),
    # 15 Spectrum analyzer: bars
    union(*[rrect(3.5 + i * 3.4, 16 - h, 5.8 + i * 3.4, 16, 0.3) for i, h in enumerate((6, 11, 8, 12, 5))]),
    # 16 Downloadable Plugins: a plug with an arrow
    union(plug(7.5, 8), arrow_down(14.5, 4, 16.5, 1.8)),
    # 17 About: "i" in a ring
    union(ring(10, 10, 6.8, 1.4), circle(10, 6.6, 1.2), rrect(9, 8.8, 11, 14.5, 0.4)),
    # 18 License agreement and Whats New?: a written page
    minus(page(5, 3, 15, 17), lines(7, 13, (8, 10.5, 13))),
]


def category(n):
    c = Canvas(S, S, HEADER_LEFT)
    tile, dark = TILES[n], mix(TILES[n], (0, 0, 0), 0.45)
    outline = rrect(0.5, 0.5, S - 0.5, S - 0.5, 3.5)
    c.fill(outline, dark)
    c.fill(lambda x, y: outline(x, y) + 1.1, lambda x, y: mix(mix(tile, GLYPH, 0.25), tile, y / S))
    c.fill(GLYPHS[n], GLYPH)
    return c


# ---------------------------------------------------------------- the About logos

LOGO_FIELD = (166, 166, 166)  # the About page's logo field
LOGO_LIGHT, LOGO_DARK = (250, 214, 120), (196, 92, 24)


def logo_colour(x, y):
    return mix(LOGO_LIGHT, LOGO_DARK, y / 86)


def logo():
    c = Canvas(160, 86, LOGO_FIELD)
    bars = union(*[rrect(18 + i * 44, 70 - h, 50 + i * 44, 76, 5) for i, h in enumerate((30, 48, 62))])
    c.fill(lambda x, y: bars(x + 2, y + 2), (110, 110, 110))
    c.fill(bars, logo_colour)
    wave = union(*[circle(18 + k * 4, 16 - 8 * math.sin(k * 0.45), 2.6) for k in range(32)])
    c.fill(wave, (40, 60, 120))
    return c


def logo_mark():
    c = Canvas(89, 86, LOGO_FIELD)
    c.fill(circle(46, 45, 37), (110, 110, 110))
    c.fill(circle(44, 43, 37), logo_colour)
    c.fill(circle(44, 43, 29), (60, 60, 70))
    c.fill(polygon([(35, 26), (62, 43), (35, 60)]), LOGO_LIGHT)
    return c


def items():
    out = [("TrueImage.bmp", true_image()), ("HiImage.bmp", hi_image())]
    out += [("Category%02d.bmp" % n, category(n)) for n in range(len(GLYPHS))]
    out += [("Logo.bmp", logo()), ("LogoMark.bmp", logo_mark())]
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    site.write_collection(os.path.join(sys.argv[1], "Data", "optpics.pcl"), items())


if __name__ == "__main__":
    main()
