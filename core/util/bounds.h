// TIBounds: the hit area of a site control, a list of polygons stored as
//   Bounds{Region{Point{0,0},Point{20,0},Point{10,15}}}
// with the program's own point-in-polygon test.
#pragma once

#include <cstdint>
#include <string>

#include "core/util/qarrays.h"
#include "platform/picture/bitmap.h"

class TIBounds : public QuorArrays::TIPArray<QuorArrays::TIArray<zul::pic::Point>> {
  public:
    void AddRegion();
    // False when there is no polygon i.
    bool AddPoint(std::int32_t i, zul::pic::Point p);
    [[nodiscard]] std::int32_t GetPointsCount(std::int32_t i) const;
    [[nodiscard]] bool Belong(zul::pic::Point p) const;
    void SetNewBounds(const std::string& text);
    [[nodiscard]] operator std::string() const;
};

// Geometry of Belong. count is 16 bits wide, as the crossing counter is.
[[nodiscard]] int CCW(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t cx,
                      std::int32_t cy);
[[nodiscard]] bool Intersect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             std::int32_t x3, std::int32_t y3, std::int32_t x4, std::int32_t y4);
[[nodiscard]] bool G_PtInPolyRect(const zul::pic::Point* points, std::uint16_t count, std::int32_t x,
                                  std::int32_t y, const zul::pic::Rect* rect);
[[nodiscard]] int G_PtInPolygon(const zul::pic::Point* points, std::uint16_t count, std::int32_t x,
                                std::int32_t y, const zul::pic::Rect* rect);
