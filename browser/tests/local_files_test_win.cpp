// The local files panel over a scratch folder tree, driven by real clicks and
// keys where a user would use them: opening a path, the filter keeping files
// out but never folders, Enter on one file and on several items with the
// recurse box cleared and checked, Backspace and Level Up going up, a double
// click on a folder going down, Home; then the popup menu's states from the
// list and from the tree, its commands (Explorer's command line, a new
// window, the player) and Copy Shortcut in the browser's clipboard format.
#include "testkit/windows_win.h" // before windows.h: it brings winsock2.h

#include "browser/browser_clipboard_win.h"
#include "browser/local_files_win.h"
#include "browser/tests/list_points_win.h"

#include "core/util/ipath.h"
#include "testkit/files.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zul::browser::testing::ClipboardText;
using zul::browser::testing::ItemPoint;
using zul::browser::testing::LongPath;
using zul::browser::testing::TouchFile;
using zul::browser::testing::WindowPoint;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;
using Strings = std::vector<std::string>;

// The program folder is the test's own: its Data holds the panel's glyphs.
struct ProgramFolder : ::testing::Environment {
    void SetUp() override {
        char exe[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        ::SetProgramFolder(LongPath(fs::path(exe).parent_path()));
    }
};
const auto* const g_folder = ::testing::AddGlobalTestEnvironment(new ProgramFolder);

struct Host {
    zul::testkit::ScratchDir dir{"local-files"};
    fs::path musicDir = dir / "music";
    std::string top, music;
    vcl::TForm form;
    TFOLocalFiles panel{&form};
    std::vector<Strings> chosen;
    Strings newWindows, commands;

    Host() {
        // music: a.mp3, b.mp3, "with blank.mp3", notes.txt, rock/x.mp3, Jazz/
        for (const char* name : {"a.mp3", "b.mp3", "with blank.mp3", "notes.txt", "rock/x.mp3"})
            TouchFile(musicDir / name);
        fs::create_directories(musicDir / "Jazz");
        top = LongPath(dir.Path());
        music = LongPath(musicDir);
        form.SetBounds(20, 20, 820, 560);
        panel.SetBounds(0, 0, 800, 520);
        panel.SetFilter("Audio (*.mp3)|*.mp3|All files (*.*)|*.*");
        panel.OnFilesSelected = [this](TFOLocalFiles*, const Strings& files) { chosen.push_back(files); };
        panel.OnOpenInNewWindow = [this](const std::string& path) { newWindows.push_back(path); };
        panel.OnGetHomeDir = [this](std::string& path) { path = music + "\\"; };
        TFOLocalFiles::SetCommandRunner([this](const std::string& line) { commands.push_back(line); });
        panel.Show();
        form.Show();
    }
    ~Host() { TFOLocalFiles::SetCommandRunner(nullptr); }

