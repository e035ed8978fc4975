// The shared window classes on real windows: taskbar style of pages, the 2 x 2
// smallest size, background erasing switched off, the in-place edit's one
// report, and the thumb and scroll image handing mouse input on in screen
// coordinates.

#include "core/app_frame_win.h"
#include "core/shared_windows_win.h"
#include "core/util/handed_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Handles every message waiting in this thread's queue. A message posted by a
// send that has returned is waiting already, so nothing needs a time bound.
void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A plain control that records what its message map gets.
class Recorder : public vcl::TWinControl {
  public:
    explicit Recorder(vcl::TWinControl* parent = nullptr) : vcl::TWinControl(parent) {}
    std::vector<Seen> seen;
    [[nodiscard]] int Count(UINT msg) const {
        int n = 0;
        for (const auto& s : seen)
            n += s.msg == msg;
        return n;
    }
    [[nodiscard]] const Seen* Last(UINT msg) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->msg == msg) return &*it;
        return nullptr;
    }

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        vcl::TWinControl::CreateParams(p);
        p.className = "TestRecorder";
        p.style |= WS_VISIBLE;
    }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg >= WM_USER || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST))
            seen.push_back({msg, wParam, lParam});
        return vcl::TWinControl::Dispatch(msg, wParam, lParam);
    }
};

// A top-level frame for the child controls under test.
struct Frame {
    vcl::TForm form;
    Recorder host{&form};
    Frame() {
        form.SetBounds(100, 100, 300, 200);
        host.SetBounds(0, 0, 300, 200);
        form.Show();
    }
};

