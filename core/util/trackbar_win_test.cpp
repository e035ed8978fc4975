// The skinned track bar on screen: painted from its three pictures, dragged
// with real mouse input, and painted natively while a picture is missing.
#include <gtest/gtest.h>

#include <vector>

#include "core/util/screen_test_win.h"
#include "core/util/trackbar_win.h"

using zul::pic::Bitmap;
using zul::pic::Rgb;
using namespace zul::testing;

namespace {

constexpr Rgb kFace{90, 60, 30}, kChannel{0, 200, 200}, kThumb{250, 0, 250};

struct ScrollNote {
    UINT msg;
    int code;
    HWND from;
};
std::vector<ScrollNote> g_scrolls;

LRESULT CALLBACK HostProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
        g_scrolls.push_back({msg, LOWORD(wp), reinterpret_cast<HWND>(lp)});
        return 0;
    }
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(w, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND MakeHost(int x, int y, int w, int h) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZulTrackBarTestHost";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassA(&wc);
        registered = true;
    }
    HWND host =
        CreateWindowExA(WS_EX_TOPMOST, "ZulTrackBarTestHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x,
                        y, w, h, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(host);
    return host;
}

std::unique_ptr<zul::pic::TPicture> Solid(int w, int h, Rgb c) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, c);
    auto p = std::make_unique<zul::pic::TPicture>();
    p->SetBitmap(std::move(b));
    return p;
}

// Pictures larger than the rectangles they go into: only their top-left part is shown.
void Skin(TITrackBar& bar) {
    bar.FreePictures();
    bar.background = Solid(bar.Width(), bar.Height(), kFace);
    bar.channel = Solid(400, 400, kChannel);
    bar.thumb = Solid(100, 100, kThumb);
}

