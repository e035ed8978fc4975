// The core objects that come from the thread registry's owner and the download
// manager's, made and freed by the back window in its order.
#pragma once

namespace zul {

void CreateThreadRegistry();
// Stops every registered thread (bounded; no thread is forced to end).
void StopRegisteredThreads();
void FreeThreadRegistry();
void StartActiveThread();
void CreateDownloadManager();
void FreeDownloadManager();

} // namespace zul
