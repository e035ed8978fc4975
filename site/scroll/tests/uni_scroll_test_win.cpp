// The skinned scroll bar on real windows: its shape is the shape of its
// pictures, it shows them, and real clicks and drags (xdotool through the X
// server) move the position while the owner receives the scroll codes in order.

#include "core/util/screen_test_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include "site/scroll/thumb_path.h"
#include "site/scroll/uni_scroll_win.h"
#include "site/scroll_messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using zul::pic::Bitmap;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;
namespace sc = zul::scroll;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kArrow{0x80, 0x20, 0x20}; // b, g, r
constexpr Rgb kTrack{0x10, 0xA0, 0x10};
constexpr Rgb kThumb{0x10, 0x10, 0xD0};

void WriteBmp(const std::string& file, const Bitmap& b) {
    zul::pic::TPicture p;
    p.SetBitmap(b);
    ASSERT_TRUE(zul::pic::WriteWholeFile(file, p.SaveToBmpBytes())) << file;
}

// The part pictures of a vertical bar 16 wide: triangular arrows, track
// frames 8 long whose first column is cut out, a 16 x 20 thumb with cut corners.
struct Skin {
    zul::testkit::ScratchDir dir{"uniscroll"};
    std::string base = dir.file("vs");
    Skin() {
        Bitmap up(16, 16), down(16, 16), track(16, 8), thumb(16, 20);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool in = std::abs(2 * x - 15) <= y + 1;
                up.SetPixel(x, y, in ? kArrow : kWhite);
                down.SetPixel(x, 15 - y, in ? kArrow : kWhite);
            }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                track.SetPixel(x, y, x == 0 ? kWhite : kTrack);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 16; ++x)
                thumb.SetPixel(x, y, (x < 2 || x > 13) && (y < 2 || y > 17) ? kWhite : kThumb);
        WriteBmp(base + "VTA0.bmp", up);
        WriteBmp(base + "VBA0.bmp", down);
        WriteBmp(base + "VTT0.bmp", track);
        WriteBmp(base + "VBT0.bmp", track);
        WriteBmp(base + "VTH0.bmp", thumb);
    }
};

// The owner: records the scroll bar's notifications; may destroy the bar on
// the first one (a handler that ends a glide's scroll bar).
class Owner : public vcl::TWinControl {
  public:
    explicit Owner(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}
    struct Note {
        UINT msg;
        int code, position;
        HWND from;
    };
    std::vector<Note> notes;
    std::function<void()> onFirstNote;

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        vcl::TWinControl::CreateParams(p);
        p.className = "UniScrollTestOwner";
        p.style |= WS_VISIBLE | WS_CLIPCHILDREN;
    }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_UNISCROLL_VNOTIFY || msg == WM_UNISCROLL_HNOTIFY) {
            notes.push_back({msg, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
            if (onFirstNote) std::exchange(onFirstNote, nullptr)();
            return 0;
        }
        return vcl::TWinControl::Dispatch(msg, wParam, lParam);
    }
};

struct Host {
    vcl::TForm form;
    Owner owner{&form};
    std::unique_ptr<TUniScroll> bar;
    explicit Host(const std::string& base, int style = 0x1D8) {
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, 120, 280);
        owner.SetBounds(0, 0, 120, 280);
        bar = std::make_unique<TUniScroll>(&owner, zul::pic::Rect{20, 20, 36, 220}, 1, base, false);
        bar->SetStyle(style);
        form.Show();
        (void)bar->GetHandle();
    }
    // The parts show from the bar's first paint on; until then a click would
    // reach the bar itself instead of a part.
    [[nodiscard]] ::testing::AssertionResult Shown() const {
        return PumpUntil([&] { return IsWindowVisible(bar->PartImage(sc::kLastArrow).GetHandle()) != 0; },
                         Bound{10000}, "the bar's parts shown");
    }
    [[nodiscard]] RECT Screen() const {
        RECT r;
        GetWindowRect(bar->GetHandle(), &r);
        return r;
    }
    [[nodiscard]] std::vector<int> Codes() const {
        std::vector<int> c;
        for (const auto& n : owner.notes)
            c.push_back(n.code);
        return c;
    }
};

