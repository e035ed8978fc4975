// Animated GIF decoding through giflib. Every frame comes out composited over
// the frames before it (disposal methods applied) as a full 24-bit picture of
// the logical screen's size; transparent pixels become pure white, the
// see-through colour of this program's pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"

namespace zul::pic {

struct GifFrame {
    Bitmap image;
    std::int32_t delayMs = 0; // as the frame's control block gives it (0: none)
};

struct GifAnimation {
    std::int32_t width = 0, height = 0;
    std::int32_t loopCount = 1; // 0: forever (NETSCAPE2.0 block); 1 when absent
    std::vector<GifFrame> frames;
};

[[nodiscard]] std::optional<GifAnimation>
DecodeGif(std::span<const std::uint8_t> data, std::string* error = nullptr, std::size_t maxFrames = 1000);

} // namespace zul::pic
