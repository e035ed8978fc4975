// The Winamp plug-in pages under Xvfb with real input, over the plug-in host
// with our own test plug-ins: the first load chooses and stores the one-choice
// types, DSP "None" is shown first, choosing a DSP plug-in fills its modules,
// the Winamp folder is checked as it is typed, Apply stores the choices and
// the input order, and the use switch is stored at once, both ways.
#include "options/tests/preferences_fixture_win.h"

#include "audio/plugins_window_win.h"
#include "core/util/ipath.h"
#include "testkit/env_win.h"

using namespace zul::options_test;

namespace {

namespace fs = std::filesystem;

constexpr char kStoredOptions[] = "[Winamp Plugins]\r\n"
                                  "Use Winamp Plugins=Yes\r\n"
                                  "DSP=None\r\n"
                                  "Input Plugins After/Before=0\r\n";

HWND ChildWithText(HWND parent, const char* text) {
    return FindWindowExA(parent, nullptr, nullptr, text);
}

std::vector<std::string> Items(const vcl::TListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Item(i));
    return items;
}

class WinampPagesTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return kStoredOptions; }
    void SetUp() override {
        PreferencesTest::SetUp();
        const fs::path own = dir_ / "Data" / "WinAmp" / "Plugins";
        fs::create_directories(own);
        for (const char* dll : {"in_zulwav.dll", "out_zulfile.dll", "dsp_zultest.dll", "vis_zulrec.dll"})
            fs::copy_file(zul::testkit::BinDir() / dll, own / dll, fs::copy_options::overwrite_existing);
        SetProgramFolder(dir_.str());
        host_ = std::make_unique<TPluginsManagerWindow>(nullptr, "");
        host_->HandleNeeded();
        host_->GetPluginList("Output", nullptr, &outputs_);
        host_->GetPluginList("Visualization", nullptr, &visualizations_);
        host_->GetPluginList("DSP", nullptr, &dsps_);
        ASSERT_EQ(outputs_.size(), 1u);
        ASSERT_EQ(visualizations_.size(), 1u);
        ASSERT_EQ(dsps_.size(), 1u);
        host_->GetSubPluginList("Visualization", visualizations_[0], nullptr, &visModules_);
        host_->GetSubPluginList("DSP", dsps_[0], nullptr, &dspModules_);
        ASSERT_FALSE(visModules_.empty());
        ASSERT_FALSE(dspModules_.empty());
    }
    void TearDown() override {
        host_.reset();
        PreferencesTest::TearDown();
    }

    std::unique_ptr<TPluginsManagerWindow> host_;
    std::vector<std::string> outputs_, visualizations_, dsps_, visModules_, dspModules_;
};

