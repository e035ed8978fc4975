#!/usr/bin/env python3
"""The base collection of the Winamp skin converter, Data/wampbase.pcl: a
picture of the program's own for every name a conversion takes from it when
a skin lacks a bitmap (item names + ".bmp", the scroll bars' track and thumb
pictures, the text characters by their hexadecimal names and the digits with
a leading underscore), each of the size the skin's own picture would have.

    make_wampbase.py <program folder>     writes Data/wampbase.pcl

Drawn from simple shapes with the default site's drawing helpers."""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "site_pictures", os.path.join(HERE, "..", "..", "site", "defaults", "make_default_pictures.py"))
site = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(site)
Canvas = site.Canvas

FACE = (44, 52, 66)
FACE_LIGHT = (96, 108, 128)
FACE_DARK = (18, 22, 30)
PRESSED = (28, 34, 44)
ACTIVE = (60, 90, 120)
INK = (214, 226, 234)
LIT = (92, 230, 200)
TEXT_INK = (120, 230, 214)
TEXT_PAPER = (0, 0, 0)

# name: (width, height, look): main, dark, lit, caption, panel, pressed, or a
# glyph of the default site after the flags p (pressed) and a (switched on).
ITEMS = {
    # the main window
    "MainBitmap": (275, 116, "main"), "OscilloBK": (76, 16, "dark"),
    "PrevButton": (23, 18, "Prev"), "PPrevButton": (23, 18, "p:Prev"),
    "PlayButton": (23, 18, "Play"), "PPlayButton": (23, 18, "p:Play"),
    "PauseButton": (23, 18, "Pause"), "PPauseButton": (23, 18, "p:Pause"),
    "StopButton": (23, 18, "Stop"), "PStopButton": (23, 18, "p:Stop"),
    "NextButton": (22, 18, "Next"), "PNextButton": (22, 18, "p:Next"),
    "LoadButton": (22, 16, "Open"), "PLoadButton": (22, 16, "p:Open"),
    "PSter": (58, 12, "panel"), "Ster": (58, 12, "lit"),
    "Repeat": (28, 15, "Loop"), "PRepeat": (28, 15, "p:Loop"), "ARepeat": (28, 15, "a:Loop"),
    "APRepeat": (28, 15, "pa:Loop"),
    "Shuffle": (46, 15, "Shuffle"), "PShuffle": (46, 15, "p:Shuffle"), "AShuffle": (46, 15, "a:Shuffle"),
    "APShuffle": (46, 15, "pa:Shuffle"),
    "Eq": (23, 12, "Effects"), "PEq": (23, 12, "a:Effects"), "Pl": (23, 12, "PlayList"),
    "PPl": (23, 12, "a:PlayList"),
    "ACaption": (275, 14, "caption"), "Opidv": (8, 43, "panel"),
    "Menu": (9, 9, "panel"), "Min": (9, 9, "Minimize"), "Shad": (9, 9, "WinShade"), "Exit": (9, 9, "Close"),
    "PMenu": (9, 9, "pressed"), "PMin": (9, 9, "p:Minimize"), "PShad": (9, 9, "p:WinShade"),
    "PExit": (9, 9, "p:Close"),
    # the shade strip
    "SHACaption": (275, 14, "caption"), "SHPCaption": (275, 15, "pressed"),
    "SHMenu": (9, 9, "panel"), "SHPMenu": (9, 9, "pressed"), "SHMin": (9, 9, "Minimize"),
    "SHPMin": (9, 9, "p:Minimize"), "SHRestore": (9, 9, "WinShade"), "SHPRestore": (9, 9, "p:WinShade"),
    "SHExit": (9, 9, "Close"), "SHPExit": (9, 9, "p:Close"),
    # the playlist
    "PlBack": (1, 1, "dark"), "APlLUCorn": (25, 20, "caption"), "APlRUCorn": (25, 20, "caption"),
    "PlExit": (9, 9, "Close"), "APlCaption": (100, 20, "caption"), "APlUpFiller": (25, 20, "caption"),
    "PlLBFiller": (12, 29, "panel"), "PlRBFiller": (20, 29, "panel"), "PlButBord": (125, 38, "panel"),
    "PLFPlus": (24, 17, "VolUp"), "PLFMinus": (24, 17, "VolDown"), "PLFSelAll": (24, 17, "panel"),
    "PLFSort": (24, 17, "panel"), "PlTimeBord": (150, 38, "panel"),
    "PLPrev": (7, 8, "Prev"), "PLPlay": (7, 8, "Play"), "PLPause": (7, 8, "Pause"), "PLStop": (7, 8, "Stop"),
    "PLNext": (7, 8, "Next"), "PLLoad": (7, 8, "Open"), "PLFLoad": (24, 17, "Open"),
    "PLSizer": (20, 20, "panel"), "PlBotBFiller": (25, 38, "panel"), "PlOscilo": (75, 38, "dark"),
    "PPlExit": (9, 9, "p:Close"),
    # the effects window
    "EqMain": (275, 116, "main"), "AEqCaption": (275, 14, "caption"), "PEqCaption": (275, 14, "pressed"),
    "EqOscilo": (113, 19, "dark"), "EqOsciloLine": (113, 1, "lit"), "EqExit": (9, 8, "Close"),
    "PEqExit": (9, 8, "p:Close"), "EqOn": (25, 12, "SfxOn"), "PEqOn": (25, 12, "p:SfxOn"),
    "AEqOn": (25, 12, "a:SfxOn"), "APEqOn": (25, 12, "pa:SfxOn"), "EqAuto": (33, 12, "panel"),
    "AEqAuto": (33, 12, "lit"), "PEqAuto": (33, 12, "pressed"), "APEqAuto": (33, 12, "lit"),
    "EqPresets": (44, 12, "panel"), "PEqPresets": (44, 12, "pressed"), "PEqOsciloColors": (1, 19, "lit"),
}


