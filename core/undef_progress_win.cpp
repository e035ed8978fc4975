#include "core/undef_progress_win.h"

#include <algorithm>

namespace {
constexpr UINT WM_ZUL_DRAW_STEP = WM_USER + 1701; // the drawing thread's step, run on the main thread
constexpr int kGlow = 50;
constexpr DWORD kTickMs = 120;

int Channel(COLORREF c, int i) { return i == 0 ? GetRValue(c) : i == 1 ? GetGValue(c) : GetBValue(c); }
} // namespace

TIUndefProgress::TIUndefProgress(vcl::TWinControl* parent)
    : vcl::TWinControl(parent), lock_(zul::CreateNumberedEvent("IUndefProgress_CanDraw")),
      resumeEvent_(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {
    light_ = GetSysColor(COLOR_BTNFACE);
    dark_ = GetSysColor(COLOR_BTNSHADOW);
    width_ = 150;
    height_ = 15;
    visible_ = true;
    drawer_.reset(CreateThread(nullptr, 0, &ThreadProc, this, 0, nullptr));
}

TIUndefProgress::~TIUndefProgress() {
    quit_ = true;
    stopped_ = true;
    Resume();
    // The drawing thread hands its steps to this (main) thread: keep serving
    // them while it ends, up to 15 s; a thread that does not end is ended by force.
    DWORD start = GetTickCount();
    while (drawer_ && !threadDone_ && GetTickCount() - start < 15000) {
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        MsgWaitForMultipleObjects(1, reinterpret_cast<HANDLE*>(&drawer_), FALSE, 10, QS_SENDMESSAGE);
    }
    if (drawer_) {
        if (WaitForSingleObject(drawer_.get(), 1000) != WAIT_OBJECT_0) TerminateThread(drawer_.get(), 1);
    }
    slots_.Clear(true);
}

void TIUndefProgress::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TIUndefProgress";
}

DWORD WINAPI TIUndefProgress::ThreadProc(void* p) {
    static_cast<TIUndefProgress*>(p)->ThreadLoop();
    return 0;
}

void TIUndefProgress::ThreadLoop() {
    while (!quit_) {
        WaitForSingleObject(resumeEvent_.get(), INFINITE); // Suspend() holds the thread here
        if (quit_) break;
        Sleep(kTickMs);
        if (!TakeLockOrQuit()) break;
        tick_ = (tick_ + 1) % 4;
        bool skip = idle_ && ((text1_.empty() && text2_.empty() && text3_.empty()) || tick_ != 3);
        zul::ReleaseLock(lock_.handle.get());
        if (skip) continue;
        HWND h = handle_;
        DWORD_PTR r = 0;
        if (h) SendMessageTimeoutA(h, WM_ZUL_DRAW_STEP, 0, 0, SMTO_BLOCK, 2000, &r);
    }
    threadDone_ = true;
}

bool TIUndefProgress::TakeLockOrQuit() { return zul::TakeLock(lock_.handle.get()); }

void TIUndefProgress::Start() {
    ++busy_;
    idle_ = false;
}

int TIUndefProgress::SetText1(const std::string& text, int slot) {
    if (stopped_) return 0;
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return -32000;
    if (slot < 0) {
        bool allEmpty = true;
        for (const std::string* s : slots_)
            if (s && !s->empty()) allEmpty = false;
        int index = slots_.Add(new std::string(text));
        if (allEmpty) text1_ = text;
        return index;
    }
    if (slot < slots_.GetCount()) {
        if (*slots_[slot] == text1_) text1_ = text;
        *slots_[slot] = text;
    }
    return 0;
}

void TIUndefProgress::End(int slot) {
    if (stopped_) return;
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    if (busy_ <= 0) {
        text1_.clear();
        idle_ = true;
        slots_.Clear(true);
    } else {
        if (slot >= 0 && slot < slots_.GetCount()) slots_[slot]->clear();
        if (--busy_ == 0) {
            idle_ = true;
            text1_.clear();
            slots_.Clear(true);
        }
    }
    for (const std::string* s : slots_) {
        if (s && !s->empty()) {
            text1_ = *s;
            break;
        }
    }
}

void TIUndefProgress::SetText2(const std::string& text) {
    zul::EventLock lock(lock_.handle.get());
    if (lock.Held()) text2_ = text;
}

void TIUndefProgress::SetText20(const std::string& text) {
    zul::EventLock lock(lock_.handle.get());
    if (lock.Held()) text3_ = text;
}

std::string TIUndefProgress::Text1() {
    zul::EventLock lock(lock_.handle.get());
    return lock.Held() ? text1_ : std::string();
}

void TIUndefProgress::SetColors(COLORREF light, COLORREF dark) {
    if (light == 0 && dark == 0) return;
    light_ = light;
    dark_ = dark;
}

void TIUndefProgress::Suspend() {
    if (suspended_.exchange(true)) return;
    ResetEvent(resumeEvent_.get());
}

void TIUndefProgress::Resume() {
    suspended_ = false;
    SetEvent(resumeEvent_.get());
}

