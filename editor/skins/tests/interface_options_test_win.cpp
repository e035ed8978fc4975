// The interface manager on a test site of its own, in this process: the
// catalogue of classes and interfaces (descriptions, friends, previews from
// the site's store, removal that keeps the last of a class), and the user's
// choice applied: a Winamp interface chosen with a third-party skin is
// converted and shown by the main page, the same choice again converts
// nothing, another skin converts anew, and going back frees the Winamp
// interface's folder; the background and page modes go to SiteApp.ini; a
// change of the desktop's background reloads only the pages that blend with
// the desktop, and single-page mode closes all pages but the main one. An
// interface package (a RAR archive of another writer than the reader) is
// installed into the site, worn, and removed again. A skin installed through
// the installer dialog by real clicks, and then chosen, dresses the page.
#include "site/controls/tests/kinds_page_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/ini_file.h"
#include "core/options.h"
#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "editor/skins/interface_options_win.h"
#include "editor/skins/skin_select_win.h"
#include "editor/skins/tests/skin_test_util.h"
#include "site/site_files.h"
#include "testkit/env_win.h"
#include "testkit/back_window_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/rar_writer.h"

namespace {

namespace fs = std::filesystem;
using zul::pic::Bitmap;
using zul::skins::TInterfaceOptionManager;
using zul::skins::testing::Artefacts;
using zul::skins::testing::BaseCollectionPath;
using zul::skins::testing::ReadBmpFile;
using zul::testkit::ReadAll;

std::string Page(const std::string& name, const std::string& cls, const std::string& back,
                 const std::string& extra) {
    return "[" + name + "]\r\nCaption=Caption{0,0,0,20,20,275,116,0,2," + name + ",1,1,1,0,1,1,1," + back +
           ",0,None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=0\r\nClassName=" +
           cls + "\r\n" + extra + "\r\n";
}

std::string SiteDesc() {
    return Page("Home", "Interface", "#\\Pictures\\Home\\back.bmp",
                "Description=The plain player\r\nFriends=Winamp ShadowMode,List") +
           Page("Winamp FullMode", "Interface", "#\\Pictures\\WinAmp\\FullMode\\MainBitmap.bmp",
                "FacePicture=#\\Pictures\\WinAmp\\FullMode\\MainBitmap.bmp\r\nFriends=Home") +
           Page("Other", "Interface", "#\\Pictures\\Other\\back.bmp",
                "FacePicture=#\\Pictures\\Other\\face.bmp\r\nDescription=Another player") +
           Page("List", "PlayList", "#\\Pictures\\List\\back.bmp", "FacePicture=#\\Pictures\\List\\face.bmp");
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Empty()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y))) return false;
    return true;
}

class InterfaceOptions : public zul::site::testing::KindsPage {
  protected:
    void SetUp() override {
        saved_ = ::SiteAppSettings;
        StartSite("interface-options", SiteDesc());
        options_ = std::make_unique<zul::FolderOptionsPlatform>(dir_->str());
        zul::SetOptionsPlatform(options_.get());
        // The new platform forgot it; the program keeps it upper-cased, as
        // the short '#' forms of paths are made against it.
        SetProgramFolder(PathUpperCase(dir_->str()));
        Put("SiteApp.ini",
            "[SiteApp]\r\nOpenMode=1\r\nMultiplePagesMode=0\r\n[Classes]\r\nInterface=The player\r\n"
            "WinShade=The shaded player\r\nPlayList=The play list\r\n");
        Put("Options.ini", "[DesignSheet]\r\n");
        PutBmp("Pictures\\Home\\back.bmp", zul::site::testing::Solid(275, 116, {20, 30, 40}));
        PutBmp("Pictures\\List\\back.bmp", zul::site::testing::Solid(275, 116, {50, 60, 70}));
        fs::create_directories(root_ / "Data" / "WinAmp" / "Skins");
        fs::copy_file(BaseCollectionPath(), root_ / "Data" / "wampbase.pcl");
        for (const char* skin : {"Refugee", "Default"})
            fs::copy(Artefacts() / skin, root_ / "Data" / "WinAmp" / "Skins" / skin,
                     fs::copy_options::recursive);
    }
    void TearDown() override {
        KindsPage::TearDown();
        zul::SetOptionsPlatform(nullptr);
        ::SiteAppSettings = saved_;
    }
    std::string SiteApp(const std::string& key) {
        return TIniFile((root_ / "SiteApp.ini").string()).ReadString("SiteApp", key, "??");
    }
    std::string Option(const std::string& key) {
        return TIniFile((root_ / "Options.ini").string()).ReadString("DesignSheet", key, "??");
    }
    fs::path FullMode() const { return root_ / "Pictures" / "WinAmp" / "FullMode"; }

