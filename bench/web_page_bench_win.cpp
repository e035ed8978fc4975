// The web view on pages others wrote, served from the loopback: for each
// address, the time from Navigate to the document's completion (pictures
// included; the renderer reports it once the page's picture is painted), in a
// new view (so a new renderer) each run, and the renderer's peak memory. Saves the view's picture
// of each page (client area, 24-bit BMP) for the comparison with another
// browser's.
//   web_page_bench <width> <height> <runs> <out-dir> <url>...
// Prints one line per address: "page <n> <url> ms <median> peak-mib <peak>".
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/message_pump_win.h"
#include "platform/webview/web_browser_win.h"

namespace {

using zul::bench::Now;
using zul::bench::Pump;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The renderer's peak commit (private bytes), in MiB; 0 when it cannot be read.
double RendererPeakMiB(DWORD pid) {
    HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!p) return 0;
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    const BOOL ok = GetProcessMemoryInfo(p, &pmc, sizeof pmc);
    CloseHandle(p);
    if (!ok) return 0;
    return static_cast<double>(std::max(pmc.PeakPagefileUsage, pmc.PeakWorkingSetSize)) / (1024.0 * 1024.0);
}

bool SaveBmp(HWND wnd, int w, int h, const std::string& path) {
    HDC screen = GetDC(wnd);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h; // bottom-up, as BMP files keep their rows
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bmi.bmiHeader;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride) * h;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(&bmi.bmiHeader), sizeof bmi.bmiHeader);
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * h);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(wnd, screen);
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: web_page_bench <width> <height> <runs> <out-dir> <url>...\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), runs = std::max(1, std::atoi(argv[3]));
    const std::string outDir = argv[4];
    int status = 0;
    for (int page = 5; page < argc; ++page) {
        const std::string url = argv[page];
        std::vector<double> times;
        double peak = 0;
        for (int run = 0; run < runs; ++run) {
            vcl::TForm form;
            form.SetBounds(0, 0, width + 40, height + 60);
            form.Show();
            zul::web::TCppWebBrowser_V1 view(&form);
            view.Show();
            // The view's client area (its scroll bar aside) is the page's.
            view.SetBounds(0, 0, width + GetSystemMetrics(SM_CXVSCROLL), height);
            Pump();
            bool complete = false;
            view.OnDocumentComplete = [&](zul::web::TCppWebBrowser_V1*, const std::string&) {
                complete = true;
            };
            const double t0 = Now();
            view.Navigate(std::wstring(url.begin(), url.end()));
            double t1 = 0;
            // The renderer reports the document complete after it painted it.
            while (Now() - t0 < 60) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
                Pump();
                if (complete) {
                    t1 = Now();
                    break;
                }
            }
            if (t1 == 0) {
                std::fprintf(stderr, "web_page_bench: %s was not complete within 60 s\n", url.c_str());
                status = 1;
                break;
            }
            times.push_back((t1 - t0) * 1000);
            peak = std::max(peak, RendererPeakMiB(view.RendererProcessId()));
            if (run == runs - 1) {
                RedrawWindow(view.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                SaveBmp(view.GetHandle(), width, height,
                        outDir + "\\page" + std::to_string(page - 4) + ".bmp");
            }
        }
        if (!times.empty())
            std::printf("page %d %s ms %.1f peak-mib %.1f\n", page - 4, url.c_str(), Median(times), peak);
        std::fflush(stdout);
    }
    return status;
}
