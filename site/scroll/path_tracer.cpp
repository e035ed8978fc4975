#include "site/scroll/path_tracer.h"

namespace zul::scroll {

using zul::pic::Bitmap;
using zul::pic::PixelFormat;
using zul::pic::Point;

Point Neighbour(Point p, int d) {
    static constexpr int kStep[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    if (d < 0 || d > 7) return Point{-1, -1};
    return Point{p.x + kStep[d][0], p.y + kStep[d][1]};
}

void MakeTracerMask(Bitmap& mask) {
    if (mask.Format() == PixelFormat::Indexed8) return;
    Bitmap out(mask.Width(), mask.Height(), PixelFormat::Indexed8);
    for (int i = 0; i < 256; ++i)
        out.Palette()[static_cast<std::size_t>(i)] = zul::pic::Rgb{255, 255, 255};
    out.Palette()[0] = zul::pic::Rgb{0, 0, 0};
    out.Palette()[kTracedMark] = zul::pic::Rgb{0, 0, 255};
    for (std::int32_t y = 0; y < mask.Height(); ++y) {
        std::uint8_t* row = out.Row(y);
        for (std::int32_t x = 0; x < mask.Width(); ++x)
            row[x] = mask.Pixel(x, y) == zul::pic::Rgb{0, 0, 0} ? 0 : 255;
    }
    mask = std::move(out);
}

void TracePath(Bitmap& mask, std::int32_t x, std::int32_t y, TFindDirection d, PathPoints& path,
               Point& current) {
    MakeTracerMask(mask);
    auto onLine = [&](Point p) { return mask.Contains(p.x, p.y) && mask.Row(p.y)[p.x] == 0; };
    auto take = [&](Point p) {
        path.Add(p);
        mask.Row(p.y)[p.x] = kTracedMark;
        current = p;
    };
    current = Point{x, y};
    if (onLine(current)) take(current);
    // Every step marks a pixel of the line, so the walk ends within the mask's size.
    for (;;) {
        bool found = false;
        for (int i = 0; i <= 4 && !found; ++i) {
            for (TFindDirection cand : {d + i, d - i}) {
                Point n = Neighbour(current, cand);
                if (!onLine(n)) continue;
                take(n);
                d = cand;
                found = true;
                break;
            }
        }
        if (!found) return;
    }
}

} // namespace zul::scroll
