#include "site/controls/small_windows_win.h"

// ---------------------------------------------------------------- TILabel

TILabel::TILabel(vcl::TWinControl* owner) : vcl::TCustomControl(owner) {
    visible_ = true;
    MakeFont();
}

TILabel::~TILabel() {
    if (gdiFont_) DeleteObject(gdiFont_);
}

void TILabel::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TILabel";
}

void TILabel::SetFont(const TLabelFont& font) {
    font_ = font;
    MakeFont();
    Invalidate();
}

void TILabel::MakeFont() {
    if (gdiFont_) DeleteObject(gdiFont_);
    const int height = -static_cast<int>(font_.size * 96.0 / 72.0);
    const DWORD pitch = font_.pitch == TLabelFont::Pitch::Variable ? VARIABLE_PITCH
                        : font_.pitch == TLabelFont::Pitch::Fixed  ? FIXED_PITCH
                                                                   : DEFAULT_PITCH;
    gdiFont_ = CreateFontA(height, 0, 0, 0, font_.bold ? FW_BOLD : FW_NORMAL, font_.italic, font_.underline,
                           font_.strikeOut, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           PROOF_QUALITY, pitch, font_.name.c_str());
}

void TILabel::DoDrawText(HDC dc, RECT& rect, UINT flags) {
    if (!gdiFont_) MakeFont();
    HGDIOBJ old = SelectObject(dc, gdiFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, font_.color);
    DrawTextA(dc, text_.c_str(), -1, &rect, flags);
    SelectObject(dc, old);
}

void TILabel::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    DoDrawText(dc, r, drawFlags);
}

LRESULT TILabel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The label's own text drawing needs no erasing of what lies behind it.
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_SETTEXT) {
        LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        Invalidate();
        return r;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- TIPanel

TIPanel::TIPanel(vcl::TWinControl* owner) : vcl::TPanel(owner) {
    bevelInner = vcl::TBevelCut::None;
    bevelOuter = vcl::TBevelCut::None;
    visible_ = true;
}

void TIPanel::Resize() {
    int w = Width(), h = Height();
    if (maxWidth != -1 && maxWidth < w) w = maxWidth;
    if (maxHeight != -1 && maxHeight < h) h = maxHeight;
    if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
    if (!child) return;
    int cw = child->Width(), ch = child->Height();
    if (w != 0) cw = static_cast<int>(static_cast<float>(w) * widthShare);
    if (h != 0) ch = static_cast<int>(static_cast<float>(h) * heightShare);
    child->SetBounds(child->Left(), child->Top(), cw, ch);
}

LRESULT TIPanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_GETMINMAXINFO: {
        LRESULT r = vcl::TPanel::Dispatch(msg, wParam, lParam);
        auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
        mm->ptMaxTrackSize.x = maxWidth;
        mm->ptMaxTrackSize.y = maxHeight;
        return r;
    }
    default:
        return vcl::TPanel::Dispatch(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------- TISplitter

TISplitter::TISplitter(vcl::TWinControl* owner) : vcl::TSplitter(owner) {
    beveled = true;
    autoSnap = false;
}

void TISplitter::MouseUp() {
    moved_ = true;
    vcl::TSplitter::MouseUp();
    Invalidate();
}

LRESULT TISplitter::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && moved_) {
        moved_ = false;
        if (OnAfterMoved) OnAfterMoved(this);
    }
    return vcl::TSplitter::Dispatch(msg, wParam, lParam);
}