std::string At(int x, int y) {
    return std::to_string(x) + " " + std::to_string(y);
}

TEST(UniScroll, WindowShapeIsThePicturesShape) {
    Skin skin;
    Host host(skin.base);
    ASSERT_TRUE(zul::testkit::DrainMessages());
    HWND bar = host.bar->GetHandle();
    UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(bar, rgn.get()), ERROR);
    // Arrows 0..16 and 184..200, the track between, the thumb at the top of the track (16..36).
    struct Case {
        int x, y;
        bool in;
        const char* what;
    } cases[] = {
        {7, 0, true, "first arrow's tip"},
        {1, 3, false, "beside the first arrow's tip (white)"},
        {0, 15, true, "first arrow's base"},
        {2, 16, true, "thumb"},
        {0, 16, false, "thumb's cut corner over the track's cut column"},
        {0, 26, true, "thumb's edge over the track's cut column"},
        {0, 100, false, "track's cut column"},
        {5, 100, true, "track"},
        {5, 183, true, "track's end (tiled frames)"},
        {8, 199, true, "last arrow's tip"},
        {0, 199, false, "beside the last arrow's tip"},
        {16, 100, false, "beside the bar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInRegion(rgn.get(), c.x, c.y) != 0, c.in) << c.what << " (" << c.x << ", " << c.y << ")";

    UniqueRegion thumbRgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(host.bar->Thumb().GetHandle(), thumbRgn.get()), ERROR);
    EXPECT_FALSE(PtInRegion(thumbRgn.get(), 1, 1));
    EXPECT_FALSE(PtInRegion(thumbRgn.get(), 14, 19));
    EXPECT_TRUE(PtInRegion(thumbRgn.get(), 2, 0));
    EXPECT_TRUE(PtInRegion(thumbRgn.get(), 8, 10));

    // On screen: the pictures where the shape says.
    RECT s = host.Screen();
    ASSERT_TRUE(
        PumpUntil([&] { return zul::testing::Screen(s.left + 8, s.top + 26, 1, 1).Pixel(0, 0) == kThumb; },
                  Bound{10000}, "the thumb on screen"));
    Bitmap shot = zul::testing::Screen(s.left, s.top, 16, 200);
    zul::testing::SaveShot(shot, "uniscroll_shape.bmp");
    EXPECT_EQ(shot.Pixel(5, 100), kTrack);
    EXPECT_EQ(shot.Pixel(7, 2), kArrow);
    EXPECT_EQ(shot.Pixel(8, 197), kArrow);
}

TEST(UniScroll, ClicksPostTheScrollCodesInOrder) {
    Skin skin;
    struct Case {
        const char* name;
        int style;
        int x, y; // in the bar
        std::vector<int> codes;
    } cases[] = {
        {"last arrow", 0x1D8, 8, 195, {sc::kLineDown, sc::kEndScroll}},
        {"track below the thumb, paging", 0x1D8 & ~0x100, 8, 150, {sc::kPageDown, sc::kEndScroll}},
        {"track, jumping", 0x1D8, 8, 120, {sc::kThumbTrack, sc::kEndScroll}},
    };
    for (const auto& c : cases) {
        Host host(skin.base, c.style);
        ASSERT_TRUE(host.Shown());
        RECT s = host.Screen();
        ASSERT_TRUE(Xdotool("mousemove " + At(s.left + c.x, s.top + c.y) + " click 1")) << c.name;
        ASSERT_TRUE(PumpUntil([&] { return host.owner.notes.size() >= c.codes.size(); }, Bound{10000},
                              "the notifications"))
            << c.name;
        ASSERT_TRUE(zul::testkit::DrainMessages());
        EXPECT_EQ(host.Codes(), c.codes) << c.name;
        for (const auto& n : host.owner.notes) {
            EXPECT_EQ(n.msg, WM_UNISCROLL_VNOTIFY) << c.name;
            EXPECT_EQ(n.from, host.bar->GetHandle()) << c.name;
        }
        EXPECT_GT(host.bar->GetPosition(), 0) << c.name;
        if (c.codes[0] == sc::kThumbTrack) {
            EXPECT_EQ(host.owner.notes[0].position, host.bar->GetPosition()) << c.name;
            // The jump puts the thumb under the click.
            EXPECT_NEAR(host.bar->Model().PartRect(sc::kThumb).top, c.y, 1) << c.name;
        }
    }
}

