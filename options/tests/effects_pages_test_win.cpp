// The Sound effects and Spectrum analyzer pages under Xvfb with real input:
// the CD effects follow the full-duplex test (a conclusive answer stored at
// once, an inconclusive one leaving the stored answer to decide), the CD
// switches are stored on Apply; the analyzer's boxes are read from [Oscillo]
// (an empty value leaving a box as it is), depend on its main switch, and are
// all written on Apply.
#include "options/tests/preferences_fixture_win.h"

using namespace zul::options_test;

namespace {

constexpr char kStoredOptions[] = "[MiscellaneousSheet]\r\n"
                                  "CDSFX=Yes\r\n"
                                  "CDVIS=No\r\n"
                                  "Duplex=Yes\r\n"
                                  "[Oscillo]\r\n"
                                  "Enabled=Yes\r\n"
                                  "Peaks=\r\n"
                                  "Lines=Yes\r\n"
                                  "upside-down=No\r\n"
                                  "VisEnabled=Yes\r\n";

class EffectsPagesTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return kStoredOptions; }
    void SetUp() override {
        PreferencesTest::SetUp();
        TIPrefRes::FullDuplexTest() = [this] { return duplexAnswer_; };
    }
    void TearDown() override {
        TIPrefRes::FullDuplexTest() = nullptr;
        PreferencesTest::TearDown();
    }

    int duplexAnswer_ = 1;
};

TEST_F(EffectsPagesTest, CdEffectsNeedFullDuplexAndAreStoredOnApply) {
    // A half-duplex card: no CD effects, and the answer is kept.
    Run("Miscellaneous\\Sound effects", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Miscellaneous\\Sound effects");
        EXPECT_FALSE(IsWindowEnabled(res.CDSFXCheckBox.GetHandle()));
        EXPECT_FALSE(res.CDSFXCheckBox.Checked());
        EXPECT_TRUE(IsWindowEnabled(res.CDVISCheckBox.GetHandle()));
        EXPECT_EQ(Stored("MiscellaneousSheet", "Duplex"), "No");
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";
        SaveDialogShot(d.GetHandle(), "preferences_sound_effects.bmp");
        ASSERT_TRUE(ClickOn(res.CDVISCheckBox.GetHandle()));
        ASSERT_TRUE(
            PumpUntil([&] { return res.CDVISCheckBox.Checked(); }, 15000ms, "CD visualisation ticked"));
        ASSERT_TRUE(ApplyAndWait(d));
    });
    EXPECT_EQ(Stored("MiscellaneousSheet", "CDSFX"), "No");
    EXPECT_EQ(Stored("MiscellaneousSheet", "CDVIS"), "Yes");
}

TEST_F(EffectsPagesTest, BusyDevicesLeaveTheStoredDuplexAnswerToDecide) {
    duplexAnswer_ = 2;
    Run("Miscellaneous\\Sound effects", [&](TIPreferences&) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_TRUE(IsWindowEnabled(res.CDSFXCheckBox.GetHandle()));
        EXPECT_TRUE(res.CDSFXCheckBox.Checked());
    });
    EXPECT_EQ(Stored("MiscellaneousSheet", "Duplex"), "Yes");
}

TEST_F(EffectsPagesTest, AnalyzerBoxesFollowTheSwitchAndAreAllWritten) {
    Run("Miscellaneous\\Spectrum analyzer", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_TRUE(res.EnableAnalyzer.Checked());
        EXPECT_TRUE(res.DrawLinesCheck.Checked());
        EXPECT_FALSE(res.FalloffCheck.Checked()) << "an empty value leaves the box";
        EXPECT_TRUE(res.startVisCheck.Checked());
        EXPECT_TRUE(IsWindowEnabled(res.SwitchToVisButton.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(res.OscilloOptButton.GetHandle()));
        SaveDialogShot(d.GetHandle(), "preferences_analyzer.bmp");
        // The main switch off: its six boxes and the button go grey.
        ASSERT_TRUE(ClickOn(res.EnableAnalyzer.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowEnabled(res.UpsideDownCheck.GetHandle()); }, 15000ms,
                              "the boxes disabled"));
        EXPECT_FALSE(IsWindowEnabled(res.SwitchToVisButton.GetHandle()));
        // On again, only upside-down changed.
        ASSERT_TRUE(ClickOn(res.EnableAnalyzer.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(res.UpsideDownCheck.GetHandle()) != FALSE; },
                              15000ms, "the boxes enabled"));
        ASSERT_TRUE(ClickOn(res.UpsideDownCheck.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return res.UpsideDownCheck.Checked(); }, 15000ms, "upside-down ticked"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Stored("Oscillo", "upside-down"), "Yes");
        EXPECT_EQ(Stored("Oscillo", "Peaks"), "No") << "all seven keys are written";
        EXPECT_EQ(Stored("Oscillo", "Sluggishness"), "No");
        EXPECT_EQ(Stored("Oscillo", "Superposition"), "No");
        EXPECT_EQ(Stored("Oscillo", "Lines"), "Yes");

        // The button leads to the visualisation plug-ins.
        ASSERT_TRUE(ClickOn(res.SwitchToVisButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return Text(d.Label2.GetHandle()) == "Plugins\\Winamp\\Visualization"; },
                              15000ms, "the visualisation sub-page"));
    });
}

} // namespace
