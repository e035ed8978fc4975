#include <cstddef>
#include <cstdint>

#include "platform/picture/gif_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small budget: the paths are those of full-size pictures, while painting
    // a screen of the default budget's size would take longer than a unit may.
    zul::pic::PixelBudget budget(std::int64_t(1) << 20);
    auto g = zul::pic::DecodeGif(std::span<const std::uint8_t>(data, size), nullptr, 64, &budget);
    if (g) {
        // Every frame holds exactly its rectangle's pixels, and all of them
        // together stay inside the budget.
        std::int64_t held = std::int64_t(g->width) * g->height;
        for (const auto& f : g->frames) {
            if (f.indexes.size() != std::size_t(f.area.Width()) * std::size_t(f.area.Height()))
                __builtin_trap();
            if (f.table >= g->tables.size()) __builtin_trap();
            held += std::int64_t(f.indexes.size());
        }
        if (held != budget.Used() || held > budget.Limit()) __builtin_trap();
        zul::pic::GifComposer screen(*g);
        for (std::size_t i = 0; i < g->frames.size(); ++i) {
            const auto& b = screen.Frame(i);
            if (b.Width() != g->width || b.Height() != g->height) __builtin_trap();
        }
    }
    return 0;
}
