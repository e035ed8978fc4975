// Test output plug-in: everything written goes to the file that
// ZUL_OUT_FILE names, as raw PCM; each Open appends "rate channels bits" to
// the same path with ".fmt" added. With ZUL_OUT_PACED=1 it takes sound at
// the pace a sound card would (CanWrite grows with the time since Open), so
// that an input module feeding it plays for the file's length. Each Open is
// logged to ZUL_PLUGIN_LOG with the record's own id, whether the host gave it
// a window, and the number of Init calls so far.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/winamp_plugin.h"

namespace {

Out_Module g_module;
FILE* g_file = nullptr;
std::atomic<long long> g_written{0};
int g_bytesPerMs = 176;
DWORD g_openedAt = 0;
bool g_paced = false;

constexpr int kId = 0x5A17;

void __cdecl Config(HWND) {}
void __cdecl About(HWND) {}
int g_inits = 0;

void __cdecl Init() {
    ++g_inits;
}
void __cdecl Quit() {}
void __cdecl Close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}
int __cdecl Open(int rate, int channels, int bits, int, int) {
    Close();
    testplugin::Log("ZUL_PLUGIN_LOG", "out open id=" + std::to_string(g_module.id) +
                                          " window=" + std::to_string(IsWindow(g_module.hMainWindow) != 0) +
                                          " inits=" + std::to_string(g_inits));
    const std::string path = testplugin::Env("ZUL_OUT_FILE");
    if (path.empty()) return -1;
    g_file = std::fopen(path.c_str(), "ab");
    if (FILE* fmt = std::fopen((path + ".fmt").c_str(), "ab")) {
        std::fprintf(fmt, "%d %d %d\n", rate, channels, bits);
        std::fclose(fmt);
    }
    g_bytesPerMs = rate * channels * (bits / 8) / 1000;
    g_written = 0;
    g_openedAt = GetTickCount();
    g_paced = testplugin::Env("ZUL_OUT_PACED") == "1";
    return g_file ? 0 : -1;
}
int __cdecl Write(char* buffer, int bytes) {
    if (!g_file || bytes < 0) return 1;
    std::fwrite(buffer, 1, static_cast<std::size_t>(bytes), g_file);
    std::fflush(g_file);
    g_written += bytes;
    return 0;
}
int __cdecl CanWrite() {
    if (!g_paced) return 1 << 20;
    // 100 ms ahead of the clock, as a device's buffer would be.
    const long long due = static_cast<long long>(GetTickCount() - g_openedAt + 100) * g_bytesPerMs;
    const long long room = due - g_written;
    return room < 0 ? 0 : room > (1 << 20) ? (1 << 20) : static_cast<int>(room);
}
int __cdecl IsPlaying() {
    return 0;
}
int __cdecl Pause(int) {
    return 0;
}
void __cdecl SetVolume(int) {}
void __cdecl SetPan(int) {}
void __cdecl Flush(int) {}
int __cdecl Time() {
    return g_bytesPerMs ? static_cast<int>(g_written / g_bytesPerMs) : 0;
}

} // namespace

extern "C" Out_Module* __cdecl winampGetOutModule() {
    g_module.version = 0x10;
    g_module.description = const_cast<char*>("ZUL test file writer");
    g_module.id = kId;
    g_module.Config = &Config;
    g_module.About = &About;
    g_module.Init = &Init;
    g_module.Quit = &Quit;
    g_module.Open = &Open;
    g_module.Close = &Close;
    g_module.Write = &Write;
    g_module.CanWrite = &CanWrite;
    g_module.IsPlaying = &IsPlaying;
    g_module.Pause = &Pause;
    g_module.SetVolume = &SetVolume;
    g_module.SetPan = &SetPan;
    g_module.Flush = &Flush;
    g_module.GetOutputTime = &Time;
    g_module.GetWrittenTime = &Time;
    return &g_module;
}
