// Time and memory of loading hostile and legitimate pictures through TPicture,
// the way the program loads downloaded and packaged pictures. Prints, per
// picture, the result, the wall time of one load and the process's peak
// working set after it (pictures run from the smallest to the largest
// expected cost, so each peak belongs to its own line or an earlier one;
// under Wine the private-bytes figure does not follow the heap).
//   picture_load_bench [runs]
#include <windows.h>
#include <psapi.h>

#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/picture/bmp_codec.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture.h"

using namespace zul::pic;

namespace {

int WriteMem(GifFileType* gif, const GifByteType* buf, int len) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), buf, buf + len);
    return len;
}

// frames 1 x 1 (or the whole screen when full) on a width x height screen.
std::vector<std::uint8_t> Gif(int width, int height, int frames, bool full) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* g = EGifOpen(&out, WriteMem, &err);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* cmap = GifMakeMapObject(4, colours);
    EGifSetGifVersion(g, true);
    EGifPutScreenDesc(g, width, height, 2, 0, cmap);
    std::vector<GifPixelType> line(std::size_t(full ? width : 1));
    for (int i = 0; i < frames; ++i) {
        const int w = full ? width : 1, h = full ? height : 1;
        EGifPutImageDesc(g, full ? 0 : i % width, full ? 0 : (i / width) % height, w, h, false, nullptr);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                line[std::size_t(x)] = GifPixelType(1 + (x + y + i) % 3);
            EGifPutLine(g, line.data(), w);
        }
    }
    EGifCloseFile(g, &err);
    GifFreeMapObject(cmap);
    return out;
}

std::vector<std::uint8_t> JpegDeclaring(unsigned width, unsigned height) {
    auto v = *EncodeJpeg(Bitmap(8, 8), 80);
    for (std::size_t i = 2; i + 9 < v.size(); ++i)
        if (v[i] == 0xFF && v[i + 1] == 0xC0) {
            v[i + 5] = std::uint8_t(height >> 8), v[i + 6] = std::uint8_t(height);
            v[i + 7] = std::uint8_t(width >> 8), v[i + 8] = std::uint8_t(width);
            break;
        }
    return v;
}

std::vector<std::uint8_t> BmpDeclaring(std::uint32_t width, std::uint32_t height) {
    auto v = WriteBmp(Bitmap(1, 1));
    for (int i = 0; i < 4; ++i) {
        v[18 + std::size_t(i)] = std::uint8_t(width >> (8 * i));
        v[22 + std::size_t(i)] = std::uint8_t(height >> (8 * i));
    }
    return v;
}

double PeakMB() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return double(pmc.PeakWorkingSetSize) / (1 << 20);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"JPEG declaring 60000 x 60000", JpegDeclaring(60000, 60000)},
        {"BMP declaring 65535 x 65535", BmpDeclaring(65535, 65535)},
        {"GIF 300 frames of 64 x 64", Gif(64, 64, 300, true)},
        {"GIF 2048 x 2048 screen, 150 frames of 1 x 1", Gif(2048, 2048, 150, false)},
    };
    std::printf("%-48s %8s %6s %10s %12s\n", "picture", "bytes", "loads", "ms/load", "peak MB");
    for (auto& c : cases) {
        bool ok = false;
        const double start = zul::bench::Now();
        for (int r = 0; r < runs; ++r) {
            TPicture pic;
            ok = pic.LoadFromBytes(c.bytes);
        }
        const double ms = (zul::bench::Now() - start) * 1000 / runs;
        std::printf("%-48s %8zu %6s %10.1f %12.1f\n", c.what, c.bytes.size(), ok ? "yes" : "no", ms,
                    PeakMB());
    }
    return 0;
}
