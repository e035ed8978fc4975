#include "core/link_label_win.h"

TLinkLabel::TLinkLabel(vcl::TWinControl* parent) : vcl::TLabel(parent) {}

TLinkLabel::~TLinkLabel() {
    DestroyHandle();
    if (font_) DeleteObject(font_);
}

void TLinkLabel::CreateParams(vcl::TCreateParams& p) {
    vcl::TLabel::CreateParams(p);
    p.style |= SS_NOTIFY; // clicks reach the parent as STN_CLICKED
}

void TLinkLabel::CreateWnd() {
    if (!font_) {
        LOGFONTA lf{};
        GetObjectA(vcl::DefaultFont(), sizeof lf, &lf);
        lf.lfUnderline = TRUE;
        font_ = CreateFontIndirectA(&lf);
    }
    if (font_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

void TLinkLabel::Notify(WORD code) {
    if (code == STN_CLICKED && onClick) onClick();
}

LRESULT TLinkLabel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETCURSOR) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return vcl::TLabel::Dispatch(msg, wParam, lParam);
}
