// The busy indicator of status bars: a 50-pixel glow that sweeps while work of
// unknown length is under way, followed by up to three status texts that scroll
// when they are too long. Producers on any thread set the texts; a registered
// drawing thread of the control's own ("TUndfProgressThread") ticks every
// 120 ms and has the main thread draw. Everything is drawn on 24-bit pictures:
// a background (a given picture, or the parent's colour), an off-screen copy
// of the strip, and one picture per text.
//
// Who owns what (TIUndefProgress): the texts, their changed marks, the slots,
// the tick and the pictures are guarded by the numbered event lock_ (every
// producer, the drawing thread's pass and the main thread's drawing take it,
// each wait bounded); the idle, stopped, suspended and busy values are
// atomics; the colours and the click handler are the main thread's (they are
// set and drawn there: the drawing thread only asks the main thread to draw,
// with WM_ZUL_DRAW_STEP). TUndefProgress: the sweep and the bar's
// size are guarded by stateMu_, its flags and window are atomics, and the
// thread's handles are the main thread's.
#pragma once

#include "core/busy_pixels.h"
#include "core/numbered_event_win.h"
#include "core/thread_registry_win.h"
#include "core/util/qarrays.h"
#include "platform/vcl/vcl_win.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TIUndefProgress : public vcl::TWinControl {
  public:
    explicit TIUndefProgress(vcl::TWinControl* parent);
    ~TIUndefProgress() override;

    void Start();
    int SetText1(const std::string& text, int slot);
    void End(int slot);
    void SetText2(const std::string& text);
    void SetText20(const std::string& text);
    void SetColors(COLORREF light, COLORREF dark);
    // The background: a copy of the bitmap's rectangle at (x, y), or the
    // parent's colour without a bitmap.
    void SetNewBitmap(HBITMAP bitmap, int x, int y);
    void SetFont(const std::string& name, const std::string& fontFile, COLORREF colour, int hoverColour,
                 int height);
    void Suspend();
    void Resume();
    void SetUndfWidth(int w) { SetWidth(w); }
    void SetUndfHeight(int h) { SetHeight(h); }
    std::function<void(int area, int x)> OnUndfClick;

    // What is on show (for status bars that read it back).
    [[nodiscard]] std::string Text1();
    // The second (1) and third (2) lines as last set; empty when the lock
    // could not be had.
    [[nodiscard]] std::string Line(int line);
    [[nodiscard]] bool Idle() const { return idle_; }
    [[nodiscard]] int BusyCount() const { return busy_; }
    [[nodiscard]] const std::string& LockName() const { return lock_.name; }
    [[nodiscard]] COLORREF HoverColour() const { return hoverColour_; }
    [[nodiscard]] bool DrawingThreadRegistered() const;
    // The strip as last drawn (24-bit, top row first); empty before the first draw.
    [[nodiscard]] std::string OffScreenPixels(int& width, int& height, int& stride);

    // A 24-bit top-down picture with its bits.
    struct Dib {
        HBITMAP bitmap = nullptr;
        std::uint8_t* bits = nullptr;
        int width = 0, height = 0, stride = 0;
        void Make(int w, int h);
        void Free();
        [[nodiscard]] zul::busy::Pixels Px() const { return {bits, width, height, stride}; }
        [[nodiscard]] zul::busy::ConstPixels CPx() const { return {bits, width, height, stride}; }
    };

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    class Tread;
    friend class Tread;
    // The drawing thread's pass: false when the lock could not be had (the
    // thread then ends).
    bool Tick(bool& draw);
    void DrawStep();
    void RenderText(int i);
    void Paint(HDC target, bool whole);
    void EnsureSurfaces();
    void FillBackground();
    void MakeFont();

    zul::busy::Rgb light_, dark_;
    std::atomic<bool> idle_{true};
    std::string text_[3];
    zul::NumberedEvent lock_;
    bool changed_[3] = {false, false, false};
    std::atomic<bool> stopped_{false}, suspended_{false};
    zul::busy::Glow glow_;
    std::atomic<int> busy_{0};
    int tick_ = 0;
    Dib background_, offScreen_, textBmp_[3];
    int bgOffsetX_ = 0, bgOffsetY_ = 0;
    int textWidth_[3] = {0, 0, 0};
    int scroll1_ = 0, scroll2_ = 0, step2_ = 7;
    int textHeight_ = 15;
    COLORREF textColour_ = 0, hoverColour_ = 0;
    std::string fontName_ = "Copperplate Gothic Light", fontFile_;
    bool fontAdded_ = false; // fontFile_ is added to this process's fonts
    HFONT font_ = nullptr;
    bool mouseInside_ = false;
    QuorArrays::TIPArray<std::string> slots_;
    UniqueKernelHandle resumeEvent_;
    std::unique_ptr<Tread> drawer_;
};

// The small bar of the browser's status bar: 50 x 12 pixels with a sweep that
// a plain thread of its own moves and draws every 80 ms between Start and
// Pause. The thread is no registered one: the bar stops it when its window
// goes or the bar is deleted, and waits up to 15 s for the bar's finish event
// ("UndefProgress_AfterExec" + the smallest free number), which the thread
// sets as its last touch of the bar before it frees itself; a thread that does
// not finish in time is ended by force. A paused thread waits at a point
// between two steps, never in the middle of drawing.
class TUndefProgress : public vcl::TWinControl {
  public:
    static constexpr DWORD kTickMs = 80;
    static constexpr DWORD kFinishWaitMs = 15000;

    explicit TUndefProgress(vcl::TWinControl* parent);
    ~TUndefProgress() override;

    // Position 1, the thread running, the bar repainted.
    void Start();
    // Position 1 and the thread held (once); the bar repainted.
    void Pause();

    [[nodiscard]] int Position() const;
    [[nodiscard]] int Direction() const;
    [[nodiscard]] bool Paused() const { return paused_; }
    [[nodiscard]] const std::string& FinishEventName() const { return finish_.name; }
    // The drawing thread's identifier.
    [[nodiscard]] DWORD ThreadId() const { return threadId_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    class TUndefThread;
    friend class TUndefThread;
    // One step of the sweep and its lines on the window (the bar's thread).
    void StepAndDraw();
    // Resumes and ends the thread and waits for it; once.
    void EndThread();

    mutable std::mutex stateMu_; // the sweep and the bar's size, shared with the thread
    zul::busy::Bar bar_;
    int barWidth_ = 50, barHeight_ = 12;
    std::atomic<bool> paused_{true}, stopped_{false}, terminate_{false};
    std::atomic<HWND> wnd_{nullptr};
    zul::busy::Rgb light_, dark_;
    zul::NumberedEvent finish_;
    UniqueKernelHandle runEvent_; // set while the thread may step (manual reset)
    UniqueKernelHandle thread_;   // our own handle: usable after the thread freed itself
    DWORD threadId_ = 0;
    TUndefThread* threadObject_ = nullptr; // freed by the thread itself, or here after a forced end
};
