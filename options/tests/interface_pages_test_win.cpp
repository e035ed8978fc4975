// The Interface pages under Xvfb with real input, over a test site of their
// own opened in this process: the trees list each type's interfaces with the
// Winamp skins under the Winamp interfaces and select the current choice; a
// skin chosen for the player switches the buttons to installing skins and
// the other types follow it through the interface defaults until a choice of
// their own switches those off; Apply makes the open main page wear the
// chosen skin. The first page's modes, snap size, colour and background
// history reach SiteApp.ini and Options.ini; removing an interface or a skin
// asks first.
#include "options/tests/preferences_fixture_win.h"

#include "site/controls/tests/kinds_page_win.h"

#include "core/site_settings.h"
#include "editor/skins/interface_options_win.h"
#include "editor/skins/skin_select_win.h"
#include "editor/skins/tests/skin_test_util.h"
#include "platform/picture/bmp_codec.h"
#include "site/site_files.h"
#include "testkit/rar_writer.h"
#include "testkit/env_win.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace zul::options_test;

namespace {

namespace fs = std::filesystem;
using zul::skins::testing::Artefacts;
using zul::skins::testing::BaseCollectionPath;

std::string Page(const std::string& name, const std::string& cls, const std::string& folder,
                 const std::string& extra, const std::string& face = "MainBitmap.bmp") {
    return "[" + name + "]\r\nCaption=Caption{0,0,0,20,20,275,116,0,2," + name +
           ",1,1,1,0,1,1,1,#\\Pictures\\" + folder +
           "\\MainBitmap.bmp,0,None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\n" +
           "ControlsCount=0\r\nClassName=" + cls + "\r\nFacePicture=#\\Pictures\\" + folder + "\\" + face +
           "\r\n" + extra + "\r\n";
}

// The Winamp player comes before the current one, whose friends name a
// shade interface and a play list.
std::string SiteDesc() {
    return Page("Winamp FullMode", "Interface", "WinAmp\\FullMode",
                "Description=Winamp skins\r\nFriends=Winamp ShadowMode") +
           Page("Home", "Interface", "Home", "Description=The plain player\r\nFriends=Shade Two,List",
                "face.bmp") +
           Page("Shade One", "WinShade", "ShadeOne", "Description=Thin strip") +
           Page("Shade Two", "WinShade", "ShadeTwo", "Description=Wide strip") +
           Page("Winamp ShadowMode", "WinShade", "WinAmp\\ShadowMode", "Description=Winamp shade") +
           Page("List", "PlayList", "List", "Description=The list") +
           Page("Fx", "SFX", "Fx", "Description=Plain effects") +
           Page("Winamp SFX", "SFX", "WinAmp\\SFX", "Description=Winamp effects");
}

std::vector<std::string> Texts(HWND tree, HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM i : TreeChildren(tree, parent))
        out.push_back(TreeNodeText(tree, i));
    return out;
}

// The node of the tree with that text (a root, or a child of the root with
// the other text).
HTREEITEM Find(HWND tree, const std::string& root, const std::string& child = "") {
    for (HTREEITEM r : TreeChildren(tree, nullptr)) {
        if (TreeNodeText(tree, r) != root) continue;
        if (child.empty()) return r;
        for (HTREEITEM c : TreeChildren(tree, r))
            if (TreeNodeText(tree, c) == child) return c;
    }
    return nullptr;
}

// Clicks a node's text with the real pointer, its parent unfolded first.
::testing::AssertionResult ClickNode(HWND tree, HTREEITEM node) {
    if (!node) return ::testing::AssertionFailure() << "no such node";
    if (HTREEITEM parent = TreeView_GetParent(tree, node)) TreeView_Expand(tree, parent, TVE_EXPAND);
    TreeView_EnsureVisible(tree, node);
    RECT r{};
    if (!TreeView_GetItemRect(tree, node, &r, TRUE)) return ::testing::AssertionFailure() << "node not shown";
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree, &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

::testing::AssertionResult SelectsNode(HWND tree, HTREEITEM node) {
    if (auto r = ClickNode(tree, node); !r) return r;
    return PumpUntil([&] { return TreeView_GetSelection(tree) == node; }, 15000ms, "the node selected");
}

bool SamePixels(const zul::pic::Bitmap& a, const zul::pic::Bitmap& b) {
    if (a.Empty() || a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y))) return false;
    return true;
}

