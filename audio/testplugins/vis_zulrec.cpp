// Test visualisation plug-in: module 0 "Recorder" writes, on each Render, one
// line to ZUL_VIS_LOG: the tick count, the format it was given, the sums of
// its two spectrum and two waveform rows (576 bytes each), its own fields as
// the host left them (latency, delay, rows wanted: two of spectrum, one of
// waveform, so the second waveform row must stay empty), and the location its
// parent window answers to request 211 (from the visualisation thread, as
// modules that show the title do). Init and Quit are logged too. Module 1
// "Failing init" answers its Init with 1.
#include <windows.h>

#include <cstdio>
#include <string>

#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/winamp_plugin.h"

namespace {

void __cdecl Config(winampVisModule*) {}
int __cdecl Init(winampVisModule* m) {
    testplugin::Log("ZUL_VIS_LOG",
                    std::string("init ") + m->description +
                        " instance=" + std::to_string(m->hDllInstance == GetModuleHandleA("vis_zulrec.dll")) +
                        " rate=" + std::to_string(m->sRate) + " nch=" + std::to_string(m->nCh));
    return 0;
}
int __cdecl InitFails(winampVisModule* m) {
    testplugin::Log("ZUL_VIS_LOG", std::string("init-fails ") + m->description);
    return 1;
}
int __cdecl Render(winampVisModule* m) {
    long sums[4] = {};
    for (int i = 0; i < 576; ++i) {
        sums[0] += m->spectrumData[0][i];
        sums[1] += m->spectrumData[1][i];
        sums[2] += m->waveformData[0][i];
        sums[3] += m->waveformData[1][i];
    }
    char line[300];
    std::snprintf(line, sizeof line,
                  "render %lu rate=%d nch=%d s0=%ld s1=%ld w0=%ld w1=%ld own latency=%d delay=%d spectrum=%d "
                  "waveform=%d",
                  static_cast<unsigned long>(GetTickCount()), m->sRate, m->nCh, sums[0], sums[1], sums[2],
                  sums[3], m->latencyMs, m->delayMs, m->spectrumNch, m->waveformNch);
    const auto* file = reinterpret_cast<const char*>(SendMessageA(m->hwndParent, WM_WA_IPC, 0, 211));
    testplugin::Log("ZUL_VIS_LOG", std::string(line) + " file=" + (file ? file : "(none)"));
    return 0;
}
void __cdecl Quit(winampVisModule* m) {
    testplugin::Log("ZUL_VIS_LOG", std::string("quit ") + m->description);
}

// The recorder's latency is far beyond its delay: a host that took the one
// for the other would tick it once in half a minute.
winampVisModule g_recorder{const_cast<char*>("Recorder"),
                           nullptr,
                           nullptr,
                           0,
                           0,
                           30000,
                           20,
                           2,
                           1,
                           {},
                           {},
                           &Config,
                           &Init,
                           &Render,
                           &Quit,
                           nullptr};
winampVisModule g_failing{const_cast<char*>("Failing init"),
                          nullptr,
                          nullptr,
                          0,
                          0,
                          0,
                          0,
                          1,
                          1,
                          {},
                          {},
                          &Config,
                          &InitFails,
                          &Render,
                          &Quit,
                          nullptr};

winampVisModule* __cdecl GetModule(int i) {
    return i == 0 ? &g_recorder : i == 1 ? &g_failing : nullptr;
}

winampVisHeader g_header{0x101, const_cast<char*>("ZUL test recorder"), &GetModule};

} // namespace

extern "C" winampVisHeader* __cdecl winampVisGetHeader() {
    return &g_header;
}
