#include "core/core_threads_win.h"

#include "core/back_window_win.h"
#include "core/thread_registry_win.h"
#include "download/download_manager_win.h"

namespace {

// The central server's session thread arrives with the playlist model's
// network client. Until then the thread only lives as the registered thread
// the back window starts and the registry stops: it talks to no server.
class TActiveThread : public TIRegThread {
  public:
    TActiveThread() : TIRegThread("TActiveThread") { Start(); }
    ~TActiveThread() override {
        Terminate();
        (void)WaitFor(15000);
    }

  protected:
    void Execute() override {
        while (!Terminated()) {
            MSG m;
            // WM_QUIT from the registry ends the thread as well as the flag does.
            if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_QUIT) break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLPOSTMESSAGE);
        }
        RecordEvent("active-thread-ended");
    }
};

} // namespace

TActiveThread* ActiveThread = nullptr;

namespace zul {

void CreateThreadRegistry() {
    if (!ThreadManager) ThreadManager = new TIThreadManager(false);
}

void StopRegisteredThreads() {
    if (!ThreadManager) return;
    ThreadManager->StopAllThreads();
    RecordEvent("threads-stopped");
}

void FreeThreadRegistry() {
    TIThreadManager* old = ThreadManager;
    ThreadManager = nullptr;
    delete old;
}

// The session thread is never freed by the back window: the registry's stop
// ends it (it is left to the process's end like the rest of the running threads).
void StartActiveThread() {
    if (!ActiveThread) ActiveThread = new TActiveThread();
}

void CreateDownloadManager() {
    if (!DownloadManager) DownloadManager = new TDownloadManager();
}

void FreeDownloadManager() {
    TDownloadManager* old = DownloadManager;
    DownloadManager = nullptr;
    delete old;
}

} // namespace zul
