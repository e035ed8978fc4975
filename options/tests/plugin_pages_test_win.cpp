// The Plugins overview and the Downloadable Plugins page under Xvfb with real
// input: the overview's buttons move to their categories; the list shows the
// named plug-ins with a display name, Apply stores the first two switches
// only; deleting a plug-in's file asks first, takes its code out of Names on
// success and says so when the file cannot be deleted.
#include "options/tests/preferences_fixture_win.h"

#include "playlist/library_env.h"

using namespace zul::options_test;

namespace {

constexpr char kStoredOptions[] = "[PlayerDownloadablePlugins]\r\n"
                                  "Names=RA,NS,XX,YY\r\n"
                                  "RA_Name=Stream Audio\r\n"
                                  "RA_Enabled=Yes\r\n"
                                  "NS_Name=\r\n"
                                  "NS_Enabled=Yes\r\n"
                                  "XX_Name=Extra Codec\r\n"
                                  "XX_Enabled=Yes\r\n"
                                  "YY_Name=Third One\r\n"
                                  "YY_Enabled=Yes\r\n";

class PluginPagesTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return kStoredOptions; }
    void SetUp() override {
        PreferencesTest::SetUp();
        plist::SetProgramFolder(dir_.str());
        std::filesystem::create_directories(dir_ / "Plugins");
        RecordingBackWindow::Texts().clear();
    }
    void TearDown() override {
        plist::SetProgramFolder("");
        RecordingBackWindow::TextAnswer() = IDNO;
        PreferencesTest::TearDown();
    }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < IPrefRes->DownloadablePlugsCheckListBox.Count(); ++i)
            items.push_back(IPrefRes->DownloadablePlugsCheckListBox.Item(i));
        return items;
    }
};

TEST_F(PluginPagesTest, OverviewButtonsMoveToTheirCategories) {
    Run("Plugins", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Plugins");
        SaveDialogShot(d.GetHandle(), "preferences_plugins.bmp");
        const std::pair<vcl::TButton*, const char*> moves[] = {
            {&res.SwitchDownloadButton, "Plugins\\Downloadable Plugins"},
            {&res.SwitchWinampButton, "Plugins\\Winamp"},
            {&res.SwitchZULManButton, "Plugins\\ZUL Man"},
        };
        for (const auto& [button, path] : moves) {
            d.SelectCategory("Plugins");
            ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(button->GetHandle()) != FALSE; }, 15000ms,
                                  "the overview shown"));
            ASSERT_TRUE(ClickOn(button->GetHandle()));
            ASSERT_TRUE(PumpUntil([&] { return Text(d.Label2.GetHandle()) == path; }, 15000ms, path));
        }
    });
}

TEST_F(PluginPagesTest, SwitchesOfTheFirstTwoPluginsAreStored) {
    Run("Plugins\\Downloadable Plugins", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        // A code without a display name is not listed.
        ASSERT_EQ(Items(), (std::vector<std::string>{"Stream Audio", "Extra Codec", "Third One"}));
        EXPECT_FALSE(IsWindowEnabled(res.BitBtn1.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(ClickItemBox(res.DownloadablePlugsCheckListBox, i));
        ASSERT_TRUE(PumpUntil(
            [&] {
                return !res.DownloadablePlugsCheckListBox.Checked(0) &&
                       !res.DownloadablePlugsCheckListBox.Checked(1) &&
                       !res.DownloadablePlugsCheckListBox.Checked(2);
            },
            15000ms, "all three unticked"));
        // The items are drawn by the list's owner: the clicked one shows
        // selected, right of its box.
        ASSERT_TRUE(PumpUntil(
            [&] {
                HWND list = res.DownloadablePlugsCheckListBox.GetHandle();
                RECT r{};
                SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
                const zul::pic::Bitmap shot = ClientShot(list);
                return Near(shot.Pixel(r.right - 4, (r.top + r.bottom) / 2), SysColour(COLOR_HIGHLIGHT), 8);
            },
            15000ms, "the selected item drawn"));
        SaveDialogShot(d.GetHandle(), "preferences_downloadable_plugins.bmp");
        ASSERT_TRUE(ApplyAndWait(d));
    });
    EXPECT_EQ(Stored("PlayerDownloadablePlugins", "RA_Enabled"), "No");
    EXPECT_EQ(Stored("PlayerDownloadablePlugins", "XX_Enabled"), "No");
    EXPECT_EQ(Stored("PlayerDownloadablePlugins", "YY_Enabled"), "Yes") << "only the first two are stored";
    EXPECT_EQ(Stored("PlayerDownloadablePlugins", "NS_Enabled"), "Yes");
    Run("Plugins\\Downloadable Plugins", [&](TIPreferences&) {
        EXPECT_FALSE(IPrefRes->DownloadablePlugsCheckListBox.Checked(0));
        EXPECT_TRUE(IPrefRes->DownloadablePlugsCheckListBox.Checked(2));
    });
}

TEST_F(PluginPagesTest, DeletingAPluginAsksRemovesItsFileAndItsCodeOnly) {
    const std::filesystem::path file = dir_ / "Plugins" / "RAPLUG.DLL";
    zul::testkit::WriteFile(file, "MZ");
    const std::string shown = dir_.str() + "\\Plugins\\RAPLUG.DLL";
    std::vector<std::string>& messages = RecordingBackWindow::Texts();
    Run("Plugins\\Downloadable Plugins", [&](TIPreferences&) {
        TIPrefRes& res = *IPrefRes;
        ASSERT_TRUE(ClickListItem(res.DownloadablePlugsCheckListBox, 0, false));
        ASSERT_TRUE(PumpUntil([&] { return res.DownloadablePlugsCheckListBox.Selected(0); }, 15000ms,
                              "the first plug-in selected"));
        // No: nothing changes.
        RecordingBackWindow::TextAnswer() = IDNO;
        ASSERT_TRUE(ClickOn(res.DelSelDownlPlugBtn.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return messages.size() == 1; }, 15000ms, "the question"));
        EXPECT_EQ(messages[0], "Warning!: Are you sure you want to delete " + shown + "?");
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(Items().size(), 3u);
        // Yes: the file, the item and the code go.
        RecordingBackWindow::TextAnswer() = IDYES;
        ASSERT_TRUE(ClickOn(res.DelSelDownlPlugBtn.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return Items().size() == 2; }, 15000ms, "the item removed"));
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(Items(), (std::vector<std::string>{"Extra Codec", "Third One"}));
        EXPECT_EQ(Stored("PlayerDownloadablePlugins", "Names"), "NS,XX,YY");
        EXPECT_EQ(Stored("PlayerDownloadablePlugins", "RA_Name"), "Stream Audio") << "its keys stay";
        // A plug-in whose file is missing: the error, the entry stays.
        ASSERT_TRUE(ClickListItem(res.DownloadablePlugsCheckListBox, 0, false));
        ASSERT_TRUE(PumpUntil([&] { return res.DownloadablePlugsCheckListBox.Selected(0); }, 15000ms,
                              "the next plug-in selected"));
        ASSERT_TRUE(ClickOn(res.DelSelDownlPlugBtn.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return messages.size() == 4; }, 15000ms, "the question and the error"));
        EXPECT_EQ(messages[3], "Error.: Cannot delete " + dir_.str() + "\\Plugins\\XXPLUG.DLL");
        EXPECT_EQ(Items().size(), 2u);
        EXPECT_EQ(Stored("PlayerDownloadablePlugins", "Names"), "NS,XX,YY");
    });
}

} // namespace