class InterfacePagesTest : public zul::site::testing::KindsPage {
  protected:
    void SetUp() override {
        saved_ = ::SiteAppSettings;
        StartSite("interface-pages", SiteDesc());
        options_ = std::make_unique<zul::FolderOptionsPlatform>(dir_->str());
        zul::SetOptionsPlatform(options_.get());
        SetProgramFolder(PathUpperCase(dir_->str()));
        Put("SiteApp.ini", "[SiteApp]\r\nOpenMode=1\r\nMultiplePagesMode=0\r\nInterfacePageName=Home\r\n"
                           "WinShadePageName=Shade One\r\nPlayListPageName=List\r\nSFXPageName=Fx\r\n"
                           "[Classes]\r\nInterface=The player\r\nWinShade=The shaded player\r\n"
                           "PlayList=The play list\r\nSFX=The effects\r\n");
        Put("Options.ini", "[DesignSheet]\r\nSuggestion=Yes\r\nLastUsed_bkFile0=C:\\old.bmp\r\n"
                           "[OptionsSheet]\r\nShowPlayerBK=No\r\n");
        for (const char* folder : {"Home", "ShadeOne", "ShadeTwo", "List", "Fx"})
            PutBmp(std::string("Pictures\\") + folder + "\\MainBitmap.bmp",
                   zul::site::testing::Solid(275, 116, {20, 30, 40}));
        fs::create_directories(root_ / "Data" / "WinAmp" / "Skins");
        fs::copy_file(BaseCollectionPath(), root_ / "Data" / "wampbase.pcl");
        for (const char* skin : {"Refugee", "Default"})
            fs::copy(Artefacts() / skin, root_ / "Data" / "WinAmp" / "Skins" / skin,
                     fs::copy_options::recursive);
        ::SiteAppSettings.multiplePagesMode = false;
        ::SiteAppSettings.dockingPagesMode = true;
        ::SiteAppSettings.snapSize = 20;
        ::SiteAppSettings.defBackDesktop = "None";
        ::SiteAppSettings.backgroundColor = -1;
        ::SiteAppSettings.backgroundStyle = 2;
        RecordingBackWindow::Numbers().clear();
        RecordingBackWindow::Answer() = IDYES;
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        zul::skins::SetSkinFolderPicker(nullptr);
        TIPrefRes::InterfaceFilesAnswer() = nullptr;
        RecordingBackWindow::Answer() = 1;
        KindsPage::TearDown();
        zul::SetOptionsPlatform(nullptr);
        ::SiteAppSettings = saved_;
    }
    void Run(const std::string& path, const std::function<void(TIPreferences&, TIPrefRes&)>& steps) {
        vcl::SetModalHook([&](vcl::TForm& form) {
            if (auto* skins = dynamic_cast<zul::skins::TWASkinSelect*>(&form)) {
                // The skin installer the Winamp interfaces' Register button opens.
                skins->SelectAllClick();
                skins->InstallClick();
                skins->CloseButtonClick();
                return;
            }
            auto* dialog = dynamic_cast<TIPreferences*>(&form);
            ASSERT_NE(dialog, nullptr);
            steps(*dialog, *IPrefRes);
            if (IPreferences) dialog->CancelButtonClick();
        });
        OpenOptionsDialog(path);
    }
    static ::testing::AssertionResult ApplyAndWait(TIPreferences& d) {
        if (auto r = ClickOn(d.ApplyButton.GetHandle()); !r) return r;
        return PumpUntil([&] { return !IsWindowEnabled(d.ApplyButton.GetHandle()); }, 15000ms,
                         "the apply done");
    }
    static ::testing::AssertionResult Clicks(vcl::TWinControl& c, const std::function<bool()>& done,
                                             const char* what) {
        if (auto r = ClickOn(c.GetHandle()); !r) return r;
        return PumpUntil(done, 15000ms, what);
    }
    std::string SiteApp(const std::string& key) const {
        return TIniFile((root_ / "SiteApp.ini").string()).ReadString("SiteApp", key, "<none>");
    }
    std::string Option(const std::string& section, const std::string& key) const {
        return TIniFile((root_ / "Options.ini").string()).ReadString(section, key, "<none>");
    }

    zul::SiteAppSettings saved_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    RecordingBackWindow back_;
};

