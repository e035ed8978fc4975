// Windows BMP files: reading (bounds-checked, every header field checked against
// the bytes present) and writing of 8-bit indexed and 24-bit bitmaps.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"
#include "platform/picture/pixel_budget.h"

namespace zul::pic {

struct BmpResult {
    std::optional<Bitmap> bitmap;
    std::string error;         // why the data was refused; empty on success
    std::size_t bytesUsed = 0; // length of the file as its header gives it
};

// Reads a BMP file held in data. 1/4/8-bit files become indexed bitmaps with
// their palette; 16/24/32-bit files become 24-bit. Never reads outside data.
// The declared size must be covered by the pixel data present and by the
// budget (null: one of its own) before the bitmap is allocated.
[[nodiscard]] BmpResult ReadBmp(std::span<const std::uint8_t> data, PixelBudget* budget = nullptr);

// Writes a complete BMP file (file header, 40-byte info header, palette for
// indexed bitmaps, bottom-up rows).
[[nodiscard]] std::vector<std::uint8_t> WriteBmp(const Bitmap& bmp);

} // namespace zul::pic
