// The Options dialog under Xvfb: opened at a category (and moved by a second
// opener), a value changed with real input, kept across category changes,
// applied and read back from Options.ini; Cancel and an Apply with nothing
// changed write nothing; the restart question answered No keeps the dialog,
// answered Yes closes it; help and About.
#include "options/preferences_win.h"

#include "core/app_frame_win.h"
#include "core/ini_file.h"
#include "core/options.h"
#include "options/options_messages.h"
#include "testkit/back_window_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace std::chrono_literals;
using zul::testkit::PumpUntil;
using zul::testkit::RecordingBackWindow;
using zul::testkit::Xdotool;

namespace {

constexpr char kStoredOptions[] = "[Downloader]\r\n"
                                  "Connection Timeout=0\r\n"
                                  "Download Limit=abc\r\n"
                                  "RetryCount=7\r\n"
                                  "[Directories]\r\n"
                                  "Data Files Directory=C:\\dl\r\n"
                                  "[Cache]\r\n"
                                  "Size=5000\r\n"
                                  "Expires after(days)=2\r\n"
                                  "Pics and Info=Yes\r\n"
                                  "Music files=No\r\n"
                                  "HTML Documents=Yes\r\n"
                                  "[Proxy]\r\n"
                                  "HTTPAddress=proxy.example\r\n";

std::string Text(HWND w) {
    char buf[512] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

std::string SelectedTreeText(HWND tree) {
    HTREEITEM item = TreeView_GetSelection(tree);
    if (!item) return "";
    char buf[128] = "";
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buf;
    tv.cchTextMax = sizeof buf;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return buf;
}

// Clicks the middle of a window with the real pointer.
::testing::AssertionResult ClickOn(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(w, &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

// The button Enter presses when no button has the focus.
bool IsDefault(vcl::TButton& button) {
    return button.isDefault;
}

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zul::testkit::WriteFile(dir_ / "Options.ini", kStoredOptions);
        zul::SetOptionsPlatform(&platform_);
        RecordingBackWindow::Numbers().clear();
        RecordingBackWindow::Answer() = 1;
        PreferencesHooks hooks;
        hooks.runHelp = [this](const std::string& topic) { helpTopics_.push_back(topic); };
        hooks.registerHotKeys = [this] { ++hotKeyRegistrations_; };
        SetPreferencesHooks(std::move(hooks));
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        SetPreferencesHooks({});
        zul::SetOptionsPlatform(nullptr);
    }
    [[nodiscard]] std::string Stored(const std::string& section, const std::string& key) const {
        return TIniFile((dir_ / "Options.ini").string()).ReadString(section, key, "<none>");
    }
    // Runs the dialog opened at the path; the steps run inside its modal loop.
    int Run(const std::string& path, std::function<void(TIPreferences&)> steps) {
        int result = -1;
        vcl::SetModalHook([&](vcl::TForm& form) {
            auto* dialog = dynamic_cast<TIPreferences*>(&form);
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
            if (IPreferences) dialog->CancelButtonClick();
        });
        OpenOptionsDialog(path);
        result = static_cast<int>(RecordingBackWindow::Numbers().size());
        return result;
    }

    zul::testkit::ScratchDir dir_{"preferences"};
    zul::FolderOptionsPlatform platform_{dir_.str()};
    RecordingBackWindow back_;
    std::vector<std::string> helpTopics_;
    int hotKeyRegistrations_ = 0;
};

TEST_F(PreferencesTest, OpensAtCategoryKeepsMarksAcrossPagesAppliesAndCancels) {
    Run("Network\\Download", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        HWND tree = d.TreeOfItems.GetHandle();
        EXPECT_TRUE(DialogActive);
        EXPECT_EQ(Text(d.GetHandle()), "Options");
        EXPECT_EQ(SelectedTreeText(tree), "Download");
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Network\\Download");
        EXPECT_EQ(d.CategoryPath, "Network\\Download");
        EXPECT_EQ(GetFocus(), tree);
        vcl::TPanel* page = res.Panel(12);
        EXPECT_EQ(GetParent(page->GetHandle()), d.MainPanel.GetHandle());
        EXPECT_TRUE(IsWindowVisible(page->GetHandle()));
        // The stored texts, with the shown defaults for values that read as none.
        EXPECT_EQ(Text(res.DownloadTimeoutEdit.GetHandle()), "300");
        EXPECT_EQ(Text(res.DownloadLimitEdit.GetHandle()), "3");
        EXPECT_EQ(Text(res.RetryCountEditDownload.GetHandle()), "7");
        EXPECT_EQ(Text(res.DownloadDirEdit.GetHandle()), "C:\\dl");
        EXPECT_TRUE(res.CacheSettingsPictureCheckBox.Checked());
        EXPECT_FALSE(res.CacheSettingsMusicCheckBox.Checked());
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";
        EXPECT_TRUE(IsDefault(d.OkButton));

        // The user types a new limit.
        ASSERT_TRUE(ClickOn(res.DownloadLimitEdit.GetHandle()));
        ASSERT_TRUE(Xdotool("key End BackSpace 5"));
        ASSERT_TRUE(PumpUntil([&] { return Text(res.DownloadLimitEdit.GetHandle()) == "5"; }, 15000ms,
                              "the typed limit"));
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        EXPECT_TRUE(IsDefault(d.ApplyButton));
        EXPECT_FALSE(IsDefault(d.OkButton));

        // A second opener only moves the selection; the page goes off-screen.
        TIPreferences* before = IPreferences;
        OpenOptionsDialog("Plugins\\ZUL Man");
        EXPECT_EQ(IPreferences, before);
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Plugins\\ZUL Man");
        EXPECT_EQ(page->Left(), -10000);
        EXPECT_FALSE(IsWindowEnabled(page->GetHandle()));
        // A path no category has, or one differing in case, changes nothing.
        OpenOptionsDialog("plugins\\zul man");
        OpenOptionsDialog("Network\\Nothing");
        EXPECT_EQ(SelectedTreeText(tree), "ZUL Man");
        // Help opens the topic of the category shown, also through its message.
        ASSERT_TRUE(ClickOn(d.HelpButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return helpTopics_.size() == 1; }, 15000ms, "help opened"));
        SendMessageA(d.GetHandle(), WM_ZUL_PREFERENCES_HELP, 0, 0);
        EXPECT_EQ(helpTopics_, (std::vector<std::string>{"::/Plug_ZULman.htm", "::/Plug_ZULman.htm"}));
        d.AboutButtonClick();
        EXPECT_EQ(Text(d.Label2.GetHandle()), "About ZUL Player");
        OpenOptionsDialog("Network\\Download");
        EXPECT_EQ(page->Left(), 2);
        EXPECT_TRUE(IsWindowEnabled(page->GetHandle()));
        EXPECT_EQ(Text(res.DownloadLimitEdit.GetHandle()), "5") << "a page is loaded once per opening";

        // Apply writes the marked value only.
        ASSERT_TRUE(ClickOn(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return Stored("Downloader", "Download Limit") == "5"; }, 15000ms,
                              "the limit applied"));
        EXPECT_EQ(Stored("Downloader", "Connection Timeout"), "0");
        EXPECT_EQ(Stored("Downloader", "RetryCount"), "7");
        EXPECT_EQ(Stored("Cache", "Music files"), "No");
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        EXPECT_TRUE(IsDefault(d.OkButton));

        // A click on a check box marks the cache group; Cancel drops it.
        ASSERT_TRUE(ClickOn(res.CacheSettingsMusicCheckBox.GetHandle()));
        ASSERT_TRUE(
            PumpUntil([&] { return res.CacheSettingsMusicCheckBox.Checked(); }, 15000ms, "the box checked"));
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(ClickOn(d.CancelButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return d.ModalResult() != 0; }, 15000ms, "the dialog cancelled"));
    });
    EXPECT_EQ(IPreferences, nullptr);
    EXPECT_EQ(IPrefRes, nullptr);
    EXPECT_FALSE(DialogActive);
    EXPECT_EQ(Stored("Cache", "Music files"), "No");
    EXPECT_EQ(Stored("Proxy", "HTTPAddress"), "proxy.example");
    EXPECT_TRUE(RecordingBackWindow::Numbers().empty());
    EXPECT_EQ(hotKeyRegistrations_, 2) << "made and destroyed";
}

