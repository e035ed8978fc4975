// What our test plug-ins share: a line appended to the log file that an
// environment variable names (nothing when it is not set). Plug-ins write
// their own records there so that the tests see what the host gave them.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace testplugin {

inline std::string Env(const char* name) {
    char buf[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n && n < sizeof buf ? std::string(buf, n) : std::string();
}

inline void Log(const char* variable, const std::string& line) {
    const std::string path = Env(variable);
    if (path.empty()) return;
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
    }
}

} // namespace testplugin
