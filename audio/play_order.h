// The play order of a play list that is a node of the library tree (tree
// mode), and the start of a list file's play order (list mode).
//
// Tree mode walks the library tree as it is shown: every node in display
// order, parents before their children, containers filled as the walk reaches
// them. The play root is the node the user started; when that node is a single
// element, its list is the start list and play goes on to the end of that list,
// never into the next one. Shuffled, the nodes the walk would reach are drawn
// once into a random order; the node current when shuffle was switched on
// comes last.
//
// The tree is reached only through PlayTree. The caller runs every call of
// this class on the thread that owns the tree's nodes (the front player passes
// its steps to the main thread); the class itself holds no lock. Nodes are
// opaque values that may be freed by the tree at any time between calls: the
// tree answers IsDeleted for them, and a freed node is skipped, never used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playlist/plist.h"

namespace zul::audio {

// A node of the tree; 0 is no node.
using PlayNode = std::uintptr_t;

// What the library says of a node's path (a probe that loads at most the
// first entry).
struct PlayNodeProbe {
    bool singleElement = false; // the path is one element of a list
    bool hasEntries = false;    // folders, lists or elements below it
};

class PlayTree {
  public:
    virtual ~PlayTree() = default;
    // Every node of the tree in display order, loaded children included
    // whether shown or not.
    [[nodiscard]] virtual int NodeCount() = 0;
    [[nodiscard]] virtual PlayNode NodeAt(int position) = 0;
    // -1 for a node that is not in the tree.
    [[nodiscard]] virtual int PositionOf(PlayNode node) = 0;
    // 0 for the roots.
    [[nodiscard]] virtual int Level(PlayNode node) = 0;
    [[nodiscard]] virtual PlayNode Parent(PlayNode node) = 0;
    // Loaded children only.
    [[nodiscard]] virtual int ChildCount(PlayNode node) = 0;
    [[nodiscard]] virtual PlayNode ChildAt(PlayNode node, int index) = 0;
    // Shown as expandable: a folder or list, its children loaded or not.
    [[nodiscard]] virtual bool IsContainer(PlayNode node) = 0;
    [[nodiscard]] virtual PlayNodeProbe Probe(PlayNode node) = 0;
    // Lies under the network root (another user's lists are not filled by a walk).
    [[nodiscard]] virtual bool IsNetwork(PlayNode node) = 0;
    // Freed, or being freed, by the tree.
    [[nodiscard]] virtual bool IsDeleted(PlayNode node) = 0;
    // Loads the children of a container that has none loaded.
    virtual void FillChildren(PlayNode node) = 0;
};

class TreePlayOrder {
  public:
    using RandomIndex = std::function<int(int count)>;

    TreePlayOrder(PlayTree& tree, RandomIndex random);

    // What Start did: -1 refused (the network root, or a shuffled node with
    // nothing to play), else 0; playRootIndex is the node's index among its
    // siblings, shuffleSwitchedOff tells that shuffle went off because the
    // node lies under the network root.
    struct StartResult {
        int result = -1;
        int playRootIndex = -1;
        bool shuffleSwitchedOff = false;
    };
    // Makes the node the play list; the next forward step plays its first
    // element (shuffled: the node itself first when it is a single element).
    StartResult Start(PlayNode node);

    // Shuffle on while playing draws a new order of the nodes around the
    // current one, which comes last. Off, play goes on in tree order from the
    // current node.
    void SetShuffle(bool on, bool playing);
    void SetLoop(bool on) { loop_ = on; }
    [[nodiscard]] bool Shuffle() const { return shuffle_; }
    [[nodiscard]] bool Loop() const { return loop_; }

    // The node to play one step forward (+1) or back (-1), or 0. With loop on
    // the walk starts again at the other end of the play list once. The node
    // found becomes the current node.
    PlayNode Step(int direction);
    // The next or previous node without the loop's new start; it does not
    // become current.
    PlayNode NextNode(int direction);
    // The first (direction +1) or last (-1) node of the play list as seen from
    // the current node: the node play loops to.
    PlayNode LoopTarget(int direction);

    // The position the current node had among its siblings when it was last
    // played; used when the current node was deleted meanwhile.
    void SetLastPlayedPos(std::function<int()> read) { lastPlayedPos_ = std::move(read); }
    void SetCurrent(PlayNode node) { current_ = node; }
    [[nodiscard]] PlayNode Current() const { return current_; }
    [[nodiscard]] PlayNode PlayRoot() const { return playRoot_; }
    [[nodiscard]] PlayNode StartList() const { return startList_; }
    [[nodiscard]] const std::vector<PlayNode>& ShuffleOrder() const { return order_; }
    [[nodiscard]] int ShuffleCursor() const { return cursor_; }
    // The node's index among its parent's children (or among the roots); -1
    // when it is none.
    [[nodiscard]] int IndexAmongSiblings(PlayNode node);

  private:
    PlayNode Walk(PlayNode from, bool include, int direction);
    std::vector<PlayNode> Collect(PlayNode forwardFrom, bool includeFirst, PlayNode backwardFrom);
    void DrawInto(std::vector<PlayNode>& nodes);
    [[nodiscard]] PlayNode FirstChildOrSelf(PlayNode node);
    [[nodiscard]] bool Exists(PlayNode node);

    PlayTree& tree_;
    RandomIndex random_;
    std::function<int()> lastPlayedPos_;
    bool shuffle_ = false;
    bool loop_ = false;
    bool firstStep_ = false;
    PlayNode playRoot_ = 0;
    PlayNode startList_ = 0;
    PlayNode current_ = 0;
    std::vector<PlayNode> order_;
    int cursor_ = -1;
};

// List mode: puts the list's cursor so that the next element it gives is the
// first one named startName. Shuffled, the play order is turned so that the
// element comes first (the entries before it move, in their order, to the
// end); in list order the cursor skips the entries before it (all of them when
// none has the name). An empty name leaves the list alone.
void StartListAt(TPList& list, const std::string& startName, bool shuffled);

} // namespace zul::audio
