#include <gtest/gtest.h>

#include <filesystem>

#include "core/util/image_win.h"
#include "core/util/screen_test_win.h"
#include "platform/picture/bmp_codec.h"

namespace fs = std::filesystem;
using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testing::Bound;
using zul::testing::PumpUntil;

namespace {

void WriteFrame(const fs::path& p, std::uint8_t v) {
    Bitmap b(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixel(x, y, Rgb{v, v, v});
    ASSERT_TRUE(zul::pic::WriteWholeFile(p.string(), zul::pic::WriteBmp(b)));
}

void WriteText(const fs::path& p, const std::string& t) {
    ASSERT_TRUE(zul::pic::WriteWholeFile(
        p.string(),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(t.data()), t.size())));
}

} // namespace

TEST(ImageControl, PlaysAnimationToItsEndAndShowsStillPictures) {
    fs::path dir = fs::temp_directory_path() / "zul_image_test";
    fs::create_directories(dir);
    for (int i = 1; i <= 3; ++i)
        WriteFrame(dir / ("Anim" + std::to_string(i) + ".bmp"), std::uint8_t(i * 50));
    WriteText(dir / "Anim.ini",
              "[AnimDesciption]\nAnimType=1\nFramesPerSecond=50\nFrameTopNum=1\nFrameBottomNum=3\nRewind=0\n"
              "FramesMakingType=1\n");
    WriteFrame(dir / "Still.bmp", 9);

    vcl::TForm form;
    form.SetBounds(10, 10, 100, 100);
    TIImage image(&form);
    image.SetBounds(0, 0, 3, 3);
    image.HandleNeeded();

    TIPicture anim;
    anim.LoadFromFile((dir / "Anim1.bmp").string());
    image.SetNewIPicture(&anim);
    EXPECT_TRUE(image.TimerEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !image.TimerEnabled(); }, Bound{5000}));
    EXPECT_EQ(image.FramesShown(), 3);
    EXPECT_EQ(image.Shown().Pixels().Pixel(1, 1), (Rgb{150, 150, 150})); // the last frame stays

    TIPicture still;
    still.LoadFromFile((dir / "Still.bmp").string());
    image.SetNewIPicture(&still);
    EXPECT_FALSE(image.TimerEnabled());
    EXPECT_EQ(image.Shown().Pixels().Pixel(0, 0), (Rgb{9, 9, 9}));

    image.SetNewIPicture(&anim);
    EXPECT_TRUE(image.TimerEnabled());
    image.SetNewIPicture(nullptr);
    EXPECT_FALSE(image.TimerEnabled());
    fs::remove_all(dir);
}
