#include <gtest/gtest.h>

#include "core/util/handle_win.h"
#include "core/util/pic_effects_win.h"

using namespace zul::pic;

TEST(PictureRegion, WhitePixelsAreOutside) {
    Bitmap b(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            b.SetPixel(x, y, Rgb{255, 255, 255});
    for (int y = 1; y < 5; ++y)
        for (int x = 2; x < 6; ++x)
            b.SetPixel(x, y, Rgb{0, 0, 200});
    HRGN raw = nullptr;
    UniqueRegion rgn(iSCalcImageRegion(b, RECT{0, 0, 8, 6}, &raw));
    EXPECT_EQ(raw, rgn.get());
    RECT box{};
    EXPECT_EQ(GetRgnBox(rgn.get(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_TRUE(PtInRegion(rgn.get(), 2, 1));
    EXPECT_FALSE(PtInRegion(rgn.get(), 1, 1));

    // All white: empty; no white: the full rectangle.
    Bitmap white(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            white.SetPixel(x, y, Rgb{255, 255, 255});
    UniqueRegion none(iSCalcImageRegion(white, RECT{0, 0, 4, 4}, nullptr));
    EXPECT_EQ(GetRgnBox(none.get(), &box), NULLREGION);
    Bitmap dark(4, 4);
    UniqueRegion full(iSCalcImageRegion(dark, RECT{0, 0, 10, 3}, nullptr));
    EXPECT_EQ(GetRgnBox(full.get(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 3);
}
