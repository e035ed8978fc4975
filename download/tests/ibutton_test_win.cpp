// The skinned bitmap button on a real window with real input (xdotool): its
// shape and pictures, press tracking in and out of its shape, the space key,
// linked buttons, the cut-out corner that belongs to the window beneath, and
// a button without its collection.

#include "core/util/ipath.h"
#include "core/util/pic_collection.h"
#include "core/util/screen_test_win.h"
#include "download/ibutton_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testing::Screen;
using zul::testing::WaitForeground;
using zul::testkit::kStepBound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kUp{0xC0, 0x40, 0x20}; // b, g, r
constexpr Rgb kDown{0x20, 0x40, 0xC0};
constexpr Rgb kPause{0x20, 0xB0, 0x20};
constexpr int kW = 40, kH = 24;

// A button picture of one colour whose top-left 8 x 8 corner is white.
zul::pic::TPicture Face(Rgb colour) {
    Bitmap b(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            b.SetPixel(x, y, x < 8 && y < 8 ? kWhite : colour);
    zul::pic::TPicture p;
    p.SetBitmap(b);
    return p;
}

struct Program {
    zul::testkit::ScratchDir dir{"ibutton"};
    std::string before = ProgramFolder();
    explicit Program(bool withCollection) {
        std::filesystem::create_directories(dir / "Data");
        SetProgramFolder(dir.str());
        if (!withCollection) return;
        TPicCollection c(TIButton::CollectionFile().c_str(), true);
        for (const auto& [name, colour] : {std::pair<const char*, Rgb>{"PlayUp.bmp", kUp},
                                           {"PlayDown.bmp", kDown},
                                           {"PauseUp.bmp", kPause},
                                           {"PauseDown.bmp", kDown}}) {
            const auto face = Face(colour);
            EXPECT_TRUE(c.AddPicture(name, &face)) << name;
        }
    }
    ~Program() { SetProgramFolder(before); }
};

std::string At(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

Rgb ScreenAt(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return Screen(p.x, p.y, 1, 1).Pixel(0, 0);
}

struct Page {
    vcl::TForm form;
    TIButton a{&form, "Play"}, b{&form, "Play"};
    int aClicks = 0, bClicks = 0;
    Page() {
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(120, 120, 200, 80);
        a.SetBounds(10, 10, a.Width(), a.Height());
        b.SetBounds(100, 10, b.Width(), b.Height());
        a.OnClick = [this](TIButton&) { ++aClicks; };
        b.OnClick = [this](TIButton&) { ++bClicks; };
        form.Show();
    }
};

TEST(IButton, ShapePicturesAndPressTrackingUnderRealInput) {
    Program program(true);
    Page page;
    ASSERT_TRUE(WaitForeground(page.form.GetHandle()));
    HWND a = page.a.GetHandle();
    EXPECT_EQ(page.a.Width(), kW);
    EXPECT_EQ(page.a.Height(), kH);

    // The window region is the up picture less its white corner.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(a, rgn), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 3, 3));
    EXPECT_TRUE(PtInRegion(rgn, 20, 3));
    EXPECT_TRUE(PtInRegion(rgn, 3, 20));
    DeleteObject(rgn);
    ASSERT_TRUE(PumpUntil([&] { return ScreenAt(a, 20, 12) == kUp; }, kStepBound, "the up picture"));

    // Press, move out: released; back in: pressed again (down picture); release inside: one click.
    ASSERT_TRUE(Xdotool("mousemove " + At(a, 20, 12) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.a.Pressed(); }, kStepBound, "pressed"));
    ASSERT_TRUE(PumpUntil([&] { return ScreenAt(a, 20, 12) == kDown; }, kStepBound, "the down picture"));
    ASSERT_TRUE(Xdotool("mousemove " + At(a, 20, 60)));
    ASSERT_TRUE(PumpUntil([&] { return !page.a.Pressed(); }, kStepBound, "released when left"));
    ASSERT_TRUE(Xdotool("mousemove " + At(a, 25, 14)));
    ASSERT_TRUE(PumpUntil([&] { return page.a.Pressed(); }, kStepBound, "pressed when back"));
    EXPECT_EQ(page.aClicks, 0);
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.aClicks == 1; }, kStepBound, "the click"));
    EXPECT_FALSE(page.a.Pressed());

    // Press and release outside: no click (B's click behind it says when it was handled).
    ASSERT_TRUE(
        Xdotool("mousemove " + At(a, 20, 12) + " mousedown 1 mousemove " + At(a, 20, 60) + " mouseup 1"));
    ASSERT_TRUE(Xdotool("mousemove " + At(page.b.GetHandle(), 20, 12) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.bClicks == 1; }, kStepBound, "B clicked"));
    EXPECT_EQ(page.aClicks, 1);

    // A click on A's white corner belongs to the window beneath.
    ASSERT_TRUE(Xdotool("mousemove " + At(a, 3, 3) + " click 1"));
    ASSERT_TRUE(Xdotool("mousemove " + At(page.b.GetHandle(), 20, 12) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.bClicks == 2; }, kStepBound, "B clicked again"));
    EXPECT_EQ(page.aClicks, 1);

    // The space key clicks the focused button.
    page.a.SetFocus();
    ASSERT_TRUE(Xdotool("key space"));
    ASSERT_TRUE(PumpUntil([&] { return page.aClicks == 2; }, kStepBound, "space clicks"));

    // Another name's pictures; the size stays.
    page.a.LoadPictures("Pause");
    ASSERT_TRUE(PumpUntil([&] { return ScreenAt(a, 20, 12) == kPause; }, kStepBound, "the Pause picture"));
    EXPECT_EQ(page.a.Width(), kW);
}

