#!/usr/bin/env python3
"""How close one picture of a page stands to another's of the same size (the
web view's against Chromium's):
  - the structural similarity (SSIM: Gaussian window of 11 pixels, sigma 1.5)
    of the two pictures in grey, each reduced to a quarter of its width and
    height by averaging 4 x 4 blocks;
  - the share of 16 x 16-pixel cells whose mean colour lies within 24 (in
    every channel) of the other picture's cell.

  web_compare.py <ours> <theirs> [<ours> <theirs> ...]

Any picture ImageMagick reads; prints one line per pair and, for several
pairs, their medians. Pure Python (no numpy): pictures of a few hundred
thousand pixels take a second or two.
"""
import math
import subprocess
import sys


def load_rgb(path):
    """(width, height, bytes of R, G, B a pixel, row by row)."""
    size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path + "[0]", "-alpha", "off", "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    if len(raw) != w * h * 3:
        raise SystemExit(f"web_compare: {path} did not convert to {w}x{h} RGB")
    return w, h, raw


def grey_reduced(w, h, raw, f=4):
    """Luma (Rec. 601) averaged over f x f blocks."""
    rw, rh = w // f, h // f
    out = [0.0] * (rw * rh)
    for by in range(rh):
        for bx in range(rw):
            s = 0.0
            for y in range(by * f, by * f + f):
                row = (y * w + bx * f) * 3
                for x in range(f):
                    i = row + x * 3
                    s += 0.299 * raw[i] + 0.587 * raw[i + 1] + 0.114 * raw[i + 2]
            out[by * rw + bx] = s / (f * f)
    return rw, rh, out


def blur(w, h, img, kernel):
    """Separable convolution, edges clamped."""
    r = len(kernel) // 2
    tmp = [0.0] * (w * h)
    for y in range(h):
        base = y * w
        for x in range(w):
            s = 0.0
            for k, c in enumerate(kernel):
                xx = min(max(x + k - r, 0), w - 1)
                s += c * img[base + xx]
            tmp[base + x] = s
    out = [0.0] * (w * h)
    for y in range(h):
        for x in range(w):
            s = 0.0
            for k, c in enumerate(kernel):
                yy = min(max(y + k - r, 0), h - 1)
                s += c * tmp[yy * w + x]
            out[y * w + x] = s
    return out


def ssim(w, h, a, b):
    g = [math.exp(-((i - 5) ** 2) / (2 * 1.5 ** 2)) for i in range(11)]
    t = sum(g)
    g = [v / t for v in g]
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    mu_a, mu_b = blur(w, h, a, g), blur(w, h, b, g)
    aa = blur(w, h, [v * v for v in a], g)
    bb = blur(w, h, [v * v for v in b], g)
    ab = blur(w, h, [x * y for x, y in zip(a, b)], g)
    total = 0.0
    for i in range(w * h):
        ma, mb = mu_a[i], mu_b[i]
        va, vb, cov = aa[i] - ma * ma, bb[i] - mb * mb, ab[i] - ma * mb
        total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2))
    return total / (w * h)


def cell_means(w, h, raw, cell=16):
    means = []
    for cy in range(h // cell):
        for cx in range(w // cell):
            s = [0, 0, 0]
            for y in range(cy * cell, cy * cell + cell):
                row = (y * w + cx * cell) * 3
                for x in range(cell):
                    i = row + x * 3
                    s[0] += raw[i]
                    s[1] += raw[i + 1]
                    s[2] += raw[i + 2]
            n = cell * cell
            means.append((s[0] / n, s[1] / n, s[2] / n))
    return means


def compare(ours, theirs):
    wa, ha, ra = load_rgb(ours)
    wb, hb, rb = load_rgb(theirs)
    if (wa, ha) != (wb, hb):
        raise SystemExit(f"web_compare: {ours} is {wa}x{ha}, {theirs} is {wb}x{hb}")
    gw, gh, ga = grey_reduced(wa, ha, ra)
    _, _, gb = grey_reduced(wb, hb, rb)
    s = ssim(gw, gh, ga, gb)
    ca, cb = cell_means(wa, ha, ra), cell_means(wb, hb, rb)
    close = sum(1 for x, y in zip(ca, cb) if all(abs(p - q) <= 24 for p, q in zip(x, y)))
    return s, close / len(ca)


def main():
    args = sys.argv[1:]
    if len(args) < 2 or len(args) % 2:
        raise SystemExit(__doc__)
    results = []
    for i in range(0, len(args), 2):
        s, cells = compare(args[i], args[i + 1])
        results.append((s, cells))
        print(f"{args[i]}: ssim {s:.3f} cells {100 * cells:.1f}%")
    if len(results) > 1:
        med = lambda v: sorted(v)[len(v) // 2]
        print(f"median: ssim {med([r[0] for r in results]):.3f} cells {100 * med([r[1] for r in results]):.1f}%"
              f" (lowest ssim {min(r[0] for r in results):.3f}, cells {100 * min(r[1] for r in results):.1f}%)")


if __name__ == "__main__":
    main()
