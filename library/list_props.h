// The list properties of a node of the user's own library as the properties
// dialog shows and stores them: its name, music file, background picture,
// display mode and colour, info file, icon, sharing (password and comment in
// Net.inf) and its local and global short cuts (ShortCuts.ini). The dialog
// (library/list_props_form_win.h) is the window over this.
#pragma once

#include "library/list_shortcuts.h"
#include "library/popup_rules.h"

#include <optional>
#include <string>
#include <string_view>

namespace zul::library {

// The name shown for the library folder itself.
inline constexpr const char* kRootListName = "Root List";

// The dialog's fields a property row leads to.
enum class PropField { Owner, Name, MusicFile, Image, Info, Icon };

// Where the dialog opens for a property row: a page (-1: none) and the
// field to focus (none with page -1).
struct FocusChoice {
    int page = -1;
    std::optional<PropField> field;
    friend bool operator==(const FocusChoice&, const FocusChoice&) = default;
};
// The choice for the caption of a property row; nullopt when the row changes
// nothing (an empty or unknown caption; captions compare exactly).
[[nodiscard]] std::optional<FocusChoice> FocusForRow(std::string_view row, bool musicFileEnabled);

// The name the dialog shows for a node path: its last component, or
// "Root List" for the library folder.
[[nodiscard]] std::string ShownListName(const std::string& nodePath);

struct ListProps {
    std::string name;
    int kind = -1;         // the node's kind as the model classifies it
    std::string musicFile; // only an element (a list section) has one
    std::string image, info, icon;
    int displayMode = -1; // 0 best fit, 1 stretch, 2 tile, 3 centered; -1 none
    int color = -1;       // -1: no colour of its own
    bool shared = false;
    std::string password, comment;
    // The stored password could not be turned back (written under another
    // account): the share stays protected and the password field is empty.
    bool passwordLocked = false;
    ShortCut localCut, globalCut;
};

// What the dialog shows for the node at nodePath.
[[nodiscard]] ListProps ReadListProps(const std::string& nodePath, const ListShortCuts& cuts);

struct ApplyOutcome {
    std::string name; // the name as stored (the model may adjust it)
    std::string path; // the node's library path afterwards
    bool sharingSaved = true;
    bool shortCutsSaved = true;
};

// Stores what the user changed: shown is what ReadListProps gave when the
// dialog opened, edited what it holds at OK.
[[nodiscard]] ApplyOutcome ApplyListProps(const std::string& nodePath, const ListProps& shown,
                                          const ListProps& edited, ListShortCuts& cuts);

} // namespace zul::library
