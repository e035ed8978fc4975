#include "testkit/env_win.h"

#include <windows.h>

#include <vector>

namespace zul::testkit {

std::string Env(const char* name) {
    const DWORD n = ::GetEnvironmentVariableA(name, nullptr, 0);
    if (n == 0) return {};
    std::vector<char> buf(n);
    const DWORD got = ::GetEnvironmentVariableA(name, buf.data(), n);
    return got < n ? std::string(buf.data(), got) : std::string();
}

std::filesystem::path BinDir() {
    char p[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, p, MAX_PATH);
    return std::filesystem::path(p).parent_path();
}

std::string WinePath(const std::string& unixPath) {
    if (unixPath.empty() || unixPath[0] != '/') return unixPath;
    std::string win = "Z:" + unixPath;
    for (char& c : win)
        if (c == '/') c = '\\';
    return win;
}

std::filesystem::path BinaryDir() {
    return WinePath(Env("ZUL_BINARY_DIR"));
}

std::filesystem::path SourceDir() {
    return WinePath(Env("ZUL_SOURCE_DIR"));
}

std::filesystem::path CaptureFile() {
    return WinePath(Env("ZUL_SOUND_CAPTURE"));
}

} // namespace zul::testkit
