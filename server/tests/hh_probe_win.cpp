// Stands in for the help viewer in a test's program folder: writes the command
// line it was started with to hh_args.txt beside itself and ends.
#include <windows.h>

#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    std::string out(self);
    out.erase(out.find_last_of('\\') + 1);
    out += "hh_args.txt";
    std::ofstream f(out, std::ios::binary);
    f << ::GetCommandLineA();
    return f ? 0 : 1;
}
