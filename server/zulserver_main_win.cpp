// ZULServer.exe: the tray program around the peer server. No visible window:
// a hidden tool window owns the tray icon and its menu; WM_QUIT from outside
// (uninstall) or "Shut Down " ends the message loop; the end of the Windows
// session stops every connection first.
#include "core/machine_names.h"
#include "core/util/handle_win.h"
#include "server/server_messages.h"
#include "server/server_program_win.h"
#include "server/startup_shortcut_win.h"
#include "core/util/ini_image.h"

#include <shellapi.h>

#include <memory>
#include <string>

namespace {

using namespace zulserver;

constexpr UINT kTrayIconId = 24710;
constexpr const char* kWindowClass = "Z.U.L. Server Window Class";
constexpr const char* kRunningMutex = "ZULServer program running!";

enum MenuId : UINT { kIdAbout = 1, kIdHelp, kIdStartup, kIdShutDown };

ServerProgram* g_program = nullptr;
HMENU g_menu = nullptr;

void ShowTrayMenu(HWND w) {
    POINT p{};
    ::GetCursorPos(&p);
    ::CheckMenuItem(g_menu, kIdStartup,
                    MF_BYCOMMAND | (IsStartupShortcutPresent() ? MF_CHECKED : MF_UNCHECKED));
    ::SetForegroundWindow(w);
    ::TrackPopupMenu(g_menu, TPM_LEFTBUTTON, p.x, p.y, 0, w, nullptr);
    ::PostMessageA(w, WM_NULL, 0, 0);
}

void RunHelp() {
    // Quoted, so a program folder with blanks stays one argument.
    std::string cmd = "hh.exe \"" + g_program->ProgramFolder() + "\\Zul.chm::/Zul_server.htm\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION pi{};
    if (::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
}

LRESULT CALLBACK TrayWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        switch (msg) {
        case WM_ZUL_SERVER_TRAY:
            if (lp == WM_RBUTTONDOWN) ShowTrayMenu(w);
            break;
        case WM_COMMAND:
            switch (LOWORD(wp)) {
            case kIdAbout:
                ServerMessageBox(w,
                                 " Z.U.L. Player Server version 1.8 \r\n"
                                 " Program provides an access to your shared playlists. \r\n"
                                 " Right-click the tray icon to shut the server down. ",
                                 "ZULServer About", MB_OK);
                return 0;
            case kIdHelp:
                RunHelp();
                return 0;
            case kIdStartup:
                // The click does not change the check mark: the next opening shows the new state.
                if (IsStartupShortcutPresent())
                    (void)RemoveServerShortcut();
                else
                    AddServerShortcut(g_program->ProgramFolder());
                return 0;
            case kIdShutDown:
                ::DestroyWindow(w);
                return 0;
            }
            break;
        case WM_ZUL_SERVER_ALARM: {
            std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(lp));
            ServerMessageBox(w, *text, "Attansion!!!", MB_OK);
            return 0;
        }
        case WM_QUERYENDSESSION:
            g_program->StopProcessors();
            ::PostQuitMessage(0);
            return TRUE;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        }
    } catch (...) {
        // Nothing escapes the window procedure; the message is simply not handled.
    }
    return ::DefWindowProcA(w, msg, wp, lp);
}

bool SharedListsPresent(ServerProgram& program) {
    TMemIniFile ini(program.NetInfPath());
    if (!ini.ReadSection("Shared Lists").empty()) return true;
    ServerMessageBox(nullptr, "Shared playlists not found. There is no sense to start ZULServer!",
                     "ZULServer", MB_OK);
    (void)RemoveServerShortcut();
    return false;
}

HICON LoadTrayIcon(const std::string& folder) {
    const std::string path = folder + "\\Data\\Server.ico";
    if (HICON icon =
            static_cast<HICON>(::LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)))
        return icon;
    return ::LoadIconA(nullptr, IDI_APPLICATION);
}

int RunServer(HINSTANCE instance) {
    WSADATA wsa{};
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
    ServerProgram program(ProgramFolderOfModule());
    g_program = &program;
    if (!program.Start()) {
        ServerMessageBox(nullptr,
                         "Server already running or TCP/IP protocol not installed. \r\n Can not run SERVER!",
                         "ZUL Server", MB_OK);
        return 0;
    }
    if (!SharedListsPresent(program)) return 0;

    // The presence marker for ZULPlayer and uninstall, held until the process ends.
    UniqueKernelHandle running(::CreateMutexA(nullptr, TRUE, zul::MachineName(kRunningMutex).c_str()));

    WNDCLASSA wc{};
    wc.lpfnWndProc = TrayWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    ::RegisterClassA(&wc);
    HWND w = ::CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, "<template>", WS_POPUP, 737, 289, 1, 1,
                               nullptr, nullptr, instance, nullptr);
    if (!w) return 0;
    program.SetAlarmWindow(w);

    g_menu = ::CreatePopupMenu();
    ::AppendMenuA(g_menu, MF_STRING, kIdAbout, "About");
    ::AppendMenuA(g_menu, MF_STRING, kIdHelp, "Help");
    ::AppendMenuA(g_menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(g_menu, MF_STRING | MF_CHECKED, kIdStartup, "Load on Startup");
    ::AppendMenuA(g_menu, MF_STRING, kIdShutDown, "Shut Down ");

    NOTIFYICONDATAA nid{};
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
    nid.hWnd = w;
    nid.uID = kTrayIconId;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_ZUL_SERVER_TRAY;
    nid.hIcon = LoadTrayIcon(program.ProgramFolder());
    lstrcpynA(nid.szTip, "Z.U.L. Server", sizeof nid.szTip);
    ::Shell_NotifyIconA(NIM_ADD, &nid);
    // The background upkeep starts once the server is up and marked present.
    program.StartActiveThread();

    MSG m;
    while (::GetMessageA(&m, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }

    program.SetAlarmWindow(nullptr);
    ::Shell_NotifyIconA(NIM_DELETE, &nid);
    if (::IsWindow(w)) ::DestroyWindow(w);
    ::DestroyMenu(g_menu);
    // Connections end with the process, as the peers expect of a closing server;
    // shutting their sockets first lets each thread leave its wait at once.
    program.StopProcessors();
    g_program = nullptr;
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    try {
        return RunServer(instance);
    } catch (...) {
        return 0;
    }
}
