// The spectrum analyzer window under Wine and Xvfb: pushed values and the
// line graph as they reach the screen, the analyzer following a 1 kHz tone
// that the playback chain plays (the tallest bar where the tone lies), the
// click, the menu and the options in Options.ini, and the slow timer of a
// hidden analyzer.
#include "audio/playback_testkit_win.h"
#include "testkit/env_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/analyzer_win.h"
#include "audio/audio_messages.h"
#include "core/options.h"
#include "testkit/files.h"
#include "testkit/windows_win.h"

namespace {

using zul::audio::testkit::Media;
using zul::audio::testkit::PlaybackChain;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;

// The colour table of the tests: peak white, level k a red of its own.
std::vector<zul::pic::Rgb> Table(int levels) {
    std::vector<zul::pic::Rgb> t{{255, 255, 255}};
    for (int k = 0; k < levels; ++k)
        t.push_back({0, 0, static_cast<std::uint8_t>(100 + 5 * k)});
    return t;
}

COLORREF Red(int k) {
    return RGB(100 + 5 * k, 0, 0);
}

// What the window shows at (x, y), read back from its device context.
COLORREF ScreenPixel(HWND wnd, int x, int y) {
    HDC dc = GetDC(wnd);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 1, 1);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, 1, 1, dc, x, y, SRCCOPY);
    const COLORREF c = GetPixel(mem, 0, 0);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(wnd, dc);
    return c;
}

class AnalyzerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The player the analyzer listens to exists before the analyzer's window.
        (void)PlaybackChain::Get();
        options_ = std::make_unique<zul::FolderOptionsPlatform>(dir_.str());
        zul::testkit::WriteFile(dir_ / "Options.ini", "[Oscillo]\r\nEnabled=Yes\r\nPeaks=No\r\n");
        zul::SetOptionsPlatform(options_.get());
        form_.SetBounds(40, 40, 200, 120);
        form_.SetCaption("Analyzer test");
        analyzer_ = std::make_unique<TiAnalizer>(&form_);
        analyzer_->SetBounds(0, 0, 160, 40);
        analyzer_->Show();
        form_.Show();
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form_.GetHandle()) != 0; }, Bound{5000}));
    }
    void TearDown() override {
        TiAnalizer::SetMenuAnswer(nullptr);
        TiAnalizer::SetOptionsOpener(nullptr);
        analyzer_.reset();
        form_.DestroyHandle();
        zul::SetOptionsPlatform(nullptr);
    }
    void Setup(int lines, bool oscilloscope, bool selfRefresh, unsigned period = 50) {
        analyzer_->Setup(lines, 16, oscilloscope, 0, nullptr, Table(16), 6, static_cast<int>(period),
                         selfRefresh, 1, 0, true, false, "<None>");
    }
    void Push(const std::vector<std::int8_t>& values) {
        TiAnalizer::SendValues(analyzer_->GetHandle(), values);
    }

    zul::testkit::ScratchDir dir_{"analyzer"};
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    vcl::TForm form_;
    std::unique_ptr<TiAnalizer> analyzer_;
};

} // namespace

