// The library tree's edit commands on a real window with real input: a folder
// cut with Ctrl+X and pasted with Ctrl+V, a paste into the folder's own
// sub-folder refused, a copy, a node dragged onto a container, Del and a new
// folder named through the input box; the popup menu opened with the right
// button shows its items' states and runs a clicked item; Register me here
// against a name server (a real ZULServer.exe on 127.0.0.61, port base + 113).
// The library's files are checked after each step.
#include "testkit/zulserver_win.h" // before windows.h

#include "library/list_props_form_win.h"
#include "library/plist_popup_win.h"
#include "library/tree_edit_win.h"

#include "library/tests/tree_nodes_win.h"

#include "core/input_box_win.h"
#include "core/message_form_win.h"
#include "core/app_frame_win.h"
#include "core/options.h"
#include "net/netclient_options.h"
#include "playlist/library_env.h"
#include "playlist/reg_ids.h"
#include "playlist/net_inf.h"
#include "playlist/plist.h"
#include "playlist/profile_file.h"
#include "playlist/tree_pictures.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace nodes = zul::library::testing;
namespace fs = std::filesystem;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string ListSection(const std::vector<std::string>& names) {
    std::string s = "[List]\r\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        s += std::to_string(i + 1) + "=" + names[i] + "\r\n";
    return s;
}

// The values of a list section as the library keeps them.
std::vector<std::string> ListValues(const fs::path& file) {
    plist::ProfileFile ini;
    std::vector<std::string> out;
    if (!ini.Load(file.string())) return out;
    for (const auto& [k, v] : ini.SectionPairs("List"))
        out.push_back(v);
    return out;
}

struct Host {
    zul::testkit::ScratchDir dir{"tree-edit"};
    std::string prog = dir.str();
    fs::path lists = dir / "Lists";
    zul::FolderOptionsPlatform options{prog};
    vcl::TForm form;
    std::unique_ptr<TPListTree> tree;
    nodes::ViewStandIn view;
    std::unique_ptr<TreeAdding> adding;
    std::unique_ptr<TPListTreeEdit> edit;
    std::unique_ptr<TPListPopupMenu> menu;
    std::vector<int> messages;
    std::vector<HTREEITEM> played;
    // The name the next input box gets; empty: the box is cancelled.
    std::string answer;
    int inputBoxes = 0;
    std::vector<int> keys;

    Host() {
        // Root List: Music (a folder with Rock and its sub-folder Deep), Jazz
        // (a list of two elements), Empty (a list without elements).
        WriteFile(lists / "dirinfo.di", ListSection({"Music", "Jazz", "Empty"}));
        WriteFile(lists / "_Lists", ListSection({}));
        WriteFile(lists / "Music" / "dirinfo.di", ListSection({"Rock", "Deep"}));
        WriteFile(lists / "Music" / "_Music",
                  ListSection({"Intro"}) + "\r\n[Intro]\r\nPath=c:\\intro.mp3\r\n");
        WriteFile(lists / "Music" / "Rock", ListSection({"r1"}) + "\r\n[r1]\r\nPath=c:\\r1.mp3\r\n");
        WriteFile(lists / "Music" / "Deep" / "dirinfo.di", ListSection({"Inner"}));
        WriteFile(lists / "Music" / "Deep" / "_Deep", ListSection({}));
        WriteFile(lists / "Music" / "Deep" / "Inner", ListSection({}));
        WriteFile(lists / "Jazz", ListSection({"j1", "j2"}) +
                                      "\r\n[j1]\r\nPath=c:\\j1.mp3\r\n\r\n[j2]\r\nPath=c:\\j2.mp3\r\n");
        WriteFile(lists / "Empty", ListSection({}));
        WriteFile(lists / "Net.inf", "[Network Links]\r\nAlice=127.0.0.2\r\n");
        plist::SetProgramFolder(prog);
        zul::SetOptionsPlatform(&options);
        plist::Hooks().numberedMessage = [this](int n) { messages.push_back(n); };
        vcl::SetModalHook([this](vcl::TForm& f) {
            if (auto* box = dynamic_cast<TZULInputForm*>(&f)) {
                ++inputBoxes;
                if (answer.empty()) {
                    box->CancelBtn.Click();
                } else {
                    SetWindowTextA(box->Edit1.GetHandle(), answer.c_str());
                    box->OkBtn.Click();
                }
            } else if (auto* msg = dynamic_cast<TMessageForm*>(&f)) {
                msg->OkBtn.Click();
            }
        });

        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, 320, 480);
        form.Show();
        tree = std::make_unique<TPListTree>(&form);
        tree->SetOnPlayNode([this](HTREEITEM n) { played.push_back(n); });
        tree->InitView();
        tree->SetListView(&view);
        adding = std::make_unique<TreeAdding>(*tree, &view);
        edit = std::make_unique<TPListTreeEdit>(*tree, *adding, &view);
        menu = std::make_unique<TPListPopupMenu>(*tree, *edit);
        // Each key the tree handled, once its command has run.
        edit->onKey = [this, inner = edit->onKey](int key, unsigned shift) {
            const bool taken = inner(key, shift);
            keys.push_back(key);
            return taken;
        };
        // Nothing of other programs on the system clipboard: paste takes nodes.
        if (OpenClipboard(form.GetHandle())) {
            EmptyClipboard();
            CloseClipboard();
        }
        SetForegroundWindow(form.GetHandle());
        SetFocus(tree->Handle());
    }
    ~Host() {
        vcl::SetModalHook(nullptr);
        plist::Hooks().numberedMessage = nullptr;
        menu.reset();
        edit.reset();
        adding.reset();
        tree.reset();
        zul::SetOptionsPlatform(nullptr);
        plist::SetProgramFolder({});
    }
    HTREEITEM Root() const { return tree->LibraryRoot(); }
    HTREEITEM Child(HTREEITEM parent, const std::string& text) const {
        if (!tree->FirstChild(parent)) (void)tree->FillNodeChildren(parent);
        return nodes::Child(*tree, parent, text);
    }
    std::vector<std::string> Children(HTREEITEM parent) const {
        if (!tree->FirstChild(parent)) (void)tree->FillNodeChildren(parent);
        return nodes::Children(*tree, parent);
    }
    ::testing::AssertionResult Select(HTREEITEM node) const { return nodes::Select(*tree, node); }
    // Keys pressed in the tree; returns once the tree handled the last one (key code vk).
    ::testing::AssertionResult Key(const std::string& xdoKeys, int vk) {
        keys.clear();
        if (auto r = Xdotool("key " + xdoKeys); !r) return r;
        return PumpUntil([&] { return std::find(keys.begin(), keys.end(), vk) != keys.end(); }, Bound{15000},
                         "the key " + xdoKeys + " handled");
    }
};

