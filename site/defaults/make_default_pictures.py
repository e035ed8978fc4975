#!/usr/bin/env python3
"""ZULPlayer's default site: its pages, their controls and the pictures they
show, drawn here from simple shapes (no picture comes from anywhere else).

    make_default_pictures.py <program folder>          writes Pictures/Default/...
    make_default_pictures.py --site-desc <file>        writes the SiteDesc.ini

The layout below is the one source of both: the pictures of a button are
drawn over the page background where the button stands, and the SiteDesc.ini
records place the controls at the same points. Buttons are round or pill
shaped; what lies outside their shape is pure white, which the program cuts
out of their windows. Pure white appears nowhere else.
"""
import math
import os
import struct
import sys

# ---------------------------------------------------------------- drawing

WHITE = (255, 255, 255)


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = min(alpha, 1.0)
        r, g, b = self.px[y][x]
        self.px[y][x] = (round(r + (colour[0] - r) * a), round(g + (colour[1] - g) * a),
                         round(b + (colour[2] - b) * a))

    def fill(self, sdf, colour, box=None):
        """Paints colour where the signed distance is below 0, smoothed over
        one pixel at the edge. colour may be a function of (x, y)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0) - 1), min(self.h, int(y1) + 2)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(x1) + 2)):
                d = sdf(x + 0.5, y + 0.5)
                a = 0.5 - d
                if a > 0:
                    c = colour(x, y) if callable(colour) else colour
                    self.blend(x, y, c, a)

    def crop(self, x, y, w, h):
        c = Canvas(w, h)
        c.px = [row[x:x + w] for row in self.px[y:y + h]]
        return c

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = [row[:] for row in self.px]
        return c

    def save_bmp(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(self.bmp_bytes())

    def bmp_bytes(self):
        stride = (self.w * 3 + 3) & ~3
        rows = []
        for y in range(self.h - 1, -1, -1):  # bottom-up
            row = bytearray()
            for r, g, b in self.px[y]:
                row += bytes((b, g, r))
            row += b"\0" * (stride - self.w * 3)
            rows.append(bytes(row))
        data = b"".join(rows)
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return header + info + data


def rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        out = math.hypot(max(qx, 0), max(qy, 0))
        return out + min(max(qx, qy), 0) - r
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def polygon(points):
    """Convex polygon, points clockwise on the screen (y down)."""
    edges = []
    n = len(points)
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        edges.append((ax, ay, ey / length, -ex / length))  # outward normal

    def d(x, y):
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)
    return d


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def minus(f, g):
    return lambda x, y: max(f(x, y), -g(x, y))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# ---------------------------------------------------------------- colours

BODY_TOP, BODY_BOTTOM = (38, 58, 78), (16, 26, 36)
RIM = (96, 132, 160)
PANEL = (8, 14, 18)
PANEL_RIM = (40, 70, 84)
BUTTON_TOP, BUTTON_BOTTOM = (70, 84, 98), (30, 38, 46)
BUTTON_RIM = (110, 140, 162)
GLYPH = (214, 226, 234)
HOVER_RIM = (140, 214, 250)
HOVER_GLYPH = (244, 248, 250)
CHECKED = (92, 230, 200)  # the look of what is on: playing, paused, stopped, shuffle, loop

# Label colours as the class library writes them: 0x00BBGGRR.


def colorref(rgb):
    return rgb[0] | rgb[1] << 8 | rgb[2] << 16


TEXT = colorref((120, 230, 214))
DIM_TEXT = colorref((110, 150, 170))

# ---------------------------------------------------------------- glyphs (centred on 0, 0; s = size)


def glyph_play(s):
    return polygon([(-0.35 * s, -0.42 * s), (0.45 * s, 0), (-0.35 * s, 0.42 * s)])


def glyph_pause(s):
    return union(rrect(-0.36 * s, -0.4 * s, -0.08 * s, 0.4 * s, 1), rrect(0.08 * s, -0.4 * s, 0.36 * s, 0.4 * s, 1))


def glyph_stop(s):
    return rrect(-0.36 * s, -0.36 * s, 0.36 * s, 0.36 * s, 2)


def glyph_next(s):
    return union(polygon([(-0.42 * s, -0.38 * s), (0.18 * s, 0), (-0.42 * s, 0.38 * s)]),
                 rrect(0.22 * s, -0.38 * s, 0.38 * s, 0.38 * s, 1))


def glyph_prev(s):
    return union(polygon([(0.42 * s, 0.38 * s), (-0.18 * s, 0), (0.42 * s, -0.38 * s)]),
                 rrect(-0.38 * s, -0.38 * s, -0.22 * s, 0.38 * s, 1))


def glyph_open(s):
    return union(polygon([(0, -0.42 * s), (0.4 * s, 0.08 * s), (-0.4 * s, 0.08 * s)]),
                 rrect(-0.4 * s, 0.2 * s, 0.4 * s, 0.36 * s, 1))


def glyph_shuffle(s):
    # Two strokes that cross, each ending in an arrow head on the right.
    a = polygon([(-0.5 * s, 0.22 * s), (0.12 * s, -0.38 * s), (0.12 * s, -0.22 * s), (-0.5 * s, 0.38 * s)])
    b = polygon([(-0.5 * s, -0.38 * s), (0.12 * s, 0.22 * s), (0.12 * s, 0.38 * s), (-0.5 * s, -0.22 * s)])
    head_a = polygon([(0.05 * s, -0.52 * s), (0.5 * s, -0.3 * s), (0.05 * s, -0.08 * s)])
    head_b = polygon([(0.05 * s, 0.08 * s), (0.5 * s, 0.3 * s), (0.05 * s, 0.52 * s)])
    return union(a, b, head_a, head_b)


def glyph_loop(s):
    ring = minus(rrect(-0.5 * s, -0.32 * s, 0.5 * s, 0.32 * s, 0.3 * s),
                 rrect(-0.36 * s, -0.18 * s, 0.36 * s, 0.18 * s, 0.16 * s))
    head = polygon([(0.05 * s, -0.52 * s), (0.3 * s, -0.25 * s), (0.05 * s, 0.0)])
    return union(ring, head)


def glyph_minus(s):
    return rrect(-0.4 * s, -0.1 * s, 0.4 * s, 0.1 * s, 1)


def glyph_plus(s):
    return union(glyph_minus(s), rrect(-0.1 * s, -0.4 * s, 0.1 * s, 0.4 * s, 1))


def glyph_minimise(s):
    return rrect(-0.36 * s, 0.18 * s, 0.36 * s, 0.36 * s, 1)


def glyph_close(s):
    a = polygon([(-0.42 * s, -0.3 * s), (-0.3 * s, -0.42 * s), (0.42 * s, 0.3 * s), (0.3 * s, 0.42 * s)])
    b = polygon([(-0.3 * s, 0.42 * s), (-0.42 * s, 0.3 * s), (0.3 * s, -0.42 * s), (0.42 * s, -0.3 * s)])
    return union(a, b)


def glyph_list(s):
    return union(*(rrect(-0.4 * s, y * s - 0.07 * s, 0.4 * s, y * s + 0.07 * s, 1) for y in (-0.3, 0, 0.3)))


def glyph_shade(s):
    return union(rrect(-0.4 * s, -0.36 * s, 0.4 * s, -0.2 * s, 1),
                 polygon([(-0.3 * s, 0.0), (0.3 * s, 0.0), (0, 0.36 * s)]))


def glyph_interface(s):
    return minus(rrect(-0.42 * s, -0.34 * s, 0.42 * s, 0.34 * s, 2), rrect(-0.28 * s, -0.12 * s, 0.28 * s, 0.22 * s, 1))


def glyph_effects(s):
    return union(rrect(-0.5 * s, -0.1 * s, -0.26 * s, 0.4 * s, 1), rrect(-0.12 * s, -0.4 * s, 0.12 * s, 0.4 * s, 1),
                 rrect(0.26 * s, -0.25 * s, 0.5 * s, 0.4 * s, 1))


def glyph_power(s):
    ring = minus(circle(0, 0.05 * s, 0.42 * s), circle(0, 0.05 * s, 0.28 * s))
    gap = rrect(-0.14 * s, -0.6 * s, 0.14 * s, 0.0, 1)
    return union(minus(ring, gap), rrect(-0.07 * s, -0.5 * s, 0.07 * s, 0.05 * s, 1))


GLYPHS = {
    "Play": glyph_play, "Pause": glyph_pause, "Stop": glyph_stop, "Next": glyph_next, "Prev": glyph_prev,
    "Open": glyph_open, "Shuffle": glyph_shuffle, "Loop": glyph_loop, "VolDown": glyph_minus,
    "VolUp": glyph_plus, "Minimize": glyph_minimise, "Close": glyph_close, "PlayList": glyph_list,
    "WinShade": glyph_shade, "Interface": glyph_interface, "Effects": glyph_effects, "EqOn": glyph_effects,
    "SfxOn": glyph_power,
}

# A 5 x 7 pixel alphabet of the site's own, one string of five bits per row.
FONT5X7 = {
    " ": ["00000"] * 7,
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11100", "10010", "10001", "10001", "10001", "10010", "11100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ",": ["00000", "00000", "00000", "00000", "01100", "00100", "01000"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "_": ["00000", "00000", "00000", "00000", "00000", "00000", "11111"],
    "(": ["00010", "00100", "01000", "01000", "01000", "00100", "00010"],
    ")": ["01000", "00100", "00010", "00010", "00010", "00100", "01000"],
    "[": ["01110", "01000", "01000", "01000", "01000", "01000", "01110"],
    "]": ["01110", "00010", "00010", "00010", "00010", "00010", "01110"],
    "*": ["00000", "00100", "10101", "01110", "10101", "00100", "00000"],
    "'": ["01100", "00100", "01000", "00000", "00000", "00000", "00000"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "?": ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    "&": ["01100", "10010", "10100", "01000", "10101", "10010", "01101"],
    "/": ["00000", "00001", "00010", "00100", "01000", "10000", "00000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "%": ["11000", "11001", "00010", "00100", "01000", "10011", "00011"],
    "#": ["01010", "01010", "11111", "01010", "11111", "01010", "01010"],
}


TITLE_RGB = (120, 230, 214)
FONT_SCALE = 2
FONT_CELL = (6 * FONT_SCALE, 9 * FONT_SCALE)  # a glyph and its spacing


def draw_glyph(rows, ink=TITLE_RGB, paper=PANEL):
    w, h = FONT_CELL
    c = Canvas(w, h, paper)
    for ry, row in enumerate(rows):
        for rx, bit in enumerate(row):
            if bit == "1":
                for dy in range(FONT_SCALE):
                    for dx in range(FONT_SCALE):
                        c.px[FONT_SCALE + ry * FONT_SCALE + dy][rx * FONT_SCALE + dx] = ink
    return c


def font_glyphs():
    """The bitmap font's glyphs by character: lower case letters look as
    upper case ones."""
    glyphs = {ch: draw_glyph(rows) for ch, rows in FONT5X7.items()}
    for ch in "abcdefghijklmnopqrstuvwxyz":
        glyphs[ch] = glyphs[ch.upper()]
    return glyphs


def write_icon(path, size, pixels):
    """An icon file of one size x size picture of 32 bits; pixels: the BGRA
    bytes, bottom row first. The alpha decides; the AND mask keeps every pixel."""
    mask = bytes(4 * size)  # 32 bits a row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image
    with open(path, "wb") as f:
        f.write(ico)


def write_collection(path, items):
    """A picture collection: the count, then each picture's 58-byte
    descriptor (data offset, size with the descriptor, name) and BMP data."""
    out = bytearray(struct.pack("<i", len(items)))
    for name, canvas in items:
        bmp = canvas.bmp_bytes()
        offset = len(out) + 58
        out += struct.pack("<ii50s", offset, 58 + len(bmp), name.encode("ascii"))
        out += bmp
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(bytes(out))


def text_picture(text, glyphs):
    w, h = FONT_CELL
    c = Canvas(w * len(text), h)
    for i, ch in enumerate(text):
        g = glyphs[ch]
        for y in range(h):
            c.px[y][i * w:(i + 1) * w] = g.px[y]
    return c


# ---------------------------------------------------------------- the pages
#
# A button: (name, x, y, w, h, what it does). What it does:
#   ("player", message table index, parameter, check button, repeat while held)
#   ("sysmenu", message table index)
#   ("link", page)
#   ("sfx", message table index): a switch of the effects panel
# Message table indexes (the number for numbers below 16, the number less 2
# above): 26 minimise, 27 close, 37 play, 38 stop, 39 pause, 40 next,
# 41 previous, 43 volume, 44 open, 61 shuffle, 62 loop.

PLAYER_MSG = {37: 39, 38: 40, 39: 41, 40: 42, 41: 43, 43: 45, 44: 46, 61: 63, 62: 64}
SYS_MSG = {26: 28, 27: 29}

HINTS = {
    "Play": "Play", "Pause": "Pause", "Stop": "Stop", "Next": "Next song", "Prev": "Previous song",
    "Open": "Play the files opened last", "Shuffle": "Shuffle", "Loop": "Repeat the list",
    "VolDown": "Volume down", "VolUp": "Volume up", "Minimize": "Minimise", "Close": "Close",
    "PlayList": "Play list", "WinShade": "Shade", "Interface": "Full player", "Effects": "Sound effects",
    "EqOn": "Equalizer on or off", "SfxOn": "Sound effects on or off",
}


def interface_page():
    W, H = 440, 178
    body = rrect(0, 14, W, H, 28)
    tab = rrect(276, 0, 404, 44, 16)
    shape = union(body, tab)
    buttons = [
        ("Prev", 18, 104, 36, 36, ("player", 41, "0", False, False)),
        ("Play", 60, 104, 36, 36, ("player", 37, "0", True, False)),
        ("Pause", 102, 104, 36, 36, ("player", 39, "0", True, False)),
        ("Stop", 144, 104, 36, 36, ("player", 38, "0", True, False)),
        ("Next", 186, 104, 36, 36, ("player", 40, "0", False, False)),
        ("Open", 234, 104, 36, 36, ("player", 44, "0", False, False)),
        ("Shuffle", 284, 111, 42, 22, ("player", 61, None, True, False)),
        ("Loop", 330, 111, 42, 22, ("player", 62, None, True, False)),
        ("Effects", 380, 111, 48, 22, ("link", "SFX")),
        ("PlayList", 288, 8, 22, 22, ("link", "PlayList")),
        ("WinShade", 314, 8, 22, 22, ("link", "WinShade")),
        ("Minimize", 340, 8, 22, 22, ("sysmenu", 26)),
        ("Close", 366, 8, 22, 22, ("sysmenu", 27)),
    ]
    labels = {  # name: (x, y, w, h, font size, bold, colour, scroll)
        "volume": (372, 50, 46, 16, 8, False, DIM_TEXT, False),
        "format": (26, 76, 60, 16, 8, False, DIM_TEXT, False),
        "minutes": (326, 68, 56, 26, 15, True, TEXT, False),
        "seconds": (382, 68, 38, 26, 15, True, TEXT, False),
        "volname": (30, 151, 44, 14, 8, False, DIM_TEXT, False),
        "balname": (240, 151, 48, 14, 8, False, DIM_TEXT, False),
    }
    # The song's title in the site's bitmap font, running when it is long:
    # name: (x, y, w, h, pixels per step).
    bmp_labels = {"title": (26, 51, 296, FONT_CELL[1], 2)}
    # Track bars that tell the player face: (x, y, w, h, value, message
    # table index, its number).
    tracks = {
        "VolumeBar": (78, 146, 146, 24, 100, 43, 45),
        "BalanceBar": (290, 146, 130, 24, 50, 65, 67),
    }
    panel = (16, 44, W - 16, 98)
    # The seek bar between the format and the time: the face sets its thumb to
    # the play position, and the player seeks where the user lets it go.
    seek = (92, 80, 226, 12)
    return dict(name="Interface", cls="Interface", w=W, h=H, shape=shape, caption="ZUL Player", seek=seek,
                region="CombinedRegion{RoundRectRgn{3,2,0,14,%d,%d,56,56},RoundRectRgn{3,2,276,0,405,45,32,32}}"
                       % (W + 1, H + 1),
                panel=panel, buttons=buttons, labels=labels, bmp_labels=bmp_labels, tracks=tracks,
                texts={"volname": "Volume", "balname": "Balance"},
                # The desktop figure's area (left, top, right, bottom): the free
                # strip left of the tab is its home and dance floor.
                figure=(20, 16, 250, 46))


def shade_page():
    W, H = 440, 30
    shape = rrect(0, 0, W, H, 15)
    buttons = [
        ("Prev", 10, 5, 20, 20, ("player", 41, "0", False, False)),
        ("Play", 32, 5, 20, 20, ("player", 37, "0", True, False)),
        ("Pause", 54, 5, 20, 20, ("player", 39, "0", True, False)),
        ("Stop", 76, 5, 20, 20, ("player", 38, "0", True, False)),
        ("Next", 98, 5, 20, 20, ("player", 40, "0", False, False)),
        ("Interface", 364, 5, 20, 20, ("link", "Interface")),
        ("Minimize", 388, 5, 20, 20, ("sysmenu", 26)),
        ("Close", 412, 5, 20, 20, ("sysmenu", 27)),
    ]
    labels = {
        "title": (126, 7, 160, 16, 8, False, TEXT, True),
        "minutes": (292, 5, 36, 20, 10, True, TEXT, False),
        "seconds": (328, 5, 26, 20, 10, True, TEXT, False),
    }
    return dict(name="WinShade", cls="WinShade", w=W, h=H, shape=shape, caption="ZUL Player",
                region="CombinedRegion{RoundRectRgn{3,2,0,0,%d,%d,30,30}}" % (W + 1, H + 1),
                panel=(122, 4, 358, 26), buttons=buttons, labels=labels)


def playlist_page():
    # High enough for the pane's tool bar and status bar (73 pixels) over
    # a tree that shows a dozen rows.
    W, H = 440, 330
    shape = rrect(0, 0, W, H, 20)
    buttons = [
        ("Interface", 338, 8, 22, 22, ("link", "Interface")),
        ("WinShade", 364, 8, 22, 22, ("link", "WinShade")),
        ("Minimize", 390, 8, 22, 22, ("sysmenu", 26)),
        ("Close", 414, 8, 22, 22, ("sysmenu", 27)),
    ]
    # The page grows from a sizer in its bottom-right corner, between its own
    # size and most of the screen; its buttons keep to its right edge.
    return dict(name="PlayList", cls="PlayList", w=W, h=H, shape=shape, caption="Play List",
                region="CombinedRegion{RoundRectRgn{3,2,0,0,%d,%d,40,40}}" % (W + 1, H + 1),
                panel=(14, 42, W - 14, H - 14), buttons=buttons, labels={}, face=False,
                caption_bar=dict(height=36, title="PLAY LIST"), buttons_right=True,
                sizer=dict(size=16, least=(W, H), most=(1000, 740)),
                # The playlist pane inside the panel's rim: its tool bar and
                # status bar on top, the library tree left of the element list.
                tree_list=(17, 45, W - 34, H - 59))


def sfx_page():
    W, H = 440, 196
    shape = rrect(0, 0, W, H, 20)
    buttons = [
        ("Interface", 410, 4, 22, 22, ("link", "Interface")),
        ("SfxOn", 18, 44, 42, 22, ("sfx", 103)),
        ("EqOn", 18, 74, 42, 22, ("sfx", 75)),
    ]
    # Ten band bars, the first at the left: (x, y, w, h).
    bands = [(74 + 22 * i, 40, 20, 140) for i in range(10)]
    return dict(name="SFX", cls="SFX", w=W, h=H, shape=shape, caption="Sound Effects",
                region="CombinedRegion{RoundRectRgn{3,2,0,0,%d,%d,40,40}}" % (W + 1, H + 1),
                panel=(298, 38, W - 14, H - 14), buttons=buttons, labels={}, face=False,
                caption_bar=dict(height=30, title="EFFECTS"), bands=bands,
                analyzer=(306, 46, 120, 70), curve=(306, 134, 101, 40))


PAGES = [interface_page, shade_page, playlist_page, sfx_page]

# ---------------------------------------------------------------- pictures


def draw_background(page):
    c = Canvas(page["w"], page["h"], WHITE)
    shape = page["shape"]
    h = page["h"]
    c.fill(shape, lambda x, y: mix(RIM, RIM, 0))
    inner = lambda x, y: shape(x, y) + 2
    c.fill(inner, lambda x, y: mix(BODY_TOP, BODY_BOTTOM, y / h))
    bar = page.get("caption_bar")
    if bar:
        draw_caption_bar(c, shape, bar["height"])
    x0, y0, x1, y1 = page["panel"]
    c.fill(rrect(x0, y0, x1, y1, 8), PANEL_RIM, (x0, y0, x1, y1))
    c.fill(rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 7), PANEL, (x0, y0, x1, y1))
    # Whatever the shape leaves out is cut away by the page's region; pure
    # white is reserved for the buttons' cut-outs.
    for row in c.px:
        for i, p in enumerate(row):
            if p == WHITE:
                row[i] = BODY_BOTTOM
    return c


CAPTION_BAR = (26, 44, 58)
GROOVE = (4, 8, 10)
KNOB_TOP, KNOB_BOTTOM = (150, 186, 206), (70, 96, 112)


def draw_caption_bar(c, shape, height):
    """The caption bar over the page's top: its own colour inside the shape's
    rim, a rim line under it."""
    for y in range(height):
        for x in range(c.w):
            if shape(x + 0.5, y + 0.5) < -2:
                c.px[y][x] = CAPTION_BAR if y < height - 2 else PANEL_RIM


def caption_bar_pictures(back, height, title, glyphs):
    """The bar's left corner, middle tile and right corner cut from the page's
    background, and its caption picture: the title on the bar's colour."""
    left = back.crop(0, 0, 24, height)
    middle = back.crop(100, 0, 8, height)
    right = back.crop(back.w - 24, 0, 24, height)
    w, h = FONT_CELL
    caption = Canvas(w * len(title), h)
    for i, ch in enumerate(title):
        g = draw_glyph(FONT5X7[ch.upper()], TITLE_RGB, CAPTION_BAR)
        for y in range(h):
            caption.px[y][i * w:(i + 1) * w] = g.px[y]
    return left, middle, right, caption


