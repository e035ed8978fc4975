#include "core/timer_manager_win.h"

#include "core/thread_registry_win.h"
#include "core/timer_pass.h"

TTimerManager* TimerManager = nullptr;

namespace {
struct ListLock {
    explicit ListLock(HANDLE m) : m_(m), held_(m && WaitForSingleObject(m, INFINITE) == WAIT_OBJECT_0) {}
    ~ListLock() {
        if (held_) ReleaseMutex(m_);
    }
    HANDLE m_;
    bool held_;
};

bool DetectNT() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&v)) return true;
#pragma GCC diagnostic pop
    return v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}
} // namespace

TTimerManager::TTimerManager(Platform platform) {
    isNT_ = platform == Platform::Detect ? DetectNT() : platform == Platform::NT;
    listLock_ = CreateMutexA(nullptr, FALSE, nullptr);
}

TTimerManager::~TTimerManager() {
    KillAllTimers();
    if (listLock_) CloseHandle(listLock_);
    if (TimerManager == this) TimerManager = nullptr;
}

int TTimerManager::Add(TimerStruct t) {
    t.number = GetCount() == 0 ? 0 : (*this)[GetCount() - 1].number + 1;
    t.accumulated = 0;
    t.tolerance = zul::timers::TickTolerance(t.period);
    QuorArrays::TIArray<TimerStruct>::Add(t);
    return t.number;
}

void TTimerManager::StartThread() {
    targetPass_ = 25;
    sleepPeriod_ = 25;
    if (threadRunning_) return;
    if (thread_) {
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    stopRequest_ = false;
    threadFinished_ = false;
    threadRunning_ = true;
    thread_ = CreateThread(nullptr, 0, &ThreadProc, this, 0, &threadId_);
    if (!thread_) {
        threadRunning_ = false;
        return;
    }
    SetThreadPriority(thread_, THREAD_PRIORITY_TIME_CRITICAL);
}

int TTimerManager::SetTimer(HWND window, int id, unsigned period) {
    if (!listLock_) return 0;
    ListLock lock(listLock_);
    TimerStruct t{};
    t.window = window;
    t.timerId = id;
    t.period = period;
    t.windowFlag = 1;
    if (isNT_)
        t.systemTimerId = ::SetTimer(window, static_cast<UINT_PTR>(id), period, nullptr);
    else
        StartThread();
    return Add(t);
}

int TTimerManager::SetCallbackTimer(DWORD threadId, int id, int systemId, unsigned period,
                                    TIMERPROC procedure) {
    if (!listLock_) return -1;
    ListLock lock(listLock_);
    TimerStruct t{};
    t.timerId = id;
    t.period = period;
    t.threadId = threadId;
    t.windowFlag = 0;
    t.systemId = systemId;
    t.procedure = procedure;
    if (isNT_) {
        t.systemTimerId = ::SetTimer(nullptr, static_cast<UINT_PTR>(systemId), period, procedure);
    } else {
        // The thread's own message loop runs the procedure on the tick message.
        bool starting = !threadRunning_;
        StartThread();
        // The thread registry stops the timer thread with everything else.
        if (starting && ThreadManager)
            (void)ThreadManager->AddShutDownClosure(TShutDownClosure::Of<&TTimerManager::OnShutDown>(this));
    }
    return Add(t);
}

void TTimerManager::KillTimer(int number) {
    if (!listLock_) return;
    ListLock lock(listLock_);
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        TimerStruct& t = (*this)[i];
        if (t.number != number) continue;
        if (isNT_) {
            if (t.windowFlag)
                ::KillTimer(t.window, static_cast<UINT_PTR>(t.timerId));
            else
                ::KillTimer(nullptr, t.systemTimerId);
        }
        DeleteAt(i);
        return;
    }
}

void TTimerManager::KillAllTimers() {
    if (listLock_) {
        ListLock lock(listLock_);
        while (GetCount() > 0) {
            TimerStruct& t = (*this)[0];
            if (isNT_) {
                if (t.windowFlag)
                    ::KillTimer(t.window, static_cast<UINT_PTR>(t.timerId));
                else
                    ::KillTimer(nullptr, t.systemTimerId);
            }
            DeleteAt(0);
        }
    }
    if (!isNT_ && threadRunning_) {
        stopRequest_ = true;
        for (int i = 0; i < 20 && !threadFinished_; ++i)
            Sleep(static_cast<DWORD>(sleepPeriod_.load()));
        if (!threadFinished_ && thread_) {
            TerminateThread(thread_, 1);
            threadRunning_ = false;
        }
    }
    if (thread_ && (threadFinished_ || !threadRunning_)) {
        WaitForSingleObject(thread_, 1000);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
}

void TTimerManager::Pass(int measured) {
    ListLock lock(listLock_);
    if (!lock.held_) return;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        TimerStruct& t = (*this)[i];
        if (!zul::timers::AccumulateTick(t.accumulated, t.period, t.tolerance, measured)) continue;
        if (t.windowFlag)
            PostMessageA(t.window, WM_TIMER, static_cast<WPARAM>(t.timerId), 0);
        else
            PostThreadMessageA(t.threadId, WM_ZUL_CALLBACK_TICK, static_cast<WPARAM>(t.systemId), 0);
    }
}

DWORD WINAPI TTimerManager::ThreadProc(void* p) {
    auto* self = static_cast<TTimerManager*>(p);
    // The first pass waits for the start-up to settle, in slices so a stop is seen.
    for (int i = 0; i < 20 && !self->stopRequest_; ++i)
        Sleep(25);
    while (!self->stopRequest_) {
        DWORD t0 = GetTickCount();
        Sleep(static_cast<DWORD>(self->sleepPeriod_.load()));
        int dt = static_cast<int>(GetTickCount() - t0);
        self->sleepPeriod_ = zul::timers::TuneSleepPeriod(self->sleepPeriod_, dt, self->targetPass_);
        self->Pass(dt);
    }
    self->threadRunning_ = false;
    self->threadFinished_ = true;
    return 0;
}
