#include "server/startup_shortcut_win.h"

#include "playlist/server_link_win.h"

namespace zulserver {

std::string StartupFolder() {
    return sharing::StartupFolder();
}

bool IsStartupShortcutPresent() {
    return sharing::IsServerShortcutPresent();
}

void AddServerShortcut(const std::string& program_folder) {
    const std::string folder = sharing::StartupFolder();
    if (folder.empty()) return;
    sharing::CreateShellLink(folder + sharing::kShortcutName, program_folder + "\\ZULServer.exe", ".");
}

bool RemoveServerShortcut() {
    return sharing::RemoveServerShortcut();
}

} // namespace zulserver
