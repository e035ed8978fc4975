// Periodic ticks for windows (WM_TIMER) and for threads without a window. On NT
// the system's timers do the work; on 9x a time-critical thread of our own
// measures each pass and posts the ticks. The platform test can be forced, so
// both paths run anywhere.
//
// Who owns what: the timer list (the array this class is) is guarded by the
// list mutex, which every operation and the 9x thread's pass take; the
// thread's pacing values and flags are atomics; the thread's handle belongs to
// the thread that starts and stops it (the main thread).
#pragma once

#include "core/messages.h"
#include "core/util/qarrays.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// One timer, held by value in the manager's list. The i686 layout is 44 bytes:
// besides what every timer needs, a callback timer keeps the system id its
// owner asked for (the 9x path posts it as the tick's wParam; NT hands it to
// the system, which may answer with another identifier) and its procedure.
struct TimerStruct {
    HWND window;             // receiver of WM_TIMER; null for a callback timer
    int timerId;             // WM_TIMER's wParam
    unsigned period;         // ms
    int accumulated;         // 9x: ms counted since the last tick
    int number;              // the manager's handle of this timer
    UINT_PTR systemTimerId;  // NT: what SetTimer returned
    DWORD threadId;          // callback timer: the thread the ticks are for
    std::uint8_t windowFlag; // 1 for a window timer
    unsigned tolerance;      // period / 20: a tick may come this much early
    int systemId;            // callback timer: the id asked for
    TIMERPROC procedure;     // callback timer: the procedure the system calls (NT)
};
#if defined(_WIN64)
static_assert(sizeof(TimerStruct) == 56, "TimerStruct: pointer-sized slots on 64-bit");
static_assert(offsetof(TimerStruct, systemTimerId) == 24 && offsetof(TimerStruct, threadId) == 32 &&
              offsetof(TimerStruct, systemId) == 44 && offsetof(TimerStruct, procedure) == 48);
#else
static_assert(sizeof(TimerStruct) == 44, "TimerStruct: 44-byte records");
static_assert(offsetof(TimerStruct, window) == 0 && offsetof(TimerStruct, timerId) == 4 &&
              offsetof(TimerStruct, period) == 8 && offsetof(TimerStruct, accumulated) == 12 &&
              offsetof(TimerStruct, number) == 16 && offsetof(TimerStruct, systemTimerId) == 20 &&
              offsetof(TimerStruct, threadId) == 24 && offsetof(TimerStruct, windowFlag) == 28 &&
              offsetof(TimerStruct, tolerance) == 32 && offsetof(TimerStruct, systemId) == 36 &&
              offsetof(TimerStruct, procedure) == 40);
#endif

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
