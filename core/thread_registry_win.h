// The thread registry: every worker thread of the program registers here, so
// that the shut-down can tell them all to end together.
//
// Stopping posts WM_QUIT to every known thread, sets the registered threads'
// Terminated flags, runs the shut-down closures, and then waits a short,
// bounded time for the lists to empty. No thread is ever killed: a thread
// that does not end on its own keeps running until its owner deletes it.
//
// The lock is the named event "TIThreadManager_BusyNow" (auto-reset, created
// signalled); ZULServer makes a registry too, so the two programs' registries
// exclude each other. Every wait on it is bounded to 15 s.
//
// Who owns what: the three lists are guarded by that lock; the stopping flag is
// an atomic. A registered thread's Terminated, started and skip flags are
// atomics that any thread sets or reads; its handle, identifier and name are
// fixed once it is made; everything a subclass adds is its own to guard.
#pragma once

#include "core/util/handle_win.h" // before windows.h: it brings winsock2.h
#include "core/util/qarrays.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

class TIRegThread;

// One raw thread started through the system (visualisation plug-ins).
struct APIThreadElem {
    HANDLE thread;
    DWORD threadId;
};

// A function bound to an object, called with an int at shut-down.
struct TShutDownClosure {
    void* object = nullptr;
    void (*code)(void* object, int arg) = nullptr;

    void operator()(int arg) const {
        if (code) code(object, arg);
    }
    // Binds a member function: TShutDownClosure::Of<&TTimerManager::OnStop>(manager).
    template <auto Method, class T> static TShutDownClosure Of(T* object) {
        return {object, [](void* o, int arg) { (static_cast<T*>(o)->*Method)(arg); }};
    }
};

class TIThreadManager {
  public:
    static constexpr DWORD kLockWaitMs = 15000;
    static constexpr char kLockName[] = "TIThreadManager_BusyNow";

    // showErrors: a refused addition shows a message box (ZULServer); the
    // player passes false.
    explicit TIThreadManager(bool showErrors);
    // Empties the lists without deleting any thread and clears the global
    // ThreadManager when it points here.
    virtual ~TIThreadManager();
    TIThreadManager(const TIThreadManager&) = delete;
    TIThreadManager& operator=(const TIThreadManager&) = delete;

    // 0 when added; -1 when refused (stopping, or the lock not obtained).
    int AddThread(TIRegThread* thread);
    int AddAPIThread(HANDLE thread, DWORD threadId);
    int AddShutDownClosure(const TShutDownClosure& closure);

    // Removes the first entry for the thread (the thread itself is left
    // alone); nothing when it is not listed or the lock is not obtained.
    void RemoveThread(TIRegThread* thread);
    // A raw thread calls this with its own identifier when it ends.
    void RemoveAPIThread(DWORD threadId);

    // Main thread, at shut-down: see the header comment.
    void StopAllThreads();

    [[nodiscard]] bool IsStopping() const { return stopping_; }
    // Sizes of the three lists, read under the lock; -1 when it is not obtained.
    [[nodiscard]] int GetThreadCount();
    [[nodiscard]] int GetAPIThreadCount();
    [[nodiscard]] int GetShutDownClosureCount();

  private:
    [[nodiscard]] bool Lock();
    void Unlock();
    int Refuse();
    [[nodiscard]] int CountLocked(int which);

    std::atomic<bool> stopping_{false};
    QuorArrays::TIPArray<TIRegThread> threads_;
    QuorArrays::TIPArray<APIThreadElem> apiThreads_;
    QuorArrays::TIArray<TShutDownClosure> closures_;
    UniqueKernelHandle lock_;
    bool showErrors_;
};

// The one registry of the process, set by the back window after it made it.
extern TIThreadManager* ThreadManager;

// A worker thread that registers with ThreadManager when it is made.
//
// The system thread exists from construction on (suspended, so its identifier
// is known to the registry) and runs Execute once Start is called: a C++ object
// cannot run its subclass's Execute before the subclass is built. A thread
// the registry refused carries the Terminated flag from the start; Execute
// must honour Terminated.
//
// Owners stop and delete their threads. A subclass whose Execute uses its own
// members calls Terminate and WaitFor in its destructor, before those members
// go; the base destructor waits for the thread too, as the last guard. A
// thread may also free itself at the end of Execute (its last use of its own
// members); the destructor then runs on that thread and does not wait.
class TIRegThread {
  public:
    explicit TIRegThread(std::string name);
    virtual ~TIRegThread();
    TIRegThread(const TIRegThread&) = delete;
    TIRegThread& operator=(const TIRegThread&) = delete;

    // Lets the thread run Execute; later calls do nothing.
    void Start();
    void Terminate() { terminated_ = true; }
    [[nodiscard]] bool Terminated() const { return terminated_; }
    // True once Execute has returned (or will never run); false on time-out.
    bool WaitFor(DWORD timeoutMs);

    [[nodiscard]] DWORD ThreadID() const { return threadId_; }
    [[nodiscard]] HANDLE Handle() const { return thread_.get(); }
    // Filled only when the registration succeeded.
    [[nodiscard]] const std::string& Name() const { return name_; }

  protected:
    virtual void Execute() = 0;

  private:
    static DWORD WINAPI Entry(void* self);

    std::atomic<bool> terminated_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> skipExecute_{false};
    std::string name_;
    UniqueKernelHandle thread_;
    DWORD threadId_ = 0;
};
