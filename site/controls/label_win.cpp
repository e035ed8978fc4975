// Pictures bring winsock2.h, which must come before windows.h.
#include <winsock2.h>

#include "site/controls/label_win.h"

#include "core/util/image_win.h"
#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/controls/player_face_win.h"
#include "site/controls/simple_kinds.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"
#include "site/site_app_win.h"
#include "site/site_hooks.h"

#include <algorithm>
#include <cstring>

using zul::site::kinds::RecordRead;

namespace {

constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT kScrollMs = 250;
constexpr int kScrollStep = 4;

} // namespace

// ---------------------------------------------------------------- TSLabel

TSLabel::TSLabel(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    TSLabel::InitPublishedFields();
    ReadParamsFromString();
}

TSLabel::~TSLabel() {
    if (HandleAllocated()) KillTimer(GetHandle(), kScrollTimer);
    ReleaseFontFile();
}

void TSLabel::UseFontFile(const std::string& file) {
    if (file == registeredFont_) return;
    // The file registered before goes: each label holds at most one, so the
    // destructor's removal balances every addition.
    ReleaseFontFile();
    // The skin's font serves this program alone, never the rest of the system.
    if (AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr) > 0) registeredFont_ = file;
}

void TSLabel::ReleaseFontFile() {
    if (registeredFont_.empty()) return;
    RemoveFontResourceExA(registeredFont_.c_str(), FR_PRIVATE, nullptr);
    registeredFont_.clear();
}

void TSLabel::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("Text", 1, "Text Writen In The Object.", &fText);
}

void TSLabel::ReadParamsFromString() {
    // The record's fields go over what the label has now, so a record that
    // ends early leaves the fields after its end as they were.
    TLabelFont font = label_.Font();
    zul::site::kinds::LabelRecord r;
    r.text = fText;
    r.fontName = font.name;
    r.fontSize = font.size;
    r.color = static_cast<std::int32_t>(font.color);
    r.style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0);
    r.transparent = transparent_;
    r.fontFile = fontFile_;
    r.scroll = scroll_;
    const RecordRead read = zul::site::kinds::ReadLabel(custom, r);
    if (read == RecordRead::Empty) return;
    OnSetText(r.text);
    font.size = r.fontSize;
    font.color = static_cast<COLORREF>(r.color);
    font.bold = (r.style & 1) != 0;
    font.italic = (r.style & 2) != 0;
    font.underline = (r.style & 4) != 0;
    transparent_ = r.transparent;
    fontFile_ = ipath(r.fontFile).str();
    if (font.name != r.fontName) {
        if (fontFile_ != "None") UseFontFile(fontFile_);
        font.name = r.fontName;
    }
    scroll_ = r.scroll;
    label_.SetFont(font);
    if (read == RecordRead::Damaged) ReportCorruptCustomRecord(*this);
    RestartTimer();
}

void TSLabel::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
}

