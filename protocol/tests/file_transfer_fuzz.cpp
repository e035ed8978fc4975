// The file command's fields as each side reads them: the request the server
// takes, the length and block headers a client takes; a header a client would
// write lies inside the file.
#include "protocol/file_transfer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    {
        peer::WireReader r(in);
        if (const auto req = peer::file::ReadRequest(r)) {
            peer::WireWriter w;
            peer::file::WriteRequest(w, req->path, req->block_size);
            peer::WireReader again(w.Data());
            if (again.Int32() != peer::kCmdFile) __builtin_trap();
            const auto back = peer::file::ReadRequest(again);
            if (!back || back->path != req->path || back->block_size != req->block_size) __builtin_trap();
        }
    }
    peer::WireReader r(in);
    const auto total = peer::file::ReadLength(r);
    if (!total) return 0;
    while (const auto h = peer::file::ReadPair(r)) {
        if (peer::file::DecodePair(peer::file::EncodePair(*h).data()) != *h) __builtin_trap();
        if (h->IsEnd()) break;
        if (!peer::file::IsBlockInside(*h, *total, peer::file::kBlockSize)) continue;
        if (h->offset < 0 || h->length <= 0 || static_cast<std::int64_t>(h->offset) + h->length > *total)
            __builtin_trap();
        if (!r.Bytes(static_cast<std::size_t>(h->length))) break;
    }
    return 0;
}
