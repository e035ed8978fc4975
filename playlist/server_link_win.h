// The user's side of sharing on Win32: the Startup shortcut that starts
// ZULServer at logon ("Z.U.L. Server.lnk") and starting ZULServer when it is
// not running (its presence mutex "ZULServer program running!" is absent).
#pragma once

#include "playlist/library_env.h"

#include <string>

namespace sharing {

inline constexpr char kServerRunningMutex[] = "ZULServer program running!";
inline constexpr char kShortcutName[] = "\\Z.U.L. Server.lnk";

// HKCU ...\Explorer\Shell Folders "Startup"; empty when it cannot be read.
[[nodiscard]] std::string StartupFolder();
// Makes and saves a shell link; failures are silent.
void CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& description);
// The shortcut to ZULServer.exe beside the running program (replaces an old one).
void AddServerShortcut();
// Deletes the shortcut; true when a file was deleted.
[[nodiscard]] bool RemoveServerShortcut();
[[nodiscard]] bool IsServerShortcutPresent();
[[nodiscard]] bool IsServerRunning();
// Starts programFolder\ZULServer.exe when the server is not running; true
// when it was started here.
bool StartServerIfIdle(const std::string& programFolder);
// Fills the library's sharing hooks with the above (the program folder of
// the library for the server to start).
void InstallSharingHooks(plist::LibraryHooks& hooks);

} // namespace sharing
