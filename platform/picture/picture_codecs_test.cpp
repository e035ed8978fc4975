#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/picture/bmp_codec.h"
#include "platform/picture/gif_codec.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture.h"

using namespace zul::pic;

namespace {

Bitmap Gradient(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Rgb{std::uint8_t(x * 255 / std::max(w - 1, 1)),
                           std::uint8_t(y * 255 / std::max(h - 1, 1)), std::uint8_t((x + y) * 3)});
    return b;
}

void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = std::uint8_t(x >> (8 * i));
}

} // namespace

TEST(Bitmap, CopyRectAcrossFormatsAndEdges) {
    // A one-row 8-bit picture, as a site's 8-bit background BMP loads: its
    // rows are a byte a pixel, so a copy that took them for 24-bit rows read
    // past the picture and came out as the wrong colours.
    Bitmap indexed(4, 1, PixelFormat::Indexed8);
    for (int i = 0; i < 4; ++i) {
        indexed.Palette()[10 + i] = Rgb{std::uint8_t(i), std::uint8_t(50 + i), std::uint8_t(100 + i)};
        indexed.Row(0)[i] = std::uint8_t(10 + i);
    }
    const Bitmap wide = Gradient(4, 1);
    const Rgb blank{};
    struct Case {
        const Bitmap* src;
        PixelFormat to;
        int sx, w, dx;
        std::vector<Rgb> expect; // the destination row of 3 pixels afterwards
    };
    const Case cases[] = {
        {&indexed, PixelFormat::Bgr24, 1, 3, 0, {{1, 51, 101}, {2, 52, 102}, {3, 53, 103}}},
        {&indexed, PixelFormat::Bgr24, 2, 9, 1, {blank, {2, 52, 102}, {3, 53, 103}}},
        {&indexed, PixelFormat::Bgr24, -1, 3, 0, {blank, {0, 50, 100}, {1, 51, 101}}},
        {&wide, PixelFormat::Bgr24, 1, 3, 0, {wide.Pixel(1, 0), wide.Pixel(2, 0), wide.Pixel(3, 0)}},
    };
    for (const Case& c : cases) {
        Bitmap dst(3, 1, c.to);
        CopyRect(*c.src, c.sx, 0, c.w, 1, dst, c.dx, 0);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dst.Pixel(x, 0), c.expect[x]) << "sx " << c.sx << " w " << c.w << " pixel " << x;
    }
    // A 24-bit picture has no indexes to give an 8-bit one.
    Bitmap refused(3, 1, PixelFormat::Indexed8);
    CopyRect(wide, 0, 0, 3, 1, refused, 0, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(refused.Row(0), refused.Row(0) + 3), std::vector<std::uint8_t>(3, 0));
    // Two 8-bit pictures exchange indexes.
    Bitmap other(2, 1, PixelFormat::Indexed8);
    CopyRect(indexed, 2, 0, 2, 1, other, 0, 0);
    EXPECT_EQ(other.Row(0)[0], 12);
    EXPECT_EQ(other.Row(0)[1], 13);
}

TEST(Bmp, WritesAndReadsBackEveryWidthPadding) {
    for (int w : {1, 2, 3, 4, 5, 17}) {
        Bitmap b = Gradient(w, 3);
        auto bytes = WriteBmp(b);
        ASSERT_EQ(bytes.size(), 54 + Bitmap::StrideFor(w, PixelFormat::Bgr24) * 3) << w;
        auto r = ReadBmp(bytes);
        ASSERT_TRUE(r.bitmap) << r.error;
        EXPECT_EQ(*r.bitmap, b) << "width " << w;
        EXPECT_EQ(r.bytesUsed, bytes.size());
    }
}

TEST(Bmp, IndexedKeepsIndexesAndPalette) {
    Bitmap b(5, 2, PixelFormat::Indexed8);
    b.paletteUsed = 16;
    for (int i = 0; i < 16; ++i)
        b.Palette()[i] = Rgb{std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i)};
    for (int x = 0; x < 5; ++x)
        b.Row(0)[x] = std::uint8_t(x), b.Row(1)[x] = std::uint8_t(15 - x);
    auto r = ReadBmp(WriteBmp(b));
    ASSERT_TRUE(r.bitmap) << r.error;
    EXPECT_EQ(r.bitmap->Format(), PixelFormat::Indexed8);
    EXPECT_EQ(r.bitmap->Row(1)[2], 13);
    EXPECT_EQ(r.bitmap->Pixel(3, 0), (Rgb{3, 6, 9}));
    r.bitmap->SetPixelFormat(PixelFormat::Bgr24);
    EXPECT_EQ(r.bitmap->Pixel(4, 1), (Rgb{11, 22, 33}));
}

TEST(Bmp, ReadsTopDownAndLowBitDepths) {
    // A 1-bit, 10 x 2, top-down file with black/white palette: row 0 alternates.
    std::vector<std::uint8_t> f(14 + 40 + 8 + 8, 0);
    f[0] = 'B', f[1] = 'M';
    Put32(f, 10, 14 + 40 + 8);
    Put32(f, 14, 40);
    Put32(f, 18, 10);
    Put32(f, 22, std::uint32_t(-2));
    f[26] = 1, f[28] = 1;
    f[54 + 4] = f[54 + 5] = f[54 + 6] = 255; // index 1 white
    f[62] = 0xAA, f[63] = 0x80;              // row 0: 1010101010
    f[66] = 0xFF, f[67] = 0xC0;              // row 1: all set
    auto r = ReadBmp(f);
    ASSERT_TRUE(r.bitmap) << r.error;
    EXPECT_EQ(r.bitmap->Row(0)[0], 1);
    EXPECT_EQ(r.bitmap->Row(0)[1], 0);
    EXPECT_EQ(r.bitmap->Row(0)[8], 1);
    EXPECT_EQ(r.bitmap->Row(1)[9], 1);
}

