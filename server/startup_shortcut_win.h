// The Startup shortcut "Z.U.L. Server.lnk" that starts ZULServer at logon.
#pragma once

#include <string>

namespace zulserver {

// The Startup folder from HKCU ...\Explorer\Shell Folders "Startup"; empty when unreadable.
[[nodiscard]] std::string StartupFolder();
[[nodiscard]] bool IsStartupShortcutPresent();
// Creates the shortcut to ZULServer.exe in the running program's folder; failures are silent.
void AddServerShortcut(const std::string& program_folder);
[[nodiscard]] bool RemoveServerShortcut();

} // namespace zulserver
