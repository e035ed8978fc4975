#!/usr/bin/env python3
"""Writes the seed corpus of skin_reader_fuzz: small skin archives (bitmaps
of each depth the reader takes, the three text files, upper-case names, a
nested and a hostile entry name) and the text files on their own."""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "skin_reader_fuzz")


def bmp(width, height, bits):
    palette = b""
    if bits == 8:
        palette = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(256))
    row = (width * bits // 8 + 3) & ~3
    pixels = bytearray()
    for y in range(height):
        line = bytearray()
        for x in range(width):
            if bits == 8:
                line.append((x * 7 + y * 13) & 0xFF)
            else:
                line += bytes(((x * 40) & 0xFF, (y * 60) & 0xFF, 0x80))
        pixels += line + b"\0" * (row - len(line))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       256 if bits == 8 else 0, 0)
    return header + info + palette + bytes(pixels)


VISCOLOR = "".join(f"{i * 10},{i * 5},{255 - i}\t// row {i}\r\n" for i in range(24))
REGION = ("[Normal]\r\nNumPoints=4, 4\r\nPointList=0,0, 275,0, 275,116, 0,116, 10,10 20,10 20,20 10,20\r\n"
          "[WindowShade]\r\nNumPoints=4\r\nPointList=0,0,275,0,275,14,0,14\r\n"
          "[Equalizer]\r\nNumPoints=3,9\r\nPointList=1,2,3\r\n")
PLEDIT = "[Text]\r\nNormal=#00FF00\r\nCurrent=#FFFFFF\r\nNormalBG=#000000\r\nSelectedBG=#0000FF\r\nFont=Tahoma\r\n"


def archive(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data, method in entries:
            z.writestr(zipfile.ZipInfo(name), data, compress_type=method)
    return buf.getvalue()


def main():
    os.makedirs(OUT, exist_ok=True)
    D, S = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
    seeds = {
        "skin_full.wsz": archive([("main.bmp", bmp(6, 4, 24), D), ("text.bmp", bmp(5, 3, 8), D),
                                  ("nums_ex.bmp", bmp(3, 2, 24), S), ("viscolor.txt", VISCOLOR, D),
                                  ("region.txt", REGION, D), ("pledit.txt", PLEDIT, S)]),
        "skin_upper.zip": archive([("MAIN.BMP", bmp(2, 2, 8), S), ("VISCOLOR.TXT", "1,2,3\n4,5,6\n", S),
                                   ("Region.txt", REGION, S)]),
        "skin_nested.zip": archive([("Skin/main.bmp", bmp(2, 2, 24), S), ("../pledit.txt", PLEDIT, S)]),
        "skin_damaged.zip": archive([("cbuttons.bmp", bmp(4, 4, 24)[:40], S)]),
        "region.txt": REGION.encode(),
        "pledit.txt": PLEDIT.encode(),
        "viscolor.txt": VISCOLOR.encode(),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())


if __name__ == "__main__":
    main()