def draw_track_pictures(back, x, y, w, h):
    """A track bar's face (the page under it), its groove and its knob. The
    bar draws the groove picture into its channel from the picture's left end,
    cut to the channel, and never stretches it: the groove is as long as the
    bar, so it fills whatever channel the bar lays out."""
    face = back.crop(x, y, w, h)
    # Four rows, as high as the channel of a bar without a selection.
    groove = Canvas(w, 4, GROOVE)
    for gx in range(w):
        groove.px[0][gx] = PANEL_RIM
        groove.px[3][gx] = RIM
    knob = Canvas(12, 22, mix(BODY_TOP, BODY_BOTTOM, 0.88))
    knob.fill(rrect(0, 0, 12, 22, 4), BUTTON_RIM)
    knob.fill(rrect(1, 1, 11, 21, 3), lambda px, py: mix(KNOB_TOP, KNOB_BOTTOM, py / 22))
    return face, groove, knob


BAND_LIT = (92, 230, 200)


def band_pictures(w, h):
    """An upright band bar's scroll-bar parts: the groove above the knob, the
    lit groove below it (the band's level) and the knob. Pure white is cut
    out, so the page shows around the groove and the knob's corners."""
    def track(colour):
        c = Canvas(w, h, WHITE)
        x0 = (w - 6) // 2
        for y in range(h):
            c.px[y][x0:x0 + 6] = [PANEL_RIM] + [colour] * 4 + [RIM]
        return c
    knob = Canvas(w, 10, WHITE)
    knob.fill(rrect(0, 0, w, 10, 4), BUTTON_RIM)
    knob.fill(rrect(1, 1, w - 1, 9, 3), lambda px, py: mix(KNOB_TOP, KNOB_BOTTOM, py / 10))
    return track(GROOVE), track(BAND_LIT), knob


