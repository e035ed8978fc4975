// The Hotkeys page under Xvfb with real input: a key combination pressed in
// the hot-key field and set on a command of either tree, saved to an .hkf,
// applied to SiteApp.ini and the running settings, found again on the next
// opening; Reset applied stores "None" everywhere and the switch off, and
// Retrieve brings the saved file's sets back.
#include "options/tests/preferences_fixture_win.h"

#include "core/site_settings.h"

using namespace zul::options_test;

namespace {

// The node of the tree whose text starts with the label (groups and their children).
HTREEITEM FindNode(HWND tree, const std::string& label) {
    for (auto group = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); group;
         group = reinterpret_cast<HTREEITEM>(
             SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(group)))) {
        if (TreeNodeText(tree, group).rfind(label, 0) == 0) return group;
        for (auto node = reinterpret_cast<HTREEITEM>(
                 SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(group)));
             node; node = reinterpret_cast<HTREEITEM>(
                       SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node))))
            if (TreeNodeText(tree, node).rfind(label, 0) == 0) return node;
    }
    return nullptr;
}

::testing::AssertionResult ClickTab(TTabbedPagePanel& page, int tab) {
    RECT r{};
    if (!SendMessageA(page.tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r)))
        return ::testing::AssertionFailure() << "no tab " << tab;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(page.tabs, &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

std::string Profile(const std::string& file, const char* section, const char* key) {
    char buffer[256] = "";
    GetPrivateProfileStringA(section, key, "<none>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

class HotkeysPageTest : public PreferencesTest {
  protected:
    [[nodiscard]] const char* StoredOptions() const override { return "[Shortcut Keys]\r\n"; }
    void SetUp() override {
        PreferencesTest::SetUp();
        // SiteApp.ini of the test's own program folder.
        SetProgramFolder(dir_.str());
        saved_ = SiteAppSettings;
        for (std::size_t i = 0; i < zul::kHotKeyNames.size(); ++i) {
            SiteAppSettings.localHotKeys[i] = "None";
            SiteAppSettings.globalHotKeys[i] = "None";
        }
        SiteAppSettings.localHotKeys[zul::kHotKeyPlay - zul::kFirstHotKeyId] = "X";
        SiteAppSettings.execBrowserShortCut = zul::kScCtrl | '2';
        TIPrefRes::HotkeyFileAnswer() = [this](bool) { return std::optional<std::string>(hkf_); };
    }
    void TearDown() override {
        TIPrefRes::HotkeyFileAnswer() = nullptr;
        SiteAppSettings = saved_;
        PreferencesTest::TearDown();
    }
    std::string Site(const char* key) {
        return TIniFile((dir_ / "SiteApp.ini").string()).ReadString("SiteApp", key, "<none>");
    }
    // Selects the node, presses the keys in the field and sets them.
    void SetKeys(HWND tree, const std::string& label, THotKeyEdit& edit, vcl::TButton& set, const char* keys,
                 const char* text) {
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FindNode(tree, label)));
        ASSERT_TRUE(ClickOn(edit.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit.GetHandle(); }, 15000ms, "the field focused"));
        ASSERT_TRUE(Xdotool(std::string("key ") + keys));
        ASSERT_TRUE(PumpUntil([&] { return edit.ShortcutText() == text; }, 15000ms, "the keys in the field"));
        ASSERT_TRUE(ClickOn(set.GetHandle()));
        ASSERT_TRUE(PumpUntil(
            [&] { return TreeNodeText(tree, FindNode(tree, label)).find(text) != std::string::npos; },
            15000ms, "the node's new keys"));
    }

    zul::SiteAppSettings saved_;
    std::string hkf_ = (dir_ / "keys.hkf").string();
};

