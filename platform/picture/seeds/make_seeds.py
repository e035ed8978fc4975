#!/usr/bin/env python3
"""Writes the seed corpora of the picture readers beside this script:
fuzz_gif_reader gets GIF files, fuzz_bmp_reader (which also loads whatever
TPicture recognises) BMP files of every depth and header kind plus JPEG files.
BMP and GIF files are written here byte by byte; the JPEG files are made by
ImageMagick's convert from pictures drawn here. Every picture is a few pixels:
seeds are small so a fuzz run mutates them quickly."""
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    d = os.path.join(HERE, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


# ---- BMP -----------------------------------------------------------------
def bmp(width, height, bits, rows, palette=(), header=40, top_down=False, compression=0, masks=None,
        clr_used=None):
    """rows: list of bytes, each one row's pixel data before padding, top row first."""
    stride = ((width * bits + 31) // 32) * 4
    pixels = b''.join(r.ljust(stride, b'\0') for r in (rows if top_down else reversed(rows)))
    if header == 12:
        info = struct.pack('<IHHHH', 12, width, height, 1, bits)
        pal = b''.join(bytes(c[::-1]) for c in palette)  # BGR triples
    else:
        info = struct.pack('<IiiHHIIiiII', header, width, -height if top_down else height, 1, bits,
                           compression, len(pixels), 2835, 2835,
                           len(palette) if clr_used is None else clr_used, 0)
        info = info.ljust(header, b'\0')
        pal = b''.join(bytes(c[::-1]) + b'\0' for c in palette)
        if masks:
            pal = struct.pack('<III', *masks) + pal
    off = 14 + len(info) + len(pal)
    return b'BM' + struct.pack('<IHHI', off + len(pixels), 0, 0, off) + info + pal + pixels


GREY4 = [(0, 0, 0), (85, 85, 85), (170, 170, 170), (255, 255, 255)]
write('fuzz_bmp_reader', 'bgr24.bmp', bmp(3, 2, 24, [bytes([0, 0, 255, 0, 255, 0, 255, 0, 0]),
                                                      bytes([255] * 9)]))
write('fuzz_bmp_reader', 'top-down-32.bmp', bmp(2, 2, 32, [bytes([1, 2, 3, 0, 4, 5, 6, 0])] * 2, top_down=True))
write('fuzz_bmp_reader', 'bitfields-565.bmp',
      bmp(2, 1, 16, [struct.pack('<HH', 0xF800, 0x07E0)], compression=3, masks=(0xF800, 0x07E0, 0x001F)))
write('fuzz_bmp_reader', 'rgb555.bmp', bmp(2, 1, 16, [struct.pack('<HH', 0x7C00, 0x001F)]))
write('fuzz_bmp_reader', 'indexed8.bmp', bmp(4, 2, 8, [bytes([0, 1, 2, 3]), bytes([3, 2, 1, 0])], GREY4))
write('fuzz_bmp_reader', 'indexed4.bmp', bmp(5, 1, 4, [bytes([0x01, 0x23, 0x30])], GREY4, clr_used=4))
write('fuzz_bmp_reader', 'mono.bmp', bmp(10, 2, 1, [bytes([0xAA, 0x80]), bytes([0xFF, 0xC0])],
                                         [(0, 0, 0), (255, 255, 255)]))
write('fuzz_bmp_reader', 'os2-core.bmp', bmp(8, 2, 1, [b'\xAA', b'\x55'], [(0, 0, 0), (255, 255, 255)], header=12))
write('fuzz_bmp_reader', 'v5-header.bmp', bmp(1, 1, 24, [bytes([9, 8, 7])], header=124))
# Edge cases: a size the pixel data does not hold, and RLE (refused).
write('fuzz_bmp_reader', 'edge-huge-declared.bmp',
      bmp(1, 1, 24, [bytes(3)])[:18] + struct.pack('<ii', 65535, 65535) + bmp(1, 1, 24, [bytes(3)])[26:])
write('fuzz_bmp_reader', 'edge-rle8.bmp', bmp(2, 1, 8, [bytes([0, 1])], GREY4, compression=1))


# ---- GIF -----------------------------------------------------------------
def lzw(indices, min_size):
    """GIF's variable-length LZW, dictionary reset when it fills."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, acc, nbits = bytearray(), 0, 0
    size = min_size + 1

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    nxt = end + 1
    emit(clear)
    cur = ()
    for p in indices:
        if cur + (p,) in table:
            cur += (p,)
            continue
        emit(table[cur])
        if nxt < 4096:
            table[cur + (p,)] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            nxt, size = end + 1, min_size + 1
        cur = (p,)
    if cur:
        emit(table[cur])
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    blocks = b''.join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    return bytes([min_size]) + blocks + b'\0'


def colour_table(colours):
    n = 2
    while n < len(colours):
        n *= 2
    flat = b''.join(bytes(c) for c in colours) + bytes(3 * (n - len(colours)))
    return flat, n.bit_length() - 2  # size field: 2^(f+1) entries


def gif(width, height, colours, frames, loop=None, version=b'89a', background=0):
    """frames: dicts with x, y, w, h, pixels (row-major indexes) and optional
    delay, disposal, transparent, interlace, local (colour list)."""
    table, bits = colour_table(colours)
    out = b'GIF' + version + struct.pack('<HHBBB', width, height, 0x80 | 0x70 | bits, background, 0) + table
    if loop is not None:
        out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01' + struct.pack('<H', loop) + b'\0'
    for f in frames:
        if 'delay' in f or 'disposal' in f or 'transparent' in f:
            flags = (f.get('disposal', 0) << 2) | (1 if 'transparent' in f else 0)
            out += b'\x21\xF9\x04' + struct.pack('<BHB', flags, f.get('delay', 0), f.get('transparent', 0)) + b'\0'
        packed, local = 0, b''
        if 'local' in f:
            local, lbits = colour_table(f['local'])
            packed = 0x80 | lbits
        pixels = f['pixels']
        if f.get('interlace'):
            packed |= 0x40
            rows = [pixels[r * f['w']:(r + 1) * f['w']] for r in range(f['h'])]
            order = [r for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for r in range(start, f['h'], step)]
            pixels = [p for r in order for p in rows[r]]
        out += b'\x2C' + struct.pack('<HHHHB', f['x'], f['y'], f['w'], f['h'], packed) + local
        out += lzw(pixels, max(2, (len(f.get('local', colours)) - 1).bit_length()))
    return out + b'\x3B'


RGBW = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
write('fuzz_gif_reader', 'still.gif', gif(4, 3, RGBW, [dict(x=0, y=0, w=4, h=3, pixels=[0, 1, 2, 3] * 3)]))
write('fuzz_gif_reader', 'still-87a.gif', gif(2, 2, RGBW, [dict(x=0, y=0, w=2, h=2, pixels=[3, 2, 1, 0])],
                                             version=b'87a'))
write('fuzz_gif_reader', 'interlaced.gif',
      gif(3, 9, RGBW, [dict(x=0, y=0, w=3, h=9, pixels=[r % 4 for r in range(9) for _ in range(3)],
                            interlace=True)]))
write('fuzz_gif_reader', 'anim-disposal.gif', gif(4, 4, RGBW, [
    dict(x=0, y=0, w=4, h=4, pixels=[0] * 16, delay=10, disposal=1),
    dict(x=1, y=1, w=2, h=2, pixels=[1, 3, 3, 1], delay=10, disposal=2, transparent=3),
    dict(x=0, y=0, w=2, h=2, pixels=[2] * 4, delay=10, disposal=3),
    dict(x=2, y=2, w=2, h=2, pixels=[1, 2, 1, 2], delay=20, local=[(9, 9, 9), (8, 8, 8), (7, 7, 7)]),
], loop=0))
write('fuzz_gif_reader', 'many-small-frames.gif',
      gif(8, 8, RGBW, [dict(x=i % 8, y=i // 8, w=1, h=1, pixels=[i % 4], delay=1) for i in range(20)], loop=3))
# Edge cases: a frame reaching out of the screen, and a header declaring a vast screen.
write('fuzz_gif_reader', 'edge-frame-outside.gif',
      gif(2, 2, RGBW, [dict(x=1, y=1, w=3, h=3, pixels=[1] * 9)]))
write('fuzz_gif_reader', 'edge-huge-screen.gif',
      gif(65535, 65535, RGBW, [dict(x=0, y=0, w=1, h=1, pixels=[0])] * 3))
# GIF files reach TPicture too.
write('fuzz_bmp_reader', 'anim.gif', gif(2, 2, RGBW, [dict(x=0, y=0, w=2, h=2, pixels=[0, 1, 2, 3], delay=5),
                                                      dict(x=0, y=0, w=1, h=1, pixels=[3], disposal=2)]))


# ---- JPEG (through ImageMagick) -------------------------------------------
def jpeg(name, size, options):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'src.ppm')
        w, h = size
        with open(src, 'wb') as f:
            f.write(b'P6 %d %d 255\n' % (w, h))
            f.write(bytes((x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1), (x + y) * 20 % 256)[c]
                          for y in range(h) for x in range(w) for c in range(3)))
        out = os.path.join(tmp, 'out.jpg')
        subprocess.run(['convert', src, '-strip'] + options + [out], check=True)
        with open(out, 'rb') as f:
            write('fuzz_bmp_reader', name, f.read())


jpeg('baseline.jpg', (8, 8), ['-quality', '50'])
jpeg('progressive.jpg', (16, 8), ['-interlace', 'JPEG', '-quality', '40'])
jpeg('grey.jpg', (8, 8), ['-colorspace', 'Gray'])
jpeg('cmyk.jpg', (8, 8), ['-colorspace', 'CMYK'])
jpeg('subsampled-odd.jpg', (9, 7), ['-sampling-factor', '2x2', '-quality', '30'])
