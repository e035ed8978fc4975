// Playback benchmarks, run under Wine with ALSA output into a file (unpaced):
//   audio_bench <mp3> <capture file> <repeats>
// Prints, one per line:
//   decode_seconds <s>           mean wall time to play the file to its end
//   first_sample_ms <ms>         play command to the first byte in the device file
//   cpu_ms_per_audio_s_off <ms>  CPU time per second of audio, effects off
//   cpu_ms_per_audio_s_all <ms>  the same with every effect on
// bench/audio_bench.sh runs it beside native mpg123 and prints the ratios.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "audio/audio_player_win.h"
#include "audio/mpeg_player_win.h"
#include "audio/player_thread_win.h"
#include "audio/sfx_win.h"

namespace {

int g_ended = 0;
int g_started = 0;

LRESULT CALLBACK ListenerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PLAYER_NOTIFY) {
        if (wp == kNotifyStarted) ++g_started;
        if (wp == kNotifyItemEnded) ++g_ended;
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

bool PumpUntil(const std::function<bool()>& cond, DWORD boundMs) {
    const DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start > boundMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return true;
}

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double ProcessCpuSeconds() {
    FILETIME a, b, k, u;
    GetProcessTimes(GetCurrentProcess(), &a, &b, &k, &u);
    auto v = [](FILETIME t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7; };
    return v(k) + v(u);
}

long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return static_cast<long long>(d.nFileSizeHigh) << 32 | d.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: audio_bench <mp3> <capture file> <repeats>\n");
        return 2;
    }
    const std::string file = argv[1];
    const std::string capture = argv[2];
    const int repeats = std::atoi(argv[3]);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = &ListenerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "AudioBenchListener";
    RegisterClassA(&wc);
    HWND listener = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // One engine, front player and thread for the process's life.
    static TISFX sfx;
    static TAudioPlayer front(nullptr, false);
    static TAudioPlayerThread thread(&front);
    front.AddListenerWindow(listener);

    auto playOnce = [&](double* firstSampleMs) -> double {
        DeleteFileA(capture.c_str());
        g_ended = 0;
        const double t0 = Now();
        thread.PostOpenList(file, true, nullptr);
        if (firstSampleMs) {
            PumpUntil([&] { return FileSize(capture) > 0; }, 15000);
            *firstSampleMs = (Now() - t0) * 1000;
        }
        if (!PumpUntil([&] { return g_ended > 0; }, 120000)) return -1;
        // The end is announced 1500 ms after the decoder reached it.
        return Now() - t0 - TMPEGPlayer::kEndWaitMs / 1000.0;
    };

    double warm = 0;
    playOnce(&warm);  // loads the library and warms the caches

    double decode = 0, first = 0;
    for (int i = 0; i < repeats; ++i) {
        double f = 0;
        decode += playOnce(&f);
        first += f;
    }
    std::printf("decode_seconds %.4f\n", decode / repeats);
    std::printf("first_sample_ms %.1f\n", first / repeats);

    TMPEGPlayer* mpeg = static_cast<TMPEGPlayer*>(front.PlayerOfKind(kKindMpeg));
    const double audioSeconds = mpeg && mpeg->Decoder() ? mpeg->Decoder()->Duration() : 1;
    double cpu0 = ProcessCpuSeconds();
    playOnce(nullptr);
    const double off = (ProcessCpuSeconds() - cpu0) * 1000 / audioSeconds;

    sfx.SetOnOff(true);
    sfx.SetEchoEnable(true);
    sfx.SetEchoDelay(50);
    sfx.SetEchoVolume(50);
    sfx.SetSurroundEnable(true);
    sfx.SetSurroundDelay(50);
    sfx.SetFidelityEnable(true);
    sfx.SetFidelityVolume(50);
    sfx.SetBoostEnable(true);
    sfx.SetBoostVolume(50);
    for (int b = 0; b < 10; ++b) sfx.SetEqualizeBand(b, 30 + 5 * b);
    cpu0 = ProcessCpuSeconds();
    playOnce(nullptr);
    const double all = (ProcessCpuSeconds() - cpu0) * 1000 / audioSeconds;
    std::printf("cpu_ms_per_audio_s_off %.2f\n", off);
    std::printf("cpu_ms_per_audio_s_all %.2f\n", all);
    std::fflush(stdout);
    // The player thread and the decoder live until the process ends.
    ExitProcess(0);
}
