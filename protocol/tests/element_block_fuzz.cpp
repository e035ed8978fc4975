// Element blocks as a client receives them in the contents reply: a block is
// taken only when its five texts fill it exactly, and then it is exactly what
// the server's writer makes of those texts.
#include "protocol/element_block.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    if (const auto e = peer::DecodeElementBlock(in)) {
        peer::WireWriter w;
        peer::WriteElementBlock(w, *e);
        const auto& out = w.Data();
        if (out.size() != size + 4 || !std::equal(in.begin(), in.end(), out.begin() + 4)) __builtin_trap();
    }
    peer::WireReader r(in);
    while (peer::ReadElementBlock(r)) {
    }
    return 0;
}