    TIFilteredListView& list() { return panel.FilesList(); }
    Strings Captions() {
        Strings out;
        for (int i = 0; i < list().Count(); ++i)
            out.push_back(list().ItemCaption(i));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string Item(const char* caption) {
        return ItemPoint(list().GetHandle(), list().IndexOfCaption(caption));
    }
    void Select(std::initializer_list<const char*> captions) {
        for (int i = 0; i < list().Count(); ++i)
            list().SetSelected(i, false);
        for (const char* c : captions)
            list().SetSelected(list().IndexOfCaption(c), true);
    }
    // Pumps until the list shows the folder.
    ::testing::AssertionResult Shows(const std::string& folder) {
        return PumpUntil([&] { return list().GetPath() == folder; }, Bound{10000},
                         "the list showing " + folder);
    }
};

// The owner builds the panel and gives it its settings while its own form is
// being built: the panel makes no window before the form has one (the form's
// class and style would be lost), and its parts show with the form.
TEST(LocalFiles, MakesNoWindowBeforeItsForm) {
    vcl::TForm form;
    TFOLocalFiles panel{&form};
    panel.SetBounds(0, 0, 600, 400);
    panel.SetViewStyle(1);
    panel.SetRecurseSubDirs(false);
    panel.SetOpeningCloseWindow(false);
    panel.SetTreeWidth(250);
    panel.SetFilter("Audio (*.mp3)|*.mp3");
    EXPECT_FALSE(form.HandleAllocated());
    EXPECT_FALSE(panel.HandleAllocated());

    form.SetBounds(20, 20, 620, 440);
    form.Show();
    panel.Show();
    ASSERT_TRUE(panel.HandleAllocated());
    for (vcl::TWinControl* part : std::initializer_list<vcl::TWinControl*>{
             &panel.FilesList(), &panel.DirList(), &panel.Filter(), &panel.OpenButton(), &panel.RecurseBox(),
             &panel.KeepStructureBox(), &panel.Tool(TFOLocalFiles::kHome)})
        EXPECT_TRUE(IsWindowVisible(part->GetHandle())) << part->GetText();
    EXPECT_FALSE(IsWindowEnabled(panel.KeepStructureBox().GetHandle()));
    EXPECT_EQ(GetWindowLongPtrA(panel.FilesList().GetHandle(), GWL_STYLE) & LVS_TYPEMASK, LVS_SMALLICON);
    EXPECT_EQ(panel.DirList().Width(), 250);
    EXPECT_FALSE(panel.IsOpeningCloseWindow());
}

TEST(LocalFiles, BrowsesFiltersAndChoosesByRealInput) {
    Host host;
    // An empty path: the desktop's contents, nowhere to go up.
    host.panel.Navigate("");
    EXPECT_EQ(host.list().GetPath(), "");
    EXPECT_GT(host.list().Count(), 0);
    EXPECT_FALSE(host.panel.Tool(TFOLocalFiles::kLevelUp).Enabled());

    host.panel.Navigate(host.music + "\\");
    EXPECT_EQ(host.panel.DirList().GetPath(), host.music);
    EXPECT_EQ(host.list().GetPath(), host.music);
    EXPECT_TRUE(host.panel.Tool(TFOLocalFiles::kLevelUp).Enabled());
    // The filter keeps notes.txt out, never a folder.
    EXPECT_EQ(host.Captions(), (Strings{"Jazz", "a.mp3", "b.mp3", "rock", "with blank.mp3"}));
    host.panel.Filter().Select(1);
    EXPECT_EQ(host.Captions(), (Strings{"Jazz", "a.mp3", "b.mp3", "notes.txt", "rock", "with blank.mp3"}));
    host.panel.Filter().Select(0);
    ASSERT_TRUE(zul::testkit::DrainMessages());

    // Enter on one file: that file.
    ASSERT_TRUE(Xdotool("mousemove " + host.Item("a.mp3") + " click 1"));
    ASSERT_TRUE(
        PumpUntil([&] { return host.list().SelectedIndexes().size() == 1; }, Bound{10000}, "a.mp3 chosen"));
    ASSERT_TRUE(Xdotool("key Return"));
    ASSERT_TRUE(PumpUntil([&] { return host.chosen.size() == 1; }, Bound{10000}, "the one file handed over"));
    EXPECT_EQ(host.chosen[0], Strings{host.music + "\\a.mp3"});

    // Two files and a folder with the recurse box cleared (by a real click):
    // the files only; with it checked, all three.
    EXPECT_TRUE(host.panel.RecurseBox().Checked());
    EXPECT_TRUE(IsWindowEnabled(host.panel.KeepStructureBox().GetHandle()));
    ASSERT_TRUE(Xdotool("mousemove " + WindowPoint(host.panel.RecurseBox().GetHandle()) + " click 1"));
    // The box's own click handler has run once the other box is disabled.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !host.panel.RecurseBox().Checked() &&
                   !IsWindowEnabled(host.panel.KeepStructureBox().GetHandle());
        },
        Bound{10000}, "the recurse box cleared and its click handled"));
    EXPECT_FALSE(host.panel.RecurseBox().Checked());
    for (bool recurse : {false, true}) {
        host.panel.SetRecurseSubDirs(recurse);
        zul::testkit::PumpPastDoubleClick();
        ASSERT_TRUE(Xdotool("mousemove " + host.Item("a.mp3") + " click 1"));
        ASSERT_TRUE(PumpUntil([&] { return host.list().SelectedIndexes().size() == 1; }, Bound{10000},
                              "a.mp3 chosen alone"));
        ASSERT_TRUE(Xdotool("keydown ctrl mousemove " + host.Item("b.mp3") + " click 1 mousemove " +
                            host.Item("rock") + " click 1 keyup ctrl"));
        ASSERT_TRUE(PumpUntil([&] { return host.list().SelectedIndexes().size() == 3; }, Bound{10000},
                              "three items chosen"));
        const std::size_t before = host.chosen.size();
        ASSERT_TRUE(Xdotool("key Return"));
        ASSERT_TRUE(PumpUntil([&] { return host.chosen.size() == before + 1; }, Bound{10000}, "the choice"));
        Strings files = host.chosen.back();
        std::sort(files.begin(), files.end());
        Strings want{host.music + "\\a.mp3", host.music + "\\b.mp3"};
        if (recurse) want.push_back(host.music + "\\rock");
        EXPECT_EQ(files, want) << "recurse " << recurse;
        EXPECT_TRUE(host.list().SelectedIndexes().empty());
    }
    EXPECT_TRUE(IsWindowEnabled(host.panel.KeepStructureBox().GetHandle()));

    // Backspace goes one level up; a double click on a folder goes down.
    ASSERT_TRUE(Xdotool("key BackSpace"));
    ASSERT_TRUE(host.Shows(host.top));
    EXPECT_EQ(host.panel.DirList().GetPath(), host.top);
    zul::testkit::PumpPastDoubleClick();
    ASSERT_TRUE(Xdotool("mousemove " + host.Item("music") + " click --repeat 2 1"));
    ASSERT_TRUE(host.Shows(host.music));
    EXPECT_EQ(host.panel.DirList().GetPath(), host.music);

    // The Level Up button, then Home.
    ASSERT_TRUE(Xdotool("mousemove " + WindowPoint(host.panel.Tool(TFOLocalFiles::kLevelUp).GetHandle()) +
                        " click 1"));
    ASSERT_TRUE(host.Shows(host.top));
    ASSERT_TRUE(
        Xdotool("mousemove " + WindowPoint(host.panel.Tool(TFOLocalFiles::kHome).GetHandle()) + " click 1"));
    ASSERT_TRUE(host.Shows(host.music));
}

