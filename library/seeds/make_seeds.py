#!/usr/bin/env python3
"""Writes the binary seeds of this folder's fuzz targets (ID3 version 1 tags)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def field(text, width):
    data = text.encode("latin-1")[:width]
    return data + (b"\0" + b" " * (width - len(data) - 1) if len(data) < width else b"")


def tag(title, artist, album, year, comment, genre, header=b"TAG"):
    return (header + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field(comment, 30) + bytes([genre]))


def main():
    out = os.path.join(HERE, "library_id3v1_fuzz")
    os.makedirs(out, exist_ok=True)
    seeds = {
        "full.tag": tag("Title", "Artist", "Album", "1999", "Comment", 17),
        "widths.tag": tag("T" * 30, "A" * 30, "B" * 30, "2024", "C" * 30, 147),
        "lower.tag": tag("x", "", "", "", "", 255, header=b"tag"),
        "track.tag": tag("t", "a", "b", "1987", "note", 79)[:125] + b"\0\x07\x4f",
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
