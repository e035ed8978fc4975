#include "core/undef_progress_win.h"

#include "core/messages.h"

#include <algorithm>
#include <cstring>

using zul::busy::kGlowWidth;

namespace {
constexpr DWORD kTickMs = 120;

zul::busy::Rgb ToRgb(COLORREF c) {
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

void Blit(const TIUndefProgress::Dib& to, int x, int y, int w, int h, const TIUndefProgress::Dib& from,
          int fx, int fy) {
    if (!to.bitmap || !from.bitmap || w <= 0 || h <= 0) return;
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ oa = SelectObject(a, to.bitmap), ob = SelectObject(b, from.bitmap);
    BitBlt(a, x, y, w, h, b, fx, fy, SRCCOPY);
    SelectObject(a, oa);
    SelectObject(b, ob);
    DeleteDC(a);
    DeleteDC(b);
}
} // namespace

// ------------------------------------------------------------ pictures

void TIUndefProgress::Dib::Make(int w, int h) {
    Free();
    if (w <= 0 || h <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (!bitmap) return;
    bits = static_cast<std::uint8_t*>(p);
    width = w;
    height = h;
    stride = (w * 3 + 3) & ~3;
}

void TIUndefProgress::Dib::Free() {
    if (bitmap) DeleteObject(bitmap);
    *this = Dib{};
}

// ------------------------------------------------------------ drawing thread

class TIUndefProgress::Tread : public TIRegThread {
  public:
    explicit Tread(TIUndefProgress* control) : TIRegThread("TUndfProgressThread"), control_(control) {}
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};

  protected:
    void Execute() override {
        while (!Terminated() && !stop) {
            // Suspend() holds the thread here; the wait is sliced so a stop is seen.
            if (WaitForSingleObject(control_->resumeEvent_.get(), kTickMs) != WAIT_OBJECT_0) continue;
            Sleep(kTickMs);
            if (Terminated() || stop) break;
            bool draw = false;
            if (!control_->Tick(draw)) break;
            if (!draw) continue;
            // The drawing step runs on the main thread, which owns the window.
            HWND h = control_->handle_;
            DWORD_PTR r = 0;
            if (h) SendMessageTimeoutA(h, WM_ZUL_DRAW_STEP, 0, 0, SMTO_BLOCK, 2000, &r);
        }
        done = true;
    }

  private:
    TIUndefProgress* control_;
};

bool TIUndefProgress::DrawingThreadRegistered() const {
    return drawer_ && !drawer_->Name().empty();
}

bool TIUndefProgress::Tick(bool& draw) {
    if (!zul::TakeLock(lock_.handle.get())) return false;
    tick_ = (tick_ + 1) % 4;
    // An idle strip with text is redrawn every fourth tick; an idle empty strip not at all.
    const bool empty = text_[0].empty() && text_[1].empty() && text_[2].empty();
    draw = !(idle_ && (empty || tick_ != 3));
    zul::ReleaseLock(lock_.handle.get());
    return true;
}

// ------------------------------------------------------------ control

TIUndefProgress::TIUndefProgress(vcl::TWinControl* parent)
    : vcl::TWinControl(parent), lock_(zul::CreateNumberedEvent("IUndefProgress_CanDraw")),
      resumeEvent_(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {
    light_ = ToRgb(GetSysColor(COLOR_BTNFACE));
    dark_ = ToRgb(GetSysColor(COLOR_BTNSHADOW));
    width_ = 150;
    height_ = 15;
    visible_ = true;
    MakeFont();
    drawer_ = std::make_unique<Tread>(this);
    drawer_->Start();
}

TIUndefProgress::~TIUndefProgress() {
    stopped_ = true;
    if (drawer_) {
        drawer_->stop = true;
        drawer_->Terminate();
        Resume();
        // The drawing thread hands its steps to this (main) thread: keep serving
        // them while it ends, up to 15 s; a thread that does not end is ended by force.
        DWORD start = GetTickCount();
        while (!drawer_->done && drawer_->Handle() && GetTickCount() - start < 15000) {
            MSG m;
            PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            HANDLE h = drawer_->Handle();
            MsgWaitForMultipleObjects(1, &h, FALSE, 10, QS_SENDMESSAGE);
        }
        if (!drawer_->WaitFor(1000) && drawer_->Handle()) TerminateThread(drawer_->Handle(), 1);
        drawer_.reset();
    }
    slots_.Clear(true);
    for (Dib& d : textBmp_)
        d.Free();
    if (fontAdded_) RemoveFontResourceExA(fontFile_.c_str(), FR_PRIVATE, nullptr);
    background_.Free();
    offScreen_.Free();
    if (font_) DeleteObject(font_);
}

void TIUndefProgress::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TIUndefProgress";
}

void TIUndefProgress::MakeFont() {
    if (font_) DeleteObject(font_);
    font_ =
        CreateFontA(textHeight_, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, fontName_.c_str());
}

// ------------------------------------------------------------ producers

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
        if (allEmpty) {
            text_[0] = text;
            changed_[0] = true;
        }
        return index;
    }
    if (slot < slots_.GetCount()) {
        if (*slots_[slot] == text_[0]) {
            text_[0] = text;
            changed_[0] = true;
        }
        *slots_[slot] = text;
    }
    return 0;
}