TEST_F(InterfacePagesTest, TreesFollowThePlayerChoiceAndTheMainPageWearsIt) {
    // The current player's face, from the site's store, is its preview.
    const zul::pic::Bitmap face = zul::site::testing::Solid(30, 20, {200, 100, 50});
    PutBmp("Pictures\\Home\\face.bmp", face);
    {
        TSiteFilesMargeSplit store;
        store.SetNewMarged(ipath(kSitePackedStore));
        ASSERT_TRUE(store.AddToMarge(ipath("#\\Pictures\\Home\\face.bmp")));
    }
    fs::remove(root_ / "Pictures" / "Home" / "face.bmp");
    TISitePage* main = Open("Home");
    ASSERT_NE(main, nullptr);

    Run("Interface\\Player", [&](TIPreferences& d, TIPrefRes& res) {
        HWND player = res.InterfaceTreeView.GetHandle();
        EXPECT_EQ(Texts(player, nullptr), (std::vector<std::string>{"Winamp skins", "The plain player"}));
        EXPECT_EQ(Texts(player, Find(player, "Winamp skins")),
                  (std::vector<std::string>{"Default", "Refugee"}));
        EXPECT_TRUE(Texts(player, Find(player, "The plain player")).empty());
        EXPECT_EQ(TreeView_GetSelection(player), Find(player, "The plain player"))
            << "the current interface's own node, not a skin listed before it";
        EXPECT_EQ(Texts(res.ShadowTreeView.GetHandle(), nullptr),
                  (std::vector<std::string>{"Thin strip", "Wide strip", "Winamp shade"}));
        EXPECT_TRUE(SamePixels(res.InterfacePreview.Picture().Pixels(), face));
        EXPECT_EQ(Text(res.RegisterInterface.GetHandle()), "&Register");
        EXPECT_EQ(Text(res.UnRegisterInterface.GetHandle()), "&Unregister");
        EXPECT_TRUE(res.Suggestion.Checked());
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";
        SaveDialogShot(d.GetHandle(), "preferences_interface_player.bmp");

        // A Winamp skin for the player: the buttons install and remove skins.
        ASSERT_TRUE(SelectsNode(player, Find(player, "Winamp skins", "Refugee")));
        EXPECT_EQ(Text(res.RegisterInterface.GetHandle()), "&Install Winamp Skin");
        EXPECT_EQ(Text(res.UnRegisterInterface.GetHandle()), "&Remove Winamp Skin");
        EXPECT_EQ(res.UnRegisterInterface.Width(), res.RegisterInterface.Width());
        EXPECT_FALSE(res.InterfacePreview.Picture().Pixels().Empty());
        EXPECT_FALSE(SamePixels(res.InterfacePreview.Picture().Pixels(), face));
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle()));

        // The shade tree follows: the player's friend, with the same skin.
        d.SelectCategory("Interface\\WinShade");
        HWND shade = res.ShadowTreeView.GetHandle();
        ASSERT_TRUE(
            PumpUntil([&] { return res.ShadowTreeView.Top() == 10; }, 15000ms, "the shade tree shown"));
        EXPECT_EQ(TreeView_GetSelection(shade), Find(shade, "Winamp shade", "Refugee"));
        EXPECT_NE(res.InterfaceTreeView.Top(), 10);
        EXPECT_FALSE(IsWindowVisible(res.Suggestion.GetHandle()));
        EXPECT_TRUE(IsWindowVisible(res.Image1.GetHandle())) << "the switched-on picture";
        EXPECT_EQ(Text(res.RegisterInterface.GetHandle()), "&Install Winamp Skin");

        // No effects friend: the first effects interface, an ordinary one.
        d.SelectCategory("Interface\\SFX");
        HWND sfx = res.SFXTreeView.GetHandle();
        ASSERT_TRUE(
            PumpUntil([&] { return res.SFXTreeView.Top() == 10; }, 15000ms, "the effects tree shown"));
        EXPECT_EQ(TreeView_GetSelection(sfx), Find(sfx, "Plain effects"));
        EXPECT_EQ(Text(res.RegisterInterface.GetHandle()), "&Register");
        EXPECT_EQ(Text(res.UnRegisterInterface.GetHandle()), "&Unregister");
        // A choice of its own switches the defaults off.
        ASSERT_TRUE(SelectsNode(sfx, Find(sfx, "Winamp effects")));
        EXPECT_FALSE(res.Suggestion.Checked());
        EXPECT_TRUE(IsWindowVisible(res.Image2.GetHandle()));
        EXPECT_FALSE(IsWindowVisible(res.Image1.GetHandle()));
        EXPECT_EQ(Text(res.RegisterInterface.GetHandle()), "Install Winamp Skin");
        EXPECT_EQ(Text(res.UnRegisterInterface.GetHandle()), "Remove Winamp Skin");
        SaveDialogShot(d.GetHandle(), "preferences_interface_sfx.bmp");

        ASSERT_TRUE(ApplyAndWait(d));
    });
    EXPECT_EQ(SiteApp("InterfacePageName"), "Winamp FullMode");
    EXPECT_EQ(SiteApp("WinShadePageName"), "Winamp ShadowMode");
    EXPECT_EQ(SiteApp("PlayListPageName"), "List")
        << "the list's friend of the Winamp player: none, the first";
    EXPECT_EQ(SiteApp("SFXPageName"), "Winamp SFX");
    EXPECT_EQ(Option("DesignSheet", "InterfaceSkinName"), "Refugee");
    EXPECT_EQ(Option("DesignSheet", "WinShadeSkinName"), "Refugee");
    EXPECT_EQ(Option("DesignSheet", "Suggestion"), "No");
    // The open main page wears the skin.
    EXPECT_EQ(main->currentPage, "Winamp FullMode");
    EXPECT_EQ(zul::testkit::ReadAll(root_ / "Pictures" / "WinAmp" / "FullMode" / "Name.txt"), "Refugee");
    EXPECT_TRUE(SamePixels(
        zul::skins::testing::ReadBmpFile(root_ / "Pictures" / "WinAmp" / "FullMode" / "MainBitmap.bmp"),
        zul::skins::testing::ReadBmpFile(Artefacts() / "Refugee" / "main.bmp")));
}

