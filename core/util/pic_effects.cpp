#include "core/util/pic_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zul::pic {

namespace {

inline bool IsWhite(const std::uint8_t* p) {
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// The shared frame of the mixing functions. Mix(base, overlay, out, c, r)
// writes one covered pixel; c, r are the base coordinates (for the mask).
template <class Mix>
Bitmap& MixFrame(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D, Mix mix) {
    std::int32_t dx = R.left < 0 ? -R.left : 0;
    std::int32_t dy = R.top < 0 ? -R.top : 0;
    if (R.left < 0) R.left = 0;
    if (R.top < 0) R.top = 0;
    if (R.right > B.Width()) R.right = B.Width();
    if (R.bottom > B.Height()) R.bottom = B.Height();
    if (R.right <= R.left || R.bottom <= R.top) return D;
    O.SetPixelFormat(PixelFormat::Bgr24);
    B.SetPixelFormat(PixelFormat::Bgr24);
    // Built aside, so D may be the base or the overlay itself.
    Bitmap out(R.right - R.left + dx, R.bottom - R.top + dy);
    for (std::int32_t r = R.top; r < R.bottom; ++r) {
        const std::uint8_t* bp = B.Row(r);
        std::uint8_t* dp = out.Row(r - R.top + dy);
        std::int32_t oy = r - y;
        bool rowCovered = oy >= 0 && oy < O.Height();
        const std::uint8_t* op = rowCovered ? O.Row(oy) : nullptr;
        for (std::int32_t c = R.left; c < R.right; ++c) {
            const std::uint8_t* b = bp + 3 * c;
            std::uint8_t* d = dp + 3 * (c - R.left + dx);
            std::int32_t ox = c - x;
            if (rowCovered && ox >= 0 && ox < O.Width()) {
                mix(b, op + 3 * ox, d, c - R.left + dx, r - R.top + dy);
            } else {
                d[0] = b[0], d[1] = b[1], d[2] = b[2];
            }
        }
    }
    D = std::move(out);
    return D;
}

} // namespace

Bitmap& PicEffectTransparent(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D) {
    return MixFrame(B, O, x, y, R, D,
                    [](const std::uint8_t* b, const std::uint8_t* o, std::uint8_t* d, int, int) {
                        const std::uint8_t* s = IsWhite(o) ? b : o;
                        d[0] = s[0], d[1] = s[1], d[2] = s[2];
                    });
}

Bitmap& PicEffectImposition(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D) {
    return MixFrame(B, O, x, y, R, D,
                    [](const std::uint8_t* b, const std::uint8_t* o, std::uint8_t* d, int, int) {
                        for (int i = 0; i < 3; ++i)
                            d[i] = std::uint8_t((b[i] + o[i]) / 2);
                    });
}

Bitmap& PicEffectUniScroll(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D,
                           std::uint32_t colorKey) {
    const std::uint8_t k0 = std::uint8_t(colorKey), k1 = std::uint8_t(colorKey >> 8),
                       k2 = std::uint8_t(colorKey >> 16);
    return MixFrame(B, O, x, y, R, D,
                    [=](const std::uint8_t* b, const std::uint8_t* o, std::uint8_t* d, int, int) {
                        if (o[0] == k0 && o[1] == k1 && o[2] == k2) {
                            d[0] = b[0], d[1] = b[1], d[2] = b[2];
                            return;
                        }
                        for (int i = 0; i < 3; ++i)
                            d[i] = std::uint8_t((b[i] / 2 + o[i] + o[i] / 2) / 2);
                    });
}

std::uint8_t MaskModeChannel(std::uint8_t mode, std::uint8_t b, std::uint8_t o) {
    switch (mode) {
    case 2:
        return std::uint8_t(std::trunc((b * 0.2 + o * 1.8) * 0.5f));
    case 3:
        return std::uint8_t((b / 4 + o + o / 2 + o / 4) / 2);
    case 4:
        return std::uint8_t((b / 2 + o + o / 2) / 2);
    case 5:
        return std::uint8_t((b / 2 + b / 4 + o + o / 4) / 2);
    case 6:
        return std::uint8_t((b + o) / 2);
    case 7:
        return std::uint8_t((b + b / 4 + o / 2 + o / 4) / 2);
    case 8:
        return std::uint8_t((b + b / 2 + o / 2) / 2);
    case 9:
        return std::uint8_t((b + b / 2 + b / 4 + o / 4) / 2);
    case 10:
        return std::uint8_t(std::trunc((b * 1.8 + o * 0.2) * 0.5f));
    default:
        return o; // 0, 11..255 (mode 1 is decided per pixel)
    }
}

Bitmap& PicEffectsMaskGroup(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D,
                            const Bitmap& mask, std::int32_t maskX, std::int32_t maskY) {
    const std::size_t step = mask.Format() == PixelFormat::Indexed8 ? 1 : 3;
    return MixFrame(B, O, x, y, R, D,
                    [&](const std::uint8_t* b, const std::uint8_t* o, std::uint8_t* d, int outX, int outY) {
                        std::int32_t mx = maskX + outX, my = maskY + outY;
                        std::uint8_t mode = mask.Contains(mx, my) ? mask.Row(my)[std::size_t(mx) * step] : 0;
                        if (mode == 1) {
                            const std::uint8_t* s = IsWhite(o) ? b : o;
                            d[0] = s[0], d[1] = s[1], d[2] = s[2];
                            return;
                        }
                        for (int i = 0; i < 3; ++i)
                            d[i] = MaskModeChannel(mode, b[i], o[i]);
                    });
}

void RotatePoint(std::int32_t ax, std::int32_t ay, std::int32_t x, std::int32_t y, Point& result,
                 long double s, long double c) {
    long double dx = ax - x, dy = ay - y;
    result.x = ax - std::int32_t(std::trunc(dx * c + dy * s));
    result.y = ay - std::int32_t(std::trunc(dy * c - dx * s));
}

Point RotateBmp(Bitmap& src, std::int32_t px, std::int32_t py, long double angle, Bitmap& dst) {
    long double rad = angle * 3.14159265358979323846264338327950288L / 180.0L;
    long double s = std::sin(rad), c = std::cos(rad);
    const std::int32_t W = src.Width(), H = src.Height();
    Point corners[4];
    RotatePoint(px, py, 0, 0, corners[0], s, c);
    RotatePoint(px, py, W, 0, corners[1], s, c);
    RotatePoint(px, py, 0, H, corners[2], s, c);
    RotatePoint(px, py, W, H, corners[3], s, c);
    std::int32_t minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    std::int32_t w = maxX + 1, h = maxY + 1, sx0 = 0, sy0 = 0;
    if (minX < 0) w -= minX, px -= minX, sx0 -= minX;
    if (minY < 0) h -= minY, py -= minY, sy0 -= minY;
    src.SetPixelFormat(PixelFormat::Bgr24);
    Bitmap out = &dst == &src ? Bitmap(src) : std::move(dst); // dst may be src itself
    out.SetPixelFormat(PixelFormat::Bgr24);
    out.SetSize(std::max(w, 0), std::max(h, 0));
    for (std::int32_t i = 0; i < out.Height(); ++i) {
        std::uint8_t* d = out.Row(i);
        for (std::int32_t j = 0; j < out.Width(); ++j) {
            std::int32_t u = std::int32_t(std::trunc((px - j) * c - (py - i) * s));
            std::int32_t v = std::int32_t(std::trunc((px - j) * s + (py - i) * c));
            std::int32_t sx = px - u - sx0, sy = py - v - sy0;
            if (sx >= 0 && sy >= 0 && sx < W && sy < H) std::memcpy(d + 3 * j, src.Row(sy) + 3 * sx, 3);
        }
    }
    dst = std::move(out);
    return Point{px, py};
}

std::vector<Rect> WhiteRuns(Bitmap& pic, const Rect& rect) {
    pic.SetPixelFormat(PixelFormat::Bgr24);
    std::int32_t w = std::min(rect.right - rect.left, pic.Width());
    std::int32_t h = std::min(rect.bottom - rect.top, pic.Height());
    std::vector<Rect> runs;
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* row = pic.Row(r);
        std::int32_t start = -1;
        for (std::int32_t c = 0; c < w; ++c) {
            bool white = IsWhite(row + 3 * c);
            if (white && start < 0) start = c;
            if (!white && start >= 0) {
                runs.push_back(Rect{start, r, c, r + 1});
                start = -1;
            }
        }
        if (start >= 0) runs.push_back(Rect{start, r, w, r + 1});
    }
    return runs;
}

} // namespace zul::pic
