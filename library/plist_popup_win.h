// TPListPopupMenu: the library popup menu of the tree and the element list,
// built anew from library/popup_rules.h for the command node each time it
// opens or a key is offered to it. Its short cuts are the views' keyboard
// commands; a key it does not take may still open a list through the list
// short cuts of ShortCuts.ini. Items whose command this program does not
// carry out (no window or hook for it yet) stay disabled. Its Explore item
// opens the library below the command node (library/explore_menu_win.h).
// Main thread only.
#pragma once

#include "library/explore_menu_win.h"
#include "library/list_shortcuts.h"
#include "library/popup_rules.h"
#include "library/tree_edit_win.h"

#include <functional>
#include <string>
#include <vector>

class TPListPopupMenu {
  public:
    TPListPopupMenu(TPListTree& tree, TPListTreeEdit& edit);
    ~TPListPopupMenu();
    TPListPopupMenu(const TPListPopupMenu&) = delete;
    TPListPopupMenu& operator=(const TPListPopupMenu&) = delete;

    // Commands that live elsewhere; an unset one leaves its item disabled.
    std::function<void(int sortKind)> sort;
    std::function<void()> showPreferences;
    std::function<void()> showNetworkPanel;
    std::function<void(HTREEITEM)> editId3Tag;
    // Opens a list by its library path and plays it (a list short cut).
    std::function<void(const std::string&)> openList;
    // The pane's layout as the Playlist Options items show it, and their
    // commands (the three window toggles and the linked tree-list).
    std::function<void(zul::library::MenuContext&)> describeLayout;
    std::function<void(zul::library::LibraryCommand)> togglePane;

    // Rebuilds the items for the command node.
    void Prepare();
    // Prepares, shows the menu at a screen point and runs the chosen item.
    void Popup(int x, int y);
    // The item whose short cut the key is, clicked (a disabled one does
    // nothing); true when an item matched.
    bool ExecuteShortCut(int key, unsigned shift);
    // The views' key handler: the menu first, then the local list short cuts.
    bool HandleKey(int key, unsigned shift);
    void Run(zul::library::LibraryCommand command);
    // Runs the item of a menu id as a click on it does (0: none).
    void RunItem(UINT id);
    // Fills an Explore submenu of the prepared menu as it opens; false for
    // another menu.
    bool FillExploreMenu(HMENU submenu);
    [[nodiscard]] bool Available(zul::library::LibraryCommand command) const;

    [[nodiscard]] HMENU Handle() const { return menu_; }
    [[nodiscard]] const std::vector<zul::library::MenuItem>& Items() const { return items_; }
    // The items with their states: "caption" per item, "(off)" when
    // disabled, "(on)" when checked, sub-items in brackets, "-" separators.
    [[nodiscard]] std::string Describe() const;
    [[nodiscard]] zul::library::ListShortCuts& ShortCuts() { return shortCuts_; }

  private:
    void Destroy();
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    TPListTree& tree_;
    TPListTreeEdit& edit_;
    zul::library::ListShortCuts shortCuts_;
    std::vector<zul::library::MenuItem> items_;
    HMENU menu_ = nullptr;
    TExploreMenu explore_;
};
