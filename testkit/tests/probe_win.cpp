// A program for the harness's own tests:
//   testkit_probe report <file>   writes what it got from its starter (the test
//                                 seam, a variable, a machine-wide name), ends 7
//   testkit_probe hold <name>     holds the mutex of that machine-wide name and
//                                 shows a window of class TestkitProbeWindow
//                                 until it is closed (ends 3) or killed
#include "core/machine_names.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string Variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "-";
}

LRESULT CALLBACK ProbeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        ::PostQuitMessage(3);
        return 0;
    }
    return ::DefWindowProcA(w, msg, wp, lp);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "report") == 0) {
        std::ofstream(argv[2], std::ios::binary) << "seams=" << Variable("ZUL_TEST_SEAMS") << "\n"
                                                 << "extra=" << Variable("ZUL_KIT_EXTRA") << "\n"
                                                 << "name=" << zul::MachineName("kit object") << "\n";
        return 7;
    }
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
        HANDLE m = ::CreateMutexA(nullptr, TRUE, zul::MachineName(argv[2]).c_str());
        WNDCLASSA wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "TestkitProbeWindow";
        ::RegisterClassA(&wc);
        ::CreateWindowExA(0, wc.lpszClassName, "probe", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                          wc.hInstance, nullptr);
        MSG msg;
        while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageA(&msg);
        ::CloseHandle(m);
        return static_cast<int>(msg.wParam);
    }
    return 2;
}
