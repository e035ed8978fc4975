// Structure streams as a client mirrors them: any bytes parse or fail without
// reading outside the buffer or reserving beyond what they carry, and a stream
// that parses writes back to one that parses to the same tree.
#include "protocol/structure.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    peer::WireReader r(in);
    if (auto n = peer::ReadStructureNode(r)) {
        peer::WireWriter w;
        peer::WriteStructureNode(w, *n);
        const auto m = peer::ParseStructureStream(w.Data());
        if (!m || !(*m == *n)) __builtin_trap();
    }
    (void)peer::ParseStructureStream(in, 4);
    return 0;
}
