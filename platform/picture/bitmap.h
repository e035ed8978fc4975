// In-memory raster the picture layer works on: 8-bit indexed (with a palette)
// or 24-bit BGR, rows top-down, each row padded to 4 bytes so a row block can be
// handed to a top-down DIB section or written to a BMP file unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zul::pic {

struct Point {
    std::int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle in the window system's sense: right and bottom are exclusive.
struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] std::int32_t Width() const { return right - left; }
    [[nodiscard]] std::int32_t Height() const { return bottom - top; }
    [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

enum class PixelFormat : std::uint8_t { Indexed8, Bgr24 };

struct Rgb {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Rgb&) const = default;
};

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(std::int32_t width, std::int32_t height, PixelFormat fmt = PixelFormat::Bgr24);

    [[nodiscard]] std::int32_t Width() const { return width_; }
    [[nodiscard]] std::int32_t Height() const { return height_; }
    [[nodiscard]] bool Empty() const { return width_ <= 0 || height_ <= 0; }
    [[nodiscard]] PixelFormat Format() const { return format_; }
    [[nodiscard]] std::size_t Stride() const { return stride_; }
    [[nodiscard]] static std::size_t StrideFor(std::int32_t width, PixelFormat fmt);

    // Row y (0 = top); callers keep y in 0..Height()-1.
    [[nodiscard]] std::uint8_t* Row(std::int32_t y) { return data_.data() + std::size_t(y) * stride_; }
    [[nodiscard]] const std::uint8_t* Row(std::int32_t y) const {
        return data_.data() + std::size_t(y) * stride_;
    }
    [[nodiscard]] std::uint8_t* Bits() { return data_.data(); }
    [[nodiscard]] const std::uint8_t* Bits() const { return data_.data(); }
    [[nodiscard]] std::size_t ByteSize() const { return data_.size(); }

    // Palette of an indexed bitmap (256 entries; unused ones black).
    std::array<Rgb, 256>& Palette() { return palette_; }
    const std::array<Rgb, 256>& Palette() const { return palette_; }
    std::uint16_t paletteUsed = 0; // entries a writer stores; 0 means all 256

    // New size; pixels that stay inside both sizes keep their value, new ones are 0.
    void SetSize(std::int32_t width, std::int32_t height);
    // Converts to 24-bit in place (an indexed bitmap maps through its palette).
    void SetPixelFormat(PixelFormat fmt);

    [[nodiscard]] Rgb Pixel(std::int32_t x, std::int32_t y) const;
    void SetPixel(std::int32_t x, std::int32_t y, Rgb c);
    [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }
    bool operator==(const Bitmap& o) const;

  private:
    std::int32_t width_ = 0, height_ = 0;
    PixelFormat format_ = PixelFormat::Bgr24;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> data_;
    std::array<Rgb, 256> palette_{};
};

// Copies the w x h block at (sx, sy) of src to (dx, dy) of dst; parts outside
// either bitmap are left out. An indexed source copied into a 24-bit bitmap is
// mapped through its palette; two indexed bitmaps exchange their indexes (the
// palettes are the caller's). A 24-bit source copies nothing into an indexed
// bitmap: that would need a palette of its own.
void CopyRect(const Bitmap& src, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
              Bitmap& dst, std::int32_t dx, std::int32_t dy);

} // namespace zul::pic
