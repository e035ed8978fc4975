// The library tree on a real window: a library of a few thousand entries
// expanded with the pointer and the keyboard, nodes found by path, the network
// links from Net.inf, deleted nodes told apart from new ones, and a list played
// through its end by a double click.

#include "library/plist_tree_win.h"

#include "core/util/pic_collection.h"
#include "core/util/screen_test_win.h"
#include "playlist/tree_pictures.h"
#include "library/tests/mixed_containers.h"
#include "library/tests/tree_nodes_win.h"
#include "library/tests/tree_pictures_win.h"

#include "core/options.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace nodes = zul::library::testing;
using zul::library::testing::GiveNodePictures;
using zul::library::testing::WriteBmp;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;

constexpr int kLists = 2500;   // list files in Big
constexpr int kElements = 600; // elements of Big's own list

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string ListSection(const std::vector<std::string>& names) {
    std::string s = "[List]\r\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        s += std::to_string(i + 1) + "=" + names[i] + "\r\n";
    return s;
}

std::string Numbered(const char* prefix, int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%04d", prefix, i);
    return buf;
}

struct Host {
    zul::testkit::ScratchDir dir{"library-tree"};
    std::string prog = dir.str();
    zul::FolderOptionsPlatform options{prog};
    vcl::TForm form;
    std::unique_ptr<TPListTree> tree;
    std::vector<HTREEITEM> played;

    Host() {
        const auto lists = dir / "Lists";
        WriteFile(lists / "dirinfo.di", ListSection({"Big", "Music"}));
        WriteFile(lists / "_Lists", ListSection({"Loose"}) + "\r\n[Loose]\r\nPath=c:\\loose.mp3\r\n");
        std::vector<std::string> listNames, elemNames;
        for (int i = 0; i < kLists; ++i) {
            listNames.push_back(Numbered("L", i));
            WriteFile(lists / "Big" / listNames.back(), ListSection({"only"}));
        }
        for (int i = 0; i < kElements; ++i)
            elemNames.push_back(Numbered("E", i));
        WriteFile(lists / "Big" / "dirinfo.di", ListSection(listNames));
        WriteFile(lists / "Big" / "_Big", ListSection(elemNames));
        WriteFile(lists / "Music" / "dirinfo.di", ListSection({"Tracks", "Other"}));
        WriteFile(lists / "Music" / "_Music", ListSection({}));
        WriteFile(lists / "Music" / "Tracks", ListSection({"t1", "t2", "t3"}));
        WriteFile(lists / "Music" / "Other", ListSection({"o1"}));
        WriteFile(lists / "Net.inf", "[Network Links]\r\nAlice=127.0.0.2\r\nBob$home$x=127.0.0.3\r\n");
        plist::SetProgramFolder(prog);
        zul::SetOptionsPlatform(&options);

        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, 320, 480);
        form.Show();
        tree = std::make_unique<TPListTree>(&form);
        tree->SetOnPlayNode([this](HTREEITEM n) { played.push_back(n); });
        tree->InitView();
    }
    ~Host() {
        tree.reset();
        zul::SetOptionsPlatform(nullptr);
        plist::SetProgramFolder({});
    }
    [[nodiscard]] HTREEITEM Child(HTREEITEM parent, const std::string& text) const {
        return nodes::Child(*tree, parent, text);
    }
    [[nodiscard]] std::vector<std::string> Children(HTREEITEM parent) const {
        return nodes::Children(*tree, parent);
    }
    [[nodiscard]] bool Expanded(HTREEITEM node) const { return nodes::Expanded(*tree, node); }
    [[nodiscard]] std::string At(HTREEITEM node) const { return nodes::At(*tree, node); }
    [[nodiscard]] ::testing::AssertionResult Select(HTREEITEM node) const {
        return nodes::Select(*tree, node);
    }
};

