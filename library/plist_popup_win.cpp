#include "library/plist_popup_win.h"

#include "library/node_sort.h"
#include "playlist/plist.h"

#include <commctrl.h>

namespace {

using zul::library::LibraryCommand;
using zul::library::MenuItem;

constexpr std::int8_t kModeProperties = 4;
// The menu's hook on its owner window while it is on screen; apart from the
// tree's own and its edit commands'.
constexpr UINT_PTR kMenuSubclassId = 0x5450;

UINT IdOf(LibraryCommand command) {
    return 1 + static_cast<UINT>(command);
}

HMENU BuildMenu(const std::vector<MenuItem>& items, const std::function<HMENU(const MenuItem&)>& submenu) {
    HMENU menu = CreatePopupMenu();
    for (const MenuItem& m : items) {
        if (m.Separator()) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::string caption = m.caption;
        const std::string cut = zul::library::ShortCutToText(m.shortCut);
        if (!cut.empty()) caption += "\t" + cut;
        UINT flags = MF_STRING | (m.enabled ? 0 : MF_GRAYED) | (m.checked ? MF_CHECKED : 0);
        if (HMENU own = submenu(m)) {
            AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(own), caption.c_str());
        } else if (!m.items.empty()) {
            AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(BuildMenu(m.items, submenu)),
                        caption.c_str());
        } else {
            AppendMenuA(menu, flags, IdOf(m.command), caption.c_str());
        }
    }
    return menu;
}

void Describe(const std::vector<MenuItem>& items, std::string& out) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& m = items[i];
        if (i) out += ",";
        if (m.Separator()) {
            out += "-";
            continue;
        }
        out += m.caption;
        if (!m.enabled) out += "(off)";
        if (m.checked) out += "(on)";
        if (!m.items.empty()) {
            out += "[";
            Describe(m.items, out);
            out += "]";
        }
    }
}

} // namespace

TPListPopupMenu::TPListPopupMenu(TPListTree& tree, TPListTreeEdit& edit)
    : tree_(tree), edit_(edit), shortCuts_(TPList::GetListsDir() + "\\ShortCuts.ini"), explore_(tree) {
    edit_.onKey = [this](int key, unsigned shift) { return HandleKey(key, shift); };
    edit_.onContextMenu = [this](int x, int y) { Popup(x, y); };
}

TPListPopupMenu::~TPListPopupMenu() {
    edit_.onKey = nullptr;
    edit_.onContextMenu = nullptr;
    Destroy();
}

void TPListPopupMenu::Destroy() {
    if (menu_) DestroyMenu(menu_);
    menu_ = nullptr;
    explore_.Reset();
}

bool TPListPopupMenu::FillExploreMenu(HMENU submenu) {
    return explore_.Fill(submenu);
}

