// Test general-purpose plug-in whose config entry faults: it writes through a
// null pointer.
#include <windows.h>

#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/winamp_plugin.h"

namespace {

winampGeneralPurposePlugin g_plugin;

int __cdecl Init() {
    testplugin::Log("ZUL_PLUGIN_LOG", "fault init");
    return 0;
}

void __cdecl Config() {
    testplugin::Log("ZUL_PLUGIN_LOG", "fault config");
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

void __cdecl Quit() {
    testplugin::Log("ZUL_PLUGIN_LOG", "fault quit");
}

} // namespace

extern "C" winampGeneralPurposePlugin* __cdecl winampGetGeneralPurposePlugin() {
    g_plugin.version = 0x10;
    g_plugin.description = const_cast<char*>("Faulting config");
    g_plugin.init = &Init;
    g_plugin.config = &Config;
    g_plugin.quit = &Quit;
    return &g_plugin;
}
