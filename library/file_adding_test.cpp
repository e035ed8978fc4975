// Files, folders, URLs and playlists added to lists, on a real library and
// real folders, with a tree that records the nodes it is given.

#include "library/file_adding.h"

#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zul::library {
namespace {

// Nodes as the tree would show them: text, data, children; the root is "Lists".
struct FakeNode {
    std::string text;
    bool element = false;
    std::int32_t data = 0;
    FakeNode* parent = nullptr;
    std::vector<std::unique_ptr<FakeNode>> children;
    bool folderPicture = false;
    FakeNode* Add(const std::string& t, bool e) {
        children.push_back(std::make_unique<FakeNode>(FakeNode{t, e, 0, this, {}, false}));
        return children.back().get();
    }
    // "name(child,child)" with element data after ":" when not 0; children in
    // the order of their texts (folders list in no fixed order on every system).
    std::string Shape() const {
        std::string s = text + (data ? ":" + std::to_string(data) : "");
        if (children.empty()) return s;
        std::vector<std::string> parts;
        for (const auto& c : children)
            parts.push_back(c->Shape());
        std::sort(parts.begin(), parts.end());
        s += "(";
        for (std::size_t i = 0; i < parts.size(); ++i)
            s += (i ? "," : "") + parts[i];
        return s + ")";
    }
};

class FakeTree : public AddingTree {
  public:
    explicit FakeTree(std::string lists) : lists_(std::move(lists)) { root.text = "Lists"; }
    static FakeNode* N(Node n) { return static_cast<FakeNode*>(n); }
    std::string LibraryPath(Node node) override {
        std::string p;
        for (FakeNode* n = N(node); n && n != &root; n = n->parent)
            p = "\\" + n->text + p;
        return lists_ + p;
    }
    bool IsElementNode(Node node) override { return N(node)->element; }
    Node Parent(Node node) override { return N(node)->parent; }
    bool IsDeleted(Node node) override { return N(node) == deleted; }
    bool HasChildren(Node node) override { return !N(node)->children.empty(); }
    Node AddListNode(Node parent, const std::string& name) override { return N(parent)->Add(name, false); }
    void AddElementNode(Node parent, const std::string& name, std::int32_t data) override {
        N(parent)->Add(name, true)->data = data;
    }
    void RemoveListNode(Node node) override {
        removed.push_back(N(node)->text);
        TPList parent(LibraryPath(N(node)->parent), 0, kKindUnclassified, 0);
        parent.DeleteElementByName(N(node)->text, 0);
        auto& siblings = N(node)->parent->children;
        std::erase_if(siblings, [&](const auto& c) { return c.get() == N(node); });
    }
    void DeleteChildren(Node node) override { N(node)->children.clear(); }
    void ChildrenAdded(Node node) override { N(node)->folderPicture = true; }
    int FilterAddedFile(std::string& name) override {
        if (name.find("skip-me") != std::string::npos) return 2;
        if (name.find("swap-me") != std::string::npos) {
            name = "C:\\swapped.mp3";
            return 1;
        }
        return 0;
    }

    FakeNode root;
    FakeNode* deleted = nullptr;
    std::vector<std::string> removed;

