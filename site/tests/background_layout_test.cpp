// Background pixels and rectangles, and the site's packed picture store
// turning JPEGs into bitmaps.
#include "site/background_layout.h"

#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture.h"
#include "site/site_files.h"
#include "site/tests/site_test_util.h"

#include <gtest/gtest.h>

namespace {

using zul::pic::Bitmap;
using zul::pic::Rect;
using zul::pic::Rgb;
using namespace zul::site;

Bitmap Solid(int w, int h, Rgb c) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, c);
    return b;
}

const Rgb kRed{0, 0, 255}, kBlue{255, 0, 0}, kFill{10, 20, 30};

TEST(BackgroundLayout, FittedPictureKeepsItsProportionsCentred) {
    struct Case {
        int pw, ph, ow, oh;
        Rect r;
    } cases[] = {{200, 100, 100, 100, {0, 25, 100, 75}},
                 {100, 200, 100, 100, {25, 0, 75, 100}},
                 {50, 50, 100, 60, {20, 0, 80, 60}},
                 {10, 10, 10, 10, {0, 0, 10, 10}},
                 {0, 10, 10, 10, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(FitCentredRect(c.pw, c.ph, c.ow, c.oh), c.r) << c.pw << "x" << c.ph;
}

TEST(BackgroundLayout, EachStyleDrawsAsItSays) {
    Bitmap pic = Solid(20, 10, kRed);
    pic.SetPixel(0, 0, kBlue);
    // No picture: all fill.
    Bitmap none = DrawBackgroundPixels(nullptr, kFitCentred, kFill, 40, 30);
    EXPECT_EQ(none.Pixel(0, 0), kFill);
    EXPECT_EQ(none.Pixel(39, 29), kFill);
    // Fitted: 40 x 20 at 0, 5; fill above and below.
    Bitmap fit = DrawBackgroundPixels(&pic, kFitCentred, kFill, 40, 30);
    EXPECT_EQ(fit.Pixel(20, 2), kFill);
    EXPECT_EQ(fit.Pixel(20, 15), kRed);
    EXPECT_EQ(fit.Pixel(20, 27), kFill);
    // Stretched: all picture.
    Bitmap stretched = DrawBackgroundPixels(&pic, kStretched, kFill, 40, 30);
    EXPECT_EQ(stretched.Pixel(39, 29), kRed);
    EXPECT_EQ(stretched.Pixel(0, 0), kBlue);
    // Tiled: the corner pixel comes back every 20 x 10.
    Bitmap tiled = DrawBackgroundPixels(&pic, kTiled, kFill, 45, 25);
    for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {40, 10}, {0, 20}})
        EXPECT_EQ(tiled.Pixel(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(tiled.Pixel(44, 24), kRed);
    // Centred: the picture at its own size in the middle.
    Bitmap centred = DrawBackgroundPixels(&pic, kCentred, kFill, 40, 30);
    EXPECT_EQ(centred.Pixel(10, 10), kBlue);
    EXPECT_EQ(centred.Pixel(9, 10), kFill);
    EXPECT_EQ(centred.Pixel(29, 19), kRed);
    EXPECT_EQ(centred.Pixel(30, 19), kFill);
    // Another style leaves the sized bitmap as it is.
    Bitmap other = DrawBackgroundPixels(&pic, 9, kFill, 8, 8);
    EXPECT_EQ(other.Width(), 8);
    EXPECT_EQ(other.Pixel(3, 3), (Rgb{0, 0, 0}));
}

TEST(BackgroundLayout, StretchAveragesWhatAPixelCovers) {
    Bitmap checker(2, 2);
    checker.SetPixel(0, 0, {0, 0, 0});
    checker.SetPixel(1, 0, {200, 200, 200});
    checker.SetPixel(0, 1, {200, 200, 200});
    checker.SetPixel(1, 1, {0, 0, 0});
    Bitmap one = StretchAveraged(checker, 1, 1);
    EXPECT_EQ(one.Pixel(0, 0), (Rgb{100, 100, 100}));
    Bitmap big = StretchAveraged(checker, 4, 4);
    EXPECT_EQ(big.Pixel(1, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(big.Pixel(2, 1), (Rgb{200, 200, 200}));
}

TEST(BackgroundLayout, DraggedWindowUncoversOnlyNewStrips) {
    struct Case {
        const char* name;
        Rect a, b;
        std::vector<Rect> strips;
    } cases[] = {
        {"10 to the right", {100, 100, 200, 200}, {110, 100, 210, 200}, {{200, 100, 210, 200}}},
        {"10 to the left", {100, 100, 200, 200}, {90, 100, 190, 200}, {{90, 100, 100, 200}}},
        {"down and right",
         {100, 100, 200, 200},
         {105, 110, 205, 210},
         {{200, 110, 205, 210}, {105, 200, 200, 210}}},
        {"up", {100, 100, 200, 200}, {100, 80, 200, 180}, {{100, 80, 200, 100}}},
        {"far away", {100, 100, 200, 200}, {300, 300, 400, 400}, {{300, 300, 400, 400}}},
        {"far to the left", {300, 300, 400, 400}, {100, 100, 200, 200}, {{100, 100, 200, 200}}},
        {"not moved", {100, 100, 200, 200}, {100, 100, 200, 200}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UncoveredStrips(c.a, c.b), c.strips) << c.name;
}

TEST(BackgroundLayout, DesktopBehindAPageAsAnimationEnds) {
    // A page at left -30 with x 0: the first 30 columns are not copied.
    EXPECT_EQ(DesktopStartCopy(-30, 10, 0, 0, 200, 100), (BlockCopy{0, 10, 30, 0, 170, 100}));
    EXPECT_EQ(DesktopStartCopy(100, 50, 5, 6, 200, 100), (BlockCopy{105, 56, 0, 0, 200, 100}));
    // The end picture: the desktop's 100, 50 to 300, 150, unclipped.
    EXPECT_EQ(DesktopEndCopy(100, 50, 0, 0, 200, 100), (BlockCopy{100, 50, 0, 0, 200, 100}));
    EXPECT_EQ(DesktopEndCopy(-30, 0, 0, 0, 200, 100), (BlockCopy{-30, 0, 0, 0, 200, 100}));
}

using SiteFiles = zul::site::testing::ProgramFolderFixture;

TEST_F(SiteFiles, UnpackedJpgBecomesABitmapOthersStay) {
    const std::string jpeg =
        zul::testkit::ReadAll(zul::site::testing::SourceFile("site/tests/fixtures/red.jpg"));
    ASSERT_FALSE(jpeg.empty());
    const std::string folder = Root().string() + "\\Pictures\\I\\";
    using zul::testkit::WriteFile;
    WriteFile(FileSystemPath(folder + "one.jpg"), jpeg);
    WriteFile(FileSystemPath(folder + "two.jpeg"), jpeg);
    WriteFile(FileSystemPath(folder + "three.gif"), "GIF89a-not-really");
    WriteFile(FileSystemPath(folder + "broken.jpg"), "not a picture");
    SetPathUpperCase([](std::string_view s) { return std::string(s); });
    TSiteFilesMargeSplit store;
    store.SetNewMarged(ipath(kSitePackedStore));
    for (const char* f : {"one.jpg", "two.jpeg", "three.gif", "broken.jpg"})
        ASSERT_TRUE(store.AddToMarge(ipath(folder + f))) << f;
    std::filesystem::remove_all(Root() / "Pictures");
    EXPECT_EQ(store.ReadDirFromMarge(ipath("#\\Pictures\\I\\")), 1);
    SetPathUpperCase(nullptr);

    auto exists = [&](const char* f) { return std::filesystem::exists(FileSystemPath(folder + f)); };
    EXPECT_FALSE(exists("one.jpg"));
    ASSERT_TRUE(exists("one.bmp"));
    zul::pic::TPicture bmp;
    ASSERT_TRUE(bmp.LoadFromFile(FileSystemPath(folder + "one.bmp").string()));
    EXPECT_EQ(bmp.Kind(), zul::pic::GraphicKind::Bitmap);
    EXPECT_EQ(bmp.Width(), 8);
    EXPECT_TRUE(exists("two.jpeg")) << "only the extension jpg is converted";
    EXPECT_FALSE(exists("two.bmp"));
    EXPECT_TRUE(exists("three.gif"));
    EXPECT_TRUE(exists("broken.jpg")) << "a JPEG that cannot be decoded stays as it was";
    EXPECT_FALSE(exists("broken.bmp"));
}

} // namespace
