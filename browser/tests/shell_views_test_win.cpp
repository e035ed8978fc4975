// The shell namespace views over a scratch folder tree: the tree opens a path
// part by part (and stops at the deepest part the shell knows), lists again
// on Refresh and goes up a level; the list shows a folder's items in the
// shell's order with every file offered to the filter and the folders always
// shown, hands back the chosen items, and answers real clicks and keys:
// a double click on a folder, Enter on several items, a double click on
// files and a folder together, Ctrl+A and Backspace.
#include "testkit/windows_win.h" // before windows.h: it brings winsock2.h

#include "browser/shell_views_win.h"
#include "browser/tests/list_points_win.h"

#include "testkit/files.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zul::browser::testing::LongPath;
using zul::browser::testing::TouchFile;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

struct Tree {
    zul::testkit::ScratchDir dir{"shell-views"};
    fs::path music = dir / "music";
    Tree() {
        // music: b.mp3, a.mp3, notes.txt, c.ogg, rock/x.mp3, Jazz/
        TouchFile(music / "b.mp3");
        TouchFile(music / "a.mp3");
        TouchFile(music / "notes.txt");
        TouchFile(music / "c.ogg");
        TouchFile(music / "rock" / "x.mp3");
        fs::create_directories(music / "Jazz");
    }
};

struct Host {
    vcl::TForm form;
    TBrowseTreeView tree{&form};
    TIFilteredListView list{&form};
    Host() {
        form.SetBounds(30, 30, 760, 460);
        tree.SetBounds(0, 0, 240, 420);
        list.SetBounds(250, 0, 480, 420);
        tree.Show();
        list.Show();
        form.Show();
    }
    // Opens the folder in the tree and lists the selected node's folder.
    void Open(const fs::path& folder) {
        ASSERT_TRUE(tree.SetInitDir(LongPath(folder) + "\\"));
        ShellItemRec* rec = tree.Record(tree.Selected());
        ASSERT_NE(rec, nullptr);
        list.CreateNodes(-1, rec->AbsoluteID);
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.ItemCaption(i));
        return out;
    }
    std::vector<std::string> ChildCaptions(HTREEITEM node) {
        std::vector<std::string> out;
        for (HTREEITEM c = tree.FirstChild(node); c; c = tree.NextSibling(c))
            out.push_back(tree.Caption(c));
        return out;
    }
};

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(ShellViews, TreeOpensPathsPartByPartRefreshesAndGoesUp) {
    Tree t;
    Host host;
    host.tree.CreateTree();
    // The desktop stands alone at the top, selected and listed.
    HTREEITEM root = host.tree.TopItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(host.tree.Selected(), root);
    EXPECT_FALSE(host.tree._HasParent(root));
    EXPECT_EQ(host.tree.GetPath(), "");
    EXPECT_GT(host.ChildCaptions(root).size(), 0u);

    const std::string music = LongPath(t.music);
    EXPECT_FALSE(host.tree.SetInitDir(""));
    ASSERT_TRUE(host.tree.SetInitDir(music + "\\"));
    HTREEITEM node = host.tree.Selected();
    EXPECT_EQ(host.tree.Caption(node), "music");
    EXPECT_EQ(host.tree.GetPath(), music);
    // Folders only, in the shell's order; a folder with sub-folders can expand.
    host.tree.Expand(node);
    EXPECT_EQ(host.ChildCaptions(node), (std::vector<std::string>{"Jazz", "rock"}));
    EXPECT_TRUE(host.tree.Record(host.tree.FirstChild(node))->Folder);

    // A part the shell cannot parse leaves the deepest folder reached.
    EXPECT_TRUE(host.tree.SetInitDir(music + "\\NoSuchFolder\\"));
    EXPECT_EQ(host.tree.GetPath(), music);

    // Refresh lists an expanded node again: a folder made meanwhile shows.
    fs::create_directories(t.music / "Blues");
    host.tree.Refresh();
    node = host.tree.Selected();
    EXPECT_EQ(host.tree.GetPath(), music);
    EXPECT_EQ(host.ChildCaptions(node), (std::vector<std::string>{"Blues", "Jazz", "rock"}));

    host.tree.LevelUp();
    EXPECT_EQ(host.tree.GetPath(), LongPath(t.dir.Path()));
    EXPECT_TRUE(host.tree._HasParent(host.tree.Selected()));
}