TEST(LibraryTreeEdit, CutAndPasteAFolderByKeysRefusingItsOwnSubFolder) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM music = host.Child(host.Root(), "Music");
    const HTREEITEM deep = host.Child(music, "Deep");
    ASSERT_TRUE(music && deep);

    // Ctrl+X on Music, then Ctrl+V into its own sub-folder: refused with
    // message 16, nothing moves.
    ASSERT_TRUE(host.Select(music));
    ASSERT_TRUE(host.Key("ctrl+x", 'X'));
    EXPECT_EQ(NodeClipboard().source, std::vector<HTREEITEM>{music});
    EXPECT_TRUE(host.edit->state.pasteEnabled);
    EXPECT_TRUE(TreeView_GetItemState(tree.Handle(), music, TVIS_CUT) & TVIS_CUT) << "drawn as cut";
    ASSERT_TRUE(host.Select(deep));
    ASSERT_TRUE(host.Key("ctrl+v", 'V'));
    EXPECT_EQ(host.messages, std::vector<int>{16});
    EXPECT_TRUE(fs::is_directory(host.lists / "Music" / "Deep"));
    EXPECT_FALSE(fs::exists(host.lists / "Music" / "Deep" / "Music"));
    EXPECT_TRUE(tree.Contains(music));

    // Into Jazz (a list file): Jazz becomes a folder keeping its elements,
    // Music moves into it on disk and in the tree.
    const HTREEITEM jazz = host.Child(host.Root(), "Jazz");
    ASSERT_TRUE(host.Select(music));
    ASSERT_TRUE(host.Key("ctrl+x", 'X'));
    ASSERT_TRUE(host.Select(jazz));
    ASSERT_TRUE(host.Key("ctrl+v", 'V'));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(host.lists / "Music"));
    EXPECT_TRUE(fs::is_directory(host.lists / "Jazz" / "Music" / "Deep"));
    EXPECT_TRUE(fs::exists(host.lists / "Jazz" / "Music" / "Rock"));
    EXPECT_EQ(ListValues(host.lists / "Jazz" / "_Jazz"), (std::vector<std::string>{"j1", "j2"}));
    EXPECT_EQ(ListValues(host.lists / "Jazz" / "dirinfo.di"), std::vector<std::string>{"Music"});
    EXPECT_EQ(ListValues(host.lists / "dirinfo.di"), (std::vector<std::string>{"Jazz", "Empty"}));
    EXPECT_FALSE(tree.Contains(music));
    EXPECT_TRUE(tree.DeletedNodes().IsDeleted(music, false));
    EXPECT_EQ(host.Children(jazz), (std::vector<std::string>{"Music", "j1", "j2"}))
        << "the moved folder stands before the elements";
    EXPECT_FALSE(host.edit->state.pasteEnabled);
    EXPECT_EQ(host.view.shown, jazz);

    // A second paste finds the moved node gone and does nothing.
    host.edit->state.node = jazz;
    host.edit->Paste();
    EXPECT_EQ(host.Children(jazz).size(), 3u);
}

