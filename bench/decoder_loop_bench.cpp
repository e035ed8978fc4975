// The decoding library alone, run by bench/audio_bench.sh beside native
// mpg123 and the program's whole decoder path on the same file:
//   decoder_loop_bench <mp3> <repeats>
// Built twice: under Wine with libmpg123 as xaudio.dll links it (the
// project's cross-build), and natively by the script against the system's
// libmpg123. Each reads the file itself and decodes to 16-bit output at the
// file's rate and channels in blocks of the size xaudio.dll's engine asks
// for, inside one process like the program's path (no process start in the
// timed span). Nothing of the program is in the loop: the Wine build against
// the native one is what Wine and the cross-build cost, the program's path
// against the Wine build is what the program's chain costs. Prints:
//   decoder <name>               the synth the library chose (CPU dispatch)
//   run_wall_s <s>               one line per decode, open to end of stream
//   batch_cpu_s <s>              process CPU over all decodes, per decode
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_clock.h"

namespace {

// One decode of the whole file; the bytes of PCM it gave, -1 on failure.
long long DecodeOnce(const char* path) {
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (!mh) return -1;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long long total = -1;
    if (mpg123_open(mh, path) == MPG123_OK) {
        unsigned char buf[8192];
        total = 0;
        for (;;) {
            size_t done = 0;
            const int r = mpg123_read(mh, buf, sizeof buf, &done);
            total += static_cast<long long>(done);
            if (r == MPG123_NEW_FORMAT) continue;
            if (r != MPG123_OK || done == 0) {
                if (r != MPG123_DONE && r != MPG123_OK) total = -1;
                break;
            }
        }
        mpg123_close(mh);
    }
    mpg123_delete(mh);
    return total;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: decoder_loop_bench <mp3> <repeats>\n");
        return 2;
    }
    const int repeats = std::max(1, std::atoi(argv[2]));
    mpg123_init();
    mpg123_handle* probe = mpg123_new(nullptr, nullptr);
    std::printf("decoder %s\n", probe ? mpg123_current_decoder(probe) : "?");
    if (probe) mpg123_delete(probe);
    if (DecodeOnce(argv[1]) <= 0) { // warm: file cache, library tables
        std::fprintf(stderr, "cannot decode %s\n", argv[1]);
        return 1;
    }
    const double cpu0 = zul::bench::ProcessCpuSeconds();
    for (int i = 0; i < repeats; ++i) {
        const double t0 = zul::bench::Now();
        if (DecodeOnce(argv[1]) <= 0) return 1;
        std::printf("run_wall_s %.5f\n", zul::bench::Now() - t0);
    }
    std::printf("batch_cpu_s %.5f\n", (zul::bench::ProcessCpuSeconds() - cpu0) / repeats);
    return 0;
}
