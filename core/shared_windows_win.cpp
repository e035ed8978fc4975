#include "core/shared_windows_win.h"

#include "core/app_frame_win.h"
#include "core/util/handed_blocks.h"

namespace {

// The smallest size a window of these classes may be tracked down to.
LRESULT SetSmallestTrackSize(LPARAM lParam) {
    auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
    mm->ptMinTrackSize.x = 2;
    mm->ptMinTrackSize.y = 2;
    return 0;
}

} // namespace

// ---------------------------------------------------------------- TIBForm

TIBForm::TIBForm(vcl::TForm* owner) : vcl::TForm(owner) {
    borderStyle = vcl::TBorderStyle::None;
    SetCaption("IBForm");
}

// ---------------------------------------------------------------- TIIWindow

TIIWindow::TIIWindow(vcl::TForm* owner, const std::string& caption) : TIBForm(owner), caption_(caption) {
    SetCaption(caption);
}

void TIIWindow::CreateParams(vcl::TCreateParams& p) {
    TIBForm::CreateParams(p);
    ownerLess_ = TaskbarModeFlag;
    if (ownerLess_) {
        // No owner window: the shell gives the window a taskbar button.
        p.parent = nullptr;
        p.exStyle |= WS_EX_APPWINDOW;
    } else {
        p.exStyle |= WS_EX_TOOLWINDOW;
    }
    p.style = (p.style | WS_SYSMENU) & ~WS_CLIPCHILDREN;
}

HWND TIIWindow::GetHWnd() {
    if (HandleAllocated() || GetParentControl() || GetParentWindow()) return GetHandle();
    return nullptr;
}

LRESULT TIIWindow::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND && noErase_) return 1;
    if (msg == WM_GETMINMAXINFO) return SetSmallestTrackSize(lParam);
    return TIBForm::Dispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- TIWindow

TIWindow::TIWindow(vcl::TWinControl* owner, const std::string& caption)
    : vcl::TScrollingWinControl(owner), caption_(caption) {}

void TIWindow::CreateParams(vcl::TCreateParams& p) {
    vcl::TScrollingWinControl::CreateParams(p);
    p.className = "TIWindow";
    if (style_ != 0) {
        p.style = style_;
        // A pop-up cannot be a child as well: the next window made is a pop-up only.
        if (style_ & WS_POPUP) style_ &= ~static_cast<DWORD>(WS_CHILD);
    }
    p.exStyle |= exStyle_;
    p.caption = caption_;
}

HWND TIWindow::GetHWnd() {
    if (HandleAllocated() || GetParentControl() || GetParentWindow()) return GetHandle();
    return nullptr;
}

LRESULT TIWindow::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND && noErase_) return 1;
    if (msg == WM_GETMINMAXINFO) return SetSmallestTrackSize(lParam);
    return vcl::TScrollingWinControl::Dispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- TEditingEdit

TEditingEdit::TEditingEdit(vcl::TWinControl* owner, const std::string& text)
    : vcl::TEdit(owner), owner_(owner) {
    SetText(text);
}

void TEditingEdit::Report(bool withText) {
    done_ = true;
    char* copy = withText ? zul::HandOutText(GetText()) : nullptr;
    HWND target = owner_ && owner_->HandleAllocated() ? owner_->GetHandle() : nullptr;
    // A report that cannot be delivered must not leave the text behind.
    if (!target || !PostMessageA(target, WM_EDITING_EDIT_RESULT, reinterpret_cast<WPARAM>(copy), 0))
        zul::TakeBackBlock(copy);
}

LRESULT TEditingEdit::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = vcl::TEdit::Dispatch(msg, wParam, lParam);
    if (done_) return r;
    if (msg == WM_KEYDOWN && wParam == VK_RETURN)
        Report(true);
    else if (msg == WM_KEYDOWN && wParam == VK_ESCAPE)
        Report(false);
    else if (msg == WM_KILLFOCUS)
        Report(false);
    return r;
}

// ---------------------------------------------------------------- TImagePanel

LRESULT TImagePanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- TScrollImage

LRESULT TScrollImage::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND || msg == WM_NCPAINT) return 0;
    LRESULT r = vcl::TImage::Dispatch(msg, wParam, lParam);
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        if (vcl::TWinControl* parent = GetParentControl(); parent && HandleAllocated()) {
            POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(GetHandle(), &pt);
            parent->Perform(msg, wParam, MAKELPARAM(pt.x, pt.y));
        }
        break;
    default:
        break;
    }
    return r;
}

// ---------------------------------------------------------------- TThumb

TThumb::TThumb(vcl::TWinControl* owner) : vcl::TCustomControl(owner), image_(this) {}

void TThumb::CreateWnd() {
    HWND h = GetHandle();
    SetWindowLongPtrA(h, GWL_STYLE, GetWindowLongPtrA(h, GWL_STYLE) | WS_CLIPSIBLINGS);
    image_.SetParent(this);
    image_.SetBounds(0, 0, Width(), Height());
    image_.Show();
}

void TThumb::PostToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParentControl() ? GetParentControl()->GetHandle() : GetParentWindow();
    if (parent) PostMessageA(parent, msg, wParam, lParam);
}

LRESULT TThumb::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        dragging_ = true;
        // The image covers the thumb and hands its mouse input on in screen
        // coordinates: it takes the capture, so the whole drag arrives that way.
        SetCapture(image_.HandleAllocated() ? image_.GetHandle() : GetHandle());
        PostToParent(WM_THUMB_PRESS, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) PostToParent(WM_THUMB_MOVE, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        dragging_ = false;
        PostToParent(WM_THUMB_RELEASE, wParam, lParam);
        return 0;
    case WM_SIZE: {
        LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        image_.SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
        return r;
    }
    default:
        return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------- visibility

bool IsSWindowVisible(HWND window) {
    if (!window || !IsWindowVisible(window)) return false;
    HDC dc = GetWindowDC(window);
    if (!dc) return false;
    RECT box;
    int kind = GetClipBox(dc, &box);
    ReleaseDC(window, dc);
    return kind != NULLREGION && kind != ERROR;
}
