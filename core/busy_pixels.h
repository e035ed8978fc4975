// The busy indicator's drawing rules on 24-bit rows (blue, green, red), kept
// apart from the window so they can be checked pixel by pixel: the sweeping
// glow of the first 50 columns, the separator band after the first text's
// region, and how the glow and the texts move from step to step.
#pragma once

#include <cstdint>

namespace zul::busy {

inline constexpr int kGlowWidth = 50;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A 24-bit picture: rows of `stride` bytes, top row first.
struct Pixels {
    std::uint8_t* bits = nullptr;
    int width = 0, height = 0, stride = 0;
};
struct ConstPixels {
    const std::uint8_t* bits = nullptr;
    int width = 0, height = 0, stride = 0;
};

// The glow's colour of one channel in a column, before it is blended with the
// background; -1 where the glow does not reach. Direction 0 lights the columns
// from the position to 49, darkest at the position; direction 1 the columns
// from the position down to 1, lightest at the position.
[[nodiscard]] int GlowChannel(int column, int position, int direction, int light, int dark);

// Draws the glow into the first 50 columns of every row: each lit pixel is
// (background + glow) / 2 per channel, the background being the pixel of
// `background` at (column + offsetX, row + offsetY).
void DrawGlow(Pixels out, ConstPixels background, int offsetX, int offsetY, int position, int direction,
              Rgb light, Rgb dark);

// The separator after the first text's region of a control `width` pixels
// wide: in each row, bytes b0 .. b0+9 (b0 = (3 * width - 150) / 2 + 150) become
// the background's bytes times 5/6, bytes b0+10 .. b0+16 the background's bytes
// unchanged; a row or band the background does not cover is skipped.
void DrawSeparator(Pixels out, int width, ConstPixels background, int offsetX, int offsetY);

// One step of the glow while work is under way. Returns true at a turn (the
// old glow is to be wiped).
struct Glow {
    int position = 2, step = 1, direction = 1;
};
bool MoveGlow(Glow& g);

// Scroll offsets, moved once every fourth tick. Text 1 stands at 1 when it fits
// its bitmap, else moves 7 pixels left and comes back in from the right edge
// once it has left on the left.
[[nodiscard]] int ScrollText1(int offset, int textWidth, int bitmapWidth);
// Text 2 scrolls the same way when wider than 0.66 of its bitmap (coming back
// at the bitmap's width less text 3's bitmap); otherwise it bounces between
// text 3 and the bitmap's right edge, `step` being +7 or -7.
void StepText2(int& offset, int& step, int textWidth, int bitmapWidth, int text3Width);

// The small bar that only sweeps: a position moving 2 pixels a step across
// the bar's width and back.
struct Bar {
    int position = 1, direction = 1;
};
// One step of a bar `width` pixels wide. Returns true at a turn (the bar is to
// be erased before it is drawn again).
bool StepBar(Bar& b, int width);
// The colour of one channel of the bar's vertical line at column x; -1 where
// nothing is drawn. Direction 0 lines run from the position to the right edge,
// darkest at the position; direction 1 lines from column 0 to the position
// less one, lightest at column 0.
[[nodiscard]] int BarChannel(int x, const Bar& b, int width, int light, int dark);

} // namespace zul::busy
