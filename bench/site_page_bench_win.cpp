// The cost of a site page per control: opening pages of 10, 100 and 1000
// plain controls (the window made, the Caption record and every control
// record read, every control made through its exported factory and shown),
// and the site description store's walk over every page and control record
// of SiteDesc.ini files of 5 and 50 pages of 100 controls. Each size runs in
// the same go as the others; the ratios of the per-control costs should stay
// near 1 (a cost that grows with the count shows as a ratio well above 1).
//   site_page_bench [runs]
#include <windows.h>

#include "bench/bench_clock.h"
#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/site_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string PageSection(const std::string& name, int controls) {
    std::string s = "[" + name + "]\r\nCaption=Caption{0,0,0,10,10,400,300,0,2," + name +
                    ",1,1,1,0,1,1,0,None,0,None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\n";
    s += "ControlsCount=" + std::to_string(controls) + "\r\n";
    for (int i = 0; i < controls; ++i)
        s += "Control" + std::to_string(i) + "=Control{_EmptyWindow,0,0,0," + std::to_string(i % 40 * 10) +
             "," + std::to_string(i / 40 % 30 * 10) + ",8,8," + std::to_string(i) +
             ",ClientIDs{},Custom{},None,Bounds{}}\r\n";
    return s + "\r\n";
}

void WriteSiteDesc(const fs::path& folder, const std::string& text) {
    std::ofstream(folder / "SiteDesc.ini", std::ios::binary) << text;
    ResetSiteDescIniFile();
}

// Seconds to open the page once (the window made and loaded), then closed.
double OpenOnce(const std::string& name) {
    const double t0 = zul::bench::Now();
    {
        TISitePage page(nullptr, "SiteBenchWindow", name, new TIPagesIniMemoInterface(), false);
        page.HandleNeeded();
        const double t1 = zul::bench::Now();
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        return t1 - t0;
    }
}

// Seconds for one walk: every page, and every control record of each.
double WalkOnce(std::size_t& bytes) {
    TIPagesIniMemoInterface store;
    const double t0 = zul::bench::Now();
    store.ResetNextObject();
    for (std::string page = store.GetNextObject(); !page.empty(); page = store.GetNextObject()) {
        const int n = store.GetLinesCount(page);
        for (int i = 0; i < n; ++i)
            bytes += store.GetObjectLine(page, i).value_or("").size();
        bytes += store.GetObjectClass(page).size();
    }
    return zul::bench::Now() - t0;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    (void)zul::site::KeepControlFactories();
    int reports = 0;
    zul::site::SetReportHandler([&](const std::string&, const std::string&) { ++reports; });

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const fs::path folder = fs::path(temp) / ("ZULSITEBENCH" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    const std::string saved = ProgramFolder();
    SetProgramFolder(folder.string());

    // Pages: the best of the runs of each size, sizes taken in turn.
    const int counts[] = {10, 100, 1000};
    WriteSiteDesc(folder,
                  PageSection("Page10", 10) + PageSection("Page100", 100) + PageSection("Page1000", 1000));
    double best[3] = {1e9, 1e9, 1e9};
    (void)OpenOnce("Page10"); // the window class, fonts and first allocations
    for (int r = 0; r < runs; ++r)
        for (int i = 0; i < 3; ++i)
            best[i] = std::min(best[i], OpenOnce("Page" + std::to_string(counts[i])));
    std::printf("opening a page (best of %d)\n", runs);
    for (int i = 0; i < 3; ++i)
        std::printf("  %5d controls: %9.2f ms, %7.1f us per control\n", counts[i], best[i] * 1e3,
                    best[i] * 1e6 / counts[i]);
    std::printf("  per-control ratio 100/10: %.2f, 1000/100: %.2f (goal: 1000/100 at most 1.3)\n",
                (best[1] / 100) / (best[0] / 10), (best[2] / 1000) / (best[1] / 100));
    // The page's own cost (window, caption, background) is in every size; the
    // steps between sizes show what one more control costs on its own.
    const double step1 = (best[1] - best[0]) / 90, step2 = (best[2] - best[1]) / 900;
    std::printf("  one more control: %.1f us from 10 to 100, %.1f us from 100 to 1000, ratio %.2f\n",
                step1 * 1e6, step2 * 1e6, step2 / step1);

    // The store's walk: 5 and 50 pages of 100 controls.
    const int pages[] = {5, 50};
    double walk[2] = {1e9, 1e9};
    std::size_t bytes = 0;
    for (int i = 0; i < 2; ++i) {
        std::string text;
        for (int p = 0; p < pages[i]; ++p)
            text += PageSection("Page" + std::to_string(p), 100);
        WriteSiteDesc(folder, text);
        for (int r = 0; r < runs; ++r)
            walk[i] = std::min(walk[i], WalkOnce(bytes));
    }
    std::printf("walking the store (best of %d; %zu bytes read)\n", runs, bytes);
    for (int i = 0; i < 2; ++i)
        std::printf("  %2d pages x 100 controls: %8.3f ms, %6.3f us per control\n", pages[i], walk[i] * 1e3,
                    walk[i] * 1e6 / (pages[i] * 100));
    std::printf("  per-control ratio 50 pages/5 pages: %.2f\n", (walk[1] / 5000) / (walk[0] / 500));
    if (reports) std::printf("(%d reports of damaged records: the bench's records are wrong)\n", reports);

    ResetSiteDescIniFile();
    SetProgramFolder(saved);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return reports ? 1 : 0;
}
