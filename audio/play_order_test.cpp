// The play order of tree and list mode on a small in-memory tree: walks,
// the bounds of the play list, filling on the way, shuffle with a scripted
// random source, loop targets and deleted nodes.

#include "audio/play_order.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using zul::audio::PlayNode;
using zul::audio::PlayNodeProbe;
using zul::audio::TreePlayOrder;

// A tree whose containers hold children that are loaded only on FillChildren.
class FakeTree final : public zul::audio::PlayTree {
  public:
    struct Node {
        std::string name;
        Node* parent = nullptr;
        bool container = false;
        bool loaded = false;
        std::vector<std::unique_ptr<Node>> children; // loaded ones
        std::vector<std::string> pending;            // leaf names FillChildren loads
    };

    Node* AddRoot(const std::string& name) {
        roots_.push_back(std::make_unique<Node>());
        roots_.back()->name = name;
        roots_.back()->container = true;
        roots_.back()->loaded = true;
        return roots_.back().get();
    }
    Node* Add(Node* parent, const std::string& name, bool container = false) {
        auto n = std::make_unique<Node>();
        n->name = name;
        n->parent = parent;
        n->container = container;
        n->loaded = !container;
        parent->children.push_back(std::move(n));
        return parent->children.back().get();
    }
    // A list with leaf elements, loaded now or on its first fill.
    Node* AddList(Node* parent, const std::string& name, std::vector<std::string> elems, bool loaded) {
        Node* list = Add(parent, name, true);
        if (loaded) {
            for (const auto& e : elems)
                Add(list, e);
            list->loaded = true;
        } else {
            list->pending = std::move(elems);
        }
        return list;
    }
    void Delete(Node* n) {
        deleted_.insert(Ref(n));
        auto& siblings = n->parent->children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == n) {
                graveyard_.push_back(std::move(*it)); // the memory stays, as a freed tree node's address may
                siblings.erase(it);
                break;
            }
    }
    static PlayNode Ref(const Node* n) { return reinterpret_cast<PlayNode>(n); }
    static Node* N(PlayNode p) { return reinterpret_cast<Node*>(p); }
    Node* Find(const std::string& name) {
        for (int i = 0; i < NodeCount(); ++i)
            if (N(NodeAt(i))->name == name) return N(NodeAt(i));
        return nullptr;
    }

    std::vector<std::string> filled;

    int NodeCount() override { return static_cast<int>(Flat().size()); }
    PlayNode NodeAt(int position) override { return Ref(Flat().at(static_cast<std::size_t>(position))); }
    int PositionOf(PlayNode node) override {
        const auto flat = Flat();
        for (std::size_t i = 0; i < flat.size(); ++i)
            if (Ref(flat[i]) == node) return static_cast<int>(i);
        return -1;
    }
    int Level(PlayNode node) override {
        int level = 0;
        for (Node* n = N(node)->parent; n; n = n->parent)
            ++level;
        return level;
    }
    PlayNode Parent(PlayNode node) override { return Ref(N(node)->parent); }
    int ChildCount(PlayNode node) override { return static_cast<int>(N(node)->children.size()); }
    PlayNode ChildAt(PlayNode node, int index) override {
        return Ref(N(node)->children.at(static_cast<std::size_t>(index)).get());
    }
    bool IsContainer(PlayNode node) override { return N(node)->container; }
    PlayNodeProbe Probe(PlayNode node) override {
        const Node* n = N(node);
        return {!n->container, !n->children.empty() || !n->pending.empty()};
    }
    bool IsNetwork(PlayNode node) override {
        const Node* n = N(node);
        while (n->parent)
            n = n->parent;
        return n->name == "Network";
    }
    bool IsDeleted(PlayNode node) override { return deleted_.count(node) != 0 && PositionOf(node) < 0; }
    void FillChildren(PlayNode node) override {
        Node* n = N(node);
        filled.push_back(n->name);
        for (const auto& e : n->pending)
            Add(n, e);
        n->pending.clear();
        n->loaded = true;
    }

  private:
    std::vector<Node*> Flat() const {
        std::vector<Node*> out;
        auto walk = [&](auto&& self, Node* n) -> void {
            out.push_back(n);
            for (auto& c : n->children)
                self(self, c.get());
        };
        for (auto& r : roots_)
            walk(walk, r.get());
        return out;
    }
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::set<PlayNode> deleted_;
};