TEST(LibraryTreeEdit, CopyDragDeleteAndNewFolder) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM music = host.Child(host.Root(), "Music");
    const HTREEITEM jazz = host.Child(host.Root(), "Jazz");
    const HTREEITEM empty = host.Child(host.Root(), "Empty");

    // Copy an element of Jazz onto the Empty list (paste onto an element of
    // the target pastes into its list).
    TreeView_Expand(tree.Handle(), jazz, TVE_EXPAND);
    const HTREEITEM j1 = host.Child(jazz, "j1");
    ASSERT_TRUE(host.Select(j1));
    ASSERT_TRUE(host.Key("ctrl+c", 'C'));
    ASSERT_TRUE(host.Select(empty));
    ASSERT_TRUE(host.Key("ctrl+v", 'V'));
    EXPECT_EQ(ListValues(host.lists / "Empty"), std::vector<std::string>{"j1"});
    EXPECT_EQ(ListValues(host.lists / "Jazz"), (std::vector<std::string>{"j1", "j2"}))
        << "a copy keeps the source";
    plist::ProfileFile copied;
    ASSERT_TRUE(copied.Load((host.lists / "Empty").string()));
    EXPECT_EQ(copied.ReadString("j1", "Path"), "c:\\j1.mp3");
    EXPECT_EQ(host.Children(empty), std::vector<std::string>{"j1"});

    // Copying the Network root or a link does nothing.
    ASSERT_TRUE(host.Select(tree.NetworkRoot()));
    NodeClipboard().source.clear();
    ASSERT_TRUE(host.Key("ctrl+c", 'C'));
    EXPECT_TRUE(NodeClipboard().source.empty());

    // Drag Jazz onto Music with the pointer: it moves into Music.
    TreeView_Expand(tree.Handle(), jazz, TVE_COLLAPSE);
    // One xdotool run: the tree's own drag detection takes the first move.
    const std::string from = nodes::At(tree, jazz);
    const auto space = from.find(' ');
    const int x = std::stoi(from.substr(0, space)), y = std::stoi(from.substr(space + 1));
    ASSERT_TRUE(Xdotool("mousemove " + from + " mousedown 1 sleep 0.3 mousemove " + std::to_string(x + 12) +
                        " " + std::to_string(y) + " sleep 0.3 mousemove " + nodes::At(tree, music) +
                        " sleep 0.3 mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return !tree.Contains(jazz); }, Bound{10000}, "Jazz moved"));
    EXPECT_TRUE(fs::exists(host.lists / "Music" / "Jazz"));
    EXPECT_FALSE(fs::exists(host.lists / "Jazz"));
    EXPECT_EQ(ListValues(host.lists / "Music" / "dirinfo.di"),
              (std::vector<std::string>{"Rock", "Deep", "Jazz"}));
    EXPECT_EQ(host.Children(music), (std::vector<std::string>{"Rock", "Deep", "Jazz", "Intro"}));

    // Del removes Rock from the disk, the folder's entries and the tree; the
    // next sibling is selected.
    const HTREEITEM rock = host.Child(music, "Rock");
    ASSERT_TRUE(host.Select(rock));
    ASSERT_TRUE(host.Key("Delete", VK_DELETE));
    EXPECT_FALSE(fs::exists(host.lists / "Music" / "Rock"));
    EXPECT_EQ(ListValues(host.lists / "Music" / "dirinfo.di"), (std::vector<std::string>{"Deep", "Jazz"}));
    EXPECT_FALSE(tree.Contains(rock));
    EXPECT_EQ(tree.Text(TreeView_GetSelection(tree.Handle())), "Deep");

    // Alt+N on an element makes a new folder in its list, named in the
    // input box ("[" and ":" mapped); a cancelled name removes it again.
    const HTREEITEM intro = host.Child(music, "Intro");
    ASSERT_TRUE(host.Select(intro));
    host.answer = "Best [of]: 2";
    ASSERT_TRUE(host.Key("alt+n", 'N'));
    EXPECT_EQ(host.inputBoxes, 1);
    EXPECT_TRUE(fs::exists(host.lists / "Music" / "Best (of)  2"));
    EXPECT_EQ(ListValues(host.lists / "Music" / "dirinfo.di"),
              (std::vector<std::string>{"Deep", "Jazz", "Best (of)  2"}));
    EXPECT_EQ(host.Children(music), (std::vector<std::string>{"Deep", "Jazz", "Best (of)  2", "Intro"}));
    EXPECT_EQ(tree.Text(TreeView_GetSelection(tree.Handle())), "Best (of)  2");

    ASSERT_TRUE(host.Select(music));
    host.answer.clear();
    ASSERT_TRUE(host.Key("alt+n", 'N'));
    EXPECT_EQ(host.inputBoxes, 2);
    EXPECT_FALSE(fs::exists(host.lists / "Music" / "New Empty Folder"));
    EXPECT_EQ(ListValues(host.lists / "Music" / "dirinfo.di"),
              (std::vector<std::string>{"Deep", "Jazz", "Best (of)  2"}));
    EXPECT_EQ(host.Children(music).size(), 4u);

    // F2 renames in the library and the tree, and tells the views (the
    // property list, the playing element's name) the old path and new name.
    std::vector<std::string> renamed;
    std::vector<HTREEITEM> propertiesShown;
    host.edit->onRenamed = [&](const std::string& oldPath, const std::string& name) {
        renamed.push_back(oldPath + " -> " + name);
    };
    host.edit->onPropertiesChanged = [&](HTREEITEM n) { propertiesShown.push_back(n); };
    const HTREEITEM deep = host.Child(music, "Deep");
    ASSERT_TRUE(host.Select(deep));
    host.answer = "Deeper";
    ASSERT_TRUE(host.Key("F2", VK_F2));
    EXPECT_TRUE(fs::is_directory(host.lists / "Music" / "Deeper"));
    EXPECT_EQ(tree.Text(deep), "Deeper");
    EXPECT_EQ(renamed, std::vector<std::string>{(host.lists / "Music" / "Deep").string() + " -> Deeper"});
    EXPECT_EQ(propertiesShown, std::vector<HTREEITEM>{deep});
}

TEST(LibraryTreeEdit, PopupMenuShowsItemStatesAndRunsAClickedItem) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM music = host.Child(host.Root(), "Music");
    const HTREEITEM alice = host.Child(tree.NetworkRoot(), "Alice");

    // While the menu is up, a helper reads its items and clicks "Pla&y".
    struct Seen {
        std::atomic<bool> done{false};
        std::string items;
        bool clicked = false;
    } seen;
    auto clickPlay = [&](HMENU menu) {
        std::thread([&seen, menu] {
            const auto until = GetTickCount64() + 10000;
            HWND popup = nullptr;
            while (!popup && GetTickCount64() < until) {
                popup = FindWindowA("#32768", nullptr);
                if (!popup || !IsWindowVisible(popup)) {
                    popup = nullptr;
                    Sleep(20);
                }
            }
            RECT r{};
            if (popup && GetMenuItemRect(nullptr, menu, 0, &r)) {
                for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                    char text[128] = {};
                    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                    const UINT st = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                    if (st & MF_SEPARATOR) {
                        seen.items += "-|";
                        continue;
                    }
                    seen.items += std::string(text) + ((st & MF_GRAYED) ? "(off)" : "") + "|";
                }
                const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
                seen.clicked = static_cast<bool>(
                    Xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1"));
            }
            seen.done = true;
        }).detach();
    };

    // The right click's menu, shown as Popup shows it, with the helper
    // watching the handle it shows.
    host.edit->onContextMenu = [&](int x, int y) {
        host.menu->Prepare();
        const HMENU shown = host.menu->Handle();
        clickPlay(shown);
        const UINT id = static_cast<UINT>(
            TrackPopupMenu(shown, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, tree.Handle(), nullptr));
        if (id) host.menu->Run(static_cast<zul::library::LibraryCommand>(id - 1));
    };
    ASSERT_TRUE(Xdotool("mousemove " + nodes::At(tree, music) + " click 3"));
    ASSERT_TRUE(PumpUntil([&] { return seen.done.load() && !host.played.empty(); }, Bound{20000},
                          "the menu's Play item clicked"));
    EXPECT_TRUE(seen.clicked);
    EXPECT_EQ(host.played, std::vector<HTREEITEM>{music});
    EXPECT_EQ(host.edit->state.node, music);
    EXPECT_EQ(seen.items,
              "Play\tEnter|Download &Link(off)|-|&Explore\tAlt+E(off)|-|C&opy\tCtrl+C|C&ut\tCtrl+X|"
              "Pas&te\tCtrl+V(off)|-|&Add\tIns(off)|Add to &Favorites\tAlt+Ins(off)|&Delete\tDel|"
              "&Rename\tF2|&New Folder\tAlt+N|-|&Sort|Playlist Options|Network|-|&Options\tAlt+O(off)|"
              "ID3 Tag Editor(off)|&Properties\tAlt+Enter|");

    // A link below Network: only Delete and Rename among the edit items, the
    // Network items on, Play and Copy off.
    host.edit->state.node = alice;
    host.edit->state.source = 0;
    host.menu->Prepare();
    EXPECT_EQ(
        host.menu->Describe(),
        "Play\tEnter(off),Download &Link(off),-,&Explore(off),-,C&opy(off),C&ut(off),Pas&te(off),-,&Add(off),"
        "Add to &Favorites(off),&Delete,&Rename,&New Folder(off),-,&Sort(off)[by &Description(off),"
        "by &Filename(off),by &Path and Filename(off),-,R&everse(off),&Randomize(off)],Playlist Options"
        "[Tree Window(off)(on),List Window(off)(on),Properties Window(off)(on),-,Linked Tree-List(off)],"
        "Network[Add Network Link,Delete Network Link,Refresh Network Link,Register me here(off),"
        "Network Operations(off)],-,&Options(off),ID3 Tag Editor(off),&Properties(off)");

    // Delete Network Link asks (the box is answered OK) and removes the link
    // from Net.inf and the tree; the network root is selected then.
    host.menu->Run(zul::library::LibraryCommand::DeleteNetworkLink);
    EXPECT_EQ(host.Child(tree.NetworkRoot(), "Alice"), nullptr);
    EXPECT_EQ(plist::ReadNetInf().SectionKeys("Network Links"), std::vector<std::string>{});
    EXPECT_EQ(TreeView_GetSelection(tree.Handle()), tree.NetworkRoot());
    EXPECT_EQ(host.edit->state.node, tree.NetworkRoot());
    // On the network root itself the command removes nothing.
    host.menu->Run(zul::library::LibraryCommand::DeleteNetworkLink);
    EXPECT_TRUE(tree.Contains(tree.NetworkRoot()));
}

