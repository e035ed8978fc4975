#include "library/tree_adding_win.h"

#include "core/app_frame_win.h"
#include "core/options.h"
#include "core/random_index.h"
#include "library/node_sort.h"
#include "playlist/plist.h"

#include <deque>

namespace {

using zul::library::AddingTree;

// The tree as the adding sees it. Nodes made during the adding are records of
// their own (a name under a parent); the real nodes' children are made anew
// from the library when the adding is done.
class TreeNodes : public AddingTree {
  public:
    explicit TreeNodes(TPListTree& tree) : tree_(tree) {}

    Node Wrap(HTREEITEM item) {
        records_.push_back({item, nullptr, {}, 0});
        return &records_.back();
    }
    std::string LibraryPath(Node node) override {
        const Record* r = R(node);
        return r->item ? tree_.GetNodePath(r->item) : LibraryPath(r->parent) + "\\" + r->name;
    }
    bool IsElementNode(Node node) override {
        return R(node)->item && TPList(LibraryPath(node), 0, kKindUnclassified, 2).GetKind() == kKindElement;
    }
    Node Parent(Node node) override {
        const Record* r = R(node);
        if (!r->item) return r->parent;
        const HTREEITEM parent = tree_.Parent(r->item);
        return parent ? Wrap(parent) : nullptr;
    }
    bool IsDeleted(Node node) override {
        return R(node)->item && tree_.DeletedNodes().IsDeleted(R(node)->item, false);
    }
    bool HasChildren(Node node) override {
        const Record* r = R(node);
        return r->added > 0 || (r->item && tree_.FirstChild(r->item));
    }
    Node AddListNode(Node parent, const std::string& name) override {
        ++R(parent)->added;
        records_.push_back({nullptr, R(parent), name, 0});
        return &records_.back();
    }
    void AddElementNode(Node parent, const std::string&, std::int32_t) override { ++R(parent)->added; }
    void RemoveListNode(Node node) override {
        Record* r = R(node);
        if (r->parent) --r->parent->added;
        TPList parent(LibraryPath(r->parent), 0, kKindUnclassified, 0);
        parent.DeleteElementByName(r->name, 0);
    }
    void DeleteChildren(Node node) override {
        if (R(node)->item) tree_.DeleteChildren(R(node)->item);
    }
    void ChildrenAdded(Node node) override {
        // A node with one of the built-in pictures shows the folder picture now.
        const HTREEITEM item = R(node)->item;
        if (!item || tree_.Image(item) >= 5) return;
        TVITEMA tv{};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        tv.hItem = item;
        tv.iImage = tv.iSelectedImage = 0;
        tv.cChildren = 1;
        TreeView_SetItem(tree_.Handle(), &tv);
    }
    [[nodiscard]] HTREEITEM Item(Node node) const { return R(node)->item; }

  private:
    struct Record {
        HTREEITEM item; // a node of the tree, or null for one made here
        Record* parent;
        std::string name;
        int added;
    };
    static Record* R(Node n) { return static_cast<Record*>(n); }
    TPListTree& tree_;
    std::deque<Record> records_; // stable addresses
};

} // namespace

void TreeAdding::Refill(HTREEITEM node) {
    tree_.DeleteChildren(node);
    (void)tree_.FillNodeChildren(node);
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
    if (view_ && view_->ShownNode() == node) view_->ShowNode(node, true);
}

int TreeAdding::Adding(HTREEITEM target, const std::function<int(AddingTree&, AddingTree::Node)>& add) {
    busy_ = true;
    zul::library::BusyScope shown(busy, "Adding item(s)");
    TreeNodes nodes(tree_);
    AddingTree::Node node = nodes.Wrap(target);
    if (nodes.IsElementNode(node)) node = nodes.Parent(node);
    const HTREEITEM list = node ? nodes.Item(node) : nullptr;
    SendMessageA(tree_.Handle(), WM_SETREDRAW, FALSE, 0);
    const int result = list ? add(nodes, node) : -1;
    if (list && !tree_.DeletedNodes().IsDeleted(list, false)) {
        Refill(list);
        if (result == 0 && TIOption("OptionsSheet", "SortOnLoad").GetBool() && view_ &&
            view_->ShownNode() == list)
            (void)Sort(zul::library::kSortByName);
    }
    SendMessageA(tree_.Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_.Handle(), nullptr, FALSE);
    busy_ = false;
    return result;
}

