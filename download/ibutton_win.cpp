#include "download/ibutton_win.h"

#include <commctrl.h>

#include "core/util/ipath.h"
#include "core/util/pic_collection.h"
#include "core/util/pic_effects_win.h"

TIButton::TIButton(vcl::TWinControl* owner, const std::string& pictureName) : vcl::TCustomControl(owner) {
    visible_ = true;
    if (GetFileAttributesA(CollectionFile().c_str()) != INVALID_FILE_ATTRIBUTES) ReadPictures(pictureName);
    MakeRegions();
    SetBounds(Left(), Top(), up_.Width(), up_.Height());
}

TIButton::~TIButton() {
    if (windowRgn_) DeleteObject(windowRgn_);
    if (hitRgn_) DeleteObject(hitRgn_);
}

std::string TIButton::CollectionFile() {
    return ipath("#\\Data\\prdfpc.pcl").str();
}

void TIButton::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TIButton";
    p.style |= WS_TABSTOP;
}

void TIButton::CreateWnd() {
    GiveWindowRegion(true);
    tip_ = hint.empty() ? nullptr : vcl::AttachToolTip(GetHandle(), GetHandle(), hint);
}

void TIButton::SetHint(const std::string& text) {
    hint = text;
    if (!HandleAllocated()) return;
    if (!tip_) {
        if (!hint.empty()) tip_ = vcl::AttachToolTip(GetHandle(), GetHandle(), hint);
        return;
    }
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = handle_;
    ti.uId = reinterpret_cast<UINT_PTR>(handle_);
    ti.lpszText = const_cast<char*>(hint.c_str()); // copied by the tip
    ::SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

std::string TIButton::ShownHint() const {
    if (!tip_ || !::IsWindow(tip_)) return {};
    char text[256] = "";
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = handle_;
    ti.uId = reinterpret_cast<UINT_PTR>(handle_);
    ti.lpszText = text;
    ::SendMessageA(tip_, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    return text;
}

void TIButton::ReadPictures(const std::string& pictureName) {
    TPicCollection c(CollectionFile().c_str(), false);
    zul::pic::TPicture up, down;
    const std::string upName = pictureName + "Up.bmp", downName = pictureName + "Down.bmp";
    if (c.IndexOf(upName.c_str()) >= 0) c.GetPicture(upName.c_str(), &up);
    if (c.IndexOf(downName.c_str()) >= 0) c.GetPicture(downName.c_str(), &down);
    up_ = std::move(up);
    down_ = std::move(down);
}

void TIButton::MakeRegions() {
    if (windowRgn_) DeleteObject(windowRgn_);
    if (hitRgn_) DeleteObject(hitRgn_);
    windowRgn_ = hitRgn_ = nullptr;
    if (up_.Pixels().Empty()) return;
    zul::pic::Bitmap shape = up_.Pixels();
    const RECT r{0, 0, shape.Width(), shape.Height()};
    (void)iSCalcImageRegion(shape, r, &windowRgn_);
    if (!windowRgn_) return;
    hitRgn_ = CreateRectRgn(0, 0, 0, 0);
    if (hitRgn_) CombineRgn(hitRgn_, windowRgn_, nullptr, RGN_COPY);
}

void TIButton::GiveWindowRegion(bool redraw) {
    if (!windowRgn_ || !HandleAllocated()) return;
    // The window owns the region from here on.
    if (SetWindowRgn(GetHandle(), windowRgn_, redraw ? TRUE : FALSE)) windowRgn_ = nullptr;
}

void TIButton::LoadPictures(const std::string& pictureName) {
    ReadPictures(pictureName);
    MakeRegions();
    GiveWindowRegion(true);
    Invalidate();
}

bool TIButton::InHitRegion(LPARAM point) const {
    const int x = static_cast<short>(LOWORD(point)), y = static_cast<short>(HIWORD(point));
    return hitRgn_ && PtInRegion(hitRgn_, x, y);
}

void TIButton::ShowPressed() {
    pressed_ = true;
    Invalidate();
}

void TIButton::ShowReleased() {
    pressed_ = false;
    Invalidate();
}

void TIButton::SetPressed(bool on) {
    pressed_ = on;
    if (linked) on ? linked->ShowPressed() : linked->ShowReleased();
    Invalidate();
}

void TIButton::Click() {
    if (OnClick) OnClick(*this);
}

void TIButton::Paint(HDC dc) {
    if (!IsWindowEnabled(GetHandle())) {
        // The disabled picture: nothing loads it, so nothing is drawn.
        const zul::pic::Bitmap& d = disabled_.Pixels();
        if (!d.Empty()) vcl::DrawPixels(dc, d, 0, 0, d.Width(), d.Height());
        return;
    }
    const zul::pic::Bitmap& b = (pressed_ ? down_ : up_).Pixels();
    if (!b.Empty()) vcl::DrawPixels(dc, b, 0, 0, b.Width(), b.Height());
    if (focused_ && focusRect) {
        const RECT f{4, 3, Width() - 4, Height() - 3};
        DrawFocusRect(dc, &f);
    }
}

LRESULT TIButton::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        focused_ = msg == WM_SETFOCUS;
        const LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        Invalidate();
        return r;
    }
    // The second press of a quick double click is a press too (the window
    // class takes double clicks): two fast clicks are two clicks.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        SetCapture(GetHandle());
        tracking_ = true;
        SetPressed(true);
        SetFocus();
        return r;
    }
    case WM_MOUSEMOVE: {
        const LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        if (tracking_) {
            const bool in = InHitRegion(lParam);
            if (in != pressed_) SetPressed(in);
        }
        return r;
    }
    case WM_LBUTTONUP: {
        const LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        // Only a press that began on the button clicks it: a drag that started
        // elsewhere and ends here is no click.
        const bool wasTracking = tracking_;
        if (GetCapture() == GetHandle()) ReleaseCapture();
        tracking_ = false;
        SetPressed(false);
        if (wasTracking && InHitRegion(lParam)) Click();
        return r;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !pressed_) SetPressed(true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && pressed_) {
            SetPressed(false);
            Click();
        }
        return 0;
    default:
        return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
    }
}
