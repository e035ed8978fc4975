// Test visualisation plug-in: module 0 "Recorder" writes, on each Render, one
// line to ZUL_VIS_LOG: the tick count, the format it was given, the sums of
// its two spectrum and two waveform rows (576 bytes each), and the location
// its parent window answers to request 211 (from the visualisation thread, as
// modules that show the title do). Init and Quit are logged too. Module 1
// "Failing init" answers its Init with 1.
#include <windows.h>

#include <cstdio>
#include <string>

#include "audio/audio_messages.h"
#include "audio/plugin_abi.h"
#include "audio/testplugins/plugin_log_win.h"

namespace {

void ZUL_PLUGIN_CALL Config(winampVisModule*) {}
int ZUL_PLUGIN_CALL Init(winampVisModule* m) {
    testplugin::Log("ZUL_VIS_LOG", std::string("init ") + m->description + " rate=" +
                                       std::to_string(m->sRate) + " nch=" + std::to_string(m->nCh));
    return 0;
}
int ZUL_PLUGIN_CALL InitFails(winampVisModule* m) {
    testplugin::Log("ZUL_VIS_LOG", std::string("init-fails ") + m->description);
    return 1;
}
int ZUL_PLUGIN_CALL Render(winampVisModule* m) {
    long sums[4] = {};
    for (int i = 0; i < kVisRowLength; ++i) {
        sums[0] += m->spectrumData[0][i];
        sums[1] += m->spectrumData[1][i];
        sums[2] += m->waveformData[0][i];
        sums[3] += m->waveformData[1][i];
    }
    char line[200];
    std::snprintf(line, sizeof line, "render %lu rate=%d nch=%d s0=%ld s1=%ld w0=%ld w1=%ld",
                  static_cast<unsigned long>(GetTickCount()), m->sRate, m->nCh, sums[0], sums[1], sums[2],
                  sums[3]);
    const auto* file = reinterpret_cast<const char*>(
        SendMessageA(static_cast<HWND>(m->hwndParent), WM_PLUGIN_REQUEST, 0, 211));
    testplugin::Log("ZUL_VIS_LOG", std::string(line) + " file=" + (file ? file : "(none)"));
    return 0;
}
void ZUL_PLUGIN_CALL Quit(winampVisModule* m) {
    testplugin::Log("ZUL_VIS_LOG", std::string("quit ") + m->description);
}

winampVisModule g_recorder{"Recorder", nullptr, nullptr, 0,     0,       0,     2,      2,
                           {},         {},      &Config, &Init, &Render, &Quit, nullptr};
winampVisModule g_failing{"Failing init", nullptr,    nullptr, 0,     0,      0, 1, 1, {}, {},
                          &Config,        &InitFails, &Render, &Quit, nullptr};

winampVisModule* ZUL_PLUGIN_CALL GetModule(int i) {
    return i == 0 ? &g_recorder : i == 1 ? &g_failing : nullptr;
}

winampVisHeader g_header{0x101, "ZUL test recorder", &GetModule};

} // namespace

extern "C" winampVisHeader* ZUL_PLUGIN_CALL winampVisGetHeader() {
    return &g_header;
}
