#include <gtest/gtest.h>

#include "core/util/pic_effects.h"

using namespace zul::pic;

namespace {

Bitmap Solid(int w, int h, Rgb c) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, c);
    return b;
}

Rgb Grey(std::uint8_t v) {
    return Rgb{v, v, v};
}

} // namespace

TEST(PicEffects, CoveredPixelOfEachMix) {
    struct Case {
        const char* what;
        std::uint8_t base, over;
        std::function<Bitmap&(Bitmap&, Bitmap&, Rect&, Bitmap&)> fn;
        std::uint8_t expect;
    } cases[] = {
        {"imposition 255/255", 255, 255,
         [](auto& B, auto& O, auto& R, auto& D) -> Bitmap& { return PicEffectImposition(B, O, 0, 0, R, D); },
         255},
        {"imposition 0/255", 0, 255,
         [](auto& B, auto& O, auto& R, auto& D) -> Bitmap& { return PicEffectImposition(B, O, 0, 0, R, D); },
         127},
        {"uniscroll 0/255", 0, 255,
         [](auto& B, auto& O, auto& R, auto& D) -> Bitmap& {
             return PicEffectUniScroll(B, O, 0, 0, R, D, 0x123456);
         },
         191},
        {"uniscroll 255/0", 255, 0,
         [](auto& B, auto& O, auto& R, auto& D) -> Bitmap& {
             return PicEffectUniScroll(B, O, 0, 0, R, D, 0x123456);
         },
         63},
        {"uniscroll key shows base", 40, 0x56,
         [](auto& B, auto& O, auto& R, auto& D) -> Bitmap& {
             return PicEffectUniScroll(B, O, 0, 0, R, D, 0x565656);
         },
         40},
        {"transparent white", 17, 255,
         [](auto& B, auto& O, auto& R, auto& D) -> Bitmap& { return PicEffectTransparent(B, O, 0, 0, R, D); },
         17},
        {"transparent colour", 17, 80,
         [](auto& B, auto& O, auto& R, auto& D) -> Bitmap& { return PicEffectTransparent(B, O, 0, 0, R, D); },
         80},
    };
    for (auto& c : cases) {
        Bitmap B = Solid(3, 2, Grey(c.base)), O = Solid(3, 2, Grey(c.over)), D;
        Rect R{0, 0, 3, 2};
        Bitmap& res = c.fn(B, O, R, D);
        EXPECT_EQ(&res, &D) << c.what;
        ASSERT_EQ(D.Width(), 3) << c.what;
        EXPECT_EQ(D.Pixel(2, 1), Grey(c.expect)) << c.what;
    }
}

TEST(PicEffects, NearWhiteOverlayIsShown) {
    Bitmap B = Solid(1, 1, Grey(0)), O = Solid(1, 1, Rgb{255, 255, 254}), D; // red 254
    Rect R{0, 0, 1, 1};
    PicEffectTransparent(B, O, 0, 0, R, D);
    EXPECT_EQ(D.Pixel(0, 0), (Rgb{255, 255, 254}));
}

TEST(PicEffects, MaskModes) {
    struct Case {
        std::uint8_t mode, b, o, expect;
    } cases[] = {
        {2, 100, 200, 190},
        {10, 100, 200, 110},
        {0, 100, 200, 200},
        {200, 100, 200, 200},
        {3, 100, 200, (25 + 200 + 100 + 50) / 2},
        {4, 100, 200, (50 + 200 + 100) / 2},
        {5, 100, 200, (50 + 25 + 200 + 50) / 2},
        {6, 100, 200, 150},
        {7, 100, 200, (100 + 25 + 100 + 50) / 2},
        {8, 100, 200, (100 + 50 + 100) / 2},
        {9, 100, 200, (100 + 50 + 25 + 50) / 2},
    };
    for (auto& c : cases)
        EXPECT_EQ(MaskModeChannel(c.mode, c.b, c.o), c.expect) << int(c.mode);

    // The mask point (1, 0) lies under R's corner: modes 6 and 1 for the two pixels.
    Bitmap mask(3, 1, PixelFormat::Indexed8);
    mask.Row(0)[0] = 2, mask.Row(0)[1] = 6, mask.Row(0)[2] = 1;
    Bitmap B = Solid(2, 1, Grey(100)), O = Solid(2, 1, Grey(200)), D;
    O.SetPixel(1, 0, Grey(255));
    Rect R{0, 0, 2, 1};
    PicEffectsMaskGroup(B, O, 0, 0, R, D, mask, 1, 0);
    EXPECT_EQ(D.Pixel(0, 0), Grey(150));
    EXPECT_EQ(D.Pixel(1, 0), Grey(100)); // mode 1, white overlay: base
    // A mask too small for R: the pixels it does not reach take the overlay.
    Bitmap tiny(1, 1, PixelFormat::Indexed8);
    tiny.Row(0)[0] = 6;
    R = Rect{0, 0, 2, 1};
    O.SetPixel(1, 0, Grey(200));
    PicEffectsMaskGroup(B, O, 0, 0, R, D, tiny, 0, 0);
    EXPECT_EQ(D.Pixel(0, 0), Grey(150));
    EXPECT_EQ(D.Pixel(1, 0), Grey(200));
}

