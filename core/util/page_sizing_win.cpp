#include "core/util/page_sizing_win.h"

TICapture* CurrentCapture = nullptr;
int SizerLastWidth = 0, SizerLastHeight = 0;

namespace {

HWND g_timerWindow = nullptr; // the window that runs the outline timer
SizerPageServices g_services;
std::unique_ptr<TICapture> g_ownedCapture; // an auto-delete capture lives here
SizerStats g_stats;
constexpr const char* kTimerClass = "TSizerTimerWinControl";

LRESULT CALLBACK SizerTimerWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        try {
            if (auto* sizer = dynamic_cast<TIRgnWndSizer*>(CurrentCapture))
                sizer->OnTimer();
            else
                KillTimer(g_timerWindow, 0);
        } catch (...) {
            KillTimer(wnd, 0);
        }
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

} // namespace

void SetSizerPageServices(SizerPageServices services) {
    g_services = std::move(services);
}
SizerStats& PageSizingStats() {
    return g_stats;
}

TICapture::TICapture(bool autoDelete) : autoDelete_(autoDelete) {}

TICapture::~TICapture() {
    EndCapture();
}

void TICapture::BeginCapture() {
    if (CurrentCapture && CurrentCapture != this) CurrentCapture->EndCapture();
    if (hook_) EndCapture();
    CurrentCapture = this;
    capturing_ = true;
    // The program's own thread only: the drag's messages all reach this thread
    // because the mouse is captured to the window below.
    hook_ = SetWindowsHookExA(WH_MOUSE, ICaptureMouseHookProc, nullptr, GetCurrentThreadId());
    if (window_) SetCapture(window_);
    GetCursorPos(&startPoint_);
    if (window_) ScreenToClient(window_, &startPoint_);
    lastPoint_ = startPoint_;
}

void TICapture::EndCapture() {
    if (hook_) {
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        capturing_ = false;
        if (window_ && GetCapture() == window_) ReleaseCapture();
        if (CurrentCapture == this) CurrentCapture = nullptr;
    }
}

LRESULT CALLBACK ICaptureMouseHookProc(int code, WPARAM wp, LPARAM lp) {
    TICapture* cap = CurrentCapture;
    if (code < 0 || !cap) return CallNextHookEx(cap ? cap->hook_ : nullptr, code, wp, lp);
    try {
        const auto* data = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lp);
        POINT pt = data->pt;
        if (cap->window_) ScreenToClient(cap->window_, &pt);
        cap->MouseMsg(UINT(wp), pt);
        cap->lastPoint_ = pt;
        if (cap->capturing_) return -1;
        if (cap->autoDelete_ && g_ownedCapture.get() == cap) g_ownedCapture.reset();
    } catch (...) {
        // A failure inside the drag ends it; the message goes on to its window.
        cap->EndCapture();
        if (cap->autoDelete_ && g_ownedCapture.get() == cap) g_ownedCapture.reset();
    }
    return 0;
}

TIRgnWndSizer::TIRgnWndSizer(TIWndRegion* region) : TICapture(true), region_(region) {
    window_ = region ? region->PageWindow() : nullptr;
}

TIRgnWndSizer::~TIRgnWndSizer() {
    EndCapture();
    if (outline_) DestroyWindow(outline_);
    if (timerWnd_) {
        if (g_timerWindow == timerWnd_) g_timerWindow = nullptr;
        DestroyWindow(timerWnd_);
    }
}

void TIRgnWndSizer::BeginSizing(int i) {
    if (!region_ || i < 0 || i >= region_->SizingRectCount()) return;
    index_ = i;
    const auto cur = region_->rects[TIWndRegion::kCurrent][i];
    startWidth_ = cur.Width();
    startHeight_ = cur.Height();
    if (timerWnd_) DestroyWindow(timerWnd_);
    WNDCLASSA wc{};
    wc.lpfnWndProc = SizerTimerWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kTimerClass;
    RegisterClassA(&wc);
    timerWnd_ = CreateWindowExA(0, kTimerClass, "", window_ ? WS_CHILD : 0, 0, 0, 0, 0, window_, nullptr,
                                wc.hInstance, nullptr);
    BeginCapture();
}

void TIRgnWndSizer::MouseMsg(UINT msg, POINT pt) {
    if (index_ < 0) return;
    newWidth_ = pt.x + startWidth_ - StartPoint().x;
    newHeight_ = pt.y + startHeight_ - StartPoint().y;
    const auto copy = region_->rects[TIWndRegion::kCurrent][index_];
    if (msg == WM_MOUSEMOVE) {
        if (newWidth_ == SizerLastWidth && newHeight_ == SizerLastHeight) return;
        if (timerWnd_) KillTimer(timerWnd_, 0);
        zul::pic::Rect r{copy.left, copy.top, copy.left + newWidth_, copy.top + newHeight_};
        region_->ResizeRgnByRect(index_, r);
        ++g_stats.resizes;
        g_timerWindow = timerWnd_;
        if (timerWnd_) SetTimer(timerWnd_, 0, 50, nullptr);
        SizerLastWidth = newWidth_;
        SizerLastHeight = newHeight_;
    } else if (msg == WM_LBUTTONUP) {
        EndCapture();
        RECT before{0, 0, 0, 0};
        bool found = false;
        if (g_services.findPage)
            found = g_services.findPage(region_, before);
        else if (region_->PageWindow())
            found = GetWindowRect(region_->PageWindow(), &before) != FALSE;
        zul::pic::Rect r{copy.left, copy.top, copy.left + newWidth_, copy.top + newHeight_};
        region_->ResizeRgnByRect(index_, r);
        if (outline_) DestroyWindow(outline_);
        outline_ = nullptr;
        region_->UpdateWindowRgn();
        SizerLastWidth = SizerLastHeight = 0;
        if (timerWnd_) {
            if (g_timerWindow == timerWnd_) g_timerWindow = nullptr;
            DestroyWindow(timerWnd_);
            timerWnd_ = nullptr;
        }
        if (found) {
            if (g_services.refreshBackground) g_services.refreshBackground(region_);
            if (g_services.solvePaste) g_services.solvePaste(region_, before);
        }
        RedrawWindow(GetDesktopWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The page itself too: parts painted under the old shape keep its corners
        // where the desktop redraw does not reach top-level windows.
        if (region_->PageWindow())
            RedrawWindow(region_->PageWindow(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

void TIRgnWndSizer::OnTimer() {
    if (g_timerWindow) KillTimer(g_timerWindow, 0);
    if (CurrentCapture != this) return;
    if (outline_) {
        ShowWindow(outline_, SW_HIDE);
        DestroyWindow(outline_);
    }
    outline_ = region_->GetRgnBorderWnd();
    ++g_stats.outlineRefreshes;
}

TIRgnWndSizer* StartPageSizing(TIWndRegion* region, int i) {
    auto sizer = std::make_unique<TIRgnWndSizer>(region);
    TIRgnWndSizer* raw = sizer.get();
    g_ownedCapture = std::move(sizer); // a sizer left from before goes first
    raw->BeginSizing(i);
    if (!raw->Capturing()) {
        g_ownedCapture.reset();
        return nullptr;
    }
    return raw;
}
