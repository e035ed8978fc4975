// Pictures from outside declare sizes; the readers must not believe them past
// the budget. Hostile files are refused (or, for a GIF whose frames are tiny,
// loaded) without allocating for what they only declare; a long legitimate
// animation still plays frame by frame as its file encodes it.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/picture/alloc_peak_test_util.h"
#include "platform/picture/bmp_codec.h"
#include "platform/picture/gif_codec.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture.h"

using namespace zul::pic;
using zul::pic::test::AllocationPeak;

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

int WriteMem(GifFileType* gif, const GifByteType* buf, int len) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), buf, buf + len);
    return len;
}

// Colours of the test animations: 0 see-through, 1 red, 2 green, 3 blue.
const GifColorType kColours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
const Rgb kBgr[4] = {{255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
constexpr Rgb kWhite{255, 255, 255};

struct FrameSpec {
    int left, top, width, height;
    std::function<GifPixelType(int x, int y)> pixel;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
};

std::vector<std::uint8_t> MakeGif(int width, int height, const std::vector<FrameSpec>& frames) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* g = EGifOpen(&out, WriteMem, &err);
    ColorMapObject* cmap = GifMakeMapObject(4, kColours);
    EGifSetGifVersion(g, true);
    EGifPutScreenDesc(g, width, height, 2, 0, cmap);
    std::vector<GifPixelType> line;
    for (const FrameSpec& f : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = 2;
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(g, f.left, f.top, f.width, f.height, false, nullptr);
        line.resize(std::size_t(f.width));
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x)
                line[std::size_t(x)] = f.pixel(x, y);
            EGifPutLine(g, line.data(), f.width);
        }
    }
    EGifCloseFile(g, &err);
    GifFreeMapObject(cmap);
    return out;
}

// The file of the report: a 2048 x 2048 screen and 150 frames of one pixel.
std::vector<std::uint8_t> HugeScreenTinyFrames() {
    std::vector<FrameSpec> frames;
    for (int i = 0; i < 150; ++i)
        frames.push_back({i, i, 1, 1, [i](int, int) { return GifPixelType(1 + i % 3); }});
    return MakeGif(2048, 2048, frames);
}

// A GIF whose 150 frames each declare the whole 2048 x 2048 screen but hold
// a single pixel of data (cut after the first frame's few bytes).
std::vector<std::uint8_t> FramesDeclaringMoreThanTheyHold() {
    std::vector<FrameSpec> frames(1, FrameSpec{0, 0, 2048, 2048, [](int, int) { return GifPixelType(1); }});
    auto full = MakeGif(2048, 2048, frames);
    std::vector<std::uint8_t> v(full.begin(), full.begin() + 13 + 12 + 8 + 10 +
                                                  4); // header, table, GCE, descriptor, a few codes
    for (int i = 1; i < 150; ++i)
        v.insert(v.end(), full.begin() + 13 + 12, full.begin() + 13 + 12 + 8 + 10 + 4);
    v.push_back(0x3B);
    return v;
}

void Put16Be(std::vector<std::uint8_t>& v, std::size_t at, unsigned x) {
    v[at] = std::uint8_t(x >> 8);
    v[at + 1] = std::uint8_t(x);
}

// A real JPEG whose frame header is changed to declare width x height, cut a
// few bytes after the start of its scan.
std::vector<std::uint8_t> JpegDeclaring(unsigned width, unsigned height) {
    Bitmap small(8, 8);
    auto enc = EncodeJpeg(small, 80);
    EXPECT_TRUE(enc);
    std::vector<std::uint8_t> v = *enc;
    for (std::size_t i = 2; i + 9 < v.size(); ++i)
        if (v[i] == 0xFF && v[i + 1] == 0xC0) { // SOF0: length, precision, height, width
            Put16Be(v, i + 5, height);
            Put16Be(v, i + 7, width);
            break;
        }
    for (std::size_t i = 2; i + 1 < v.size(); ++i)
        if (v[i] == 0xFF && v[i + 1] == 0xDA) {
            v.resize(i + 2 + 12 + 6); // the scan header and six bytes of data
            break;
        }
    return v;
}

// A 24-bit BMP header declaring 65535 x 65535, followed by a few bytes.
std::vector<std::uint8_t> BmpDeclaringHugeSize() {
    std::vector<std::uint8_t> v = WriteBmp(Bitmap(1, 1));
    auto put32 = [&](std::size_t at, std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v[at + std::size_t(i)] = std::uint8_t(x >> (8 * i));
    };
    put32(18, 65535);
    put32(22, 65535);
    v.insert(v.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    return v;
}

} // namespace