  private:
    std::string lists_;
};

class FileAddingTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Write(L("_Lists"), "[List]\r\n");
        Write(L("dirinfo.di"), "[List]\r\n1=Mix\r\n");
        Write(L("Mix"), "[List]\r\n1=Old\r\n\r\n[Old]\r\nPath=C:\\old.mp3\r\n");
        tree = std::make_unique<FakeTree>(lists);
        mix = tree->root.Add("Mix", false);
        old = mix->Add("Old", true);
        context.kinds.extensions = {"MP3", "OGG", "M3U", "PLS"};
        context.kinds.contentTypes = {"AUDIO/MPEG"};
        // music/ a.mp3, notes.txt, set.m3u, rock/ b.mp3, deep/ c.ogg, empty/ x.txt
        music = prog + "\\music";
        for (const auto& d : {"", "\\rock", "\\rock\\deep", "\\empty"})
            Mkdir(music + d);
        for (const auto& f :
             {"\\a.mp3", "\\notes.txt", "\\rock\\b.mp3", "\\rock\\deep\\c.ogg", "\\empty\\x.txt"})
            Write(music + f, "x");
        Write(music + "\\set.m3u", "#EXTINF:60,From Set\r\nrock\\b.mp3\r\nextra.mp3\r\n");
    }
    std::vector<std::string> ListValues(const std::string& file) {
        plist::ProfileFile ini;
        EXPECT_TRUE(ini.Load(file));
        std::vector<std::string> out;
        for (const auto& [k, v] : ini.SectionPairs("List"))
            out.push_back(v);
        return out;
    }
    std::vector<std::string> SortedValues(const std::string& file) {
        auto v = ListValues(file);
        std::sort(v.begin(), v.end());
        return v;
    }
    std::unique_ptr<FakeTree> tree;
    FakeNode* mix = nullptr;
    FakeNode* old = nullptr;
    AddingContext context;
    std::string music;
};

TEST_F(FileAddingTest, GivenNamesPassThePlayableTestAndBecomeElementsWrittenOnce) {
    AddingOptions o;
    const std::vector<std::string> names = {"C:\\x\\song.mp3",
                                            "C:\\x\\readme.txt",
                                            "http://h/stream Content Type: audio/mpeg",
                                            "http://h/page Content Type: text/html",
                                            "C:\\y\\SONG.MP3.skip-me.mp3",
                                            "C:\\swap-me.mp3",
                                            "C:\\z\\song.mp3"};
    EXPECT_EQ(AddNames(*tree, old, names, o, context), 0) << "an element node adds to its list";
    EXPECT_EQ(mix->Shape(), "Mix(0song.mp3,Old,song.mp3,stream,swapped.mp3)");
    EXPECT_TRUE(mix->folderPicture);
    EXPECT_EQ(ListValues(L("Mix")),
              (std::vector<std::string>{"Old", "song.mp3", "stream", "swapped.mp3", "0song.mp3"}));
    TPList reread(L("Mix"), 0, kKindUnclassified, 0);
    EXPECT_EQ(reread.elements[2].Path, "http://h/stream Content Type: audio/mpeg");

    o.namesFromCaller = false;
    EXPECT_EQ(AddNames(*tree, mix, {"http://h/other Content Type: audio/mpeg"}, o, context), -1)
        << "content types count only for names from a caller";
    tree->deleted = mix;
    EXPECT_EQ(AddNames(*tree, mix, {"C:\\q.mp3"}, o, context), -1) << "a target being deleted";
}

TEST_F(FileAddingTest, FoldersGiveTheirFilesFlatOrTheirTreeAsSubLists) {
    AddingOptions flat;
    EXPECT_EQ(AddNames(*tree, mix, {music}, flat, context), 0);
    EXPECT_EQ(mix->Shape(), "Mix(From Set:60000,Old,a.mp3,extra.mp3)")
        << "own files only; the playlist imported";

    AddingOptions replace;
    replace.recurse = true;
    replace.replace = true;
    EXPECT_EQ(AddNames(*tree, mix, {music + "\\rock"}, replace, context), 0);
    EXPECT_EQ(mix->Shape(), "Mix(b.mp3,c.ogg)");
    EXPECT_EQ(SortedValues(L("Mix")), (std::vector<std::string>{"b.mp3", "c.ogg"}));

    AddingOptions kept;
    kept.keepStructure = true; // decides alone: recurse is off
    EXPECT_EQ(AddNames(*tree, mix, {music + "\\"}, kept, context), 0);
    EXPECT_EQ(mix->Shape(),
              "Mix(b.mp3,c.ogg,music(a.mp3,rock(b.mp3,deep(c.ogg)),set(From Set:60000,extra.mp3)))")
        << "a list file became a folder; the empty folder left no sub-list; the playlist is a list of its "
           "own";
    EXPECT_EQ(tree->removed, (std::vector<std::string>{"empty"}));
    EXPECT_EQ(ListValues(L("Mix\\dirinfo.di")), (std::vector<std::string>{"music"}));
    EXPECT_EQ(SortedValues(L("Mix\\_Mix")), (std::vector<std::string>{"b.mp3", "c.ogg"}));
    EXPECT_EQ(SortedValues(L("Mix\\music\\dirinfo.di")), (std::vector<std::string>{"rock", "set"}));
    EXPECT_EQ(ListValues(L("Mix\\music\\_music")), (std::vector<std::string>{"a.mp3"}));
    EXPECT_EQ(ListValues(L("Mix\\music\\rock\\deep")), (std::vector<std::string>{"c.ogg"}));
    EXPECT_EQ(SortedValues(L("Mix\\music\\set")), (std::vector<std::string>{"From Set", "extra.mp3"}));

    EXPECT_EQ(AddNames(*tree, mix, {music + "\\empty"}, kept, context), -1)
        << "a folder with nothing playable leaves no sub-list";
    EXPECT_EQ(ListValues(L("Mix\\dirinfo.di")), (std::vector<std::string>{"music"}));
}

