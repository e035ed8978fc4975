// A program for the harness's own tests:
//   testkit_probe report <file>   writes what it got from its starter (the test
//                                 seam, a variable, a machine-wide name), ends 7
//   testkit_probe hold <name>     holds the mutex of that machine-wide name and
//                                 shows a window of class TestkitProbeWindow
//                                 until it is closed (ends 3) or killed
//   testkit_probe server <ms> <log>
//                                 stands for a ZULServer that is slow to close:
//                                 its presence mutex and tray window class;
//                                 WM_QUIT ends it <ms> later (ends 4), -1
//                                 never (it runs until killed); "quit" goes
//                                 into the log when WM_QUIT arrives
//   testkit_probe append <log> <text>
//                                 appends the text and a line end to the log
//                                 (ends 5): a program the shell starts
//   testkit_probe press <caption> <button text>
//                                 clicks the button of that text in the top
//                                 window of that caption, as a user does (ends
//                                 6; 1 when there is no such button): scripts
//                                 drive a program's window with it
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

struct Wanted {
    const char* text;
    HWND found;
};

BOOL CALLBACK FindButton(HWND w, LPARAM lp) {
    auto* wanted = reinterpret_cast<Wanted*>(lp);
    char cls[64] = "", text[256] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    ::GetWindowTextA(w, text, sizeof text);
    if (::lstrcmpiA(cls, "Button") == 0 && std::strcmp(text, wanted->text) == 0 && ::IsWindowVisible(w)) {
        wanted->found = w;
        return FALSE;
    }
    return TRUE;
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
    if (argc == 4 && std::strcmp(argv[1], "server") == 0) {
        const long linger = std::atol(argv[2]);
        HANDLE m = ::CreateMutexA(nullptr, TRUE, zul::MachineName("ZULServer program running!").c_str());
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "Z.U.L. Server Window Class";
        ::RegisterClassA(&wc);
        ::CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "<template>", WS_POPUP, 0, 0, 1, 1, nullptr,
                          nullptr, wc.hInstance, nullptr);
        MSG msg;
        for (;;) {
            while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessageA(&msg);
            std::ofstream(argv[3], std::ios::binary | std::ios::app) << "quit\n";
            if (linger >= 0) break;
        }
        ::Sleep(static_cast<DWORD>(linger));
        ::CloseHandle(m);
        return 4;
    }
    if (argc == 4 && std::strcmp(argv[1], "append") == 0) {
        std::ofstream(argv[2], std::ios::binary | std::ios::app) << argv[3] << "\n";
        return 5;
    }
    if (argc == 4 && std::strcmp(argv[1], "press") == 0) {
        HWND top = ::FindWindowA(nullptr, argv[2]);
        Wanted wanted{argv[3], nullptr};
        if (top) ::EnumChildWindows(top, FindButton, reinterpret_cast<LPARAM>(&wanted));
        if (!wanted.found) return 1;
        ::SendMessageA(wanted.found, BM_CLICK, 0, 0);
        return 6;
    }
    return 2;
}
