// The web view on a 200 KB page of text and tables (written to a local file
// and opened as the program opens its own pages): the time from Navigate to
// the first paint of the laid-out page and to the document's completion,
// against the same text, tags left out, measured and drawn by DrawText with
// word breaks into a window of the same width. Prints the medians of a few
// runs, their ratio (goal: a small multiple of DrawText) and the process's
// peak working set before and after.
//   web_page_bench [kilobytes] [runs]
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/message_pump_win.h"
#include "platform/webview/web_browser_win.h"

namespace {

using zul::bench::Now;
using zul::bench::Pump;

double PeakMiB() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return static_cast<double>(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A page of paragraphs and tables of about `bytes`, and its text alone.
void MakePage(std::size_t bytes, std::string& html, std::string& text) {
    html = "<html><head><title>Bench</title><style>h2 { color: #204080 } td { background: #eeeeff }</style>"
           "</head><body>";
    const char* words[] = {"media",    "player", "stream", "library",   "server",  "download",
                           "playlist", "track",  "volume", "equalizer", "browser", "folder"};
    unsigned seed = 7;
    auto word = [&] {
        seed = seed * 1103515245u + 12345u;
        return std::string(words[(seed >> 16) % 12]);
    };
    int section = 0;
    while (html.size() < bytes) {
        const std::string heading = "Section " + std::to_string(++section);
        html += "<h2>" + heading + "</h2><p>";
        text += heading + "\n";
        for (int i = 0; i < 120; ++i) {
            const std::string w = word();
            html += w + " ";
            text += w + " ";
        }
        html += "</p><table border=1>";
        text += "\n";
        for (int r = 0; r < 6; ++r) {
            html += "<tr>";
            for (int c = 0; c < 4; ++c) {
                const std::string w = word() + " " + std::to_string(r * 4 + c);
                html += "<td>" + w + "</td>";
                text += w + "\t";
            }
            html += "</tr>";
            text += "\n";
        }
        html += "</table>";
    }
    html += "</body></html>";
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t kb = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 200;
    const int runs = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 5;
    std::string html, text;
    MakePage(kb * 1024, html, text);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zul_web_page_bench.html";
    std::ofstream(file, std::ios::binary) << html;
    const double peakBefore = PeakMiB();

    vcl::TForm form;
    form.SetBounds(0, 0, 820, 640);
    form.Show();
    std::vector<double> firstPaint, complete, drawText;
    for (int run = 0; run < runs; ++run) {
        zul::web::TCppWebBrowser_V1 view(&form);
        view.SetBounds(0, 0, 800, 600);
        view.Show();
        bool arrived = false, done = false;
        double tPaint = 0, tDone = 0, t0 = 0;
        view.OnNavigateComplete2 = [&](zul::web::TCppWebBrowser_V1* v, const std::string&) {
            RedrawWindow(v->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            tPaint = Now() - t0;
            arrived = true;
        };
        view.OnDocumentComplete = [&](zul::web::TCppWebBrowser_V1* v, const std::string&) {
            RedrawWindow(v->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            tDone = Now() - t0;
            done = true;
        };
        Pump();
        const std::wstring path = file.wstring();
        t0 = Now();
        view.Navigate(path);
        const double deadline = Now() + 60;
        while (!done && Now() < deadline) {
            Pump();
            Sleep(1);
        }
        if (!arrived || !done) {
            std::printf("web_page_bench: the page did not complete within 60 s\n");
            return 1;
        }
        firstPaint.push_back(tPaint);
        complete.push_back(tDone);

        // The peer: the same text measured and drawn with word breaks, 800 wide.
        const std::wstring wide(text.begin(), text.end());
        const HWND wnd = view.GetHandle();
        const double d0 = Now();
        HDC dc = GetDC(wnd);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        RECT calc{0, 0, 784, 0};
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &calc,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        RECT draw{0, 0, 784, 600};
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &draw, DT_WORDBREAK | DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(wnd, dc);
        drawText.push_back(Now() - d0);
    }
    const double fp = Median(firstPaint), cp = Median(complete), dt = Median(drawText);
    std::printf("web_page_bench: %zu KB page, %d runs (medians)\n", html.size() / 1024, runs);
    std::printf("  web view first paint   %8.1f ms\n", fp * 1000);
    std::printf("  web view complete      %8.1f ms\n", cp * 1000);
    std::printf("  DrawText, same text    %8.1f ms\n", dt * 1000);
    std::printf("  ratio first paint / DrawText  %.1f\n", fp / dt);
    std::printf("  ratio complete / DrawText     %.1f\n", cp / dt);
    std::printf("  peak working set  %.1f MiB before, %.1f MiB after\n", peakBefore, PeakMiB());
    std::filesystem::remove(file);
    return 0;
}