TEST_F(FileAddingTest, TheFolderPageSkipsPlaylistsAndFolderNamesFollowTheirPaths) {
    const auto files = PlayableFolderFiles(music, true, context.kinds);
    EXPECT_EQ(files.size(), 4u) << "a.mp3, set.m3u, b.mp3, c.ogg";
    AddingOptions page;
    page.fromFolderPage = true;
    EXPECT_EQ(AddNames(*tree, mix, files, page, context), 0);
    EXPECT_EQ(mix->children.size(), 4u) << "Old and three files, no playlist entries";
    EXPECT_TRUE(IsPlayableName("x.Mp3", context.kinds, false));
    EXPECT_TRUE(IsPlayableName("mp3", context.kinds, false)) << "a name without a dot is its own extension";
    EXPECT_FALSE(IsPlayableName("x.wav", context.kinds, true));
}

TEST_F(FileAddingTest, TheOpenDialogsChoiceIsAddedByItsPage) {
    DialogChoice files; // the file page: no extension test
    files.files = {music + "\\notes.txt", music + "\\a.mp3", music + "\\set.m3u"};
    EXPECT_EQ(AddChoice(*tree, old, files, {}, context), 0) << "an element node adds to its list";
    EXPECT_EQ(mix->Shape(), "Mix(From Set:60000,Old,a.mp3,extra.mp3,notes.txt)")
        << "a chosen playlist is imported";

    DialogChoice flat; // the folder page without "Keep Structure"
    flat.mode = kFolderPage;
    flat.folder = music;
    flat.recurse = true;
    AddingOptions replace;
    replace.replace = true;
    EXPECT_EQ(AddChoice(*tree, mix, flat, replace, context), 0);
    EXPECT_EQ(mix->Shape(), "Mix(a.mp3,b.mp3,c.ogg)") << "playable files of the whole tree, no playlist";
    EXPECT_EQ(SortedValues(L("Mix")), (std::vector<std::string>{"a.mp3", "b.mp3", "c.ogg"}));

    DialogChoice kept = flat; // "Keep Structure" decides alone
    kept.recurse = false;
    kept.keepStructure = true;
    kept.folder = music + "\\rock";
    EXPECT_EQ(AddChoice(*tree, mix, kept, replace, context), 0);
    EXPECT_EQ(mix->Shape(), "Mix(rock(b.mp3,deep(c.ogg)))") << "replace emptied the target first";
    EXPECT_EQ(ListValues(L("Mix\\dirinfo.di")), (std::vector<std::string>{"rock"}));
    EXPECT_TRUE(SortedValues(L("Mix\\_Mix")).empty());

    kept.folder = music + "\\empty";
    EXPECT_EQ(AddChoice(*tree, mix, kept, {}, context), -1) << "nothing playable: no sub-list";
    EXPECT_EQ(mix->Shape(), "Mix(rock(b.mp3,deep(c.ogg)))");
}

} // namespace
} // namespace zul::library
