#include "core/core_threads_win.h"

#include "core/back_window_win.h"
#include "download/download_manager_win.h"

// The thread registry belongs to its own owner's unit; until it joins the
// program no thread registers, so stopping them has nothing to signal.
namespace zul {

void CreateThreadRegistry() {}
void StopRegisteredThreads() { RecordEvent("threads-stopped 0"); }
void FreeThreadRegistry() {}
void StartActiveThread() {}
void CreateDownloadManager() {
    if (!DownloadManager) DownloadManager = new TDownloadManager();
}
void FreeDownloadManager() {
    TDownloadManager* old = DownloadManager;
    DownloadManager = nullptr;
    delete old;
}

} // namespace zul
