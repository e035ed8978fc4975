#!/usr/bin/env python3
"""The preview window's pictures, drawn here from simple shapes with the
default site's drawing helpers (no picture comes from anywhere else).

    make_preview_pictures.py <program folder>

writes <program folder>/Data/prdfpc.pcl, the window's picture collection:
its background "BackReg.bmp", the up and down pictures of its skinned
buttons (<name>Up.bmp, <name>Down.bmp, "Pause" for the play button while
it plays) and the bars' pictures under "trk"; and Data/Prev.ico, the
window's small icon.

The layout below follows the window's: the background has the window's
size and every button picture the size its place in the window leaves it.
What lies outside a button's shape is pure white, which the button cuts out
of its window; pure white appears nowhere else.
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

Canvas, rrect, polygon, union, mix, WHITE = site.Canvas, site.rrect, site.polygon, site.union, site.mix, site.WHITE

# ---------------------------------------------------------------- the window

W, H = 336, 170
# The window's region (the window cuts the rest away).
OUTLINE = [(0, 0), (335, 0), (335, 114), (334, 116), (332, 120), (331, 121), (308, 160), (307, 162),
           (306, 164), (301, 169), (0, 169)]
CAPTION_HEIGHT = 15  # the strip that drags the window

# Light body: the window's labels write black on it.
BODY_TOP, BODY_BOTTOM = (212, 222, 232), (164, 180, 196)
RIM = (52, 74, 96)
CAPTION = (36, 60, 84)
CAPTION_TEXT = (214, 230, 240)
LABEL_TEXT = (28, 40, 52)
INSET, INSET_RIM = (226, 232, 238), (120, 138, 156)

BUTTON_TOP, BUTTON_BOTTOM = (74, 110, 146), (30, 54, 80)
BUTTON_RIM = (20, 34, 50)
BUTTON_TEXT = (234, 242, 248)
CAPTION_BUTTON_TOP, CAPTION_BUTTON_BOTTOM = (92, 120, 148), (56, 82, 108)

GROOVE, GROOVE_LIT, GROOVE_RIM = (40, 52, 64), (70, 190, 150), (110, 128, 146)
KNOB_TOP, KNOB_BOTTOM, KNOB_RIM = (240, 244, 248), (150, 166, 182), (40, 56, 72)

# Buttons: name, place, size, label, glyph. The places are the window's;
# "Play" and "Pause" share one place (the play button changes pictures).
BUTTONS = [
    ("Play", (18, 88), (72, 24), "PLAY", "play"),
    ("Pause", (18, 88), (72, 24), "PAUSE", "pause"),
    ("Download", (18, 118), (68, 24), "DOWNLOAD", None),
    ("to", (86, 118), (24, 24), "TO", None),
    ("Open", (117, 118), (76, 24), "OPEN", None),
    ("Cancel", (200, 118), (76, 24), "CANCEL", None),
    ("Browse", (301, 57), (16, 21), "...", None),
    ("Help", (299, 3), (11, 11), "?", None),
    ("Minimize", (311, 3), (11, 11), "_", None),
    ("Close", (323, 3), (11, 11), "X", None),
]
CAPTION_BUTTONS = {"Help", "Minimize", "Close"}

# The bars: position (horizontal) and volume (upright), as the window places them.
POSITION_BAR = (94, 92, 130, 11)
VOLUME_BAR = (286, 89, 11, 40)
TIME_PANEL = (226, 88, 56, 19)

# ---------------------------------------------------------------- drawing


def text_width(text):
    return 6 * len(text) - 1


def draw_text(c, text, x, y, ink):
    """The site's 5 x 7 alphabet at its own size, top left at (x, y)."""
    for i, ch in enumerate(text):
        for ry, row in enumerate(site.FONT5X7[ch.upper()]):
            for rx, bit in enumerate(row):
                px, py = x + i * 6 + rx, y + ry
                if bit == "1" and 0 <= px < c.w and 0 <= py < c.h:
                    c.px[py][px] = ink


def shape_fill(points):
    """Whether a point lies inside the polygon, by counting the edges a ray
    to its right crosses."""
    def inside(x, y):
        n, hit = len(points), False
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def background():
    c = Canvas(W, H, RIM)
    inside = shape_fill(OUTLINE)
    for y in range(H):
        for x in range(W):
            if not inside(x + 0.5, y + 0.5):
                continue
            if y < CAPTION_HEIGHT:
                c.px[y][x] = CAPTION
            elif x >= 1 and y < H - 2 and inside(x - 0.5, y + 0.5) and inside(x + 1.5, y + 1.5):
                c.px[y][x] = mix(BODY_TOP, BODY_BOTTOM, y / H)
    draw_text(c, "ZUL PREVIEW", 6, 4, CAPTION_TEXT)
    draw_text(c, "URL", 11, 17, LABEL_TEXT)
    draw_text(c, "SAVE TO", 11, 48, LABEL_TEXT)
    draw_text(c, "VOL", 282, 133, LABEL_TEXT)
    x, y, w, h = TIME_PANEL
    c.fill(rrect(x, y, x + w, y + h, 3), INSET_RIM, (x, y, x + w, y + h))
    c.fill(rrect(x + 1, y + 1, x + w - 1, y + h - 1, 2), INSET, (x, y, x + w, y + h))
    for row in c.px:
        for i, p in enumerate(row):
            if p == WHITE:
                row[i] = (254, 254, 254)
    return c


