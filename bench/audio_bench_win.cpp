// Playback benchmarks, run under Wine by bench/audio_bench.sh beside native
// mpg123 on the same file:
//   audio_bench <mp3> <capture file> <repeats> [peer port]
// Decoding runs through the program's whole decoder path (player thread, MPEG
// player, decoder wrapper, xaudio.dll, the program's input module over the
// reader handle, the output filter into the front player's sample path) into
// the library's null output, so nothing paces it. Prints, one per line:
//   audio_seconds <s>            length of the file
//   decode_wall_s <s>            mean wall time, play command to end of input
//   decode_cpu_s <s>             mean CPU time of this process over the same
//   decode_all_fx_cpu_s <s>      the same with every effect on
//   cpu_share_all_fx <ratio>     CPU seconds per second of audio, every effect on
//   first_sample_ms <ms>         play command to the first byte in the device
//                                file (sound card output, ALSA file device)
//   first_sample_peer_ms <ms>    the same for the file shared by a second user's
//                                ZULServer.exe on 127.0.0.43:<peer port>
//                                (only with a peer port)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/playback_testkit_win.h"

using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::PumpUntil;

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double ProcessCpuSeconds() {
    FILETIME a, b, k, u;
    GetProcessTimes(GetCurrentProcess(), &a, &b, &k, &u);
    auto v = [](FILETIME t) {
        return static_cast<double>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return v(k) + v(u);
}

long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return static_cast<long long>(d.nFileSizeHigh) << 32 | d.nFileSizeLow;
}

// Stops whatever plays and waits, bounded, until the input is closed.
bool StopAndSettle(PlaybackChain& chain) {
    chain.Thread().PostStop();
    return PumpUntil(
        [&] {
            TMPEGPlayer* mpeg = chain.Mpeg();
            return chain.Front().IsStopped() && (!mpeg || !mpeg->Decoder() || mpeg->Decoder()->InputState() == 1);
        },
        15000);
}

struct Run {
    double wall = -1;
    double cpu = -1;
};

// One decode of the whole file: play command to the decoder's end of input.
Run DecodeOnce(PlaybackChain& chain, const std::string& file) {
    Run r;
    const double cpu0 = ProcessCpuSeconds();
    const double t0 = Now();
    chain.Play(file);
    // Polled every 5 ms at most: each look is a round trip to the wine server,
    // which would otherwise be counted as our CPU.
    const bool ended = PumpUntil(
        [&] {
            TMPEGPlayer* mpeg = chain.Mpeg();
            return mpeg && mpeg->Decoder() && mpeg->Decoder()->PlayerState() == 3;
        },
        120000, 5);
    if (ended) {
        r.wall = Now() - t0;
        r.cpu = ProcessCpuSeconds() - cpu0;
    }
    StopAndSettle(chain);
    return r;
}

// Mean time from the play command to the first byte in the device file over
// `repeats` plays after a first, warming one; -1 when no sound came.
double FirstSampleMs(PlaybackChain& chain, const std::string& location, const std::string& capture, int repeats) {
    double sum = 0;
    for (int i = 0; i <= repeats; ++i) {
        DeleteFileA(capture.c_str());
        const double t0 = Now();
        chain.Play(location);
        if (!PumpUntil([&] { return FileSize(capture) > 0; }, 15000, 1)) {
            std::fprintf(stderr, "no sound of %s reached the device\n", location.c_str());
            return -1;
        }
        if (i > 0) sum += (Now() - t0) * 1000;
        StopAndSettle(chain);
    }
    return sum / repeats;
}

void AllEffectsOn(TISFX& sfx) {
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
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: audio_bench <mp3> <capture file> <repeats>\n");
        return 2;
    }
    const std::string file = argv[1];
    const std::string capture = argv[2];
    const int repeats = std::max(1, std::atoi(argv[3]));
    PlaybackChain& chain = PlaybackChain::Get();

    // Sound card output: time to the first sample the device receives. The
    // first play also loads the library and warms the caches.
    const double first = FirstSampleMs(chain, file, capture, repeats);
    if (first < 0) return 1;
    double firstPeer = -1;
    if (argc > 4) {
        // Every play is a new transfer: music files are not cached.
        zul::audio::testkit::SharingServer server("127.0.0.43", std::atoi(argv[4]));
        const std::string where = server.Share(file, "song.mp3");
        if (!server.Start()) {
            std::fprintf(stderr, "the sharing server did not start\n");
            return 1;
        }
        firstPeer = FirstSampleMs(chain, where, capture, repeats);
        if (firstPeer < 0) return 1;
    }
    TMPEGPlayer* mpeg = chain.Mpeg();
    if (!mpeg || !mpeg->Decoder()) {
        std::fprintf(stderr, "the MPEG player has no decoder\n");
        return 1;
    }
    const double audioSeconds = mpeg->Decoder()->Duration();

    // Decoding speed: the library's null output takes every block at once.
    mpeg->Decoder()->SelectOutput("null");
    (void)DecodeOnce(chain, file);  // warm
    Run sum;
    sum.wall = sum.cpu = 0;
    for (int i = 0; i < repeats; ++i) {
        const Run r = DecodeOnce(chain, file);
        if (r.wall < 0) {
            std::fprintf(stderr, "decoding did not reach the end\n");
            return 1;
        }
        sum.wall += r.wall;
        sum.cpu += r.cpu;
    }
    AllEffectsOn(chain.Sfx());
    double fxCpu = 0;
    for (int i = 0; i < repeats; ++i) {
        const Run r = DecodeOnce(chain, file);
        if (r.wall < 0) {
            std::fprintf(stderr, "decoding with effects did not reach the end\n");
            return 1;
        }
        fxCpu += r.cpu;
    }
    std::printf("audio_seconds %.1f\n", audioSeconds);
    std::printf("decode_wall_s %.4f\n", sum.wall / repeats);
    std::printf("decode_cpu_s %.4f\n", sum.cpu / repeats);
    std::printf("decode_all_fx_cpu_s %.4f\n", fxCpu / repeats);
    std::printf("cpu_share_all_fx %.4f\n", audioSeconds > 0 ? fxCpu / repeats / audioSeconds : 0.0);
    std::printf("first_sample_ms %.1f\n", first);
    if (firstPeer >= 0) std::printf("first_sample_peer_ms %.1f\n", firstPeer);
    std::fflush(stdout);
    // The player thread and the decoder live until the process ends.
    ExitProcess(0);
}
