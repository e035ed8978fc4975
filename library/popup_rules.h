// The library popup menu as data: its items with their captions, short cuts
// and commands, the rules that enable, check and caption them for a target
// node, the matching of a key press against the prepared items, and the
// short-cut texts ("Ctrl+C", "Alt+Ins") the menu and ShortCuts.ini use.
// The Win32 menu (library/plist_popup_win.h) builds its items from this.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zul::library {

enum class LibraryCommand {
    None,
    Play,
    DownloadLink,
    Explore,
    Copy,
    Cut,
    Paste,
    Add,
    AddToFavorites,
    Delete,
    Rename,
    NewFolder,
    Sort,
    SortByName,
    SortByFileName,
    SortByPath,
    SortReverse,
    SortRandom,
    PlaylistOptions,
    TreeWindow,
    ListWindow,
    PropertiesWindow,
    LinkedTreeList,
    Network,
    AddNetworkLink,
    DeleteNetworkLink,
    RefreshNetworkLink,
    RegisterMeHere,
    NetworkOperations,
    Options,
    Id3TagEditor,
    Properties,
    // Not a menu item: the tool bar's Info button and the tree-list control's
    // command 6 run it.
    ListInfo,
};

// Shift state bits of a short cut (as the class library's short cuts carry them).
enum : unsigned { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };

// Virtual key codes the library's short cuts use.
enum : int {
    kKeyEnter = 0x0D,
    kKeySpace = 0x20,
    kKeyInsert = 0x2D,
    kKeyDelete = 0x2E,
    kKeyF1 = 0x70,
};

struct ShortCut {
    int key = 0; // 0: none
    unsigned shift = 0;
    friend bool operator==(const ShortCut&, const ShortCut&) = default;
};

// "Ctrl+Shift+F4" and the like, as the class library writes short cuts:
// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name.
[[nodiscard]] std::string ShortCutToText(ShortCut cut);
// The reverse, with the key names in any letter case; nullopt for a text that
// names no key.
[[nodiscard]] std::optional<ShortCut> TextToShortCut(const std::string& text);

struct MenuItem {
    std::string caption; // "-" for a separator
    LibraryCommand command = LibraryCommand::None;
    ShortCut shortCut;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuItem> items;
    [[nodiscard]] bool Separator() const { return caption == "-"; }
};

// What the rules look at when the menu is prepared.
struct MenuContext {
    bool pasteAvailable = false;   // after a copy or cut
    bool clipboardHasData = false; // shell files or browser links on the system clipboard
    bool hasTarget = false;
    bool networkTarget = false;
    int level = 0; // the target's tree level (0: a root)
    bool targetHasChildren = false;
    std::string targetPath; // the Path property of a local target below a root
    bool listOnlyLayout = false;
    bool treeShown = true, listShown = true, propertiesShown = true;
    bool linked = false;
    // Commands this program can carry out; the others stay disabled.
    std::function<bool(LibraryCommand)> available;
};

// The items as built before the rules apply (positions 0 to 21).
[[nodiscard]] std::vector<MenuItem> BuildLibraryMenu();
// The prepared items for the context.
[[nodiscard]] std::vector<MenuItem> PrepareLibraryMenu(const MenuContext& context);

// The item a key press clicks: top-level items in order, and for an item
// without a short cut the sub-items of it first; null when none matches.
[[nodiscard]] const MenuItem* FindShortCutItem(const std::vector<MenuItem>& items, ShortCut pressed);

// The item with this command anywhere in the menu; null when none.
[[nodiscard]] const MenuItem* FindCommandItem(const std::vector<MenuItem>& items, LibraryCommand command);

} // namespace zul::library
