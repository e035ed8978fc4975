// The shape of a site page: a design region, the current region the page
// window shows, and sizing rectangles that stretch the parts of the design
// lying inside them between a minimum and a maximum. Stored as
//   WindowRegion{<design text>,<current text>,n, 16 numbers per rectangle}
// (left edges of the design, minimum, maximum and current rectangles, then
// their top, right and bottom edges). Region is the combined-region type:
// the portable model in tests, TICombinedRegion in the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/util/qarrays.h"
#include "core/util/string_params.h"
#include "platform/picture/bitmap.h"

template <class Region> class TIWndRegionBase {
  public:
    using Rect = zul::pic::Rect;
    enum { kDesign, kMin, kMax, kCurrent };

    virtual ~TIWndRegionBase() = default;

    void DefaultWndRegion() {
        design = std::string("CombinedRegion{}");
        current = std::string("CombinedRegion{}");
        for (auto& l : rects)
            l.Clear();
    }

    void ReadFromString(const std::string& text) {
        TIStringParams p(text);
        const char* d = p.GetNextParam();
        design = std::string(d ? d : "");
        const char* c = p.GetNextParam();
        current = std::string(c ? c : "");
        for (auto& l : rects)
            l.Clear();
        std::int32_t n = p.GetNextParamInt();
        for (std::int32_t k = 0; k < n; ++k) {
            // Missing numbers read as 0; a count the text does not hold stops at its end.
            if (!p.HasNextParam()) break;
            std::int32_t v[16];
            for (auto& x : v)
                x = p.GetNextParamInt();
            for (int j = 0; j < 4; ++j)
                rects[j].Add(Rect{v[j], v[4 + j], v[8 + j], v[12 + j]});
        }
    }

    [[nodiscard]] std::string WriteToString() const {
        TIStringParams p("WindowRegion");
        p.SetNextParam(design.ToText());
        p.SetNextParam(current.ToText());
        std::int32_t n = rects[0].GetCount();
        p.SetNextParam(int(n));
        for (std::int32_t k = 0; k < n; ++k) {
            for (int j = 0; j < 4; ++j)
                p.SetNextParam(int(rects[j][k].left));
            for (int j = 0; j < 4; ++j)
                p.SetNextParam(int(rects[j][k].top));
            for (int j = 0; j < 4; ++j)
                p.SetNextParam(int(rects[j][k].right));
            for (int j = 0; j < 4; ++j)
                p.SetNextParam(int(rects[j][k].bottom));
        }
        p.End();
        return p;
    }

    void AddSizingRect(const Rect& designRect, const Rect& minRect, const Rect& maxRect,
                       const Rect& currentRect) {
        rects[kDesign].Add(designRect);
        rects[kMin].Add(minRect);
        rects[kMax].Add(maxRect);
        rects[kCurrent].Add(currentRect);
    }
    [[nodiscard]] std::int32_t SizingRectCount() const { return rects[0].GetCount(); }

    // Rebuilds the current region for sizing rectangle i stretched to r (clamped
    // in place between the minimum and maximum). An index outside the sizing
    // rectangles throws the int 0. A design rectangle without width or height
    // leaves that direction unscaled.
    void ResizeRgnByRect(std::int32_t i, Rect& r) {
        const Rect mn = rects[kMin][i], mx = rects[kMax][i], dz = rects[kDesign][i];
        if (mn.Width() > r.Width()) r.left = mn.left, r.right = mn.right;
        if (mn.Height() > r.Height()) r.top = mn.top, r.bottom = mn.bottom;
        if (mx.Width() < r.Width()) r.left = mx.left, r.right = mx.right;
        if (mx.Height() < r.Height()) r.top = mx.top, r.bottom = mx.bottom;
        current.Assign(design);
        float sx = dz.Width() ? float(r.Width()) / float(dz.Width()) : 1.0f;
        float sy = dz.Height() ? float(r.Height()) / float(dz.Height()) : 1.0f;
        current.Scale(sx, sy, &dz);
        rects[kCurrent][i] = r;
    }

    Region design;
    Region current;
    std::array<QuorArrays::TIArray<Rect>, 4> rects; // design, minimum, maximum, current
};
