// Installing skins through the dialog: a "chosen" folder of third-party
// skins (a folder skin with extra files, a zipped one, one too large to pass
// the check and a damaged archive) that a stand-in folder picker hands over,
// the dialog driven through the modal-form seam, and a stand-in back window
// that records the numbered messages. No Winamp is installed: skins go to
// the store.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/skins/skin_select_win.h"
#include "editor/skins/tests/skin_test_util.h"
#include "platform/picture/bmp_codec.h"
#include "testkit/back_window_win.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::skins;
using namespace zul::skins::testing;
using zul::testkit::ReadAll;
using zul::testkit::RecordingBackWindow;

std::string Slash(const fs::path& p) {
    return p.string() + "\\";
}

// Pixels of the w x h block at (x, y) that differ between the two pictures.
int Differ(const Bitmap& a, const Bitmap& b, int x, int y, int w, int h) {
    int wrong = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (!a.Contains(i, j) || !b.Contains(i, j) || !(a.Pixel(i, j) == b.Pixel(i, j))) ++wrong;
    return wrong;
}

bool IsBlank(const Bitmap& b) {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    const zul::pic::Rgb face{GetBValue(c), GetGValue(c), GetRValue(c)};
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 290; x += 7)
            if (!b.Contains(x, y) || !(b.Pixel(x, y) == face)) return false;
    return true;
}

std::vector<std::string> Items(const vcl::TListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Item(i));
    return items;
}

std::vector<std::string> SelectedItems(const vcl::TListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Selected(i)) items.push_back(list.Item(i));
    return items;
}

int IndexOf(const vcl::TListBox& list, const std::string& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == name) return i;
    return -1;
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.insert(fs::relative(e.path(), folder).generic_string());
    return out;
}

class SkinSelect : public ::testing::Test {
  protected:
    void SetUp() override {
        static RecordingBackWindow back;
        RecordingBackWindow::Numbers().clear();
        fs::create_directories(chosen_);
        fs::copy(Artefacts() / "Refugee", chosen_ / "Refugee", fs::copy_options::recursive);
        zul::testkit::WriteFile(chosen_ / "Refugee" / "readme.txt", "not a skin file");
        zul::testkit::WriteFile(chosen_ / "Refugee" / "extras" / "notes.txt", "a sub-folder's file");
        fs::copy_file(Artefacts() / "Default.zip", chosen_ / "Default.zip");
        fs::copy_file(Artefacts() / "Large.zip", chosen_ / "Large.zip");
        zul::testkit::WriteFile(chosen_ / "Broken.zip", "not an archive");
        fs::create_directories(store_);
        fs::copy(Artefacts() / "Debian", store_ / "Debian", fs::copy_options::recursive);
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        SetSkinFolderPicker(nullptr);
    }

    // InstallSkins with the picker answering `folder` (empty: cancelled).
    void Run(TSkinsManager& manager, const fs::path& folder, std::function<void(TWASkinSelect&)> drive) {
        SetSkinFolderPicker([this, folder](HWND owner, const std::string& title, std::string& out) {
            ++picked_;
            owner_ = owner;
            title_ = title;
            out = folder.string();
            return !folder.empty();
        });
        vcl::SetModalHook([this, drive](vcl::TForm& f) {
            ++shown_;
            drive(static_cast<TWASkinSelect&>(f));
        });
        InstallSkins(manager, nullptr, kOwner);
    }

    static inline const HWND kOwner = reinterpret_cast<HWND>(0x4321);
    zul::testkit::ScratchDir dir_{"skinselect"};
    fs::path chosen_ = dir_ / "chosen";
    fs::path store_ = dir_ / "Skins";
    int picked_ = 0, shown_ = 0;
    HWND owner_ = nullptr;
    std::string title_;
};

