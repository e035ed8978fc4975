// A stand-in of the URL-catching browser add-on for the tests: each call is
// appended as a line to gleaner.log beside the library.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HMODULE self = nullptr;

void Log(const std::string& line) {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(self, path, MAX_PATH);
    std::string log = path;
    log = log.substr(0, log.find_last_of('\\') + 1) + "gleaner.log";
    if (FILE* f = std::fopen(log.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}

extern "C" void __stdcall ICSetBlockURL(const char* url, unsigned char flag) {
    Log(std::string("set ") + url + " " + std::to_string(flag));
}

extern "C" void __stdcall ICResetBlockURL(const char* url) {
    Log(std::string("reset ") + url);
}