def glyph(kind, s):
    if kind == "play":
        return polygon([(-0.35 * s, -0.42 * s), (0.45 * s, 0), (-0.35 * s, 0.42 * s)])
    return union(rrect(-0.36 * s, -0.4 * s, -0.08 * s, 0.4 * s, 1), rrect(0.08 * s, -0.4 * s, 0.36 * s, 0.4 * s, 1))


def button(name, size, label, kind, pressed):
    w, h = size
    small = name in CAPTION_BUTTONS
    c = Canvas(w, h, WHITE)
    radius = 2.5 if small else min(h / 2, 7)
    outline = rrect(0.5, 0.5, w - 0.5, h - 0.5, radius)
    top, bottom = (CAPTION_BUTTON_TOP, CAPTION_BUTTON_BOTTOM) if small else (BUTTON_TOP, BUTTON_BOTTOM)
    if pressed:
        top, bottom = bottom, top
    c.fill(outline, BUTTON_RIM)
    c.fill(lambda px, py: outline(px, py) + 1.2, lambda px, py: mix(top, bottom, py / h))
    shift = 1 if pressed else 0
    glyph_w = 12 if kind else 0
    total = glyph_w + (3 if kind else 0) + text_width(label)
    x = (w - total) // 2 + shift
    if kind:
        g = glyph(kind, 10)
        cx, cy = x + 5, h / 2 + shift
        c.fill(lambda px, py: g(px - cx, py - cy), BUTTON_TEXT)
        x += glyph_w + 3
    draw_text(c, label, x, (h - 7) // 2 + shift, BUTTON_TEXT)
    # Outside the outline: pure white, cut out of the button's window.
    for py in range(h):
        for px in range(w):
            if outline(px + 0.5, py + 0.5) > 0.5:
                c.px[py][px] = WHITE
            elif c.px[py][px] == WHITE:
                c.px[py][px] = (254, 254, 254)
    return c


def bar_pictures(back, rect, upright):
    """A bar's first track (before the thumb), last track (after it) and
    thumb. The tracks are the window's own background with a groove along
    the bar; the lit side is what has played, or the volume that is on."""
    x, y, w, h = rect

    def track(colour):
        c = back.crop(x, y, w, h)
        if upright:
            g0 = (w - 5) // 2
            for py in range(h):
                c.px[py][g0:g0 + 5] = [GROOVE_RIM] + [colour] * 3 + [GROOVE_RIM]
        else:
            g0 = (h - 5) // 2
            for gy in range(5):
                c.px[g0 + gy] = [GROOVE_RIM if gy in (0, 4) else colour] * w
        return c

    tw, th = (w, 7) if upright else (9, h)
    thumb = Canvas(tw, th, back.px[y][x])
    thumb.fill(rrect(0, 0, tw, th, 2), KNOB_RIM)
    along = (lambda px, py: px / tw) if upright else (lambda px, py: py / th)
    thumb.fill(rrect(1, 1, tw - 1, th - 1, 1.5), lambda px, py: mix(KNOB_TOP, KNOB_BOTTOM, along(px, py)))
    # The volume bar's top is full volume: the lit groove lies below the thumb.
    if upright:
        return track(GROOVE), track(GROOVE_LIT), thumb
    return track(GROOVE_LIT), track(GROOVE), thumb


def items():
    back = background()
    out = [("BackReg.bmp", back)]
    for name, _place, size, label, kind in BUTTONS:
        out.append((name + "Up.bmp", button(name, size, label, kind, False)))
        out.append((name + "Down.bmp", button(name, size, label, kind, True)))
    for letter, rect, upright in (("H", POSITION_BAR, False), ("V", VOLUME_BAR, True)):
        for part, pic in zip(("TT0", "BT0", "TH0"), bar_pictures(back, rect, upright)):
            out.append(("trk~" + letter + part + ".bmp", pic))
    return out


def write_icon(path):
    """16 x 16, 32 bits: a light play sign on a blue disc."""
    size = 16
    disc = site.circle(8, 8, 7.2)
    sign = polygon([(5.5, 4.0), (12.0, 8.0), (5.5, 12.0)])
    rows = []
    for y in range(size - 1, -1, -1):  # bottom row first
        for x in range(size):
            d = disc(x + 0.5, y + 0.5)
            a = max(0.0, min(1.0, 0.5 - d))
            r, g, b = BUTTON_TOP if sign(x + 0.5, y + 0.5) > 0 else BUTTON_TEXT
            rows.append(struct.pack("<BBBB", b, g, r, round(a * 255)))
    site.write_icon(path, size, b"".join(rows))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = os.path.join(sys.argv[1], "Data")
    os.makedirs(data, exist_ok=True)
    site.write_collection(os.path.join(data, "prdfpc.pcl"), items())
    write_icon(os.path.join(data, "Prev.ico"))


if __name__ == "__main__":
    main()