void TIUndefProgress::End(int slot) {
    if (stopped_) return;
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    auto clearAll = [this] {
        idle_ = true;
        text_[0].clear();
        slots_.Clear(true);
    };
    if (busy_ <= 0) {
        clearAll();
    } else {
        if (slot >= 0 && slot < slots_.GetCount()) slots_[slot]->clear();
        if (--busy_ == 0) clearAll();
    }
    for (const std::string* s : slots_) {
        if (s && !s->empty()) {
            text_[0] = *s;
            break;
        }
    }
    changed_[0] = true;
}

void TIUndefProgress::SetText2(const std::string& text) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    text_[1] = text;
    changed_[1] = true;
}

void TIUndefProgress::SetText20(const std::string& text) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    text_[2] = text;
    changed_[2] = true;
}

std::string TIUndefProgress::Text1() {
    zul::EventLock lock(lock_.handle.get());
    return lock.Held() ? text_[0] : std::string();
}

std::string TIUndefProgress::Line(int line) {
    if (line < 0 || line > 2) return {};
    zul::EventLock lock(lock_.handle.get());
    return lock.Held() ? text_[line] : std::string();
}

void TIUndefProgress::SetColors(COLORREF light, COLORREF dark) {
    if (light == 0 && dark == 0) return;
    light_ = ToRgb(light);
    dark_ = ToRgb(dark);
}

void TIUndefProgress::SetFont(const std::string& name, const std::string& fontFile, COLORREF colour,
                              int hoverColour, int height) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    if (!name.empty()) fontName_ = name;
    if (!fontFile.empty() && fontFile != fontFile_) {
        // The skin's font serves this process alone, never the rest of the
        // system, and goes with the indicator.
        if (fontAdded_) RemoveFontResourceExA(fontFile_.c_str(), FR_PRIVATE, nullptr);
        fontFile_ = fontFile;
        fontAdded_ = AddFontResourceExA(fontFile_.c_str(), FR_PRIVATE, nullptr) > 0;
    }
    if (colour != 0) textColour_ = colour;
    if (height != 0) textHeight_ = height;
    hoverColour_ =
        (hoverColour == 0 || hoverColour == -1) ? RGB(0, 0xFF, 0) : static_cast<COLORREF>(hoverColour);
    MakeFont();
    // Every existing text picture is drawn anew in the new font.
    for (int i = 0; i < 3; ++i)
        if (textBmp_[i].bitmap) changed_[i] = true;
}

void TIUndefProgress::SetNewBitmap(HBITMAP bitmap, int x, int y) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    background_.Make(std::max(width_, 1), std::max(height_, 1));
    bgOffsetX_ = bgOffsetY_ = 0;
    if (!background_.bitmap) return;
    if (!bitmap) {
        FillBackground();
        return;
    }
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ oa = SelectObject(a, background_.bitmap), ob = SelectObject(b, bitmap);
    BitBlt(a, 0, 0, background_.width, background_.height, b, x, y, SRCCOPY);
    SelectObject(a, oa);
    SelectObject(b, ob);
    DeleteDC(a);
    DeleteDC(b);
}

void TIUndefProgress::Suspend() {
    if (suspended_.exchange(true)) return;
    ResetEvent(resumeEvent_.get());
}

void TIUndefProgress::Resume() {
    suspended_ = false;
    SetEvent(resumeEvent_.get());
}

// ------------------------------------------------------------ drawing (main thread, under the lock)