TEST(LibraryTree, ExpandsAThousandsEntryFolderByKeyAndFindsNodesByPath) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM root = tree.LibraryRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.Text(root), "Root List");
    EXPECT_TRUE(host.Expanded(root));
    EXPECT_EQ(host.Children(root), (std::vector<std::string>{"Big", "Music", "Loose"}));
    // A key with "$" shows up to and including its last "$".
    EXPECT_EQ(host.Children(tree.NetworkRoot()), (std::vector<std::string>{"Alice", "Bob$home$"}));
    ASSERT_NE(tree.NetData(host.Child(tree.NetworkRoot(), "Alice")), nullptr);
    EXPECT_EQ(tree.NetData(host.Child(tree.NetworkRoot(), "Alice"))->address, "127.0.0.2");
    EXPECT_EQ(tree.NetData(host.Child(tree.NetworkRoot(), "Alice"))->state, 0);

    const HTREEITEM big = host.Child(root, "Big");
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(tree.ShowsChildren(big));
    EXPECT_EQ(tree.FirstChild(big), nullptr) << "children load on the first expansion";

    ASSERT_TRUE(host.Select(big));
    ASSERT_TRUE(Xdotool("key Right"));
    ASSERT_TRUE(PumpUntil([&] { return host.Expanded(big); }, Bound{60000}, "Big expanded by the key"));
    const auto children = host.Children(big);
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kLists + kElements));
    EXPECT_EQ(children.front(), "L0000");
    EXPECT_EQ(children[kLists - 1], Numbered("L", kLists - 1));
    EXPECT_EQ(children.back(), Numbered("E", kElements - 1));
    EXPECT_TRUE(tree.ShowsChildren(host.Child(big, "L0042")));
    EXPECT_FALSE(tree.ShowsChildren(host.Child(big, "E0042")));
    EXPECT_EQ(tree.FillNodeChildren(big), 1) << "a filled node is left alone";
    EXPECT_EQ(host.Children(big).size(), children.size());

    const std::string lists = TPList::GetListsDir();
    struct Case {
        std::string path;
        std::string text; // empty: no node
    };
    const Case cases[] = {
        {lists, "Root List"},
        {"", ""},
        {lists + "\\Big\\L0042", "L0042"},
        {lists + "\\Music\\Tracks\\t2", "t2"}, // loads Music and Tracks on the way
        {lists + "\\Big\\", ""},
        {lists + "\\big\\L0042", ""},
        {lists + "\\Big\\Nothing", ""},
        {".\\Network\\Alice", ""},
    };
    for (const auto& c : cases) {
        const HTREEITEM n = tree.FindNodeByPath(c.path);
        EXPECT_EQ(n ? tree.Text(n) : std::string{}, c.text) << c.path;
        if (n && c.path != lists) {
            EXPECT_EQ(tree.GetNodePath(n), c.path);
        }
    }
    EXPECT_EQ(tree.GetNodePath(host.Child(tree.NetworkRoot(), "Alice")), ".\\Network\\Alice");
}