TEST(IButton, LinkedButtonsShowPressedTogether) {
    Program program(true);
    Page page;
    ASSERT_TRUE(WaitForeground(page.form.GetHandle()));
    HWND a = page.a.GetHandle(), b = page.b.GetHandle();
    page.a.linked = &page.b;
    page.b.linked = &page.a;
    ASSERT_TRUE(PumpUntil([&] { return ScreenAt(b, 20, 12) == kUp; }, kStepBound, "B shown"));
    ASSERT_TRUE(Xdotool("mousemove " + At(b, 20, 12) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.b.Pressed(); }, kStepBound, "B pressed"));
    EXPECT_TRUE(page.a.Pressed());
    ASSERT_TRUE(PumpUntil([&] { return ScreenAt(a, 20, 12) == kDown; }, kStepBound, "A shown pressed"));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.bClicks == 1; }, kStepBound, "B clicked"));
    EXPECT_FALSE(page.a.Pressed());
    EXPECT_EQ(page.aClicks, 0);

    // One way: pressing B no longer shows A; pressing A still shows B. (B's
    // press comes soon after its click: a double click's second press.)
    page.b.linked = nullptr;
    ASSERT_TRUE(Xdotool("mousemove " + At(b, 20, 12) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.b.Pressed(); }, kStepBound, "B pressed"));
    EXPECT_FALSE(page.a.Pressed());
    ASSERT_TRUE(Xdotool("mouseup 1 mousemove " + At(a, 20, 12) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.a.Pressed(); }, kStepBound, "A pressed"));
    EXPECT_TRUE(page.b.Pressed());
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return page.aClicks == 1; }, kStepBound, "A clicked"));
    EXPECT_FALSE(page.b.Pressed());
}

TEST(IButton, WithoutTheCollectionNoPicturesAndNoSize) {
    Program program(false);
    vcl::TForm form;
    TIButton button(&form, "Play");
    EXPECT_FALSE(button.UpPicture().HasGraphic());
    EXPECT_FALSE(button.DownPicture().HasGraphic());
    EXPECT_EQ(button.Width(), 0);
    EXPECT_EQ(button.Height(), 0);
}

} // namespace
