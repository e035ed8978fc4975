// Periodic ticks for windows (WM_TIMER) and for threads without a window. On NT
// the system's timers do the work; on 9x a time-critical thread of our own
// measures each pass and posts the ticks. The platform test can be forced, so
// both paths run anywhere.
#pragma once

#include "core/util/qarrays.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

struct TimerStruct {
    HWND window;
    int timerId;
    unsigned period;
    int accumulated;
    int number;
    UINT_PTR systemTimerId;
    DWORD threadId;
    std::uint8_t windowFlag;
    unsigned tolerance;
};

// 9x: what a callback timer posts to its thread (wParam = its system id).
inline constexpr UINT WM_ZUL_CALLBACK_TICK = WM_USER + 234;

class TTimerManager : public QuorArrays::TIArray<TimerStruct> {
  public:
    enum class Platform { Detect, NT, Win9x };
    explicit TTimerManager(Platform platform = Platform::Detect);
    ~TTimerManager() override;

    int SetTimer(HWND window, int id, unsigned period);
    int SetCallbackTimer(DWORD threadId, int id, int systemId, unsigned period, TIMERPROC procedure);
    void KillTimer(int number);
    void KillCallbackTimer(int number) { KillTimer(number); }
    void KillAllTimers();
    // The thread registry's shut-down closure.
    void OnShutDown(int) { KillAllTimers(); }

    [[nodiscard]] bool IsNT() const { return isNT_; }
    [[nodiscard]] int SleepPeriod() const { return sleepPeriod_; }
    [[nodiscard]] bool ThreadRunning() const { return threadRunning_; }

  private:
    int Add(TimerStruct t);
    void StartThread();
    static DWORD WINAPI ThreadProc(void* self);
    void Pass(int measured);

    bool isNT_ = true;
    std::atomic<int> targetPass_{100};
    std::atomic<int> sleepPeriod_{100};
    DWORD threadId_ = 0;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stopRequest_{false};
    std::atomic<bool> threadFinished_{false};
    std::atomic<bool> threadRunning_{false};
    HANDLE listLock_ = nullptr;
};

extern TTimerManager* TimerManager;
