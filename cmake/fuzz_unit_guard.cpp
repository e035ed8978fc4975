// Linked into every fuzz target (zul_fuzz). The target's own entry point is
// compiled under the name ZulFuzzTestOneInput; this file provides the entry
// libFuzzer calls and times each unit around it.
//
// libFuzzer's own -timeout counts whole seconds, far too coarse for a parser of
// outside input, where a unit that takes a tenth of a second is already a way
// to stall the program. A unit that uses more CPU time than the limit is
// reported and aborted, so libFuzzer fails the run and keeps the input as a
// crash artifact. CPU time of the process, not wall time: fuzz runs share the
// machine with builds and other runs, and waiting for a core is not the
// parser's cost. Even CPU time swells now and then on a loaded machine (page
// faults of fresh memory while the kernel reclaims; a 10 ms unit has been
// seen to take over 100 ms twice in a row during a full CI run), so a unit
// over the limit is run twice more and fails only when it is slow every time:
// a slow input is slow every time.
//
// ZUL_FUZZ_SLOW_MS sets the limit (default 100; 0 switches the check off).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" int ZulFuzzTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

long LimitMs() {
    static const long limit = [] {
        const char* s = std::getenv("ZUL_FUZZ_SLOW_MS");
        if (!s || !*s) return 100L;
        char* end = nullptr;
        long v = std::strtol(s, &end, 10);
        return end && *end == '\0' && v >= 0 ? v : 100L;
    }();
    return limit;
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const long limit = LimitMs();
    if (limit == 0) return ZulFuzzTestOneInput(data, size);
    double start = CpuMs();
    const int r = ZulFuzzTestOneInput(data, size);
    const double used = CpuMs() - start;
    if (used <= double(limit)) return r;
    double again[2] = {0, 0};
    for (double& t : again) {
        start = CpuMs();
        (void)ZulFuzzTestOneInput(data, size);
        t = CpuMs() - start;
        if (t <= double(limit)) return r;
    }
    std::fprintf(
        stderr,
        "==zul-fuzz== slow unit: %.0f ms, then %.0f and %.0f ms of CPU time (limit %ld ms), %zu bytes\n",
        used, again[0], again[1], limit, size);
    std::abort();
}