TEST(Bmp, RefusesDamagedFilesWithoutReadingPastThem) {
    auto good = WriteBmp(Gradient(4, 4));
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"truncated pixels", [](auto& v) { v.resize(v.size() - 1); }},
        {"bad magic", [](auto& v) { v[0] = 'X'; }},
        {"pixel offset past end", [](auto& v) { Put32(v, 10, 0x7FFFFFF0); }},
        {"huge width", [](auto& v) { Put32(v, 18, 0x7FFFFFFF); }},
        {"zero width", [](auto& v) { Put32(v, 18, 0); }},
        {"rle compressed", [](auto& v) { Put32(v, 30, 1); }},
        {"odd bit count", [](auto& v) { v[28] = 7; }},
        {"info header past end", [](auto& v) { Put32(v, 14, 0x1000); }},
        {"only a header", [](auto& v) { v.resize(20); }},
    };
    for (auto& c : cases) {
        auto v = good;
        c.damage(v);
        // A copy of exactly the damaged length, so ASan sees any read past it.
        std::vector<std::uint8_t> exact(v.begin(), v.end());
        auto r = ReadBmp(exact);
        EXPECT_FALSE(r.bitmap) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(Jpeg, DecodesAndReencodes) {
    Bitmap src = Gradient(40, 30);
    std::string err;
    auto enc = EncodeJpeg(src, 95, &err);
    ASSERT_TRUE(enc) << err;
    auto dec = DecodeJpeg(*enc, &err);
    ASSERT_TRUE(dec) << err;
    ASSERT_EQ(dec->Width(), 40);
    ASSERT_EQ(dec->Height(), 30);
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            Rgb a = src.Pixel(x, y), b = dec->Pixel(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LT(worst, 40);
    auto again = EncodeJpeg(*dec, 95, &err);
    ASSERT_TRUE(again) << err;
    auto dec2 = DecodeJpeg(*again, &err);
    ASSERT_TRUE(dec2);
    EXPECT_EQ(dec2->Width(), 40);

    TPicture pic;
    ASSERT_TRUE(pic.LoadFromBytes(*enc, &err)) << err;
    EXPECT_EQ(pic.Kind(), GraphicKind::Jpeg);
    EXPECT_EQ(pic.Pixels(), *dec);

    // Damaged data is refused, not shown half-decoded.
    std::vector<std::uint8_t> cut(enc->begin(), enc->begin() + std::ptrdiff_t(enc->size() / 2));
    EXPECT_FALSE(DecodeJpeg(cut, &err));
    std::vector<std::uint8_t> junk = {0xFF, 0xD8, 1, 2, 3, 4, 5};
    EXPECT_FALSE(DecodeJpeg(junk, &err));
    EXPECT_FALSE(pic.LoadFromBytes(junk));
    EXPECT_FALSE(pic.HasGraphic());
}

namespace {

int WriteMem(GifFileType* gif, const GifByteType* buf, int len) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), buf, buf + len);
    return len;
}

// A 4 x 2 animation: frame 1 fills red; frame 2 (delay 50 ms, transparent index 0)
// covers only pixel (1, 0) with blue; its disposal restores to background.
std::vector<std::uint8_t> TwoFrameGif() {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* g = EGifOpen(&out, WriteMem, &err);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    ColorMapObject* cmap = GifMakeMapObject(4, colors);
    EGifSetGifVersion(g, true);
    EGifPutScreenDesc(g, 4, 2, 2, 0, cmap);
    unsigned char loop[3] = {1, 0, 0};
    EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(g, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(g, 3, loop);
    EGifPutExtensionTrailer(g);
    GifPixelType red[4] = {1, 1, 1, 1};
    EGifPutImageDesc(g, 0, 0, 4, 2, false, nullptr);
    EGifPutLine(g, red, 4);
    EGifPutLine(g, red, 4);
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_BACKGROUND;
    gcb.DelayTime = 5;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    GifPixelType blue[2] = {2, 0};
    EGifPutImageDesc(g, 1, 0, 2, 1, false, nullptr);
    EGifPutLine(g, blue, 2);
    EGifCloseFile(g, &err);
    GifFreeMapObject(cmap);
    return out;
}

} // namespace

TEST(Gif, CompositesFramesWithTransparencyAndLoop) {
    auto bytes = TwoFrameGif();
    std::string err;
    auto a = DecodeGif(bytes, &err);
    ASSERT_TRUE(a) << err;
    EXPECT_EQ(a->width, 4);
    EXPECT_EQ(a->loopCount, 0);
    ASSERT_EQ(a->frames.size(), 2u);
    GifComposer screen(*a);
    EXPECT_EQ(screen.Frame(0).Pixel(3, 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(a->frames[1].delayMs, 50);
    EXPECT_EQ(screen.Frame(1).Pixel(1, 0), (Rgb{255, 0, 0})); // blue in BGR order
    EXPECT_EQ(screen.Frame(1).Pixel(2, 0), (Rgb{0, 0, 255})); // transparent: frame 1 shows through
    EXPECT_EQ(screen.Frame(1).Pixel(0, 1), (Rgb{0, 0, 255}));
    // The second frame's disposal (background) shows when the loop starts over.
    EXPECT_EQ(screen.Frame(0).Pixel(1, 0), (Rgb{0, 0, 255}));

    for (std::size_t cut : {bytes.size() - 2, bytes.size() / 2, std::size_t(13)}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(DecodeGif(part, &err)) << cut;
    }
}