int TSLabel::TextWidth() const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, label_.GdiFont());
    SIZE size{};
    GetTextExtentPoint32A(dc, fText.c_str(), static_cast<int>(fText.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

void TSLabel::OnSetText(const std::string& text) {
    const std::size_t oldLength = fText.size();
    fText = text;
    label_.SetText(text);
    textLeft_ = 0;
    if (!HandleAllocated()) return;
    SetText(text);
    RestartTimer();
    InvalidateRect(GetHandle(), nullptr, FALSE);
    if (text.size() < oldLength && page && page->HandleAllocated()) {
        RECT r{Left(), Top(), Left() + Width(), Top() + Height()};
        InvalidateRect(page->GetHandle(), &r, TRUE);
    }
}

void TSLabel::RestartTimer() {
    if (!HandleAllocated()) return;
    KillTimer(GetHandle(), kScrollTimer);
    if (scroll_ && TextWidth() > Width()) SetTimer(GetHandle(), kScrollTimer, kScrollMs, nullptr);
}

void TSLabel::OnTimer() {
    if (!HandleAllocated() || !IsSWindowVisible(GetHandle())) return;
    if (textLeft_ + TextWidth() < Width())
        textLeft_ = 0;
    else
        textLeft_ -= kScrollStep;
    InvalidateRect(GetHandle(), nullptr, FALSE);
}

void TSLabel::ShowImage() {
    back_ = zul::pic::Bitmap();
    if (!page) return;
    const TIImage* image = page->Background().Image();
    if (!image || !image->Shown().HasGraphic()) return;
    const zul::pic::Bitmap& source = image->Shown().Pixels();
    back_ = zul::pic::Bitmap(Width(), Height());
    zul::pic::CopyRect(source, Left(), Top(), Width(), Height(), back_, 0, 0);
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
}

void TSLabel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetHandle(), &ps);
    // Drawn off the screen first, so that a running text does not flicker.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, Width(), Height());
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    RECT all{0, 0, Width(), Height()};
    if (transparent_ && !back_.Empty()) {
        vcl::DrawPixels(mem, back_, 0, 0, back_.Width(), back_.Height());
    } else {
        FillRect(mem, &all, GetSysColorBrush(COLOR_BTNFACE));
    }
    RECT text{textLeft_, 0, textLeft_ + std::max(TextWidth(), Width()), Height()};
    label_.DoDrawText(mem, text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    BitBlt(dc, 0, 0, Width(), Height(), mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    EndPaint(GetHandle(), &ps);
}

void TSLabel::CreateWnd() {
    TIControl::CreateWnd();
    SetText(fText);
    RestartTimer();
}

LRESULT TSLabel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_TIMER:
        if (wParam == kScrollTimer) OnTimer();
        return 0;
    default:
        return TIControl::Dispatch(msg, wParam, lParam);
    }
}

void TSLabel::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_MOUSE_LBTN_CLICKEDONSITE:
        if (PlayerFace && page && page->currentPage == "Interface1" && (id == 12 || id == 13))
            PlayerFace->OnClickOnRgn();
        break;
    case zul::site::SM_LABLE_SETTEXT:
        // Only a text this process handed over is read; a number from another
        // process is no address here.
        if (const char* text = CurrentTextParam()) OnSetText(text);
        break;
    case zul::site::SM_LABLE_GETTEXT: {
        // Only into memory whose size the sender named (SendSiteBufferTo), cut to it.
        const std::size_t size = CurrentBufferSize();
        if (size == 0) break;
        const std::size_t n = std::min(fText.size(), size - 1);
        std::memcpy(reinterpret_cast<char*>(currentParam), fText.data(), n);
        reinterpret_cast<char*>(currentParam)[n] = '\0';
        break;
    }
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

// ---------------------------------------------------------------- TSSiteAppSysMenu

TSSiteAppSysMenu::TSSiteAppSysMenu(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    if (!page || !page->design) {
        style_ &= ~WS_VISIBLE;
        Hide();
    }
}

void TSSiteAppSysMenu::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_SITEAPP_RESTORE:
        if (page) ShowWindow(page->GetHandle(), SW_SHOW);
        break;
    case zul::site::SM_SITEAPP_MINIMISE:
        MinimizeSiteApp();
        break;
    case zul::site::SM_MOUSE_RBTN_CLICKEDONREGION: {
        // A menu button of the page hands its click on: the page's menu, as a
        // right click on the page shows it, under the pointer.
        POINT pt;
        GetCursorPos(&pt);
        if (const auto& menu = zul::site::PlayerMenu()) menu(pt.x, pt.y);
        break;
    }
    case zul::site::SM_SITEAPP_CLOSE:
        // The site ends once this handler has returned: the pages it deletes
        // hold the control that is handling the message.
        if (!OpenSitePages().empty()) PostMessageA(OpenSitePages().front()->GetHandle(), WM_CLOSE, 0, 0);
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}