def analyzer_record(levels, lines, self_refresh, kind, colour, peak, step, refresh):
    """levels, lines, self refresh, kind, the same colour for every level,
    the peak colour, step and refresh period."""
    r = ["%d,%d,%d,%d,0,0,1,0" % (levels, lines, 1 if self_refresh else 0, kind)]
    r += [colour] * levels
    r += [peak, "<None>", "0", str(step), str(refresh), "0", "1", "0", "0", "<None>"]
    return ",".join(r)


def draw_button(background, name, x, y, w, h, look, checked):
    c = background.crop(x, y, w, h)
    r = min(w, h) / 2
    outline = rrect(0.5, 0.5, w - 0.5, h - 0.5, r - 0.5)
    rim = HOVER_RIM if look == "on" else (CHECKED if checked else BUTTON_RIM)
    top, bottom = (BUTTON_BOTTOM, BUTTON_TOP) if look == "click" else (BUTTON_TOP, BUTTON_BOTTOM)
    c.fill(outline, rim)
    c.fill(lambda px, py: outline(px, py) + 1.6, lambda px, py: mix(top, bottom, py / h))
    if checked:
        c.fill(lambda px, py: outline(px, py) + 1.6, lambda px, py: mix(mix(top, CHECKED, 0.18), bottom, py / h))
    colour = CHECKED if checked else (HOVER_GLYPH if look == "on" else GLYPH)
    shift = 1 if look == "click" else 0
    g = GLYPHS[name](min(w, h) * 0.5)
    c.fill(lambda px, py: g(px - w / 2 - shift, py - h / 2 - shift), colour)
    # Outside the button's outline: pure white (cut out of the window).
    for py in range(h):
        for px in range(w):
            if outline(px + 0.5, py + 0.5) > 0.5:
                c.px[py][px] = WHITE
            elif c.px[py][px] == WHITE:
                c.px[py][px] = (254, 254, 254)
    return c


