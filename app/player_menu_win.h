// The player pop-up menu: one per process (global PlayerPopupMenu), shown by
// the tray icon's right click, the context-menu key and the site pages' right
// click. It rebuilds its items each time it opens: the options items, the
// library explorer, playback, the site pages, the other applications, paste,
// about and exit. Items whose window does not exist in this program yet
// (the library's network panel, Explore through the library tree) are shown
// disabled rather than doing nothing when clicked. Main thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TPlayerPopupMenu {
  public:
    TPlayerPopupMenu();
    ~TPlayerPopupMenu();
    TPlayerPopupMenu(const TPlayerPopupMenu&) = delete;
    TPlayerPopupMenu& operator=(const TPlayerPopupMenu&) = delete;

    // Enables or disables "&Options" (and would "&Network"): the tray passes false,
    // the context-menu key and the pages' right click pass true.
    void SetOptionsEnabled(bool on) { optionsEnabled_ = on; }
    // Takes the clipboard state and rebuilds the items.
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

    // Clipboard files (CF_HDROP) go to "Last Opened"; the clipboard is then emptied.
    static int PasteFromClipboard();
    [[nodiscard]] static bool ClipboardHasFiles();

  private:
    void Clear();
    bool optionsEnabled_ = true;
    bool pasteAvailable_ = false;
    bool exploreEnabled_ = false;
    HMENU menu_ = nullptr;
};

extern TPlayerPopupMenu* PlayerPopupMenu;