// The captions and states of a menu's items, "-" for separators, "/" between.
std::string MenuText(HMENU menu) {
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT st = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        out += (st & MF_SEPARATOR) ? std::string("-") : std::string(text) + (GetSubMenu(menu, i) ? ">" : "");
        out += "/";
    }
    return out;
}

TEST(LibraryTreeEdit, ExploreOpensTheLibraryBelowTheNodeAndPlaysAChosenEntry) {
    Host host;
    TPListTree& tree = *host.tree;
    // Music holds 100 more lists than the two it had, and an element.
    std::vector<std::string> many{"Rock", "Deep"};
    for (int i = 0; i < 100; ++i) {
        many.push_back("L" + std::to_string(i));
        WriteFile(host.lists / "Music" / many.back(), ListSection({}));
    }
    WriteFile(host.lists / "Music" / "dirinfo.di", ListSection(many));
    WriteFile(host.lists / "Jazz",
              ListSection({"j1", "R&B"}) + "\r\n[j1]\r\nPath=c:\\j1.mp3\r\n\r\n[R&B]\r\nPath=c:\\rb.mp3\r\n");

    // The menu as the right click opens it on "Root List"; a helper clicks
    // Explore, then Jazz in it, then Jazz's second element.
    struct Seen {
        std::atomic<bool> done{false};
        std::string top, explore, jazz;
        bool chosen = false;
    } seen;
    auto waitFor = [](const std::function<bool()>& f) {
        const auto until = GetTickCount64() + 10000;
        while (!f() && GetTickCount64() < until)
            Sleep(20);
        return f();
    };
    // The pointer goes over the item first and clicks once the menu shows
    // the item as the one under it (a click before that may be lost).
    auto clickAt = [&](HMENU menu, int item) {
        RECT r{};
        if (!GetMenuItemRect(nullptr, menu, static_cast<UINT>(item), &r)) return false;
        if (!Xdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                     std::to_string((r.top + r.bottom) / 2)))
            return false;
        (void)waitFor(
            [&] { return (GetMenuState(menu, static_cast<UINT>(item), MF_BYPOSITION) & MF_HILITE) != 0; });
        return static_cast<bool>(Xdotool("click 1"));
    };
    host.edit->onContextMenu = [&](int x, int y) {
        std::thread([&] {
            HMENU top = nullptr;
            waitFor([&] {
                top = host.menu->Handle();
                HWND popup = FindWindowA("#32768", nullptr);
                return top && popup && IsWindowVisible(popup);
            });
            const HMENU explore = GetSubMenu(top, 3);
            seen.top = MenuText(top);
            if (explore && clickAt(top, 3) && waitFor([&] { return GetMenuItemCount(explore) == 3; })) {
                seen.explore = MenuText(explore);
                const HMENU jazz = GetSubMenu(explore, 1);
                if (jazz && clickAt(explore, 1) && waitFor([&] { return GetMenuItemCount(jazz) == 4; })) {
                    seen.jazz = MenuText(jazz);
                    seen.chosen = clickAt(jazz, 3);
                }
            }
            // A menu left open would hold the test: it is closed.
            if (!seen.chosen) {
                if (explore && seen.explore.empty()) seen.explore = "unfilled: " + MenuText(explore);
                (void)Xdotool("key Escape Escape Escape Escape");
            }
            seen.done = true;
        }).detach();
        host.menu->Popup(x, y);
    };
    ASSERT_TRUE(Xdotool("mousemove " + nodes::At(tree, host.Root()) + " click 3"));
    ASSERT_TRUE(PumpUntil([&] { return seen.done.load(); }, Bound{30000}, "the helper done"));
    EXPECT_EQ(seen.explore, "Music>/Jazz>/Empty>/")
        << "the top submenu lists the node's children; " << seen.top;
    EXPECT_EQ(seen.jazz, "Jazz/-/j1/R&&B/") << "below the top, the node's own entry first";
    ASSERT_TRUE(PumpUntil([&] { return !host.played.empty(); }, Bound{5000}, "the chosen entry played"));
    const HTREEITEM jazz = host.Child(host.Root(), "Jazz");
    EXPECT_EQ(host.played, std::vector<HTREEITEM>{host.Child(jazz, "R&B")});

    // A submenu shows at most 72 children, after its own entry and a separator.
    host.edit->state.node = host.Root();
    host.menu->Prepare();
    const HMENU explore = GetSubMenu(host.menu->Handle(), 3);
    ASSERT_TRUE(host.menu->FillExploreMenu(explore));
    const HMENU music = GetSubMenu(explore, 0);
    ASSERT_TRUE(host.menu->FillExploreMenu(music));
    ASSERT_EQ(GetMenuItemCount(music), 74);
    const std::string text = MenuText(music);
    EXPECT_EQ(text.substr(0, 20), "Music/-/Rock>/Deep>/");
    EXPECT_NE(text.find("/L69>/"), std::string::npos);
    EXPECT_EQ(text.find("/L70>/"), std::string::npos) << text;
    EXPECT_FALSE(host.menu->FillExploreMenu(GetSubMenu(host.menu->Handle(), 15)))
        << "Sort is no Explore submenu";
    // Opened again, a submenu is filled anew, not twice.
    ASSERT_TRUE(host.menu->FillExploreMenu(music));
    EXPECT_EQ(GetMenuItemCount(music), 74);

    // Explore is off for a node whose children are not loaded, and for the network.
    for (HTREEITEM off : {host.Child(host.Root(), "Empty"), tree.NetworkRoot()}) {
        host.edit->state.node = off;
        host.menu->Prepare();
        EXPECT_TRUE(GetMenuState(host.menu->Handle(), 3, MF_BYPOSITION) & MF_GRAYED) << tree.Text(off);
    }
}

