// JPEG decoding and encoding through libjpeg.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"
#include "platform/picture/pixel_budget.h"

namespace zul::pic {

// Decodes a baseline or progressive JPEG (grey, RGB or CMYK/YCCK) into a 24-bit
// bitmap; on failure returns nothing and sets error when given. The declared
// size is taken from the budget (null: one of its own) before libjpeg or this
// reader allocates for it, and the bitmap is made only once the first row has
// decoded, so a header with little data behind it costs next to nothing.
[[nodiscard]] std::optional<Bitmap> DecodeJpeg(std::span<const std::uint8_t> data,
                                               std::string* error = nullptr, PixelBudget* budget = nullptr);

// Encodes a bitmap (indexed ones through their palette) at the given quality (1..100).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Bitmap& bmp, int quality = 90,
                                                                  std::string* error = nullptr);

} // namespace zul::pic
