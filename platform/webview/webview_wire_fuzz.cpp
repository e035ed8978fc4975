// What a renderer may write to the control: any byte stream, cut into frames
// and read as every kind of message the control reads.
#include "platform/webview/webview_wire.h"

#include <cstddef>
#include <cstdint>

namespace wire = zul::web::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wire::FrameSplitter s;
    // In two slices, so that a frame cut across them is met too.
    const std::size_t half = size / 2;
    s.Feed(std::string_view(reinterpret_cast<const char*>(data), half));
    for (int round = 0; round < 2; ++round) {
        while (auto payload = s.Next()) {
            wire::Reader r(*payload);
            // The fields of the longest messages, as the control reads them.
            r.U32();
            r.Str();
            r.Str();
            r.Str();
            r.I32();
            r.U8();
            (void)r.done();
        }
        if (round == 0) s.Feed(std::string_view(reinterpret_cast<const char*>(data) + half, size - half));
    }
    return 0;
}