def bevel(c, face, light, dark):
    for y in range(c.h):
        for x in range(c.w):
            c.px[y][x] = face
    for x in range(c.w):
        c.px[0][x] = light
        c.px[c.h - 1][x] = dark
    for y in range(c.h):
        c.px[y][0] = light
        c.px[y][c.w - 1] = dark


# The extra pictures of the Winamp pages (editor/skins/skin_extras.cpp), stored
# as "Extra\\" + name + ".bmp".
EXTRAS = {
    "Shuffle": (47, 15, "Shuffle"), "PShuffle": (47, 15, "p:Shuffle"), "AShuffle": (47, 15, "a:Shuffle"),
    "APShuffle": (47, 15, "pa:Shuffle"),
    "ClutterTop": (8, 3, "panel"), "ClutterBottom": (8, 3, "panel"),
    "ClutterO": (8, 8, "panel"), "PClutterO": (8, 8, "pressed"), "ClutterA": (8, 7, "panel"),
    "PClutterA": (8, 7, "pressed"), "ClutterI": (8, 7, "panel"), "PClutterI": (8, 7, "pressed"),
    "ClutterD": (8, 8, "panel"), "PClutterD": (8, 8, "pressed"), "ClutterV": (8, 7, "panel"),
    "PClutterV": (8, 7, "pressed"),
    "MonoSter0": (56, 12, "panel"), "MonoSter1": (56, 12, "lit"), "MonoSter2": (56, 12, "lit"),
    "PlayPaus1": (11, 9, "lit"), "PlayPaus2": (11, 9, "panel"), "PlayPaus3": (11, 9, "dark"),
    "EqOn": (26, 12, "Effects"), "PEqOn": (26, 12, "p:Effects"), "AEqOn": (26, 12, "a:Effects"),
    "APEqOn": (26, 12, "pa:Effects"),
    "EqAuto": (32, 12, "panel"), "PEqAuto": (32, 12, "pressed"), "AEqAuto": (32, 12, "lit"),
    "APEqAuto": (32, 12, "pressed"),
    "EqClose": (9, 9, "Close"), "PEqClose": (9, 9, "p:Close"),
    "EqGraph": (113, 20, "dark"),
    "PPlClose": (9, 9, "p:Close"),
}


def item_picture(w, h, look):
    c = Canvas(w, h, FACE)
    flags, _, name = look.rpartition(":")
    pressed, active = "p" in flags, "a" in flags
    if name == "main":
        bevel(c, FACE, FACE_LIGHT, FACE_DARK)
        for y in range(16, 40):  # the display's well
            for x in range(10, 265):
                c.px[y][x] = FACE_DARK
        return c
    if name == "dark":
        bevel(c, TEXT_PAPER, TEXT_PAPER, TEXT_PAPER)
        return c
    if name == "lit":
        bevel(c, LIT, LIT, LIT)
        return c
    if name == "caption":
        bevel(c, ACTIVE, FACE_LIGHT, FACE_DARK)
        return c
    if name in ("panel", "pressed"):
        bevel(c, PRESSED if name == "pressed" else FACE, FACE_LIGHT, FACE_DARK)
        return c
    bevel(c, PRESSED if pressed else FACE, FACE_DARK if pressed else FACE_LIGHT,
          FACE_LIGHT if pressed else FACE_DARK)
    g = site.GLYPHS[name](min(w, h) * 0.5)
    c.fill(lambda px, py: g(px - w / 2, py - h / 2), LIT if active else INK)
    return c


