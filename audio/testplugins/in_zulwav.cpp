// Test input plug-in: plays canonical 16-bit PCM WAV files. A thread of its
// own reads the file block by block, passes each block through the host's
// DSP callback (with room for twice the frames), feeds the visualisation
// callback its time stamp, writes the block to the output module, and posts
// the end of file to the host's window. GetFileInfo and Play are logged to
// ZUL_PLUGIN_LOG, Play with the record's fields as the host left them and
// the number of Init calls so far.
// With ZUL_IN_NO_LENGTH=1 GetLength answers 0, as for a file whose length is
// only known from its information.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/wave_file.h"
#include "audio/testplugins/winamp_plugin.h"

namespace {

using testplugin::ReadHeader;
using testplugin::Wave;

In_Module g_module;
HANDLE g_thread = nullptr;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_paused{false};
std::atomic<int> g_outputMs{0};
std::atomic<int> g_seekMs{-1};
int g_lengthMs = 0;
std::string g_file;
int g_inits = 0;

int LengthOf(const char* file) {
    FILE* f = std::fopen(file, "rb");
    if (!f) return -1;
    Wave w;
    const bool ok = ReadHeader(f, w);
    std::fclose(f);
    if (!ok) return -1;
    return static_cast<int>(static_cast<long long>(w.dataBytes) * 1000 / (w.rate * w.channels * 2));
}

DWORD WINAPI Decode(LPVOID) {
    FILE* f = std::fopen(g_file.c_str(), "rb");
    Wave w;
    if (!f || !ReadHeader(f, w)) {
        if (f) std::fclose(f);
        return 1;
    }
    Out_Module* out = g_module.outMod;
    g_module.SetInfo(w.rate * w.channels * 16 / 1000, w.rate, w.channels - 1, 1);
    if (out) out->Open(w.rate, w.channels, 16, -1, -1);
    const int frameBytes = w.channels * 2;
    const int frames = 576;
    std::vector<short> block(static_cast<std::size_t>(frames * w.channels * 2));
    long done = 0;
    while (!g_stop && done < w.dataBytes) {
        if (const int seek = g_seekMs.exchange(-1); seek >= 0) {
            done = static_cast<long>(static_cast<long long>(seek) * w.rate / 1000) * frameBytes;
            if (done > w.dataBytes) done = w.dataBytes;
            std::fseek(f, w.dataAt + done, SEEK_SET);
        }
        if (g_paused) {
            Sleep(5);
            continue;
        }
        const long want = std::min<long>(frames * frameBytes, w.dataBytes - done);
        const long got = static_cast<long>(std::fread(block.data(), 1, static_cast<std::size_t>(want), f));
        if (got <= 0) break;
        const int n = static_cast<int>(got / frameBytes);
        const int timeStamp = static_cast<int>(static_cast<long long>(done / frameBytes) * 1000 / w.rate);
        g_module.SAAddPCMData(block.data(), w.channels, 16, timeStamp);
        g_module.VSAAddPCMData(block.data(), w.channels, 16, timeStamp);
        int outFrames = n;
        if (g_module.dsp_isactive())
            outFrames = g_module.dsp_dosamples(block.data(), n, 16, w.channels, w.rate);
        if (out) {
            while (!g_stop && out->CanWrite() < outFrames * frameBytes)
                Sleep(5);
            out->Write(reinterpret_cast<char*>(block.data()), outFrames * frameBytes);
        }
        done += got;
        g_outputMs = static_cast<int>(static_cast<long long>(done / frameBytes) * 1000 / w.rate);
    }
    std::fclose(f);
    // The whole file went out: the output lets go of its device (file).
    if (out && !g_stop) out->Close();
    if (!g_stop) PostMessageA(g_module.hMainWindow, WM_WA_MPEG_EOF, 0, 0);
    return 0;
}

void __cdecl Config(HWND) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in config");
}
void __cdecl About(HWND) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in about");
}
void __cdecl Init() {
    ++g_inits;
}
void __cdecl Quit() {}
void __cdecl GetFileInfo(char* file, char* title, int* lengthMs) {
    const char* f = file && *file ? file : g_file.c_str();
    testplugin::Log("ZUL_PLUGIN_LOG", std::string("in info ") + f);
    if (title) {
        const char* slash = std::strrchr(f, '\\');
        std::snprintf(title, 1000, "WAV %s", slash ? slash + 1 : f);
    }
    if (lengthMs) *lengthMs = LengthOf(f);
}
int __cdecl InfoBox(char*, HWND) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in info box");
    return 0;
}
int __cdecl IsOurFile(char*) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in is our file");
    return 0;
}
void __cdecl StopPlaying();
int __cdecl Play(char* file) {
    StopPlaying();
    g_file = file ? file : "";
    g_lengthMs = LengthOf(g_file.c_str());
    if (g_lengthMs < 0) return -1;
    g_stop = false;
    g_paused = false;
    g_outputMs = 0;
    // Logged before the decoding thread starts: it opens the output module,
    // whose own line must come after these.
    testplugin::Log("ZUL_PLUGIN_LOG", "in play " + g_file);
    testplugin::Log(
        "ZUL_PLUGIN_LOG",
        "in record seekable=" + std::to_string(g_module.is_seekable) +
            " output=" + std::to_string(g_module.UsesOutputPlug) +
            " window=" + std::to_string(IsWindow(g_module.hMainWindow) != 0) +
            " out=" + std::to_string(g_module.outMod != nullptr) + " inits=" + std::to_string(g_inits) +
            " instance=" + std::to_string(g_module.hDllInstance == GetModuleHandleA("in_zulwav.dll")));
    g_thread = CreateThread(nullptr, 0, &Decode, nullptr, 0, nullptr);
    return g_thread ? 0 : -1;
}
void __cdecl Pause() {
    g_paused = true;
    testplugin::Log("ZUL_PLUGIN_LOG", "in pause");
}
void __cdecl UnPause() {
    g_paused = false;
    testplugin::Log("ZUL_PLUGIN_LOG", "in unpause");
}
int __cdecl IsPaused() {
    return g_paused ? 1 : 0;
}
void __cdecl StopPlaying() {
    if (!g_thread) return;
    // Only a stop of a file still playing is logged.
    if (WaitForSingleObject(g_thread, 0) == WAIT_TIMEOUT) testplugin::Log("ZUL_PLUGIN_LOG", "in stop");
    g_stop = true;
    WaitForSingleObject(g_thread, 10000);
    CloseHandle(g_thread);
    g_thread = nullptr;
    if (g_module.outMod) g_module.outMod->Close();
}
int __cdecl GetLength() {
    return testplugin::Env("ZUL_IN_NO_LENGTH") == "1" ? 0 : g_lengthMs;
}
int __cdecl GetOutputTime() {
    return g_outputMs;
}
void __cdecl SetOutputTime(int ms) {
    g_seekMs = ms;
}
void __cdecl SetVolume(int v) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in volume " + std::to_string(v));
}
void __cdecl SetPan(int p) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in pan " + std::to_string(p));
}
void __cdecl EQSet(int, char*, int) {}

} // namespace

extern "C" In_Module* __cdecl winampGetInModule2() {
    g_module.version = 0x100;
    g_module.description = const_cast<char*>("ZUL test WAV reader");
    g_module.FileExtensions = const_cast<char*>("wav\0Wave Files (*.WAV)\0");
    g_module.is_seekable = 1;
    g_module.UsesOutputPlug = 1;
    g_module.Config = &Config;
    g_module.About = &About;
    g_module.Init = &Init;
    g_module.Quit = &Quit;
    g_module.GetFileInfo = &GetFileInfo;
    g_module.InfoBox = &InfoBox;
    g_module.IsOurFile = &IsOurFile;
    g_module.Play = &Play;
    g_module.Pause = &Pause;
    g_module.UnPause = &UnPause;
    g_module.IsPaused = &IsPaused;
    g_module.Stop = &StopPlaying;
    g_module.GetLength = &GetLength;
    g_module.GetOutputTime = &GetOutputTime;
    g_module.SetOutputTime = &SetOutputTime;
    g_module.SetVolume = &SetVolume;
    g_module.SetPan = &SetPan;
    g_module.EQSet = &EQSet;
    return &g_module;
}
