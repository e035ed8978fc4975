#include "core/util/ipath_win.h"

#include "core/util/handle_win.h"
#include "core/util/ipath.h"

#include <windows.h>

#include <vector>

std::string AnsiUpperCase(std::string_view text) {
    std::string r(text);
    if (!r.empty()) CharUpperBuffA(r.data(), static_cast<DWORD>(r.size()));
    return r;
}

std::string ExpandShortComponents(std::string_view path) {
    std::string built;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t next = path.find('\\', pos);
        // The first component has no leading backslash; every later one has.
        std::size_t end = next == std::string_view::npos ? path.size() : next;
        if (pos == 0) {
            built.assign(path.substr(0, end));
        } else {
            built += '\\';
            built.append(path.substr(pos, end - pos));
        }
        if (built.find('~') != std::string::npos) {
            WIN32_FIND_DATAA fd;
            UniqueFind find(FindFirstFileA(built.c_str(), &fd));
            if (!find.valid()) return std::string(path);
            built.resize(built.size() - (end - pos));
            built += fd.cFileName;
        }
        if (next == std::string_view::npos) break;
        pos = next + 1;
    }
    return built;
}

namespace {
// The running executable's full file name. The module name has no fixed limit
// here: a cut name would give a wrong folder.
std::string ModuleFileName() {
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::string();
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.begin(), buf.end());
}
} // namespace

std::string GetProgramFolder() {
    std::string exe = ModuleFileName();
    auto slash = exe.rfind('\\');
    std::string folder = slash == std::string::npos ? std::string() : exe.substr(0, slash);
    return AnsiUpperCase(ExpandShortComponents(folder));
}

std::string ExecutableFolder() {
    std::string exe = ModuleFileName();
    auto slash = exe.find_last_of('\\');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

void InitPathFolders() {
    SetPathUpperCase(&AnsiUpperCase);
    SetProgramFolder(GetProgramFolder());
}
