// Adding and sorting on the real library tree: names given by a caller become
// nodes and list entries (a folder as sub-lists, a playlist as a list of its
// own), the element list is asked to show the node anew, and the shown node's
// children sort in the tree and in the library.
#include "library/tree_adding_win.h"

#include "library/tests/tree_nodes_win.h"

#include "core/options.h"
#include "library/node_sort.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "playlist/profile_file.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace nodes = zul::library::testing;

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The element list beside the tree: it shows the node the test gives it and
// counts the tree's requests to show a node anew.
class ViewStandIn : public PListViewLink {
  public:
    void ShowNode(HTREEITEM node, bool forced) override {
        if (forced && node == shown) ++forcedShows;
    }
    void ShowNodeThenExpand(HTREEITEM) override {}
    HTREEITEM ShownNode() const override { return shown; }
    bool HasPendingAction() const override { return false; }
    void PlayingNodeChanged(HTREEITEM) override {}
    HTREEITEM shown = nullptr;
    int forcedShows = 0;
};

struct Host {
    zul::testkit::ScratchDir dir{"tree-adding"};
    std::string prog = dir.str();
    zul::FolderOptionsPlatform options{prog};
    vcl::TForm form;
    std::unique_ptr<TPListTree> tree;
    ViewStandIn view;
    std::unique_ptr<TreeAdding> adding;
    zul::library::AddingContext context;
    Host() {
        const auto lists = dir / "Lists";
        WriteFile(lists / "dirinfo.di", "[List]\r\n1=Mix\r\n");
        WriteFile(lists / "_Lists", "[List]\r\n");
        WriteFile(lists / "Mix", "[List]\r\n1=Old\r\n\r\n[Old]\r\nPath=c:\\old.mp3\r\n");
        WriteFile(dir / "music" / "Track 10.mp3", "x");
        WriteFile(dir / "music" / "Track 9.mp3", "x");
        WriteFile(dir / "music" / "cover.jpg", "x");
        WriteFile(dir / "music" / "live" / "a.mp3", "x");
        WriteFile(dir / "music" / "trip.pls",
                  "[playlist]\r\nNumberOfEntries=1\r\nFile1=live\\a.mp3\r\nTitle1=Live A\r\n");
        WriteFile(dir / "Options.ini", "[OptionsSheet]\r\nSortOnLoad=No\r\nUnderscoreToSpace=Yes\r\n");
        plist::SetProgramFolder(prog);
        zul::SetOptionsPlatform(&options);
        form.borderStyle = vcl::TBorderStyle::None;
        form.SetBounds(100, 100, 320, 480);
        form.Show();
        tree = std::make_unique<TPListTree>(&form);
        tree->InitView();
        tree->SetListView(&view);
        adding = std::make_unique<TreeAdding>(*tree, &view);
        context.kinds.extensions = {"MP3", "PLS", "M3U"};
    }
    ~Host() {
        tree->SetListView(nullptr);
        adding.reset();
        tree.reset();
        zul::SetOptionsPlatform(nullptr);
        plist::SetProgramFolder({});
    }
    HTREEITEM Mix() const { return nodes::Child(*tree, tree->LibraryRoot(), "Mix"); }
    std::vector<std::string> Children(HTREEITEM node) const {
        (void)tree->FillNodeChildren(node);
        return nodes::Children(*tree, node);
    }
    std::string Music(const std::string& rel) const { return (dir / "music" / rel).string(); }
};

