#include "core/gleaner_win.h"

#include "core/message_form_win.h"
#include "core/util/ipath.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace {

using SetBlockCall = void(__stdcall*)(const char* url, unsigned char flag);
using ResetBlockCall = void(__stdcall*)(const char* url);

// One look-up per call: the function found, or that the library is missing
// (then the user is told once, and the callers get 0 from then on).
struct Binding {
    std::once_flag once;
    FARPROC call = nullptr;
    bool missing = false;
};

std::string LibraryPath() {
    char name[490] = "";
    const std::string folder = ProgramFolder();
    const std::string ini = folder + "\\options.ini";
    ::GetPrivateProfileStringA("Web Gleaner", "DLLName", "WGlean.dll", name, sizeof name, ini.c_str());
    return zul::GleanerLibraryPath(folder, name);
}

void Bind(Binding& b, const char* exportName) {
    std::call_once(b.once, [&] {
        const std::string path = LibraryPath();
        const HMODULE library = path.empty() ? nullptr : ::LoadLibraryA(path.c_str());
        if (!library) {
            b.missing = true;
            // Posted: a worker that asks does not wait for the user.
            PostMainMessageBox(0, "Can not load wglean.dll", "ZUL Player", 0, 0);
            return;
        }
        b.call = ::GetProcAddress(library, exportName);
    });
}

} // namespace

namespace zul {

std::string GleanerLibraryPath(const std::string& programFolder, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:") != std::string::npos)
        return {};
    return programFolder + "\\" + name;
}

} // namespace zul

int SetGleanerBlockURL(const std::string& url, int flag) {
    if (url.empty()) return 1;
    static Binding b;
    Bind(b, "ICSetBlockURL");
    if (b.missing) return 0;
    if (b.call) reinterpret_cast<SetBlockCall>(b.call)(url.c_str(), static_cast<unsigned char>(flag));
    return 1;
}

int ResetGleanerBlockURL(const std::string& url) {
    if (url.empty()) return 1;
    static Binding b;
    Bind(b, "ICResetBlockURL");
    if (b.missing) return 0;
    if (b.call) reinterpret_cast<ResetBlockCall>(b.call)(url.c_str());
    return 1;
}
