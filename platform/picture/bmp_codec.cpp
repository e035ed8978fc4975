#include "platform/picture/bmp_codec.h"

#include <cstring>
#include <stdexcept>

namespace zul::pic {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(std::uint8_t(x >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(std::uint8_t(x));
    v.push_back(std::uint8_t(x >> 8));
}

BmpResult Fail(const char* why) {
    BmpResult r;
    r.error = why;
    return r;
}

// Value of a colour channel taken from a bit-field mask, scaled to 0..255.
std::uint8_t Channel(std::uint32_t px, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    std::uint32_t m = mask >> shift;
    std::uint32_t v = (px & mask) >> shift;
    return std::uint8_t(std::uint64_t(v) * 255 / m);
}

} // namespace

BmpResult ReadBmp(std::span<const std::uint8_t> data, PixelBudget* budget) {
    const std::size_t n = data.size();
    const std::uint8_t* p = data.data();
    if (n < 14 + 12) return Fail("too short for a bitmap header");
    if (p[0] != 'B' || p[1] != 'M') return Fail("not a bitmap file");
    std::uint32_t offBits = U32(p + 10);
    std::uint32_t hdrSize = U32(p + 14);
    if (hdrSize != 12 && hdrSize < 40) return Fail("unknown info header");
    if (hdrSize > n - 14) return Fail("info header past the end of the data");

    std::int64_t width, height;
    std::uint16_t bitCount;
    std::uint32_t compression = 0, clrUsed = 0;
    std::size_t palEntrySize = 4;
    if (hdrSize == 12) {
        width = U16(p + 18);
        height = std::int16_t(U16(p + 20));
        bitCount = U16(p + 24);
        palEntrySize = 3;
    } else {
        width = std::int32_t(U32(p + 18));
        height = std::int32_t(U32(p + 22));
        bitCount = U16(p + 28);
        compression = U32(p + 30);
        clrUsed = U32(p + 46);
    }
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return Fail("empty or negative size");
    if (width > 65535 || height > 65535) return Fail("size too large");

    std::uint32_t masks[3] = {0, 0, 0};
    if (compression == 3 /*BI_BITFIELDS*/) {
        if (bitCount != 16 && bitCount != 32) return Fail("bit fields need 16 or 32 bits");
        // The masks follow a 40-byte header; later headers hold them inside.
        if (14 + 40 + 12 > n) return Fail("bit-field masks past the end of the data");
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(p + 14 + 40 + 4 * i); // red, green, blue
    } else if (compression != 0) {
        return Fail("compressed bitmaps are not supported");
    } else if (bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bitCount == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }

    bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!indexed && bitCount != 16 && bitCount != 24 && bitCount != 32) return Fail("unsupported bit count");

    std::size_t rowBytes = ((std::size_t(width) * bitCount + 31) / 32) * 4;
    if (offBits > n || rowBytes * std::size_t(height) > n - offBits)
        return Fail("pixel data past the end of the data");

    PixelBudget own;
    if (!(budget ? *budget : own).Take(width, height)) return Fail("picture larger than the picture budget");
    Bitmap bmp(std::int32_t(width), std::int32_t(height),
               indexed ? PixelFormat::Indexed8 : PixelFormat::Bgr24);
    if (indexed) {
        std::size_t maxColors = std::size_t(1) << bitCount;
        std::size_t colors = clrUsed ? clrUsed : maxColors;
        if (colors > maxColors) return Fail("palette larger than the bit count allows");
        std::size_t palOff = 14 + hdrSize + (compression == 3 && hdrSize == 40 ? 12 : 0);
        if (palOff > n || colors * palEntrySize > n - palOff) return Fail("palette past the end of the data");
        for (std::size_t i = 0; i < colors; ++i) {
            const std::uint8_t* e = p + palOff + i * palEntrySize;
            bmp.Palette()[i] = Rgb{e[0], e[1], e[2]};
        }
        bmp.paletteUsed = std::uint16_t(colors == 256 ? 0 : colors);
    }

    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint8_t* s = p + offBits + std::size_t(row) * rowBytes;
        std::int32_t y = std::int32_t(topDown ? row : height - 1 - row);
        std::uint8_t* d = bmp.Row(y);
        for (std::int64_t x = 0; x < width; ++x) {
            switch (bitCount) {
            case 1:
                d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                d[x] = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
                break;
            case 8:
                d[x] = s[x];
                break;
            case 24:
                std::memcpy(d + 3 * x, s + 3 * x, 3);
                break;
            case 16: {
                std::uint32_t px = U16(s + 2 * x);
                d[3 * x] = Channel(px, masks[2]);
                d[3 * x + 1] = Channel(px, masks[1]);
                d[3 * x + 2] = Channel(px, masks[0]);
                break;
            }
            case 32: {
                std::uint32_t px = U32(s + 4 * x);
                d[3 * x] = Channel(px, masks[2]);
                d[3 * x + 1] = Channel(px, masks[1]);
                d[3 * x + 2] = Channel(px, masks[0]);
                break;
            }
            }
        }
    }
    BmpResult r;
    r.bitmap = std::move(bmp);
    std::uint32_t fileSize = U32(p + 2);
    r.bytesUsed = fileSize >= offBits + rowBytes * std::size_t(height) && fileSize <= n
                      ? fileSize
                      : offBits + rowBytes * std::size_t(height);
    return r;
}

std::vector<std::uint8_t> WriteBmp(const Bitmap& bmp) {
    bool indexed = bmp.Format() == PixelFormat::Indexed8;
    std::uint32_t colors = indexed ? (bmp.paletteUsed ? bmp.paletteUsed : 256) : 0;
    std::size_t rowBytes = Bitmap::StrideFor(bmp.Width(), bmp.Format());
    std::uint32_t offBits = 14 + 40 + colors * 4;
    std::uint32_t imageSize = std::uint32_t(rowBytes * std::size_t(bmp.Height()));
    std::vector<std::uint8_t> v;
    v.reserve(offBits + imageSize);
    v.push_back('B');
    v.push_back('M');
    Put32(v, offBits + imageSize);
    Put32(v, 0);
    Put32(v, offBits);
    Put32(v, 40);
    Put32(v, std::uint32_t(bmp.Width()));
    Put32(v, std::uint32_t(bmp.Height()));
    Put16(v, 1);
    Put16(v, indexed ? 8 : 24);
    Put32(v, 0); // BI_RGB
    Put32(v, imageSize);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, indexed ? colors : 0);
    Put32(v, 0);
    for (std::uint32_t i = 0; i < colors; ++i) {
        const Rgb& c = bmp.Palette()[i];
        v.push_back(c.b);
        v.push_back(c.g);
        v.push_back(c.r);
        v.push_back(0);
    }
    for (std::int32_t y = bmp.Height() - 1; y >= 0; --y) {
        const std::uint8_t* r = bmp.Row(y);
        v.insert(v.end(), r, r + rowBytes);
    }
    return v;
}

} // namespace zul::pic
