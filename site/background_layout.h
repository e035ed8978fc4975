// The pixel and rectangle work of page backgrounds, apart from any window:
// the site's default desktop background drawn at a page's size, the strips of
// the screen a dragged page uncovers, and the parts of the desktop picture a
// page's animation starts or ends with.
#pragma once

#include "platform/picture/bitmap.h"

#include <cstdint>
#include <vector>

namespace zul::site {

// Drawing styles of the default desktop background.
enum BackgroundStyle : std::uint8_t { kFitCentred = 0, kStretched = 1, kTiled = 2, kCentred = 3 };

// Where a picture of picW x picH goes when it is fitted into outW x outH
// keeping its proportions, centred (integer arithmetic).
[[nodiscard]] zul::pic::Rect FitCentredRect(std::int32_t picW, std::int32_t picH, std::int32_t outW,
                                            std::int32_t outH);

// A w x h bitmap with the picture (or none) drawn by style over the fill
// colour; a style outside 0 to 3 leaves the sized bitmap black.
[[nodiscard]] zul::pic::Bitmap DrawBackgroundPixels(const zul::pic::Bitmap* picture, std::uint8_t style,
                                                    zul::pic::Rgb fill, std::int32_t w, std::int32_t h);

// The picture resampled to w x h, each output pixel the average of the source
// pixels it covers.
[[nodiscard]] zul::pic::Bitmap StretchAveraged(const zul::pic::Bitmap& picture, std::int32_t w,
                                               std::int32_t h);

// The parts of the new window rectangle b that the old one a did not cover
// (left, top, right and bottom strips, at most four; all of b when they do
// not overlap). Empty strips are left out.
[[nodiscard]] std::vector<zul::pic::Rect> UncoveredStrips(zul::pic::Rect a, zul::pic::Rect b);

// A copy between two pictures: the w x h block at (sx, sy) of the source goes
// to (dx, dy) of the destination.
struct BlockCopy {
    std::int32_t sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
    bool operator==(const BlockCopy&) const = default;
};
// The desktop behind a page at (left + x, top + y) as an animation's start
// picture of w x h: the part left of or above the screen is not copied.
[[nodiscard]] BlockCopy DesktopStartCopy(std::int32_t left, std::int32_t top, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h);
// The same as the end picture: the whole w x h block, unclipped.
[[nodiscard]] BlockCopy DesktopEndCopy(std::int32_t left, std::int32_t top, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h);

} // namespace zul::site
