// The thumb path reader on any bytes, and a pathed scroll bar's mapping over
// whatever it accepted: every point a position maps to must map back into
// the range.
#include <cstddef>
#include <cstdint>
#include <span>

#include "site/scroll/thumb_path.h"
#include "site/scroll/uni_scroll_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zul::scroll::PathPoints points;
    if (zul::scroll::ReadThumbPath(std::span<const std::uint8_t>(data, size), points) !=
        zul::scroll::PathReadError::None)
        return 0;
    zul::scroll::UniScrollModel m(size % 2 ? 1 : 0);
    m.frames[zul::scroll::kThumb] = {{12, 12}};
    m.SetClient(40, 300);
    m.options.pathStrech = size % 3 == 0;
    m.LayoutParts();
    m.SetPath(points);
    int lo = 0, hi = 0;
    m.GetRange(lo, hi);
    for (int p = lo; p <= hi; p += 17) {
        zul::pic::Point at;
        if (!m.PositionToPoint(p, at)) continue;
        int back = m.PointToPosition(at, size % 5 == 0);
        if (back < lo || back > hi) __builtin_trap();
    }
    return 0;
}
