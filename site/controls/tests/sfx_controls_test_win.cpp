// The effects panel and the analyzer as site controls, on a page of a small
// site in the test's program folder, with the process's effects engine, front
// player and effect settings. Sliders are dragged with the real pointer
// (xdotool): the panel saves the change to SiteApp.ini, sets the engine, moves
// the linked bands' sliders and draws the equalizer curve on the analyzer
// line graph, whose pixels are read from the screen; the played sound changes
// with the drag. The presets dialog and the right-click menu answer through
// their seams. A second analyzer draws the bars of a 1 kHz tone the player plays.
#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h
#include "core/util/screen_test_win.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/analyzer_win.h"
#include "audio/sfx_win.h"
#include "core/app_frame_win.h"
#include "core/options.h"
#include "core/site_settings.h"
#include "core/util/ini_image.h"
#include "core/util/ipath.h"
#include "platform/picture/bmp_codec.h"
#include "site/controls/control_module_win.h"
#include "site/controls/oscillo_control_win.h"
#include "site/controls/oscillo_form_win.h"
#include "site/controls/presets_form_win.h"
#include "site/controls/sfx_control_win.h"
#include "site/controls/sfx_params_win.h"
#include "site/sfx_messages.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

// A plain slider of the test's own site, 101 pixels high: position 100 at the
// top row, 0 at the bottom. While it is dragged it sends the first number of
// its Custom record to its clients with the position, when it is let go the
// second one (0: none); SM_UNISCRL_SETTHUMBPOS moves it. Made through the one
// kind name that ZULPlayer never gives a factory (kind 5).
class TTestSlider : public TIControl {
  public:
    TTestSlider(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
        style_ &= ~static_cast<DWORD>(WS_BORDER);
        custom.Reset();
        dragMessage_ = custom.GetNextParamInt();
        endMessage_ = custom.GetNextParamInt();
    }
    int position = 50;
    bool pressed = false;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_LBUTTONDOWN:
            SetCapture(GetHandle());
            pressed = true;
            Move(GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (pressed) Move(GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (!pressed) return 0;
            Move(GET_Y_LPARAM(lParam));
            pressed = false;
            ReleaseCapture();
            if (endMessage_) SendSiteMessage(endMessage_, position, false);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(GetHandle(), &ps);
            RECT r{0, 0, Width(), Height()};
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            RECT thumb{0, 100 - position - 2, Width(), 100 - position + 3};
            FillRect(dc, &thumb, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            EndPaint(GetHandle(), &ps);
            return 0;
        }
        default:
            return TIControl::Dispatch(msg, wParam, lParam);
        }
    }
    void ProcessSiteMessage() override {
        if (currentMessage == zul::site::SM_UNISCRL_SETTHUMBPOS) {
            position = static_cast<int>(currentParam);
            Invalidate();
            return;
        }
        TIControl::ProcessSiteMessage();
    }

  private:
    void Move(int y) {
        const int at = std::clamp(100 - y, 0, 100);
        if (at == position) return;
        position = at;
        Invalidate();
        if (dragMessage_) SendSiteMessage(dragMessage_, position, false);
    }
    int dragMessage_ = 0, endMessage_ = 0;
};

extern "C" __declspec(dllexport) TIControl* _Create_MigrationFlows(TISitePage* page, TIStringParams& params) {
    return new TTestSlider(page, params);
}

namespace {

using zul::audio::testkit::Media;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::ToneLevel;
using zul::pic::Rgb;
using zul::testkit::Bound;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

const Rgb kGreen{0, 96, 0}; // the page's background (blue, green, red)
const Rgb kYellow{0, 255, 255};
const Rgb kRed{0, 0, 255};

bool Near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 24 && std::abs(a.g - b.g) <= 24 && std::abs(a.b - b.b) <= 24;
}