TEST(PicEffects, FrameClipsAndLeavesNegativeStartUnwritten) {
    Bitmap B = Solid(20, 10, Grey(10)), O = Solid(4, 3, Grey(99)), D;
    Rect R{-10, 0, 30, 10};
    PicEffectTransparent(B, O, 5, 2, R, D);
    EXPECT_EQ(R, (Rect{0, 0, 20, 10}));
    ASSERT_EQ(D.Width(), 30); // 20 clipped columns + 10 in front
    ASSERT_EQ(D.Height(), 10);
    EXPECT_EQ(D.Pixel(9, 5), Grey(0));   // unwritten
    EXPECT_EQ(D.Pixel(10, 0), Grey(10)); // base column 0
    EXPECT_EQ(D.Pixel(15, 2), Grey(99)); // overlay (0, 0) at base (5, 2)
    EXPECT_EQ(D.Pixel(18, 4), Grey(99));
    EXPECT_EQ(D.Pixel(19, 4), Grey(10)); // right of the overlay
    EXPECT_EQ(D.Pixel(15, 5), Grey(10)); // below it

    // R equal to the overlay's own rectangle: every result pixel is covered.
    Rect own{5, 2, 9, 5};
    PicEffectImposition(B, O, 5, 2, own, D);
    ASSERT_EQ(D.Width(), 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(D.Pixel(x, y), Grey(54));

    // An empty clipped rectangle leaves the result as it was.
    Rect outside{25, 0, 30, 5};
    PicEffectImposition(B, O, 0, 0, outside, D);
    EXPECT_EQ(D.Width(), 4);

    // The result may be the base itself.
    Rect all{0, 0, 20, 10};
    PicEffectTransparent(B, O, 0, 0, all, B);
    EXPECT_EQ(B.Pixel(0, 0), Grey(99));
    EXPECT_EQ(B.Pixel(4, 0), Grey(10));
}

TEST(PicEffects, RotateBmp) {
    Bitmap src(10, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            src.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), 7});
    Bitmap dst;
    Point p = RotateBmp(src, 0, 0, 0.0L, dst);
    EXPECT_EQ(p, (Point{0, 0}));
    ASSERT_EQ(dst.Width(), 11);
    ASSERT_EQ(dst.Height(), 6);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(dst.Pixel(x, y), src.Pixel(x, y));

    // 90 degrees about the origin turns counter-clockwise on screen: the top row
    // of the source becomes the left column, read upwards.
    Bitmap turned;
    p = RotateBmp(src, 0, 0, 90.0L, turned);
    EXPECT_EQ(p, (Point{0, 10}));
    ASSERT_EQ(turned.Width(), 6);
    ASSERT_EQ(turned.Height(), 11);
    EXPECT_EQ(turned.Pixel(0, 10), src.Pixel(0, 0));
    EXPECT_EQ(turned.Pixel(0, 1), src.Pixel(9, 0));
    EXPECT_EQ(turned.Pixel(4, 1), src.Pixel(9, 4));

    Point r;
    RotatePoint(0, 0, 10, 0, r, 1.0L, 0.0L);
    EXPECT_EQ(r, (Point{0, -10}));
}

TEST(PicEffects, WhiteRuns) {
    Bitmap all = Solid(4, 3, Grey(255));
    auto runs = WhiteRuns(all, Rect{0, 0, 4, 3});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2], (Rect{0, 2, 4, 3}));
    Bitmap none = Solid(4, 3, Grey(3));
    EXPECT_TRUE(WhiteRuns(none, Rect{0, 0, 4, 3}).empty());
    // Runs split by colour, one reaching the row end; the rectangle limits the scan.
    Bitmap mixed = Solid(6, 2, Grey(255));
    mixed.SetPixel(2, 0, Grey(0));
    runs = WhiteRuns(mixed, Rect{0, 0, 5, 1});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (Rect{0, 0, 2, 1}));
    EXPECT_EQ(runs[1], (Rect{3, 0, 5, 1}));
}
