// The Explore submenus of the library menu and the player menu: the library
// below a node, filled from the library tree only when a submenu opens (its
// owner window passes WM_INITMENUPOPUP on). A submenu below the top one
// starts with an entry that plays its own node; a node with children opens
// the same way, one without plays itself when chosen. A submenu lists at most
// 72 children. Main thread only; the handles live until the menu is rebuilt.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <vector>

class TPListTree;

class TExploreMenu {
  public:
    // Command ids of the entries; apart from every other item id of the menus.
    static constexpr UINT kFirstCommand = 0x6000;
    static constexpr int kMaxEntries = 72;

    explicit TExploreMenu(TPListTree& tree) : tree_(tree) {}

    // Forgets every submenu and entry (the menu they belonged to is rebuilt).
    void Reset();
    // The top submenu for a node, with one separator until it is opened.
    [[nodiscard]] HMENU MakeTop(HTREEITEM node);
    // Fills a submenu of this explorer anew; false for any other menu.
    bool Fill(HMENU submenu);
    [[nodiscard]] bool Owns(UINT command) const;
    // The node an entry plays; null when it is none of this explorer's or its
    // node has gone meanwhile.
    [[nodiscard]] HTREEITEM NodeOf(UINT command) const;

  private:
    struct Sub {
        HTREEITEM node;
        bool top;
    };
    HMENU MakeSub(HTREEITEM node, bool top);
    UINT CommandFor(HTREEITEM node);

    TPListTree& tree_;
    std::map<HMENU, Sub> subs_;
    std::vector<HTREEITEM> commands_;
};
