#include "core/busy_pixels.h"

namespace zul::busy {

int GlowChannel(int column, int position, int direction, int light, int dark) {
    // The whole expression is truncated toward zero, as one fraction.
    if (direction == 0) {
        if (column < position || column > kGlowWidth - 1 || position >= kGlowWidth) return -1;
        const int den = kGlowWidth - position;
        return ((column - position) * (light - dark) + dark * den) / den;
    }
    if (column > position || column < 1 || position <= 0) return -1;
    return (light * position - (position - column) * (light - dark)) / position;
}

namespace {
const std::uint8_t* PixelAt(ConstPixels p, int x, int y) {
    if (!p.bits || x < 0 || y < 0 || x >= p.width || y >= p.height) return nullptr;
    return p.bits + static_cast<long>(y) * p.stride + 3L * x;
}
} // namespace

void DrawGlow(Pixels out, ConstPixels background, int offsetX, int offsetY, int position, int direction,
              Rgb light, Rgb dark) {
    const int columns = out.width < kGlowWidth ? out.width : kGlowWidth;
    for (int x = 0; x < columns; ++x) {
        // Channels in row order: blue, green, red.
        const int glow[3] = {GlowChannel(x, position, direction, light.b, dark.b),
                             GlowChannel(x, position, direction, light.g, dark.g),
                             GlowChannel(x, position, direction, light.r, dark.r)};
        if (glow[0] < 0) continue;
        for (int y = 0; y < out.height; ++y) {
            std::uint8_t* px = out.bits + static_cast<long>(y) * out.stride + 3L * x;
            const std::uint8_t* bg = PixelAt(background, x + offsetX, y + offsetY);
            for (int c = 0; c < 3; ++c) {
                const int under = bg ? bg[c] : px[c];
                px[c] = static_cast<std::uint8_t>((under + glow[c]) / 2);
            }
        }
    }
}

void DrawSeparator(Pixels out, int width, ConstPixels background, int offsetX, int offsetY) {
    const long b0 = (3L * width - 150) / 2 + 150;
    for (int y = 0; y < out.height; ++y) {
        const int by = y + offsetY;
        if (!background.bits || by < 0 || by >= background.height) continue;
        std::uint8_t* row = out.bits + static_cast<long>(y) * out.stride;
        const std::uint8_t* bgRow =
            background.bits + static_cast<long>(by) * background.stride + 3L * offsetX;
        const long bgBytes = 3L * (background.width - offsetX);
        const long outBytes = 3L * out.width;
        if (b0 + 9 < bgBytes && b0 + 9 < outBytes)
            for (long i = b0; i <= b0 + 9; ++i)
                row[i] = static_cast<std::uint8_t>(bgRow[i] * 5 / 6);
        if (b0 + 16 < bgBytes && b0 + 16 < outBytes)
            for (long i = b0 + 10; i <= b0 + 16; ++i)
                row[i] = bgRow[i];
    }
}

bool MoveGlow(Glow& g) {
    g.position += g.step;
    if (g.position == 0) g.position = 1;
    if (g.position > kGlowWidth - 1 && g.direction == 1) {
        g.step = -2;
        g.direction = 0;
        return true;
    }
    if (g.position < 1 && g.direction == 0) {
        g.step = 2;
        g.direction = 1;
        return true;
    }
    return false;
}

int ScrollText1(int offset, int textWidth, int bitmapWidth) {
    if (textWidth <= bitmapWidth) return 1;
    offset -= 7;
    if (offset + textWidth < 0) offset = bitmapWidth;
    return offset;
}

void StepText2(int& offset, int& step, int textWidth, int bitmapWidth, int text3Width) {
    if (textWidth * 100 > bitmapWidth * 66) {
        offset -= 7;
        if (offset + textWidth < 0) offset = bitmapWidth - text3Width;
        return;
    }
    if (step == 0) step = 7;
    if (step > 0 && text3Width + offset + textWidth + step >= bitmapWidth)
        step = -7;
    else if (step < 0 && offset + step <= 0)
        step = 7;
    offset += step;
}

bool StepBar(Bar& b, int width) {
    if (b.position <= width && b.direction == 1)
        b.position += 2;
    else
        b.position -= 2;
    if (b.position == 0) b.position = 1;
    if (b.position > width - 1 && b.direction == 1) {
        b.direction = 0;
        return true;
    }
    if (b.position < 1 && b.direction == 0) {
        b.direction = 1;
        return true;
    }
    return false;
}

int BarChannel(int x, const Bar& b, int width, int light, int dark) {
    // Each expression is one fraction truncated toward zero; its value lies
    // between the two colours, so integer division truncates it the same way.
    if (b.direction == 0) {
        if (x < b.position || x > width - 1 || b.position < 0) return -1;
        const int den = width - b.position;
        return ((x - b.position) * (light - dark) + dark * den) / den;
    }
    if (x < 0 || x > b.position - 1 || b.position < 1) return -1;
    // The line at x = position - n has n = position - x.
    return (light * b.position - x * (light - dark)) / b.position;
}

} // namespace zul::busy
