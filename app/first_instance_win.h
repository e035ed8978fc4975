// What the entry asks of the first instance's windows. The back window
// implements these (first_instance_win.cpp).
#pragma once

#include <windows.h>

namespace zul {

// Creates the first instance's windows, the back window (class
// "ZUL Player Window Class") first, and announces "ZUL Player Ready!!!" once
// hand-overs can be taken. Throws when the program cannot run.
void CreateFirstInstanceForms(HINSTANCE instance);

// Opens the downloader window (the download list still holds sessions).
void OpenDownloaderAtStartUp();

// Runs the message loop until the last application has closed. An exception
// that a window procedure raised comes out of here (as the int -1).
void RunFirstInstanceLoop();

// The shut-down after the message loop ended or an exception escaped it.
// Running it twice is harmless. After an exception nothing more is freed: the
// entry ends the process at once.
void ShutDownFirstInstance(bool afterException);

} // namespace zul
