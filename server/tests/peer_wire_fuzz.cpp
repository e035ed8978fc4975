// Replies and structure streams as a client parses them: any bytes must parse or
// fail without reading outside the buffer or allocating beyond what they carry.
#include "server/peer_wire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> in(data, size);
    {
        peer::WireReader r(in);
        if (auto n = peer::ReadStructureNode(r)) {
            peer::WireWriter w;
            peer::WriteStructureNode(w, *n);
            peer::WireReader again(w.Data());
            auto m = peer::ReadStructureNode(again);
            if (!m || !(*m == *n)) __builtin_trap();
        }
    }
    {
        peer::WireReader r(in);
        while (auto e = peer::ReadElementBlock(r)) {
        }
    }
    {
        peer::AbortMatcher m;
        std::size_t pos = 0;
        while (pos < size) {
            auto hit = m.Feed(in.subspan(pos));
            if (!hit) break;
            pos += *hit;
        }
    }
    return 0;
}