TEST(UniScroll, ThumbDragFollowsThePointer) {
    Skin skin;
    Host host(skin.base);
    ASSERT_TRUE(host.Shown());
    RECT s = host.Screen();
    const int x = s.left + 8, y0 = s.top + 26; // the thumb's middle at position 0
    ASSERT_TRUE(Xdotool("mousemove " + At(x, y0) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return host.bar->Thumb().Dragging(); }, Bound{10000}, "the thumb held"));
    for (int dy : {20, 50}) {
        ASSERT_TRUE(Xdotool("mousemove " + At(x, y0 + dy)));
        ASSERT_TRUE(PumpUntil([&] { return host.bar->Model().PartRect(sc::kThumb).top >= 16 + dy - 1; },
                              Bound{10000}, "the thumb following the pointer"));
    }
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return !host.owner.notes.empty() && host.owner.notes.back().code == sc::kEndScroll; },
                  Bound{10000}, "the end of the drag"));
    EXPECT_NEAR(host.bar->Model().PartRect(sc::kThumb).top, 16 + 50, 1)
        << "the thumb keeps its offset to the pointer";
    std::vector<int> codes = host.Codes();
    ASSERT_GE(codes.size(), 3u);
    int last = -1;
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
        EXPECT_EQ(codes[i], sc::kThumbTrack);
        EXPECT_GT(host.owner.notes[i].position, last) << "positions grow with the drag";
        last = host.owner.notes[i].position;
    }
    EXPECT_EQ(last, host.bar->GetPosition());
}

TEST(UniScroll, GlideStepsToTheTargetAndStopsWhenTheBarGoes) {
    Skin skin;
    {
        Host host(skin.base, 0x1D8 | 0x40000);
        ASSERT_TRUE(host.Shown());
        RECT s = host.Screen();
        ASSERT_TRUE(Xdotool("mousemove " + At(s.left + 8, s.top + 150) + " click 1"));
        ASSERT_TRUE(PumpUntil(
            [&] { return !host.owner.notes.empty() && host.owner.notes.back().code == sc::kEndScroll; },
            Bound{20000}, "the end of the glide"));
        std::vector<int> codes = host.Codes();
        ASSERT_GE(codes.size(), 21u) << "a glide of many steps";
        int last = -1;
        for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
            EXPECT_EQ(codes[i], sc::kThumbTrack);
            EXPECT_GT(host.owner.notes[i].position, last);
            last = host.owner.notes[i].position;
        }
        EXPECT_EQ(last, host.bar->GetPosition()) << "it ends exactly at the target";
    }
    {
        // The owner destroys the bar at the glide's first step: the glide ends
        // without touching it, and nothing more is posted.
        Host host(skin.base, 0x1D8 | 0x40000);
        ASSERT_TRUE(host.Shown());
        host.owner.onFirstNote = [&] { host.bar.reset(); };
        RECT s = host.Screen();
        ASSERT_TRUE(Xdotool("mousemove " + At(s.left + 8, s.top + 150) + " click 1"));
        ASSERT_TRUE(PumpUntil([&] { return host.bar == nullptr; }, Bound{10000}, "the bar destroyed"));
        ASSERT_TRUE(zul::testkit::DrainMessages());
        EXPECT_LE(host.owner.notes.size(), 2u) << "at most the step that was posted before the bar went";
    }
}

