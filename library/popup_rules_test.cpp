// The library popup menu's rules for a target, the key presses it answers,
// and the short-cut texts and list short cuts of ShortCuts.ini.

#include "library/list_shortcuts.h"
#include "library/popup_rules.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zul::library {
namespace {

using C = LibraryCommand;

// Every command counts as carried out unless the test says otherwise.
MenuContext Context() {
    MenuContext c;
    c.available = [](LibraryCommand) { return true; };
    return c;
}

// "on"/"off" per command, for the commands the table looks at.
std::string States(const std::vector<MenuItem>& menu, const std::vector<C>& commands) {
    std::string s;
    for (C cmd : commands) {
        const MenuItem* m = FindCommandItem(menu, cmd);
        s += m && m->enabled ? '1' : '0';
    }
    return s;
}

TEST(LibraryMenu, BuiltItemsStandAtTheirPositionsWithTheirShortCuts) {
    const auto m = BuildLibraryMenu();
    ASSERT_EQ(m.size(), 22u);
    EXPECT_EQ(m[0].caption, "Pla&y");
    EXPECT_EQ(m[3].caption, "&Explore");
    EXPECT_EQ(m[7].caption, "Pas&te");
    EXPECT_EQ(m[13].caption, "&New Folder");
    EXPECT_EQ(m[21].caption, "&Properties");
    for (int sep : {2, 4, 8, 14, 18})
        EXPECT_TRUE(m[static_cast<std::size_t>(sep)].Separator()) << sep;
    const std::map<C, std::string> cuts{{C::Explore, "Alt+E"},
                                        {C::Copy, "Ctrl+C"},
                                        {C::Cut, "Ctrl+X"},
                                        {C::Paste, "Ctrl+V"},
                                        {C::Add, "Ins"},
                                        {C::AddToFavorites, "Alt+Ins"},
                                        {C::Delete, "Del"},
                                        {C::Rename, "F2"},
                                        {C::NewFolder, "Alt+N"},
                                        {C::Options, "Alt+O"},
                                        {C::Properties, "Alt+Enter"},
                                        {C::SortByName, "Ctrl+F3"},
                                        {C::SortByFileName, "Ctrl+F4"},
                                        {C::SortByPath, "Ctrl+F5"},
                                        {C::SortReverse, "Ctrl+F6"},
                                        {C::SortRandom, "Ctrl+F7"}};
    for (const auto& [cmd, text] : cuts)
        EXPECT_EQ(ShortCutToText(FindCommandItem(m, cmd)->shortCut), text) << text;
    EXPECT_EQ(m[15].items.size(), 6u);
    EXPECT_EQ(m[16].items.size(), 5u);
    EXPECT_EQ(m[17].items.size(), 5u);
}

TEST(LibraryMenu, EnablingFollowsTheTarget) {
    const std::vector<C> cols{C::Play,
                              C::Explore,
                              C::Copy,
                              C::Cut,
                              C::Paste,
                              C::Add,
                              C::AddToFavorites,
                              C::Delete,
                              C::Rename,
                              C::NewFolder,
                              C::Sort,
                              C::Properties,
                              C::DownloadLink,
                              C::Id3TagEditor,
                              C::AddNetworkLink,
                              C::RegisterMeHere,
                              C::NetworkOperations};
    struct Case {
        const char* what;
        bool target, network;
        int level;
        bool children;
        const char* path;
        bool paste;
        const char* expected; // one digit per column above
    } cases[] = {
        {"no target", false, false, 0, false, "", true, "00000000000000001"},
        {"Root List with lists", true, false, 0, true, "", false, "11000100011100001"},
        {"Root List, something copied", true, false, 0, true, "", true, "11001100011100001"},
        {"a local folder", true, false, 1, true, "", true, "11111111111100001"},
        {"a local mp3 element", true, false, 2, false, "c:\\music\\a.Mp3", false, "10110111111101001"},
        {"an element of a remote path", true, false, 2, false, ".\\Network\\Bob\\x.ogg", false,
         "10110111111110001"},
        {"a URL element", true, false, 2, false, "http://host/radio", false, "10110111111110001"},
        {"the Network root", true, true, 0, true, "", true, "00000100000000111"},
        {"a link", true, true, 1, true, "", true, "00000001100000111"},
        {"a remote list", true, true, 2, true, "", true, "10100010000000111"},
    };
    for (const Case& c : cases) {
        MenuContext ctx = Context();
        ctx.hasTarget = c.target;
        ctx.networkTarget = c.network;
        ctx.level = c.level;
        ctx.targetHasChildren = c.children;
        ctx.targetPath = c.path;
        ctx.pasteAvailable = c.paste;
        EXPECT_EQ(States(PrepareLibraryMenu(ctx), cols), c.expected) << c.what;
    }
}

TEST(LibraryMenu, CaptionsChecksLayoutAndCommandsNotCarriedOut) {
    MenuContext ctx = Context();
    ctx.hasTarget = true;
    ctx.level = 1;
    EXPECT_EQ(PrepareLibraryMenu(ctx)[0].caption, "Play\tEnter");
    ctx.targetHasChildren = true;
    EXPECT_EQ(PrepareLibraryMenu(ctx)[0].caption, "Play");

    // The system clipboard alone enables Paste.
    ctx.clipboardHasData = true;
    EXPECT_TRUE(FindCommandItem(PrepareLibraryMenu(ctx), C::Paste)->enabled);

    ctx.treeShown = false;
    ctx.linked = true;
    auto m = PrepareLibraryMenu(ctx);
    EXPECT_FALSE(FindCommandItem(m, C::TreeWindow)->checked);
    EXPECT_TRUE(FindCommandItem(m, C::ListWindow)->checked);
    EXPECT_TRUE(FindCommandItem(m, C::LinkedTreeList)->checked);
    EXPECT_TRUE(FindCommandItem(m, C::TreeWindow)->enabled);
    ctx.listOnlyLayout = true;
    EXPECT_EQ(States(PrepareLibraryMenu(ctx),
                     {C::TreeWindow, C::ListWindow, C::PropertiesWindow, C::LinkedTreeList}),
              "0001");

    ctx.available = [](LibraryCommand cmd) { return cmd == C::Copy || cmd == C::SortByName; };
    m = PrepareLibraryMenu(ctx);
    EXPECT_EQ(States(m, {C::Copy, C::Cut, C::Delete, C::Sort, C::SortByName, C::SortRandom, C::Options}),
              "1001100");
    ctx.available = nullptr;
    EXPECT_EQ(States(PrepareLibraryMenu(ctx), {C::Copy, C::Paste, C::Play}), "000");
}

TEST(LibraryMenu, KeyPressesFindTheirItemsSubItemsIncluded) {
    const auto m = BuildLibraryMenu();
    struct Case {
        ShortCut pressed;
        C expected;
    } cases[] = {
        {{'C', kCtrlKey}, C::Copy},
        {{'V', kCtrlKey}, C::Paste},
        {{kKeyDelete, 0}, C::Delete},
        {{kKeyInsert, kAltKey}, C::AddToFavorites},
        {{kKeyF1 + 3, kCtrlKey}, C::SortByFileName},
        {{kKeyF1 + 6, kCtrlKey}, C::SortRandom},
        {{kKeyEnter, kAltKey}, C::Properties},
        {{'C', kCtrlKey | kShiftKey}, C::None}, // the shift state must be the same
        {{kKeyDelete, kCtrlKey}, C::None},
        {{kKeyEnter, 0}, C::None},
        {{0, kCtrlKey}, C::None},
    };
    for (const Case& c : cases) {
        const MenuItem* item = FindShortCutItem(m, c.pressed);
        EXPECT_EQ(item ? item->command : C::None, c.expected) << ShortCutToText(c.pressed);
    }
}

TEST(ShortCutText, WrittenAndReadAsTheClassLibraryDoes) {
    struct Case {
        ShortCut cut;
        const char* text;
    } cases[] = {
        {{'1', kCtrlKey}, "Ctrl+1"},
        {{'A', kShiftKey | kCtrlKey | kAltKey}, "Shift+Ctrl+Alt+A"},
        {{kKeyF1 + 11, kShiftKey}, "Shift+F12"},
        {{kKeyInsert, kAltKey}, "Alt+Ins"},
        {{kKeyEnter, 0}, "Enter"},
        {{0x21, kCtrlKey}, "Ctrl+PgUp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.cut), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.cut) << c.text;
    }
    EXPECT_EQ(TextToShortCut("ctrl+shift+f4"), (ShortCut{kKeyF1 + 3, kCtrlKey | kShiftKey}));
    for (const char* bad : {"", "Ctrl+", "Ctrl+F13", "Ctrl+F0", "Hyper+A", "Ctrl+AB", "Alt+"})
        EXPECT_FALSE(TextToShortCut(bad).has_value()) << bad;
    EXPECT_EQ(ShortCutToText({0x07, kCtrlKey}), "");
}

TEST(ListShortCuts, OpenListsByLocalKeysWithAModifier) {
    zul::testkit::ScratchDir dir{"list-shortcuts"};
    const std::string file = (dir / "ShortCuts.ini").string();
    std::ofstream(file, std::ios::binary) << "[Local]\r\nCtrl+1=C:\\Lists\\Rock\r\nalt+f2=C:\\Lists\\Jazz\r\n"
                                             "Ctrl+2=\r\nShift+Q=C:\\Lists\\Rock\r\n"
                                             "Q=C:\\Lists\\Plain\r\nnonsense=C:\\Lists\\X\r\n"
                                             "[Global]\r\nCtrl+1=C:\\Lists\\Global\r\n";
    ListShortCuts cuts(file);
    // Keys match without letter case; the empty value opens nothing.
    EXPECT_EQ(cuts.ListsFor({'1', kCtrlKey}, false), (std::vector<std::string>{"C:\\Lists\\Rock"}));
    EXPECT_EQ(cuts.ListsFor({kKeyF1 + 1, kAltKey}, false), (std::vector<std::string>{"C:\\Lists\\Jazz"}));
    EXPECT_TRUE(cuts.ListsFor({'2', kCtrlKey}, false).empty());
    EXPECT_TRUE(cuts.ListsFor({'Q', 0}, false).empty()) << "no modifier held";
    EXPECT_TRUE(cuts.ListsFor({'1', kCtrlKey | kShiftKey}, false).empty());
    EXPECT_EQ(cuts.ListsFor({'1', kCtrlKey}, true), (std::vector<std::string>{"C:\\Lists\\Global"}));
    // The first key in file order, the path compared exactly.
    EXPECT_EQ(cuts.FindShortCut("C:\\Lists\\Rock", false), (ShortCut{'1', kCtrlKey}));
    EXPECT_EQ(cuts.FindShortCut("c:\\lists\\rock", false).key, 0);

    ASSERT_TRUE(cuts.SetShortCut({'9', kCtrlKey | kAltKey}, "C:\\Lists\\New", false));
    ASSERT_TRUE(cuts.SetShortCut({'9', kCtrlKey | kAltKey}, "C:\\Lists\\NewGlobal", true));
    EXPECT_EQ(cuts.ListsFor({'9', kCtrlKey | kAltKey}, false), (std::vector<std::string>{"C:\\Lists\\New"}));
    ASSERT_TRUE(cuts.DeleteShortCut({'9', kCtrlKey | kAltKey}, false));
    EXPECT_TRUE(cuts.ListsFor({'9', kCtrlKey | kAltKey}, false).empty());
    EXPECT_EQ(cuts.FindShortCut("C:\\Lists\\NewGlobal", true), (ShortCut{'9', kCtrlKey | kAltKey}));
    EXPECT_EQ(cuts.ListsFor({'1', kCtrlKey}, false).size(), 1u) << "other keys kept";
}

} // namespace
} // namespace zul::library