TEST_F(WinampPagesTest, ChoicesFolderAndOrderAreStoredOnApply) {
    // A Winamp folder as the host checks it, and one without the program.
    const fs::path winamp = dir_ / "Winamp";
    fs::create_directories(winamp / "empty");
    zul::testkit::WriteFile(winamp / "winamp.ini", "[Winamp]\r\nSkinDir=Skins\r\n");
    zul::testkit::WriteFile(winamp / "winamp.exe", "MZ");
    Run("Plugins\\Winamp\\Output", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Plugins\\Winamp\\Output");
        // The first load chose the only output and visualisation plug-ins and stored them.
        EXPECT_EQ(Items(res.OutputListView), outputs_);
        EXPECT_TRUE(res.OutputListView.Selected(0));
        EXPECT_EQ(Stored("Winamp Plugins", "Output"), outputs_[0]);
        EXPECT_EQ(Stored("Winamp Plugins", "Visualization"), visualizations_[0]);
        EXPECT_EQ(Stored("Winamp Plugins", "SubVisualization"), visModules_[0]);
        EXPECT_TRUE(IsWindowVisible(res._OutPlugPanel.GetHandle()));
        EXPECT_FALSE(IsWindowVisible(res._InPlugPanel.GetHandle()));
        EXPECT_FALSE(IsWindowVisible(res.WinPlugPanel.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";

        // DSP: "None" first and chosen, no modules; the user takes the plug-in.
        d.SelectCategory("Plugins\\Winamp\\DSP/Effect");
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(res._DSPPlugPanel.GetHandle()) != FALSE; },
                              15000ms, "the DSP sub-page"));
        ASSERT_EQ(res.DSPListView.Count(), 2);
        EXPECT_EQ(res.DSPListView.Item(0), "None");
        EXPECT_TRUE(res.DSPListView.Selected(0));
        EXPECT_EQ(res.DSPComboBox.ItemIndex(), -1);
        SaveDialogShot(d.GetHandle(), "preferences_winamp_dsp.bmp");
        ASSERT_TRUE(ClickListItem(res.DSPListView, 1, false));
        ASSERT_TRUE(PumpUntil([&] { return res.DSPComboBox.ItemIndex() == 0; }, 15000ms, "the DSP modules"));
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));

        // The folder is checked as it changes; the order goes after the built-in players.
        d.SelectCategory("Plugins\\Winamp");
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(res.WinampLocationEdit.GetHandle()) != FALSE; },
                              15000ms, "the Winamp page"));
        HWND edit = res.WinampLocationEdit.GetHandle();
        SetWindowTextA(edit, (winamp / "empty").string().c_str());
        EXPECT_EQ(Text(res.WinampDetectLabel2->GetHandle()), "not detected.");
        EXPECT_FALSE(IsWindowEnabled(res.VisualizationStartButton->GetHandle()));
        SetWindowTextA(edit, winamp.string().c_str());
        EXPECT_EQ(Text(res.WinampDetectLabel2->GetHandle()), "detected.");
        EXPECT_TRUE(IsWindowEnabled(res.VisualizationStartButton->GetHandle()));
        ASSERT_TRUE(
            ClickOn(ChildWithText(res.UseInputPluginsRadioGroup.GetHandle(), "A&fter buit-in plugins")));
        ASSERT_TRUE(PumpUntil([&] { return res.UseInputPluginsRadioGroup.ItemIndex() == 1; }, 15000ms,
                              "After chosen"));
        ASSERT_TRUE(ApplyAndWait(d));
    });
    EXPECT_EQ(Stored("Winamp Plugins", "DSP"), dsps_[0]);
    EXPECT_EQ(Stored("Winamp Plugins", "SubDSP"), dspModules_[0]);
    EXPECT_EQ(Stored("Winamp Plugins", "Output"), outputs_[0]);
    EXPECT_EQ(Stored("Winamp Plugins", "Input Plugins After/Before"), "1");
    EXPECT_EQ(Stored("Winamp Plugins", "WinampLocation"), winamp.string());
    EXPECT_EQ(Stored("Winamp Plugins", "Use Winamp Plugins"), "Yes");

    Run("Plugins\\Winamp\\DSP/Effect", [&](TIPreferences&) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_TRUE(res.DSPListView.Selected(1));
        EXPECT_EQ(res.DSPComboBox.ItemIndex(), 0);
        EXPECT_EQ(res.UseInputPluginsRadioGroup.ItemIndex(), 1);
    });
}

TEST_F(WinampPagesTest, TheUseSwitchActsAndIsStoredAtOnce) {
    Run("Plugins\\Winamp", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        ASSERT_TRUE(res.UseWinampCheckBox.Checked());
        ASSERT_TRUE(ClickOn(res.UseWinampCheckBox.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return Stored("Winamp Plugins", "Use Winamp Plugins") == "No"; }, 15000ms,
                              "the switch stored"));
        EXPECT_FALSE(host_->UseWinamp());
        EXPECT_FALSE(IsWindowEnabled(res.WinampLocationEdit.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(res.OutputListView.GetHandle()));
        EXPECT_FALSE(res.UseWinampCheckBox2.Checked());

        // The sub-pages show the second switch over their lists; it turns the plug-ins back on.
        d.SelectCategory("Plugins\\Winamp\\Visualization");
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(res.UseWinampCheckBox2.GetHandle()) != FALSE; },
                              15000ms, "the second switch"));
        ASSERT_TRUE(ClickOn(res.UseWinampCheckBox2.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return Stored("Winamp Plugins", "Use Winamp Plugins") == "Yes"; },
                              15000ms, "switched on again"));
        EXPECT_TRUE(res.UseWinampCheckBox.Checked());
        EXPECT_TRUE(host_->UseWinamp());
        EXPECT_TRUE(IsWindowEnabled(res.VisualizatonListView.GetHandle()));
        EXPECT_FALSE(IsWindowVisible(res.WinPlugPanel.GetHandle()));
        EXPECT_EQ(Items(res.VisualizatonListView), visualizations_) << "the lists are filled again";
    });
    // Cancel does not take the switch back.
    EXPECT_EQ(Stored("Winamp Plugins", "Use Winamp Plugins"), "Yes");
}

} // namespace