    zul::SiteAppSettings saved_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
};

TEST_F(InterfaceOptions, TheCatalogueAnswersThroughTheMainPageAndKeepsTheLastOfAClass) {
    TInterfaceOptionManager manager(nullptr);
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(manager.GetInterfaceDesc("Home"), "error") << "no page open";
    manager.GetInterfaceTypes(list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    TISitePage* page = Open("Home");
    ASSERT_NE(page, nullptr);
    manager.GetInterfaceTypes(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Interface", "WinShade", "PlayList"}));
    manager.GetInterfaceList("Interface", list);
    EXPECT_EQ(list, (std::vector<std::string>{"Home", "Winamp FullMode", "Other"}));
    EXPECT_EQ(manager.GetInterfaceType("List"), "PlayList");
    EXPECT_EQ(manager.GetInterfaceDesc("Home"), "The plain player");
    EXPECT_EQ(manager.GetInterfaceDesc("List"), "None");

    std::string friendOf;
    manager.GetCorrespondentInterface("Home", "PlayList", friendOf);
    EXPECT_EQ(friendOf, "List") << "the friend of that class, past one of another";
    manager.GetCorrespondentInterface("Other", "PlayList", friendOf);
    EXPECT_EQ(friendOf, "None") << "no friends";

    // A face picture in the site's store is the preview; none leaves the picture.
    const Bitmap face = zul::site::testing::Solid(30, 20, {200, 100, 50});
    PutBmp("Pictures\\Other\\face.bmp", face);
    PutBmp("Pictures\\Other\\back.bmp", face);
    {
        TSiteFilesMargeSplit store;
        store.SetNewMarged(ipath(kSitePackedStore));
        ASSERT_TRUE(store.AddToMarge(ipath("#\\Pictures\\Other\\face.bmp")));
    }
    fs::remove(root_ / "Pictures" / "Other" / "face.bmp");
    zul::pic::TPicture preview;
    manager.InterfacePreview("Other", preview);
    EXPECT_TRUE(SamePixels(preview.Pixels(), face));
    EXPECT_FALSE(fs::exists(root_ / "tmpFacePic.bmp")) << "the temporary file goes";
    zul::pic::TPicture none;
    manager.InterfacePreview("List", none);
    EXPECT_FALSE(none.HasGraphic());

    // Not installed: no unrar.dll in the program folder.
    const std::string before = OnDisk();
    list = {"kept"};
    manager.RegisterInterface((root_ / "missing.idf").string(), list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    EXPECT_EQ(OnDisk(), before);
    // With the library: a package made by others that holds no dsgninfo.ini
    // unpacks into Pictures and installs nothing.
    fs::copy_file(zul::testkit::BinaryDir() / "bin" / "unrar.dll", root_ / "unrar.dll");
    manager.RegisterInterface((zul::testkit::BinaryDir() / "test-rars" / "test_read_format_rar.rar").string(),
                              list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    EXPECT_EQ(OnDisk(), before);
    EXPECT_EQ(ReadAll(root_ / "Pictures" / "testdir" / "test.txt"), "test text document\r\n");

    // The only play list stays; a third player goes with its folder and stored files.
    manager.UnRegisterInterface("List");
    EXPECT_EQ(OnDisk(), before);
    manager.UnRegisterInterface("Other");
    EXPECT_EQ(OnDisk().find("[Other]"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "Pictures" / "Other"));
    TSiteFilesMargeSplit store;
    store.SetNewMarged(ipath(kSitePackedStore));
    EXPECT_EQ(store.ReadFromMarge(ipath("#\\Pictures\\Other\\face.bmp"), ipath("#\\out.bmp")), 0);
}

TEST_F(InterfaceOptions, AnInterfacePackageIsInstalledWornAndRemoved) {
    TInterfaceOptionManager manager(nullptr);
    TISitePage* page = Open("Home");
    ASSERT_NE(page, nullptr);
    fs::copy_file(zul::testkit::BinaryDir() / "bin" / "unrar.dll", root_ / "unrar.dll");

    // The package: a player with its pictures in a folder of its own, a play
    // list without a face picture, and a section of an installed interface.
    const Bitmap face = zul::site::testing::Solid(40, 30, {250, 120, 10});
    const Bitmap back = zul::site::testing::Solid(275, 116, {10, 200, 90});
    auto bmp = [](const Bitmap& b) {
        const auto bytes = zul::pic::WriteBmp(b);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string neon = Page("Neon", "Interface", "#\\Pictures\\Neon\\back.bmp",
                                  "FacePicture=#\\Pictures\\Neon\\face.bmp\r\nDescription=A neon player\r\n"
                                  "Friends=NeonList");
    const std::string design = neon + Page("NeonList", "PlayList", "#\\Pictures\\List\\back.bmp", "") +
                               "[Home]\r\nDescription=Not this one\r\n";
    const fs::path package = root_ / "neon.idf";
    zul::testkit::WriteStoredRar(package, {{"Neon", "", true},
                                           {"Neon\\face.bmp", bmp(face)},
                                           {"Neon\\back.bmp", bmp(back)},
                                           {"dsgninfo.ini", design}});

    std::vector<std::string> sections;
    manager.RegisterInterface(package.string(), sections);
    const std::vector<std::string> all{"Neon", "NeonList", "Home"};
    EXPECT_EQ(sections, all);
    const std::string installed = OnDisk();
    // Every key of a new section copied as the package gives it; the
    // installed interface left as it was.
    TIniFile desc((root_ / "SiteDesc.ini").string());
    TIniFile given((root_ / "Pictures" / "dsgninfo.ini").string());
    for (const char* key : {"Caption", "ControlsCount", "ClassName", "FacePicture", "Description", "Friends"})
        EXPECT_EQ(desc.ReadString("Neon", key, "??"), given.ReadString("Neon", key, "!!")) << key;
    EXPECT_EQ(desc.ReadString("NeonList", "ClassName", "??"), "PlayList");
    EXPECT_EQ(desc.ReadString("Home", "Description", "??"), "The plain player");
    // The catalogue lists the new interfaces.
    std::vector<std::string> list;
    manager.GetInterfaceList("Interface", list);
    EXPECT_EQ(list, (std::vector<std::string>{"Home", "Winamp FullMode", "Other", "Neon"}));
    manager.GetInterfaceList("PlayList", list);
    EXPECT_EQ(list, (std::vector<std::string>{"List", "NeonList"}));
    EXPECT_EQ(manager.GetInterfaceDesc("Neon"), "A neon player");
    std::string friendOf;
    manager.GetCorrespondentInterface("Neon", "PlayList", friendOf);
    EXPECT_EQ(friendOf, "NeonList");
    // The pictures went into the site's store and off the disk.
    EXPECT_FALSE(fs::exists(root_ / "Pictures" / "Neon" / "face.bmp"));
    EXPECT_FALSE(fs::exists(root_ / "Pictures" / "Neon" / "back.bmp"));
    zul::pic::TPicture preview;
    manager.InterfacePreview("Neon", preview);
    EXPECT_TRUE(SamePixels(preview.Pixels(), face));

    // The same package again adds nothing and still names its sections.
    sections.clear();
    manager.RegisterInterface(package.string(), sections);
    EXPECT_EQ(sections, all);
    EXPECT_EQ(OnDisk(), installed);

    // Chosen: its folder is unpacked from the store and the main page wears it.
    manager.SetCurrInterfaceSkin({"Neon", "", "", ""}, {"", "", "", ""}, "None", -1, 0);
    EXPECT_EQ(page->currentPage, "Neon");
    EXPECT_EQ(ReadAll(root_ / "Pictures" / "Neon" / "back.bmp"), bmp(back));
    EXPECT_TRUE(zul::site::testing::ShowsAt(page->GetHandle(), 137, 60, {10, 200, 90}, "the package's back"));
    manager.SetCurrInterfaceSkin({"Home", "", "", ""}, {"", "", "", ""}, "None", -1, 0);
    EXPECT_EQ(page->currentPage, "Home");
    EXPECT_FALSE(fs::exists(root_ / "Pictures" / "Neon")) << "a deselected interface's folder is freed";

    // Removed: the play list without a face picture leaves the store alone;
    // the player takes its stored pictures and its folder along.
    manager.UnRegisterInterface("NeonList");
    manager.UnRegisterInterface("Neon");
    EXPECT_EQ(OnDisk().find("[Neon"), std::string::npos);
    manager.GetInterfaceList("Interface", list);
    EXPECT_EQ(list, (std::vector<std::string>{"Home", "Winamp FullMode", "Other"}));
    EXPECT_FALSE(fs::exists(root_ / "Pictures" / "Neon"));
    TSiteFilesMargeSplit store;
    store.SetNewMarged(ipath(kSitePackedStore));
    EXPECT_EQ(store.ReadFromMarge(ipath("#\\Pictures\\Neon\\face.bmp"), ipath("#\\out.bmp")), 0);
    EXPECT_EQ(store.ReadFromMarge(ipath("#\\Pictures\\Neon\\back.bmp"), ipath("#\\out.bmp")), 0);
    zul::pic::TPicture gone;
    manager.InterfacePreview("Neon", gone);
    EXPECT_FALSE(gone.HasGraphic());
}

TEST_F(InterfaceOptions, AChosenSkinIsConvertedOnceAndWornByTheMainPage) {
    TInterfaceOptionManager manager(nullptr);
    TISitePage* page = Open("Home");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(manager.HasSkin("Winamp FullMode"));
    EXPECT_FALSE(manager.HasSkin("Home"));
    std::vector<std::string> skins;
    manager.GetInterfaceSkins("Winamp FullMode", skins);
    EXPECT_EQ(skins, (std::vector<std::string>{"Default", "Refugee"}));

    const std::vector<std::string> none{"", "", "", ""};
    manager.SetCurrInterfaceSkin({"Winamp FullMode", "", "", ""}, {"Refugee", "", "", ""}, "None", -1, 0);
    EXPECT_EQ(page->currentPage, "Winamp FullMode");
    EXPECT_EQ(SiteApp("InterfacePageName"), "Winamp FullMode");
    EXPECT_EQ(Option("InterfaceSkinName"), "Refugee");
    EXPECT_EQ(ReadAll(FullMode() / "Name.txt"), "Refugee");
    EXPECT_TRUE(SamePixels(ReadBmpFile(FullMode() / "MainBitmap.bmp"),
                           ReadBmpFile(Artefacts() / "Refugee" / "main.bmp")));
    std::string current, skin;
    manager.GetCurrInterfaceSkin("Interface", current, skin);
    EXPECT_EQ(current, "Winamp FullMode");
    EXPECT_EQ(skin, "Refugee");

    // The same choice again converts nothing.
    zul::testkit::WriteFile(FullMode() / "Name.txt", "untouched");
    manager.SetCurrInterfaceSkin({"Winamp FullMode", "", "", ""}, {"Refugee", "", "", ""}, "None", -1, 0);
    EXPECT_EQ(ReadAll(FullMode() / "Name.txt"), "untouched");

    manager.SetCurrInterfaceSkin({"Winamp FullMode", "", "", ""}, {"Default", "", "", ""}, "None", -1, 0);
    EXPECT_EQ(ReadAll(FullMode() / "Name.txt"), "Default");
    EXPECT_TRUE(SamePixels(ReadBmpFile(FullMode() / "MainBitmap.bmp"),
                           ReadBmpFile(Artefacts() / "Default" / "main.bmp")));
    EXPECT_EQ(Option("InterfaceSkinName"), "Default");

    // Back to the plain player: the Winamp interface's folder is freed.
    manager.SetCurrInterfaceSkin({"Home", "", "", ""}, none, "None", -1, 0);
    EXPECT_EQ(page->currentPage, "Home");
    EXPECT_EQ(SiteApp("InterfacePageName"), "Home");
    EXPECT_FALSE(fs::exists(FullMode()));
    EXPECT_TRUE(fs::exists(root_ / "Pictures" / "Home" / "back.bmp")) << "a folder without a face stays";
}

// The screen shows the w x h block of the picture at (x, y) of the window's client area.
bool ScreenShows(HWND window, const Bitmap& picture, int sx, int sy, int x, int y, int w, int h) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    const Bitmap shot = zul::testing::Screen(p.x, p.y, w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (!shot.Contains(i, j) || !picture.Contains(sx + i, sy + j) ||
                !(shot.Pixel(i, j) == picture.Pixel(sx + i, sy + j)))
                return false;
    return true;
}

TEST_F(InterfaceOptions, ASkinInstalledThroughTheDialogByClicksIsChosenAndWorn) {
    static zul::testkit::RecordingBackWindow back;
    zul::testkit::RecordingBackWindow::Numbers().clear();
    // The store starts without the skin; the user's folder holds it.
    fs::remove_all(root_ / "Data" / "WinAmp" / "Skins" / "Refugee");
    const fs::path chosen = root_ / "downloads";
    fs::create_directories(chosen);
    fs::copy(Artefacts() / "Refugee", chosen / "Refugee", fs::copy_options::recursive);
    const Bitmap main = ReadBmpFile(Artefacts() / "Refugee" / "main.bmp");
    ASSERT_FALSE(main.Empty());

    TInterfaceOptionManager manager(nullptr);
    TISitePage* page = Open("Home");
    ASSERT_NE(page, nullptr);
    std::vector<std::string> skins;
    manager.GetInterfaceSkins("Winamp FullMode", skins);
    EXPECT_EQ(skins, std::vector<std::string>{"Default"});

    // The system's folder browser is a modal box: a stand-in answers it.
    zul::skins::SetSkinFolderPicker([&](HWND, const std::string&, std::string& folder) {
        folder = chosen.string();
        return true;
    });
    // The dialog runs its own modal loop; a helper thread drives it with
    // real clicks and reads the screen, as a user would.
    struct Seen {
        bool previewed = false, installed = false, closed = false;
        std::string path, failed;
    } seen;
    std::thread user;
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto& d = static_cast<zul::skins::TWASkinSelect&>(form);
        const HWND dialog = d.GetHandle(), list = d.SkinsListBox.GetHandle(), install = d.Install.GetHandle(),
                   close = d.CloseButton.GetHandle(), preview = d.FullBox.GetHandle(),
                   label = d.Label2.GetHandle();
        user = std::thread([&, dialog, list, install, close, preview, label] {
            using zul::site::testing::ScreenPoint;
            const auto click = [](HWND w, int x, int y) {
                return static_cast<bool>(
                    zul::testkit::Xdotool("mousemove " + ScreenPoint(w, x, y) + " click 1"));
            };
            const auto buttonCentre = [&](HWND b) {
                RECT r;
                GetClientRect(b, &r);
                return click(b, r.right / 2, r.bottom / 2);
            };
            const int index = static_cast<int>(
                SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Refugee")));
            RECT item{};
            if (index < 0 ||
                SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
                seen.failed = "the skin is not listed";
            } else if (!click(list, item.left + 10, (item.top + item.bottom) / 2)) {
                seen.failed = "the click on the skin";
            } else {
                // The click previews the skin: the full-mode box shows main.bmp.
                seen.previewed = static_cast<bool>(zul::testkit::WaitUntil(
                    [&] { return ScreenShows(preview, main, 30, 20, 30, 20, 70, 30); },
                    zul::testkit::kStepBound, "the preview of the clicked skin"));
                if (!seen.previewed) {
                    // The screen as it was, for whoever looks into the failure.
                    RECT r;
                    GetWindowRect(dialog, &r);
                    zul::testing::SaveShot(
                        zul::testing::Screen(r.left, r.top, r.right - r.left, r.bottom - r.top),
                        "interface_options_installer.bmp");
                }
                char text[MAX_PATH] = {};
                GetWindowTextA(label, text, sizeof text);
                seen.path = text;
                if (buttonCentre(install))
                    seen.installed = static_cast<bool>(zul::testkit::WaitUntil(
                        [&] {
                            return fs::exists(root_ / "Data" / "WinAmp" / "Skins" / "Refugee" / "main.bmp") &&
                                   IsWindowEnabled(dialog);
                        },
                        zul::testkit::kStepBound, "the skin copied into the store"));
            }
            seen.closed =
                buttonCentre(close) &&
                static_cast<bool>(zul::testkit::WaitUntil([&] { return !IsWindowVisible(dialog); },
                                                          zul::testkit::kStepBound, "the dialog closed"));
            // Whatever went wrong, the dialog must not stay.
            if (!seen.closed) PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
    });
    manager.InstallInterfaceSkin("Winamp FullMode");
    if (user.joinable()) user.join();
    vcl::SetModalHook(nullptr);
    zul::skins::SetSkinFolderPicker(nullptr);

    EXPECT_EQ(seen.failed, "");
    EXPECT_TRUE(seen.previewed);
    EXPECT_EQ(seen.path, chosen.string() + "\\Refugee\\");
    EXPECT_TRUE(seen.installed);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(zul::testkit::RecordingBackWindow::Numbers(), std::vector<int>{1005});
    manager.GetInterfaceSkins("Winamp FullMode", skins);
    EXPECT_EQ(skins, (std::vector<std::string>{"Default", "Refugee"})) << "the store lists the new skin";

    // Chosen, as the options apply it: the main page wears it.
    manager.SetCurrInterfaceSkin({"Winamp FullMode", "", "", ""}, {"Refugee", "", "", ""}, "None", -1, 0);
    EXPECT_EQ(Option("InterfaceSkinName"), "Refugee");
    EXPECT_TRUE(
        zul::testkit::PumpUntil([&] { return ScreenShows(page->GetHandle(), main, 0, 14, 0, 14, 275, 10); },
                                zul::testkit::kStepBound, "the page in the chosen skin"));
}

// A page of 120 x 80 at a left of its own with one control; appear 1 blends
// it with the desktop.
std::string PageWithControl(const std::string& name, const std::string& cls, int left, int appear) {
    return "[" + name + "]\r\nCaption=Caption{0,0,0," + std::to_string(left) + ",20,120,80,0,2," + name +
           ",1,1,1,0,1,1,1,None," + std::to_string(appear) +
           ",None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=1\r\n"
           "Control0=Control{_EmptyWindow,0,0,0,10,10,30,30,0,ClientIDs{},Custom{},None,Bounds{}}\r\n"
           "ClassName=" +
           cls + "\r\n";
}

// Applying a choice reloads a page only when it has to: with only the
// desktop's background changed, the page that blends with the desktop and
// no other (a reloaded page's controls are made anew); the same choice
// again, none. In single-page mode every page but the main one closes.
TEST_F(InterfaceOptions, OnlyPagesThatBlendReloadForTheBackgroundAndSinglePageModeClosesTheOthers) {
    Put("SiteDesc.ini", PageWithControl("Main", "Interface", 20, 0) +
                            PageWithControl("Shade", "WinShade", 200, 0) +
                            PageWithControl("List", "PlayList", 380, 1));
    ResetSiteDescIniFile();
    ::SiteAppSettings.multiplePagesMode = true;
    ::SiteAppSettings.defBackDesktop = "None";
    ::SiteAppSettings.backgroundColor = -1;
    ::SiteAppSettings.backgroundStyle = 0;
    TInterfaceOptionManager manager(nullptr);
    std::vector<TISitePage*> pages;
    for (const char* name : {"Main", "Shade", "List"}) {
        pages.push_back(Open(name));
        ASSERT_NE(pages.back(), nullptr) << name;
        ASSERT_EQ(pages.back()->ControlCount(), 1) << name;
    }
    auto controls = [&] {
        std::vector<HWND> out;
        for (TISitePage* p : pages)
            out.push_back(p->Control(0)->GetHandle());
        return out;
    };
    const std::vector<std::string> chosen{"Main", "Shade", "List", ""}, noSkins{"", "", "", ""};

    const std::vector<HWND> before = controls();
    manager.SetCurrInterfaceSkin(chosen, noSkins, "None", 255, 0);
    EXPECT_EQ(SiteApp("BackgroundColor"), "255");
    EXPECT_TRUE(IsWindow(before[0])) << "the main page stays as it was";
    EXPECT_TRUE(IsWindow(before[1])) << "the shade stays as it was";
    EXPECT_FALSE(IsWindow(before[2])) << "the page that blends is loaded again";
    ASSERT_EQ(pages[2]->ControlCount(), 1);
    EXPECT_TRUE(IsWindow(pages[2]->Control(0)->GetHandle()));
    EXPECT_TRUE(zul::testkit::PumpUntil([&] { return IsWindowVisible(pages[2]->GetHandle()) != FALSE; },
                                        zul::testkit::Bound{5000}, "the reloaded page shown again"));

    const std::vector<HWND> again = controls();
    manager.SetCurrInterfaceSkin(chosen, noSkins, "None", 255, 0);
    EXPECT_EQ(controls(), again) << "the same choice reloads nothing";
    EXPECT_TRUE(zul::testkit::PumpUntil([&] { return IsWindowVisible(pages[2]->GetHandle()) != FALSE; },
                                        zul::testkit::Bound{5000}, "the page hidden for the snapshot back"));

    const HWND shade = pages[1]->GetHandle(), list = pages[2]->GetHandle(), main = pages[0]->GetHandle();
    ::SiteAppSettings.multiplePagesMode = false;
    manager.SetCurrInterfaceSkin(chosen, noSkins, "None", 255, 0);
    EXPECT_EQ(OpenSitePages().size(), 1u);
    EXPECT_EQ(OpenSitePages().front()->GetHandle(), main);
    EXPECT_FALSE(IsWindow(shade));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_TRUE(IsWindow(before[0])) << "the main page stays as it was";
}

TEST_F(InterfaceOptions, BackgroundAndPageModesGoToSiteApp) {
    TInterfaceOptionManager manager(nullptr);
    ASSERT_NE(Open("Home"), nullptr);
    manager.SetCurrInterfaceSkin({"Home", "", "", ""}, {"", "", "", ""}, (root_ / "desk.bmp").string(), 255,
                                 2);
    EXPECT_EQ(SiteApp("DefBackDesktop"), "#\\desk.bmp") << "kept in the program folder's short form";
    EXPECT_EQ(SiteApp("BackgroundStyle"), "2");
    EXPECT_EQ(SiteApp("BackgroundColor"), "255");
    std::string file;
    std::int32_t color = 0, style = 0;
    manager.GetBackground("Home", file, color, style);
    EXPECT_EQ(file, "#\\desk.bmp");
    EXPECT_EQ(color, 255);
    EXPECT_EQ(style, 2);

    manager.SetOtherOptions(true, false, 42);
    EXPECT_EQ(SiteApp("MultiplePagesMode"), "1");
    EXPECT_EQ(SiteApp("DockingPagesMode"), "0");
    EXPECT_EQ(SiteApp("SnapSize"), "42");
    bool multiple = false, docking = true;
    std::int32_t snap = 0;
    manager.GetOtherOptions(multiple, docking, snap);
    EXPECT_TRUE(multiple);
    EXPECT_FALSE(docking);
    EXPECT_EQ(snap, 42);
}

} // namespace
