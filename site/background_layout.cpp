#include "site/background_layout.h"

#include <algorithm>

namespace zul::site {

using zul::pic::Bitmap;
using zul::pic::Rect;
using zul::pic::Rgb;

Rect FitCentredRect(std::int32_t picW, std::int32_t picH, std::int32_t outW, std::int32_t outH) {
    if (picW <= 0 || picH <= 0) return {};
    std::int64_t w = outW, h = std::int64_t(picH) * outW / picW;
    if (h > outH) {
        h = outH;
        w = std::int64_t(picW) * outH / picH;
    }
    std::int32_t left = static_cast<std::int32_t>((outW - w) / 2),
                 top = static_cast<std::int32_t>((outH - h) / 2);
    return {left, top, left + static_cast<std::int32_t>(w), top + static_cast<std::int32_t>(h)};
}

Bitmap StretchAveraged(const Bitmap& picture, std::int32_t w, std::int32_t h) {
    Bitmap out(std::max(w, 0), std::max(h, 0));
    const std::int32_t sw = picture.Width(), sh = picture.Height();
    if (out.Empty() || picture.Empty()) return out;
    for (std::int32_t y = 0; y < h; ++y) {
        std::int32_t y0 = static_cast<std::int32_t>(std::int64_t(y) * sh / h);
        std::int32_t y1 = std::max(y0 + 1, static_cast<std::int32_t>(std::int64_t(y + 1) * sh / h));
        for (std::int32_t x = 0; x < w; ++x) {
            std::int32_t x0 = static_cast<std::int32_t>(std::int64_t(x) * sw / w);
            std::int32_t x1 = std::max(x0 + 1, static_cast<std::int32_t>(std::int64_t(x + 1) * sw / w));
            std::uint64_t b = 0, g = 0, r = 0, n = 0;
            for (std::int32_t sy = y0; sy < y1; ++sy)
                for (std::int32_t sx = x0; sx < x1; ++sx) {
                    Rgb c = picture.Pixel(sx, sy);
                    b += c.b;
                    g += c.g;
                    r += c.r;
                    ++n;
                }
            out.SetPixel(x, y, Rgb{std::uint8_t(b / n), std::uint8_t(g / n), std::uint8_t(r / n)});
        }
    }
    return out;
}

namespace {

void Fill(Bitmap& b, Rgb c) {
    for (std::int32_t y = 0; y < b.Height(); ++y)
        for (std::int32_t x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, c);
}

// Copies all of src to (dx, dy) of dst, clipped to dst.
void Put(const Bitmap& src, Bitmap& dst, std::int32_t dx, std::int32_t dy) {
    for (std::int32_t y = 0; y < src.Height(); ++y)
        for (std::int32_t x = 0; x < src.Width(); ++x)
            if (dst.Contains(dx + x, dy + y)) dst.SetPixel(dx + x, dy + y, src.Pixel(x, y));
}

} // namespace

Bitmap DrawBackgroundPixels(const Bitmap* picture, std::uint8_t style, Rgb fill, std::int32_t w,
                            std::int32_t h) {
    Bitmap out(std::max(w, 0), std::max(h, 0));
    if (out.Empty()) return out;
    if (!picture || picture->Empty()) {
        Fill(out, fill);
        return out;
    }
    switch (style) {
    case kFitCentred: {
        Fill(out, fill);
        Rect r = FitCentredRect(picture->Width(), picture->Height(), w, h);
        Put(StretchAveraged(*picture, r.Width(), r.Height()), out, r.left, r.top);
        break;
    }
    case kStretched:
        out = StretchAveraged(*picture, w, h);
        break;
    case kTiled:
        for (std::int32_t y = 0; y < h; y += picture->Height())
            for (std::int32_t x = 0; x < w; x += picture->Width())
                Put(*picture, out, x, y);
        break;
    case kCentred:
        Fill(out, fill);
        Put(*picture, out, (w - picture->Width()) / 2, (h - picture->Height()) / 2);
        break;
    default:
        break;
    }
    return out;
}

std::vector<Rect> UncoveredStrips(Rect a, Rect b) {
    std::vector<Rect> strips;
    auto add = [&](Rect r) {
        if (!r.IsEmpty()) strips.push_back(r);
    };
    // Each cut takes a strip off b; a cut that finds no overlap takes the rest.
    if (a.left > b.left) {
        if (a.left > b.right) {
            add(b);
            return strips;
        }
        add({b.left, b.top, a.left, b.bottom});
        b.left = a.left;
    }
    if (a.top > b.top) {
        if (a.top > b.bottom) {
            add(b);
            return strips;
        }
        add({b.left, b.top, b.right, a.top});
        b.top = a.top;
    }
    if (a.right < b.right) {
        if (a.right < b.left) {
            add(b);
            return strips;
        }
        add({a.right, b.top, b.right, b.bottom});
        b.right = a.right;
    }
    if (a.bottom < b.bottom) {
        if (a.bottom < b.top) {
            add(b);
            return strips;
        }
        add({b.left, a.bottom, b.right, b.bottom});
    }
    return strips;
}

BlockCopy DesktopStartCopy(std::int32_t left, std::int32_t top, std::int32_t x, std::int32_t y,
                           std::int32_t w, std::int32_t h) {
    const std::int32_t dx = left + x, dy = top + y;
    const std::int32_t ex = dx < 0 ? -dx : 0, ey = dy < 0 ? -dy : 0;
    return {dx + ex, dy + ey, ex, ey, std::max(w - ex, 0), std::max(h - ey, 0)};
}

BlockCopy DesktopEndCopy(std::int32_t left, std::int32_t top, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h) {
    return {left + x, top + y, 0, 0, w, h};
}

} // namespace zul::site