std::string Hex(Rgb c) {
    char s[16];
    std::snprintf(s, sizeof s, "%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

// The control indexes of the page.
enum : int { kPanel = 0, kBand1Slider, kBand2Slider, kBoostSlider, kCurve, kBars, kControls };

std::string Control(const char* kind, int number, int x, int y, int w, int h, int id,
                    const std::string& clients, const std::string& custom) {
    return "Control{" + std::string(kind) + "," + std::to_string(number) + ",0,0," + std::to_string(x) + "," +
           std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(id) +
           ",ClientIDs{" + clients + "},Custom{" + custom + "},None,Bounds{}}";
}

// An analyzer record: levels, lines, self refresh, kind, the same colour for
// every level, the peak colour, step and refresh period.
std::string Analyzer(int levels, int lines, bool selfRefresh, int kind, const std::string& color,
                     const std::string& peak, int step, int refresh) {
    std::string r = std::to_string(levels) + "," + std::to_string(lines) + "," + (selfRefresh ? "1" : "0") +
                    "," + std::to_string(kind) + ",0,0,1,0";
    for (int k = 0; k < levels; ++k)
        r += "," + color;
    return r + "," + peak + ",<None>,0," + std::to_string(step) + "," + std::to_string(refresh) +
           ",0,1,0,0,<None>";
}

// The panel's record: linked, then the 27 slots; band 1 and 2, the boost
// level and the equalizer curve have controls.
std::string PanelRecord() {
    std::vector<int> slots(zul::sfx::kSlots, -1);
    slots[zul::sfx::kSlotBand1] = kBand1Slider;
    slots[zul::sfx::kSlotBand1 + 1] = kBand2Slider;
    slots[zul::sfx::kSlotBoostVolume] = kBoostSlider;
    slots[zul::sfx::kSlotOscillo] = kCurve;
    std::string r = "1";
    for (int s : slots)
        r += "," + std::to_string(s);
    return r;
}

std::string SiteDesc() {
    std::string s = "[Interface]\r\nCaption=Caption{0,1,1,0,0,240,160,0,2,Effects,1,1,1,0,1,1,1,"
                    "#\\Pictures\\Test\\back.bmp,0,None,WindowRegion{CombinedRegion{RoundRectRgn{3,2,0,0,240,"
                    "160,40,40}},CombinedRegion{RoundRectRgn{3,2,0,0,240,160,40,40}},0}}\r\n";
    s += "ControlsCount=" + std::to_string(kControls) + "\r\n";
    const std::string lines[] = {
        Control("_SSFXControl", 20, 4, 4, 10, 10, kPanel, "", PanelRecord()),
        Control("_MigrationFlows", 5, 30, 24, 16, 101, kBand1Slider, "0,0", "95,78"),
        Control("_MigrationFlows", 5, 56, 24, 16, 101, kBand2Slider, "0,0", "96,79"),
        Control("_MigrationFlows", 5, 82, 24, 16, 101, kBoostSlider, "0,0", "0,89"),
        // The curve: a line graph of 10 columns, 10 pixels apart, in yellow.
        Control("_SOscillo", 18, 110, 24, 101, 22, kCurve, "",
                Analyzer(20, 10, false, 1, "0.0.0", "255.255.0", 10, 75)),
        // The bars of what plays: 75 columns of red on the page's picture.
        Control("_SOscillo", 18, 110, 80, 75, 16, kBars, "",
                Analyzer(16, 75, true, 0, "255.0.0", "255.255.255", 0, 50)),
    };
    for (int i = 0; i < kControls; ++i)
        s += "Control" + std::to_string(i) + "=" + lines[i] + "\r\n";
    return s;
}

// The settings the site starts with: the master switch, the equalizer and the boost on.
const char kSiteApp[] =
    "[isfx]\r\nOnOff=1\r\nEqualizeEnable=1\r\nBoostEnable=1\r\nBoostVolume=0\r\nName=Start\r\n";
const std::string kRock = "SFXPar{Rock,1,20,30,0,0,0,1,60,55,50,50,50,50,55,60,65,70,1,40,0,0,0,1}";

struct Registry : IAppRegistry {
    void AddAppForm(vcl::TForm*, int) override {}
    void RemoveAppForm(vcl::TForm*) override {}
    std::int32_t AppCount() const override { return 1; }
    void AddDialogWindow(HWND) override {}
    void RemoveDialogWindow(HWND) override {}
};

class SfxControls : public ::testing::Test {
  protected:
    void SetUp() override {
        (void)zul::site::KeepControlFactories();
        chain_ = &PlaybackChain::Get();
        saved_ = ProgramFolder();
        SetProgramFolder(dir_.str());
        ResetSiteDescIniFile();
        zul::testkit::WriteFile(dir_ / "SiteDesc.ini", SiteDesc());
        zul::pic::Bitmap back(240, 160);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x)
                back.SetPixel(x, y, kGreen);
        const auto bmp = zul::pic::WriteBmp(back);
        zul::testkit::WriteFile(dir_ / "Pictures" / "Test" / "back.bmp", std::string(bmp.begin(), bmp.end()));
        zul::testkit::WriteFile(dir_ / "SiteApp.ini", kSiteApp);
        zul::testkit::WriteFile(dir_ / "siteapp.ini",
                                std::string(kSiteApp) + "[Presets]\r\nRock=" + kRock + "\r\n");
        zul::testkit::WriteFile(dir_ / "Options.ini", "[Oscillo]\r\nEnabled=Yes\r\nPeaks=No\r\n");
        options_ = std::make_unique<zul::FolderOptionsPlatform>(dir_.str());
        zul::SetOptionsPlatform(options_.get());
        savedSettings_ = SiteAppSettings;
        SiteAppSettings.backgroundColor = -1;
        zul::SetAppRegistry(&registry_);
        zul::site::SetReportHandler([this](const std::string& text, const std::string& caption) {
            reports_.push_back(caption + "|" + text);
        });
        params_ = std::make_unique<ISFXParams>(ipath("#\\SiteApp.ini").str());
        SFXParams = params_.get();
        presets_ = std::make_unique<TPresetsForm>(nullptr, ipath("#\\siteapp.ini").str());

        page_ = std::make_unique<TISitePage>(nullptr, "SfxTestWindow", "Interface",
                                             new TIPagesIniMemoInterface(), false);
        page_->HandleNeeded();
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(page_->GetHandle()) != FALSE; }, Bound{5000},
                              "the page shown"));
        ASSERT_TRUE(DrainMessages());
        ASSERT_EQ(page_->ControlCount(), kControls);
        panel_ = dynamic_cast<TSSFXCtrl*>(page_->Control(kPanel));
        curve_ = dynamic_cast<TSOscillo*>(page_->Control(kCurve));
        bars_ = dynamic_cast<TSOscillo*>(page_->Control(kBars));
        ASSERT_TRUE(panel_ && curve_ && bars_);
        ASSERT_TRUE(curve_->Analyzer() && bars_->Analyzer());
    }
    void TearDown() override {
        TSSFXCtrl::SetMenuAnswer(nullptr);
        vcl::SetModalHook(nullptr);
        chain_->Thread().PostStop();
        EXPECT_TRUE(
            PumpUntil([&] { return chain_->Front().IsStopped(); }, Bound{15000}, "the player stopped"));
        EXPECT_TRUE(DrainMessages());
        page_.reset();
        presets_.reset();
        SFXParams = nullptr;
        params_.reset();
        zul::site::SetReportHandler(nullptr);
        zul::SetAppRegistry(nullptr);
        SiteAppSettings = savedSettings_;
        zul::SetOptionsPlatform(nullptr);
        FreeDesktopSnapshot();
        ResetSiteDescIniFile();
        SetProgramFolder(saved_);
    }

    TTestSlider& Slider(int index) { return *static_cast<TTestSlider*>(page_->Control(index)); }
    // Drags a slider with the real pointer from its middle to the position.
    void Drag(int index, int to) {
        TTestSlider& s = Slider(index);
        RECT r;
        GetWindowRect(s.GetHandle(), &r);
        const int x = r.left + 8;
        ASSERT_TRUE(
            Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(r.top + 50) + " mousedown 1"));
        ASSERT_TRUE(PumpUntil([&] { return s.pressed; }, Bound{10000}, "the slider pressed"));
        for (int y : {(50 + (100 - to)) / 2, 100 - to}) {
            ASSERT_TRUE(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(r.top + y)));
            ASSERT_TRUE(PumpUntil([&] { return s.position == std::clamp(100 - y, 0, 100); }, Bound{10000},
                                  "the slider following the pointer"));
        }
        ASSERT_TRUE(Xdotool("mouseup 1"));
        ASSERT_TRUE(PumpUntil([&] { return !s.pressed; }, Bound{10000}, "the slider let go"));
    }
    // What SiteApp.ini holds now.
    zul::sfx::SfxSettings Stored() {
        return zul::sfx::ReadSettings(TMemIniFile(ipath("#\\SiteApp.ini").str()));
    }
    // A pixel of an analyzer's window as the screen shows it.
    static Rgb At(const TSOscillo* control, int x, int y) {
        POINT p{x, y};
        ClientToScreen(control->Analyzer()->GetHandle(), &p);
        return zul::testing::Screen(p.x, p.y, 1, 1).Pixel(0, 0);
    }
    LRESULT SendToPanel(int message, LPARAM value) {
        return zul::site::SendSiteMessageTo(panel_->GetHandle(), zul::site::SiteWParam(message, kBand1Slider),
                                            value);
    }

    zul::testkit::ScratchDir dir_{"sfx-controls"};
    PlaybackChain* chain_ = nullptr;
    std::string saved_;
    zul::SiteAppSettings savedSettings_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    Registry registry_;
    std::vector<std::string> reports_;
    std::unique_ptr<ISFXParams> params_;
    std::unique_ptr<TPresetsForm> presets_;
    std::unique_ptr<TISitePage> page_;
    TSSFXCtrl* panel_ = nullptr;
    TSOscillo* curve_ = nullptr;
    TSOscillo* bars_ = nullptr;
};

} // namespace