LOOKS = [("Off", "off", False), ("On", "on", False), ("Click", "click", False),
         ("OffChecked", "off", True), ("OnChecked", "on", True), ("ClickChecked", "click", True)]


SEEK_PLAYED, SEEK_THUMB = (92, 230, 200), (214, 226, 234)


def seek_pictures(w, h):
    """A horizontal scroll bar's first track (what has played), last track
    (what is to come) and thumb; the tracks are a groove across the panel."""
    def track(colour):
        c = Canvas(w, h, PANEL)
        for y in range(h // 4, h - h // 4):
            c.px[y] = [colour] * w
        return c
    return track(SEEK_PLAYED), track(GROOVE), Canvas(10, h, SEEK_THUMB)


def is_check(action):
    return (action[0] == "player" and action[3]) or action[0] == "sfx"


# The pane's scroll bars: a picture collection of their part pictures (an
# arrow at each end, the groove and the knob, upright and lying) and the
# corner between two bars. The lying parts are the upright ones turned over
# their diagonal. Pure white is cut out of the bars' windows.
SCROLL_BAR_FILE = "ScrollBar.pcl"
SCROLL_BAR_NAME = "Bar"
SCROLL_BAR_CROSS = "Bar~Cross.bmp"
SCROLL_BAR_THICKNESS = 12
SCROLL_KNOB_TOP, SCROLL_KNOB_BOTTOM = (150, 186, 206), (96, 132, 160)


def scroll_bar_parts():
    """The upright bar's parts by their letters: TA the up arrow, BA the
    down arrow, TT and BT the groove above and below the knob (a short piece
    the bar repeats along its length), TH the knob."""
    t = SCROLL_BAR_THICKNESS

    def groove(length):
        c = Canvas(t, length, CAPTION_BAR)
        for y in range(length):
            c.px[y][0] = PANEL_RIM
            c.px[y][t - 1] = PANEL_RIM
        return c

    def cut_outside(c, outline):
        for py in range(c.h):
            for px in range(c.w):
                if outline(px + 0.5, py + 0.5) > 0.5:
                    c.px[py][px] = WHITE
                elif c.px[py][px] == WHITE:
                    c.px[py][px] = (254, 254, 254)
        return c

    def arrow(up):
        c = groove(t)
        outline = rrect(0.5, 0.5, t - 0.5, t - 0.5, 3)
        c.fill(outline, BUTTON_RIM)
        c.fill(lambda px, py: outline(px, py) + 1.2, lambda px, py: mix(BUTTON_TOP, BUTTON_BOTTOM, py / t))
        tip, base = (3.0, 8.5) if up else (t - 3.0, t - 8.5)
        c.fill(polygon([(t / 2, tip), (t - 2.5, base), (2.5, base)] if up else
                       [(t / 2, tip), (2.5, base), (t - 2.5, base)]), GLYPH)
        return cut_outside(c, outline)

    knob_length = 24
    knob = groove(knob_length)
    outline = rrect(0.5, 0.5, t - 0.5, knob_length - 0.5, 4)
    knob.fill(outline, BUTTON_RIM)
    knob.fill(lambda px, py: outline(px, py) + 1.2,
              lambda px, py: mix(SCROLL_KNOB_TOP, SCROLL_KNOB_BOTTOM, py / knob_length))
    for gy in (knob_length // 2 - 4, knob_length // 2, knob_length // 2 + 4):
        for gx in range(3, t - 3):
            knob.px[gy][gx] = BUTTON_BOTTOM
    cut_outside(knob, outline)
    return {"TA": arrow(True), "BA": arrow(False), "TT": groove(8), "BT": groove(8), "TH": knob}


def turned(c):
    """The picture turned over its diagonal: rows become columns."""
    out = Canvas(c.h, c.w)
    out.px = [[c.px[y][x] for y in range(c.h)] for x in range(c.w)]
    return out


def scroll_bar_items():
    items = []
    for letters, pic in scroll_bar_parts().items():
        items.append(("%s~V%s0.bmp" % (SCROLL_BAR_NAME, letters), pic))
        items.append(("%s~H%s0.bmp" % (SCROLL_BAR_NAME, letters), turned(pic)))
    items.append((SCROLL_BAR_CROSS, Canvas(SCROLL_BAR_THICKNESS, SCROLL_BAR_THICKNESS, CAPTION_BAR)))
    return items


TREE_SPRITES_FILE = "TreeSprites.pcl"
TREE_ICONS_FILE = "TreeIcons.pcl"
def tree_sprite(plus):
    """The tree's expand (plus) or collapse (minus) box: 9 x 9, a rim of the
    site's buttons around a glyph of theirs, on the panel."""
    c = Canvas(9, 9, PANEL)
    for i in range(9):
        for x, y in ((i, 0), (i, 8), (0, i), (8, i)):
            c.px[y][x] = BUTTON_RIM
    for x in range(2, 7):
        c.px[4][x] = GLYPH
    if plus:
        for y in range(2, 7):
            c.px[y][4] = GLYPH
    return c


def tree_icon(kind):
    """The node pictures, 16 x 16 on the panel: a folder (open: lighter, with
    its flap turned down; empty: outlined only) and an element (a note)."""
    c = Canvas(16, 16, PANEL)
    if kind == "Element":
        c.fill(circle(6.0, 12.0, 2.6), GLYPH)
        c.fill(rrect(7.6, 2.5, 9.0, 12.0, 0.3), GLYPH)
        c.fill(polygon([(8.0, 2.5), (13.0, 4.5), (13.0, 7.0), (8.0, 5.0)]), GLYPH)
        return c
    tab = rrect(1.5, 2.5, 7.5, 5.5, 1.0)
    body = rrect(1.5, 4.0, 14.5, 13.5, 1.2)
    shape = union(tab, body)
    if kind == "EmptyFolder":
        c.fill(shape, BUTTON_RIM)
        c.fill(lambda x, y: shape(x, y) + 1.2, PANEL)
        return c
    c.fill(shape, BUTTON_RIM)
    c.fill(lambda x, y: shape(x, y) + 1.0, HOVER_RIM if kind == "OpenFolder" else RIM)
    if kind == "OpenFolder":
        c.fill(polygon([(3.0, 7.5), (15.0, 7.5), (13.0, 13.5), (1.5, 13.5)]), (188, 232, 250))
    return c


def tree_items():
    sprites = [("plus.bmp", tree_sprite(True)), ("minus.bmp", tree_sprite(False))]
    icons = [(k + ".bmp", tree_icon(k)) for k in ("Folder", "OpenFolder", "EmptyFolder", "Element")]
    return sprites, icons


def write_tree_list_look(path, width):
    """The playlist pane's look file: the tool bar on top with the program's
    own buttons (no collection named), the tree takes two fifths of the pane,
    no property area; the views write in the site's text
    colours over the panel, in a font readable at the screen's own size; the
    tree's boxes and node pictures are drawn in the site's colours."""
    views = {
        "TextColor": TEXT, "SelTextColor": colorref(HOVER_GLYPH), "PlayingItemTextColor": colorref(CHECKED),
        "CursorColor": colorref(PANEL_RIM), "TextColorInCursor": colorref(HOVER_GLYPH),
        "CursorBorderColor": colorref(RIM), "LinesColor": colorref(PANEL_RIM), "ControlStyle": 0,
        "TextFontName": "Tahoma", "TextFontSize": -12, "TextStyle": 0,
        "ScrollBar": "#\\Pictures\\Default\\%s\\%s" % (os.path.basename(os.path.dirname(path)), SCROLL_BAR_FILE),
        "ScrollBarName": SCROLL_BAR_NAME, "ScrollBarTransparent": 0, "ScrollBarCrossName": SCROLL_BAR_CROSS,
    }
    lines = ["[Params]", "TreeSize=%d" % (width * 2 // 5), "ListSize=0", "PropListSize=0", "StatusSize=13",
             "ToolBarSize=60", "SpliterColor=%d" % colorref(PANEL_RIM), "HasTrackBar=No",
             # The tree's expand and collapse boxes and its node pictures.
             "MinusPlusImage=#\\Pictures\\Default\\%s\\%s" % (os.path.basename(os.path.dirname(path)),
                                                               TREE_SPRITES_FILE),
             "TreeIcons=#\\Pictures\\Default\\%s\\%s" % (os.path.basename(os.path.dirname(path)), TREE_ICONS_FILE)]
    for section in ("TreeView", "ListView"):
        lines += ["", "[%s]" % section] + ["%s=%s" % kv for kv in views.items()]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def write_pictures(folder):
    root = os.path.join(folder, "Pictures", "Default")
    glyphs = font_glyphs()
    write_collection(os.path.join(root, "font.pcl"),
                     [("%02X" % ord(ch), g) for ch, g in sorted(glyphs.items())])
    for make in PAGES:
        page = make()
        back = draw_background(page)
        pdir = os.path.join(root, page["name"])
        back.save_bmp(os.path.join(pdir, "back.bmp"))
        if "seek" in page:
            for part, pic in zip(("HTT0", "HBT0", "HTH0"), seek_pictures(*page["seek"][2:])):
                pic.save_bmp(os.path.join(pdir, "Seek" + part + ".bmp"))
        if "sizer" in page:
            sizer_picture(page["sizer"]["size"]).save_bmp(os.path.join(pdir, "Sizer.bmp"))
        if "tree_list" in page:
            write_tree_list_look(os.path.join(pdir, "TreeList.ini"), page["tree_list"][2])
            write_collection(os.path.join(pdir, SCROLL_BAR_FILE), scroll_bar_items())
            sprites, icons = tree_items()
            write_collection(os.path.join(pdir, TREE_SPRITES_FILE), sprites)
            write_collection(os.path.join(pdir, TREE_ICONS_FILE), icons)
        bar = page.get("caption_bar")
        if bar:
            for part, pic in zip(("CaptionLeft", "CaptionMiddle", "CaptionRight", "CaptionTitle"),
                                 caption_bar_pictures(back, bar["height"], bar["title"], glyphs)):
                pic.save_bmp(os.path.join(pdir, part + ".bmp"))
        for i, (x, y, w, h) in enumerate(page.get("bands", [])):
            for part, pic in zip(("VTT0", "VBT0", "VTH0"), band_pictures(w, h)):
                pic.save_bmp(os.path.join(pdir, "Band%d%s.bmp" % (i + 1, part)))
        for tname, (x, y, w, h, *_rest) in page.get("tracks", {}).items():
            for part, pic in zip(("Face", "Groove", "Knob"), draw_track_pictures(back, x, y, w, h)):
                pic.save_bmp(os.path.join(pdir, tname + part + ".bmp"))
        for name, x, y, w, h, action in page["buttons"]:
            for suffix, look, checked in LOOKS:
                if checked and not is_check(action):
                    continue
                draw_button(back, name, x, y, w, h, look, checked).save_bmp(
                    os.path.join(pdir, name + suffix + ".bmp"))


# ---------------------------------------------------------------- SiteDesc.ini

def picture(page, name, suffix):
    return "#\\Pictures\\Default\\%s\\%s%s.bmp" % (page, name, suffix)


def bounds_rect(w, h):
    return "Bounds{Region{Point{0,0},Point{%d,0},Point{%d,%d},Point{0,%d}}}" % (w, w, h, h)


def control(kind, number, x, y, w, h, cid, clients, custom, link="None", bounds="Bounds{}", align=(0, 0)):
    """align: 0 from the left or top, 2 from the right or bottom (x, y count
    from that edge then)."""
    return "Control{%s,%d,%d,%d,%d,%d,%d,%d,%d,ClientIDs{%s},Custom{%s},%s,%s}" % (
        kind, number, align[0], align[1], x, y, w, h, cid, ",".join(str(c) for c in clients), custom, link,
        bounds)


def sizing_rect(w, h, least, most):
    """One sizing rectangle over the whole page: the left, top, right and
    bottom edges of its design, least, most and current rectangles."""
    rights = [w + 1, least[0] + 1, most[0] + 1, w + 1]
    bottoms = [h + 1, least[1] + 1, most[1] + 1, h + 1]
    return ",".join(str(v) for v in [1] + [0] * 8 + rights + bottoms)


def sizer_picture(size):
    """The sizer's grip: three diagonal strokes, inside the page's rounded
    corner; pure white, elsewhere, lets the page show through."""
    c = Canvas(size, size, WHITE)
    for y in range(size):
        for x in range(size):
            if any(abs(x + y - k) <= 0.5 for k in (size - 6, size - 2, size + 2)):
                c.px[y][x] = RIM
    return c


def msg_list(entries):
    """(table index, template) or (table index, template, "1" for a text)."""
    out = [str(len(entries))]
    for entry in entries:
        index, templ = entry[0], entry[1]
        out += [str(index), entry[2] if len(entry) > 2 else "0", templ]
    return ",".join(out)


def site_desc():
    sections = []
    for make in PAGES:
        page = make()
        name = page["name"]
        lines = []
        with_face = page.get("face", True)
        # Control 0 is the player face, 1 the system-menu receiver, then the
        # labels, then the buttons.
        face_id, sys_id = 0, 1
        ids = {}
        next_id = 2 if with_face else 1
        if not with_face:
            sys_id = 0
        label_records = []
        for lname, (x, y, w, h, size, bold, colour, scroll) in page["labels"].items():
            ids[lname] = next_id
            text = page.get("texts", {}).get(lname, "")
            custom = "%s,Tahoma,%d,%d,%d,1,None,%d" % (text, size, colour, 1 if bold else 0, 1 if scroll else 0)
            label_records.append(control("_Label", 6, x, y, w, h, next_id, [], custom))
            next_id += 1
        for bname, (x, y, w, h, shift) in page.get("bmp_labels", {}).items():
            ids[bname] = next_id
            label_records.append(control("_SBmpLabel", 23, x, y, w, h, next_id, [],
                                         ",#\\Pictures\\Default\\font.pcl,%d,0" % shift))
            next_id += 1
        for tname, (x, y, w, h, value, index, number) in page.get("tracks", {}).items():
            ids[tname] = next_id
            pics = [picture(name, tname, part) for part in ("Face", "Groove", "Knob")]
            custom = ",".join(["%d,100,0,0,0" % value] + pics + [msg_list([(index, "#SliderPos#")])])
            label_records.append(control("_TrackBar", 9, x, y, w, h, next_id, [face_id, number], custom))
            next_id += 1
        if "seek" in page:
            # Line and page steps of 1 and a maximum of 100: the thumb's
            # position is the percentage the face and the player use. Only
            # the end of a move seeks (message 44 to the face).
            x, y, w, h = page["seek"]
            ids["seek"] = next_id
            flags = ",".join("1" if i == 2 else "0" for i in range(16))
            custom = "#\\Pictures\\Default\\%s\\Seek,none,0,0,1,1,100,%s,%s,%s" % (
                name, flags, msg_list([]), msg_list([(42, "#ThumbPos#")]))
            label_records.append(control("_SUniScroll", 16, x, y, w, h, next_id, [face_id, 44], custom))
            next_id += 1
        if "bands" in page:
            # The effects panel (invisible), its band bars and the analyzers.
            panel_id = ids["panel"] = next_id
            next_id += 1
            band_ids = []
            for i, (x, y, w, h) in enumerate(page["bands"]):
                # Upright scroll bars whose top is the band's 100: the thumb's
                # position is inverted. Every step of a move tells the panel
                # the band's value, the move's end finishes the change; the
                # panel sets the thumbs of the bands it moves along (51).
                band_ids.append(next_id)
                flags = ",".join("1" if f in (2, 5) else "0" for f in range(16))
                custom = "#\\Pictures\\Default\\%s\\Band%d,none,1,0,1,1,100,%s,%s,%s" % (
                    name, i + 1, flags, msg_list([(93 + i, "#ThumbPos#")]), msg_list([(76 + i, "0")]))
                label_records.append(control("_SUniScroll", 16, x, y, w, h, next_id, [panel_id, 95 + i], custom))
                next_id += 1
            ax, ay, aw, ah = page["analyzer"]
            label_records.append(control("_SOscillo", 18, ax, ay, aw, ah, next_id, [],
                                         analyzer_record(16, 24, True, 0, "120.230.214", "244.248.250", 0, 50)))
            next_id += 1
            cx, cy, cw, ch = page["curve"]
            curve_id = next_id
            label_records.append(control("_SOscillo", 18, cx, cy, cw, ch, next_id, [],
                                         analyzer_record(20, 10, False, 1, "0.0.0", "140.214.250", 10, 75)))
            next_id += 1
        if "tree_list" in page:
            # The playlist pane with its look; it grows with the page.
            x, y, w, h = page["tree_list"]
            label_records.append(control("_ATreeList", 11, x, y, w, h, next_id, [],
                                         "brask,#\\Pictures\\Default\\%s\\TreeList.ini,0" % name))
            next_id += 1
        bar = page.get("caption_bar")
        if bar:
            # A double click on the bar minimises the site.
            pics = [picture(name, "Caption", part) for part in ("Title", "Middle", "Left", "Right")]
            custom = ",".join(pics + [msg_list([(26, "0")])])
            label_records.append(control("_SCaptionCtrl", 22, 0, 0, page["w"], bar["height"], next_id,
                                         [sys_id, SYS_MSG[26]], custom))
            next_id += 1
        button_records = []
        for bname, x, y, w, h, action in page["buttons"]:
            ids[bname] = next_id
            check = is_check(action)
            pics = [picture(name, bname, s) for s in ("On", "Off", "Click")]
            pics += [picture(name, bname, s) if check else "None" for s in ("OnChecked", "OffChecked", "ClickChecked")]
            clicked, checked, unchecked, clients, link, repeat = [], [], [], [], "None", False
            if action[0] == "player":
                _, index, param, _, repeat = action
                clients = [face_id, PLAYER_MSG[index]]
                if param is None:  # a mode switch: on when checked, off when unchecked
                    checked, unchecked = [(index, "1")], [(index, "0")]
                else:
                    clicked = [(index, param)]
            elif action[0] == "sysmenu":
                clients = [sys_id, SYS_MSG[action[1]]]
                clicked = [(action[1], "0")]
            elif action[0] == "sfx":
                clients = [ids["panel"], action[1] + 2]
                checked, unchecked = [(action[1], "1")], [(action[1], "0")]
            else:
                link = action[1]
            custom = ",".join(["1" if repeat else "0", "1", "1", "1" if check else "0"] + pics +
                              [HINTS[bname], "1", msg_list(clicked), msg_list(checked), msg_list(unchecked),
                               "0", "0", "0"])
            if page.get("buttons_right"):
                button_records.append(control("_SFButton", 17, page["w"] - x, y, w, h, next_id, clients, custom,
                                              link, bounds_rect(w, h), align=(2, 0)))
            else:
                button_records.append(control("_SFButton", 17, x, y, w, h, next_id, clients, custom, link,
                                              bounds_rect(w, h)))
            next_id += 1
        if "bands" in page:
            slots = [-1] * 27
            slots[6] = ids["EqOn"]
            slots[22] = ids["SfxOn"]
            for i in range(10):
                slots[7 + i] = band_ids[i]
            slots[26] = curve_id
            panel_record = control("_SSFXControl", 20, 0, 0, 1, 1, panel_id, [],
                                   ",".join(["1"] + [str(v) for v in slots]))
            label_records.insert(next(i for i, r in enumerate(label_records) if "Band1," in r), panel_record)
        if with_face:
            def cid(key):
                return ids.get(key, -1)
            # The face's position messages set the seek bar's thumb (51).
            position = msg_list([(49, "#PlayPosition#")] if "seek" in ids else [])
            face = ",".join(str(v) for v in [
                0, -1, cid("title"), cid("minutes"), cid("seconds"), -1, position, 0, 0, -1, -1,
                cid("Shuffle"), cid("Loop"), -1, cid("Play"), cid("Pause"), cid("Stop"), cid("volume"), -1, -1,
                cid("format")])
            lines.append(control("_APlayer", 10, 0, 0, 1, 1, face_id, [ids["seek"], 51] if "seek" in ids else [],
                                 face))
        lines.append(control("_SysMenuSiteApp", 4, 0, 0, 1, 1, sys_id, [], ""))
        lines += label_records + button_records
        figure = page.get("figure")
        if figure:
            # The desktop figure: a point until it runs (the Options switch it
            # on), drawn in the ink of the page's rim.
            left, top, right, bottom = figure
            pen = 40 | 70 << 8 | 120 << 16
            lines.append(control("_SManCtrl", 24, left, top, 1, 1, len(lines), [],
                                 "%d,%d,%d,%d,%d" % (left, top, right, bottom, pen)))
        sizer = page.get("sizer")
        if sizer:
            # The last control: it sizes sizing rectangle 0 of the page's region.
            n = sizer["size"]
            lines.append(control("_PageSizer", 13, page["w"] - n, page["h"] - n, n, n, len(lines), [],
                                 "#\\Pictures\\Default\\%s\\Sizer.bmp,0" % name, bounds=bounds_rect(n, n)))
        region = page["region"]
        rects = sizing_rect(page["w"], page["h"], sizer["least"], sizer["most"]) if sizer else "0"
        caption = ("Caption{0,1,1,0,0,%d,%d,0,2,%s,1,1,1,0,1,1,1,#\\Pictures\\Default\\%s\\back.bmp,0,None,"
                   "WindowRegion{%s,%s,%s}}" % (page["w"], page["h"], page["caption"], name, region, region, rects))
        body = ["[%s]" % name, "Caption=" + caption, "ControlsCount=%d" % len(lines)]
        body += ["Control%d=%s" % (i, l) for i, l in enumerate(lines)]
        body.append("ClassName=" + page["cls"])
        sections.append("\r\n".join(body) + "\r\n")
    sections += winamp_sections()
    return "\r\n".join(sections)


# ---------------------------------------------------------------- Winamp pages
#
# The interfaces a Winamp 2 skin dresses: their pictures are not drawn here but
# converted from the chosen skin (or the base collection) into the page's
# folder when the page opens and finds them missing; the names are the
# converter's. A page of a class takes the class's place when SiteApp.ini
# selects it ([SiteApp] <class>PageName).

def winamp_button(folder, name, x, y, w, h, cid, action, hint, checked_pics=None, pressed=None):
    """An SFButton showing <name>.bmp, pressed P<name>.bmp (or the pressed
    name given); checked_pics: the checked pictures' names (normal, pressed)
    of a mode switch."""
    pics = ["%s%s.bmp" % (folder, n) for n in (name, name, pressed or "P" + name)]
    check = checked_pics is not None
    if check:
        pics += ["%s%s.bmp" % (folder, n) for n in (checked_pics[0], checked_pics[0], checked_pics[1])]
    else:
        pics += ["None"] * 3
    clicked, checked, unchecked, clients, link = [], [], [], [], "None"
    if action[0] == "player":
        index, param = action[1], action[2]
        clients = [0, PLAYER_MSG[index]]
        if param is None:
            checked, unchecked = [(index, "1")], [(index, "0")]
        else:
            clicked = [(index, param)]
    elif action[0] == "sysmenu":
        clients = [1, SYS_MSG[action[1]]]
        clicked = [(action[1], "0")]
    elif action[0] == "sfx":
        # A switch of the effects panel (control action[2]).
        clients = [action[2], action[1] + 2]
        checked, unchecked = [(action[1], "1")], [(action[1], "0")]
    else:
        link = action[1]
    # Not transparent: a skin's buttons are whole rectangles, and its pure
    # white pixels are drawn, not cut out of the button.
    custom = ",".join(["0", "1", "1", "1" if check else "0"] + pics +
                      [hint, "0", msg_list(clicked), msg_list(checked), msg_list(unchecked), "0", "0", "0"])
    return control("_SFButton", 17, x, y, w, h, cid, clients, custom, link, bounds_rect(w, h))


# The scroll flags a Winamp bar takes (in the record's order): the thumb on the
# track (2), the bottom track showing the slice of its picture under it (4),
# the thumb's pressed picture while held (6); a bar whose track pictures are
# its levels (the volume) lets the track follow the position (10).
WINAMP_BAR_FLAGS = (2, 4, 6)
WINAMP_LEVEL_BAR_FLAGS = (2, 4, 6, 10)


def winamp_scroll(folder, collection, prefix, x, y, w, h, cid, clients, moved, ended, on=WINAMP_BAR_FLAGS, vertical=0):
    flags = ",".join("1" if i in on else "0" for i in range(16))
    custom = "%s%s,%s,%d,0,1,1,100,%s,%s,%s" % (folder, collection, prefix, vertical, flags, msg_list(moved),
                                              msg_list(ended))
    return control("_SUniScroll", 16, x, y, w, h, cid, clients, custom)


def winamp_page(name, cls, description, w, h, back, folder, controls, face=None):
    lines = []
    if face is not None:
        lines.append(control("_APlayer", 10, 0, 0, 1, 1, 0, face[0], face[1]))
    lines.append(control("_SysMenuSiteApp", 4, 0, 0, 1, 1, 1, [], ""))
    lines += [make(len(lines) + i) for i, make in enumerate(controls)]
    region = "CombinedRegion{RoundRectRgn{3,2,0,0,%d,%d,0,0}}" % (w + 1, h + 1)
    caption = ("Caption{0,1,1,0,0,%d,%d,0,2,ZUL Player,1,1,1,0,1,1,1,%s%s,0,None,WindowRegion{%s,%s,0}}"
               % (w, h, folder, back, region, region))
    body = ["[%s]" % name, "Caption=" + caption, "ControlsCount=%d" % len(lines)]
    body += ["Control%d=%s" % (i, l) for i, l in enumerate(lines)]
    body.append("ClassName=" + cls)
    # The face picture's folder is where a chosen skin is converted to.
    body.append("FacePicture=%s%s" % (folder, back))
    body.append("Description=" + description)
    return "\r\n".join(body) + "\r\n"


def winamp_full_page():
    f = "#\\Pictures\\WinAmp\\FullMode\\"
    b = winamp_button
    # Control numbers: 0 the face, 1 the system menu, then in this order.
    controls = [
        lambda c: control("_SCaptionCtrl", 22, 0, 0, 275, 14, c, [1, SYS_MSG[26]],
                          ",".join(["None", f + "ACaption.bmp", "None", "None", msg_list([(26, "0")])])),
        lambda c: b(f, "Min", 244, 3, 9, 9, c, ("sysmenu", 26), "Minimise"),
        lambda c: b(f, "Shad", 254, 3, 9, 9, c, ("link", "WinShade"), "Shade"),
        lambda c: b(f, "Exit", 264, 3, 9, 9, c, ("sysmenu", 27), "Close"),
        lambda c: b(f, "PrevButton", 16, 88, 23, 18, c, ("player", 41, "0"), "Previous song"),
        lambda c: b(f, "PlayButton", 39, 88, 23, 18, c, ("player", 37, "0"), "Play"),
        lambda c: b(f, "PauseButton", 62, 88, 23, 18, c, ("player", 39, "0"), "Pause"),
        lambda c: b(f, "StopButton", 85, 88, 23, 18, c, ("player", 38, "0"), "Stop"),
        lambda c: b(f, "NextButton", 108, 88, 22, 18, c, ("player", 40, "0"), "Next song"),
        lambda c: b(f, "LoadButton", 136, 89, 22, 16, c, ("player", 44, "0"), "Play the files opened last"),
        lambda c: b(f, "Shuffle", 164, 89, 46, 15, c, ("player", 61, None), "Shuffle", ("AShuffle", "APShuffle")),
        lambda c: b(f, "Repeat", 210, 89, 28, 15, c, ("player", 62, None), "Repeat the list",
                    ("ARepeat", "APRepeat")),
        lambda c: b(f, "Eq", 219, 58, 23, 12, c, ("link", "SFX"), "Sound effects"),
        lambda c: b(f, "Pl", 242, 58, 23, 12, c, ("link", "PlayList"), "Play list"),
        # The position bar: the face sets its thumb, the end of a move seeks.
        lambda c: winamp_scroll(f, "was.pcl", "Pos", 16, 72, 248, 10, c, [0, 44], [], [(42, "#ThumbPos#")]),
        lambda c: winamp_scroll(f, "was.pcl", "Vol", 107, 57, 68, 13, c, [0, 45], [(43, "#ThumbPos#")], [],
                                    WINAMP_LEVEL_BAR_FLAGS),
        # The time in the skin's digits, the title in its font.
        lambda c: control("_SBmpLabel", 23, 34, 26, 26, 13, c, [], ",%sNumbers.pcl,0,0" % f),
        lambda c: control("_SBmpLabel", 23, 76, 26, 26, 13, c, [], ",%sNumbers.pcl,0,0" % f),
        lambda c: control("_SBmpLabel", 23, 111, 27, 154, 6, c, [], ",%stext.pcl,2,0" % f),
    ]
    # The face: title 20, minutes 18, seconds 19; shuffle 12, repeat 13, play
    # 7, pause 8, stop 9; the position messages set the thumb of 16 (51).
    face = ",".join(str(v) for v in [0, -1, 20, 18, 19, -1, msg_list([(49, "#PlayPosition#")]), 0, 0, -1, -1,
                                     12, 13, -1, 7, 8, 9, -1, -1, -1, -1])
    return winamp_page("Winamp FullMode", "Interface", "The player in a Winamp 2 skin", 275, 116, "MainBitmap.bmp", f, controls, ([16, 51], face))


def winamp_shade_page():
    f = "#\\Pictures\\WinAmp\\ShadowMode\\"
    b = winamp_button
    controls = [
        lambda c: control("_SCaptionCtrl", 22, 0, 0, 275, 14, c, [1, SYS_MSG[26]],
                          ",".join(["None", f + "SHACaption.bmp", "None", "None", msg_list([(26, "0")])])),
        lambda c: b(f, "SHMin", 244, 3, 9, 9, c, ("sysmenu", 26), "Minimise", pressed="SHPMin"),
        lambda c: b(f, "SHRestore", 254, 3, 9, 9, c, ("link", "Interface"), "Full player", pressed="SHPRestore"),
        lambda c: b(f, "SHExit", 264, 3, 9, 9, c, ("sysmenu", 27), "Close", pressed="SHPExit"),
    ]
    return winamp_page("Winamp ShadowMode", "WinShade", "The shaded player in a Winamp 2 skin", 275, 14, "SHACaption.bmp", f, controls,
                       ([], "0,-1,-1,-1,-1,-1,0,0,0,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"))


def winamp_playlist_page():
    # The list between the skin's side fillers, under its title bar and over
    # its bottom bar; the list's colours and font are the skin's
    # (treeprop.ini), its background the page's, filled in the skin's colour.
    f = "#\\Pictures\\WinampPL\\"
    W, H = 275, 174
    controls = [
        lambda c: control("_SCaptionCtrl", 22, 0, 0, W, 20, c, [0, SYS_MSG[26]],
                          ",".join([f + "APlCaption.bmp", f + "APlUpFiller.bmp", f + "APlLUCorn.bmp",
                                    f + "APlRUCorn.bmp", msg_list([(26, "0")])])),
        lambda c: control("_SBorderCtrl", 21, 0, 20, 12, H - 58, c, [], f + "PlLBFiller.bmp,None,None,1,20,38"),
        lambda c: control("_SBorderCtrl", 21, W - 20, 20, 20, H - 58, c, [],
                          f + "PlRBFiller.bmp,None,None,2,20,38"),
        lambda c: control("_SBorderCtrl", 21, 0, H - 38, W, 38, c, [],
                          "%sPlBotBFiller.bmp,%sPlButBord.bmp,%sPlTimeBord.bmp,4,0,0" % (f, f, f)),
        lambda c: control("_ATreeList", 11, 12, 20, W - 32, H - 58, c, [], "brask,%streeprop.ini,0" % f),
        lambda c: winamp_button(f, "PlExit", W - 11, 3, 9, 9, c, ("link", "Interface"), "Full player",
                                pressed="PPlExit"),
    ]
    return winamp_page("Winamp Playlist", "PlayList", "The play list in a Winamp 2 skin", W, H, "PlBack.bmp", f,
                       controls)


def winamp_sfx_page():
    # The skin's equaliser: its ten band sliders move the effects panel's
    # bands (the track pictures are the levels, the top is +), its On switch
    # the equaliser.
    f = "#\\Pictures\\WinAmp\\SFX\\"
    panel = 2
    bands = list(range(3, 13))
    controls = [
        lambda c: control("_SCaptionCtrl", 22, 0, 0, 275, 14, c, [0, SYS_MSG[26]],
                          ",".join(["None", f + "AEqCaption.bmp", "None", "None", msg_list([(26, "0")])])),
        lambda c: control("_SSFXControl", 20, 0, 0, 1, 1, c, [],
                          ",".join(["1"] + [str(v) for v in
                                            [-1] * 6 + [13] + bands + [-1] * 10])),
    ]
    for i in range(10):
        controls.append(
            lambda c, i=i: winamp_scroll(f, "SFX.pcl", "SFXPos", 78 + 18 * i, 38, 14, 63, c, [panel, 95 + i],
                                         [(93 + i, "#ThumbPos#")], [(76 + i, "0")], (2, 4, 5, 6, 10), vertical=1))
    controls.append(lambda c: winamp_button(f, "EqOn", 14, 18, 25, 12, c, ("sfx", 75, panel), "Equalizer on or off",
                                            ("AEqOn", "APEqOn")))
    controls.append(lambda c: winamp_button(f, "EqExit", 264, 3, 9, 9, c, ("link", "Interface"), "Full player"))
    return winamp_page("Winamp SFX", "SFX", "The sound effects in a Winamp 2 skin", 275, 116, "EqMain.bmp", f,
                       controls)


def winamp_sections():
    return [winamp_full_page(), winamp_shade_page(), winamp_playlist_page(), winamp_sfx_page()]


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--site-desc":
        with open(sys.argv[2], "w", newline="") as f:
            f.write(site_desc())
    elif len(sys.argv) == 2:
        write_pictures(sys.argv[1])
    else:
        sys.exit(__doc__)