TEST(PixelBudget, TakesUpToItsLimitAndRefusesNonsense) {
    PixelBudget b(100);
    EXPECT_TRUE(b.Take(10, 5));
    EXPECT_TRUE(b.Take(50, 1));
    EXPECT_FALSE(b.Take(1, 1)); // nothing left
    EXPECT_EQ(b.Used(), 100);
    struct Case {
        std::int64_t w, h;
    } refused[] = {{0, 5}, {5, 0}, {-1, -1}, {101, 1}, {INT64_MAX, INT64_MAX}, {1LL << 32, 1LL << 32}};
    for (auto c : refused) {
        PixelBudget fresh(100);
        EXPECT_FALSE(fresh.Take(c.w, c.h)) << c.w << " x " << c.h;
        EXPECT_EQ(fresh.Used(), 0);
    }
    EXPECT_EQ(PixelBudget().Limit(), std::int64_t(64) << 20);
}

// Each hostile file is loaded through the program's picture object (the
// missing-picture path when it fails) and through its reader with a budget
// that shows what the reader accounted. The files that declare sizes they do
// not hold must fail; the GIF is a valid picture of one screen and loads.
TEST(PictureBudget, DeclaredSizesCostNothingUntilCovered) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool loads;
        std::function<bool(std::span<const std::uint8_t>, PixelBudget&)> read;
    } cases[] = {
        {"GIF 2048 x 2048 screen, 150 frames of 1 x 1", HugeScreenTinyFrames(), true,
         [](auto d, PixelBudget& b) { return DecodeGif(d, nullptr, 1000, &b).has_value(); }},
        {"GIF screen 65535 x 65535",
         MakeGif(65535, 65535, {{0, 0, 1, 1, [](int, int) { return GifPixelType(1); }}}), false,
         [](auto d, PixelBudget& b) { return DecodeGif(d, nullptr, 1000, &b).has_value(); }},
        {"GIF of 150 screen-sized frames holding a pixel each", FramesDeclaringMoreThanTheyHold(), false,
         [](auto d, PixelBudget& b) { return DecodeGif(d, nullptr, 1000, &b).has_value(); }},
        // 65535 is past libjpeg's own limit; 60000 is not, and is refused by the budget.
        {"JPEG declaring 65535 x 65535", JpegDeclaring(65535, 65535), false,
         [](auto d, PixelBudget& b) { return DecodeJpeg(d, nullptr, &b).has_value(); }},
        {"JPEG declaring 60000 x 60000", JpegDeclaring(60000, 60000), false,
         [](auto d, PixelBudget& b) { return DecodeJpeg(d, nullptr, &b).has_value(); }},
        // Inside the budget: the data ends before the first row, and the bitmap is never made.
        {"JPEG declaring 8000 x 8000", JpegDeclaring(8000, 8000), false,
         [](auto d, PixelBudget& b) { return DecodeJpeg(d, nullptr, &b).has_value(); }},
        {"BMP declaring 65535 x 65535", BmpDeclaringHugeSize(), false,
         [](auto d, PixelBudget& b) { return ReadBmp(d, &b).bitmap.has_value(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBudget budget;
        bool read = false;
        const std::size_t readPeak = AllocationPeak::Of([&] { read = c.read(c.bytes, budget); });
        EXPECT_EQ(read, c.loads);
        // The GIF holds its screen (one composed frame) and one pixel per frame.
        if (c.loads) EXPECT_EQ(budget.Used(), 2048 * 2048 + 150);

        TPicture pic;
        std::string why;
        bool loaded = false;
        const std::size_t loadPeak = AllocationPeak::Of([&] { loaded = pic.LoadFromBytes(c.bytes, &why); });
        EXPECT_EQ(loaded, c.loads) << why;
        EXPECT_EQ(pic.HasGraphic(), c.loads);
        if (!c.loads) EXPECT_FALSE(why.empty());
        if (AllocationPeak::Available()) {
            EXPECT_LT(readPeak, 100 * kMB);
            EXPECT_LT(loadPeak, 100 * kMB);
            if (!c.loads) EXPECT_LT(loadPeak, 2 * kMB); // refused before anything large
        }
    }
}

// Playing the reported GIF to its end keeps one screen, not one per frame.
TEST(PictureBudget, TinyFramesOnAHugeScreenPlayOnOneCanvas) {
    auto bytes = HugeScreenTinyFrames();
    auto anim = DecodeGif(bytes);
    ASSERT_TRUE(anim);
    ASSERT_EQ(anim->frames.size(), 150u);
    GifComposer screen(*anim);
    const std::size_t peak = AllocationPeak::Of([&] {
        for (std::size_t i = 0; i < anim->frames.size(); ++i)
            (void)screen.Frame(i);
    });
    const Bitmap& last = screen.Frame(149);
    for (int i = 0; i < 150; i += 37)
        EXPECT_EQ(last.Pixel(i, i), kBgr[1 + i % 3]) << i; // no disposal: every pixel stays
    EXPECT_EQ(last.Pixel(150, 150), kWhite);
    if (AllocationPeak::Available()) EXPECT_LT(peak, 2048 * 2048 * 3 + kMB);
}

// Frames of two budgets' worth are refused as a whole; so is a frame past
// the default frame count.
TEST(PictureBudget, AllFramesTogetherAreCounted) {
    std::vector<FrameSpec> frames(5, FrameSpec{0, 0, 100, 100, [](int, int) { return GifPixelType(1); }});
    auto bytes = MakeGif(100, 100, frames);
    PixelBudget fits(100 * 100 * 6), tight(100 * 100 * 5);
    EXPECT_TRUE(DecodeGif(bytes, nullptr, 1000, &fits));
    std::string why;
    EXPECT_FALSE(DecodeGif(bytes, &why, 1000, &tight)); // screen + 5 frames need 6
    EXPECT_NE(why.find("budget"), std::string::npos) << why;
    EXPECT_FALSE(DecodeGif(bytes, &why, 4));
}

// A 300-frame animation on a 20 x 15 screen. Frame i (not a multiple of 50
// minus one) paints pixel (i % 20, i / 20) with colour 1 + i % 3 and is then
// kept (i % 3 == 0), cleared to the background (1) or put back as it was (2).
// Frames 49, 99, ... cover the whole screen, see-through except a blue top row,
// with disposal "previous", so the screen is as before them afterwards.
TEST(PictureBudget, LongAnimationStillPlaysAsEncoded) {
    constexpr int W = 20, H = 15, N = 300;
    auto overlay = [](int i) { return i % 50 == 49; };
    std::vector<FrameSpec> frames;
    for (int i = 0; i < N; ++i) {
        if (overlay(i)) {
            frames.push_back(
                {0, 0, W, H, [](int, int y) { return GifPixelType(y == 0 ? 3 : 0); }, DISPOSE_PREVIOUS, 0});
        } else {
            const int disposal = i % 3 == 0   ? DISPOSE_DO_NOT
                                 : i % 3 == 1 ? DISPOSE_BACKGROUND
                                              : DISPOSE_PREVIOUS;
            frames.push_back(
                {i % W, i / W, 1, 1, [i](int, int) { return GifPixelType(1 + i % 3); }, disposal});
        }
    }
    auto bytes = MakeGif(W, H, frames);

    // What frame k shows, from the rules above.
    auto expected = [&](int k, int x, int y) {
        if (overlay(k) && y == 0) return kBgr[3];
        const int i = y * W + x; // the frame that paints this pixel
        if (i > k || overlay(i)) return kWhite;
        if (i == k) return kBgr[1 + i % 3];
        return i % 3 == 0 ? kBgr[1 + i % 3] : kWhite;
    };

    TPicture pic;
    std::string why;
    ASSERT_TRUE(pic.LoadFromBytes(bytes, &why)) << why;
    ASSERT_EQ(pic.Kind(), GraphicKind::Gif);
    const GifAnimation* anim = pic.Animation();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->frames.size(), std::size_t(N));
    EXPECT_EQ(anim->frames[7].delayMs, 20);
    GifComposer screen(*anim);
    // Forward through the whole animation, then a jump back, as a loop does.
    for (int k : {0, 1, 2, 3, 48, 49, 50, 100, 149, 150, 233, 299, 5}) {
        const Bitmap& b = screen.Frame(std::size_t(k));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(b.Pixel(x, y), expected(k, x, y)) << "frame " << k << " at " << x << "," << y;
    }
    EXPECT_EQ(pic.Pixels(), screen.Frame(0)); // the picture shows the first frame
}
