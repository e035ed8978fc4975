// The plug-in install dialog with our own plug-in libraries: the imitation
// window over a program folder of its own with no Winamp installed (its own
// plug-in folder missing at the start), a "chosen" folder holding our
// plug-ins that a stand-in folder picker hands over, the dialog driven through
// the modal-form seam, and a stand-in back window that records the numbered
// messages.
#include "testkit/process_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/plugin_install_win.h"
#include "audio/plugins_window_win.h"
#include "core/options.h"
#include "core/util/ipath.h"
#include "testkit/back_window_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using zul::testkit::ReadAll;
using zul::testkit::RecordingBackWindow;

std::vector<int>& g_numbers = RecordingBackWindow::Numbers();

std::vector<std::string> Items(const vcl::TListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Item(i));
    return items;
}

void SelectOnly(vcl::TListBox& list, const std::vector<std::string>& names) {
    for (int i = 0; i < list.Count(); ++i)
        list.SetSelected(i, std::find(names.begin(), names.end(), list.Item(i)) != names.end());
}

class PluginInstall : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static const zul::testkit::ScratchDir root("plugin-install");
        root_ = root.Path();
        chosen_ = root_ / "chosen";
        fs::create_directories(chosen_);
        for (const char* dll :
             {"in_zulwav.dll", "out_zulfile.dll", "dsp_zultest.dll", "vis_zulrec.dll", "gen_zulreq.dll"})
            fs::copy_file(zul::testkit::BinDir() / dll, chosen_ / dll);
        zul::testkit::WriteFile(chosen_ / "notes.txt", "not a plug-in");
        fs::create_directories(root_ / "empty");
        // A deletion the user asked for in the program's own plug-in folder:
        // the dialog's manager must not carry it out in the chosen folder.
        zul::testkit::WriteFile(root_ / "Options.ini", "[Winamp Plugins]\r\nListToDelete=IN_ZULWAV.DLL\r\n");
        platform_ = new zul::FolderOptionsPlatform(root_.string());
        zul::SetOptionsPlatform(platform_);
        SetProgramFolder(root_.string());
        SetEnvironmentVariableA("ZUL_PLUGIN_LOG", (root_ / "plugins.log").string().c_str());
        static RecordingBackWindow back;
        window_ = new TPluginsManagerWindow(nullptr, "");
        window_->HandleNeeded();
    }

    void SetUp() override {
        g_numbers.clear();
        picked_ = 0;
        std::error_code ec;
        fs::remove(root_ / "plugins.log", ec);
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        SetPluginFolderPicker(nullptr);
    }

    // BrowseAndInstall with the picker answering `folder` (empty: cancelled).
    void Run(const fs::path& folder, std::function<void(TPlugInst&)> drive) {
        SetPluginFolderPicker([this, folder](HWND owner, const std::string& title, std::string& out) {
            ++picked_;
            owner_ = owner;
            title_ = title;
            out = folder.string();
            return !folder.empty();
        });
        vcl::SetModalHook([drive](vcl::TForm& f) { drive(static_cast<TPlugInst&>(f)); });
        window_->BrowseAndInstall(nullptr, kParent);
    }

    static fs::path Own() { return root_ / "Data" / "WinAmp" / "Plugins"; }
    static std::string Log() { return ReadAll(root_ / "plugins.log"); }

    static inline const HWND kParent = reinterpret_cast<HWND>(0x1234);
    static inline fs::path root_, chosen_;
    static inline zul::FolderOptionsPlatform* platform_ = nullptr;
    static inline TPluginsManagerWindow* window_ = nullptr;
    int picked_ = 0;
    HWND owner_ = nullptr;
    std::string title_;
};

