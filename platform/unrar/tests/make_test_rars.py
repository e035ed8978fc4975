#!/usr/bin/env python3
"""Decodes RAR archives made by others for the unrar.dll tests: the test
archives of libarchive's own source (uuencoded *.rar.uu files), from the
source package scripts/deps.sh unpacked.

Usage: make_test_rars.py <libarchive test folder> <output folder>
"""
import binascii
import os
import sys

ARCHIVES = [
    "test_read_format_rar.rar",
    "test_read_format_rar5_stored.rar",
    "test_read_format_rar5_compressed.rar",
    "test_read_format_rar5_symlink.rar",
]


def uudecode(text):
    out = bytearray()
    lines = iter(text.splitlines())
    for line in lines:
        if line.startswith("begin "):
            break
    for line in lines:
        if line.strip() == "end":
            break
        if line:
            out += binascii.a2b_uu(line)
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in ARCHIVES:
        with open(os.path.join(src, name + ".uu")) as f:
            data = uudecode(f.read())
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