void TIUndefProgress::FillBackground() {
    COLORREF c = GetSysColor(COLOR_BTNFACE);
    if (HWND p = parentWnd_ ? parentWnd_ : (parent_ ? parent_->GetHandle() : nullptr)) {
        if (auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(p, GCLP_HBRBACKGROUND))) {
            LOGBRUSH lb{};
            if (reinterpret_cast<UINT_PTR>(brush) <= COLOR_MENUBAR + 1)
                c = GetSysColor(static_cast<int>(reinterpret_cast<UINT_PTR>(brush)) - 1);
            else if (GetObjectA(brush, sizeof lb, &lb) && lb.lbStyle == BS_SOLID)
                c = lb.lbColor;
        }
    }
    GdiFlush();
    for (int y = 0; y < background_.height; ++y) {
        std::uint8_t* row = background_.bits + static_cast<long>(y) * background_.stride;
        for (int x = 0; x < background_.width; ++x) {
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
}

void TIUndefProgress::EnsureSurfaces() {
    const int w = std::max(width_, 1), h = std::max(height_, 1);
    if (!background_.bitmap) {
        background_.Make(w, h);
        if (background_.bitmap) FillBackground();
    }
    if (offScreen_.width != w || offScreen_.height != h) offScreen_.Make(w, h);
}

// A text's picture: (width - 50) / 2 wide, the control's height, white, with
// the text on it; the text's pixel width is measured.
void TIUndefProgress::RenderText(int i) {
    changed_[i] = false;
    Dib& d = textBmp_[i];
    d.Make(std::max((width_ - kGlowWidth) / 2, 1), std::max(height_, 1));
    if (!d.bitmap) return;
    GdiFlush();
    std::memset(d.bits, 0xFF, static_cast<size_t>(d.stride) * static_cast<size_t>(d.height));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font_);
    SIZE sz{};
    GetTextExtentPoint32A(dc, text_[i].c_str(), static_cast<int>(text_[i].size()), &sz);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    textWidth_[i] = sz.cx;
    // Text 3's picture is narrowed to the text.
    if (i == 2) {
        Dib narrow;
        narrow.Make(std::min(d.width, textWidth_[i] + 3), d.height);
        Blit(narrow, 0, 0, narrow.width, narrow.height, d, 0, 0);
        d.Free();
        d = narrow;
    }
}

void TIUndefProgress::DrawStep() {
    if (stopped_ || (drawer_ && drawer_->stop)) return;
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    EnsureSurfaces();
    for (int i = 0; i < 3; ++i)
        if (changed_[i]) RenderText(i);
    if (!idle_ && zul::busy::MoveGlow(glow_))
        Blit(offScreen_, 0, 0, offScreen_.width, offScreen_.height, background_, bgOffsetX_, bgOffsetY_);
    if (tick_ == 3) {
        scroll1_ = zul::busy::ScrollText1(scroll1_, textWidth_[0], textBmp_[0].width);
        zul::busy::StepText2(scroll2_, step2_, textWidth_[1], textBmp_[1].width, textBmp_[2].width);
    }
    if (handle_) {
        HDC dc = GetDC(handle_);
        Paint(dc, true);
        ReleaseDC(handle_, dc);
    }
}

// Draws the strip into the off-screen picture and, when the window shows,
// onto the window. `whole` false: the background alone (a plain repaint).
void TIUndefProgress::Paint(HDC target, bool whole) {
    EnsureSurfaces();
    if (!offScreen_.bitmap) return;
    const bool empty = text_[0].empty() && text_[1].empty() && text_[2].empty();
    if (whole && idle_ && empty && !changed_[0] && !changed_[1] && !changed_[2]) return;
    Blit(offScreen_, 0, 0, offScreen_.width, offScreen_.height, background_, bgOffsetX_, bgOffsetY_);
    if (whole) {
        GdiFlush();
        if (!idle_)
            zul::busy::DrawGlow(offScreen_.Px(), background_.CPx(), bgOffsetX_, bgOffsetY_, glow_.position,
                                glow_.direction, light_, dark_);
        HDC dc = CreateCompatibleDC(nullptr);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, font_);
        auto drawText = [&](int i, int x, int at, COLORREF colour) {
            Dib& d = textBmp_[i];
            if (!d.bitmap) return;
            Blit(d, 0, 0, d.width, d.height, background_, bgOffsetX_ + x, bgOffsetY_);
            HGDIOBJ old = SelectObject(dc, d.bitmap);
            SetTextColor(dc, colour);
            TextOutA(dc, at, (d.height - textHeight_) / 2, text_[i].c_str(),
                     static_cast<int>(text_[i].size()));
            SelectObject(dc, old);
        };
        const int w1 = textBmp_[0].width, w3 = textBmp_[2].width;
        // Text 1 in its region after the glow.
        drawText(0, kGlowWidth, scroll1_ + 2, textColour_);
        Blit(offScreen_, kGlowWidth + 2, 0, w1 - 2, offScreen_.height, textBmp_[0], 2, 0);
        // Text 2 after the text-1 region and text 3, in the hover colour under the mouse.
        const int x2 = kGlowWidth + w1 + w3;
        drawText(1, x2, scroll2_, mouseInside_ ? hoverColour_ : textColour_);
        Blit(offScreen_, x2, 0, std::min(textBmp_[1].width, offScreen_.width - x2), offScreen_.height,
             textBmp_[1], 0, 0);
        // Text 3 at the start of the second region.
        if (textBmp_[2].bitmap && textWidth_[2] < offScreen_.width - kGlowWidth) {
            const int x3 = textBmp_[1].width + 54;
            drawText(2, x3, 1, textColour_);
            Blit(offScreen_, x3, 0, std::min(w3, offScreen_.width - x3), offScreen_.height, textBmp_[2], 0,
                 0);
        }
        SelectObject(dc, oldFont);
        DeleteDC(dc);
        GdiFlush();
        if (!text_[0].empty() || !text_[1].empty())
            zul::busy::DrawSeparator(offScreen_.Px(), offScreen_.width, background_.CPx(), bgOffsetX_,
                                     bgOffsetY_);
    }
    if (handle_ && IsWindowVisible(handle_)) {
        HDC src = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(src, offScreen_.bitmap);
        BitBlt(target, 0, 0, offScreen_.width, offScreen_.height, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
    }
}

