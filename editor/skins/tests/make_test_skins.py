#!/usr/bin/env python3
"""Makes the third-party skins the skin tests read, in the build tree.

Debian's audacious-plugins-data ships Winamp 2 skins; "Debian" holds the
published format's BMP files, while "Default" and "Refugee" keep their
pictures as PNG. Each PNG is turned into a 24-bit Windows BMP by ImageMagick
(a decoder and encoder that are not ours), so the tests read real skins in
the published format. Every skin is also packed by Python's zipfile, as .wsz
and .zip, and each main bitmap is decoded once more by ImageMagick into a
binary PPM: the reference the tests compare our BMP reader's pixels with.
Large.zip holds Debian's skin and a padding file past 600000 bytes.

Two skins are made from those with bitmaps cut short or left out, by
ImageMagick as well: "Thumbless" is Refugee whose volume.bmp stops above the
thumb rows (420 rows) and which has no balance.bmp; "Short" is Default whose
main.bmp has only 100 of its 116 rows and which has no balance.bmp.

Usage: make_test_skins.py <output folder>
"""
import os
import shutil
import subprocess
import sys
import zipfile

SOURCE = "/usr/share/audacious/Skins"
SKINS = ["Default", "Refugee", "Debian"]


def made(out, name, base, crops, drop):
    """A skin copied from one of the others, some bitmaps cropped, some left out."""
    src = os.path.join(out, base)
    dst = os.path.join(out, name)
    shutil.rmtree(dst, ignore_errors=True)
    os.makedirs(dst)
    for f in sorted(os.listdir(src)):
        if f.lower() in drop:
            continue
        if f.lower() in crops:
            subprocess.run(["convert", os.path.join(src, f), "-crop", crops[f.lower()], "+repage",
                            "-type", "TrueColor", "BMP3:" + os.path.join(dst, f)], check=True)
        else:
            shutil.copyfile(os.path.join(src, f), os.path.join(dst, f))


def make(out):
    for name in SKINS:
        src = os.path.join(SOURCE, name)
        if not os.path.isdir(src):
            sys.exit(f"make_test_skins: {src} is missing: run scripts/setup.sh (audacious-plugins-data)")
        dst = os.path.join(out, name)
        shutil.rmtree(dst, ignore_errors=True)
        os.makedirs(dst)
        for f in sorted(os.listdir(src)):
            base, ext = os.path.splitext(f)
            path = os.path.join(src, f)
            if ext.lower() == ".png":
                subprocess.run(["convert", path, "-alpha", "off", "-type", "TrueColor",
                                "BMP3:" + os.path.join(dst, base + ".bmp")], check=True)
            elif ext.lower() in (".bmp", ".txt"):
                shutil.copyfile(path, os.path.join(dst, f))
        ref = os.path.join(out, name + "-main.ppm")
        subprocess.run(["convert", os.path.join(dst, "main.bmp"), "-depth", "8", "PPM:" + ref], check=True)
        for ext in (".wsz", ".zip"):
            with zipfile.ZipFile(os.path.join(out, name + ext), "w", zipfile.ZIP_DEFLATED) as z:
                for f in sorted(os.listdir(dst)):
                    z.write(os.path.join(dst, f), f)
        # The same skin one folder down in the archive: not a skin the reader finds.
        with zipfile.ZipFile(os.path.join(out, name + "-nested.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            for f in sorted(os.listdir(dst)):
                z.write(os.path.join(dst, f), name + "/" + f)
    made(out, "Thumbless", "Refugee", {"volume.bmp": "68x420+0+0"}, drop=["balance.bmp"])
    made(out, "Short", "Default", {"main.bmp": "275x100+0+0"}, drop=["balance.bmp"])
    # A real skin padded past the size the skins manager checks archives up to.
    with zipfile.ZipFile(os.path.join(out, "Large.zip"), "w", zipfile.ZIP_STORED) as z:
        dst = os.path.join(out, "Debian")
        for f in sorted(os.listdir(dst)):
            z.write(os.path.join(dst, f), f)
        z.writestr("padding.dat", os.urandom(600000))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    make(out)
    open(os.path.join(out, "done"), "w").close()
