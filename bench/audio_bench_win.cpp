// Playback benchmarks, run under Wine by bench/audio_bench.sh beside native
// mpg123 on the same file:
//   audio_bench decode <mp3> <repeats>
//   audio_bench play <mp3> <capture file> <repeats> [peer port]
// Decoding runs through the program's whole decoder path (player thread, MPEG
// player, decoder wrapper, xaudio.dll, the program's input module over the
// reader handle, the output filter into the front player's sample path) into
// the library's null output, so nothing paces it. "decode" prints, one per
// line:
//   audio_seconds <s>            length of the file
//   run_wall_s <s>               one line per decode: play command to the
//                                decoder's end of input
//   run_cpu_s <s>                CPU time of this process over the decodes,
//                                per decode (Wine counts it in 10 ms ticks:
//                                precise over many runs only)
// "play" prints:
//   decode_all_fx_cpu_s <s>      CPU per decode with every effect on
//   cpu_share_all_fx <ratio>     CPU seconds per second of audio, every effect on
//   first_sample_ms <ms>         play command to the first byte in the device
//                                file (sound card output, ALSA file device)
//   first_sample_peer_ms <ms>    the same for the file shared by a second user's
//                                ZULServer.exe on 127.0.0.43:<peer port>
//                                (only with a peer port)
//   audio_bench fx <mp3> <rounds>
// CPU per minute of music of the bare decode against the decode with every
// effect on plus the analyzer's frames for the same music (75 ms refresh:
// one spectrum read of both channels, the bars and the picture each), bare
// and effects interleaved round by round. Prints:
//   bare_cpu_per_min_s <s>       CPU seconds per minute of music, effects off
//   fx_cpu_per_min_s <s>         the same, every effect on
//   analyzer_cpu_per_min_s <s>   the analyzer's frames of a minute of music
//   fx_analyzer_ratio <r>        (fx + analyzer) / bare, median of the rounds
#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/analyzer.h"
#include "audio/sfx_chain.h"
#include "bench/bench_clock.h"

using namespace std::chrono_literals;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::PumpUntil;
using zul::bench::Now;
using zul::bench::ProcessCpuSeconds;

namespace {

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
            return chain.Front().IsStopped() &&
                   (!mpeg || !mpeg->Decoder() || mpeg->Decoder()->InputState() == 1);
        },
        15000ms, "the chain stopped");
}

struct Run {
    double wall = -1;
    double cpu = -1;
    double audioSeconds = 0; // the decoder's length of the file
};

// The moment the decoder reaches the end of its input. Its state changes on
// the player thread, whose messages do not wake this one; the decoder's
// notification window is subclassed (same process) so that the player thread
// sets an event right after the decoder handled the notification. Waiting on
// it costs nothing while decoding runs and is seen at once, unlike a poll.
class EndWatch {
  public:
    static EndWatch& For(TIxaudioPlayer& decoder) {
        static EndWatch watch(decoder);
        return watch;
    }
    void Arm() {
        ResetEvent(ended_);
        armed_ = true;
    }
    // Pumps this thread's messages until the decoder is at the end; bounded.
    bool Wait(DWORD boundMs) {
        const DWORD start = GetTickCount();
        for (;;) {
            const DWORD spent = GetTickCount() - start;
            if (spent > boundMs) return false;
            const DWORD r = MsgWaitForMultipleObjects(1, &ended_, FALSE, boundMs - spent, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0) return true;
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }

  private:
    explicit EndWatch(TIxaudioPlayer& decoder)
        : decoder_(decoder), ended_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        self_ = this;
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(decoder.Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EndWatch::Proc)));
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        const LRESULT r = CallWindowProcA(self_->original_, h, msg, wp, lp);
        if (self_->armed_ && self_->decoder_.PlayerState() == xa::kPlayerEndOfInput) {
            self_->armed_ = false;
            SetEvent(self_->ended_);
        }
        return r;
    }

    static inline EndWatch* self_ = nullptr;
    TIxaudioPlayer& decoder_;
    HANDLE ended_;
    WNDPROC original_ = nullptr;
    std::atomic<bool> armed_{false};
};