int TreeAdding::AddFiles(HTREEITEM target, bool playlistsAsLists, const std::vector<std::string>& names,
                         bool keepStructure, bool recurse, bool replace,
                         const zul::library::AddingContext& context) {
    if (busy_ || dialogShown_ || !addingAllowed || !target || tree_.IsNetworkNode(target) != 0) return -1;
    zul::library::AddingOptions options;
    options.playlistsAsLists = playlistsAsLists;
    options.keepStructure = keepStructure;
    options.recurse = recurse;
    options.replace = replace;
    return Adding(target, [&](AddingTree& nodes, AddingTree::Node node) {
        return zul::library::AddNames(nodes, node, names, options, context);
    });
}

int TreeAdding::AddFiles(HTREEITEM target, bool playlistsAsLists, bool replace, bool copyDataFiles,
                         bool playerFlag, const zul::library::AddingContext& context) {
    if (busy_ || dialogShown_ || !addingAllowed || !target || !openDialog || tree_.IsNetworkNode(target) != 0)
        return -1;
    std::unique_ptr<zul::library::OpenDialog> dialog = openDialog();
    if (!dialog) return -1;
    dialog->filter = context.filesFilter;
    dialog->request = {target, playlistsAsLists, replace, copyDataFiles, playerFlag, 1};
    // The dialog runs a message loop of its own: a drop or a command handled
    // meanwhile must not start a second adding on this tree.
    const auto choice = zul::library::AskOpenDialog(*dialog, GetKeyState(VK_SHIFT) < 0,
                                                    GetKeyState(VK_CONTROL) < 0, [this](bool shown, int) {
                                                        dialogShown_ = shown;
                                                        // Also after the internet page: the browser's window
                                                        // is no dialog, and the program's hot keys must work
                                                        // again once this one is gone.
                                                        DialogActive = shown;
                                                    });
    dialog.reset();
    // The node may have gone while the dialog was up.
    if (!choice || !tree_.Contains(target) || tree_.DeletedNodes().IsDeleted(target, false)) return -1;
    zul::library::AddingOptions options;
    options.playlistsAsLists = playlistsAsLists;
    options.replace = replace;
    return Adding(target, [&](AddingTree& nodes, AddingTree::Node node) {
        return zul::library::AddChoice(nodes, node, *choice, options, context);
    });
}

HTREEITEM TreeAdding::AddElementToList(HTREEITEM node, const std::string& location,
                                       const std::string& title) {
    if (location.empty() || !node || tree_.IsNetworkNode(node) != 0) return nullptr;
    const std::string source =
        title.empty() ? zul::library::NameFromLocation(zul::library::LocationKey(location)) : title;
    const auto name = zul::library::KeepableElementName(
        zul::library::MapDisplayName(source, TIOption("OptionsSheet", "UnderscoreToSpace").GetBool(),
                                     TIOption("OptionsSheet", "SpaceFrom20").GetBool()));
    if (!name) return nullptr;
    TPList list(tree_.GetNodePath(node), 0, kKindUnclassified, 0);
    TPListElem elem;
    elem.Path = location;
    elem.Name = *name;
    // A list that cannot take the element gets no node for it.
    if (list.AddElement(elem, 0) < 0) return nullptr;
    Refill(node);
    for (HTREEITEM c = tree_.FirstChild(node); c; c = tree_.NextSibling(c))
        if (tree_.Text(c) == elem.Name) return c;
    return nullptr;
}

bool TreeAdding::Sort(int kind) {
    const HTREEITEM node = view_ ? view_->ShownNode() : nullptr;
    if (!node || tree_.IsNetworkNode(node) != 0) return false;
    const auto order =
        zul::library::SortLibraryNode(tree_.GetNodePath(node), kind, [] { return GetRandomIndex(2); });
    if (!order) return false;
    Refill(node);
    tree_.UpdatePlayingNode();
    return true;
}
