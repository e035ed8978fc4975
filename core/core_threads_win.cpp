#include "core/core_threads_win.h"

#include "core/back_window_win.h"

// The thread registry and the download manager belong to their own owners'
// units; until those join the program no thread registers, so stopping them
// has nothing to signal and says so.
namespace zul {

void CreateThreadRegistry() {}
void StopRegisteredThreads() { RecordEvent("threads-stopped 0"); }
void FreeThreadRegistry() {}
void StartActiveThread() {}
void CreateDownloadManager() {}
void FreeDownloadManager() {}

} // namespace zul
