#include "options/color_enter_panel_win.h"

namespace {

using zul::options::CellNumber;
using zul::options::kColorCells;
using zul::options::kColorPalette;
using zul::options::PanelRect;

RECT ToRect(const PanelRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

void Fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Only a capture the picker holds is given up: losing the focus to a button
// being pressed must not take that button's capture away.
void ReleaseOwnCapture(HWND self) {
    if (self && GetCapture() == self) ReleaseCapture();
}

RECT Inset(RECT r, int by) {
    InflateRect(&r, -by, -by);
    return r;
}

} // namespace

TIColorEnterPanel::TIColorEnterPanel(vcl::TWinControl* parking)
    : vcl::TPanel(parking), current_(GetSysColor(COLOR_BTNFACE)) {
    visible_ = true;
    bevelOuter = vcl::TBevelCut::Raised;
    SetBounds(0, 0, parking->Width(), parking->Height());
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        LOGFONTA font = metrics.lfMessageFont;
        font.lfHeight = -9;
        messageFont_ = CreateFontIndirectA(&font);
    }
    layout_ = zul::options::LayOutColorPanel(Width(), Height());
}

TIColorEnterPanel::~TIColorEnterPanel() {
    DestroyHandle();
    if (messageFont_) DeleteObject(messageFont_);
}

void TIColorEnterPanel::CreateParams(vcl::TCreateParams& p) {
    vcl::TPanel::CreateParams(p);
    p.className = "TIColorEnterPanel";
}

void TIColorEnterPanel::SetCurrentColor(COLORREF color) {
    current_ = color;
    Invalidate();
    SetFocus();
}

void TIColorEnterPanel::Close() {
    ReleaseOwnCapture(GetHandle());
    if (onClosed) onClosed();
}

void TIColorEnterPanel::Click(int x, int y) {
    if (x < 0 || x > Width() || y < 0 || y > Height()) {
        Close();
        return;
    }
    const int cell = zul::options::CellAt(layout_, x, y);
    if (cell >= 0) {
        ReleaseOwnCapture(GetHandle());
        // The page sees the choice before the picker shows it as its own.
        const COLORREF chosen = kColorPalette[std::size_t(cell)];
        if (onColorChosen) onColorChosen(chosen);
        current_ = chosen;
        Invalidate();
        return;
    }
    if (layout_.other.StrictlyHolds(x, y)) {
        ReleaseOwnCapture(GetHandle());
        if (onOther) onOther();
    }
    // Borders, gaps and the current-colour field: the picker stays open.
}

void TIColorEnterPanel::Track(int x, int y) {
    const int cell = zul::options::CellAt(layout_, x, y);
    if (cell >= 0) highlighted_ = CellNumber(cell);
    if (highlighted_ != previous_ && HandleAllocated()) {
        HDC dc = GetDC(GetHandle());
        PaintCells(dc);
        ReleaseDC(GetHandle(), dc);
    }
    previous_ = highlighted_;
}

LRESULT TIColorEnterPanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (msg) {
    case WM_KILLFOCUS:
        Close();
        return 0;
    case WM_MOUSEMOVE:
        Track(x, y);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        Click(x, y);
        return 0;
    default:
        return vcl::TPanel::Dispatch(msg, wParam, lParam);
    }
}

void TIColorEnterPanel::PaintCells(HDC dc) {
    // The cell numbers run 0-3, 5-8, ...: back to palette indexes.
    auto indexOf = [](int number) { return number / 5 * 4 + number % 5; };
    if (previous_ != -1) {
        RECT frame = ToRect(layout_.cells[std::size_t(indexOf(previous_))]);
        InflateRect(&frame, 1, 1);
        Fill(dc, frame, GetSysColor(COLOR_BTNFACE));
    }
    for (int i = 0; i < kColorCells; ++i) {
        RECT r = ToRect(layout_.cells[std::size_t(i)]);
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        Fill(dc, Inset(r, 2), kColorPalette[std::size_t(i)]);
    }
    if (highlighted_ != -1) {
        const int i = indexOf(highlighted_);
        RECT r = ToRect(layout_.cells[std::size_t(i)]);
        InflateRect(&r, 1, 1);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        Fill(dc, Inset(r, 1), kColorPalette[std::size_t(i)]);
    }
}

void TIColorEnterPanel::Paint(HDC dc) {
    RECT all{};
    GetClientRect(GetHandle(), &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &all, BDR_RAISEDINNER, BF_RECT);
    RECT bevel = ToRect(layout_.bevel);
    DrawEdge(dc, &bevel, BDR_SUNKENOUTER, BF_TOP | BF_BOTTOM);
    RECT other = ToRect(layout_.other), current = ToRect(layout_.current);
    DrawEdge(dc, &other, EDGE_RAISED, BF_RECT);
    DrawEdge(dc, &current, EDGE_SUNKEN, BF_RECT);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HGDIOBJ oldFont = messageFont_ ? SelectObject(dc, messageFont_) : nullptr;
    RECT text = other;
    OffsetRect(&text, 0, 2);
    DrawTextA(dc, "   Other...", 11, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
    Fill(dc, Inset(current, 2), current_);
    PaintCells(dc);
}

TColorBulletButton::TColorBulletButton(vcl::TWinControl* parent) : vcl::TButton(parent) {
    SetText("\x95");
    font_ = CreateFontA(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

TColorBulletButton::~TColorBulletButton() {
    DestroyHandle();
    if (font_) DeleteObject(font_);
}

void TColorBulletButton::SetFontColor(COLORREF color) {
    color_ = color;
    Invalidate();
}

void TColorBulletButton::CreateParams(vcl::TCreateParams& p) {
    vcl::TButton::CreateParams(p);
    p.style = (p.style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TColorBulletButton::CreateWnd() {
    vcl::TButton::CreateWnd();
    // The parent hands WM_DRAWITEM on only for controls with an id.
    SetWindowLongPtrA(GetHandle(), GWLP_ID, 1);
}

void TColorBulletButton::DrawItem(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : color_);
    HGDIOBJ old = font_ ? SelectObject(item.hDC, font_) : nullptr;
    if (pushed) OffsetRect(&r, 1, 1);
    DrawTextA(item.hDC, "\x95", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) SelectObject(item.hDC, old);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(item.hDC, &focus);
    }
}
