#include "platform/picture/bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zul::pic {

namespace {
// A picture larger than this is refused rather than allocated (about 1 GB of 24-bit pixels).
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;
} // namespace

std::size_t Bitmap::StrideFor(std::int32_t width, PixelFormat fmt) {
    std::size_t bpp = fmt == PixelFormat::Bgr24 ? 3 : 1;
    return (std::size_t(std::max(width, 0)) * bpp + 3) & ~std::size_t(3);
}

Bitmap::Bitmap(std::int32_t width, std::int32_t height, PixelFormat fmt) : format_(fmt) {
    SetSize(width, height);
}

void Bitmap::SetSize(std::int32_t width, std::int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (std::int64_t(width) * height > kMaxPixels) throw std::length_error("bitmap too large");
    std::size_t stride = StrideFor(width, format_);
    std::vector<std::uint8_t> data(stride * std::size_t(height), 0);
    std::size_t keep = std::min(stride, stride_);
    for (std::int32_t y = 0; y < std::min(height, height_); ++y)
        std::memcpy(data.data() + std::size_t(y) * stride, data_.data() + std::size_t(y) * stride_, keep);
    // Bytes past the old width within a kept row are not pixels of the new size: clear them.
    if (width > width_) {
        std::size_t bpp = format_ == PixelFormat::Bgr24 ? 3 : 1;
        for (std::int32_t y = 0; y < std::min(height, height_); ++y)
            std::memset(data.data() + std::size_t(y) * stride + std::size_t(width_) * bpp, 0,
                        stride - std::size_t(width_) * bpp);
    }
    width_ = width;
    height_ = height;
    stride_ = stride;
    data_ = std::move(data);
}

void Bitmap::SetPixelFormat(PixelFormat fmt) {
    if (fmt == format_) return;
    Bitmap out(width_, height_, fmt);
    if (fmt == PixelFormat::Bgr24) {
        for (std::int32_t y = 0; y < height_; ++y) {
            const std::uint8_t* s = Row(y);
            std::uint8_t* d = out.Row(y);
            for (std::int32_t x = 0; x < width_; ++x) {
                Rgb c = palette_[s[x]];
                d[3 * x] = c.b;
                d[3 * x + 1] = c.g;
                d[3 * x + 2] = c.r;
            }
        }
    } else {
        // To indexed: a 3-3-2 colour cube; only used when a caller asks for 8 bits.
        for (int i = 0; i < 256; ++i)
            out.palette_[i] = Rgb{std::uint8_t((i & 3) * 85), std::uint8_t(((i >> 2) & 7) * 255 / 7),
                                  std::uint8_t(((i >> 5) & 7) * 255 / 7)};
        for (std::int32_t y = 0; y < height_; ++y) {
            const std::uint8_t* s = Row(y);
            std::uint8_t* d = out.Row(y);
            for (std::int32_t x = 0; x < width_; ++x)
                d[x] =
                    std::uint8_t((s[3 * x] >> 6) | ((s[3 * x + 1] >> 5) << 2) | ((s[3 * x + 2] >> 5) << 5));
        }
    }
    *this = std::move(out);
}

Rgb Bitmap::Pixel(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* r = Row(y);
    if (format_ == PixelFormat::Indexed8) return palette_[r[x]];
    return Rgb{r[3 * x], r[3 * x + 1], r[3 * x + 2]};
}

void Bitmap::SetPixel(std::int32_t x, std::int32_t y, Rgb c) {
    std::uint8_t* r = Row(y);
    if (format_ == PixelFormat::Indexed8) {
        r[x] = c.b; // an indexed bitmap takes the index in the first byte
        return;
    }
    r[3 * x] = c.b;
    r[3 * x + 1] = c.g;
    r[3 * x + 2] = c.r;
}

bool Bitmap::operator==(const Bitmap& o) const {
    if (width_ != o.width_ || height_ != o.height_ || format_ != o.format_) return false;
    std::size_t bytes = std::size_t(width_) * (format_ == PixelFormat::Bgr24 ? 3 : 1);
    for (std::int32_t y = 0; y < height_; ++y)
        if (std::memcmp(Row(y), o.Row(y), bytes) != 0) return false;
    return format_ == PixelFormat::Bgr24 || palette_ == o.palette_;
}

void CopyRect(const Bitmap& src, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
              Bitmap& dst, std::int32_t dx, std::int32_t dy) {
    // Clip against the source and the destination.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min({w, src.Width() - sx, dst.Width() - dx});
    h = std::min({h, src.Height() - sy, dst.Height() - dy});
    if (w <= 0 || h <= 0) return;
    const bool fromIndexed = src.Format() == PixelFormat::Indexed8;
    const bool toIndexed = dst.Format() == PixelFormat::Indexed8;
    if (toIndexed && !fromIndexed) return;
    if (fromIndexed && !toIndexed) {
        const auto& palette = src.Palette();
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint8_t* from = src.Row(sy + y) + sx;
            std::uint8_t* to = dst.Row(dy + y) + 3 * std::size_t(dx);
            for (std::int32_t x = 0; x < w; ++x, to += 3) {
                const Rgb c = palette[from[x]];
                to[0] = c.b, to[1] = c.g, to[2] = c.r;
            }
        }
        return;
    }
    const std::size_t bytes = toIndexed ? 1 : 3;
    for (std::int32_t y = 0; y < h; ++y)
        std::memcpy(dst.Row(dy + y) + bytes * std::size_t(dx), src.Row(sy + y) + bytes * std::size_t(sx),
                    bytes * std::size_t(w));
}

} // namespace zul::pic
