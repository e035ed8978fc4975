#include "library/popup_rules.h"

#include "playlist/plist.h"

#include <array>
#include <cctype>
#include <utility>

namespace zul::library {

namespace {

struct KeyName {
    int key;
    const char* name;
};

constexpr std::array<KeyName, 17> kKeyNames{{{0x08, "BkSp"},
                                             {0x09, "Tab"},
                                             {kKeyEnter, "Enter"},
                                             {0x1B, "Esc"},
                                             {kKeySpace, "Space"},
                                             {0x21, "PgUp"},
                                             {0x22, "PgDn"},
                                             {0x23, "End"},
                                             {0x24, "Home"},
                                             {0x25, "Left"},
                                             {0x26, "Up"},
                                             {0x27, "Right"},
                                             {0x28, "Down"},
                                             {kKeyInsert, "Ins"},
                                             {kKeyDelete, "Del"},
                                             {0x6B, "+"},
                                             {0x6D, "-"}}};

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string KeyText(int key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= kKeyF1 && key < kKeyF1 + 12) return "F" + std::to_string(key - kKeyF1 + 1);
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return {};
}

std::optional<int> KeyOfText(const std::string& text) {
    const std::string u = Upper(text);
    if (u.size() == 1 && ((u[0] >= 'A' && u[0] <= 'Z') || (u[0] >= '0' && u[0] <= '9'))) return u[0];
    if (u.size() >= 2 && u.size() <= 3 && u[0] == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < u.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(u[i]))) return std::nullopt;
            n = n * 10 + (u[i] - '0');
        }
        if (n >= 1 && n <= 12) return kKeyF1 + n - 1;
        return std::nullopt;
    }
    for (const KeyName& k : kKeyNames)
        if (Upper(k.name) == u) return k.key;
    return std::nullopt;
}

MenuItem Item(std::string caption, LibraryCommand command, ShortCut cut = {}) {
    MenuItem m;
    m.caption = std::move(caption);
    m.command = command;
    m.shortCut = cut;
    return m;
}

MenuItem Separator() {
    return Item("-", LibraryCommand::None);
}

MenuItem* Find(std::vector<MenuItem>& items, LibraryCommand command) {
    for (MenuItem& m : items) {
        if (m.command == command) return &m;
        if (MenuItem* sub = Find(m.items, command)) return sub;
    }
    return nullptr;
}

void Enable(std::vector<MenuItem>& items, LibraryCommand command, bool on) {
    if (MenuItem* m = Find(items, command)) m->enabled = on;
}

bool HasMp3Extension(const std::string& path) {
    const auto dot = path.rfind('.');
    const auto slash = path.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return Upper(path.substr(dot)) == ".MP3";
}

void DisableUnavailable(std::vector<MenuItem>& items, const std::function<bool(LibraryCommand)>& available) {
    for (MenuItem& m : items) {
        if (m.Separator()) continue;
        if (!m.items.empty())
            DisableUnavailable(m.items, available);
        else if (!available || !available(m.command))
            m.enabled = false;
    }
}

} // namespace

std::string ShortCutToText(ShortCut cut) {
    const std::string key = KeyText(cut.key);
    if (key.empty()) return {};
    std::string s;
    if (cut.shift & kShiftKey) s += "Shift+";
    if (cut.shift & kCtrlKey) s += "Ctrl+";
    if (cut.shift & kAltKey) s += "Alt+";
    return s + key;
}

std::optional<ShortCut> TextToShortCut(const std::string& text) {
    ShortCut cut;
    std::string rest = text;
    for (;;) {
        const std::string u = Upper(rest);
        if (u.rfind("SHIFT+", 0) == 0) {
            cut.shift |= kShiftKey;
            rest.erase(0, 6);
        } else if (u.rfind("CTRL+", 0) == 0) {
            cut.shift |= kCtrlKey;
            rest.erase(0, 5);
        } else if (u.rfind("ALT+", 0) == 0) {
            cut.shift |= kAltKey;
            rest.erase(0, 4);
        } else {
            break;
        }
    }
    const auto key = KeyOfText(rest);
    if (!key) return std::nullopt;
    cut.key = *key;
    return cut;
}

