#include "library/explore_menu_win.h"

#include "library/plist_tree_win.h"

#include <string>

namespace {

// A node's text as a menu caption: "&" would underline the next letter.
std::string Caption(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

} // namespace

void TExploreMenu::Reset() {
    subs_.clear();
    commands_.clear();
}

HMENU TExploreMenu::MakeSub(HTREEITEM node, bool top) {
    HMENU sub = CreatePopupMenu();
    // One separator, so that the item shows its submenu arrow before it is filled.
    AppendMenuA(sub, MF_SEPARATOR, 0, nullptr);
    subs_[sub] = {node, top};
    return sub;
}

HMENU TExploreMenu::MakeTop(HTREEITEM node) {
    return MakeSub(node, true);
}

UINT TExploreMenu::CommandFor(HTREEITEM node) {
    commands_.push_back(node);
    return kFirstCommand + static_cast<UINT>(commands_.size() - 1);
}

bool TExploreMenu::Fill(HMENU submenu) {
    const auto it = subs_.find(submenu);
    if (it == subs_.end()) return false;
    const Sub sub = it->second;
    const HTREEITEM node = sub.node;
    if (!node || !tree_.Contains(node) || tree_.DeletedNodes().IsDeleted(node, false)) return true;
    // The node's children are made present first.
    if (tree_.IsNetworkNode(node) == 1) {
        const int level = tree_.Level(node);
        bool done = false;
        if (level > 0 && !tree_.FirstChild(node)) tree_.ExpandNetworkNode(node, level, done);
    } else {
        (void)tree_.FillNodeChildren(node);
    }
    if (!tree_.Contains(node)) return true;

    // The new entries go after the old ones, which go last, so the submenu is
    // never empty while it is on screen.
    const int old = GetMenuItemCount(submenu);
    if (!sub.top) {
        AppendMenuA(submenu, MF_STRING, CommandFor(node), Caption(tree_.Text(node)).c_str());
        AppendMenuA(submenu, MF_SEPARATOR, 0, nullptr);
    }
    int index = 0;
    for (HTREEITEM child = tree_.FirstChild(node); child && index < kMaxEntries;
         child = tree_.NextSibling(child), ++index) {
        const std::string caption = Caption(tree_.Text(child));
        if (tree_.ShowsChildren(child))
            AppendMenuA(submenu, MF_POPUP, reinterpret_cast<UINT_PTR>(MakeSub(child, false)),
                        caption.c_str());
        else
            AppendMenuA(submenu, MF_STRING, CommandFor(child), caption.c_str());
    }
    for (int i = 0; i < old; ++i) {
        // A submenu of an old entry goes with it; its record is dropped.
        if (HMENU gone = GetSubMenu(submenu, 0)) subs_.erase(gone);
        DeleteMenu(submenu, 0, MF_BYPOSITION);
    }
    return true;
}

bool TExploreMenu::Owns(UINT command) const {
    return command >= kFirstCommand && command - kFirstCommand < commands_.size();
}

HTREEITEM TExploreMenu::NodeOf(UINT command) const {
    if (!Owns(command)) return nullptr;
    const HTREEITEM node = commands_[command - kFirstCommand];
    if (!tree_.Contains(node) || tree_.DeletedNodes().IsDeleted(node, false)) return nullptr;
    return node;
}
