// Pixel work on 24-bit bitmaps: laying an overlay over a base picture (white
// see-through, averaged, colour-keyed scroll look, per-pixel mode mask),
// rotation by an angle, and the runs of pure white that a picture's window
// region leaves out.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture/bitmap.h"

namespace zul::pic {

// The four mixing functions share their frame. B is the base, O the overlay
// whose top-left pixel lies at (x, y) of B, R the rectangle of B to produce
// (clipped in place to B, a negative left or top moved to 0) and D the result:
// (R.right - R.left + dx) x (R.bottom - R.top + dy) pixels, where dx, dy are
// how far R started left of or above B; those first columns and rows are not
// written. B and O are converted to 24 bits. D may be B or O.
Bitmap& PicEffectTransparent(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D);
Bitmap& PicEffectImposition(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D);
Bitmap& PicEffectUniScroll(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D,
                           std::uint32_t colorKey);
// mask holds one mode byte per pixel (indexed bitmap; a 24-bit mask gives the
// first byte of each pixel). The mask point (maskX, maskY) lies under R's
// corner as requested; a covered pixel whose mask point falls outside the
// mask takes mode 0 (the overlay pixel).
Bitmap& PicEffectsMaskGroup(Bitmap& B, Bitmap& O, std::int32_t x, std::int32_t y, Rect& R, Bitmap& D,
                            const Bitmap& mask, std::int32_t maskX, std::int32_t maskY);

// One channel of the mask function for mode m (exposed for the mode table).
[[nodiscard]] std::uint8_t MaskModeChannel(std::uint8_t mode, std::uint8_t b, std::uint8_t o);

// The point (x, y) turned about (ax, ay) by the angle whose sine and cosine are given.
void RotatePoint(std::int32_t ax, std::int32_t ay, std::int32_t x, std::int32_t y, Point& result,
                 long double s, long double c);
// Rotates src about (px, py) by angle degrees (counter-clockwise on screen)
// into dst, which grows to hold the whole turned picture; returns where the
// pivot lies in dst.
Point RotateBmp(Bitmap& src, std::int32_t px, std::int32_t py, long double angle, Bitmap& dst);

// Runs of pure white pixels of pic within (0, 0, rect width, rect height),
// row by row, each as the rectangle (a, r, b, r + 1). pic is converted to 24 bits.
[[nodiscard]] std::vector<Rect> WhiteRuns(Bitmap& pic, const Rect& rect);

} // namespace zul::pic