// One step of the animation (main thread, under the lock).
void TIUndefProgress::DrawStep() {
    if (stopped_) return;
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    if (!idle_) {
        glowPos_ += glowStep_;
        if (glowPos_ == 0) glowPos_ = 1;
        if (glowPos_ > kGlow - 1 && glowDir_ == 1) {
            glowStep_ = -2;
            glowDir_ = 0;
        } else if (glowPos_ < 1 && glowDir_ == 0) {
            glowStep_ = 2;
            glowDir_ = 1;
        }
    }
    if (tick_ == 3) {
        const int region = (width_ - kGlow) / 2;
        SIZE sz{};
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
        GetTextExtentPoint32A(dc, text1_.c_str(), static_cast<int>(text1_.size()), &sz);
        int w1 = sz.cx;
        GetTextExtentPoint32A(dc, text2_.c_str(), static_cast<int>(text2_.size()), &sz);
        int w2 = sz.cx;
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        if (w1 <= region) scroll1_ = 1;
        else if ((scroll1_ -= 7) < -w1) scroll1_ = region;
        if (w2 > region * 66 / 100 && (scroll2_ -= 7) < -w2) scroll2_ = region;
    }
    if (handle_ && IsWindowVisible(handle_)) {
        HDC dc = GetDC(handle_);
        Render(dc);
        ReleaseDC(handle_, dc);
    }
}

// Draws the whole strip: background, glow, texts and the separator.
void TIUndefProgress::Render(HDC target) {
    const int w = std::max(width_, 1), h = std::max(height_, 1);
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    if (!idle_) {
        const COLORREF bg = GetSysColor(COLOR_BTNFACE);
        for (int x = 0; x < kGlow && x < w; ++x) {
            int c[3];
            bool lit = false;
            for (int i = 0; i < 3; ++i) {
                double l = Channel(light_, i), d = Channel(dark_, i);
                double v;
                if (glowDir_ == 0 && x >= glowPos_) {
                    v = (x - glowPos_) * (l - d) / (kGlow - glowPos_) + d;
                    lit = true;
                } else if (glowDir_ == 1 && x <= glowPos_ && x >= 1 && glowPos_ > 0) {
                    v = l - (glowPos_ - x) * (l - d) / glowPos_;
                    lit = true;
                } else {
                    v = Channel(bg, i);
                }
                c[i] = (Channel(bg, i) + static_cast<int>(v)) / 2;
            }
            if (!lit) continue;
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(c[0], c[1], c[2]));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, x, 0, nullptr);
            LineTo(dc, x, h);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, vcl::DefaultFont());
    const int region = (w - kGlow) / 2;
    RECT r1{kGlow + 2, 0, kGlow + region, h};
    HRGN clip = CreateRectRgnIndirect(&r1);
    SelectClipRgn(dc, clip);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, kGlow + 2 + scroll1_, (h - 13) / 2, text1_.c_str(), static_cast<int>(text1_.size()));
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    SIZE s3{};
    GetTextExtentPoint32A(dc, text3_.c_str(), static_cast<int>(text3_.size()), &s3);
    int x2 = kGlow + region + (text3_.empty() ? 0 : s3.cx + 3);
    RECT r2{x2, 0, w, h};
    clip = CreateRectRgnIndirect(&r2);
    SelectClipRgn(dc, clip);
    SetTextColor(dc, mouseInside_ ? RGB(0, 0xFF, 0) : RGB(0, 0, 0));
    TextOutA(dc, x2 + scroll2_, (h - 13) / 2, text2_.c_str(), static_cast<int>(text2_.size()));
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    if (!text3_.empty()) TextOutA(dc, kGlow + region + 1, (h - 13) / 2, text3_.c_str(), static_cast<int>(text3_.size()));
    if (!text1_.empty() || !text2_.empty()) {
        // A shaded band after the first text's region.
        RECT band{kGlow + region - 6, 0, kGlow + region - 3, h};
        FillRect(dc, &band, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    SelectObject(dc, oldFont);
    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
}

LRESULT TIUndefProgress::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ZUL_DRAW_STEP: DrawStep(); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle_, &ps);
        if (!stopped_) {
            zul::EventLock lock(lock_.handle.get());
            if (lock.Held()) Render(dc);
        }
        EndPaint(handle_, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: stopped_ = true; quit_ = true; break;
    case WM_MOUSEMOVE: {
        int x = static_cast<short>(LOWORD(lParam));
        mouseInside_ = x >= kGlow + (width_ - kGlow) / 2;
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, handle_, 0};
        TrackMouseEvent(&t);
        break;
    }
    case WM_MOUSELEAVE: mouseInside_ = false; break;
    case WM_LBUTTONDOWN: {
        int x = static_cast<short>(LOWORD(lParam));
        int half = (width_ - kGlow) / 2;
        int area;
        if (x < kGlow) area = 0;
        else if (x - kGlow < half) area = 1;
        else {
            x = x - kGlow - half;
            area = 3;
            if (!text3_.empty()) {
                HDC dc = GetDC(handle_);
                HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
                SIZE s{};
                GetTextExtentPoint32A(dc, text3_.c_str(), static_cast<int>(text3_.size()), &s);
                SelectObject(dc, old);
                ReleaseDC(handle_, dc);
                if (x < s.cx + 3) area = 2;
            }
        }
        if (OnUndfClick) OnUndfClick(area, x);
        return 0;
    }
    default: break;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}
