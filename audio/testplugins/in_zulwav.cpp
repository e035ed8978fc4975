// Test input plug-in: plays canonical 16-bit PCM WAV files. A thread of its
// own reads the file block by block, passes each block through the host's
// DSP callback (with room for twice the frames), feeds the visualisation
// callback its time stamp, writes the block to the output module, and posts
// the end of file to the host's window.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_messages.h"
#include "audio/plugin_abi.h"
#include "audio/testplugins/plugin_log_win.h"
#include "audio/testplugins/wave_file.h"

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
    if (!g_stop) PostMessageA(static_cast<HWND>(g_module.hMainWindow), WM_PLUGIN_INPUT_END, 0, 0);
    return 0;
}

void ZUL_PLUGIN_CALL Config(void*) {}
void ZUL_PLUGIN_CALL About(void*) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in about");
}
int ZUL_PLUGIN_CALL Init() {
    return 0;
}
void ZUL_PLUGIN_CALL Quit() {}
void ZUL_PLUGIN_CALL GetFileInfo(const char* file, char* title, int* lengthMs) {
    const char* f = file && *file ? file : g_file.c_str();
    if (title) {
        const char* slash = std::strrchr(f, '\\');
        std::snprintf(title, 1000, "WAV %s", slash ? slash + 1 : f);
    }
    if (lengthMs) *lengthMs = LengthOf(f);
}
void ZUL_PLUGIN_CALL StopPlaying();
int ZUL_PLUGIN_CALL Play(const char* file) {
    StopPlaying();
    g_file = file ? file : "";
    g_lengthMs = LengthOf(g_file.c_str());
    if (g_lengthMs < 0) return -1;
    g_stop = false;
    g_paused = false;
    g_outputMs = 0;
    g_thread = CreateThread(nullptr, 0, &Decode, nullptr, 0, nullptr);
    testplugin::Log("ZUL_PLUGIN_LOG", "in play " + g_file);
    return g_thread ? 0 : -1;
}
void ZUL_PLUGIN_CALL Pause() {
    g_paused = true;
    testplugin::Log("ZUL_PLUGIN_LOG", "in pause");
}
void ZUL_PLUGIN_CALL UnPause() {
    g_paused = false;
    testplugin::Log("ZUL_PLUGIN_LOG", "in unpause");
}
int ZUL_PLUGIN_CALL IsPaused() {
    return g_paused ? 1 : 0;
}
void ZUL_PLUGIN_CALL StopPlaying() {
    if (!g_thread) return;
    // Only a stop of a file still playing is logged.
    if (WaitForSingleObject(g_thread, 0) == WAIT_TIMEOUT) testplugin::Log("ZUL_PLUGIN_LOG", "in stop");
    g_stop = true;
    WaitForSingleObject(g_thread, 10000);
    CloseHandle(g_thread);
    g_thread = nullptr;
    if (g_module.outMod) g_module.outMod->Close();
}
int ZUL_PLUGIN_CALL GetLength() {
    return g_lengthMs;
}
int ZUL_PLUGIN_CALL GetOutputTime() {
    return g_outputMs;
}
void ZUL_PLUGIN_CALL SetOutputTime(int ms) {
    g_seekMs = ms;
}
void ZUL_PLUGIN_CALL SetVolume(int v) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in volume " + std::to_string(v));
}
void ZUL_PLUGIN_CALL SetPan(int p) {
    testplugin::Log("ZUL_PLUGIN_LOG", "in pan " + std::to_string(p));
}
void ZUL_PLUGIN_CALL EQSet(int, char*, int) {}

} // namespace

extern "C" In_Module* ZUL_PLUGIN_CALL winampGetInModule2() {
    g_module.version = 0x100;
    g_module.description = "ZUL test WAV reader";
    g_module.FileExtensions = "wav\0Wave Files (*.WAV)\0";
    g_module.Config = &Config;
    g_module.About = &About;
    g_module.Init = &Init;
    g_module.Quit = &Quit;
    g_module.GetFileInfo = &GetFileInfo;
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