std::vector<MenuItem> BuildLibraryMenu() {
    using C = LibraryCommand;
    std::vector<MenuItem> m;
    m.push_back(Item("Pla&y", C::Play));
    m.push_back(Item("Download &Link", C::DownloadLink));
    m.push_back(Separator());
    m.push_back(Item("&Explore", C::Explore, {'E', kAltKey}));
    m.push_back(Separator());
    m.push_back(Item("C&opy", C::Copy, {'C', kCtrlKey}));
    m.push_back(Item("C&ut", C::Cut, {'X', kCtrlKey}));
    m.push_back(Item("Pas&te", C::Paste, {'V', kCtrlKey}));
    m.push_back(Separator());
    m.push_back(Item("&Add", C::Add, {kKeyInsert, 0}));
    m.push_back(Item("Add to &Favorites", C::AddToFavorites, {kKeyInsert, kAltKey}));
    m.push_back(Item("&Delete", C::Delete, {kKeyDelete, 0}));
    m.push_back(Item("&Rename", C::Rename, {kKeyF1 + 1, 0}));
    m.push_back(Item("&New Folder", C::NewFolder, {'N', kAltKey}));
    m.push_back(Separator());
    MenuItem sort = Item("&Sort", C::Sort);
    sort.items = {Item("by &Description", C::SortByName, {kKeyF1 + 2, kCtrlKey}),
                  Item("by &Filename", C::SortByFileName, {kKeyF1 + 3, kCtrlKey}),
                  Item("by &Path and Filename", C::SortByPath, {kKeyF1 + 4, kCtrlKey}),
                  Separator(),
                  Item("R&everse", C::SortReverse, {kKeyF1 + 5, kCtrlKey}),
                  Item("&Randomize", C::SortRandom, {kKeyF1 + 6, kCtrlKey})};
    m.push_back(std::move(sort));
    MenuItem options = Item("Playlist Options", C::PlaylistOptions);
    options.items = {Item("Tree Window", C::TreeWindow), Item("List Window", C::ListWindow),
                     Item("Properties Window", C::PropertiesWindow), Separator(),
                     Item("Linked Tree-List", C::LinkedTreeList)};
    m.push_back(std::move(options));
    MenuItem network = Item("Network", C::Network);
    network.items = {
        Item("Add Network Link", C::AddNetworkLink), Item("Delete Network Link", C::DeleteNetworkLink),
        Item("Refresh Network Link", C::RefreshNetworkLink), Item("Register me here", C::RegisterMeHere),
        Item("Network Operations", C::NetworkOperations)};
    m.push_back(std::move(network));
    m.push_back(Separator());
    m.push_back(Item("&Options", C::Options, {'O', kAltKey}));
    m.push_back(Item("ID3 Tag Editor", C::Id3TagEditor));
    m.push_back(Item("&Properties", C::Properties, {kKeyEnter, kAltKey}));
    return m;
}

std::vector<MenuItem> PrepareLibraryMenu(const MenuContext& c) {
    using C = LibraryCommand;
    std::vector<MenuItem> m = BuildLibraryMenu();
    const bool paste = c.pasteAvailable || c.clipboardHasData;
    const bool local = c.hasTarget && !c.networkTarget;

    // What the target is decides the items.
    bool downloadLink = false, id3 = false;
    if (local && c.level >= 1) {
        downloadLink = IsNetworkPath(c.targetPath);
        id3 = HasMp3Extension(c.targetPath);
    }
    Enable(m, C::DownloadLink, downloadLink);
    Enable(m, C::Id3TagEditor, id3);
    for (C cmd : {C::Explore, C::Cut, C::Add, C::Delete, C::Rename, C::NewFolder, C::Sort, C::Properties})
        Enable(m, cmd, local);
    // Paste needs a place to paste into and something to paste.
    Enable(m, C::Paste, local && paste);

    MenuItem& play = m[0];
    if (c.hasTarget) {
        Enable(m, C::Explore, local && c.targetHasChildren);
        play.caption = c.targetHasChildren ? "Play" : "Play\tEnter";
    } else {
        Enable(m, C::Explore, false);
        play.enabled = false;
    }
    if (c.networkTarget) {
        const bool deep = c.level >= 2;
        play.enabled = deep;
        Enable(m, C::Copy, deep);
        Enable(m, C::AddToFavorites, deep);
    }
    if (c.hasTarget && c.level == 0)
        for (C cmd : {C::Copy, C::Cut, C::Delete, C::Rename, C::AddToFavorites})
            Enable(m, cmd, false);
    if (!c.hasTarget)
        for (C cmd : {C::Copy, C::AddToFavorites})
            Enable(m, cmd, false);
    for (C cmd : {C::AddNetworkLink, C::DeleteNetworkLink, C::RefreshNetworkLink, C::RegisterMeHere})
        Enable(m, cmd, c.networkTarget);
    if (c.listOnlyLayout)
        for (C cmd : {C::TreeWindow, C::ListWindow, C::PropertiesWindow})
            Enable(m, cmd, false);
    if (c.networkTarget) {
        if (c.level == 0) Enable(m, C::Add, true);
        if (c.level == 1) {
            Enable(m, C::Delete, true);
            Enable(m, C::Rename, true);
        }
    }

    if (MenuItem* t = Find(m, C::TreeWindow)) t->checked = c.treeShown;
    if (MenuItem* t = Find(m, C::ListWindow)) t->checked = c.listShown;
    if (MenuItem* t = Find(m, C::PropertiesWindow)) t->checked = c.propertiesShown;
    if (MenuItem* t = Find(m, C::LinkedTreeList)) t->checked = c.linked;

    // A command this program does not carry out is never offered.
    DisableUnavailable(m, c.available);
    return m;
}

const MenuItem* FindShortCutItem(const std::vector<MenuItem>& items, ShortCut pressed) {
    if (pressed.key == 0) return nullptr;
    for (const MenuItem& m : items) {
        if (m.shortCut.key == 0 && !m.items.empty())
            for (const MenuItem& s : m.items)
                if (s.shortCut.key != 0 && s.shortCut == pressed) return &s;
        if (m.shortCut.key != 0 && m.shortCut == pressed) return &m;
    }
    return nullptr;
}

const MenuItem* FindCommandItem(const std::vector<MenuItem>& items, LibraryCommand command) {
    for (const MenuItem& m : items) {
        if (m.command == command) return &m;
        if (const MenuItem* s = FindCommandItem(m.items, command)) return s;
    }
    return nullptr;
}

} // namespace zul::library
