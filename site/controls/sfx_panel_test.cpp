#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/controls/sfx_panel.h"

using namespace zul::sfx;

namespace {

// Records what the panel sends, saves and sets, one text per call.
struct RecordingPort : SfxPanelPort {
    std::vector<std::string> sent, saved, engine;
    int pageControls = 40; // indexes beyond the page reach nothing
    void SendToControl(int c, int m, std::intptr_t v) override {
        if (c < pageControls)
            sent.push_back(std::to_string(c) + ":" + std::to_string(m) + "=" + std::to_string(v));
    }
    void SendTextToControl(int c, const std::string& t) override {
        if (c < pageControls) sent.push_back(std::to_string(c) + ":text=" + t);
    }
    void SendCurveToControl(int c, const std::array<std::int8_t, kBands>& curve, std::int8_t) override {
        std::string t = std::to_string(c) + ":curve=";
        for (auto v : curve)
            t += std::to_string(v) + " ";
        sent.push_back(t);
    }
    void Save(SfxGroup g) override { saved.push_back(std::to_string(static_cast<int>(g))); }
    void SaveControlRecord(const std::string& r) override { saved.push_back(r); }
    void E(const std::string& w, long v) { engine.push_back(w + "=" + std::to_string(v)); }
    void SetOnOff(bool v) override { E("OnOff", v); }
    void SetEchoEnable(bool v) override { E("EchoEnable", v); }
    void SetEchoDelay(int v) override { E("EchoDelay", v); }
    void SetEchoVolume(int v) override { E("EchoVolume", v); }
    void SetSurroundEnable(bool v) override { E("SurroundEnable", v); }
    void SetSurroundDelay(int v) override { E("SurroundDelay", v); }
    void SetEchoMode(int v) override { E("EchoMode", v); }
    void SetEqualizeEnable(bool v) override { E("EqualizeEnable", v); }
    void SetEqualizeBand(int b, int v) override { E("Band" + std::to_string(b), v); }
    void SetBoostEnable(bool v) override { E("BoostEnable", v); }
    void SetBoostVolume(int v) override { E("BoostVolume", v); }
    void SetFidelityEnable(bool v) override { E("FidelityEnable", v); }
    void SetFidelityVolume(int v) override { E("FidelityVolume", v); }
};

// Slots 0..26 on controls 10..36.
std::string AllSlots(bool linked) {
    std::string r = std::string("Custom{") + (linked ? "1" : "0");
    for (int i = 0; i < kSlots; ++i)
        r += "," + std::to_string(10 + i);
    return r + "}";
}

} // namespace

TEST(SfxPanel, CustomRecordReadAndWritten) {
    SfxSettings s;
    RecordingPort port;
    SfxPanel panel(s, port);
    ASSERT_TRUE(panel.ReadParams("Custom{}"));
    EXPECT_FALSE(panel.Linked());
    EXPECT_EQ(panel.Slot(0), -1);
    EXPECT_EQ(panel.Slot(26), -1);
    // Without slots nothing is sent, but the engine still gets every value.
    panel.AdjustAllControls();
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(port.engine.size(), 22u);
    EXPECT_EQ(port.engine.back(), "OnOff=0");

    ASSERT_TRUE(panel.ReadParams(AllSlots(true)));
    EXPECT_TRUE(panel.Linked());
    EXPECT_EQ(panel.Slot(26), 36);
    EXPECT_EQ(panel.BuildParams(), AllSlots(true));
    SfxPanel shortOne(s, port);
    EXPECT_FALSE(shortOne.ReadParams("Custom{1,5,6}"));
    EXPECT_EQ(shortOne.Slot(1), 6);
    EXPECT_EQ(shortOne.Slot(2), -1);

    panel.ToggleLinked();
    EXPECT_FALSE(panel.Linked());
    EXPECT_EQ(port.saved.back(), AllSlots(false));
}

TEST(SfxPanel, ValueMessagesSetSaveApplyAndLabel) {
    SfxSettings s;
    s.Name = "Rock";
    RecordingPort port;
    SfxPanel panel(s, port);
    ASSERT_TRUE(panel.ReadParams(AllSlots(false)));
    EXPECT_EQ(panel.OnSiteMessage(SM_SFX_BOOST_ENABLE, 1), SfxPanel::Outcome::Handled);
    EXPECT_TRUE(s.BoostEnable);
    EXPECT_EQ(s.Name, "none");                                   // any change makes the settings no preset
    EXPECT_EQ(port.saved, (std::vector<std::string>{"6", "3"})); // name, then boost
    EXPECT_EQ(port.engine, (std::vector<std::string>{"BoostEnable=1"}));
    EXPECT_EQ(port.sent, (std::vector<std::string>{"34:text=0%"}));

    port = {};
    panel.OnSiteMessage(SM_SFX_BOOST_VOLUME, 35);
    EXPECT_EQ(s.BoostVolume, 35);
    EXPECT_EQ(port.sent, (std::vector<std::string>{"34:text=35%"}));
    EXPECT_EQ(port.saved, (std::vector<std::string>{"3"})); // the name was "none" already
    panel.OnSiteMessage(SM_SFX_FIDELITY_ENABLE, 0);
    EXPECT_EQ(port.sent.back(), "33:text= Off");
    // A level beyond the scale from a message takes the setting's default.
    panel.OnSiteMessage(SM_SFX_ECHO_DELAY, 250);
    EXPECT_EQ(s.EchoDelay, 0);
    panel.OnSiteMessage(SM_SFX_ECHO_MODE, 7);
    EXPECT_EQ(s.EchoMode, 7);
    panel.OnSiteMessage(SM_SFX_ONOFF, 1);
    EXPECT_TRUE(s.OnOff);
    EXPECT_EQ(port.engine.back(), "OnOff=1");
    EXPECT_EQ(panel.OnSiteMessage(SM_SFX_PREAMP, 3), SfxPanel::Outcome::Handled);
    EXPECT_EQ(panel.OnSiteMessage(SM_MOUSE_RBTN_CLICKEDONSITE, 0), SfxPanel::Outcome::ShowMenu);
    EXPECT_EQ(panel.OnSiteMessage(SM_SFX_PRESENTS, 0), SfxPanel::Outcome::ShowPresets);
    EXPECT_EQ(panel.OnSiteMessage(12, 0), SfxPanel::Outcome::NotMine);
}

