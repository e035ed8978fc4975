// The pictures the core decodes into: plain memory, four bytes a pixel in the
// order red, green, blue, alpha (not premultiplied), rows without padding.
// Shared by the engine's bitmap table and the platform's plotters.
#pragma once

#include <cstdint>

namespace zul::web::engine {

struct Bitmap {
    int width = 0, height = 0;
    bool opaque = false;
    std::uint8_t* pixels = nullptr; // width * height * 4 bytes
};

} // namespace zul::web::engine
