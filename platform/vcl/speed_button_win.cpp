#include "platform/vcl/speed_button_win.h"

#include <windowsx.h>

#include <algorithm>

namespace vcl {

TSpeedButton::TSpeedButton(TWinControl* parent) : TCustomControl(parent) {
    visible_ = true;
}

void TSpeedButton::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    p.className = "TSpeedButton";
}

void TSpeedButton::CreateWnd() {
    EnableWindow(handle_, enabled_);
    if (!hint_.empty()) tip_ = AttachToolTip(GetHandle(), GetHandle(), hint_);
}

void TSpeedButton::SetGlyph(const zul::pic::TPicture& glyph, int numGlyphs) {
    glyph_ = glyph;
    numGlyphs_ = std::max(1, numGlyphs);
    Invalidate();
}

void TSpeedButton::SetHint(const std::string& text) {
    hint_ = text;
    if (handle_ && !tip_ && !hint_.empty()) tip_ = AttachToolTip(handle_, handle_, hint_);
}

void TSpeedButton::SetDown(bool down) {
    if (down_ == down) return;
    down_ = down;
    if (down_ && groupIndex != 0 && parent_) {
        for (TWinControl* sibling : parent_->Controls()) {
            auto* other = dynamic_cast<TSpeedButton*>(sibling);
            if (other && other != this && other->groupIndex == groupIndex && other->down_) {
                other->down_ = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

void TSpeedButton::SetEnabled(bool on) {
    enabled_ = on;
    if (handle_) EnableWindow(handle_, on);
    Invalidate();
}

void TSpeedButton::Click() {
    if (!enabled_) return;
    if (groupIndex != 0) {
        if (!down_)
            SetDown(true);
        else if (allowAllUp)
            SetDown(false);
    }
    if (onClick) onClick();
}

LRESULT TSpeedButton::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        pressed_ = true;
        SetCapture(handle_);
        Invalidate();
        return 0;
    case WM_LBUTTONUP: {
        if (!pressed_) return 0;
        pressed_ = false;
        ReleaseCapture();
        RECT r;
        GetClientRect(handle_, &r);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Invalidate();
        if (PtInRect(&r, at)) Click();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (!hot_) {
            hot_ = true;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, handle_, 0};
            TrackMouseEvent(&track);
            Invalidate();
        }
        break;
    case WM_MOUSELEAVE:
        hot_ = false;
        Invalidate();
        return 0;
    default:
        break;
    }
    return TCustomControl::Dispatch(msg, wParam, lParam);
}

void TSpeedButton::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const bool sunken = down_ || pressed_;
    if (sunken)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (!flat || (hot_ && enabled_))
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    const zul::pic::Bitmap& b = glyph_.Pixels();
    if (b.Empty()) return;
    int image = 0;
    if (!enabled_ && numGlyphs_ > 1)
        image = 1;
    else if (down_ && numGlyphs_ > 3)
        image = 3;
    else if (sunken && numGlyphs_ > 2)
        image = 2;
    const int w = b.Width() / numGlyphs_, h = b.Height();
    const int x = (r.right - w) / 2 + (sunken ? 1 : 0), y = (r.bottom - h) / 2 + (sunken ? 1 : 0);
    // The strip goes through a memory bitmap; the chosen image is copied with
    // the key colour left out.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, b.Width(), h);
    HGDIOBJ old = SelectObject(mem, bmp);
    DrawPixels(mem, b, 0, 0, b.Width(), h);
    const zul::pic::Rgb key = b.Pixel(0, h - 1);
    TransparentBlt(dc, x, y, w, h, mem, image * w, 0, w, h, RGB(key.r, key.g, key.b));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

} // namespace vcl
