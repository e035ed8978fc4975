// What the entry asks of the first instance's windows. The back window
// implements these; until it exists, handover_recorder_win.cpp stands in.
#pragma once

#include <windows.h>

namespace zul {

// Creates the first instance's windows, the back window (class
// "ZUL Player Window Class") first, and announces "ZUL Player Ready!!!" once
// hand-overs can be taken. Throws when the program cannot run.
void CreateFirstInstanceForms(HINSTANCE instance);

// Opens the downloader window (the download list still holds sessions).
void OpenDownloaderAtStartUp();

// The shut-down after the message loop ended or an exception escaped it.
// Running it twice is harmless.
void ShutDownFirstInstance();

} // namespace zul