TEST_F(SfxControls, DraggedSlidersChangeTheSettingsTheEngineTheCurveAndTheSound) {
    // The page is hidden behind nothing: the panel itself is not shown.
    EXPECT_FALSE(IsWindowVisible(panel_->GetHandle()));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    // Made with the page, the panel put the stored values on its sliders and drew the flat curve.
    EXPECT_EQ(Slider(kBand1Slider).position, 50);
    EXPECT_EQ(Slider(kBoostSlider).position, 0);
    EXPECT_GE(curve_->Analyzer()->Frames(), 1);
    // (The page has just appeared: the display shows it once Wine has drawn it.)
    EXPECT_TRUE(PumpUntil([&] { return Near(At(curve_, 1, 11), kYellow); }, Bound{5000}, "the flat curve"))
        << Hex(At(curve_, 1, 11));
    EXPECT_TRUE(Near(At(curve_, 1, 3), kGreen))
        << "the page's picture under the analyzer " << Hex(At(curve_, 1, 3));

    const auto flat = chain_->PlayAndCapture(Media("twotone.mp3"));
    ASSERT_GT(flat.size(), 2u * 44100u);

    // Band 1 to the top: linked, its neighbours follow by 80, 40, 10 and 3 percent.
    Drag(kBand1Slider, 100);
    const zul::sfx::SfxSettings s = Stored();
    const std::array<std::int32_t, 10> bands = {100, 90, 70, 55, 51, 50, 50, 50, 50, 50};
    EXPECT_EQ(s.EqualizeBand, bands);
    EXPECT_EQ(s.Name, "none") << "a change by hand is no preset";
    EXPECT_EQ(Slider(kBand2Slider).position, 90) << "the linked band's slider moved with it";
    EXPECT_FLOAT_EQ(SFXEngine->Chain().Dsp().BandGain(0), 2.0f);
    // On the screen: the curve's first column at +8, the second at +6.
    EXPECT_TRUE(Near(At(curve_, 1, 3), kYellow)) << Hex(At(curve_, 1, 3));
    EXPECT_TRUE(Near(At(curve_, 11, 5), kYellow)) << Hex(At(curve_, 11, 5));
    EXPECT_TRUE(Near(At(curve_, 1, 11), kGreen)) << Hex(At(curve_, 1, 11));
    EXPECT_TRUE(Near(At(curve_, 61, 11), kYellow))
        << "a band far away stays flat " << Hex(At(curve_, 61, 11));

    // What plays now has the low end raised and the high end as it was.
    const auto shaped = chain_->PlayAndCapture(Media("twotone.mp3"));
    ASSERT_GT(shaped.size(), 2u * 44100u);
    const double low =
        20 * std::log10(ToneLevel(shaped, 100, 44100, 44100) / ToneLevel(flat, 100, 44100, 44100));
    const double high =
        20 * std::log10(ToneLevel(shaped, 8000, 44100, 44100) / ToneLevel(flat, 8000, 44100, 44100));
    EXPECT_GT(low, 4.0);
    EXPECT_LT(std::fabs(high), 1.5);

    // The boost level: saved, and the engine's gain follows.
    Drag(kBoostSlider, 75);
    EXPECT_EQ(Stored().BoostVolume, 75);
    EXPECT_FLOAT_EQ(SFXEngine->Chain().BoostGain(), 2.5f);

    // A site message from another program's parameter is no address: nothing is drawn.
    const int frames = curve_->Analyzer()->Frames();
    PostMessageA(curve_->GetHandle(), WM_SITE_MESSAGE, zul::site::SiteWParam(zul::site::SM_OSCILO_REFRESH, 0),
                 0x1234);
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(curve_->Analyzer()->Frames(), frames);
}

