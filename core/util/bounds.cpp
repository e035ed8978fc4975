#include "core/util/bounds.h"

#include <climits>
#include <memory>

#include "core/util/string_params.h"

using zul::pic::Point;
using zul::pic::Rect;

int CCW(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t cx,
        std::int32_t cy) {
    // 64-bit products: coordinates of any size compare without overflow.
    return (std::int64_t(by) - ay) * (std::int64_t(cx) - ax) <
                   (std::int64_t(bx) - ax) * (std::int64_t(cy) - ay)
               ? 1
               : -1;
}

bool Intersect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
               std::int32_t y3, std::int32_t x4, std::int32_t y4) {
    return CCW(x1, y1, x2, y2, x3, y3) * CCW(x1, y1, x2, y2, x4, y4) <= 0 &&
           CCW(x3, y3, x4, y4, x1, y1) * CCW(x3, y3, x4, y4, x2, y2) <= 0;
}

bool G_PtInPolyRect(const Point* points, std::uint16_t count, std::int32_t x, std::int32_t y,
                    const Rect* rect) {
    Rect r;
    if (rect) {
        r = *rect;
    } else {
        r = Rect{INT32_MAX, INT32_MAX, -2147483647, -2147483647};
        for (std::uint16_t k = 0; k < count; ++k) {
            r.left = std::min(r.left, points[k].x);
            r.top = std::min(r.top, points[k].y);
            r.right = std::max(r.right, points[k].x);
            r.bottom = std::max(r.bottom, points[k].y);
        }
    }
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int G_PtInPolygon(const Point* points, std::uint16_t count, std::int32_t x, std::int32_t y,
                  const Rect* rect) {
    if (count == 0 || !G_PtInPolyRect(points, count, x, y, rect)) return 0;
    std::uint16_t crossings = 0;
    const std::int32_t far = x > INT32_MAX - 5000 ? INT32_MAX : x + 5000;
    for (std::uint16_t k = 0; k + 1 < count; ++k)
        if (Intersect(x, y, far, y, points[k].x, points[k].y, points[k + 1].x, points[k + 1].y)) ++crossings;
    if (Intersect(x, y, far, y, points[count - 1].x, points[count - 1].y, points[0].x, points[0].y))
        ++crossings;
    return crossings & 1;
}

void TIBounds::AddRegion() {
    Add(new QuorArrays::TIArray<Point>());
}

bool TIBounds::AddPoint(std::int32_t i, Point p) {
    if (i < 0 || i >= GetCount()) return false;
    (*this)[i]->Add(p);
    return true;
}

std::int32_t TIBounds::GetPointsCount(std::int32_t i) const {
    if (i < 0 || i >= GetCount()) return -1;
    return (*this)[i]->GetCount();
}

bool TIBounds::Belong(Point p) const {
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const auto& poly = *(*this)[i];
        std::int32_t n = poly.GetCount();
        if (n <= 0) continue;
        std::uint16_t count = std::uint16_t(n > 65535 ? 65535 : n);
        if (G_PtInPolygon(&poly[0], count, p.x, p.y, nullptr) == 1) return true;
    }
    return false;
}

void TIBounds::SetNewBounds(const std::string& text) {
    Clear(true);
    TIStringParams all(text);
    while (const char* region = all.GetNextParam()) {
        std::string regionText(region);
        AddRegion();
        TIStringParams poly(regionText);
        while (const char* point = poly.GetNextParam()) {
            TIStringParams xy{std::string(point)};
            std::int32_t x = xy.GetNextParamInt();
            std::int32_t y = xy.GetNextParamInt();
            (*this)[GetCount() - 1]->Add(Point{x, y});
        }
    }
}

TIBounds::operator std::string() const {
    TIStringParams out("Bounds");
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        TIStringParams region("Region");
        const auto& poly = *(*this)[i];
        for (std::int32_t k = 0; k < poly.GetCount(); ++k) {
            TIStringParams pt("Point");
            pt.SetNextParam(poly[k].x);
            pt.SetNextParam(poly[k].y);
            pt.End();
            region.SetNextParam(pt.Text());
        }
        region.End();
        out.SetNextParam(region.Text());
    }
    out.End();
    return out;
}
