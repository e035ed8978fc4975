#include <windows.h>

#include <fstream>
#include <sstream>

#include "net/url_texts.h"

namespace zul::net {

namespace {
std::string ProgramFolder() {
    char path[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string p(path, n);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}
} // namespace

std::string GetErrorMessage(int number) {
    // Read on every call: the file may be replaced while the program runs.
    std::ifstream f(ProgramFolder() + "\\data\\errors.ini", std::ios::binary);
    if (!f) return "kuKu";
    std::stringstream ss;
    ss << f.rdbuf();
    return LookupErrorText(ss.str(), number);
}

} // namespace zul::net
