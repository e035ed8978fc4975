#include "core/help_win.h"

#include "core/util/ipath_win.h"

#include <windows.h>

std::string HelpCommandLine(const std::string& programFolder, const std::string& topic) {
    return "hh.exe \"" + programFolder + "\\Zul.chm" + topic + "\"";
}

bool RunHelp(const std::string& topic) {
    std::string cmd = HelpCommandLine(GetProgramFolder(), topic);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}