TEST_F(InterfacePagesTest, ModesColourAndBackgroundAreStoredOnApply) {
    ASSERT_NE(Open("Home"), nullptr);
    const fs::path picture = root_ / "Back.bmp";
    zul::site::testing::PutBmp(root_, "Back.bmp", zul::site::testing::Solid(8, 8, {1, 2, 3}));
    TIPrefRes::InterfaceFilesAnswer() = [&](const std::string&) {
        return std::vector<std::string>{picture.string()};
    };
    Run("Interface", [&](TIPreferences& d, TIPrefRes& res) {
        EXPECT_TRUE(res.AttachMode.Checked());
        EXPECT_FALSE(res.MultiPages.Checked());
        EXPECT_EQ(res.SnapWindowEdit.GetText(), "20");
        EXPECT_TRUE(IsWindowEnabled(res.SnapWindowEdit.GetHandle()));
        EXPECT_EQ(res.Display.ItemIndex(), 2);
        EXPECT_EQ(res.BkFileCombo.GetText(), "None");
        EXPECT_FALSE(res.UseColorCheckBox.Checked());
        EXPECT_FALSE(IsWindowEnabled(res.ColorButton.GetHandle()));
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "loading marks nothing";
        SaveDialogShot(d.GetHandle(), "preferences_interface.bmp");

        // The snap size is kept a number of 0 to 100.
        const std::pair<const char*, const char*> snaps[] = {{"150", "100"}, {"-5", "10"}, {"42", "42"}};
        for (const auto& [typed, shown] : snaps) {
            res.SnapWindowEdit.SetText(typed);
            EXPECT_EQ(res.SnapWindowEdit.GetText(), shown) << typed;
        }
        ASSERT_TRUE(Clicks(
            res.AttachMode, [&] { return !res.AttachMode.Checked(); }, "snapping off"));
        EXPECT_FALSE(IsWindowEnabled(res.SnapWindowEdit.GetHandle()));

        // A colour from the picker.
        ASSERT_TRUE(Clicks(
            res.UseColorCheckBox, [&] { return IsWindowEnabled(res.ColorButton.GetHandle()) != 0; },
            "the colour button enabled"));
        ASSERT_TRUE(Clicks(
            res.ColorButton, [&] { return res.ColorsPanel.Left() >= 0; }, "the picker shown"));
        const zul::options::PanelRect red = res.ColorEnter->Layout().cells[4];
        POINT p{(red.left + red.right) / 2, (red.top + red.bottom) / 2};
        ClientToScreen(res.ColorEnter->GetHandle(), &p);
        ASSERT_TRUE(Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1"));
        ASSERT_TRUE(PumpUntil([&] { return res.ColorsPanel.Left() < 0; }, 15000ms, "the picker put away"));
        EXPECT_EQ(res.ColorButton.FontColor(), RGB(255, 0, 0));

        // A picture: remembered once, newest first, and listed in the drop-down.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(Clicks(
                res.BkFileBrowseButton, [&] { return res.BkFileCombo.GetText() == picture.string(); },
                "the picture chosen"));
        EXPECT_EQ(Option("DesignSheet", "LastUsed_bkFile0"), picture.string());
        EXPECT_EQ(Option("DesignSheet", "LastUsed_bkFile1"), "C:\\old.bmp");
        EXPECT_EQ(Option("DesignSheet", "LastUsed_bkFile2"), "<none>") << "not pushed twice";
        SendMessageA(res.BkFileCombo.GetHandle(), CB_SHOWDROPDOWN, TRUE, 0);
        EXPECT_EQ(res.BkFileCombo.Items(),
                  (std::vector<std::string>{"None", picture.string(), "C:\\old.bmp"}));
        SendMessageA(res.BkFileCombo.GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_EQ(res.BkFileCombo.GetText(), picture.string());

        // Another style, chosen in the opened list.
        ASSERT_TRUE(ClickOn(res.Display.GetHandle()));
        ASSERT_TRUE(Xdotool("key Up Return"));
        ASSERT_TRUE(PumpUntil([&] { return res.Display.ItemIndex() == 1; }, 15000ms, "Stretch chosen"));

        ASSERT_TRUE(Clicks(
            res.ShowPlayerBKCheckBox, [&] { return res.ShowPlayerBKCheckBox.Checked(); },
            "the player's song picture on"));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(SiteApp("DockingPagesMode"), "0");
        EXPECT_EQ(SiteApp("SnapSize"), "42");
        EXPECT_EQ(SiteApp("MultiplePagesMode"), "0");
        EXPECT_EQ(SiteApp("BackgroundColor"), std::to_string(RGB(255, 0, 0)));
        EXPECT_EQ(SiteApp("DefBackDesktop"), "#\\Back.bmp");
        EXPECT_EQ(SiteApp("BackgroundStyle"), "1");
        EXPECT_EQ(Option("OptionsSheet", "ShowPlayerBK"), "Yes");
        EXPECT_EQ(Option("OptionsSheet", "ShowPlaylistBK"), "<none>") << "unmarked";

        // Nothing changed since: Apply leaves the stores alone.
        TIniFile((root_ / "SiteApp.ini").string()).WriteString("SiteApp", "DefBackDesktop", "untouched");
        TIniFile((root_ / "SiteApp.ini").string()).WriteString("SiteApp", "SnapSize", "untouched");
        d.ApplyButtonClick();
        EXPECT_EQ(SiteApp("DefBackDesktop"), "untouched");
        EXPECT_EQ(SiteApp("SnapSize"), "untouched");

        // A snap size that is not a number is stored as 10.
        res.SnapWindowEdit.SetText("abc");
        EXPECT_EQ(res.SnapWindowEdit.GetText(), "10");
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(SiteApp("SnapSize"), "10");
    });
}