std::string TIUndefProgress::OffScreenPixels(int& width, int& height, int& stride) {
    zul::EventLock lock(lock_.handle.get());
    width = height = stride = 0;
    if (!lock.Held() || !offScreen_.bits) return {};
    GdiFlush();
    width = offScreen_.width;
    height = offScreen_.height;
    stride = offScreen_.stride;
    return std::string(reinterpret_cast<const char*>(offScreen_.bits), static_cast<size_t>(stride) * height);
}

LRESULT TIUndefProgress::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ZUL_DRAW_STEP:
        DrawStep();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle_, &ps);
        if (!stopped_) {
            zul::EventLock lock(lock_.handle.get());
            if (lock.Held()) Paint(dc, false);
        }
        EndPaint(handle_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGED: {
        zul::EventLock lock(lock_.handle.get());
        if (lock.Held()) {
            RECT r;
            GetClientRect(handle_, &r);
            if (r.right > 0 && r.bottom > 0) {
                changed_[0] = true;
                textHeight_ = r.bottom;
                MakeFont();
                offScreen_.Make(r.right, r.bottom);
                for (int i = 1; i < 3; ++i)
                    RenderText(i);
            }
        }
        break;
    }
    case WM_DESTROY:
        stopped_ = true;
        if (drawer_) drawer_->stop = true;
        break;
    case WM_MOUSEMOVE: {
        int x = static_cast<short>(LOWORD(lParam));
        mouseInside_ = x >= kGlowWidth + textBmp_[0].width + textBmp_[2].width;
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, handle_, 0};
        TrackMouseEvent(&t);
        if (!stopped_) {
            zul::EventLock lock(lock_.handle.get());
            if (lock.Held()) {
                HDC dc = GetDC(handle_);
                Paint(dc, true);
                ReleaseDC(handle_, dc);
            }
        }
        break;
    }
    case WM_MOUSELEAVE:
        mouseInside_ = false;
        break;
    case WM_LBUTTONDOWN: {
        int x = static_cast<short>(LOWORD(lParam));
        const int half = (width_ - kGlowWidth) / 2;
        int area;
        if (x < kGlowWidth)
            area = 0;
        else if (x - kGlowWidth < half)
            area = 1;
        else {
            x = x - kGlowWidth - half;
            area = (textBmp_[2].bitmap && x < textBmp_[2].width) ? 2 : 3;
        }
        if (OnUndfClick) OnUndfClick(area, x);
        return 0;
    }
    default:
        break;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

// ------------------------------------------------------------ the small bar

// A plain thread that frees itself when it ends. It is made suspended and
// lets the bar's fields be set before it runs.
class TUndefProgress::TUndefThread {
  public:
    explicit TUndefThread(TUndefProgress* bar) : bar_(bar) {}

    HANDLE Create(DWORD& id) { return CreateThread(nullptr, 0, &Entry, this, CREATE_SUSPENDED, &id); }