COLORREF EraseInto(HWND w) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT r{0, 0, 8, 8};
    HBRUSH marker = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(mem, &r, marker);
    SendMessageA(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
    COLORREF c = GetPixel(mem, 2, 2);
    DeleteObject(marker);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST(SharedWindows, PageTaskbarStyleFollowsTheFlagAtCreation) {
    vcl::TForm owner;
    owner.SetBounds(0, 0, 50, 50);
    HWND ownerWnd = owner.GetHandle();
    struct Case {
        bool flag;
        bool toolWindow;
        HWND expectedOwner;
    } cases[] = {{true, false, nullptr}, {false, true, ownerWnd}};
    for (const auto& c : cases) {
        TaskbarModeFlag = c.flag;
        TIIWindow page(&owner, "SiteMainWindow");
        page.SetBounds(10, 10, 40, 40);
        HWND w = page.GetHandle();
        TaskbarModeFlag = false;
        ASSERT_TRUE(w);
        LONG_PTR ex = GetWindowLongPtrA(w, GWL_EXSTYLE);
        LONG_PTR st = GetWindowLongPtrA(w, GWL_STYLE);
        EXPECT_EQ((ex & WS_EX_TOOLWINDOW) != 0, c.toolWindow) << c.flag;
        EXPECT_EQ(GetWindow(w, GW_OWNER), c.expectedOwner) << c.flag;
        EXPECT_TRUE(st & WS_SYSMENU);
        EXPECT_FALSE(st & WS_CLIPCHILDREN);
        EXPECT_FALSE(st & (WS_CAPTION | WS_THICKFRAME)) << "no border";
        EXPECT_EQ(page.OwnerLess(), c.flag);
        char text[64] = {};
        GetWindowTextA(w, text, sizeof text);
        EXPECT_STREQ(text, "SiteMainWindow");
    }
}

TEST(SharedWindows, PagesAndControlsGoDownToTwoByTwo) {
    Frame f;
    TIIWindow page(nullptr, "p");
    page.SetBounds(50, 50, 100, 100);
    TIWindow control(&f.host, "");
    control.SetBounds(5, 5, 40, 40);
    control.Show();
    for (HWND w : {page.GetHandle(), control.GetHandle()}) {
        MINMAXINFO mm{};
        mm.ptMinTrackSize = {100, 100};
        SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        EXPECT_EQ(mm.ptMinTrackSize.x, 2);
        EXPECT_EQ(mm.ptMinTrackSize.y, 2);
        SetWindowPos(w, nullptr, 0, 0, 2, 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, 2);
        EXPECT_EQ(r.bottom - r.top, 2);
    }
    EXPECT_EQ(control.Width(), 2) << "the layer follows the window's size";
}

TEST(SharedWindows, NoEraseFlagStopsAndRestoresErasing) {
    Frame f;
    TIIWindow page(nullptr, "p");
    page.SetBounds(50, 50, 60, 60);
    TIWindow control(&f.host, "");
    control.SetBounds(5, 5, 40, 40);
    TImagePanel panel(&f.host);
    panel.SetBounds(60, 5, 40, 40);
    const COLORREF marker = RGB(1, 2, 3);
    EXPECT_NE(EraseInto(page.GetHandle()), marker) << "a page erases by default";
    page.SetNoErase(true);
    EXPECT_EQ(EraseInto(page.GetHandle()), marker);
    page.SetNoErase(false);
    EXPECT_NE(EraseInto(page.GetHandle()), marker);

    control.SetNoErase(true);
    EXPECT_EQ(EraseInto(control.GetHandle()), marker);
    EXPECT_EQ(EraseInto(panel.GetHandle()), marker) << "the image panel never erases";
}

TEST(SharedWindows, ControlStyleWordReplacesAndPopupDropsChild) {
    Frame f;
    TIWindow plain(&f.host, "abc");
    plain.SetBounds(0, 0, 20, 20);
    HWND w = plain.GetHandle();
    EXPECT_TRUE(GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) << "style 0 keeps the layer's style";
    char text[16] = {};
    GetWindowTextA(w, text, sizeof text);
    EXPECT_STREQ(text, "abc");

    TIWindow styled(&f.host, "");
    styled.style_ = WS_CHILD | WS_VISIBLE | WS_BORDER;
    styled.exStyle_ = WS_EX_TRANSPARENT;
    styled.SetBounds(30, 0, 20, 20);
    HWND s = styled.GetHandle();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(s, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE | WS_BORDER),
              static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_TRUE(GetWindowLongPtrA(s, GWL_EXSTYLE) & WS_EX_TRANSPARENT);

    TIWindow popup(nullptr, "");
    popup.style_ = WS_POPUP | WS_CHILD;
    popup.SetBounds(0, 0, 20, 20);
    (void)popup.GetHandle();
    EXPECT_EQ(popup.Style(), static_cast<DWORD>(WS_POPUP)) << "the next window made is a pop-up only";
}

TEST(SharedWindows, EditingEditReportsExactlyOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, WPARAM>> input;
        const char* text; // null: the report carries 0
    } cases[] = {
        {"enter then focus loss", {{WM_KEYDOWN, VK_RETURN}, {WM_KILLFOCUS, 0}}, "new name"},
        {"escape", {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_RETURN}}, nullptr},
        {"focus loss", {{WM_KILLFOCUS, 0}, {WM_KEYDOWN, VK_RETURN}}, nullptr},
    };
    for (const auto& c : cases) {
        Frame f;
        auto* edit = new TEditingEdit(&f.host, "old");
        edit->SetBounds(5, 5, 100, 20);
        HWND e = edit->GetHandle();
        SetWindowTextA(e, "new name");
        for (auto [msg, key] : c.input)
            SendMessageA(e, msg, key, 0);
        Drain();
        EXPECT_EQ(f.host.Count(WM_EDITING_EDIT_RESULT), 1) << c.name;
        const Seen* s = f.host.Last(WM_EDITING_EDIT_RESULT);
        ASSERT_TRUE(s) << c.name;
        auto* text = reinterpret_cast<char*>(s->wParam);
        if (c.text) {
            ASSERT_TRUE(text) << c.name;
            EXPECT_STREQ(text, c.text);
            EXPECT_TRUE(zul::TakeBackBlock(text)) << "a block handed out, taken back once";
        } else {
            EXPECT_EQ(text, nullptr) << c.name;
        }
        EXPECT_EQ(s->lParam, 0);
        EXPECT_TRUE(edit->Done());
        delete edit;
    }
}

