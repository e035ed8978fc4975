#include "core/util/combined_region_win.h"

#include <vector>

#include "core/util/handle_win.h"

TICombinedRegion::~TICombinedRegion() {
    DeleteRgn();
}

void TICombinedRegion::DeleteRgn() {
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
}

HRGN TICombinedRegion::ReleaseHRGN() {
    HRGN h = handle_;
    handle_ = nullptr;
    return h;
}

void TICombinedRegion::MakeHRGN() {
    DeleteRgn();
    int n = GetRgnCount();
    if (n == 0) return;
    UniqueRegion result(CreateRectRgn(0, 0, 0, 0));
    for (int i = 0; i < n; ++i) {
        UniqueRegion part;
        int mode = 0;
        switch (GetRgnType(i)) {
        case kElliptic: {
            auto d = GetEllipticRgnData(i);
            part.reset(CreateEllipticRgn(d.left, d.top, d.right, d.bottom));
            mode = d.mode;
            break;
        }
        case kPolygon: {
            auto d = GetPolygonRgnData(i);
            std::vector<POINT> pts(std::size_t(d.count));
            for (std::int32_t k = 0; k < d.count; ++k)
                pts[std::size_t(k)] = POINT{d.points[k].x, d.points[k].y};
            if (d.count > 0) part.reset(CreatePolygonRgn(pts.data(), d.count, d.fillMode));
            mode = d.mode;
            break;
        }
        case kRoundRect: {
            auto d = GetRoundRectRgnData(i);
            part.reset(CreateRoundRectRgn(d.left, d.top, d.right, d.bottom, d.width, d.height));
            mode = d.mode;
            break;
        }
        default:
            continue;
        }
        // A part the system could not build leaves the combination as it is.
        if (part) CombineRgn(result.get(), result.get(), part.get(), mode);
    }
    handle_ = result.release();
}

HRGN TICombinedRegion::GetHRGN() {
    if (!handle_) MakeHRGN();
    return handle_;
}

RECT TICombinedRegion::GetRgnRect() {
    RECT r{0, 0, 0, 0};
    if (HRGN h = GetHRGN()) GetRgnBox(h, &r);
    return r;
}

HRGN TICombinedRegion::GetBorderRgn(int width) {
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    RECT box = GetRgnRect();
    HRGN own = GetHRGN();
    if (!own) return result;
    TICombinedRegion inner(*this);
    const float W = float(box.right - box.left), H = float(box.bottom - box.top);
    inner.Offset(float(-box.left), float(-box.top));
    inner.Scale(W / (W + 2.0f * float(width)), H / (H + 2.0f * float(width)));
    inner.Offset(float(box.left + width), float(box.top + width));
    HRGN shrunk = inner.GetHRGN();
    if (shrunk)
        CombineRgn(result, own, shrunk, RGN_DIFF);
    else
        CombineRgn(result, own, nullptr, RGN_COPY);
    return result;
}
