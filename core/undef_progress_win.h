// The busy indicator of status bars: a 50-pixel glow that sweeps while work of
// unknown length is under way, followed by up to three status texts that scroll
// when they are too long. Producers on any thread set the texts; a drawing
// thread of the control's own ticks every 120 ms and has the main thread draw.
#pragma once

#include "core/numbered_event_win.h"
#include "core/util/qarrays.h"
#include "platform/vcl/vcl_win.h"

#include <atomic>
#include <functional>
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
    void Suspend();
    void Resume();
    std::function<void(int area, int x)> OnUndfClick;

    // What is on show (for status bars that read it back).
    [[nodiscard]] std::string Text1();
    [[nodiscard]] bool Idle() const { return idle_; }
    [[nodiscard]] int BusyCount() const { return busy_; }
    [[nodiscard]] const std::string& LockName() const { return lock_.name; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void ThreadLoop();
    bool TakeLockOrQuit();
    void DrawStep();
    void Render(HDC dc);

    COLORREF light_, dark_;
    std::atomic<bool> idle_{true};
    std::string text1_, text2_, text3_;
    zul::NumberedEvent lock_;
    std::atomic<bool> stopped_{false}, suspended_{false}, quit_{false};
    int glowPos_ = 2, glowStep_ = 1, glowDir_ = 1;
    std::atomic<int> busy_{0};
    int tick_ = 0;
    int scroll1_ = 0, scroll2_ = 0;
    bool mouseInside_ = false;
    QuorArrays::TIPArray<std::string> slots_;
    UniqueKernelHandle resumeEvent_;
    UniqueKernelHandle drawer_;
    std::atomic<bool> threadDone_{false};
    static DWORD WINAPI ThreadProc(void* self);
};