TEST(ShellViews, ListShowsFilteredItemsInShellOrderAndHandsBackChoices) {
    Tree t;
    Host host;
    host.tree.CreateTree();
    host.list.CreateTree();
    // The desktop alone, through the desktop folder: no path.
    ASSERT_EQ(host.list.Count(), 1);
    EXPECT_EQ(host.list.GetPath(), "");

    std::vector<std::string> offered;
    host.list.OnItemAdd = [&](TBrowseListView*, const std::string& path, bool& allow) {
        offered.push_back(path);
        allow = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    };
    host.Open(t.music);
    const std::string music = LongPath(t.music);
    EXPECT_EQ(host.list.GetPath(), music);
    // Only files are offered; folders stay whatever the filter says.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{music + "\\a.mp3", music + "\\b.mp3", music + "\\c.ogg",
                                                 music + "\\notes.txt"}));
    const std::vector<std::string> shown = host.Captions();
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_TRUE(Contains(shown, "Jazz") && Contains(shown, "rock"));
    // The shell's order (a code of 0xFFFF is "before").
    const auto pos = [&](const std::string& c) {
        return std::find(shown.begin(), shown.end(), c) - shown.begin();
    };
    EXPECT_LT(pos("a.mp3"), pos("b.mp3"));
    EXPECT_LT(pos("Jazz"), pos("rock"));
    EXPECT_EQ(host.list.Record(static_cast<int>(pos("a.mp3")))->ParsingName, music + "\\a.mp3");
    EXPECT_EQ(host.list.GetSysPath(static_cast<int>(pos("rock"))), music + "\\rock");
    EXPECT_EQ(host.list.GetSysPath(static_cast<int>(pos("a.mp3"))), "");

    // The chosen items: folders only when asked for; nothing stays selected.
    const auto chose = [&](bool folders) {
        for (const char* c : {"a.mp3", "rock", "b.mp3"})
            host.list.SetSelected(static_cast<int>(pos(c)), true);
        std::vector<std::string> out;
        host.list.GetSelected(folders, out);
        EXPECT_TRUE(host.list.SelectedIndexes().empty());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(chose(false), (std::vector<std::string>{music + "\\a.mp3", music + "\\b.mp3"}));
    EXPECT_EQ(chose(true),
              (std::vector<std::string>{music + "\\a.mp3", music + "\\b.mp3", music + "\\rock"}));

    // A mask is kept, the folder listed again.
    TouchFile(t.music / "d.mp3");
    host.list.SetMask("*.mp3");
    EXPECT_EQ(host.list.Mask(), "*.mp3");
    EXPECT_TRUE(Contains(host.Captions(), "d.mp3"));
}

struct Seen {
    std::vector<std::string> dirs, files;
    int filesSelect = 0;
};

TEST(ShellViews, ListAnswersRealClicksAndKeys) {
    Tree t;
    Host host;
    host.tree.CreateTree();
    host.list.CreateTree();
    Seen seen;
    host.list.OnDirChange = [&](TBrowseListView*, int, const std::string&, const std::string& path) {
        seen.dirs.push_back(path);
    };
    host.list.OnFileSelected = [&](TBrowseListView*, int, const std::string&, const std::string& path) {
        seen.files.push_back(path);
    };
    host.list.OnFilesSelect = [&](TBrowseListView*) { ++seen.filesSelect; };
    host.Open(t.music);
    const std::string music = LongPath(t.music);
    ASSERT_TRUE(zul::testkit::DrainMessages());
    const auto item = [&](const char* caption) {
        return zul::browser::testing::ItemPoint(host.list.GetHandle(), host.list.IndexOfCaption(caption));
    };

    // A double click on a folder: OnDirChange with its path.
    ASSERT_TRUE(Xdotool("mousemove " + item("rock") + " click --repeat 2 1"));
    ASSERT_TRUE(PumpUntil([&] { return !seen.dirs.empty(); }, Bound{10000}, "the folder's OnDirChange"));
    EXPECT_EQ(seen.dirs, std::vector<std::string>{music + "\\rock"});
    zul::testkit::PumpPastDoubleClick();

    // Three items chosen with Ctrl, then Enter: OnFilesSelect once.
    ASSERT_TRUE(Xdotool("mousemove " + item("a.mp3") + " click 1"));
    zul::testkit::PumpPastDoubleClick();
    ASSERT_TRUE(Xdotool("keydown ctrl mousemove " + item("b.mp3") + " click 1 mousemove " + (item("Jazz")) +
                        " click 1 keyup ctrl"));
    ASSERT_TRUE(PumpUntil([&] { return host.list.SelectedIndexes().size() == 3; }, Bound{10000},
                          "three items selected by Ctrl+click"));
    ASSERT_TRUE(Xdotool("key Return"));
    ASSERT_TRUE(PumpUntil([&] { return seen.filesSelect == 1; }, Bound{10000}, "OnFilesSelect"));
    EXPECT_TRUE(seen.files.empty());

    // The same three by double click: the two files one by one, no folder.
    seen.dirs.clear();
    host.list.OnDblClick();
    EXPECT_EQ(seen.files, (std::vector<std::string>{music + "\\a.mp3", music + "\\b.mp3"}));
    EXPECT_TRUE(seen.dirs.empty());
    EXPECT_TRUE(host.list.SelectedIndexes().empty());

    // Ctrl+A selects every item; Backspace reports "..".
    ASSERT_TRUE(Xdotool("key ctrl+a"));
    ASSERT_TRUE(PumpUntil(
        [&] { return host.list.SelectedIndexes().size() == static_cast<std::size_t>(host.list.Count()); },
        Bound{10000}, "every item selected by Ctrl+A"));
    ASSERT_TRUE(Xdotool("key BackSpace"));
    ASSERT_TRUE(PumpUntil([&] { return !seen.dirs.empty(); }, Bound{10000}, "Backspace's OnDirChange"));
    EXPECT_EQ(seen.dirs, std::vector<std::string>{".."});
}

} // namespace