// One decode of the whole file: play command to the decoder's end of input.
Run DecodeOnce(PlaybackChain& chain, const std::string& file) {
    Run r;
    EndWatch& end = EndWatch::For(*chain.Mpeg()->Decoder());
    end.Arm();
    const double cpu0 = ProcessCpuSeconds();
    const double t0 = Now();
    chain.Play(file);
    if (end.Wait(120000)) {
        r.wall = Now() - t0;
        r.cpu = ProcessCpuSeconds() - cpu0;
        r.audioSeconds = chain.Mpeg()->Decoder()->Duration();
    }
    StopAndSettle(chain);
    return r;
}

// Mean time from the play command to the first byte in the device file over
// `repeats` plays after a first, warming one; -1 when no sound came.
double FirstSampleMs(PlaybackChain& chain, const std::string& location, const std::string& capture,
                     int repeats) {
    double sum = 0;
    for (int i = 0; i <= repeats; ++i) {
        DeleteFileA(capture.c_str());
        const double t0 = Now();
        chain.Play(location);
        if (!PumpUntil([&] { return FileSize(capture) > 0; }, 15000ms, "the first sound", 1ms)) {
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
    for (int b = 0; b < 10; ++b)
        sfx.SetEqualizeBand(b, 30 + 5 * b);
}

TMPEGPlayer* Decoding(PlaybackChain& chain) {
    TMPEGPlayer* mpeg = chain.Mpeg();
    if (!mpeg || !mpeg->Decoder()) std::fprintf(stderr, "the MPEG player has no decoder\n");
    return mpeg && mpeg->Decoder() ? mpeg : nullptr;
}

// A warming decode, then `repeats` measured ones into the library's null
// output, which takes every block at once; empty when one did not end.
std::vector<Run> DecodeRepeats(PlaybackChain& chain, const std::string& file, int repeats) {
    std::vector<Run> runs;
    chain.Mpeg()->Decoder()->SelectOutput("null");
    for (int i = 0; i <= repeats; ++i) {
        const Run r = DecodeOnce(chain, file);
        if (r.wall < 0) {
            std::fprintf(stderr, "decoding did not reach the end\n");
            return {};
        }
        runs.push_back(r);
    }
    return runs;
}

// Decoding speed: the effects engine as it starts, all effects off.
int DecodeRuns(PlaybackChain& chain, const std::string& file, int repeats) {
    chain.Play(file); // makes the MPEG player and its decoder
    if (!PumpUntil([&] { return chain.Mpeg() && chain.Mpeg()->Decoder(); }, 15000ms, "the decoder")) return 1;
    StopAndSettle(chain);
    if (!Decoding(chain)) return 1;
    const std::vector<Run> runs = DecodeRepeats(chain, file, repeats);
    if (runs.empty()) return 1;
    std::printf("audio_seconds %.1f\n", runs[0].audioSeconds);
    double cpu = 0;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        std::printf("run_wall_s %.5f\n", runs[i].wall);
        cpu += runs[i].cpu;
    }
    std::printf("run_cpu_s %.5f\n", cpu / repeats);
    return 0;
}

int PlayRuns(PlaybackChain& chain, const std::string& file, const std::string& capture, int repeats,
             int peerPort) {
    // Sound card output: time to the first sample the device receives. The
    // first play also loads the library and warms the caches.
    const double first = FirstSampleMs(chain, file, capture, repeats);
    if (first < 0) return 1;
    double firstPeer = -1;
    if (peerPort > 0) {
        // Every play is a new transfer: music files are not cached.
        zul::audio::testkit::SharingServer server("127.0.0.43", peerPort);
        const std::string where = server.Share(file, "song.mp3");
        if (!server.Start()) {
            std::fprintf(stderr, "the sharing server did not start\n");
            return 1;
        }
        firstPeer = FirstSampleMs(chain, where, capture, repeats);
        if (firstPeer < 0) return 1;
    }
    if (!Decoding(chain)) return 1;
    AllEffectsOn(chain.Sfx());
    const std::vector<Run> runs = DecodeRepeats(chain, file, repeats);
    if (runs.empty()) return 1;
    const double audioSeconds = runs[0].audioSeconds;
    double fxCpu = 0;
    for (std::size_t i = 1; i < runs.size(); ++i)
        fxCpu += runs[i].cpu;
    std::printf("decode_all_fx_cpu_s %.4f\n", fxCpu / repeats);
    std::printf("cpu_share_all_fx %.4f\n", audioSeconds > 0 ? fxCpu / repeats / audioSeconds : 0.0);
    std::printf("first_sample_ms %.1f\n", first);
    if (firstPeer >= 0) std::printf("first_sample_peer_ms %.1f\n", firstPeer);
    return 0;
}

// The analyzer's work for `seconds` of music at its 75 ms refresh; the CPU
// seconds it took, or -1 when the ring had no window to read. The engine's
// ring is emptied once the player stops, so the frames read a ring of their
// own holding a second of music (the work does not depend on the sound).
double AnalyzerFrames(double seconds) {
    zul::audio::SfxChain ring;
    std::vector<std::int16_t> music(2 * 44100);
    for (std::size_t i = 0; i < music.size(); ++i)
        music[i] = static_cast<std::int16_t>((i * 7919) % 16000 - 8000);
    if (!ring.ProcessBlock(music.data(), static_cast<int>(music.size()), 16)) return -1;
    zul::audio::AnalyzerBars bars;
    bars.Setup({});
    const int frames = static_cast<int>(seconds * 1000 / 75);
    std::int16_t l[1024], r[1024];
    std::int32_t sl[1024], sr[1024];
    int read = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (int f = 0; f < frames; ++f) {
        // The window as the analyzer takes it; the offset walks back.
        if (!ring.ReadWindow(l, r, 44100, 75 + f % 200)) continue;
        ++read;
        ring.Spectrum(l, sl);
        ring.Spectrum(r, sr);
        bars.Draw(bars.FromSpectrum(sl, sr, 2), true);
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    return read * 2 > frames ? cpu : -1;
}

int FxRuns(PlaybackChain& chain, const std::string& file, int rounds) {
    chain.Play(file);
    if (!PumpUntil([&] { return chain.Mpeg() && chain.Mpeg()->Decoder(); }, 15000ms)) return 1;
    StopAndSettle(chain);
    if (!Decoding(chain)) return 1;
    chain.Mpeg()->Decoder()->SelectOutput("null");
    (void)DecodeOnce(chain, file); // warming
    std::vector<double> bare, fx, analyzer, ratios;
    for (int i = 0; i < rounds; ++i) {
        chain.Sfx().SetOnOff(false);
        const Run b = DecodeOnce(chain, file);
        AllEffectsOn(chain.Sfx());
        const Run e = DecodeOnce(chain, file);
        if (b.wall < 0 || e.wall < 0 || b.audioSeconds <= 0) {
            std::fprintf(stderr, "decoding did not reach the end\n");
            return 1;
        }
        const double a = AnalyzerFrames(e.audioSeconds);
        if (a < 0) {
            std::fprintf(stderr, "the analyzer found no sound in the engine\n");
            return 1;
        }
        const double perMin = 60.0 / b.audioSeconds;
        bare.push_back(b.cpu * perMin);
        fx.push_back(e.cpu * perMin);
        analyzer.push_back(a * perMin);
        ratios.push_back((e.cpu + a) / b.cpu);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("bare_cpu_per_min_s %.4f\n", median(bare));
    std::printf("fx_cpu_per_min_s %.4f\n", median(fx));
    std::printf("analyzer_cpu_per_min_s %.4f\n", median(analyzer));
    std::printf("fx_analyzer_ratio %.3f\n", median(ratios));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int rc = 2;
    if (mode == "decode" && argc >= 4) {
        rc = DecodeRuns(PlaybackChain::Get(), argv[2], std::max(1, std::atoi(argv[3])));
    } else if (mode == "fx" && argc >= 4) {
        rc = FxRuns(PlaybackChain::Get(), argv[2], std::max(1, std::atoi(argv[3])));
    } else if (mode == "play" && argc >= 5) {
        rc = PlayRuns(PlaybackChain::Get(), argv[2], argv[3], std::max(1, std::atoi(argv[4])),
                      argc > 5 ? std::atoi(argv[5]) : 0);
    } else {
        std::fprintf(stderr, "usage: audio_bench decode <mp3> <repeats>\n"
                             "       audio_bench play <mp3> <capture file> <repeats> [peer port]\n"
                             "       audio_bench fx <mp3> <rounds>\n");
    }
    std::fflush(stdout);
    // The player thread and the decoder live until the process ends.
    ExitProcess(static_cast<UINT>(rc));
}