LRESULT CALLBACK TPListPopupMenu::OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self) {
    // An Explore submenu fills itself as it opens.
    if (msg == WM_INITMENUPOPUP)
        (void)reinterpret_cast<TPListPopupMenu*>(self)->FillExploreMenu(reinterpret_cast<HMENU>(wParam));
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

bool TPListPopupMenu::Available(LibraryCommand command) const {
    using C = LibraryCommand;
    switch (command) {
    case C::Play:
        return tree_.CanPlay();
    case C::Copy:
    case C::Cut:
    case C::Paste:
    case C::Delete:
    case C::Rename:
    case C::NewFolder:
    case C::AddNetworkLink:
    case C::DeleteNetworkLink:
    case C::RefreshNetworkLink:
    case C::Properties:
        return true;
    case C::Add:
        // On a network node Add opens the add-link dialog.
        if (const HTREEITEM target = edit_.Target(); target && tree_.IsNetworkNode(target) == 1) return true;
        return edit_.CanAddFiles();
    case C::AddToFavorites:
        return edit_.FavoritesNode() != nullptr;
    case C::RegisterMeHere:
        return edit_.registerAt != nullptr;
    case C::DownloadLink:
        return edit_.CanDownloadLinks();
    case C::Explore:
    case C::ListInfo:
        return true;
    case C::SortByName:
    case C::SortByFileName:
    case C::SortByPath:
    case C::SortReverse:
    case C::SortRandom:
        return sort != nullptr;
    case C::Options:
        return showPreferences != nullptr;
    case C::NetworkOperations:
        return showNetworkPanel != nullptr;
    case C::Id3TagEditor:
        return editId3Tag != nullptr;
    case C::TreeWindow:
    case C::ListWindow:
    case C::PropertiesWindow:
    case C::LinkedTreeList:
        return togglePane != nullptr;
    default:
        return false;
    }
}

void TPListPopupMenu::Prepare() {
    zul::library::MenuContext c;
    c.pasteAvailable = edit_.state.pasteEnabled;
    c.clipboardHasData = !edit_.IsClipboardEmpty();
    c.linked = edit_.state.linked;
    const HTREEITEM target = edit_.Target();
    if (!target) edit_.state.node = nullptr;
    c.hasTarget = target != nullptr;
    if (target) {
        c.networkTarget = tree_.IsNetworkNode(target) == 1;
        c.level = tree_.Level(target);
        c.targetHasChildren = tree_.ShowsChildren(target) && tree_.FirstChild(target) != nullptr;
        if (!c.networkTarget && c.level >= 1)
            c.targetPath = TPList(tree_.GetNodePath(target), 0, kKindUnclassified, kModeProperties).Path;
    }
    if (describeLayout) describeLayout(c);
    c.available = [this](LibraryCommand command) { return Available(command); };
    items_ = zul::library::PrepareLibraryMenu(c);
    Destroy();
    menu_ = BuildMenu(items_, [this, target](const MenuItem& m) -> HMENU {
        return m.command == LibraryCommand::Explore && target ? explore_.MakeTop(target) : nullptr;
    });
}

void TPListPopupMenu::Popup(int x, int y) {
    Prepare();
    if (!menu_) return;
    const HWND owner = tree_.Handle();
    const bool hooked =
        SetWindowSubclass(owner, &OwnerProc, kMenuSubclassId, reinterpret_cast<DWORD_PTR>(this));
    const UINT id = static_cast<UINT>(
        TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
    if (hooked) RemoveWindowSubclass(owner, &OwnerProc, kMenuSubclassId);
    RunItem(id);
}

void TPListPopupMenu::RunItem(UINT id) {
    if (id == 0) return;
    if (explore_.Owns(id)) {
        // An Explore entry plays its node, when it is still there.
        if (const HTREEITEM node = explore_.NodeOf(id)) tree_.PlayNode(node);
        return;
    }
    Run(static_cast<LibraryCommand>(id - 1));
}

bool TPListPopupMenu::ExecuteShortCut(int key, unsigned shift) {
    // Most keys (arrows, letters) are no item's: they pass without reading the library.
    static const std::vector<MenuItem> built = zul::library::BuildLibraryMenu();
    if (!zul::library::FindShortCutItem(built, {key, shift})) return false;
    Prepare();
    const MenuItem* item = zul::library::FindShortCutItem(items_, {key, shift});
    if (!item) return false;
    if (item->enabled) Run(item->command);
    return true;
}

bool TPListPopupMenu::HandleKey(int key, unsigned shift) {
    if (ExecuteShortCut(key, shift)) return true;
    const auto lists = shortCuts_.ListsFor({key, shift}, false);
    if (lists.empty() || !openList) return false;
    for (const std::string& list : lists)
        openList(list);
    return true;
}

void TPListPopupMenu::Run(LibraryCommand command) {
    using C = LibraryCommand;
    namespace lib = zul::library;
    const HTREEITEM target = edit_.Target();
    switch (command) {
    case C::Play:
        tree_.PlayNode(target);
        break;
    case C::Copy:
        edit_.CopySelection();
        break;
    case C::Cut:
        edit_.CutSelection();
        break;
    case C::Paste:
        edit_.Paste();
        break;
    case C::Delete:
        edit_.DeleteSelected();
        break;
    case C::Rename:
        edit_.RenameSelected();
        break;
    case C::NewFolder:
        edit_.NewFolder();
        break;
    case C::AddNetworkLink:
        tree_.AddNetworkLink();
        break;
    case C::RefreshNetworkLink:
        if (target) tree_.RefreshNetworkLink(target);
        break;
    case C::DeleteNetworkLink:
        edit_.DeleteNetworkLink();
        break;
    case C::RegisterMeHere:
        (void)edit_.RegisterAtSelectedServer();
        break;
    case C::DownloadLink:
        edit_.DownloadLinkedFiles();
        break;
    case C::ListInfo:
        edit_.ShowListInfo();
        break;
    case C::Add:
        edit_.AddItems();
        break;
    case C::AddToFavorites:
        edit_.AddToFavorites();
        break;
    case C::SortByName:
        if (sort) sort(lib::kSortByName);
        break;
    case C::SortByFileName:
        if (sort) sort(lib::kSortByFileName);
        break;
    case C::SortByPath:
        if (sort) sort(lib::kSortByPath);
        break;
    case C::SortReverse:
        if (sort) sort(lib::kSortReverse);
        break;
    case C::SortRandom:
        if (sort) sort(lib::kSortRandom);
        break;
    case C::Options:
        if (showPreferences) showPreferences();
        break;
    case C::NetworkOperations:
        if (showNetworkPanel) showNetworkPanel();
        break;
    case C::Id3TagEditor:
        if (editId3Tag && target) editId3Tag(target);
        break;
    case C::Properties:
        edit_.ShowProperties();
        break;
    case C::TreeWindow:
    case C::ListWindow:
    case C::PropertiesWindow:
    case C::LinkedTreeList:
        if (togglePane) togglePane(command);
        break;
    default:
        break;
    }
}

std::string TPListPopupMenu::Describe() const {
    std::string out;
    ::Describe(items_, out);
    return out;
}
