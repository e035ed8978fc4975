// The framing as any side reads it: texts under each side's rule, counts and
// sized bytes stay inside the input and allocate no more than it carries; the
// abort matcher finds the same markers however the bytes are split.
#include "protocol/wire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    for (const peer::TextRule* rule : {&peer::kRequestText, &peer::kReplyText, &peer::kRecordText}) {
        peer::WireReader r(in);
        while (auto t = peer::ReadText(r, *rule)) {
            // What was read writes back as a text that reads the same (when its
            // NUL still fits: the server takes a full-length text without one).
            if (static_cast<std::int64_t>(t->size()) + 1 > rule->max_length) continue;
            peer::WireWriter w;
            w.Text(*t);
            peer::WireReader again(w.Data());
            if (peer::ReadText(again, *rule) != t) __builtin_trap();
        }
    }
    {
        peer::WireReader r(in);
        while (peer::ReadCount(r) && peer::ReadSized(r, 1 << 16)) {
        }
    }
    {
        // Whole, and byte by byte with the count carried outside: the same hits.
        int whole = 0, split = 0;
        peer::AbortMatcher m;
        for (std::size_t pos = 0; pos < size;) {
            auto hit = m.Feed(in.subspan(pos));
            if (!hit) break;
            pos += *hit;
            ++whole;
        }
        int count = 0;
        for (std::size_t i = 0; i < size; ++i)
            if (peer::MatchAbortMarker(count, data + i, 1)) ++split;
        if (whole != split) __builtin_trap();
    }
    return 0;
}
