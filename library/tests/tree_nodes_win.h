// What the library tree's window tests ask of its nodes, and the pointer
// input that selects one.
#pragma once

#include "library/plist_tree_win.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::library::testing {

// An element list that only remembers the node it was asked to show.
class ViewStandIn : public PListViewLink {
  public:
    void ShowNode(HTREEITEM node, bool) override { shown = node; }
    void ShowNodeThenExpand(HTREEITEM) override {}
    HTREEITEM ShownNode() const override { return shown; }
    bool HasPendingAction() const override { return false; }
    void PlayingNodeChanged(HTREEITEM) override {}
    HTREEITEM shown = nullptr;
};

inline HTREEITEM Child(const TPListTree& tree, HTREEITEM parent, const std::string& text) {
    for (HTREEITEM c = tree.FirstChild(parent); c; c = tree.NextSibling(c))
        if (tree.Text(c) == text) return c;
    return nullptr;
}

inline std::vector<std::string> Children(const TPListTree& tree, HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM c = tree.FirstChild(parent); c; c = tree.NextSibling(c))
        out.push_back(tree.Text(c));
    return out;
}

inline bool Expanded(const TPListTree& tree, HTREEITEM node) {
    return (TreeView_GetItemState(tree.Handle(), node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The screen point in the middle of the node's text, as xdotool takes it.
inline std::string At(const TPListTree& tree, HTREEITEM node) {
    TreeView_EnsureVisible(tree.Handle(), node);
    RECT r{};
    (void)TreeView_GetItemRect(tree.Handle(), node, &r, TRUE);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree.Handle(), &p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// A click on the node, until the tree has selected it.
inline ::testing::AssertionResult Select(const TPListTree& tree, HTREEITEM node) {
    if (auto r = zul::testkit::Xdotool("mousemove " + At(tree, node) + " click 1"); !r) return r;
    return zul::testkit::PumpUntil([&] { return TreeView_GetSelection(tree.Handle()) == node; },
                                   zul::testkit::Bound{10000}, "the node selected by the click");
}

} // namespace zul::library::testing
