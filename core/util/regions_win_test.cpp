// Regions on real windows under Wine: handles built from region texts agree
// with the text model, a window shaped from a picture's mask shows exactly its
// shape on screen, and a page is resized by dragging its sizing rectangle.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "core/util/handle_win.h"
#include "core/util/page_sizing_win.h"
#include "core/util/pic_effects_win.h"
#include "core/util/screen_test_win.h"
#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture.h"

using zul::pic::Bitmap;
using zul::pic::Rgb;
using namespace zul::testing;

namespace {

COLORREF g_fill = RGB(200, 30, 30);
// The page's sizing control: a press on the page starts dragging sizing rectangle 0.
TIWndRegion* g_sizedRegion = nullptr;
TIRgnWndSizer* g_sizer = nullptr;

LRESULT CALLBACK SolidProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        UniqueBrush b(CreateSolidBrush(g_fill));
        RECT r;
        GetClientRect(w, &r);
        FillRect(dc, &r, b.get());
        EndPaint(w, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_LBUTTONDOWN && g_sizedRegion) {
        g_sizer = StartPageSizing(g_sizedRegion, 0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND MakePopup(int x, int y, int w, int h) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = SolidProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZulRegionTestPage";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassA(&wc);
        registered = true;
    }
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST, "ZulRegionTestPage", "page", WS_POPUP | WS_VISIBLE, x, y, w, h,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(wnd);
    return wnd;
}

bool IsFill(Rgb c) {
    return c.r == 200 && c.g == 30 && c.b == 30;
}

} // namespace

TEST(RegionsWin, HandlesAgreeWithTheTextModel) {
    TICombinedRegion r;
    r = std::string("CombinedRegion{EllipticRgn{1,2,0,0,120,80},PolygonRgn{2,4,3,1,40,10,100,20,60,70},"
                    "RoundRectRgn{3,3,90,50,160,110,20,20},EllipticRgn{1,2,130,0,150,20}}");
    HRGN h = r.GetHRGN();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(r.GetHRGN(), h); // cached
    int checked = 0, disagree = 0;
    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 170; x += 3) {
            bool m = r.Contains(x, y);
            // Only where the model is the same for every neighbour: edges may
            // rasterise a pixel apart.
            bool stable = true;
            for (int dy = -2; dy <= 2 && stable; ++dy)
                for (int dx = -2; dx <= 2 && stable; ++dx)
                    stable = r.Contains(x + dx, y + dy) == m;
            if (!stable) continue;
            ++checked;
            if ((PtInRegion(h, x, y) != FALSE) != m) ++disagree;
        }
    EXPECT_GT(checked, 1500);
    EXPECT_EQ(disagree, 0);
    RECT box = r.GetRgnRect();
    EXPECT_EQ(box.left, 0);
    // A round rectangle's region leaves out its last column and row.
    EXPECT_EQ(box.right, 159);
    EXPECT_EQ(box.bottom, 109);

    // A change drops the handle; a region without parts has none.
    r.Offset(1.0f, 0.0f);
    TICombinedRegion empty;
    EXPECT_EQ(empty.GetHRGN(), nullptr);
    RECT zero = empty.GetRgnRect();
    EXPECT_EQ(zero.right, 0);
    UniqueRegion none(empty.GetBorderRgn(3));
    EXPECT_EQ(GetRgnBox(none.get(), &box), NULLREGION);

    TICombinedRegion sq;
    sq.AddRoundRectRgn(0, 0, 100, 100, 0, 0, 2);
    UniqueRegion band(sq.GetBorderRgn(3));
    EXPECT_TRUE(PtInRegion(band.get(), 1, 50));
    EXPECT_TRUE(PtInRegion(band.get(), 50, 98));
    EXPECT_FALSE(PtInRegion(band.get(), 50, 50));
    EXPECT_FALSE(PtInRegion(band.get(), 5, 50));
}