TEST(LibraryTree, DeletedNodesStayDeletedAndNewOnesAreNot) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM music = tree.FindNodeByPath(TPList::GetListsDir() + "\\Music");
    ASSERT_NE(music, nullptr);
    const HTREEITEM tracks = tree.FindNodeByPath(TPList::GetListsDir() + "\\Music\\Tracks");
    ASSERT_NE(tracks, nullptr);
    const HTREEITEM t1 = host.Child(tracks, "t1");
    EXPECT_EQ(tree.IsNetworkNode(tracks), 0);
    EXPECT_EQ(tree.IsNetworkNode(host.Child(tree.NetworkRoot(), "Alice")), 1);

    tree.DeleteNode(tracks);
    EXPECT_TRUE(tree.DeletedNodes().IsDeleted(tracks, false));
    EXPECT_TRUE(tree.DeletedNodes().IsDeleted(t1, false));
    EXPECT_EQ(tree.IsNetworkNode(tracks), -1);
    // Nodes made afterwards (the control may hand out a freed handle again)
    // are live nodes, never reported deleted.
    for (int i = 0; i < 50; ++i)
        (void)tree.AddNode(music, "new " + std::to_string(i));
    for (HTREEITEM c = tree.FirstChild(music); c; c = tree.NextSibling(c))
        EXPECT_FALSE(tree.DeletedNodes().IsDeleted(c, false)) << tree.Text(c);
    EXPECT_FALSE(tree.DeletedNodes().IsDeleted(music, false));

    // A worker asks through the tree's thread and gets the tree's own answer
    // (the deleted handle may have been handed to one of the new nodes).
    const bool direct = tree.DeletedNodes().IsDeleted(tracks, false);
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = tree.DeletedNodes().IsDeleted(tracks, true) ? 1 : 0; });
    const bool answered = PumpUntil([&] { return answer >= 0; }, Bound{10000}, "the worker's answer");
    worker.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer == 1, direct);
}

