#include "app/last_opened_win.h"

#include "app/back_window_win.h"
#include "audio/audio_player_win.h"
#include "library/plist_pane_win.h"
#include "library/plist_view_win.h"
#include "library/tree_adding_win.h"
#include "playlist/plist.h"

namespace {

constexpr char kFavorites[] = "Favorites";
constexpr char kLastOpened[] = "Last Opened";

TPListTree* LibraryTree() {
    return SharedPListPane ? SharedPListPane->Tree() : nullptr;
}

// The first child of the library root with the text, its children loaded.
HTREEITEM RootChild(TPListTree& tree, const char* text) {
    const HTREEITEM root = tree.LibraryRoot();
    if (!root) return nullptr;
    if (!tree.FirstChild(root)) (void)tree.FillNodeChildren(root);
    for (HTREEITEM c = tree.FirstChild(root); c; c = tree.NextSibling(c))
        if (tree.Text(c) == text) {
            if (!tree.FirstChild(c)) (void)tree.FillNodeChildren(c);
            return c;
        }
    return nullptr;
}

HTREEITEM LastOpenedNode() {
    HTREEITEM favorites = nullptr, lastOpened = nullptr;
    return FindSpecialListNodes(favorites, lastOpened) ? lastOpened : nullptr;
}

int ChildCount(TPListTree& tree, HTREEITEM node) {
    int n = 0;
    for (HTREEITEM c = tree.FirstChild(node); c; c = tree.NextSibling(c))
        ++n;
    return n;
}

} // namespace

bool FindSpecialListNodes(HTREEITEM& favorites, HTREEITEM& lastOpened) {
    favorites = lastOpened = nullptr;
    TPListTree* tree = LibraryTree();
    if (!tree) return false;
    // The roots first, so that lists made now show in the tree at once.
    if (!tree->LibraryRoot()) tree->InitView();
    (void)TPList().EnsureFavoritesLists(tree);
    favorites = RootChild(*tree, kFavorites);
    if (favorites) lastOpened = RootChild(*tree, kLastOpened);
    return favorites && lastOpened;
}

void ClearLastOpened() {
    TPListTree* tree = LibraryTree();
    const HTREEITEM node = LastOpenedNode();
    if (!tree || !node) return;
    TPList list(tree->GetNodePath(node), 0, kKindUnclassified, 0);
    list.DeleteAll();
    tree->DeleteChildren(node);
    if (TPListView* view = SharedPListPane->ListView(); view && view->ShownNode() == node)
        view->RefreshCurrent();
}

int AddToLastOpened(const std::string& location) {
    if (location.empty()) return -1;
    return AddToLastOpened(std::vector<std::string>{location});
}

int AddToLastOpened(const std::vector<std::string>& locations) {
    TreeAdding* adding = SharedPListPane ? SharedPListPane->Adding() : nullptr;
    const HTREEITEM node = locations.empty() ? nullptr : LastOpenedNode();
    if (!adding || !node) return -1;
    return adding->AddFiles(node, false, locations, false, false, false,
                            TBackForm::FrontPlayerAddingContext());
}

int PlayLastOpenedItem(int n) {
    TPListTree* tree = LibraryTree();
    const HTREEITEM node = LastOpenedNode();
    if (!tree || !node || !AudioPlayer) return -1;
    const int count = ChildCount(*tree, node);
    if (count < 1 || count < n) return -1;
    return AudioPlayer->PlayTreeNode(TPListTree::Ref(tree->FirstChild(node)), -1, true);
}

int PlayLastOpened() {
    TPListTree* tree = LibraryTree();
    TreeAdding* adding = SharedPListPane ? SharedPListPane->Adding() : nullptr;
    HTREEITEM favorites = nullptr, node = nullptr;
    if (!tree || !adding || !AudioPlayer || !FindSpecialListNodes(favorites, node)) return -1;
    const int added = adding->AddFiles(node, false, true, false, true, TBackForm::FrontPlayerAddingContext());
    if (TPListView* view = SharedPListPane->ListView();
        view && (view->ShownNode() == node || view->ShownNode() == tree->LibraryRoot()))
        view->RefreshCurrent();
    if (added == -1) return -1;
    return AudioPlayer->PlayTreeNode(TPListTree::Ref(node), -1, true);
}

int LastOpenedCount() {
    TPListTree* tree = LibraryTree();
    const HTREEITEM node = LastOpenedNode();
    return tree && node ? ChildCount(*tree, node) : -1;
}

int LastOpenedPlayingIndex() {
    TPListTree* tree = LibraryTree();
    const HTREEITEM node = LastOpenedNode();
    if (!tree || !node || !AudioPlayer) return -1;
    const HTREEITEM playing = TPListTree::Item(AudioPlayer->CurrentNode());
    if (!playing || !tree->Contains(playing)) return -1;
    int index = 0;
    for (HTREEITEM c = tree->FirstChild(tree->Parent(playing)); c && c != playing; c = tree->NextSibling(c))
        ++index;
    return index;
}