TEST(LibraryTreeEdit, RegisterMeHereRegistersAtTheNameServerOfTheSelectedLink) {
    constexpr char kNameServer[] = "127.0.0.61";
    const int port = zul::testkit::TestPort(113);
    zul::testkit::ScratchDir serverDir("name-server");
    zul::testkit::WriteSharingServer(serverDir.Path(), kNameServer, port, "Registry");
    std::ofstream(serverDir / "Options.ini", std::ios::binary | std::ios::app) << "Address Server=Yes\r\n";
    zul::testkit::ServerProgram server(serverDir.Path(), kNameServer, port);
    ASSERT_TRUE(server.StartAndWait());

    Host host;
    TPListTree& tree = *host.tree;
    // This user's registrations: the ID file in the program folder, the name
    // servers' port from its options.
    WriteFile(host.dir / "sfratu32.dll", std::string(1279, '\x5a'));
    netopt::SetReader([port](const std::string& section, const std::string& key) -> std::string {
        if (section == "Server" && key == "Name Server Port") return std::to_string(port);
        if (section == "Personal" && key == "Nick") return "Bob";
        return {};
    });
    TRegIDs registrations;
    ASSERT_TRUE(registrations.HasIdFile());
    std::vector<std::string> hosts;
    host.edit->registerAt = [&](const std::string& h) {
        hosts.push_back(h);
        return registrations.Register(h);
    };
    const HTREEITEM registry =
        tree.AddNetworkLinkNode("Registry", std::string(kNameServer) + ":7;127.0.0.63:3");
    const HTREEITEM nobody = tree.AddNetworkLinkNode("Nobody", "127.0.0.62");
    const HTREEITEM music = host.Child(host.Root(), "Music");
    ASSERT_TRUE(registry && nobody && music);
    auto registrationsNow = [] { return plist::ReadNetInf().SectionPairs("Registration Servers"); };

    // The item is on for a link; the command takes the tree's selection.
    ASSERT_TRUE(host.Select(registry));
    host.edit->state.node = registry;
    host.menu->Prepare();
    EXPECT_NE(host.menu->Describe().find(",Register me here,"), std::string::npos) << host.menu->Describe();
    host.menu->Run(zul::library::LibraryCommand::RegisterMeHere);
    EXPECT_EQ(hosts, std::vector<std::string>{kNameServer}) << "the first entry's host, without the ID";
    EXPECT_TRUE(host.messages.empty());
    const std::vector<regids::Pair> pairs = registrations.Pairs();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_GT(pairs[0].id, 0);
    ASSERT_EQ(registrationsNow().size(), 1u);
    EXPECT_EQ(registrationsNow()[0].second, std::string(kNameServer) + ":" + std::to_string(pairs[0].id));

    // A name server nobody runs: numbered message 17, nothing stored.
    ASSERT_TRUE(host.Select(nobody));
    host.edit->state.node = nobody;
    host.menu->Run(zul::library::LibraryCommand::RegisterMeHere);
    EXPECT_EQ(host.messages, std::vector<int>{17});
    EXPECT_EQ(registrationsNow().size(), 1u);

    // The popup's node is a link but the selection is not a network node:
    // nothing is asked and nothing said.
    ASSERT_TRUE(host.Select(music));
    host.edit->state.node = registry;
    host.menu->Run(zul::library::LibraryCommand::RegisterMeHere);
    EXPECT_EQ(hosts.size(), 2u);
    EXPECT_EQ(host.messages, std::vector<int>{17});
    netopt::SetReader(nullptr);
}

