#include <cstddef>
#include <cstdint>

#include "platform/picture/gif_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto g = zul::pic::DecodeGif(std::span<const std::uint8_t>(data, size), nullptr, 64);
    if (g) {
        for (const auto& f : g->frames)
            if (f.image.Width() != g->width || f.image.Height() != g->height) __builtin_trap();
    }
    return 0;
}
