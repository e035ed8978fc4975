#include "app/player_menu_win.h"

#include "app/about_form_win.h"
#include "app/back_window_win.h"
#include "app/last_opened_win.h"
#include "app/zul_manager_win.h"
#include "core/message_form_win.h"
#include "library/explore_menu_win.h"
#include "library/plist_tree_win.h"
#include "library/tree_edit_win.h"
#include "options/preferences_win.h"
#include "playlist/plist.h"
#include "site/site_app_win.h"

TPlayerPopupMenu* PlayerPopupMenu = nullptr;

namespace {

enum : UINT {
    kOptions = 100,
    kNetwork,
    kPlay = 110,
    kStop,
    kPause,
    kPrevious,
    kNext,
    kLoad,
    kShuffle,
    kLoop,
    kPageFirst = 120, // + index into kPages
    kPaste = 130,
    kAbout,
    kExit,
};
// The menu's hook on its owner window while it is on screen.
constexpr UINT_PTR kMenuSubclassId = 0x5051;

struct PageItem {
    const char* caption;
    const char* page;
};
constexpr PageItem kPages[] = {
    {"&Interface", "Interface"}, {"&Shade", "WinShade"}, {"&Playlist", "PlayList"}, {"S&FX", "SFX"}};

void Append(HMENU m, UINT id, const char* caption, bool enabled = true, bool checked = false) {
    AppendMenuA(m, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED) | (checked ? MF_CHECKED : MF_UNCHECKED), id,
                caption);
}

void Describe(HMENU m, std::string& out) {
    const int n = GetMenuItemCount(m);
    for (int i = 0; i < n; ++i) {
        if (i) out += ",";
        MENUITEMINFOA mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(m, static_cast<UINT>(i), TRUE, &mi)) continue;
        if (mi.fType & MFT_SEPARATOR) {
            out += "-";
            continue;
        }
        char text[128] = "";
        GetMenuStringA(m, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        out += text;
        if (mi.fState & MFS_DISABLED) out += "(off)";
        if (mi.fState & MFS_CHECKED) out += "(on)";
        if (mi.hSubMenu) {
            out += "[";
            Describe(mi.hSubMenu, out);
            out += "]";
        }
    }
}

} // namespace

TPlayerPopupMenu::TPlayerPopupMenu(TPListTree* tree, TPListTreeEdit* edit) : tree_(tree), edit_(edit) {
    if (tree_) explore_ = std::make_unique<TExploreMenu>(*tree_);
    if (!PlayerPopupMenu) PlayerPopupMenu = this;
}

TPlayerPopupMenu::~TPlayerPopupMenu() {
    Clear();
    if (PlayerPopupMenu == this) PlayerPopupMenu = nullptr;
}

void TPlayerPopupMenu::Clear() {
    if (menu_) DestroyMenu(menu_); // destroys the sub-menus with it
    menu_ = nullptr;
    if (explore_) explore_->Reset();
}

int TPlayerPopupMenu::Paste() {
    if (!edit_) return -1;
    // Read before the library's paste empties the clipboard.
    const std::vector<std::string> locations = edit_->ClipboardLocations();
    // The list is made first when the library lacks it, so that nothing
    // taken off the clipboard is lost.
    if (!locations.empty()) (void)TPList().EnsureFavoritesLists(tree_);
    const int count = edit_->PasteFromClipboard(kDropLastOpened);
    RecordEvent("player-menu-paste " + std::to_string(locations.size()) + " " + std::to_string(count));
    return count;
}

bool TPlayerPopupMenu::FillExploreMenu(HMENU submenu) {
    if (!explore_ || !explore_->Fill(submenu)) return false;
    std::string items;
    ::Describe(submenu, items);
    RecordEvent("player-menu-explore " + items);
    return true;
}

