// Frame strips of the track parts and the tiling of short track frames.

#include "site/scroll/flat_picture.h"

#include <gtest/gtest.h>

namespace zul::scroll {
namespace {

using zul::pic::Bitmap;
using zul::pic::Rgb;

Bitmap Filled(int w, int h, std::uint8_t shade) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Rgb{shade, std::uint8_t(x), std::uint8_t(y)});
    return b;
}

TEST(FlatPicture, FramesOfOneSizeAlongTheStrip) {
    // A horizontal scroll bar's tracks: frames one below the other.
    TFlatPicture strip(false);
    EXPECT_TRUE(strip.IsEmpty());
    for (auto [h, shade] : {std::pair{6, 10}, {6, 20}, {8, 30}}) {
        strip.SetFrameSize(h);
        strip.Append(Filled(12, h, std::uint8_t(shade)));
    }
    ASSERT_NE(strip.Strip(), nullptr);
    EXPECT_EQ(strip.Strip()->Height(), 20);
    EXPECT_EQ(strip.GetFrameCount(), 2) << "frames are taken to be of one size (the last one's)";
    const Bitmap* f1 = strip.GetFrame(1);
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->Width(), 12);
    EXPECT_EQ(f1->Height(), 8);
    EXPECT_EQ(f1->Pixel(0, 0).b, 20) << "frame 1 starts at y 8: the second picture's row 2";
    EXPECT_EQ(strip.GetFrame(1), f1) << "one cache for every call";

    // Side by side for a vertical scroll bar, and SetFrame grows the strip across.
    TFlatPicture tall(true);
    tall.SetFrameSize(5);
    tall.Append(Filled(5, 30, 1));
    tall.Append(Filled(5, 30, 2));
    tall.SetFrame(0, Filled(5, 41, 3));
    EXPECT_EQ(tall.Strip()->Height(), 41);
    EXPECT_EQ(tall.GetFrame(0)->Pixel(0, 40).b, 3);
    EXPECT_EQ(tall.GetFrame(1)->Pixel(0, 0).b, 2);

    tall.Clear();
    EXPECT_TRUE(tall.IsEmpty());
    tall.FreePictures();
    EXPECT_EQ(tall.GetFrame(0), nullptr);
    tall.Append(Filled(5, 5, 1));
    EXPECT_EQ(tall.GetFrameCount(), 0) << "no strip after FreePictures";
}

TEST(FlatPicture, ShortTrackFramesAreTiled) {
    struct Case {
        int frameLength, track;
        bool vertical;
        int length; // of the result
    } cases[] = {
        {10, 95, true, 96}, {10, 95, false, 96}, {95, 95, true, 95}, {120, 95, true, 120}, {1, 4, true, 5}};
    for (const auto& c : cases) {
        Bitmap frame = c.vertical ? Filled(7, c.frameLength, 9) : Filled(c.frameLength, 7, 9);
        Bitmap t = TileTrackFrame(frame, c.track, c.vertical);
        EXPECT_EQ(c.vertical ? t.Height() : t.Width(), c.length) << c.frameLength << "/" << c.track;
        EXPECT_EQ(c.vertical ? t.Width() : t.Height(), 7);
        // Copies start at every multiple of the frame's length (the last one cut).
        for (int at = 0; at < c.length; ++at) {
            Rgb px = c.vertical ? t.Pixel(3, at) : t.Pixel(at, 3);
            int inFrame = at % c.frameLength;
            EXPECT_EQ(c.vertical ? px.r : px.g, std::uint8_t(inFrame)) << at;
        }
    }
}

} // namespace
} // namespace zul::scroll