def scroll_pictures():
    """The scroll bars' default tracks and thumbs, as the conversions name them."""
    out = []
    for k in range(28):  # volume: the level grows from frame 0 to 27, the well warms up
        c = Canvas(68, 13, (FACE_DARK[0] + 3 * k, FACE_DARK[1], FACE_DARK[2]))
        fill = round(66 * k / 27)
        for y in range(4, 9):
            for x in range(1, 1 + fill):
                c.px[y][x] = LIT
        out.append(("Vol~HTT%d.bmp" % k, c))
    for n, face in enumerate((FACE_LIGHT, INK)):
        c = Canvas(14, 12, face)
        bevel(c, face, INK, FACE_DARK)
        out.append(("Vol~HTH%d.bmp" % n, c))
    out.append(("Pos~HTT0.bmp", bevelled(248, 10, FACE_DARK)))
    out += [("Pos~HTH%d.bmp" % n, bevelled(29, 10, f)) for n, f in enumerate((FACE_LIGHT, INK))]
    out.append(("SHPos~HTT0.bmp", bevelled(17, 7, FACE_DARK)))
    out += [("SHPos~HTH%d.bmp" % n, bevelled(3, 7, f)) for n, f in enumerate((FACE_LIGHT, INK, LIT))]
    out.append(("PLScroll~VTT0.bmp", bevelled(13, 28, FACE_DARK)))
    out.append(("PLScroll~VTH0.bmp", bevelled(13, 18, FACE_LIGHT)))
    for k in range(28):
        c = Canvas(14, 64, FACE_DARK)
        level = round(62 * (k % 14) / 13)
        for y in range(63 - level, 63):
            for x in range(5, 9):
                c.px[y][x] = LIT
        out.append(("SFXPos~VTT%d.bmp" % k, c))
    out += [("SFXPos~VTH%d.bmp" % n, bevelled(12, 11, f)) for n, f in enumerate((FACE_LIGHT, INK))]
    return out


def bevelled(w, h, face):
    c = Canvas(w, h, face)
    bevel(c, face, FACE_LIGHT if face != FACE_LIGHT else INK, FACE_DARK)
    return c


TEXT_CHARS = '"@ :<>-\'!_+\\/[]^&.=$#?*' + "".join(a + a.lower() for a in "ABCDEFGHIJKLMNOPQRSTUVWXYZ") \
    + "0123456789"


def glyph_rows(ch):
    rows = site.FONT5X7.get(ch.upper())
    if rows is None:
        rows = site.FONT5X7["?"] if ch not in (" ",) else site.FONT5X7[" "]
    return rows


def text_picture(ch):
    w = 7 if ch == "@" else 5
    c = Canvas(w, 6, TEXT_PAPER)
    rows = glyph_rows(ch)
    for y, r in enumerate((0, 1, 2, 4, 5, 6)):  # seven rows into six, keeping top and base
        for x, bit in enumerate(rows[r]):
            if bit == "1" and x < w:
                c.px[y][x] = TEXT_INK
    return c


def digit_picture(ch):
    c = Canvas(13, 13, TEXT_PAPER)
    rows = glyph_rows(ch)
    for y in range(13):
        row = rows[y * 7 // 13]
        for x, bit in enumerate(row):
            if bit == "1":
                c.px[y][4 + x] = TEXT_INK
    return c


def pictures():
    out = [(name + ".bmp", item_picture(w, h, look)) for name, (w, h, look) in ITEMS.items()]
    out += [("Extra\\" + name + ".bmp", item_picture(w, h, look)) for name, (w, h, look) in EXTRAS.items()]
    out += scroll_pictures()
    out += [("%02X.bmp" % ord(ch), text_picture(ch)) for ch in TEXT_CHARS]
    out += [("_%02X.bmp" % ord(ch), digit_picture(ch)) for ch in "0123456789 -"]
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    site.write_collection(os.path.join(sys.argv[1], "Data", "wampbase.pcl"), pictures())


if __name__ == "__main__":
    main()
