#include <cstddef>
#include <cstdint>
#include <string>

#include "core/util/bounds.h"
#include "core/util/combined_region.h"
#include "core/util/wnd_region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TICombinedRegionModel r;
    r = text;
    // Every part left after loading must read back without throwing.
    for (int i = 0; i < r.GetRgnCount(); ++i) {
        switch (r.GetRgnType(i)) {
        case 1:
            (void)r.GetEllipticRgnData(i);
            break;
        case 2:
            (void)r.GetPolygonRgnData(i);
            break;
        case 3:
            (void)r.GetRoundRectRgnData(i);
            break;
        default:
            break; // unknown kinds are kept and skipped
        }
    }
    (void)r.Contains(5, 5);
    r.Offset(1.5f, -2.0f);
    TIWndRegionBase<TICombinedRegionModel> w;
    w.ReadFromString(text);
    (void)w.WriteToString();
    TIBounds b;
    b.SetNewBounds(text);
    (void)b.Belong(zul::pic::Point{3, 4});
    (void)std::string(b);
    return 0;
}
