#include "app/core_threads_win.h"

#include "app/back_window_win.h"
#include "app/zul_manager_win.h"
#include "core/message_form_win.h"
#include "core/thread_registry_win.h"
#include "download/download_manager_win.h"
#include "download/downloader_form_win.h"
#include "playlist/session_thread_win.h"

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
    if (!ActiveThread)
        ActiveThread = new TActiveThread(BackWindowHandle, [] { RecordEvent("active-thread-ended"); });
}

void CreateDownloadManager() {
    if (DownloadManager) return;
    DownloadManager = new TDownloadManager();
    // The downloader window is one of the applications (kind 1).
    DownloaderAppRegistry registry;
    registry.add = [](vcl::TForm* window) {
        if (!ZULManager) return;
        ZULManager->AddAppForm(window, 1);
        window->Show();
    };
    registry.remove = [](vcl::TForm* window) {
        if (ZULManager) ZULManager->RemoveAppForm(window);
    };
    SetDownloaderAppRegistry(std::move(registry));
}

void FreeDownloadManager() {
    TDownloadManager* old = DownloadManager;
    if (!old) return;
    // Workers end first (bounded); one that does not keeps the window and
    // the manager it uses, left to the process's end.
    if (!old->StopWorkers(10000)) {
        RecordEvent("download-workers-left");
        return;
    }
    delete Form9;
    SetDownloaderAppRegistry({});
    DownloadManager = nullptr;
    delete old;
}

} // namespace zul
