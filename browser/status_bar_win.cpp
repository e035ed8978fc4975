#include "browser/status_bar_win.h"

#include "browser/browser_messages.h"

#include <commctrl.h>

#include <cstring>
#include <memory>

TIStatusBar::TIStatusBar(vcl::TWinControl* parent) : vcl::TWinControl(parent), progress_(this) {}

TIStatusBar::~TIStatusBar() {
    // Texts still queued for the window are freed with it: take them out.
    if (HandleAllocated()) {
        MSG m;
        while (PeekMessageA(&m, GetHandle(), WM_STATUS_PANEL_TEXT, WM_STATUS_PANEL_TEXT, PM_REMOVE))
            delete[] reinterpret_cast<char*>(m.lParam);
    }
}

void TIStatusBar::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = STATUSCLASSNAMEA;
    p.systemClass = true;
    p.style = WS_CHILD | WS_VISIBLE | CCS_BOTTOM | (sizeGrip ? SBARS_SIZEGRIP : 0);
}

void TIStatusBar::CreateWnd() {
    ApplyParts();
    progress_.SetBounds(widths_[0] + 3, 4, widths_[1] - 6, Height() > 8 ? Height() - 6 : 14);
    progress_.Show();
}

void TIStatusBar::ApplyParts() {
    if (!HandleAllocated()) return;
    std::vector<int> edges;
    int right = 0;
    for (int w : widths_)
        edges.push_back(right += w);
    SendMessageA(GetHandle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

int TIStatusBar::AddPanel(int width) {
    widths_.push_back(width);
    ApplyParts();
    return static_cast<int>(widths_.size()) - 1;
}

void TIStatusBar::SetPanelWidth(int index, int width) {
    if (index < 0 || index >= PanelCount()) return;
    widths_[static_cast<std::size_t>(index)] = width;
    ApplyParts();
}

void TIStatusBar::PostPanelText(const std::string& text, int index) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    const HWND wnd = HandleAllocated() ? GetHandle() : nullptr;
    if (wnd && PostMessageA(wnd, WM_STATUS_PANEL_TEXT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(copy.get())))
        (void)copy.release(); // the bar's handler frees it
}

void TIStatusBar::OnPanelTextMessage(WPARAM index, LPARAM text) {
    std::unique_ptr<char[]> owned(reinterpret_cast<char*>(text));
    if (!owned || index >= widths_.size()) return;
    SendMessageA(GetHandle(), SB_SETTEXTA, index, reinterpret_cast<LPARAM>(owned.get()));
}

std::string TIStatusBar::PanelText(int index) {
    if (!HandleAllocated() || index < 0 || index >= PanelCount()) return {};
    const auto len = LOWORD(SendMessageA(GetHandle(), SB_GETTEXTLENGTHA, index, 0));
    std::string out(len + 1u, '\0');
    SendMessageA(GetHandle(), SB_GETTEXTA, index, reinterpret_cast<LPARAM>(out.data()));
    out.resize(len);
    return out;
}

LRESULT TIStatusBar::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_STATUS_PANEL_TEXT) {
        OnPanelTextMessage(wParam, lParam);
        return 0;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}