TEST_F(InterfacePagesTest, RemovingAnInterfaceOrASkinAsksFirst) {
    ASSERT_NE(Open("Home"), nullptr);
    Run("Interface\\WinShade", [&](TIPreferences&, TIPrefRes& res) {
        HWND shade = res.ShadowTreeView.GetHandle();
        ASSERT_TRUE(SelectsNode(shade, Find(shade, "Wide strip")));

        // No: nothing goes.
        RecordingBackWindow::Answer() = IDNO;
        ASSERT_TRUE(ClickOn(res.UnRegisterInterface.GetHandle()));
        ASSERT_TRUE(
            PumpUntil([&] { return !RecordingBackWindow::Numbers().empty(); }, 15000ms, "the question"));
        EXPECT_EQ(RecordingBackWindow::Numbers().front(), 1011);
        EXPECT_NE(Find(shade, "Wide strip"), nullptr);
        EXPECT_NE(OnDisk().find("[Shade Two]"), std::string::npos);

        RecordingBackWindow::Answer() = IDYES;
        ASSERT_TRUE(Clicks(
            res.UnRegisterInterface, [&] { return Find(shade, "Wide strip") == nullptr; },
            "the interface's node gone"));
        EXPECT_EQ(OnDisk().find("[Shade Two]"), std::string::npos);
        EXPECT_EQ(res.interfaceTrees[1].names, (std::vector<std::string>{"Shade One", "Winamp ShadowMode"}));

        // A skin of the Winamp shade: its node and its folder go.
        ASSERT_TRUE(SelectsNode(shade, Find(shade, "Winamp shade", "Default")));
        EXPECT_EQ(Text(res.UnRegisterInterface.GetHandle()), "&Remove Winamp Skin");
        ASSERT_TRUE(Clicks(
            res.UnRegisterInterface, [&] { return Find(shade, "Winamp shade", "Default") == nullptr; },
            "the skin's node gone"));
        EXPECT_FALSE(fs::exists(root_ / "Data" / "WinAmp" / "Skins" / "Default"));
        EXPECT_NE(Find(shade, "Winamp shade", "Refugee"), nullptr);
    });
}

