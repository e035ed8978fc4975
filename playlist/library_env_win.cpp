#include "playlist/library_env.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace plist {

std::string DefaultProgramFolder() {
    char buf[MAX_PATH * 2];
    const DWORD n = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return {};
    std::string p(buf, n);
    p = p.substr(0, p.rfind('\\'));
    std::transform(p.begin(), p.end(), p.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return p;
}

} // namespace plist