TEST_F(PreferencesTest, WithoutAPathTheTreeHasTheFocusAndOkWithNothingChangedWritesNothing) {
    const std::string before = zul::testkit::ReadAll(dir_ / "Options.ini");
    Run("", [&](TIPreferences& d) {
        // The dialog selects nothing; the tree, given the focus, selects its
        // first category itself, and the dialog follows it.
        EXPECT_EQ(GetFocus(), d.TreeOfItems.GetHandle());
        EXPECT_EQ(SelectedTreeText(d.TreeOfItems.GetHandle()), Text(d.Label2.GetHandle()));
        d.HelpButtonClick();
        EXPECT_EQ(helpTopics_.size(), d.CurrentNodeId() < 0 ? 0u : 1u);
        // The third level shows the whole path; the shared panel stays in place.
        OpenOptionsDialog("Plugins\\Winamp\\Input");
        EXPECT_EQ(Text(d.Label2.GetHandle()), "Plugins\\Winamp\\Input");
        vcl::TPanel* shared = IPrefRes->Panel(10);
        OpenOptionsDialog("Plugins\\Winamp\\GEN");
        EXPECT_EQ(shared->Left(), 2);
        d.OkButtonClick();
        EXPECT_NE(d.ModalResult(), 0);
    });
    // Apply placed every page; the Download page's values were not marked.
    EXPECT_EQ(zul::testkit::ReadAll(dir_ / "Options.ini"), before);
    EXPECT_TRUE(RecordingBackWindow::Numbers().empty());
}

TEST_F(PreferencesTest, RestartQuestionAnsweredNoKeepsTheDialogAndYesClosesIt) {
    Run("Network\\Download", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        // The sound-effects page asks for the restart of its driver switch.
        res.Records()[21]->restartLevel = 1;
        SetWindowTextA(res.RetryCountEditDownload.GetHandle(), "x");
        ASSERT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        RecordingBackWindow::Answer() = IDNO;
        ASSERT_TRUE(ClickOn(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return RecordingBackWindow::Numbers().size() == 1; }, 15000ms,
                              "the restart question"));
        EXPECT_EQ(RecordingBackWindow::Numbers()[0], 1007);
        EXPECT_EQ(d.ModalResult(), 0) << "No keeps the dialog";
        EXPECT_TRUE(IsWindowVisible(d.GetHandle()));
        EXPECT_EQ(Stored("Downloader", "RetryCount"), "10")
            << "a retry count that is no number is stored as 10";
        // The level stays: the next Apply asks again; Yes closes the dialog.
        RecordingBackWindow::Answer() = IDYES;
        SetWindowTextA(res.DownloadTimeoutEdit.GetHandle(), "45");
        ASSERT_TRUE(ClickOn(d.ApplyButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return d.ModalResult() != 0; }, 15000ms, "the dialog closed by Yes"));
        EXPECT_EQ(RecordingBackWindow::Numbers(), (std::vector<int>{1007, 1007}));
    });
    EXPECT_EQ(IPreferences, nullptr);
    EXPECT_EQ(Stored("Downloader", "Connection Timeout"), "45");
}

} // namespace