TEST_F(InterfacePagesTest, RegisteringAddsThePackagesInterfacesAndInstallingRefreshesEverySkinList) {
    fs::copy_file(zul::testkit::BinaryDir() / "bin" / "unrar.dll", root_ / "unrar.dll");
    const std::string face = [] {
        std::vector<std::uint8_t> b = zul::pic::WriteBmp(zul::site::testing::Solid(6, 4, {9, 8, 7}));
        return std::string(b.begin(), b.end());
    }();
    const fs::path idf = root_ / "two.idf";
    zul::testkit::WriteStoredRar(
        idf, {{"dsgninfo.ini", Page("Packed Player", "Interface", "Packed", "Description=From a package") +
                                   "[Packed List]\r\nClassName=PlayList\r\nDescription=Listed\r\n"},
              {"Packed\\MainBitmap.bmp", face}});
    TIPrefRes::InterfaceFilesAnswer() = [&](const std::string& title) {
        EXPECT_EQ(title, "Register new interfaces");
        return std::vector<std::string>{idf.string()};
    };
    const fs::path incoming = root_ / "incoming";
    fs::create_directories(incoming / "Fresh");
    fs::copy(Artefacts() / "Refugee", incoming / "Fresh", fs::copy_options::recursive);
    zul::skins::SetSkinFolderPicker([&](HWND, const std::string&, std::string& folder) {
        folder = incoming.string();
        return true;
    });
    ASSERT_NE(Open("Home"), nullptr);
    Run("Interface\\Player", [&](TIPreferences& d, TIPrefRes& res) {
        HWND player = res.InterfaceTreeView.GetHandle();
        HWND list = res.PlaylistTreeView.GetHandle();
        ASSERT_TRUE(Clicks(
            res.RegisterInterface, [&] { return TreeChildren(list, nullptr).size() == 2; },
            "the package's play list added"));
        EXPECT_EQ(Texts(player, nullptr),
                  (std::vector<std::string>{"Winamp skins", "The plain player", "Packed Player"}));
        EXPECT_EQ(Texts(list, nullptr), (std::vector<std::string>{"The list", "Packed List"}));
        EXPECT_EQ(res.interfaceTrees[2].names, (std::vector<std::string>{"List", "Packed List"}));
        EXPECT_NE(OnDisk().find("[Packed Player]"), std::string::npos);
        EXPECT_FALSE(fs::exists(root_ / "Pictures" / "Packed" / "MainBitmap.bmp")) << "packed into the store";
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "registering is not applied";
        // The new player's preview comes out of the store.
        ASSERT_TRUE(SelectsNode(player, Find(player, "Packed Player")));
        EXPECT_EQ(res.InterfacePreview.Picture().Width(), 6);

        // Installing skins for the Winamp player lists them under every Winamp interface.
        ASSERT_TRUE(SelectsNode(player, Find(player, "Winamp skins")));
        ASSERT_TRUE(Clicks(
            res.RegisterInterface, [&] { return Find(player, "Winamp skins", "Fresh") != nullptr; },
            "the skin installed"));
        const std::vector<std::string> skins{"Default", "Fresh", "Refugee"};
        EXPECT_EQ(Texts(player, Find(player, "Winamp skins")), skins);
        HWND shade = res.ShadowTreeView.GetHandle();
        EXPECT_EQ(Texts(shade, Find(shade, "Winamp shade")), skins);
        HWND sfx = res.SFXTreeView.GetHandle();
        EXPECT_EQ(Texts(sfx, Find(sfx, "Winamp effects")), skins);
        EXPECT_TRUE(Texts(sfx, Find(sfx, "Plain effects")).empty());
    });
}

} // namespace
