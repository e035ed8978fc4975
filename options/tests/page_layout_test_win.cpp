// Every page of the Options dialog lies inside the page area: no control of a
// page (of any of its tabs) reaches past the area's edges, where it would be
// cut off or not shown at all.
#include "options/tests/preferences_fixture_win.h"

#include <sstream>

using namespace zul::options_test;

namespace {

class PageLayoutTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return "[Shortcut Keys]\r\n"; }
};

struct Outside {
    RECT area;
    std::ostringstream report;
};

BOOL CALLBACK CheckInside(HWND w, LPARAM data) {
    auto& out = *reinterpret_cast<Outside*>(data);
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) return TRUE;
    RECT r{};
    GetWindowRect(w, &r);
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    if (r.left < out.area.left || r.top < out.area.top || r.right > out.area.right ||
        r.bottom > out.area.bottom) {
        char cls[64] = "", text[128] = "";
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, text, sizeof text);
        out.report << "  " << cls << " \"" << text << "\" at " << r.left - out.area.left << ","
                   << r.top - out.area.top << " to " << r.right - out.area.left << ","
                   << r.bottom - out.area.top << "\n";
    }
    return TRUE;
}

// The page shown: the page area's child that lies inside it (the others are
// parked far to the left).
HWND ShownPage(HWND area) {
    RECT a{};
    GetWindowRect(area, &a);
    for (HWND c = GetWindow(area, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(c, &r);
        if (r.left >= a.left && r.left < a.right && IsWindowVisible(c)) return c;
    }
    return nullptr;
}

TEST_F(PageLayoutTest, EveryControlLiesInsideThePageArea) {
    // The interface pages are left out: they are laid out apart.
    const char* categories[] = {"Network",
                                "Network\\Personal",
                                "Network\\Proxies",
                                "Network\\ZUL Server",
                                "Network\\Download",
                                "Hotkeys",
                                "Plugins",
                                "Plugins\\Downloadable Plugins",
                                "Plugins\\Winamp",
                                "Miscellaneous",
                                "Miscellaneous\\Sound effects",
                                "Miscellaneous\\File associations",
                                "Miscellaneous\\Spectrum analyzer",
                                "About ZUL Player",
                                "About ZUL Player\\License agreement",
                                "About ZUL Player\\Whats New?"};
    Run("Hotkeys", [&](TIPreferences& d) {
        for (const char* path : categories) {
            d.SelectCategory(path);
            HWND area = d.MainPanel.GetHandle();
            HWND page = nullptr;
            ASSERT_TRUE(
                PumpUntil([&] { return (page = ShownPage(area)) != nullptr; }, 15000ms, "the page shown"))
                << path;
            Outside out;
            GetWindowRect(area, &out.area);
            EnumChildWindows(page, &CheckInside, reinterpret_cast<LPARAM>(&out));
            EXPECT_EQ(out.report.str(), "") << path << ": controls outside the page area";
        }
        d.SelectCategory("Hotkeys");
        SaveDialogShot(d.GetHandle(), "preferences_hotkeys_page.bmp");
    });
}

} // namespace