TEST(LibraryTree, DoubleClickPlaysAListThroughItsEnd) {
    Host host;
    TPListTree& tree = *host.tree;
    const HTREEITEM tracks = tree.FindNodeByPath(TPList::GetListsDir() + "\\Music\\Tracks");
    ASSERT_NE(tracks, nullptr);
    TreeView_Expand(tree.Handle(), tree.Parent(tracks), TVE_EXPAND);
    ASSERT_TRUE(host.Select(tracks));
    const bool expandedBefore = host.Expanded(tracks);
    ASSERT_TRUE(Xdotool("mousemove " + host.At(tracks) + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(PumpUntil([&] { return !host.played.empty(); }, Bound{10000}, "the double click's play"));
    ASSERT_EQ(host.played.back(), tracks);
    ASSERT_TRUE(zul::testkit::DrainMessages(Bound{5000}));
    EXPECT_EQ(host.Expanded(tracks), expandedBefore) << "a double click plays and does not expand";

    // The play order walks the tree the user sees; Other, the next list, is never reached.
    zul::audio::TreePlayOrder order(tree, [](int) { return 0; });
    ASSERT_EQ(order.Start(TPListTree::Ref(host.played.back())).result, 0);
    std::vector<std::string> names;
    for (zul::audio::PlayNode n = order.Step(+1); n; n = order.Step(+1))
        names.push_back(tree.Text(TPListTree::Item(n)));
    EXPECT_EQ(names, (std::vector<std::string>{"t1", "t2", "t3"}));

    // Enter on an element plays from it to its list's end.
    const HTREEITEM t2 = host.Child(tracks, "t2");
    ASSERT_TRUE(host.Select(t2));
    ASSERT_TRUE(Xdotool("key Return"));
    ASSERT_TRUE(PumpUntil([&] { return host.played.back() == t2; }, Bound{10000}, "Enter's play"));
    ASSERT_EQ(order.Start(TPListTree::Ref(t2)).result, 0);
    names.clear();
    for (zul::audio::PlayNode n = order.Step(+1); n; n = order.Step(+1))
        names.push_back(tree.Text(TPListTree::Item(n)));
    EXPECT_EQ(names, (std::vector<std::string>{"t2", "t3"}));
}

} // namespace

TEST(LibraryTree, NodesShowTheirOwnIconsAndEmptyContainersTheEmptyPicture) {
    Host host;
    const auto music = host.dir / "Lists" / "Music";
    const std::string own = (host.dir / "own.bmp").string();
    WriteBmp(own, zul::pic::Rgb{0xF0, 0xE0, 0x10});
    WriteFile(host.dir / "notes.txt", "not a picture");
    // Music (not loaded yet): the lists Tracks (three entries), Empty and
    // Shown (with its own icon), and the elements Song (the same icon) and Plain.
    WriteFile(music / "dirinfo.di",
              ListSection({"Tracks", "Other", "Empty", "Shown"}) + "\r\n[Shown]\r\nIcon=" + own + "\r\n");
    WriteFile(music / "Empty", ListSection({}));
    WriteFile(music / "Shown", ListSection({"s1"}));
    WriteFile(music / "_Music", ListSection({"Song", "Plain"}) + "\r\n[Song]\r\nPath=c:\\song.mp3\r\nIcon=" +
                                    own + "\r\n\r\n[Plain]\r\nPath=c:\\plain.mp3\r\n");
    TPListTree& tree = *host.tree;
    ASSERT_TRUE(tree.PicturesHidden());
    EXPECT_EQ(tree.GetIconImageIndex(own, false), 4) << "no pictures: every icon answers 4";

    ASSERT_TRUE(GiveNodePictures(tree, host.dir.Path()));

    const HTREEITEM musicNode = tree.FindNodeByPath(TPList::GetListsDir() + "\\Music");
    ASSERT_NE(musicNode, nullptr);
    TreeView_Expand(tree.Handle(), musicNode, TVE_EXPAND);
    // Whether a list is empty is found off the tree's thread.
    ASSERT_TRUE(PumpUntil([&] { return tree.EmptyChecksDone(); }, Bound{20000}, "the empty lists found"));
    struct Case {
        const char* node;
        int image;
        zul::pic::Rgb shown;
    };
    const Case cases[] = {{"Tracks", kTreePictureFolder, {0xE0, 0x20, 0x20}},
                          {"Empty", kTreePictureEmptyFolder, {0x20, 0xD0, 0x20}},
                          {"Shown", 5, {0xF0, 0xE0, 0x10}},
                          {"Song", 5, {0xF0, 0xE0, 0x10}},
                          {"Plain", kTreePictureElement, {0x20, 0x20, 0xE0}}};
    ASSERT_TRUE(zul::testkit::DrainMessages());
    UpdateWindow(tree.Handle());
    for (const Case& c : cases) {
        const HTREEITEM n = host.Child(musicNode, c.node);
        ASSERT_NE(n, nullptr) << c.node;
        EXPECT_EQ(tree.Image(n), c.image) << c.node;
        // What the user sees: the picture left of the node's text.
        RECT text{};
        ASSERT_TRUE(TreeView_GetItemRect(tree.Handle(), n, &text, TRUE)) << c.node;
        POINT at{text.left - 10, (text.top + text.bottom) / 2};
        ClientToScreen(tree.Handle(), &at);
        EXPECT_EQ(zul::testing::Screen(at.x, at.y, 1, 1).Pixel(0, 0), c.shown) << c.node;
    }
    EXPECT_EQ(tree.IconCache(), std::vector<std::string>{own}) << "an icon used twice loads once";
    EXPECT_EQ(ImageList_GetImageCount(TreeView_GetImageList(tree.Handle(), TVSIL_NORMAL)), 6);

    const struct {
        std::string name;
        bool noFetch;
        int index;
    } lookups[] = {{own, true, 5},
                   {"", true, -1},
                   {(host.dir / "missing.bmp").string(), false, -1},
                   {(host.dir / "notes.txt").string(), false, -1},
                   {".\\Network\\Alice\\list\\icon.bmp", true, 4},
                   {"http://127.0.0.1/icon.bmp", true, 4}};
    for (const auto& l : lookups)
        EXPECT_EQ(tree.GetIconImageIndex(l.name, l.noFetch), l.index) << l.name;
    EXPECT_EQ(tree.IconCache().size(), 1u) << "failed lookups are not kept";
}

// Whether a list is empty is answered after the fill. Nodes made anew before
// the answer came (their lists changed meanwhile) show what their own answer
// says: an answer for the nodes before never lands on them.
TEST(LibraryTree, EmptyPicturesFollowTheListsWhenTheNodesWereMadeAnewMeanwhile) {
    Host host;
    const auto music = host.dir / "Lists" / "Music";
    const std::vector<std::string> names = {"A", "B", "C", "D"};
    WriteFile(music / "dirinfo.di", ListSection(names));
    TPListTree& tree = *host.tree;
    ASSERT_TRUE(GiveNodePictures(tree, host.dir.Path()));
    const HTREEITEM musicNode = tree.FindNodeByPath(TPList::GetListsDir() + "\\Music");
    ASSERT_NE(musicNode, nullptr);
    // First only A is empty; before any answer is shown the lists change
    // (only B is empty now) and the nodes are made anew (a new node may get
    // the handle of one deleted: at either end of the list).
    const struct {
        bool emptyBefore, emptyAfter;
    } lists[] = {{true, false}, {false, true}, {false, false}, {false, false}};
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteFile(music / names[i], ListSection(lists[i].emptyBefore ? std::vector<std::string>{}
                                                                     : std::vector<std::string>{"x"}));
    tree.DeleteChildren(musicNode);
    ASSERT_EQ(tree.FillNodeChildren(musicNode), 0);
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteFile(music / names[i], ListSection(lists[i].emptyAfter ? std::vector<std::string>{}
                                                                    : std::vector<std::string>{"x"}));
    tree.DeleteChildren(musicNode);
    ASSERT_EQ(tree.FillNodeChildren(musicNode), 0);
    ASSERT_TRUE(PumpUntil([&] { return tree.EmptyChecksDone(); }, Bound{20000}, "the empty lists found"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const HTREEITEM n = host.Child(musicNode, names[i]);
        ASSERT_NE(n, nullptr) << names[i];
        EXPECT_EQ(tree.Image(n), lists[i].emptyAfter ? kTreePictureEmptyFolder : kTreePictureFolder)
            << names[i];
    }
}

// A folder of containers made the ways the library makes them, and damaged
// ones: each shows the picture that opening its list tells, although most
// are told from the folder's listing; the batch of new pictures is painted.
TEST(LibraryTree, EmptyPicturesAreWhatEachContainerSays) {
    Host host;
    TPListTree& tree = *host.tree;
    const auto rows = zul::library::testing::MakeMixedContainers(TPList::GetListsDir() + "\\Music");
    ASSERT_TRUE(GiveNodePictures(tree, host.dir.Path()));
    const HTREEITEM musicNode = tree.FindNodeByPath(TPList::GetListsDir() + "\\Music");
    ASSERT_NE(musicNode, nullptr);
    TreeView_Expand(tree.Handle(), musicNode, TVE_EXPAND);
    ASSERT_TRUE(PumpUntil([&] { return tree.EmptyChecksDone(); }, Bound{20000}, "the empty lists found"));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    UpdateWindow(tree.Handle());
    EXPECT_TRUE(IsWindowVisible(tree.Handle()));
    for (const auto& r : rows) {
        const HTREEITEM n = host.Child(musicNode, r.name);
        ASSERT_NE(n, nullptr) << r.name;
        EXPECT_EQ(tree.Image(n), r.empty ? kTreePictureEmptyFolder : kTreePictureFolder) << r.name;
    }
    // Empty: green; with entries: red.
    const std::pair<const char*, zul::pic::Rgb> shown[] = {{"New", {0x20, 0xD0, 0x20}},
                                                           {"One", {0xE0, 0x20, 0x20}}};
    for (const auto& [name, colour] : shown) {
        RECT text{};
        ASSERT_TRUE(TreeView_GetItemRect(tree.Handle(), host.Child(musicNode, name), &text, TRUE)) << name;
        POINT at{text.left - 10, (text.top + text.bottom) / 2};
        ClientToScreen(tree.Handle(), &at);
        EXPECT_EQ(zul::testing::Screen(at.x, at.y, 1, 1).Pixel(0, 0), colour) << name;
    }
}
