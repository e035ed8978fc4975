// The Miscellaneous page under Xvfb with real input: the stored switches
// shown and written back, the process priority pressed, stored and given to
// the process, the taskbar and tray presence and the tray icon handed to the
// application shell, and nothing handed to a shell that is not there.
#include "options/tests/preferences_fixture_win.h"

using namespace zul::options_test;

namespace {

constexpr char kStoredOptions[] = "[OptionsSheet]\r\n"
                                  "ShowSplash=Yes\r\n"
                                  "DisplayTooltips=No\r\n"
                                  "SpaceFrom20=Yes\r\n"
                                  "ScrollAtTaskbar=No\r\n"
                                  "ReadFileTitles=2\r\n"
                                  "[Program]\r\n"
                                  "Priority=0\r\n";

// An application shell that records what the page hands it.
class RecordingShell final : public PreferencesShell {
  public:
    int ShowStyle() override { return style; }
    std::string IconsFile() override { return iconsFile; }
    int IconNum() override { return iconNum; }
    void SetShowStyle(int s) override { calls.push_back("style " + std::to_string(s)); }
    void SetRunningCaption(bool on) override {
        calls.push_back(std::string("caption ") + (on ? "on" : "off"));
    }
    void SetIconsFile(const std::string& path) override { calls.push_back("icons " + path); }
    void SetIconNum(int index) override { calls.push_back("icon " + std::to_string(index)); }

    int style = 2;
    std::string iconsFile;
    int iconNum = 0;
    std::vector<std::string> calls;
};

std::string SystemLibrary(const char* name) {
    char dir[MAX_PATH] = "";
    GetSystemDirectoryA(dir, sizeof dir);
    return std::string(dir) + "\\" + name;
}

bool IsBold(HWND button) {
    LOGFONTA font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
    return handle && GetObjectA(handle, sizeof font, &font) && font.lfWeight >= FW_BOLD;
}

class MiscPageTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return kStoredOptions; }
    void SetUp() override {
        PreferencesTest::SetUp();
        shell_.iconsFile = SystemLibrary("shell32.dll");
        PreferencesHooks hooks = GetPreferencesHooks();
        hooks.appShell = [this]() -> PreferencesShell* { return withShell_ ? &shell_ : nullptr; };
        SetPreferencesHooks(std::move(hooks));
    }
    void TearDown() override {
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        PreferencesTest::TearDown();
    }

    RecordingShell shell_;
    bool withShell_ = true;
};

TEST_F(MiscPageTest, SwitchesPriorityAndTheShellAreAppliedAndFoundAgain) {
    Run("Miscellaneous", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Miscellaneous");
        EXPECT_TRUE(res.ShowSplashCheckBox.Checked());
        EXPECT_TRUE(res.SpaceFrom20CheckBox.Checked());
        EXPECT_FALSE(res.DisplayTooltipsCheckBox.Checked());
        EXPECT_FALSE(IsWindowEnabled(res.SortOnLoadCheckBox.GetHandle()));
        EXPECT_EQ(res.ReadFileTitlesGroup.ItemIndex(), 2);
        EXPECT_EQ(res.ProcessTrackBarPosition(), 2) << "a stored 0 is the normal priority, at the bottom";
        EXPECT_TRUE(IsBold(res.ProcessNormalButton.GetHandle()));
        EXPECT_FALSE(IsBold(res.ProcessHighButton.GetHandle()));
        EXPECT_TRUE(res.ShowInTaskbar.Checked() && res.ShowInSystray.Checked()) << "show style 2: both";
        EXPECT_EQ(Text(res.SystemTrayIconLibPathEdit.GetHandle()), shell_.iconsFile);
        EXPECT_FALSE(IsWindowEnabled(res.SystrayIconLeft.GetHandle())) << "the first icon";
        EXPECT_TRUE(IsWindowEnabled(res.SystrayIconRight.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";
        // A picture of the page for a person to look at.
        zul::testing::SaveShot(ClientShot(d.GetHandle()), "preferences_misc.bmp");

        // The user ticks tooltips, presses High, leaves the taskbar and takes
        // the next tray icon.
        ASSERT_TRUE(ClickOn(res.DisplayTooltipsCheckBox.GetHandle()));
        ASSERT_TRUE(ClickOn(res.ProcessHighButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return res.ProcessTrackBarPosition() == 1; }, 15000ms, "High pressed"));
        EXPECT_TRUE(IsBold(res.ProcessHighButton.GetHandle()));
        EXPECT_FALSE(IsBold(res.ProcessNormalButton.GetHandle()));
        ASSERT_TRUE(ClickOn(res.ShowInTaskbar.GetHandle()));
        ASSERT_TRUE(ClickOn(res.SystrayIconRight.GetHandle()));
        ASSERT_TRUE(PumpUntil(
            [&] {
                return res.DisplayTooltipsCheckBox.Checked() && !res.ShowInTaskbar.Checked() &&
                       (res.SystrayIconImage.Tag >> 16) == 1;
            },
            15000ms, "the page changed"));
        EXPECT_TRUE(IsWindowEnabled(res.SystrayIconLeft.GetHandle()));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Stored("OptionsSheet", "DisplayTooltips"), "Yes");
        EXPECT_EQ(Stored("Program", "Priority"), "1");
        EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
        EXPECT_EQ(shell_.calls, (std::vector<std::string>{"style 1", "icons " + shell_.iconsFile, "icon 1"}));
        // Unmarked switches keep their stored texts.
        EXPECT_EQ(Stored("OptionsSheet", "ShowSplash"), "Yes");
        EXPECT_EQ(Stored("OptionsSheet", "UnderscoreToSpace"), "<none>");
    });
    shell_.style = 1;
    shell_.iconNum = 1;
    shell_.calls.clear();
    Run("Miscellaneous", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_TRUE(res.DisplayTooltipsCheckBox.Checked());
        EXPECT_EQ(res.ProcessTrackBarPosition(), 1);
        EXPECT_FALSE(res.ShowInTaskbar.Checked());
        EXPECT_TRUE(res.ShowInSystray.Checked());
        EXPECT_EQ(res.SystrayIconImage.Tag >> 16, 1);
        // Neither place: style 3; Normal brings the process back.
        ASSERT_TRUE(ClickOn(res.ShowInSystray.GetHandle()));
        ASSERT_TRUE(ClickOn(res.ProcessNormalButton.GetHandle()));
        ASSERT_TRUE(
            PumpUntil([&] { return res.ProcessTrackBarPosition() == 2 && !res.ShowInSystray.Checked(); },
                      15000ms, "Normal and no tray"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(shell_.calls, std::vector<std::string>{"style 3"});
        EXPECT_EQ(Stored("Program", "Priority"), "0");
        EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    });
}

TEST_F(MiscPageTest, WithoutThePlayerSiteTheShellsValuesAreLeftAlone) {
    withShell_ = false;
    Run("Miscellaneous", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        ASSERT_TRUE(ClickOn(res.ScrollTitleatTaskbarCheckBox.GetHandle()));
        ASSERT_TRUE(ClickOn(res.ShowInTaskbar.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return res.ScrollTitleatTaskbarCheckBox.Checked(); }, 15000ms, "ticked"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Stored("OptionsSheet", "ScrollAtTaskbar"), "No") << "written only with the shell";
        // The marks are gone: a second Apply has nothing to do.
        withShell_ = true;
        d.ApplyButtonClick();
    });
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_EQ(Stored("OptionsSheet", "ScrollAtTaskbar"), "No");
}

} // namespace
