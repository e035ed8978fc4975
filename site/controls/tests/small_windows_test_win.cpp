// The site controls' small window classes on real windows: the label's own
// font, the panel that keeps its child at a share of its size, and the
// splitter's one notice per release.
#include "site/controls/small_windows_win.h"

#include "site/controls/control_module_win.h"

#include <gtest/gtest.h>

namespace {

void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

struct Frame {
    vcl::TForm form;
    Frame() {
        form.SetBounds(50, 50, 400, 300);
        form.Show();
    }
};

TEST(SmallWindows, LabelFontHeightFollowsItsPointSize) {
    Frame f;
    TILabel label(&f.form);
    struct Case {
        int points, height;
    } cases[] = {{10, -13}, {12, -16}, {8, -10}, {9, -12}};
    for (const auto& c : cases) {
        TLabelFont font;
        font.size = c.points;
        font.bold = c.points == 12;
        font.name = "Arial";
        label.SetFont(font);
        LOGFONTA lf{};
        ASSERT_TRUE(GetObjectA(label.GdiFont(), sizeof lf, &lf));
        EXPECT_EQ(lf.lfHeight, c.height) << c.points;
        EXPECT_EQ(lf.lfWeight, c.points == 12 ? FW_BOLD : FW_NORMAL);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
    // The text is measured (and drawn) with the label's font: a larger font, a taller text.
    label.SetText("Some text");
    auto measure = [&](int points) {
        TLabelFont font;
        font.size = points;
        label.SetFont(font);
        HDC dc = GetDC(nullptr);
        RECT r{0, 0, 300, 100};
        label.DoDrawText(dc, r, DT_CALCRECT | DT_SINGLELINE);
        ReleaseDC(nullptr, dc);
        return r;
    };
    RECT small = measure(8), large = measure(20);
    EXPECT_GT(small.right, 10);
    EXPECT_GT(large.bottom, small.bottom);
    EXPECT_GT(large.right, small.right);
}

TEST(SmallWindows, PanelKeepsItsChildAtAShareOfItsSize) {
    Frame f;
    TIPanel panel(&f.form);
    vcl::TPanel child(&panel);
    panel.child = &child;
    panel.widthShare = 0.5f;
    panel.heightShare = 0.25f;
    panel.SetBounds(0, 0, 301, 100);
    panel.Show();
    (void)panel.GetHandle();
    panel.SetBounds(0, 0, 301, 101);
    EXPECT_EQ(child.Width(), 150);
    EXPECT_EQ(child.Height(), 25);
    // A largest size cuts the panel first.
    panel.maxWidth = 200;
    panel.SetBounds(0, 0, 260, 101);
    EXPECT_EQ(panel.Width(), 200);
    EXPECT_EQ(child.Width(), 100);
    MINMAXINFO mm{};
    SendMessageA(panel.GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    EXPECT_EQ(mm.ptMaxTrackSize.x, 200);
    EXPECT_EQ(mm.ptMaxTrackSize.y, -1);
}

TEST(SmallWindows, SplitterMovesAndTellsOnceAfterTheNextPaint) {
    // Its top-level ancestor is no form: a plain pop-up window holds it.
    vcl::TWinControl host;
    host.SetBounds(60, 60, 300, 200);
    host.Show();
    HWND hostParentBefore = GetParent(host.GetHandle());
    vcl::TPanel left(&host);
    left.SetBounds(0, 0, 100, 200);
    TISplitter splitter(&host);
    splitter.resizeControl = &left;
    splitter.SetBounds(100, 0, 4, 200);
    int told = 0;
    splitter.OnAfterMoved = [&](TISplitter* s) {
        EXPECT_EQ(s, &splitter);
        ++told;
    };
    host.Show();
    HWND s = splitter.GetHandle();
    Drain();
    SendMessageA(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
    SendMessageA(s, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(42, 50));
    SendMessageA(s, WM_LBUTTONUP, 0, MAKELPARAM(42, 50));
    EXPECT_EQ(left.Width(), 140);
    EXPECT_EQ(splitter.Left(), 140);
    EXPECT_EQ(GetParent(host.GetHandle()), hostParentBefore);
    EXPECT_EQ(told, 0) << "told on the paint after the release";
    UpdateWindow(s);
    EXPECT_EQ(told, 1);
    InvalidateRect(s, nullptr, TRUE);
    UpdateWindow(s);
    EXPECT_EQ(told, 1) << "a further paint tells nothing";
}

TEST(SmallWindows, ModuleData) {
    EXPECT_EQ(EmptyPicture().Width(), 1);
    EXPECT_EQ(EmptyPicture().Height(), 1);
    EXPECT_EQ(PlayerFace, nullptr);
    EXPECT_FALSE(IsSysCommandButton(nullptr));
    // The plain control's factory is exported under its kind's name.
    (void)zul::site::KeepControlFactories();
    EXPECT_NE(GetProcAddress(GetModuleHandleA(nullptr), "_Create_EmptyWindow"), nullptr);
}

} // namespace