RECT Rect(const TITrackBar& bar, UINT msg) {
    RECT r{};
    SendMessageA(const_cast<TITrackBar&>(bar).GetHandle(), msg, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

// Waits, bounded, until the screen shows colour c at window point (x, y) of the bar.
bool ShowsAt(HWND wnd, int x, int y, Rgb c) {
    POINT p{x, y};
    ClientToScreen(wnd, &p);
    return PumpUntil([&] { return Screen(p.x, p.y, 1, 1).Pixel(0, 0) == c; }, Bound{5000});
}

} // namespace

TEST(TrackBar, PaintsFromPicturesAndFollowsARealDrag) {
    const int X = 520, Y = 60;
    HWND host = MakeHost(X, Y, 260, 80);
    TITrackBar bar(nullptr);
    bar.SetParentWindow(host);
    bar.SetBounds(10, 10, 220, 44);
    bar.SetRange(0, 100);
    std::vector<int> changes;
    bar.onChange = [&](TITrackBar& b) { changes.push_back(b.Position()); };
    Skin(bar);
    HWND wnd = bar.GetHandle();
    ASSERT_NE(wnd, nullptr);
    UpdateWindow(wnd);

    RECT ch = Rect(bar, TBM_GETCHANNELRECT), th = Rect(bar, TBM_GETTHUMBRECT);
    ASSERT_LT(ch.left, ch.right);
    ASSERT_LT(th.left, th.right);
    const int thumbX = (th.left + th.right) / 2, thumbY = (th.top + th.bottom) / 2;
    EXPECT_TRUE(ShowsAt(wnd, thumbX, thumbY, kThumb));
    EXPECT_TRUE(ShowsAt(wnd, ch.right - 3, (ch.top + ch.bottom) / 2, kChannel));
    EXPECT_TRUE(ShowsAt(wnd, 2, 2, kFace));
    EXPECT_TRUE(ShowsAt(wnd, (ch.left + ch.right) / 2, ch.bottom + 3, kFace)); // where native ticks would go
    SaveShot(Screen(X, Y, 260, 80), "shot_trackbar.bmp");

    // Press on the thumb and drag it right with the real mouse.
    changes.clear();
    g_scrolls.clear();
    POINT grab{thumbX, thumbY};
    ClientToScreen(wnd, &grab);
    SetForegroundWindow(host);
    MouseAt(grab.x, grab.y);
    MouseAt(grab.x, grab.y, MOUSEEVENTF_LEFTDOWN);
    for (int dx = 20; dx <= 100; dx += 20) {
        MouseAt(grab.x + dx, grab.y);
        ASSERT_TRUE(PumpUntil(
            [&] { return !changes.empty() && changes.back() > 0 && bar.Position() == changes.back(); },
            Bound{5000}));
    }
    MouseAt(grab.x + 100, grab.y, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(
        PumpUntil([&] { return !g_scrolls.empty() && g_scrolls.back().code == TB_ENDTRACK; }, Bound{5000}));

    // 100 pixels of a channel about 200 wide: near half of the range.
    const int pos = bar.Position();
    const int expected = 100 * 100 / (ch.right - ch.left - (th.right - th.left));
    EXPECT_NEAR(pos, expected, 8);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), pos);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_GT(changes[i], changes[i - 1]); // one note per change
    bool tracked = false;
    for (const ScrollNote& n : g_scrolls) {
        EXPECT_EQ(n.msg, UINT(WM_HSCROLL));
        EXPECT_EQ(n.from, wnd);
        tracked |= n.code == TB_THUMBTRACK;
    }
    EXPECT_TRUE(tracked);

    // The thumb is painted where it went and the channel where it was.
    RECT moved = Rect(bar, TBM_GETTHUMBRECT);
    EXPECT_GT(moved.left, th.right);
    EXPECT_TRUE(ShowsAt(wnd, (moved.left + moved.right) / 2, thumbY, kThumb));
    EXPECT_TRUE(ShowsAt(wnd, thumbX, (ch.top + ch.bottom) / 2, kChannel));
    SaveShot(Screen(X, Y, 260, 80), "shot_trackbar_dragged.bmp");

    // Set by the program: one note; the same value again: none.
    changes.clear();
    bar.SetPosition(20);
    bar.SetPosition(20);
    EXPECT_EQ(changes, std::vector<int>{20});

    // Without a thumb picture the native painting shows again.
    bar.thumb.reset();
    InvalidateRect(wnd, nullptr, FALSE);
    RECT nat = Rect(bar, TBM_GETTHUMBRECT);
    POINT c{(nat.left + nat.right) / 2, (nat.top + nat.bottom) / 2};
    ClientToScreen(wnd, &c);
    EXPECT_TRUE(PumpUntil([&] { return Screen(c.x, c.y, 1, 1).Pixel(0, 0) != kThumb; }, Bound{5000}));
    EXPECT_FALSE(ShowsAt(wnd, 2, 2, kFace) && Screen(c.x, c.y, 1, 1).Pixel(0, 0) == kFace);
    DestroyWindow(host);
}

TEST(TrackBar, VerticalBarPaintsItsChannelUpright) {
    const int X = 520, Y = 180;
    HWND host = MakeHost(X, Y, 80, 240);
    TITrackBar bar(nullptr);
    bar.SetParentWindow(host);
    bar.SetOrientation(TTrackBarOrientation::Vertical);
    bar.SetBounds(10, 10, 44, 200);
    bar.SetRange(0, 10);
    bar.SetPosition(10);
    Skin(bar);
    HWND wnd = bar.GetHandle();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(bar.Position(), 10);
    UpdateWindow(wnd);
    RECT th = Rect(bar, TBM_GETTHUMBRECT);
    ASSERT_GT(th.top, 100); // at the bottom end
    // The channel runs down the bar: its middle, well above the thumb, shows the channel picture.
    RECT ch = Rect(bar, TBM_GETCHANNELRECT);
    const int midX = (std::min(ch.left, ch.top) + std::min(ch.right, ch.bottom)) / 2;
    EXPECT_TRUE(ShowsAt(wnd, midX, 40, kChannel));
    EXPECT_TRUE(ShowsAt(wnd, midX, 90, kChannel));
    EXPECT_TRUE(ShowsAt(wnd, (th.left + th.right) / 2, (th.top + th.bottom) / 2, kThumb));
    EXPECT_TRUE(ShowsAt(wnd, 40, 40, kFace));
    SaveShot(Screen(X, Y, 80, 240), "shot_trackbar_vertical.bmp");
    DestroyWindow(host);
}
