// Stand-in for the back window until it lands: a small window of the back
// window's class that takes hand-overs from second instances and records them.
//
// Each message it receives is shown in the window and, when the environment
// variable ZUL_HANDOVER_LOG names a file, appended to it as one line:
//   "1352 <wParam> <command line from the clipboard>"
//   "555 <wParam>"
//   "downloader"                 (the start-up found download sessions)
// Tests read that file back. Closing the window is the last application
// closing: the instance marks itself as closing and ends its message loop.
#include "core/util/handle_win.h" // before windows.h: it brings winsock2.h

#include "core/first_instance_win.h"
#include "core/instance_names.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace zul {
namespace {

HANDLE readyMutex = nullptr;   // held to the end of the process
HANDLE closingMutex = nullptr; // held to the end of the process
std::string lastRecord = "Waiting for hand-overs.";

void Record(HWND window, const std::string& line) {
    lastRecord = line;
    if (window) ::InvalidateRect(window, nullptr, TRUE);
    char logPath[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableA("ZUL_HANDOVER_LOG", logPath, sizeof logPath);
    if (n == 0 || n >= sizeof logPath) return;
    UniqueKernelHandle log(::CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    (void)::WriteFile(log.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string ReadHandOverText(HWND window) {
    std::string text;
    const UINT format = ::RegisterClipboardFormatA(kHandOverClipboardFormat);
    if (!format || !::OpenClipboard(window)) return text;
    if (HANDLE data = ::GetClipboardData(format)) {
        const SIZE_T size = ::GlobalSize(data);
        if (const char* p = static_cast<const char*>(::GlobalLock(data))) {
            SIZE_T len = 0;
            while (len < size && p[len] != '\0') ++len; // never past the block
            text.assign(p, len);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

LRESULT CALLBACK RecorderProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        switch (msg) {
            case kWmHandOverCommandLine:
                Record(window, "1352 " + std::to_string(static_cast<long long>(static_cast<INT_PTR>(wParam))) + " " +
                                   ReadHandOverText(window));
                return 0;
            case kWmActivateInstance:
                Record(window, "555 " + std::to_string(static_cast<long long>(wParam)));
                ::SetForegroundWindow(window);
                return 0;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = ::BeginPaint(window, &ps);
                RECT r;
                ::GetClientRect(window, &r);
                ::InflateRect(&r, -8, -8);
                ::DrawTextA(dc, lastRecord.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
                ::EndPaint(window, &ps);
                return 0;
            }
            case WM_DESTROY:
                // The last application closes: a new start waits until this
                // process has gone.
                if (!closingMutex) closingMutex = ::CreateMutexA(nullptr, TRUE, kMutexGoesToClose);
                ::PostQuitMessage(0);
                return 0;
            default: break;
        }
    } catch (...) {
        // Nothing may cross the window procedure; a failed record is dropped.
        return 0;
    }
    return ::DefWindowProcA(window, msg, wParam, lParam);
}

} // namespace

void CreateFirstInstanceForms(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kBackWindowClass;
    if (!::RegisterClassA(&wc)) throw std::runtime_error("cannot register the main window class");
    HWND window = ::CreateWindowExA(0, kBackWindowClass, "ZULPlayer", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 420, 140, nullptr, nullptr, instance, nullptr);
    if (!window) throw std::runtime_error("cannot create the main window");
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    readyMutex = ::CreateMutexA(nullptr, TRUE, kMutexReady);
}

void OpenDownloaderAtStartUp() { Record(::FindWindowA(kBackWindowClass, nullptr), "downloader"); }

void ShutDownFirstInstance() {}

} // namespace zul