TEST(RegionsWin, WindowShapedFromAPictureMask) {
    // A 160 x 120 picture: white outside a disc and a bar.
    Bitmap pic(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            int dx = x - 60, dy = y - 60;
            bool in = dx * dx + dy * dy <= 50 * 50 || (x >= 110 && x < 150 && y >= 50 && y < 70);
            pic.SetPixel(x, y, in ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
        }
    const int X = 120, Y = 90;
    HWND page = MakePopup(X, Y, 160, 120);
    ASSERT_NE(page, nullptr);
    HRGN rgn = iSCalcImageRegion(pic, RECT{0, 0, 160, 120}, nullptr);
    ASSERT_TRUE(SetWindowRgn(page, rgn, TRUE));
    struct Probe {
        int x, y;
        bool inside;
    } probes[] = {
        {60, 60, true},  {60, 15, true},    {140, 60, true},  {5, 5, false},
        {155, 5, false}, {130, 100, false}, {105, 25, false},
    };
    // The shape reaches the screen in its own time under load: wait for it, bounded.
    Bitmap shot;
    EXPECT_TRUE(PumpUntil(
        [&] {
            shot = Screen(X, Y, 160, 120);
            for (auto& p : probes)
                if (IsFill(shot.Pixel(p.x, p.y)) != p.inside) return false;
            return true;
        },
        Bound{10000}, "the shaped window on the screen"));
    SaveShot(shot, "shot_shaped_window.bmp");
    for (auto& p : probes)
        EXPECT_EQ(IsFill(shot.Pixel(p.x, p.y)), p.inside) << p.x << "," << p.y;
    DestroyWindow(page);
}

TEST(RegionsWin, PageResizedByDraggingItsSizingRectangle) {
    const int X = 640, Y = 500;
    HWND page = MakePopup(X, Y, 300, 200);
    TIWndRegion wr(page);
    wr.DefaultWndRegion();
    wr.design.AddRoundRectRgn(0, 0, 200, 100, 30, 30, 2);
    wr.current = wr.design;
    wr.AddSizingRect({0, 0, 200, 100}, {0, 0, 120, 80}, {0, 0, 400, 300}, {0, 0, 200, 100});
    wr.UpdateWindowRgn();
    RECT wrc;
    GetWindowRect(page, &wrc);
    // The page takes the region's box: a round rectangle leaves out its last column and row.
    EXPECT_EQ(wrc.right - wrc.left, 199);
    EXPECT_EQ(wrc.bottom - wrc.top, 99);
    // The press below lands on the page once the display shows it there.
    ASSERT_TRUE(PumpUntil([&] { return IsFill(Screen(X + 190, Y + 90, 1, 1).Pixel(0, 0)); }, Bound{10000},
                          "the page on the screen"));

    // Out-of-range index: no capture starts.
    EXPECT_EQ(StartPageSizing(&wr, 1), nullptr);
    EXPECT_EQ(CurrentCapture, nullptr);

    auto send = [](int x, int y, DWORD buttons) { MouseAt(x, y, buttons); };
    auto move = [&](int x, int y) { send(x, y, 0); };
    SetForegroundWindow(page);
    PageSizingStats() = {};
    g_sizedRegion = &wr;
    g_sizer = nullptr;
    // Press inside the page's sizing area: the page starts the drag.
    send(X + 190, Y + 90, 0);
    send(X + 190, Y + 90, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([] { return g_sizer != nullptr; }, Bound{10000}));
    TIRgnWndSizer* sizer = g_sizer;
    EXPECT_EQ(CurrentCapture, sizer);
    move(X + 230, Y + 110);
    ASSERT_TRUE(PumpUntil([] { return PageSizingStats().resizes >= 1; }, Bound{10000}));
    move(X + 230, Y + 110); // same size again: no second resize
    move(X + 290, Y + 150);
    ASSERT_TRUE(PumpUntil([] { return PageSizingStats().resizes >= 2; }, Bound{10000}));
    // The outline appears 50 ms after the last change.
    ASSERT_TRUE(PumpUntil([&] { return PageSizingStats().outlineRefreshes >= 1; }, Bound{10000}));
    EXPECT_NE(sizer->OutlineWindow(), nullptr);
    EXPECT_EQ(PageSizingStats().resizes, 2);
    // During the drag the page keeps its size.
    GetWindowRect(page, &wrc);
    EXPECT_EQ(wrc.right - wrc.left, 199);
    Bitmap during = Screen(X - 10, Y - 10, 320, 220);
    SaveShot(during, "shot_sizing_outline.bmp");

    send(X + 290, Y + 150, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([] { return CurrentCapture == nullptr; }, Bound{10000}));
    g_sizedRegion = nullptr;
    // 200 + 100 by 100 + 60, within the maximum.
    GetWindowRect(page, &wrc);
    EXPECT_EQ(wrc.right - wrc.left, 299);
    EXPECT_EQ(wrc.bottom - wrc.top, 159);
    EXPECT_EQ(wr.rects[3][0], (zul::pic::Rect{0, 0, 300, 160}));
    EXPECT_EQ(SizerLastWidth, 0);
    // The repaint reaches the screen in its own time under load: wait for it, bounded.
    Bitmap after;
    auto repainted = [&] {
        after = Screen(X - 10, Y - 10, 320, 220);
        return IsFill(after.Pixel(10 + 197, 10 + 97)) && IsFill(after.Pixel(10 + 50, 10 + 100));
    };
    (void)PumpUntil(repainted, Bound{8000});
    SaveShot(after, "shot_sized_page.bmp");
    EXPECT_TRUE(IsFill(after.Pixel(10 + 280, 10 + 80)));  // inside the stretched page
    EXPECT_TRUE(IsFill(after.Pixel(10 + 197, 10 + 97)));  // where the old shape's corner was
    EXPECT_TRUE(IsFill(after.Pixel(10 + 50, 10 + 100)));  // below the old shape
    EXPECT_FALSE(IsFill(after.Pixel(10 + 2, 10 + 2)));    // rounded corner cut away
    EXPECT_FALSE(IsFill(after.Pixel(10 + 305, 10 + 80))); // beyond the new width
    DestroyWindow(page);
}