TEST(LocalFiles, PopupMenuStatesCommandsAndCopyShortcut) {
    Host host;
    host.panel.Navigate(host.music + "\\");
    ASSERT_EQ(host.list().GetPath(), host.music);
    using P = TFOLocalFiles;
    const auto states = [&] {
        Strings on;
        for (UINT id : {P::kExplore, P::kOpenInNewWindow, P::kOpenWithExplorer, P::kProperties})
            on.push_back(host.panel.MenuItemEnabled(id) ? "on" : "off");
        for (UINT id : {P::kOpenWithPlayer, P::kCopyShortcut, P::kRefresh})
            EXPECT_TRUE(host.panel.MenuItemEnabled(id));
        return on;
    };
    // From the list: nothing, one folder, one file, several.
    const struct {
        std::initializer_list<const char*> selected;
        Strings states;
    } fromList[] = {{{}, {"off", "off", "on", "off"}},
                    {{"rock"}, {"on", "on", "on", "on"}},
                    {{"a.mp3"}, {"off", "off", "off", "on"}},
                    {{"rock", "a.mp3"}, {"off", "off", "off", "on"}}};
    for (const auto& c : fromList) {
        host.Select(c.selected);
        host.panel.OnFilesListContextPopup();
        EXPECT_EQ(states(), c.states) << c.selected.size() << " selected";
        EXPECT_EQ(host.panel.PopupNode(), nullptr);
    }
    // From the tree on a node: a folder, but no properties.
    HTREEITEM node = host.panel.DirList().Selected();
    host.panel.OnDirListContextPopup(node);
    EXPECT_EQ(states(), (Strings{"on", "on", "on", "off"}));

    // The commands' target folders.
    host.panel.RunMenuCommand(P::kOpenInNewWindow);
    host.panel.RunMenuCommand(P::kOpenWithPlayer);
    EXPECT_EQ(host.newWindows, Strings{host.music});
    EXPECT_EQ(host.chosen, std::vector<Strings>{{host.music}});
    host.Select({"a.mp3"});
    host.panel.OnFilesListContextPopup();
    host.panel.RunMenuCommand(P::kOpenWithExplorer);
    host.Select({"rock"});
    host.panel.RunMenuCommand(P::kOpenInNewWindow);
    EXPECT_EQ(host.commands, Strings{"explorer.exe " + host.music + "\\,/e"});
    EXPECT_EQ(host.newWindows, (Strings{host.music, host.music + "\\rock"}));

    // Copy Shortcut: nothing chosen, the folder alone without a line end;
    // two files, a line each and their comma text (a blank quoted).
    host.Select({});
    host.panel.RunMenuCommand(P::kCopyShortcut);
    EXPECT_EQ(ClipboardText(CF_TEXT), host.music);
    EXPECT_EQ(ClipboardText(BrowserClipboardFormat()),
              host.music.find(' ') == std::string::npos ? host.music : "\"" + host.music + "\"");
    host.Select({"a.mp3", "with blank.mp3"});
    host.panel.RunMenuCommand(P::kCopyShortcut);
    EXPECT_TRUE(host.list().SelectedIndexes().empty());
    const std::string a = host.music + "\\a.mp3", blank = host.music + "\\with blank.mp3";
    const bool aFirst = host.list().IndexOfCaption("a.mp3") < host.list().IndexOfCaption("with blank.mp3");
    EXPECT_EQ(ClipboardText(CF_TEXT), aFirst ? a + "\r\n" + blank + "\r\n" : blank + "\r\n" + a + "\r\n");
    const std::string quoted = "\"" + blank + "\"";
    if (host.music.find(' ') == std::string::npos) {
        EXPECT_EQ(ClipboardText(BrowserClipboardFormat()), aFirst ? a + "," + quoted : quoted + "," + a);
    }

    // The View entries follow the style and press its button.
    host.panel.RunMenuCommand(P::kLargeIcons);
    EXPECT_TRUE(host.panel.MenuItemChecked(P::kLargeIcons));
    EXPECT_FALSE(host.panel.MenuItemChecked(P::kList));
    EXPECT_TRUE(host.panel.Tool(P::kLargeButton).Down());
    EXPECT_FALSE(host.panel.Tool(P::kListButton).Down());
    EXPECT_EQ(GetWindowLongPtrA(host.list().GetHandle(), GWL_STYLE) & LVS_TYPEMASK, LVS_ICON);
}

} // namespace