TEST_F(HotkeysPageTest, KeysSetSavedAppliedResetAndRetrieved) {
    Run("Hotkeys", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        HWND tree = res.HotkeysTreeView.GetHandle();
        EXPECT_EQ(TreeNodeText(tree, FindNode(tree, "Play")), "Play         [X]");
        EXPECT_EQ(TreeNodeText(tree, FindNode(tree, "Stop")), "Stop        [None]");
        EXPECT_EQ(TreeNodeText(tree, FindNode(tree, "Exec Browser")), "Exec Browser        [Ctrl+2]");
        EXPECT_TRUE(res.GlobalShortcutsCheckBox.Checked()) << "no DisableGlobalShortcuts: enabled";
        EXPECT_FALSE(IsWindowEnabled(d.ApplyButton.GetHandle()));
        zul::testing::SaveShot(ClientShot(d.GetHandle()), "preferences_hotkeys.bmp");

        // The group node clears the field; a command's node shows its keys.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FindNode(tree, "Play")));
        ASSERT_TRUE(PumpUntil([&] { return res.HotKeyEdit.ShortcutText() == "X"; }, 15000ms, "Play's keys"))
            << TreeNodeText(tree,
                            reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)))
            << " / " << res.HotKeyEdit.ShortcutText() << " / "
            << SendMessageA(res.HotKeyEdit.GetHandle(), HKM_GETHOTKEY, 0, 0);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET,
                     reinterpret_cast<LPARAM>(FindNode(tree, "Navigators")));
        ASSERT_TRUE(
            PumpUntil([&] { return res.HotKeyEdit.ShortcutText().empty(); }, 15000ms, "a cleared field"));

        SetKeys(tree, "Play", res.HotKeyEdit, res.SetHotKeyButton, "ctrl+F7", "Ctrl+F7");
        auto& page = static_cast<TTabbedPagePanel&>(*res.Panel(7));
        ASSERT_TRUE(ClickTab(page, 1));
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(res.glHotkeysTreeView.GetHandle()) != FALSE; },
                              15000ms, "the global tab"));
        SetKeys(res.glHotkeysTreeView.GetHandle(), "Stop", res.glHotKeyEdit, res.glSetHotKeyButton, "alt+F8",
                "Alt+F8");
        ASSERT_TRUE(ClickOn(res.glHotkeySaveButton.GetHandle()));
        ASSERT_TRUE(ApplyAndWait(d));
    });
    EXPECT_EQ(Profile(hkf_, "Local", "Play"), "Ctrl+F7");
    EXPECT_EQ(Profile(hkf_, "Global", "Stop"), "Alt+F8");
    EXPECT_EQ(Profile(hkf_, "Global", "GlobalEnabled"), "1");
    EXPECT_EQ(Profile(hkf_, "Local", "ExecBrowser"), "Ctrl+2");
    EXPECT_EQ(Site("ShortCutPlayLocal"), "Ctrl+F7");
    EXPECT_EQ(Site("ShortCutStop"), "Alt+F8");
    EXPECT_EQ(Site("ExecBrowserShortCut"), "Ctrl+2");
    EXPECT_EQ(Site("ExecPlayerShortCut"), "");
    EXPECT_EQ(SiteAppSettings.globalHotKeys[zul::kHotKeyStop - zul::kFirstHotKeyId], "Alt+F8");
    EXPECT_EQ(Stored("Shortcut Keys", "DisableGlobalShortcuts"), "No");

    Run("Hotkeys", [&](TIPreferences& d) {
        TIPrefRes& res = *IPrefRes;
        HWND tree = res.HotkeysTreeView.GetHandle();
        EXPECT_EQ(TreeNodeText(tree, FindNode(tree, "Play")), "Play         [Ctrl+F7]");
        ASSERT_TRUE(ClickOn(res.FlushButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return !res.GlobalShortcutsCheckBox.Checked(); }, 15000ms, "reset"));
        EXPECT_EQ(TreeNodeText(tree, FindNode(tree, "Play")), "Play         [None]");
        EXPECT_FALSE(IsWindowEnabled(res.glHotkeysTreeView.GetHandle()));
        ASSERT_TRUE(ApplyAndWait(d));
        EXPECT_EQ(Site("ShortCutPlayLocal"), "None");
        EXPECT_EQ(Site("ShortCutStop"), "None");
        EXPECT_EQ(Site("ExecBrowserShortCut"), "None");
        EXPECT_EQ(Stored("Shortcut Keys", "DisableGlobalShortcuts"), "Yes");

        ASSERT_TRUE(ClickOn(res.HotkeyLoadButton.GetHandle()));
        ASSERT_TRUE(PumpUntil([&] { return res.GlobalShortcutsCheckBox.Checked(); }, 15000ms, "retrieved"));
        EXPECT_EQ(TreeNodeText(tree, FindNode(tree, "Play")), "Play         [Ctrl+F7]");
        EXPECT_EQ(res.hotkeys.global[3], "Alt+F8");
        EXPECT_TRUE(IsWindowEnabled(d.ApplyButton.GetHandle())) << "Retrieve marks the page";
    });
}

} // namespace