TEST(SfxPanel, LinkedBandsFollowTheDraggedOne) {
    SfxSettings s;
    RecordingPort port;
    SfxPanel panel(s, port);
    ASSERT_TRUE(panel.ReadParams(AllSlots(true)));
    // Band 5 (index 4) dragged from 50 to 70.
    panel.OnSiteMessage(SM_SFX_EQUALIZE_BANDING1 + 4, 60);
    panel.OnSiteMessage(SM_SFX_EQUALIZE_BANDING1 + 4, 70);
    // Another band's drag while this one moves is ignored.
    panel.OnSiteMessage(SM_SFX_EQUALIZE_BANDING1 + 6, 10);
    EXPECT_EQ(s.EqualizeBand[4], 50); // the settings change at the end only
    EXPECT_EQ(port.sent.back(), "36:curve=0 0 1 2 3 2 1 0 0 0 ");
    panel.OnSiteMessage(SM_SFX_EQUALIZE_BAND1 + 4, 0);
    const std::array<std::int32_t, kBands> want = {50, 52, 58, 66, 70, 66, 58, 52, 50, 50};
    EXPECT_EQ(s.EqualizeBand, want);
    EXPECT_FALSE(panel.Changing());
    EXPECT_EQ(port.saved.back(), "2");
    EXPECT_NE(std::find(port.engine.begin(), port.engine.end(), "Band4=70"), port.engine.end());
    EXPECT_NE(std::find(port.sent.begin(), port.sent.end(), "20:51=66"), port.sent.end()); // band 4's slot

    // Band 2 at 20, band 1 dragged from 50 to 0: band 2 stops at 0.
    s.EqualizeBand.fill(50);
    s.EqualizeBand[1] = 20;
    panel.OnSiteMessage(SM_SFX_EQUALIZE_BANDING1 + 0, 0);
    panel.OnSiteMessage(SM_SFX_EQUALIZE_BAND1 + 0, 0);
    EXPECT_EQ(s.EqualizeBand[1], 0);
    EXPECT_EQ(s.EqualizeBand[2], 30);

    // An end without a drag changes nothing.
    const auto before = s.EqualizeBand;
    port.saved.clear();
    panel.OnSiteMessage(SM_SFX_EQUALIZE_BAND1 + 2, 0);
    EXPECT_EQ(s.EqualizeBand, before);
    EXPECT_TRUE(port.saved.empty());
}

TEST(SfxPanel, MenuCommandsAndPresets) {
    SfxSettings s;
    s.Name = "Jazz";
    s.EqualizeBand = {96, 4, 50, 0, 100, 6, 94, 5, 95, 50};
    RecordingPort port;
    SfxPanel panel(s, port);
    ASSERT_TRUE(panel.ReadParams(AllSlots(true)));
    panel.StepBands(+5);
    EXPECT_EQ(s.EqualizeBand, (std::array<std::int32_t, kBands>{100, 9, 55, 5, 100, 11, 99, 10, 100, 55}));
    panel.StepBands(-5);
    EXPECT_EQ(s.EqualizeBand, (std::array<std::int32_t, kBands>{95, 4, 50, 0, 95, 6, 94, 5, 95, 50}));
    panel.StepBands(-5);
    EXPECT_EQ(s.EqualizeBand[1], 0);
    EXPECT_EQ(s.EqualizeBand[5], 1); // 6 is not below 6
    EXPECT_EQ(s.Name, "Jazz");       // the menu keeps the preset's name
    EXPECT_TRUE(panel.Linked());
    panel.ResetBands();
    EXPECT_EQ(s.EqualizeBand[0], 50);

    // The "<none>" preset: every switch off, bands and Preamp 50.
    s.OnOff = s.BoostEnable = true;
    port = {};
    EXPECT_TRUE(panel.ApplyPreset(std::nullopt));
    EXPECT_FALSE(s.OnOff || s.BoostEnable || s.EchoEnable);
    EXPECT_EQ(s.Preamp, 50);
    EXPECT_EQ(port.saved, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(port.engine.back(), "OnOff=0");
    EXPECT_NE(std::find(port.sent.begin(), port.sent.end(), "31:51=50"), port.sent.end()); // Preamp slot

    // A preset record; a broken one reports and still saves and adjusts.
    EXPECT_TRUE(panel.ApplyPreset("SFXPar{Rock,1,20,30,0,0,0,1,60,55,50,50,50,50,55,60,65,70,1,40,0,0,0,1}"));
    EXPECT_EQ(s.Name, "Rock");
    EXPECT_TRUE(s.OnOff);
    EXPECT_EQ(port.engine.back(), "OnOff=1");
    EXPECT_NE(std::find(port.sent.begin(), port.sent.end(), "32:54=0"), port.sent.end()); // on-off checked
    port = {};
    EXPECT_FALSE(panel.ApplyPreset("SFXPar{Bad,1}"));
    EXPECT_EQ(port.saved.size(), 7u);
}
