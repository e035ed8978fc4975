// What the element list asks of the library tree: the nodes it lists are the
// tree's items, and every question and change goes through the tree on the
// main thread. The library tree answers these; a test can answer them too.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ElementTree {
  public:
    using Node = HTREEITEM;
    virtual ~ElementTree() = default;

    [[nodiscard]] virtual std::vector<Node> Children(Node node) = 0;
    [[nodiscard]] virtual std::string Text(Node node) = 0;
    virtual void SetText(Node node, const std::string& text) = 0;
    // The node's picture in Images(); -1 for none.
    [[nodiscard]] virtual int Image(Node node) = 0;
    [[nodiscard]] virtual HIMAGELIST Images() = 0;
    // 0 for the roots ("Root List", "Network").
    [[nodiscard]] virtual int Level(Node node) = 0;
    [[nodiscard]] virtual Node Parent(Node node) = 0;
    // Below the "Network" root (another user's lists, a link).
    [[nodiscard]] virtual bool IsNetwork(Node node) = 0;
    // An element of a list (not a folder or a list).
    [[nodiscard]] virtual bool IsElement(Node node) = 0;
    // The play length in ms kept with the node (a local element is measured
    // once from its list); 0 or -1 when unknown.
    [[nodiscard]] virtual std::int64_t PlayLength(Node node) = 0;
    [[nodiscard]] virtual Node PlayingNode() = 0;
    // The node is being deleted or is gone: no pointer to it may be used.
    [[nodiscard]] virtual bool IsDeleted(Node node) = 0;
    // The node's path in the library (".\Lists\..." or ".\Network\...").
    [[nodiscard]] virtual std::string LibraryPath(Node node) = 0;
    // Makes the children of a node of the user's library.
    virtual void FillChildren(Node node) = 0;
    // Worker thread: loads the children of another user's node (of that tree
    // level) from the peer; the nodes themselves are made on the main thread.
    // A set stop flag makes a read under way give up.
    virtual void ExpandNetworkNode(Node node, int level) = 0;
    // Loads the custom icons of the node and of its children still waiting
    // for theirs.
    virtual void RefreshNodeIcons(Node node) = 0;
    // The tree's pictures changed: it is drawn anew.
    virtual void RepaintNodes() = 0;
    // The node's entries changed in the library (files were added): its
    // children are made anew from it.
    virtual void ChildrenChanged(Node node) = 0;
    // Moves the child at index from so that it ends at index to; the node
    // it is there (the tree may have made it anew), null when it did not move.
    virtual Node MoveChild(Node parent, int from, int to) = 0;
    // Plays the node from its start (an element: that element of its list).
    virtual void Play(Node node) = 0;
    // A new request of the list: work under way for an older one gives up.
    virtual void SetStopFlag(bool stop) = 0;
    [[nodiscard]] virtual bool StopFlag() = 0;
    // The views' operations lock: an auto-reset event, made signalled, that a
    // view's worker holds while it walks the tree's nodes (one at a time).
    [[nodiscard]] virtual HANDLE OperationsLock() = 0;
    // How many of the views' workers run (main thread); the views start no
    // worker while it is above 0.
    [[nodiscard]] virtual int WorkerCount() = 0;
    virtual void AddWorkers(int delta) = 0;
};