// Files dropped from the shell onto a list of the tree become its elements
// when a player plays them; the rest stay out. Without the players' kinds
// (nothing to judge them by) nothing is added.
TEST(LibraryTreeEdit, FilesDroppedOnAListBecomeItsElementsWhenTheyPlay) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM empty = host.Child(host.Root(), "Empty");
    const zul::testkit::ScratchDir files{"tree-edit-drop"};
    const fs::path song = files / "dropped song.mp3", text = files / "notes.txt";
    WriteFile(song, "not really sound");
    WriteFile(text, "words");
    RECT r{};
    ASSERT_TRUE(TreeView_GetItemRect(tree.Handle(), empty, &r, TRUE));
    // The block the shell hands a window that accepts files, dropped at the node.
    auto drop = [&] {
        std::string names = song.string() + '\0' + text.string() + '\0' + '\0';
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
        auto* d = static_cast<DROPFILES*>(GlobalLock(block));
        d->pFiles = sizeof(DROPFILES);
        d->pt = {r.left + 2, (r.top + r.bottom) / 2};
        std::memcpy(reinterpret_cast<char*>(d) + sizeof(DROPFILES), names.data(), names.size());
        GlobalUnlock(block);
        SendMessageA(tree.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    };

    drop();
    EXPECT_TRUE(ListValues(host.lists / "Empty").empty()) << "added with no kinds to judge by";

    host.edit->addingContext = [] {
        zul::library::AddingContext context;
        context.kinds.extensions = {"MP3"};
        return context;
    };
    drop();
    EXPECT_EQ(ListValues(host.lists / "Empty"), std::vector<std::string>{"dropped song.mp3"});
    plist::ProfileFile list;
    ASSERT_TRUE(list.Load((host.lists / "Empty").string()));
    EXPECT_EQ(list.ReadString("dropped song.mp3", "Path"), song.string());
    EXPECT_EQ(host.Children(empty), std::vector<std::string>{"dropped song.mp3"});
}

TEST(LibraryTreeEdit, BrowserLinksReplaceLastOpenedAndPlayItOrGoToTheDownload) {
    Host host;
    TPListTree& tree = *host.tree;
    host.edit->addingContext = [] {
        zul::library::AddingContext context;
        context.kinds.extensions = {"MP3"};
        context.kinds.contentTypes = {"AUDIO/MPEG"};
        return context;
    };
    std::vector<std::vector<std::string>> downloads;
    host.edit->downloadSelectedUrls = [&](const std::vector<std::string>& links) {
        downloads.push_back(links);
    };
    const std::vector<std::string> links = {"http://example.invalid/a.mp3", "http://example.invalid/stream",
                                            "http://example.invalid/page.html"};
    const std::vector<std::string> types = {"", "audio/mpeg", "text/html"};
    TPListTreeEdit::SelectedUrls selection;
    selection.links = links;
    selection.contentTypes = &types;

    // Played twice: "Last Opened" is made, and holds the playable links of
    // the last selection only, in their order; it plays each time.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(host.edit->HandleSelectedUrls(selection), 0) << round;
        const HTREEITEM lastOpened = host.Child(host.Root(), "Last Opened");
        ASSERT_NE(lastOpened, nullptr);
        EXPECT_EQ(host.played, std::vector<HTREEITEM>(round + 1, lastOpened));
        plist::ProfileFile list;
        ASSERT_TRUE(list.Load((host.lists / "Last Opened").string()));
        ASSERT_EQ(ListValues(host.lists / "Last Opened"), (std::vector<std::string>{"a.mp3", "stream"}));
        EXPECT_EQ(list.ReadString("stream", "Path"),
                  "http://example.invalid/stream Content Type: audio/mpeg");
        EXPECT_EQ(host.Children(lastOpened), (std::vector<std::string>{"a.mp3", "stream"}));
    }
    EXPECT_TRUE(downloads.empty());

    // Download mode goes to the download with the links as chosen; other modes do nothing.
    selection.mode = 1;
    ASSERT_EQ(host.edit->HandleSelectedUrls(selection), 0);
    EXPECT_EQ(downloads, std::vector<std::vector<std::string>>{links});
    selection.mode = 2;
    EXPECT_EQ(host.edit->HandleSelectedUrls(selection), -1);
    EXPECT_EQ(downloads.size(), 1u);
    EXPECT_EQ(host.played.size(), 2u);
    EXPECT_TRUE(fs::is_directory(host.lists / "Favorites")) << "made with Last Opened";
    EXPECT_TRUE(tree.Contains(host.Child(host.Root(), "Last Opened")));
}

