// The library tree as the element list sees it: the tree's items are the
// nodes the list shows, moves and renames.
#pragma once

#include <functional>

#include "library/element_tree_win.h"
#include "library/plist_tree_win.h"

class TreeElements : public ElementTree {
  public:
    explicit TreeElements(TPListTree& tree) : tree_(tree) {}

    std::vector<Node> Children(Node node) override;
    std::string Text(Node node) override { return tree_.Text(node); }
    void SetText(Node node, const std::string& text) override;
    int Image(Node node) override { return tree_.Image(node); }
    HIMAGELIST Images() override { return TreeView_GetImageList(tree_.Handle(), TVSIL_NORMAL); }
    int Level(Node node) override { return tree_.Level(node); }
    Node Parent(Node node) override { return tree_.Parent(node); }
    bool IsNetwork(Node node) override { return tree_.IsNetworkNode(node) == 1; }
    bool IsElement(Node node) override;
    std::int64_t PlayLength(Node node) override;
    Node PlayingNode() override { return tree_.playingNode; }
    bool IsDeleted(Node node) override { return tree_.DeletedNodes().IsDeleted(node, false); }
    std::string LibraryPath(Node node) override { return tree_.GetNodePath(node); }
    void FillChildren(Node node) override { (void)tree_.FillNodeChildren(node); }
    void ExpandNetworkNode(Node node, int level) override {
        bool done = false;
        tree_.ExpandNetworkNode(node, level, done);
    }
    void RefreshNodeIcons(Node node) override { tree_.RefreshNodeIcons(node); }
    void RepaintNodes() override;
    void ChildrenChanged(Node node) override;
    Node MoveChild(Node parent, int from, int to) override;
    void Play(Node node) override {
        if (onPlay) onPlay(node);
    }
    void SetStopFlag(bool stop) override { tree_.SetStopFlag(stop); }
    bool StopFlag() override { return tree_.StopFlag(); }
    HANDLE OperationsLock() override { return tree_.OperationsLock(); }
    int WorkerCount() override { return tree_.WorkerCount(); }
    void AddWorkers(int delta) override { tree_.AddWorkers(delta); }

    // Plays a node from the element list (the assembly gives the player).
    std::function<void(Node)> onPlay;

  private:
    TPListTree& tree_;
};