TEST_F(SkinSelect, PreviewsChecksAndInstallsTheChosenFolderIntoTheStore) {
    TSkinsManager manager({Slash(store_), BaseCollectionPath(), ""});
    std::string caption, pathOfRefugee, pathOfDefault;
    std::vector<std::string> listed, checkedAll, checkedSelected;
    int allSelected = -1, noneSelected = -1;
    bool refugeeShown = false, shadeShown = false, playlistShown = false, sfxShown = false;
    bool blankedOff = false, stillBlank = false, defaultShown = false;
    const Bitmap refugeeMain = ReadBmpFile(Artefacts() / "Refugee" / "main.bmp");
    const Bitmap defaultMain = ReadBmpFile(Artefacts() / "Default" / "main.bmp");
    ASSERT_FALSE(refugeeMain.Empty());

    Run(manager, chosen_, [&](TWASkinSelect& d) {
        caption = d.GetText();
        listed = Items(d.SkinsListBox);
        // A click previews the skin for all four types.
        d.SetItemIndex(IndexOf(d.SkinsListBox, "Refugee"));
        d.SkinsListBoxClick();
        pathOfRefugee = d.Label2.GetText();
        refugeeShown =
            d.Previews[0].Width() == 275 && Differ(d.Previews[0], refugeeMain, 30, 20, 70, 20) == 0;
        shadeShown = !IsBlank(d.Previews[1]);
        playlistShown = !IsBlank(d.Previews[2]);
        sfxShown = !IsBlank(d.Previews[3]);
        // Without the preview box a click only tells the path.
        d.PreviewCheck.SetChecked(false);
        d.PreviewCheckClick();
        blankedOff = IsBlank(d.Previews[0]) && IsBlank(d.Previews[1]) && IsBlank(d.Previews[2]) &&
                     IsBlank(d.Previews[3]);
        d.SetItemIndex(IndexOf(d.SkinsListBox, "Default"));
        d.SkinsListBoxClick();
        pathOfDefault = d.Label2.GetText();
        stillBlank = IsBlank(d.Previews[0]);
        d.PreviewCheck.SetChecked(true);
        d.PreviewCheckClick();
        defaultShown = Differ(d.Previews[0], defaultMain, 30, 20, 70, 20) == 0;
        d.PageControl1.SetActivePage(2);
        d.PageControl1Change();

        d.CheckAllClick();
        checkedAll = SelectedItems(d.SkinsListBox);
        d.SelectAllClick();
        allSelected = d.SkinsListBox.SelCount();
        d.CheckSelectedClick();
        checkedSelected = SelectedItems(d.SkinsListBox);
        d.UnselectClick();
        noneSelected = d.SkinsListBox.SelCount();
        d.SkinsListBox.SetSelected(IndexOf(d.SkinsListBox, "Refugee"), true);
        d.SkinsListBox.SetSelected(IndexOf(d.SkinsListBox, "Default"), true);
        d.InstallClick();
        d.CloseButtonClick();
    });

    EXPECT_EQ(picked_, 1);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(title_, "Select Skin(s) Directory");
    EXPECT_EQ(owner_, kOwner);
    EXPECT_EQ(caption, "Winamp Skin Installer");
    EXPECT_EQ(listed, (std::vector<std::string>{"Broken", "Default", "Large", "Refugee"}));
    EXPECT_EQ(pathOfRefugee, Slash(chosen_ / "Refugee"));
    EXPECT_TRUE(refugeeShown);
    EXPECT_TRUE(shadeShown);
    EXPECT_TRUE(playlistShown);
    EXPECT_TRUE(sfxShown);
    EXPECT_TRUE(blankedOff);
    EXPECT_EQ(pathOfDefault, Slash(chosen_) + "Default.zip");
    EXPECT_TRUE(stillBlank);
    EXPECT_TRUE(defaultShown);
    // The damaged archive and the one past 600000 bytes do not pass the check.
    EXPECT_EQ(checkedAll, (std::vector<std::string>{"Default", "Refugee"}));
    EXPECT_EQ(allSelected, 4);
    EXPECT_EQ(checkedSelected, (std::vector<std::string>{"Default", "Refugee"}));
    EXPECT_EQ(noneSelected, 0);

    // The folder skin arrives with its skin files only; the archive unchanged.
    EXPECT_EQ(RecordingBackWindow::Numbers(), std::vector<int>{1005});
    std::set<std::string> skinFiles;
    for (const std::string& f : FilesIn(Artefacts() / "Refugee")) {
        const auto& names = TSkinsManager::SkinFileNames();
        if (std::find(names.begin(), names.end(), f) != names.end()) skinFiles.insert(f);
    }
    EXPECT_FALSE(skinFiles.empty());
    EXPECT_EQ(FilesIn(store_ / "Refugee"), skinFiles);
    EXPECT_EQ(ReadAll(store_ / "Default.zip"), ReadAll(Artefacts() / "Default.zip"));
    EXPECT_FALSE(fs::exists(store_ / "Large.zip"));

    // The manager lists the store again, with the new skins, nothing chosen.
    const auto skins = manager.GetSkins();
    EXPECT_EQ(std::set<std::string>(skins.begin(), skins.end()),
              (std::set<std::string>{"Debian", "Refugee", "Default"}));
    EXPECT_EQ(manager.GetSkinPathByName("Default"), Slash(store_) + "Default.zip");
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(manager.Selection(t), -1) << t;
}

TEST_F(SkinSelect, ACancelledFolderChoiceShowsNoDialogAndKeepsTheList) {
    TSkinsManager manager({Slash(store_), BaseCollectionPath(), ""});
    zul::testkit::ScratchDir out("skinselect-interface");
    ASSERT_TRUE(manager.SetInterfaceSkin("Debian", out.str(), "Winamp SFX"));
    Run(manager, fs::path(), [](TWASkinSelect&) {});
    EXPECT_EQ(picked_, 1);
    EXPECT_EQ(shown_, 0);
    EXPECT_EQ(manager.GetSkins(), std::vector<std::string>{"Debian"});
    EXPECT_EQ(manager.Selection(3), 0);
    EXPECT_TRUE(RecordingBackWindow::Numbers().empty());
}

} // namespace