// Random indexes from a script (0 when it runs out); each draw records its count.
struct ScriptedRandom {
    std::deque<int> answers;
    std::vector<int> counts;
    int operator()(int count) {
        counts.push_back(count);
        if (answers.empty()) return 0;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Root List / Music / {Rock: r1 r2 r3, Jazz (not loaded): j1 j2, Empty (no entries)}, Solo
// Network / Link (not loaded: s1)
struct Library {
    FakeTree tree;
    FakeTree::Node* root = tree.AddRoot("Root List");
    FakeTree::Node* music = tree.Add(root, "Music", true);
    FakeTree::Node* rock = tree.AddList(music, "Rock", {"r1", "r2", "r3"}, true);
    FakeTree::Node* jazz = tree.AddList(music, "Jazz", {"j1", "j2"}, false);
    FakeTree::Node* empty = tree.AddList(music, "Empty", {}, false);
    FakeTree::Node* solo = tree.Add(root, "Solo");
    FakeTree::Node* network = tree.AddRoot("Network");
    FakeTree::Node* link = tree.AddList(network, "Link", {"s1"}, false);
    ScriptedRandom random;
    int lastPlayedPos = -1;
    TreePlayOrder order{tree, [this](int n) { return random(n); }};

    Library() {
        music->loaded = true;
        order.SetLastPlayedPos([this] { return lastPlayedPos; });
    }
    // Names of the nodes the steps play, until a step finds none or max steps.
    std::vector<std::string> Play(int direction, int max = 12) {
        std::vector<std::string> out;
        for (int i = 0; i < max; ++i) {
            const PlayNode n = order.Step(direction);
            if (n == 0) break;
            out.push_back(FakeTree::N(n)->name);
        }
        return out;
    }
    static std::vector<std::string> Names(const std::vector<PlayNode>& nodes) {
        std::vector<std::string> out;
        for (PlayNode n : nodes)
            out.push_back(FakeTree::N(n)->name);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST(TreePlayOrder, WalksThePlayListInTreeOrderWithinItsBounds) {
    struct Case {
        const char* what;
        std::string start;
        bool loop;
        int steps;
        Names played;
    };
    const Case cases[] = {
        // Unloaded lists are filled as the walk reaches them; an empty one is passed over.
        {"a folder to its end", "Music", false, 12, {"r1", "r2", "r3", "j1", "j2"}},
        {"a folder looping", "Music", true, 7, {"r1", "r2", "r3", "j1", "j2", "r1", "r2"}},
        {"one list to its end, never the next list", "Rock", false, 12, {"r1", "r2", "r3"}},
        {"an element started in the middle of its list", "r2", false, 12, {"r2", "r3"}},
        {"an element started, looping inside its list", "r2", true, 5, {"r2", "r3", "r1", "r2", "r3"}},
        {"the library root, leaving before the network root",
         "Root List",
         false,
         12,
         {"r1", "r2", "r3", "j1", "j2", "Solo"}},
        {"a lone element at the top level", "Solo", false, 12, {"Solo"}},
        {"a link: another user's lists are not filled by a walk", "Link", false, 12, {}},
    };
    for (const auto& c : cases) {
        Library lib;
        lib.order.SetLoop(c.loop);
        ASSERT_EQ(lib.order.Start(FakeTree::Ref(lib.tree.Find(c.start))).result, 0) << c.what;
        EXPECT_EQ(lib.Play(+1, c.steps), c.played) << c.what;
        if (c.start == "Link") {
            EXPECT_TRUE(lib.tree.filled.empty()) << c.what;
        }
    }
}

TEST(TreePlayOrder, StepsBackAndLoopsToTheLastNode) {
    Library lib;
    ASSERT_EQ(lib.order.Start(FakeTree::Ref(lib.rock)).result, 0);
    EXPECT_EQ(lib.Play(+1, 3), (Names{"r1", "r2", "r3"}));
    EXPECT_EQ(lib.Play(-1), (Names{"r2", "r1"}));
    lib.order.SetLoop(true);
    // Back from the first element with loop on: the far end of the play list.
    EXPECT_EQ(lib.Play(-1, 2), (Names{"r3", "r2"}));
    EXPECT_EQ(FakeTree::N(lib.order.LoopTarget(+1))->name, "r1");
    EXPECT_EQ(FakeTree::N(lib.order.LoopTarget(-1))->name, "r3");
}

TEST(TreePlayOrder, StartRefusesTheNetworkRootAndTurnsShuffleOffUnderIt) {
    Library lib;
    lib.order.SetShuffle(true, false);
    auto r = lib.order.Start(FakeTree::Ref(lib.network));
    EXPECT_EQ(r.result, -1);
    EXPECT_TRUE(lib.order.Shuffle());
    EXPECT_EQ(lib.order.PlayRoot(), 0u);

    r = lib.order.Start(FakeTree::Ref(lib.link));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.shuffleSwitchedOff);
    EXPECT_FALSE(lib.order.Shuffle());
    EXPECT_EQ(r.playRootIndex, 0);

    EXPECT_EQ(lib.order.Start(FakeTree::Ref(lib.jazz)).playRootIndex, 1);
}

TEST(TreePlayOrder, ShuffleOnWhilePlayingPutsTheCurrentNodeLast) {
    Library lib;
    FakeTree::Node* list = lib.tree.AddList(lib.root, "Five", {"e1", "e2", "e3", "e4", "e5"}, true);
    ASSERT_EQ(lib.order.Start(FakeTree::Ref(list)).result, 0);
    ASSERT_EQ(lib.Play(+1, 2), (Names{"e1", "e2"}));

    // The other four are e3 e4 e5 e1 as the walks collect them; the script
    // draws the third, then the first, then the second, then the last.
    lib.random.answers = {2, 0, 0, 0};
    lib.order.SetShuffle(true, true);
    EXPECT_EQ(lib.random.counts, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(Library::Names(lib.order.ShuffleOrder()), (Names{"e5", "e3", "e4", "e1", "e2"}));
    EXPECT_EQ(lib.Play(+1), (Names{"e5", "e3", "e4", "e1", "e2"}));
    EXPECT_EQ(lib.order.ShuffleCursor(), 4); // stays at the end without loop

    lib.order.SetLoop(true);
    EXPECT_EQ(lib.Play(+1, 2), (Names{"e5", "e3"}));
    EXPECT_EQ(lib.Play(-1, 2), (Names{"e5", "e2"})); // back past the start: the last entry
}

TEST(TreePlayOrder, ShuffledStartOfAnElementPlaysItFirst) {
    Library lib;
    lib.order.SetShuffle(true, false);
    lib.random.answers = {1, 0};
    ASSERT_EQ(lib.order.Start(FakeTree::Ref(lib.tree.Find("r2"))).result, 0);
    EXPECT_EQ(Library::Names(lib.order.ShuffleOrder()), (Names{"r2", "r1", "r3"}));

    // A folder: its unloaded lists are filled, the empty one gives nothing.
    Library folder;
    folder.order.SetShuffle(true, false);
    ASSERT_EQ(folder.order.Start(FakeTree::Ref(folder.music)).result, 0);
    EXPECT_EQ(folder.order.ShuffleOrder().size(), 5u);
    EXPECT_EQ(folder.tree.filled, (Names{"Jazz"}));

    Library nothing;
    nothing.order.SetShuffle(true, false);
    EXPECT_EQ(nothing.order.Start(FakeTree::Ref(nothing.empty)).result, -1);
}

TEST(TreePlayOrder, DeletedNodesAreSkippedOrContinuedFromTheirPosition) {
    // Started on an element: the step goes on with the node now at its place.
    Library lib;
    ASSERT_EQ(lib.order.Start(FakeTree::Ref(lib.tree.Find("r1"))).result, 0);
    ASSERT_EQ(lib.Play(+1, 2), (Names{"r1", "r2"}));
    lib.lastPlayedPos = 1;
    lib.tree.Delete(lib.tree.Find("r2"));
    EXPECT_EQ(lib.Play(+1), (Names{"r3"}));

    // The whole list started: nothing to go on from, also with loop on.
    Library whole;
    whole.order.SetLoop(true);
    ASSERT_EQ(whole.order.Start(FakeTree::Ref(whole.rock)).result, 0);
    ASSERT_EQ(whole.Play(+1, 2), (Names{"r1", "r2"}));
    whole.lastPlayedPos = 1;
    whole.tree.Delete(whole.tree.Find("r2"));
    EXPECT_EQ(whole.Play(+1), Names{});

    // Shuffled: a deleted entry of the order is passed over.
    Library shuffled;
    shuffled.order.SetShuffle(true, false);
    ASSERT_EQ(shuffled.order.Start(FakeTree::Ref(shuffled.rock)).result, 0);
    ASSERT_EQ(Library::Names(shuffled.order.ShuffleOrder()), (Names{"r1", "r2", "r3"}));
    shuffled.tree.Delete(shuffled.tree.Find("r2"));
    EXPECT_EQ(shuffled.Play(+1), (Names{"r1", "r3"}));
}

TEST(ListPlayOrder, StartsAtTheNamedElement) {
    auto makeList = [](bool loop) {
        auto list = std::make_unique<TPList>();
        for (const char* n : {"a", "b", "c", "d"}) {
            TPListElem e;
            e.Name = n;
            list->playOrder.push_back(e);
        }
        list->loopFlag = loop ? 1 : 0;
        return list;
    };
    auto names = [](TPList& l, int count) {
        Names out;
        TPListElem e;
        for (int i = 0; i < count && l.GetNextElement(e) == 0; ++i)
            out.push_back(e.Name);
        return out;
    };
    struct Case {
        std::string start;
        bool shuffled;
        Names next;
    };
    const Case cases[] = {
        {"c", false, {"c", "d"}},           {"c", true, {"c", "d", "a", "b"}}, {"zz", false, {}},
        {"zz", true, {"a", "b", "c", "d"}}, {"", false, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        auto list = makeList(false);
        zul::audio::StartListAt(*list, c.start, c.shuffled);
        EXPECT_EQ(names(*list, 8), c.next) << c.start << " shuffled " << c.shuffled;
    }
}

} // namespace
