// Test general-purpose plug-in that talks to the host as to Winamp's main
// window. Its config entry sends, to the parent window it was given, the
// requests listed in ZUL_GEN_REQUESTS (blank-separated; "N" is WM_WA_IPC with
// code N and wParam 0, "N:W" with wParam W, "name:TEXT" the characters of
// TEXT through request 100, "copy:TEXT" TEXT by WM_COPYDATA 100, "cmd:N" a
// posted WM_COMMAND N) and logs each answer to ZUL_PLUGIN_LOG.
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/winamp_plugin.h"

namespace {

winampGeneralPurposePlugin g_plugin;

int __cdecl Init() {
    testplugin::Log("ZUL_PLUGIN_LOG", "gen init parent=" + std::to_string(g_plugin.hwndParent != nullptr));
    return 0;
}

void __cdecl Config() {
    HWND host = g_plugin.hwndParent;
    std::istringstream in(testplugin::Env("ZUL_GEN_REQUESTS"));
    std::string item;
    while (in >> item) {
        const auto colon = item.find(':');
        const std::string head = item.substr(0, colon),
                          rest = colon == std::string::npos ? "" : item.substr(colon + 1);
        LRESULT answer = 0;
        if (head == "name") {
            for (char c : rest)
                SendMessageA(host, WM_WA_IPC, static_cast<unsigned char>(c), 100);
            answer = SendMessageA(host, WM_WA_IPC, 0, 100);
        } else if (head == "copy") {
            COPYDATASTRUCT cd{100, static_cast<DWORD>(rest.size()), const_cast<char*>(rest.data())};
            answer = SendMessageA(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cd));
        } else if (head == "cmd") {
            answer = PostMessageA(host, WM_COMMAND, std::strtoul(rest.c_str(), nullptr, 10), 0);
        } else {
            const WPARAM w = rest.empty() ? 0 : std::strtoul(rest.c_str(), nullptr, 10);
            answer = SendMessageA(host, WM_WA_IPC, w, std::strtol(head.c_str(), nullptr, 10));
        }
        testplugin::Log("ZUL_PLUGIN_LOG",
                        "gen " + item + " = " + std::to_string(static_cast<long long>(answer)));
    }
}

void __cdecl Quit() {
    testplugin::Log("ZUL_PLUGIN_LOG", "gen quit");
}

} // namespace

extern "C" winampGeneralPurposePlugin* __cdecl winampGetGeneralPurposePlugin() {
    g_plugin.version = 0x10;
    g_plugin.description = const_cast<char*>("");
    g_plugin.init = &Init;
    g_plugin.config = &Config;
    g_plugin.quit = &Quit;
    return &g_plugin;
}
