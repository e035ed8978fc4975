// Start-up wiring of what other libraries leave to the program: their message
// boxes go to the program's own box (TMessageForm, shown on the main thread
// whatever thread asks), and their services to the program's objects.
#pragma once

// Installed by the back window once its window exists; removed when it frees
// the core, so nothing reaches a box after the back window has gone.
void InstallLibraryHooks();
void RemoveLibraryHooks();

// Test seam: the playlist library and the picture code report a message each,
// from a worker thread.
void RaiseLibraryMessagesForTest();
