// zul_http_get URL OUTFILE [RETRIES]: downloads one location through the
// transfer engine into a named file, resuming from what the file holds.
// Used by bench/transfer_bench.sh against curl.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "net/transfer_win.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zul_http_get URL OUTFILE [RETRIES]\n");
        return 2;
    }
    std::string url = argv[1], out = argv[2];
    { std::ofstream touch(out, std::ios::binary | std::ios::app); }
    auto t0 = std::chrono::steady_clock::now();
    zul::net::TIHTTPFTPStream s("", "", out);
    s.RetryCount = argc > 3 ? std::atoi(argv[3]) : 3;
    s.GetFile(url, true);
    int result = s.WaitUntilDone();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("result=%d complete=%d bytes=%lld seconds=%.3f\n", result, s.IsTransferDone() ? 1 : 0,
                static_cast<long long>(s.GetLoadedSize()), secs);
    return s.IsTransferDone() ? 0 : 1;
}