TEST_F(SfxControls, PresetsDialogAndMenuReachThePanel) {
    // Site message 106 shows the presets dialog; "Rock" is activated in it.
    std::vector<std::string> shown;
    vcl::SetModalHook([&](vcl::TForm& f) {
        auto& form = dynamic_cast<TPresetsForm&>(f);
        for (const auto& item : form.Presets().Items())
            shown.push_back(item.caption);
        form.PresetsList.Select(1, true);
        form.ActivateBtnClick();
        form.CloseBtnClick();
    });
    SendToPanel(zul::sfx::SM_SFX_PRESENTS, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"<none>", "Rock"}));
    zul::sfx::SfxSettings rock;
    ASSERT_TRUE(zul::sfx::ReadRecord(kRock, rock));
    EXPECT_EQ(Stored(), rock);
    EXPECT_EQ(Slider(kBand1Slider).position, 60);
    EXPECT_EQ(Slider(kBoostSlider).position, 40);
    EXPECT_FLOAT_EQ(SFXEngine->Chain().BoostGain(), 1.8f);
    EXPECT_TRUE(reports_.empty()) << reports_.front();

    // An activation that no dialog of ours sends is not read: not a record
    // address, nor the "<none>" preset.
    for (WPARAM bogus : {WPARAM{0x1234}, WPARAM{0}})
        PostMessageA(panel_->GetHandle(), WM_SFX_PRESET_ACTIVATED, bogus, 0);
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(Stored(), rock);

    // The right click's menu: "Step Up" raises every band by 5 and keeps the
    // preset's name; the page is told the click is dealt with.
    std::vector<std::string> items;
    bool linkedChecked = false;
    TSSFXCtrl::SetMenuAnswer([&](const std::vector<std::string>& it, bool linked) {
        items = it;
        linkedChecked = linked;
        return TSSFXCtrl::kMenuStepUp;
    });
    EXPECT_EQ(SendToPanel(zul::site::SM_MOUSE_RBTN_CLICKEDONSITE, 0), zul::site::kSiteClickEnded);
    EXPECT_EQ(items, (std::vector<std::string>{"Linked", "Set to Zero", "Step Up", "Step Down"}));
    EXPECT_TRUE(linkedChecked);
    const zul::sfx::SfxSettings up = Stored();
    EXPECT_EQ(up.EqualizeBand[0], 65);
    EXPECT_EQ(up.EqualizeBand[9], 75);
    EXPECT_EQ(up.Name, "Rock");
    EXPECT_EQ(Slider(kBand2Slider).position, 60);

    // "Linked" goes off and the panel's record in SiteDesc.ini says so.
    TSSFXCtrl::SetMenuAnswer([](const std::vector<std::string>&, bool) { return TSSFXCtrl::kMenuLinked; });
    SendToPanel(zul::site::SM_MOUSE_RBTN_CLICKEDONSITE, 0);
    EXPECT_FALSE(panel_->Panel().Linked());
    const std::string record =
        TMemIniFile(ipath("#\\SiteDesc.ini").str()).ReadString("Interface", "Control0", "");
    EXPECT_NE(record.find("Custom{0,"), std::string::npos) << record;
}

