// The shell's folder browser: the one box through which the program asks for
// a folder (downloads, plug-ins, the open dialog's folder page).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The folder the user chose (a file system folder), or nothing when the box
// was cancelled or the choice has no path.
std::optional<std::string> PickFolder(HWND owner, const std::string& title);
