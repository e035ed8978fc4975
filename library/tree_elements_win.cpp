#include "library/tree_elements_win.h"

#include "playlist/plist.h"

std::vector<ElementTree::Node> TreeElements::Children(Node node) {
    std::vector<Node> out;
    for (HTREEITEM c = tree_.FirstChild(node); c; c = tree_.NextSibling(c))
        out.push_back(c);
    return out;
}

void TreeElements::SetText(Node node, const std::string& text) {
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = const_cast<char*>(text.c_str());
    TreeView_SetItem(tree_.Handle(), &item);
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
}

bool TreeElements::IsElement(Node node) {
    if (IsNetwork(node)) return !tree_.ShowsChildren(node);
    return TPList(tree_.GetNodePath(node), 0, kKindUnclassified, 2).GetKind() == kKindElement;
}

std::int64_t TreeElements::PlayLength(Node node) {
    if (IsNetwork(node)) {
        const TNetNodeData* data = tree_.NetData(node);
        return data ? data->value : -1;
    }
    return tree_.Data(node);
}

void TreeElements::ChildrenChanged(Node node) {
    tree_.DeleteChildren(node);
    (void)tree_.FillNodeChildren(node);
}

ElementTree::Node TreeElements::MoveChild(Node parent, int from, int to) {
    const std::vector<Node> children = Children(parent);
    if (from < 0 || to < 0 || from >= static_cast<int>(children.size()) ||
        to >= static_cast<int>(children.size()))
        return nullptr;
    const Node moving = children[from];
    // The native tree cannot move an item: a copy goes to the new place and
    // the old item is removed (only elements move, and they have no children).
    char text[1024] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    item.hItem = moving;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!TreeView_GetItem(tree_.Handle(), &item)) return nullptr;
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    if (to == 0)
        ins.hInsertAfter = TVI_FIRST;
    else
        ins.hInsertAfter = children[to > from ? to : to - 1];
    ins.item = item;
    ins.item.mask &= ~static_cast<UINT>(TVIF_HANDLE);
    const auto moved = reinterpret_cast<Node>(
        SendMessageA(tree_.Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (!moved) return nullptr;
    tree_.DeleteNode(moving);
    return moved;
}

void TreeElements::RepaintNodes() {
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
    InvalidateRect(tree_.Handle(), nullptr, TRUE);
}
