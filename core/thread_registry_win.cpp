#include "core/thread_registry_win.h"

#include "core/machine_names.h"

TIThreadManager* ThreadManager = nullptr;

TIThreadManager::TIThreadManager(bool showErrors)
    : lock_(::CreateEventA(nullptr, FALSE, TRUE, zul::MachineName(kLockName).c_str())),
      showErrors_(showErrors) {}

TIThreadManager::~TIThreadManager() {
    // Registered threads belong to their owners; the raw-thread records are ours.
    threads_.Clear(false);
    apiThreads_.Clear(true);
    closures_.Clear();
    if (ThreadManager == this) ThreadManager = nullptr;
}

bool TIThreadManager::Lock() {
    return lock_ && ::WaitForSingleObject(lock_.get(), kLockWaitMs) == WAIT_OBJECT_0;
}

// Only after a successful Lock: setting the event hands the lock on, and a
// holder that never took it would let two holders in at once.
void TIThreadManager::Unlock() {
    ::SetEvent(lock_.get());
}

int TIThreadManager::Refuse() {
    if (showErrors_) ::MessageBoxA(nullptr, "Error add new thread at Thread Manager!", "Error", MB_OK);
    return -1;
}

int TIThreadManager::AddThread(TIRegThread* thread) {
    if (stopping_) return -1;
    if (!Lock()) return Refuse();
    threads_.Add(thread);
    Unlock();
    return 0;
}

int TIThreadManager::AddAPIThread(HANDLE thread, DWORD threadId) {
    if (stopping_) return -1;
    if (!Lock()) return Refuse();
    apiThreads_.Add(new APIThreadElem{thread, threadId});
    Unlock();
    return 0;
}

int TIThreadManager::AddShutDownClosure(const TShutDownClosure& closure) {
    if (stopping_) return -1;
    if (!Lock()) return Refuse();
    closures_.Add(closure);
    Unlock();
    return 0;
}

void TIThreadManager::RemoveThread(TIRegThread* thread) {
    if (!Lock()) return;
    for (std::int32_t i = 0; i < threads_.GetCount(); ++i) {
        if (threads_[i] == thread) {
            threads_.RemoveAt(i);
            break;
        }
    }
    Unlock();
}

void TIThreadManager::RemoveAPIThread(DWORD threadId) {
    if (!Lock()) return;
    for (std::int32_t i = 0; i < apiThreads_.GetCount(); ++i) {
        if (apiThreads_[i] && apiThreads_[i]->threadId == threadId) {
            apiThreads_.DeleteAt(i); // the record was made by AddAPIThread
            break;
        }
    }
    Unlock();
}

int TIThreadManager::CountLocked(int which) {
    if (!Lock()) return -1;
    const int n = which == 0   ? threads_.GetCount()
                  : which == 1 ? apiThreads_.GetCount()
                               : closures_.GetCount();
    Unlock();
    return n;
}

int TIThreadManager::GetThreadCount() {
    return CountLocked(0);
}
int TIThreadManager::GetAPIThreadCount() {
    return CountLocked(1);
}
int TIThreadManager::GetShutDownClosureCount() {
    return CountLocked(2);
}

namespace {

// Serves the calling thread's pending messages, so that ending threads that
// send to the main thread are answered. A WM_QUIT met here belongs to the
// caller's own loop and is put back.
void ProcessPendingMessages() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace

void TIThreadManager::StopAllThreads() {
    // From here on every new thread is refused, before any wait.
    stopping_ = true;
    if (!Lock()) return;
    try {
        for (std::int32_t i = 0; i < threads_.GetCount(); ++i) {
            TIRegThread* t = threads_[i];
            if (!t) continue;
            ::PostThreadMessageA(t->ThreadID(), WM_QUIT, 0, 0);
            t->Terminate();
        }
        for (std::int32_t i = 0; i < apiThreads_.GetCount(); ++i) {
            if (apiThreads_[i]) ::PostThreadMessageA(apiThreads_[i]->threadId, WM_QUIT, 0, 0);
        }
        for (std::int32_t i = 0; i < closures_.GetCount(); ++i)
            closures_[i](0);
    } catch (...) {
        // A failing closure ends the signalling; the waiting below still runs.
    }
    Unlock();

    // At most four passes of about 50 ms; closures are never removed, so with
    // one registered all four run.
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 0; i < 5; ++i) {
            ::Sleep(10);
            ProcessPendingMessages();
        }
        if (!Lock()) return;
        const int left = threads_.GetCount() + apiThreads_.GetCount() + closures_.GetCount();
        Unlock();
        if (left == 0) return;
    }
}

TIRegThread::TIRegThread(std::string name) {
    thread_.reset(::CreateThread(nullptr, 0, Entry, this, CREATE_SUSPENDED, &threadId_));
    if (!ThreadManager) {
        Terminate();
        return;
    }
    if (ThreadManager->AddThread(this) != 0) {
        Terminate();
        return;
    }
    name_ = std::move(name);
}

TIRegThread::~TIRegThread() {
    if (ThreadManager) ThreadManager->RemoveThread(this);
    if (!thread_) return;
    // A thread that frees itself when its work is done is destroyed on its
    // own thread: it has returned from Execute's work and cannot wait for
    // itself. Its handle closes; the system thread ends on its own.
    if (::GetCurrentThreadId() == threadId_) {
        Terminate();
        return;
    }
    if (!started_.exchange(true)) {
        // Never started: let the system thread end without running Execute.
        skipExecute_ = true;
        ::ResumeThread(thread_.get());
    }
    Terminate();
    // The thread runs on this object: it cannot be freed under it. Owners
    // stop their threads first; this wait is the guard, not the plan.
    ::WaitForSingleObject(thread_.get(), INFINITE);
}

void TIRegThread::Start() {
    if (thread_ && !started_.exchange(true)) ::ResumeThread(thread_.get());
}

bool TIRegThread::WaitFor(DWORD timeoutMs) {
    if (!thread_) return true;
    if (!started_) return false; // Execute has not begun; nothing to wait for yet
    return ::WaitForSingleObject(thread_.get(), timeoutMs) == WAIT_OBJECT_0;
}

DWORD WINAPI TIRegThread::Entry(void* self) {
    auto* t = static_cast<TIRegThread*>(self);
    if (t->skipExecute_) return 0;
    try {
        t->Execute();
    } catch (...) {
        // Nothing crosses a thread entry; a worker that fails just ends.
    }
    return 0;
}