TEST(SharedWindows, ThumbPostsPressMovesAndReleaseInScreenCoordinates) {
    Frame f;
    TThumb thumb(&f.host);
    thumb.SetBounds(20, 30, 16, 40);
    thumb.Show();
    HWND t = thumb.GetHandle();
    ASSERT_TRUE(thumb.Image().HandleAllocated());
    HWND img = thumb.Image().GetHandle();
    EXPECT_EQ(GetParent(img), t);
    RECT ir;
    GetClientRect(img, &ir);
    EXPECT_EQ(ir.right, 16) << "the image fills the thumb";
    EXPECT_EQ(ir.bottom, 40);
    EXPECT_TRUE(GetWindowLongPtrA(t, GWL_STYLE) & WS_CLIPSIBLINGS);

    POINT screen{3, 4};
    ClientToScreen(img, &screen);
    const LPARAM at = MAKELPARAM(3, 4), atScreen = MAKELPARAM(screen.x, screen.y);

    // A move with no press before it posts nothing.
    SendMessageA(img, WM_MOUSEMOVE, 0, at);
    Drain();
    EXPECT_EQ(f.host.Count(WM_THUMB_MOVE), 0);

    SendMessageA(img, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_TRUE(thumb.Dragging());
    EXPECT_EQ(GetCapture(), img);
    SendMessageA(img, WM_MOUSEMOVE, MK_LBUTTON, at);
    SendMessageA(img, WM_LBUTTONUP, 0, at);
    Drain();
    ASSERT_EQ(f.host.Count(WM_THUMB_RELEASE), 1);
    EXPECT_FALSE(thumb.Dragging());
    EXPECT_NE(GetCapture(), img);

    std::vector<Seen> thumbMsgs;
    for (const auto& s : f.host.seen)
        if (s.msg >= WM_THUMB_MOVE && s.msg <= WM_THUMB_RELEASE) thumbMsgs.push_back(s);
    ASSERT_EQ(thumbMsgs.size(), 3u);
    EXPECT_EQ(thumbMsgs[0].msg, WM_THUMB_PRESS);
    EXPECT_EQ(thumbMsgs[1].msg, WM_THUMB_MOVE);
    EXPECT_EQ(thumbMsgs[2].msg, WM_THUMB_RELEASE);
    EXPECT_EQ(thumbMsgs[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    for (const auto& s : thumbMsgs)
        EXPECT_EQ(s.lParam, atScreen);
}

TEST(SharedWindows, ScrollImageHandsMouseInputToItsParent) {
    Frame f;
    TScrollImage image(&f.host);
    image.SetBounds(40, 50, 10, 10);
    HWND img = image.GetHandle();
    POINT screen{2, 7};
    ClientToScreen(img, &screen);
    for (UINT msg : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK})
        SendMessageA(img, msg, 0, MAKELPARAM(2, 7));
    SendMessageA(img, WM_RBUTTONDOWN, 0, MAKELPARAM(2, 7));
    std::vector<UINT> got;
    for (const auto& s : f.host.seen) {
        got.push_back(s.msg);
        EXPECT_EQ(s.lParam, MAKELPARAM(screen.x, screen.y));
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}));
}

TEST(SharedWindows, WindowVisibleOnlyWhenShownAndDrawable) {
    Frame f;
    TIWindow control(&f.host, "");
    control.SetBounds(5, 5, 40, 40);
    HWND w = control.GetHandle();
    EXPECT_FALSE(IsSWindowVisible(w)) << "not shown yet";
    control.Show();
    EXPECT_TRUE(IsSWindowVisible(w));
    f.form.Hide();
    EXPECT_FALSE(IsSWindowVisible(w));
    EXPECT_FALSE(IsSWindowVisible(nullptr));
}

TEST(SharedWindows, HandleOnlyWhenMadeOrParented) {
    TIWindow loose(nullptr, "");
    EXPECT_EQ(loose.GetHWnd(), nullptr) << "no parent: no window is made";
    EXPECT_FALSE(loose.HandleAllocated());
    Frame f;
    TIWindow child(&f.host, "");
    EXPECT_NE(child.GetHWnd(), nullptr) << "a parent makes the window on demand";
    TIIWindow page(nullptr, "p");
    EXPECT_EQ(page.GetHWnd(), nullptr);
    (void)page.GetHandle();
    EXPECT_EQ(page.GetHWnd(), page.GetHandle());
}

} // namespace