TEST(UniScroll, PathedBarsTakeTheirPathFileOrTheTracer) {
    Skin skin;
    // Down the track's first 140 pixels, two pixels a point.
    sc::PathPoints down;
    for (int y = 0; y <= 140; y += 2)
        down.Add({0, y});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file; // empty: no file
        bool tracer;
        bool pathed;
        int topAtMax; // the thumb's top at the maximum
    } cases[] = {
        {"path file", sc::ThumbPathBytes(down), false, true, 16 + 140},
        {"no file, the tracer", {}, true, true, 16 + 140},
        {"no file, no tracer: straight", {}, false, false, 16 + 148},
        {"a file over 1 MiB: straight", std::vector<std::uint8_t>(sc::kMaxThumbPathBytes + 8, 0), false,
         false, 16 + 148},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        std::filesystem::remove(skin.base + ".pth", ec);
        if (!c.file.empty()) {
            ASSERT_TRUE(zul::pic::WriteWholeFile(skin.base + ".pth", c.file));
        }
        int traced = 0;
        TUniScroll::PathTracer() = [&](TUniScroll&, sc::PathPoints& points) {
            ++traced;
            if (c.tracer) points = down;
        };
        vcl::TForm form;
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, 60, 240);
        Owner owner(&form);
        owner.SetBounds(0, 0, 60, 240);
        TUniScroll bar(&owner, zul::pic::Rect{20, 20, 36, 220}, 1, skin.base, true);
        form.Show();
        (void)bar.GetHandle();
        TUniScroll::PathTracer() = nullptr;
        EXPECT_EQ(traced, c.file.empty() ? 1 : 0) << c.name;
        EXPECT_EQ(bar.Model().pathed, c.pathed) << c.name;
        EXPECT_EQ(bar.GetStyle() & sc::kStylePathed, c.pathed ? sc::kStylePathed : 0) << c.name;
        EXPECT_EQ(bar.Model().PartRect(sc::kThumb).top, 16) << c.name;
        bar.SetPosition(365);
        EXPECT_EQ(bar.Model().PartRect(sc::kThumb).top, c.topAtMax) << c.name;
        RECT w;
        GetWindowRect(bar.Thumb().GetHandle(), &w);
        RECT b;
        GetWindowRect(bar.GetHandle(), &b);
        EXPECT_EQ(w.top - b.top, c.topAtMax) << c.name << ": the thumb window follows";
    }
}

TEST(UniScroll, NoPicturesShowTheGreyThumbAndGroupFramesAreShared) {
    zul::testkit::ScratchDir empty("uniscroll-none");
    for (bool group : {false, true}) {
        vcl::TForm form;
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(300, 100, 60, 220);
        Owner owner(&form);
        owner.SetBounds(0, 0, 60, 220);
        std::unique_ptr<TUniScroll> bar =
            group ? std::make_unique<TUniScroll>(&owner, zul::pic::Rect{10, 10, 30, 210}, "uniscroll-test", 1,
                                                 empty.file("none"), false)
                  : std::make_unique<TUniScroll>(&owner, zul::pic::Rect{10, 10, 30, 210}, 1,
                                                 empty.file("none"), false);
        form.Show();
        (void)bar->GetHandle();
        ASSERT_TRUE(zul::testkit::DrainMessages());
        EXPECT_EQ(bar->FrameCount(sc::kThumb), group ? 2 : 1) << group;
        for (int part : {sc::kFirstArrow, sc::kLastArrow, sc::kFirstTrack, sc::kLastTrack})
            EXPECT_EQ(bar->FrameCount(part), 0) << group;
        EXPECT_EQ(bar->Model().PartRect(sc::kThumb).Width(), 20);
        UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(bar->GetHandle(), rgn.get()), ERROR);
        EXPECT_TRUE(PtInRegion(rgn.get(), 10, 5)) << "the grey bar";
        EXPECT_FALSE(PtInRegion(rgn.get(), 1, 5)) << "beside the grey bar";
        EXPECT_EQ(bar->Thickness(), 20);
        bar.reset(); // group mode: the shared picture is freed once
    }
}

} // namespace
