// A real ZULPlayer, installed with a Winamp 2 skin made by others in its skin
// store: its Options dialog, opened from the player's pop-up menu, lists the
// skin under the Winamp player interface; choosing it there and pressing
// Apply stores the choice and the running player wears the skin at once.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/util/screen_test_win.h"
#include "editor/skins/tests/skin_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;
using zul::pic::Bitmap;
using zul::skins::testing::Artefacts;
using zul::skins::testing::ReadBmpFile;

HTREEITEM Selected(HWND tree) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// Whether the screen shows the rows of main.bmp above the display (and the
// clutterbar, which starts at row 22) and below the buttons at their places
// in the window.
bool ShowsMain(HWND page, const Bitmap& main) {
    RECT r{};
    if (!GetWindowRect(page, &r) || r.right - r.left != 275 || r.bottom - r.top != 116) return false;
    const Bitmap shot = zul::testing::Screen(r.left, r.top, 275, 116);
    for (int y : {14, 18, 21, 106, 110, 115})
        for (int x = 0; x < 275; ++x)
            if (!(shot.Pixel(x, y) == main.Pixel(x, y))) return false;
    return true;
}

TEST(InterfaceChoiceProgram, TheSkinChosenOnThePlayerPageIsWornAtOnce) {
    PlayerProgram player{"ifacechoice", BinaryDir() / "installed-program"};
    ASSERT_TRUE(player.Installed());
    const fs::path store = player / "Data" / "WinAmp" / "Skins";
    fs::create_directories(store / "Refugee");
    fs::copy(Artefacts() / "Refugee", store / "Refugee", fs::copy_options::recursive);
    const Bitmap main = ReadBmpFile(Artefacts() / "Refugee" / "main.bmp");

    Process& first = player.StartReady();
    HWND page = nullptr;
    ASSERT_TRUE(player.WaitWindow("SiteMainWindow", page, true));
    EXPECT_FALSE(ShowsMain(page, main)) << "the site's own face to begin with";

    // The pop-up menu of the active page, and its Options item.
    HWND dialog = player.OpenOptionsDialog(page);
    ASSERT_NE(dialog, nullptr) << player.Events();
    EXPECT_EQ(WindowText(dialog), "Options");

    // Interface\Player through the category tree (the dialog's own child).
    HWND categories = nullptr;
    for (HWND tree : ChildWindows(dialog, WC_TREEVIEWA))
        if (GetParent(tree) == dialog) categories = tree;
    ASSERT_NE(categories, nullptr);
    HTREEITEM playerCategory = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (playerCategory = TreeItem(categories, TreeItem(categories, nullptr, 0), 0)); },
        kStepBound, "the category tree filled"));
    SendMessageA(categories, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(playerCategory));

    // The interface tree shown is the one whose top is 10 in its panel.
    HWND interfaces = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND tree : ChildWindows(dialog, WC_TREEVIEWA)) {
                if (GetParent(tree) == dialog || !IsWindowVisible(tree)) continue;
                RECT r{};
                GetWindowRect(tree, &r);
                POINT p{r.left, r.top};
                ScreenToClient(GetParent(tree), &p);
                if (p.y == 10 && TreeItem(tree, nullptr, 0)) interfaces = tree;
            }
            return interfaces != nullptr;
        },
        kStepBound, "the player's interface tree"));
    // The site's own player first, then the Winamp player with the skin.
    HTREEITEM winamp = TreeItem(interfaces, nullptr, 1);
    ASSERT_NE(winamp, nullptr);
    EXPECT_EQ(Selected(interfaces), TreeItem(interfaces, nullptr, 0));
    HTREEITEM skin = TreeItem(interfaces, winamp, 0);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(TreeItem(interfaces, winamp, 1), nullptr) << "one skin installed";
    SendMessageA(interfaces, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(skin));
    HWND install = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto found = ChildWindows(dialog, "", "&Install Winamp Skin");
            install = found.empty() ? nullptr : found.front();
            return install != nullptr;
        },
        kStepBound, "the Winamp captions"));

    const auto applies = ChildWindows(dialog, "", "A&pply");
    ASSERT_EQ(applies.size(), 1u);
    HWND apply = applies.front();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(apply) != 0; }, kStepBound, "the choice marked"));
    RECT a{};
    GetWindowRect(apply, &a);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string((a.left + a.right) / 2) + " " +
                        std::to_string((a.top + a.bottom) / 2) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(apply); }, kStepBound, "the apply done"));

    EXPECT_EQ(ReadAll(player / "Pictures" / "WinAmp" / "FullMode" / "Name.txt"), "Refugee");
    char value[64] = "";
    GetPrivateProfileStringA("SiteApp", "InterfacePageName", "", value, sizeof value,
                             (player / "SiteApp.ini").string().c_str());
    EXPECT_STREQ(value, "Winamp FullMode");
    GetPrivateProfileStringA("DesignSheet", "InterfaceSkinName", "", value, sizeof value,
                             (player / "Options.ini").string().c_str());
    EXPECT_STREQ(value, "Refugee");
    // The dialog closed, nothing covers the page.
    if (IsWindow(dialog)) PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kStepBound, "the dialog closed"));
    HWND worn = nullptr;
    const bool shown = WaitUntil(
        [&] { return player.WaitWindow("SiteMainWindow", worn, true, Bound{200}) && ShowsMain(worn, main); },
        kStepBound, "the player in the skin");
    if (!shown) {
        RECT r{};
        GetWindowRect(worn, &r);
        zul::testing::SaveShot(zul::testing::Screen(r.left, r.top, r.right - r.left, r.bottom - r.top),
                               "interface_choice_worn.bmp");
    }
    EXPECT_TRUE(shown) << "(the screen: interface_choice_worn.bmp)";
    EXPECT_TRUE(player.Close(first).has_value());
}

} // namespace