TEST(TreeAdding, NamesBecomeNodesAndListEntries) {
    Host host;
    HTREEITEM mix = host.Mix();
    ASSERT_NE(mix, nullptr);
    host.view.shown = mix;
    const std::vector<std::string> names = {host.Music("Track 9.mp3"), host.Music("cover.jpg"),
                                            "http://radio.example/live Content Type: audio/mpeg"};
    host.context.kinds.contentTypes = {"AUDIO/MPEG"};
    ASSERT_EQ(host.Children(mix), (std::vector<std::string>{"Old"}));
    ASSERT_EQ(host.adding->AddFiles(nodes::Child(*host.tree, mix, "Old"), false, names, false, false, false,
                                    host.context),
              0)
        << "an element node adds to its list";
    mix = host.Mix();
    EXPECT_EQ(host.Children(mix), (std::vector<std::string>{"Old", "Track 9.mp3", "live"}));
    EXPECT_GE(host.view.forcedShows, 1) << "the element list shows the node anew";

    // The folder as sub-lists: the list becomes a folder, the playlist a list of its own.
    ASSERT_EQ(host.adding->AddFiles(mix, true, {host.Music("")}, true, false, false, host.context), 0);
    mix = host.Mix();
    EXPECT_EQ(host.Children(mix), (std::vector<std::string>{"music", "Old", "Track 9.mp3", "live"}));
    const HTREEITEM music = nodes::Child(*host.tree, mix, "music");
    ASSERT_NE(music, nullptr);
    std::vector<std::string> inMusic = host.Children(music);
    std::sort(inMusic.begin(), inMusic.end());
    EXPECT_EQ(inMusic, (std::vector<std::string>{"Track 10.mp3", "Track 9.mp3", "live", "trip"}));
    EXPECT_EQ(host.Children(nodes::Child(*host.tree, music, "trip")), (std::vector<std::string>{"Live A"}));

    EXPECT_EQ(host.adding->AddFiles(mix, false, {host.Music("cover.jpg")}, false, false, false, host.context),
              -1)
        << "nothing playable";
    host.adding->addingAllowed = false;
    EXPECT_EQ(
        host.adding->AddFiles(mix, false, {host.Music("Track 10.mp3")}, false, false, false, host.context),
        -1);
    EXPECT_EQ(host.Children(mix).size(), 4u);
}

TEST(TreeAdding, OneLocationIsAddedAtOnce) {
    Host host;
    const HTREEITEM mix = host.Mix();
    host.view.shown = mix;
    const HTREEITEM first = host.adding->AddElementToList(mix, "C:\\dl\\my_song[live].mp3", "");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host.tree->Text(first), "my song(live).mp3");
    const HTREEITEM again = host.adding->AddElementToList(host.Mix(), "C:\\dl\\my_song[live].mp3", "");
    ASSERT_NE(again, nullptr) << "no seen set here";
    EXPECT_EQ(host.tree->Text(again), "0my song(live).mp3");
    EXPECT_NE(host.adding->AddElementToList(host.Mix(), "http://h/dir/tune.ogg", "A Title"), nullptr);
    EXPECT_EQ(host.adding->AddElementToList(host.Mix(), "", "x"), nullptr);
    EXPECT_EQ(host.adding->AddElementToList(host.Mix(), "C:\\x.mp3", "\x01"), nullptr) << "no keepable name";
    EXPECT_EQ(host.Children(host.Mix()),
              (std::vector<std::string>{"Old", "my song(live).mp3", "0my song(live).mp3", "A Title"}));
    TPList list(host.tree->GetNodePath(host.Mix()), 0, kKindUnclassified, 0);
    ASSERT_EQ(list.elements.size(), 4u);
    EXPECT_EQ(list.elements[3].Path, "http://h/dir/tune.ogg");
    EXPECT_GE(host.view.forcedShows, 3);
}

TEST(TreeAdding, TheShownNodeSortsInTheTreeAndTheLibrary) {
    Host host;
    HTREEITEM mix = host.Mix();
    ASSERT_EQ(host.adding->AddFiles(mix, false, {host.Music("Track 10.mp3"), host.Music("Track 9.mp3")},
                                    false, false, false, host.context),
              0);
    EXPECT_FALSE(host.adding->Sort(zul::library::kSortByName)) << "no node shown";
    host.view.shown = host.Mix();
    ASSERT_TRUE(host.adding->Sort(zul::library::kSortByName));
    EXPECT_EQ(host.Children(host.view.shown),
              (std::vector<std::string>{"Old", "Track 9.mp3", "Track 10.mp3"}));
    ASSERT_TRUE(host.adding->Sort(zul::library::kSortReverse));
    EXPECT_EQ(host.Children(host.view.shown),
              (std::vector<std::string>{"Track 10.mp3", "Track 9.mp3", "Old"}));
    TPList list(host.tree->GetNodePath(host.view.shown), 0, kKindUnclassified, 3);
    EXPECT_EQ(list.GetListNames(), (std::vector<std::string>{"Track 10.mp3", "Track 9.mp3", "Old"}));
    ASSERT_TRUE(host.adding->Sort(zul::library::kSortRandom));
    EXPECT_EQ(host.Children(host.view.shown).size(), 3u);
}

} // namespace
