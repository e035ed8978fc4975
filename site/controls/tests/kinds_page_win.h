// What the tests of the control kinds on a page of their own test site share:
// plain pictures, colours read from the screen, and a fixture that gives each
// test a program folder with its SiteDesc.ini, collects the site's reports and
// opens pages as the site does.
#pragma once

#include "core/util/screen_test_win.h"

#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/site_app_win.h"
#include "site/tests/site_test_util.h"
#include "testkit/files.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zul::site::testing {

inline bool Near(zul::pic::Rgb a, zul::pic::Rgb b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// w x h of one colour; columns from clearFrom on are white.
inline zul::pic::Bitmap Solid(int w, int h, zul::pic::Rgb c, int clearFrom = INT_MAX) {
    zul::pic::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, x >= clearFrom ? zul::pic::Rgb{255, 255, 255} : c);
    return b;
}

// The colour on the screen at a point of a window's client area.
inline zul::pic::Rgb ScreenAt(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return zul::testing::Screen(p.x, p.y, 1, 1).Pixel(0, 0);
}

// A point of a window's client area in screen coordinates, as xdotool takes it.
inline std::string ScreenPoint(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Waits until the screen shows the colour at a point of the window.
inline ::testing::AssertionResult ShowsAt(HWND w, int x, int y, zul::pic::Rgb want, const char* what) {
    zul::pic::Rgb last{};
    auto r = zul::testkit::PumpUntil(
        [&] {
            last = ScreenAt(w, x, y);
            return Near(last, want);
        },
        zul::testkit::Bound{5000}, what);
    if (!r) r << " (the screen shows " << int(last.r) << "," << int(last.g) << "," << int(last.b) << ")";
    return r;
}

// Sends a site message whose parameter is a text, as a control of the page does.
inline void SendText(TIControl* to, std::uint16_t number, const char* text) {
    SendSiteMessageTo(to->GetHandle(), SiteWParam(number, 0), reinterpret_cast<LPARAM>(text));
}

class KindsPage : public ::testing::Test {
  protected:
    // A fresh program folder holding the site description.
    void StartSite(const std::string& scratchName, const std::string& siteDesc) {
        (void)zul::site::KeepControlFactories();
        dir_ = std::make_unique<zul::testkit::ScratchDir>(scratchName);
        root_ = dir_->Path();
        savedFolder_ = ProgramFolder();
        SetProgramFolder(dir_->str());
        ResetSiteDescIniFile();
        zul::site::SetReportHandler(
            [this](const std::string& t, const std::string& c) { reports_.push_back(c + "|" + t); });
        Put("SiteDesc.ini", siteDesc);
    }
    void TearDown() override {
        auto& open = OpenSitePages();
        while (!open.empty())
            delete open.back();
        (void)zul::testkit::DrainMessages();
        zul::site::SetReportHandler(nullptr);
        FreeDesktopSnapshot();
        ResetSiteDescIniFile();
        if (dir_) SetProgramFolder(savedFolder_);
        dir_.reset();
    }
    void Put(const std::string& rel, const std::string& bytes) { PutFile(root_, rel, bytes); }
    [[nodiscard]] std::string OnDisk() const { return zul::testkit::ReadAll(root_ / "SiteDesc.ini"); }
    void PutBmp(const std::string& rel, const zul::pic::Bitmap& b) {
        zul::site::testing::PutBmp(root_, rel, b);
    }
    // Opens a page as the site does: it joins the open pages.
    TISitePage* Open(const std::string& name) {
        auto* p = new TISitePage(nullptr, "SiteTestWindow", name, new TIPagesIniMemoInterface(), false);
        OpenSitePages().push_back(p);
        p->HandleNeeded();
        EXPECT_TRUE(zul::testkit::PumpUntil([&] { return IsWindowVisible(p->GetHandle()) != FALSE; },
                                            zul::testkit::Bound{5000}, "the page shown"));
        EXPECT_TRUE(zul::testing::WaitForeground(p->GetHandle()));
        EXPECT_TRUE(zul::testkit::DrainMessages());
        return p;
    }
    template <class T> T* Kind(TISitePage* p, int i) {
        auto* c = dynamic_cast<T*>(p->Control(i));
        EXPECT_NE(c, nullptr) << "control " << i;
        return c;
    }

    std::unique_ptr<zul::testkit::ScratchDir> dir_;
    std::filesystem::path root_;
    std::string savedFolder_;
    std::vector<std::string> reports_;
};

} // namespace zul::site::testing