  private:
    static DWORD WINAPI Entry(void* self) {
        auto* t = static_cast<TUndefThread*>(self);
        t->Execute();
        delete t;
        return 0;
    }
    void Execute() {
        TUndefProgress* b = bar_;
        while (!b->terminate_) {
            // Held here while paused; the end sets the event too.
            WaitForSingleObject(b->runEvent_.get(), INFINITE);
            if (b->terminate_) break;
            Sleep(kTickMs);
            if (b->terminate_) break;
            b->StepAndDraw();
        }
        // The last touch of the bar: it may be gone right after.
        SetEvent(b->finish_.handle.get());
    }

    TUndefProgress* bar_;
};

TUndefProgress::TUndefProgress(vcl::TWinControl* parent)
    : vcl::TWinControl(parent), finish_(zul::CreateNumberedEvent("UndefProgress_AfterExec", false, true)),
      runEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    light_ = ToRgb(GetSysColor(COLOR_BTNFACE));
    dark_ = ToRgb(GetSysColor(COLOR_BTNSHADOW));
    width_ = barWidth_;
    height_ = barHeight_;
    visible_ = true;
    auto* t = new TUndefThread(this);
    thread_.reset(t->Create(threadId_));
    if (!thread_) {
        delete t;
        threadId_ = 0;
        return;
    }
    threadObject_ = t;
    ResumeThread(thread_.get()); // it waits for Start at the run event
}

TUndefProgress::~TUndefProgress() {
    EndThread();
}

void TUndefProgress::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TUndefProgress";
}

void TUndefProgress::CreateWnd() {
    wnd_ = handle_;
}

int TUndefProgress::Position() const {
    std::lock_guard<std::mutex> lock(stateMu_);
    return bar_.position;
}

int TUndefProgress::Direction() const {
    std::lock_guard<std::mutex> lock(stateMu_);
    return bar_.direction;
}

void TUndefProgress::Start() {
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        bar_.position = 1;
        paused_ = false;
    }
    if (!stopped_) SetEvent(runEvent_.get());
    Invalidate();
}

void TUndefProgress::Pause() {
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        bar_.position = 1;
        // A second pause leaves the held thread as it is.
        if (!paused_.exchange(true) && !stopped_) ResetEvent(runEvent_.get());
    }
    Invalidate();
}

void TUndefProgress::StepAndDraw() {
    zul::busy::Bar b;
    int w = 0, h = 0;
    bool turned = false;
    {
        std::lock_guard<std::mutex> lock(stateMu_);
        // A pause that came during the tick's sleep: the position stays where Pause put it.
        if (paused_) return;
        turned = zul::busy::StepBar(bar_, barWidth_);
        b = bar_;
        w = barWidth_;
        h = barHeight_;
    }
    HWND wnd = wnd_;
    if (!wnd) return;
    // At a turn the whole bar is erased (by the window's own background).
    if (turned) InvalidateRect(wnd, nullptr, TRUE);
    HDC dc = GetDC(wnd);
    if (!dc) return;
    for (int x = 0; x < w; ++x) {
        const int r = zul::busy::BarChannel(x, b, w, light_.r, dark_.r);
        if (r < 0) continue;
        const int g = zul::busy::BarChannel(x, b, w, light_.g, dark_.g);
        const int bl = zul::busy::BarChannel(x, b, w, light_.b, dark_.b);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(r, g, bl));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, h);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    ReleaseDC(wnd, dc);
}

void TUndefProgress::EndThread() {
    if (stopped_.exchange(true)) return;
    if (!thread_) return;
    terminate_ = true;
    SetEvent(runEvent_.get());
    // Messages sent to this thread meanwhile are served, so a thread that
    // waits on one of them can still finish.
    HANDLE wait = finish_.handle ? finish_.handle.get() : thread_.get();
    const DWORD start = GetTickCount();
    bool finished = false;
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= kFinishWaitMs) break;
        const DWORD r = MsgWaitForMultipleObjects(1, &wait, FALSE, kFinishWaitMs - spent, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) {
            finished = true;
            break;
        }
        if (r != WAIT_OBJECT_0 + 1) break;
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    if (!finished) {
        TerminateThread(thread_.get(), 1);
        WaitForSingleObject(thread_.get(), 1000);
        // A thread ended by force could not free itself.
        DWORD code = 0;
        if (GetExitCodeThread(thread_.get(), &code) && code == 1) delete threadObject_;
    }
    threadObject_ = nullptr;
    wnd_ = nullptr;
}

LRESULT TUndefProgress::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE: {
        std::lock_guard<std::mutex> lock(stateMu_);
        barWidth_ = LOWORD(lParam);
        barHeight_ = HIWORD(lParam);
        break;
    }
    case WM_DESTROY:
        EndThread();
        break;
    default:
        break;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}
