// The player pop-up menu: one per process (global PlayerPopupMenu), shown by
// the tray icon's right click, the context-menu key and the site pages' right
// click. It rebuilds its items each time it opens: the options items, the
// library explorer, playback, the site pages, the other applications, paste,
// about and exit. Explore walks the library tree from its "Root List", each
// submenu filled as it opens; Paste puts the clipboard's files and browser
// links into "Last Opened". Without a tree (or a network panel to show) those
// items stay disabled rather than doing nothing when clicked. Main thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TExploreMenu;
class TPListTree;
class TPListTreeEdit;

class TPlayerPopupMenu {
  public:
    // The library tree and its edit commands that Explore and Paste use (null: none).
    explicit TPlayerPopupMenu(TPListTree* tree = nullptr, TPListTreeEdit* edit = nullptr);
    ~TPlayerPopupMenu();
    TPlayerPopupMenu(const TPlayerPopupMenu&) = delete;
    TPlayerPopupMenu& operator=(const TPlayerPopupMenu&) = delete;

    // Enables or disables "&Options" and "&Network": the tray passes false,
    // the context-menu key and the pages' right click pass true.
    void SetOptionsEnabled(bool on) { optionsEnabled_ = on; }
    // Shows the library's network panel; unset: "&Network" stays disabled.
    std::function<void()> showNetworkPanel;
    // Takes the explore root (the tree builds its roots first when it has
    // none) and the clipboard state, and rebuilds the items.
    void Prepare();
    void BuildItems();
    // Prepares, shows the menu at a screen point (owner: the window that gets
    // the menu's focus) and runs the chosen item's command.
    void Popup(int x, int y, HWND owner);
    // Runs the command of an item id (also what a click does).
    void RunCommand(UINT id);

    [[nodiscard]] HMENU Handle() const { return menu_; }
    // The top-level captions with their sub-items ("Pa&ges[&Interface,...]"),
    // and "-" for separators; disabled items end in "(off)", checked ones in "(on)".
    [[nodiscard]] std::string Describe() const;

    // Fills an Explore submenu of the prepared menu as it opens; false for
    // any other menu.
    bool FillExploreMenu(HMENU submenu);
    // The clipboard's files (CF_HDROP) and browser links go to the library's
    // "Last Opened" list and to the player's; the clipboard is then emptied.
    // The library list's element count, or -1 (no tree, no such list, or
    // the clipboard could not be opened).
    int Paste();

  private:
    void Clear();
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    TPListTree* tree_;
    TPListTreeEdit* edit_;
    std::unique_ptr<TExploreMenu> explore_;
    HTREEITEM exploreRoot_ = nullptr;
    bool optionsEnabled_ = true;
    bool pasteAvailable_ = false;
    bool exploreEnabled_ = false;
    HMENU menu_ = nullptr;
};

extern TPlayerPopupMenu* PlayerPopupMenu;
