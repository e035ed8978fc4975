// The border and caption kinds' records and arithmetic, portable: where a
// page's edge strip or caption bar stands for a page size, where its corner,
// tile and caption pictures go, and the strip itself drawn from them. The
// kinds' windows (edge_kinds_win.h) are layers over it.
#pragma once

#include "platform/picture/bitmap.h"
#include "site/controls/record_fields.h"
#include "site/site_messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TIStringParams;

namespace zul::site::kinds {

// A border's edge: 0 none, 1 left, 2 right, 3 top, 4 bottom.
enum BorderStyle : std::int32_t { kBorderNone = 0, kBorderLeft, kBorderRight, kBorderTop, kBorderBottom };

struct BorderRecord {
    std::string image = "None", nearCorner = "None", farCorner = "None"; // as the record holds them
    std::int32_t style = kBorderNone;
    std::int32_t topShift = 0, bottomShift = 0;
};
RecordRead ReadBorder(TIStringParams& custom, BorderRecord& r);

struct CaptionRecord {
    std::string center = "None", image = "None", leftCorner = "None", rightCorner = "None";
};
RecordRead ReadCaption(TIStringParams& custom, CaptionRecord& r, TIArraySiteMsgs& doubleClick);

struct Place {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Place&) const = default;
};
// Where a border of the style stands on a page of the size, its thickness the
// middle picture's; nothing for style 0 and values outside 1 to 4.
[[nodiscard]] std::optional<Place> BorderPlace(std::int32_t style, std::int32_t pageWidth,
                                               std::int32_t pageHeight, std::int32_t middleWidth,
                                               std::int32_t middleHeight, std::int32_t topShift,
                                               std::int32_t bottomShift);
[[nodiscard]] bool BorderRunsDown(std::int32_t style);

// Along a strip of the length: the tiles' starts between the near corner and
// the far one (the last may reach into the far corner's place), and where the
// far corner begins. A middle picture shorter than 1 places no tile.
struct StripLayout {
    std::vector<std::int32_t> tiles;
    std::int32_t farAt = 0;
};
[[nodiscard]] StripLayout LayStrip(std::int32_t length, std::int32_t nearLength, std::int32_t farLength,
                                   std::int32_t middleLength);

// The strip of size width x height: the near corner at its start, the middle
// tiled, the far corner at the tiling's end; along y when down, else along x.
// A picture that is empty is left out.
[[nodiscard]] zul::pic::Bitmap DrawStrip(std::int32_t width, std::int32_t height, bool down,
                                         const zul::pic::Bitmap& nearCorner, const zul::pic::Bitmap& middle,
                                         const zul::pic::Bitmap& farCorner);

// Where the caption picture stands on a bar: each half truncated on its own.
[[nodiscard]] std::pair<std::int32_t, std::int32_t>
CaptionPicturePlace(std::int32_t barWidth, std::int32_t barHeight, std::int32_t width, std::int32_t height);
// The caption bar: the left corner, the tiled middle, the right corner, and
// the caption picture over them.
[[nodiscard]] zul::pic::Bitmap DrawCaptionBar(std::int32_t width, const zul::pic::Bitmap& leftCorner,
                                              const zul::pic::Bitmap& middle,
                                              const zul::pic::Bitmap& rightCorner,
                                              const zul::pic::Bitmap& caption);

} // namespace zul::site::kinds