TEST(LibraryTreeEdit, RemovingAnElementNodeTakesItOutOfItsListOnDiskAndTheTree) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM music = host.Child(host.Root(), "Music");
    const HTREEITEM jazz = host.Child(host.Root(), "Jazz");
    const HTREEITEM intro = host.Child(music, "Intro");
    const HTREEITEM j1 = host.Child(jazz, "j1"), j2 = host.Child(jazz, "j2");
    ASSERT_TRUE(intro && j1 && j2);

    // An element of a folder's own list: it follows the folder's sub-lists.
    EXPECT_EQ(tree.RemoveElementNode(intro), 0);
    EXPECT_EQ(ListValues(host.lists / "Music" / "_Music"), std::vector<std::string>{});
    EXPECT_EQ(ListValues(host.lists / "Music" / "dirinfo.di"), (std::vector<std::string>{"Rock", "Deep"}));
    EXPECT_TRUE(tree.DeletedNodes().IsDeleted(intro, false));

    // From a worker, as a download thread does; the list view showing the
    // selected parent shows it anew.
    ASSERT_TRUE(host.Select(jazz));
    host.view.shown = nullptr;
    std::atomic<int> result{1};
    std::thread worker([&] { result = tree.RemoveElementNodeSynchronized(j2); });
    const bool done = PumpUntil([&] { return result != 1; }, Bound{10000}, "the worker's removal");
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ListValues(host.lists / "Jazz"), std::vector<std::string>{"j1"});
    EXPECT_EQ(host.Children(jazz), std::vector<std::string>{"j1"});
    EXPECT_EQ(host.view.shown, jazz);

    // A node already gone, and a root.
    EXPECT_EQ(tree.RemoveElementNode(j2), -2);
    EXPECT_EQ(tree.RemoveElementNode(host.Root()), -1);
    EXPECT_EQ(ListValues(host.lists / "Jazz"), std::vector<std::string>{"j1"});
}

TEST(LibraryTreeEdit, AltInsertCopiesIntoFavoritesWhenTheLibraryHasThem) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM jazz = host.Child(host.Root(), "Jazz");
    TreeView_Expand(tree.Handle(), jazz, TVE_EXPAND);
    ASSERT_TRUE(host.Select(host.Child(jazz, "j2")));
    host.edit->state.node = TreeView_GetSelection(tree.Handle());
    host.menu->Prepare();
    EXPECT_FALSE(
        zul::library::FindCommandItem(host.menu->Items(), zul::library::LibraryCommand::AddToFavorites)
            ->enabled)
        << "no Favorites folder yet";

    WriteFile(host.lists / "dirinfo.di", ListSection({"Music", "Jazz", "Empty", "Favorites"}));
    WriteFile(host.lists / "Favorites" / "dirinfo.di", ListSection({}));
    WriteFile(host.lists / "Favorites" / "_Favorites", ListSection({}));
    const HTREEITEM favorites = tree.AddNode(host.Root(), "Favorites", kTreePictureFolder);
    ASSERT_NE(favorites, nullptr);
    ASSERT_TRUE(host.Key("alt+Insert", VK_INSERT));
    EXPECT_EQ(ListValues(host.lists / "Favorites" / "_Favorites"), std::vector<std::string>{"j2"});
    EXPECT_EQ(ListValues(host.lists / "Jazz"), (std::vector<std::string>{"j1", "j2"}));
    EXPECT_EQ(host.Children(favorites), std::vector<std::string>{"j2"});
}