TEST_F(AnalyzerWindow, PushedBarsAndLineGraphReachTheScreen) {
    Setup(10, false, false);
    // Options.ini's "Peaks=No" overrides the owner's peaks.
    EXPECT_FALSE(analyzer_->Bars().Params().peaks);
    std::vector<std::int8_t> bars(10, 0);
    bars[0] = 16;
    bars[2] = 4;
    Push(bars);
    ASSERT_EQ(analyzer_->Frames(), 1);
    const HWND wnd = analyzer_->GetHandle();
    struct Case {
        int x, y;
        COLORREF want;
    };
    const Case barPixels[] = {
        {0, 15, Red(15)}, {0, 1, Red(1)},  {0, 0, RGB(0, 0, 0)}, // a full bar: level colour by row
        {2, 15, Red(3)},  {2, 13, Red(1)}, {2, 12, RGB(0, 0, 0)}, {1, 15, RGB(0, 0, 0)},
    };
    for (const Case& c : barPixels)
        EXPECT_EQ(ScreenPixel(wnd, c.x, c.y), c.want) << c.x << "," << c.y;

    // Values of that message number from elsewhere are no address of ours.
    const int frames = analyzer_->Frames();
    PostMessageA(wnd, WM_ANALYZER_VALUES, 0, 0x1234);
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(analyzer_->Frames(), frames);

    // With self refresh, pushed values are not the analyzer's data.
    Setup(10, false, true);
    Push(bars);
    EXPECT_EQ(analyzer_->Frames(), 0);

    // The line graph of the equalizer curve, in the peak colour.
    Setup(10, true, false);
    Push({8, 8, -8, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ScreenPixel(wnd, 0, 1), RGB(255, 255, 255));   // column 0 at +8
    EXPECT_EQ(ScreenPixel(wnd, 12, 17), RGB(255, 255, 255)); // column 2 at -8
    EXPECT_EQ(ScreenPixel(wnd, 30, 1), RGB(0, 0, 0));
}

TEST_F(AnalyzerWindow, FollowsAToneThePlayerPlays) {
    PlaybackChain& chain = PlaybackChain::Get();
    Setup(75, false, true);
    chain.Play(Media("tone1k.mp3"));
    ASSERT_TRUE(chain.WaitCode(kNotifyStarted));
    // 44100 Hz over 1024 points: 1 kHz lies at point 23, in bar 11.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (!analyzer_->Playing()) return false;
            const auto& v = analyzer_->Bars().Previous();
            const auto top = std::max_element(v.begin(), v.begin() + 75) - v.begin();
            return top == 11 && v[11] > 8 && analyzer_->Frames() >= 5;
        },
        Bound{20000}, "the analyzer's tallest bar at 1 kHz"));
    // On the screen: bar 11 lit at the bottom row, a bar far from the tone not.
    EXPECT_NE(ScreenPixel(analyzer_->GetHandle(), 11, 15), RGB(0, 0, 0));
    EXPECT_EQ(ScreenPixel(analyzer_->GetHandle(), 60, 10), RGB(0, 0, 0));
    chain.Thread().PostStop();
    ASSERT_TRUE(
        PumpUntil([&] { return !analyzer_->Playing(); }, Bound{15000}, "the analyzer seeing the stop"));
}

TEST_F(AnalyzerWindow, ClickMenuOptionsAndSlowTimer) {
    Setup(75, false, true);
    const HWND wnd = analyzer_->GetHandle();
    // A click switches it off and keeps the choice in Options.ini.
    SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(analyzer_->Enabled());
    EXPECT_EQ(TIOption("Oscillo", "Enabled").GetText(), "No");
    // Switched off, the timer slows down.
    ASSERT_TRUE(PumpUntil([&] { return analyzer_->SlowMode(); }, Bound{5000}, "the slow timer"));
    // A double click switches it on again.
    SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(analyzer_->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return !analyzer_->SlowMode(); }, Bound{5000}, "the normal timer again"));

    // The menu's "Options" opens the analyzer's page, then the options are read again.
    std::vector<std::string> shown;
    std::string category;
    TiAnalizer::SetMenuAnswer([&](const std::vector<std::string>& items) {
        shown = items;
        return TiAnalizer::kMenuOptions;
    });
    TiAnalizer::SetOptionsOpener([&](const std::string& c) {
        category = c;
        TIOption("Oscillo", "Peaks").SetText("Yes");
    });
    SendMessageA(wnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(shown, std::vector<std::string>{"Options"}); // no plug-ins without vis on double click
    EXPECT_EQ(category, "Miscellaneous\\Spectrum analyzer");
    EXPECT_TRUE(analyzer_->Bars().Params().peaks);

    // Hidden, the analyzer does not draw and its timer slows down.
    form_.Hide();
    ASSERT_TRUE(PumpUntil([&] { return analyzer_->SlowMode(); }, Bound{5000}, "the slow timer while hidden"));
}