TEST_F(PluginInstall, ListsTheChosenFolderByTypeAndCopiesTheSelectionIntoTheOwnFolder) {
    ASSERT_TRUE(window_->GetWinampPluginDir().empty()) << "a Winamp is installed in the test's prefix";
    ASSERT_FALSE(fs::exists(Own()));
    const std::vector<std::string> all = {"IN_ZULWAV.DLL", "OUT_ZULFILE.DLL", "VIS_ZULREC.DLL",
                                          "DSP_ZULTEST.DLL", "GEN_ZULREQ.DLL"};
    std::vector<std::string> listed, noneChecked, dspOnly, again;
    int selectedAll = -1, selectedNone = -1;
    std::string caption;
    Run(chosen_, [&](TPlugInst& d) {
        caption = d.GetText();
        listed = Items(d.ListBox1);
        for (int i = 0; i < d.TypesList.Count(); ++i)
            d.TypesList.ToggleChecked(i);
        noneChecked = Items(d.ListBox1);
        d.TypesList.ToggleChecked(3);
        dspOnly = Items(d.ListBox1);
        for (int i : {0, 1, 2, 4})
            d.TypesList.ToggleChecked(i);
        again = Items(d.ListBox1);
        d.SelectAllClick();
        selectedAll = d.ListBox1.SelCount();
        d.DeselectClick();
        selectedNone = d.ListBox1.SelCount();
        // Info on the selected item: the plug-in's own About box.
        SelectOnly(d.ListBox1, {"IN_ZULWAV.DLL"});
        d.InfoClick();
        SelectOnly(d.ListBox1, {"IN_ZULWAV.DLL", "DSP_ZULTEST.DLL"});
        d.InstallClick();
        d.CloseButtonClick();
    });
    EXPECT_EQ(picked_, 1);
    EXPECT_EQ(title_, "Select Plugin(s) Directory");
    EXPECT_EQ(owner_, kParent);
    EXPECT_EQ(caption, "Plugins Manager");
    EXPECT_EQ(listed, all);
    EXPECT_TRUE(noneChecked.empty());
    EXPECT_EQ(dspOnly, std::vector<std::string>{"DSP_ZULTEST.DLL"});
    EXPECT_EQ(again, all);
    EXPECT_EQ(selectedAll, 5);
    EXPECT_EQ(selectedNone, 0);

    // The own plug-in folder was made and holds exactly the two selected.
    EXPECT_EQ(g_numbers, (std::vector<int>{1012, 1013}));
    for (const char* name : {"IN_ZULWAV.DLL", "DSP_ZULTEST.DLL"})
        EXPECT_TRUE(ReadAll(Own() / name) == ReadAll(chosen_ / name)) << name;
    EXPECT_FALSE(fs::exists(Own() / "OUT_ZULFILE.DLL"));
    EXPECT_FALSE(fs::exists(Own() / "GEN_ZULREQ.DLL"));

    // The chosen folder's general-purpose plug-in ran under the imitation
    // window while the dialog was up, and was quit with the dialog's manager.
    EXPECT_TRUE(zul::testkit::InOrder(Log(), {"gen init parent=1", "in about", "gen quit"})) << Log();
    // The deletion list of the program's own folder was left alone.
    EXPECT_TRUE(fs::exists(chosen_ / "in_zulwav.dll"));
    EXPECT_EQ(TIOption("Winamp Plugins", "ListToDelete").GetText(), "IN_ZULWAV.DLL");
}

TEST_F(PluginInstall, AnInstalledFileIsReplacedAndNothingInstalledTellsNothing) {
    fs::create_directories(Own());
    zul::testkit::WriteFile(Own() / "OUT_ZULFILE.DLL", "an older build");
    Run(chosen_, [](TPlugInst& d) {
        SelectOnly(d.ListBox1, {"OUT_ZULFILE.DLL"});
        d.InstallClick();
        d.CloseButtonClick();
    });
    EXPECT_EQ(g_numbers, (std::vector<int>{1012, 1013}));
    EXPECT_TRUE(ReadAll(Own() / "OUT_ZULFILE.DLL") == ReadAll(chosen_ / "out_zulfile.dll"));

    // Closed without installing: no message; Info with nothing selected shows nothing.
    g_numbers.clear();
    int installed = -1;
    Run(chosen_, [&](TPlugInst& d) {
        d.InfoClick();
        installed = d.Installed;
        d.CloseButtonClick();
    });
    EXPECT_EQ(installed, 0);
    EXPECT_TRUE(g_numbers.empty());
    EXPECT_EQ(Log().find("in about"), std::string::npos) << Log();

    // A folder without plug-ins: an empty list, Install copies nothing and
    // says so with its message, but nothing was installed.
    std::vector<std::string> listed = {"?"};
    Run(root_ / "empty", [&](TPlugInst& d) {
        listed = Items(d.ListBox1);
        d.SelectAllClick();
        d.InstallClick();
        installed = d.Installed;
        d.CloseButtonClick();
    });
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(installed, 0);
    EXPECT_EQ(g_numbers, std::vector<int>{1012});

    // The picker cancelled: no dialog.
    g_numbers.clear();
    bool shown = false;
    Run({}, [&](TPlugInst&) { shown = true; });
    EXPECT_EQ(picked_, 4);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(g_numbers.empty());
}

} // namespace