// Alt+Enter on a list opens its properties dialog (real keys); sharing with a
// password and a comment, a local short cut and a new name are stored where
// the server and the short-cut keys read them, and the node takes the name.
// The dialog opened at a row keeps that page for the next opening; Cancel
// stores nothing; an element's dialog offers its music file, not sharing.
TEST(LibraryTreeEdit, PropertiesDialogSharesRenamesAndKeepsItsPage) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM jazz = host.Child(host.Root(), "Jazz");
    std::function<void(TForm4&)> answer;
    int shown = 0;
    auto previous = [](vcl::TForm& f) {
        if (auto* msg = dynamic_cast<TMessageForm*>(&f)) msg->OkBtn.Click();
    };
    vcl::SetModalHook([&](vcl::TForm& f) {
        auto* props = dynamic_cast<TForm4*>(&f);
        if (!props) return previous(f);
        ++shown;
        EXPECT_TRUE(DialogActive);
        answer(*props);
    });
    auto enabled = [](vcl::TWinControl& c) { return IsWindowEnabled(c.GetHandle()) != FALSE; };

    answer = [&](TForm4& d) {
        EXPECT_EQ(d.GetText(), "Properties");
        EXPECT_EQ(d.Edit2.GetText(), "Jazz");
        EXPECT_EQ(d.Edit1.GetText(), "My own list");
        EXPECT_FALSE(enabled(d.Edit3)) << "a list file has no music file";
        EXPECT_EQ(d.Edit3.GetText(), "");
        EXPECT_TRUE(enabled(d.RadioButton2));
        EXPECT_TRUE(d.RadioButton1.Checked());
        EXPECT_FALSE(enabled(d.Edit8)) << "no password while not shared";
        SendMessageA(d.RadioButton2.GetHandle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(d.RadioButton2.Checked());
        EXPECT_TRUE(enabled(d.Edit8));
        EXPECT_TRUE(enabled(d.Edit7));
        d.Edit8.SetText("open sesame");
        d.Edit7.SetText("for my friends");
        d.Edit2.SetText("Cool Jazz");
        d.hotkeyLocal.SetShortCut({'7', zul::library::kCtrlKey});
        d.Button2.Click();
    };
    ASSERT_TRUE(host.Select(jazz));
    ASSERT_TRUE(host.Key("alt+Return", VK_RETURN));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(DialogActive);
    EXPECT_EQ(tree.Text(jazz), "Cool Jazz");
    EXPECT_TRUE(fs::exists(host.lists / "Cool Jazz"));
    EXPECT_FALSE(fs::exists(host.lists / "Jazz"));
    const std::string netInf = zul::testkit::ReadAll(host.lists / "Net.inf");
    EXPECT_EQ(netInf.find("open sesame"), std::string::npos) << "the password is stored protected";
    const plist::ProfileFile net = plist::ReadNetInf();
    EXPECT_EQ(net.SectionPairs("Shared Lists"),
              (std::vector<std::pair<std::string, std::string>>{{"1", "Cool Jazz"}}));
    EXPECT_EQ(net.ReadString("Cool Jazz", "Comment"), "for my friends");
    std::string password, comment;
    bool locked = true;
    EXPECT_EQ(TPList().GetSharedListInfo((host.lists / "Cool Jazz").string(), password, comment, locked), 1);
    EXPECT_EQ(password, "open sesame");
    EXPECT_FALSE(locked);
    plist::ProfileFile cuts;
    ASSERT_TRUE(cuts.Load((host.lists / "ShortCuts.ini").string()));
    EXPECT_EQ(cuts.ReadString("Local", "Ctrl+7"), (host.lists / "Cool Jazz").string());

    // Opened at the Icon row: the Other page with the icon field focused;
    // the fields show what was stored. Cancel leaves everything as it is.
    answer = [&](TForm4& d) {
        EXPECT_EQ(d.PageControl1.ActivePage(), 3);
        EXPECT_EQ(GetFocus(), d.Edit6.GetHandle());
        EXPECT_EQ(d.Edit2.GetText(), "Cool Jazz");
        EXPECT_TRUE(d.RadioButton2.Checked());
        EXPECT_EQ(d.Edit7.GetText(), "for my friends");
        EXPECT_EQ(d.hotkeyLocal.GetShortCut(), (zul::library::ShortCut{'7', zul::library::kCtrlKey}));
        d.Edit2.SetText("Not Taken");
        d.Button3.Click();
    };
    host.edit->state.node = jazz;
    host.edit->ShowProperties("Icon");
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(tree.Text(jazz), "Cool Jazz");
    EXPECT_EQ(zul::testkit::ReadAll(host.lists / "Net.inf"), netInf);

    // The next opening without a row shows the same page again; "Not shared"
    // takes the list and its password out of Net.inf.
    answer = [&](TForm4& d) {
        EXPECT_EQ(d.PageControl1.ActivePage(), 3);
        SendMessageA(d.RadioButton1.GetHandle(), BM_CLICK, 0, 0);
        EXPECT_FALSE(enabled(d.Edit8));
        d.Button2.Click();
    };
    host.menu->Run(zul::library::LibraryCommand::Properties);
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(plist::ReadNetInf().SectionPairs("Shared Lists").empty());
    EXPECT_EQ(plist::ReadNetInf().ReadString("Cool Jazz", "Password"), "");

    // An element: its music file can be changed, sharing is not offered.
    TreeView_Expand(tree.Handle(), jazz, TVE_EXPAND);
    const HTREEITEM j1 = host.Child(jazz, "j1");
    ASSERT_NE(j1, nullptr);
    answer = [&](TForm4& d) {
        EXPECT_TRUE(enabled(d.Edit3));
        EXPECT_EQ(d.Edit3.GetText(), "c:\\j1.mp3");
        EXPECT_FALSE(enabled(d.RadioButton1));
        EXPECT_FALSE(enabled(d.RadioButton2));
        d.Edit3.SetText("c:\\other.mp3");
        d.Button2.Click();
    };
    host.edit->state.node = j1;
    host.edit->ShowProperties("Music File");
    EXPECT_EQ(shown, 4);
    plist::ProfileFile list;
    ASSERT_TRUE(list.Load((host.lists / "Cool Jazz").string()));
    EXPECT_EQ(list.ReadString("j1", "Path"), "c:\\other.mp3");

    // Roots and network nodes have no properties dialog.
    for (HTREEITEM node : {host.Root(), tree.NetworkRoot(), host.Child(tree.NetworkRoot(), "Alice")}) {
        host.edit->state.node = node;
        host.edit->ShowProperties();
    }
    EXPECT_EQ(shown, 4);
}

} // namespace
