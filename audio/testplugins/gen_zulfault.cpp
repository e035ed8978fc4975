// Test general-purpose plug-in whose config entry faults: it writes through a
// null pointer.
#include <windows.h>

#include "audio/plugin_abi.h"
#include "audio/testplugins/plugin_log_win.h"

namespace {

winampGeneralPurposePlugin g_plugin;

int ZUL_PLUGIN_CALL Init() {
    testplugin::Log("ZUL_PLUGIN_LOG", "fault init");
    return 0;
}

void ZUL_PLUGIN_CALL Config() {
    testplugin::Log("ZUL_PLUGIN_LOG", "fault config");
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

void ZUL_PLUGIN_CALL Quit() {
    testplugin::Log("ZUL_PLUGIN_LOG", "fault quit");
}

} // namespace

extern "C" winampGeneralPurposePlugin* ZUL_PLUGIN_CALL winampGetGeneralPurposePlugin() {
    g_plugin.version = 0x10;
    g_plugin.description = "Faulting config";
    g_plugin.init = &Init;
    g_plugin.config = &Config;
    g_plugin.quit = &Quit;
    return &g_plugin;
}