LRESULT CALLBACK TPlayerPopupMenu::OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self) {
    // An Explore submenu fills itself as it opens.
    if (msg == WM_INITMENUPOPUP)
        (void)reinterpret_cast<TPlayerPopupMenu*>(self)->FillExploreMenu(reinterpret_cast<HMENU>(wParam));
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

void TPlayerPopupMenu::Prepare() {
    // Explore walks the library from its "Root List"; a tree without roots
    // builds them first.
    exploreRoot_ = nullptr;
    if (tree_) {
        if (!tree_->LibraryRoot()) tree_->InitView();
        exploreRoot_ = tree_->LibraryRoot();
    }
    exploreEnabled_ = exploreRoot_ && tree_->FirstChild(exploreRoot_) != nullptr;
    pasteAvailable_ = edit_ && !edit_->IsClipboardEmpty();
    BuildItems();
}

void TPlayerPopupMenu::BuildItems() {
    Clear();
    menu_ = CreatePopupMenu();
    Append(menu_, kOptions, "&Options", optionsEnabled_);
    Append(menu_, kNetwork, "&Network", optionsEnabled_ && showNetworkPanel != nullptr);
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);

    // Explore shows a sub-menu arrow before it is filled.
    HMENU explore = nullptr;
    if (explore_ && exploreRoot_) {
        explore = explore_->MakeTop(exploreRoot_);
    } else {
        explore = CreatePopupMenu();
        AppendMenuA(explore, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuA(menu_, MF_POPUP | (exploreEnabled_ ? MF_ENABLED : MF_GRAYED),
                reinterpret_cast<UINT_PTR>(explore), "&Explore");

    const bool player = AudioPlayerThread.load() != nullptr;
    HMENU playback = CreatePopupMenu();
    Append(playback, kPlay, "&Play", player);
    Append(playback, kStop, "&Stop", player);
    Append(playback, kPause, "P&ause", player);
    Append(playback, kPrevious, "Pre&vious", player);
    Append(playback, kNext, "&Next", player);
    Append(playback, kLoad, "&Load", player);
    AppendMenuA(playback, MF_SEPARATOR, 0, nullptr);
    // The front player's play order and looping, switched while it runs.
    Append(playback, kShuffle, "Shu&ffle", AudioPlayer != nullptr, AudioPlayer && AudioPlayer->Shuffle());
    Append(playback, kLoop, "L&oop", AudioPlayer != nullptr, AudioPlayer && AudioPlayer->Loop());
    AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(playback), "&Playback");

    HMENU pages = CreatePopupMenu();
    for (UINT i = 0; i < sizeof kPages / sizeof kPages[0]; ++i)
        Append(pages, kPageFirst + i, kPages[i].caption, true, IsSitePageOpened(kPages[i].page));
    AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(pages), "Pa&ges");

    if (ZULManager)
        AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(ZULManager->CreateAppsMenu(0)), "ZUL &Apps");
    Append(menu_, kPaste, "Pas&te", pasteAvailable_);
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    Append(menu_, kAbout, "&About");
    Append(menu_, kExit, "E&xit");
}

std::string TPlayerPopupMenu::Describe() const {
    std::string out;
    if (menu_) ::Describe(menu_, out);
    return out;
}

void TPlayerPopupMenu::Popup(int x, int y, HWND owner) {
    // The main form comes to the foreground, so that the menu closes when the
    // user clicks elsewhere.
    if (owner) SetForegroundWindow(owner);
    Prepare();
    RecordEvent("player-menu " + Describe());
    const bool hooked =
        owner && SetWindowSubclass(owner, &OwnerProc, kMenuSubclassId, reinterpret_cast<DWORD_PTR>(this));
    UINT id = TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    if (hooked) RemoveWindowSubclass(owner, &OwnerProc, kMenuSubclassId);
    if (owner) PostMessageA(owner, WM_NULL, 0, 0);
    if (id) RunCommand(id);
}

void TPlayerPopupMenu::RunCommand(UINT id) {
    RecordEvent("player-menu-command " + std::to_string(id));
    TAudioPlayerThread* thread = AudioPlayerThread;
    if (explore_ && explore_->Owns(id)) {
        // An Explore entry plays its node, when it is still there.
        if (const HTREEITEM node = explore_->NodeOf(id)) tree_->PlayNode(node);
        return;
    }
    if (id >= TZULManager::kAppsMenuFirstId && id < TZULManager::kAppsMenuFirstId + 4) {
        if (ZULManager) ZULManager->OpenApplication(static_cast<int>(id - TZULManager::kAppsMenuFirstId), "");
        return;
    }
    if (id >= kPageFirst && id < kPageFirst + sizeof kPages / sizeof kPages[0]) {
        OpenCloseSitePage(kPages[id - kPageFirst].page);
        return;
    }
    switch (id) {
    case kPlay:
        // With a play list the list steps back and Next plays the element at
        // its cursor from its start; without one the player plays.
        if (!thread) break;
        if (AudioPlayer && AudioPlayer->RewindList())
            (void)thread->PostNext();
        else
            (void)thread->PostPlay();
        break;
    case kStop:
        if (thread) (void)thread->PostStop();
        break;
    case kPause:
        if (thread) (void)thread->PostPause();
        break;
    case kPrevious:
        if (thread) (void)thread->PostPrevious();
        break;
    case kNext:
        if (thread) (void)thread->PostNext();
        break;
    case kLoad:
        (void)PlayLastOpened();
        break;
    case kShuffle:
        if (AudioPlayer) AudioPlayer->SetShuffle(!AudioPlayer->Shuffle());
        break;
    case kLoop:
        if (AudioPlayer) AudioPlayer->SetLoop(!AudioPlayer->Loop());
        break;
    case kAbout:
        ShowAboutDialog();
        break;
    case kOptions:
        // The dialog gives the focus back to the window that had it.
        OpenOptionsDialog("");
        break;
    case kNetwork:
        if (showNetworkPanel) showNetworkPanel();
        break;
    case kPaste:
        (void)Paste();
        break;
    case kExit:
        TerminateSiteApp();
        break;
    default:
        break; // disabled items
    }
}