TEST_F(SfxControls, AnalyzerControlDrawsTheToneThePlayerPlays) {
    chain_->Play(Media("tone1k.mp3"));
    ASSERT_TRUE(chain_->WaitCode(kNotifyStarted));
    TiAnalizer& a = *bars_->Analyzer();
    // 44100 Hz over 1024 points: 1 kHz lies at point 23, in bar 11.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (!a.Playing()) return false;
            const auto& v = a.Bars().Previous();
            const auto top = std::max_element(v.begin(), v.begin() + 75) - v.begin();
            return top == 11 && v[11] > 8 && a.Frames() >= 5;
        },
        Bound{20000}, "the analyzer's tallest bar at 1 kHz"));
    // On the screen: bar 11 lit at its bottom row, a bar far from the tone
    // shows the page's picture under the control.
    EXPECT_TRUE(Near(At(bars_, 11, 15), kRed)) << Hex(At(bars_, 11, 15));
    EXPECT_TRUE(Near(At(bars_, 60, 5), kGreen)) << Hex(At(bars_, 60, 5));
}

TEST_F(SfxControls, AnalyzerOptionsFromTheOptionsDialogApplyAtOnce) {
    // The options dialog as the Options dialog opens it: the values only the
    // site's author sets are locked; what the user changes is written with the
    // dialog's rules and reaches the analyzer at once.
    bool levelsLocked = false;
    vcl::SetModalHook([&](vcl::TForm& f) {
        auto& form = dynamic_cast<TOsciloOptionsForm&>(f);
        levelsLocked = !IsWindowEnabled(form.PeaksCount.GetHandle());
        form.LinesCount.SetText("40");
        form.RefreshRateEdit.SetText("10");
        form.CloseButton.Click();
    });
    bars_->EditCustomParamsFromOptions();
    EXPECT_TRUE(levelsLocked);
    EXPECT_EQ(bars_->Params().lines, 40);
    EXPECT_EQ(bars_->Params().refresh, "75") << "a refresh period below 25 is stored as 75";
    EXPECT_EQ(bars_->Analyzer()->Bars().Params().lines, 40);
    EXPECT_EQ(bars_->Analyzer()->Bars().BarCount(), 40);
}
