#include "library/tree_edit_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include "core/input_box_win.h"
#include "core/options.h"
#include "core/message_form_win.h"
#include "library/dropped_names.h"
#include "library/list_commands.h"
#include "library/node_sort.h"
#include "library/popup_rules.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "playlist/tree_pictures.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr UINT_PTR kEditSubclassId = 0x5445; // apart from the tree's and the covered view's

// Load modes of the model (playlist/plist.h).
constexpr std::int8_t kModeAll = 0;
constexpr std::int8_t kModeClassify = 2;
constexpr std::int8_t kModeNames = 3;
constexpr std::int8_t kModeProperties = 4;
constexpr std::int8_t kModeEmptyMirror = 6;
constexpr std::int8_t kModeWhole = 7;
constexpr std::int8_t kModeIcons = 8;

// The first pictures of the tree's image list are the stock ones.
constexpr int kStockPictures = 5;

class WaitCursor {
  public:
    WaitCursor() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(old_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR old_;
};

unsigned ShiftState() {
    unsigned s = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000) s |= zul::library::kShiftKey;
    if (GetKeyState(VK_CONTROL) & 0x8000) s |= zul::library::kCtrlKey;
    if (GetKeyState(VK_MENU) & 0x8000) s |= zul::library::kAltKey;
    return s;
}

int IndexIn(const TPListTree& tree, HTREEITEM node) {
    int i = 0;
    for (HTREEITEM c = tree.FirstChild(tree.Parent(node)); c; c = tree.NextSibling(c), ++i)
        if (c == node) return i;
    return -1;
}

std::string UpperCase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> DropFiles(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string name(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
        name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())));
        files.push_back(std::move(name));
    }
    return files;
}

std::vector<std::string> BrowserEntries(HANDLE data) {
    std::vector<std::string> out;
    if (!data) return out;
    const auto* text = static_cast<const char*>(GlobalLock(data));
    if (!text) return out;
    const SIZE_T size = GlobalSize(data);
    out = zul::library::SplitCommaText(std::string(text, strnlen(text, size)));
    GlobalUnlock(data);
    return out;
}

} // namespace

TNodeClipboard& NodeClipboard() {
    static TNodeClipboard clipboard;
    return clipboard;
}

TPListTreeEdit::TPListTreeEdit(TPListTree& tree, TreeAdding& adding, PListViewLink* view)
    : tree_(tree), adding_(adding), view_(view) {
    state.linked = UpperCase(TIOption("TreeSettings", "TreeListLink").GetText()) == "YES";
    state.copyDataFiles = UpperCase(TIOption("TreeSettings", "CopySourceFiles").GetText()) == "YES";
    // Data files have nowhere to go without a data files folder: copying
    // them is off, and stays off in the options.
    if (TIOption("Directories", "Data Files Directory").GetText().empty()) {
        state.copyDataFiles = false;
        try {
            TIOption option("TreeSettings", "CopySourceFiles");
            if (option.GetText() != "No") option.SetText("No");
        } catch (const zul::OptionsWriteError&) {
            // Options.ini could not be saved: the switch is off for this run.
        }
    }
    if (!tree_.Handle()) return;
    owner_ = GetParent(tree_.Handle());
    SetWindowSubclass(tree_.Handle(), TreeProc, kEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
    if (owner_)
        SetWindowSubclass(owner_, OwnerProc, reinterpret_cast<UINT_PTR>(this),
                          reinterpret_cast<DWORD_PTR>(this));
    DragAcceptFiles(tree_.Handle(), TRUE);
}

TPListTreeEdit::~TPListTreeEdit() {
    if (dragNode_ && GetCapture() == tree_.Handle()) ReleaseCapture();
    if (owner_ && IsWindow(owner_)) RemoveWindowSubclass(owner_, OwnerProc, reinterpret_cast<UINT_PTR>(this));
    if (tree_.Handle() && IsWindow(tree_.Handle()))
        RemoveWindowSubclass(tree_.Handle(), TreeProc, kEditSubclassId);
    TNodeClipboard& cb = NodeClipboard();
    if (cb.sourceTree == &tree_) {
        cb.source.clear();
        cb.sourceTree = nullptr;
    }
}

HTREEITEM TPListTreeEdit::Target() const {
    if (!state.node || tree_.DeletedNodes().IsDeleted(state.node, false) || !tree_.Contains(state.node))
        return nullptr;
    return state.node;
}

bool TPListTreeEdit::IsElement(HTREEITEM node) const {
    if (!node || !tree_.Parent(node)) return false;
    if (tree_.IsNetworkNode(node) != 0) return !tree_.ShowsChildren(node);
    return TPList(tree_.GetNodePath(node), 0, kKindUnclassified, kModeClassify).GetKind() == kKindElement;
}

bool TPListTreeEdit::IsAncestorOrSelf(HTREEITEM node, HTREEITEM of) const {
    for (HTREEITEM n = of; n; n = tree_.Parent(n))
        if (n == node) return true;
    return false;
}

int TPListTreeEdit::IndexInParent(HTREEITEM node) const {
    return IndexIn(tree_, node);
}

void TPListTreeEdit::SetPasteEnabled(bool on) {
    state.pasteEnabled = on;
    if (onPasteEnabled) onPasteEnabled(on);
}

void TPListTreeEdit::ShowNode(HTREEITEM node) {
    if (view_ && node) view_->ShowNode(node, true);
}

HTREEITEM TPListTreeEdit::InsertNode(HTREEITEM parent, HTREEITEM after, const std::string& text, int image,
                                     std::intptr_t data, bool expandable) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = static_cast<LPARAM>(data);
    ins.item.cChildren = expandable ? 1 : 0;
    ins.item.iImage = ins.item.iSelectedImage = image;
    return TreeView_InsertItem(tree_.Handle(), &ins);
}

void TPListTreeEdit::SetImage(HTREEITEM node, int image, bool expandable) {
    TVITEMA it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    it.hItem = node;
    it.iImage = it.iSelectedImage = image;
    it.cChildren = expandable ? 1 : 0;
    (void)TreeView_SetItem(tree_.Handle(), &it);
}

// ---------------------------------------------------------------- copy, cut, paste

bool TPListTreeEdit::FillClipboardFromSelection(bool checkKind) {
    TNodeClipboard& cb = NodeClipboard();
    // The nodes drawn as cut before are drawn plainly again.
    if (cb.sourceTree == &tree_)
        for (HTREEITEM n : cb.source)
            if (tree_.Contains(n)) TreeView_SetItemState(tree_.Handle(), n, 0, TVIS_CUT);
    if (state.source == 1) {
        const auto rows = listSelection ? listSelection() : std::vector<HTREEITEM>{};
        if (rows.empty()) return false;
        cb.source = rows;
        cb.sourceTree = &tree_;
        return true;
    }
    const HTREEITEM sel = TreeView_GetSelection(tree_.Handle());
    if (!sel) return false;
    if (checkKind &&
        (sel == tree_.NetworkRoot() || (tree_.NetworkRoot() && tree_.Parent(sel) == tree_.NetworkRoot())))
        return false;
    cb.source = {sel};
    cb.sourceTree = &tree_;
    return true;
}

void TPListTreeEdit::CopySelection() {
    if (!FillClipboardFromSelection(true)) return;
    NodeClipboard().pasteMode = 1;
    SetPasteEnabled(true);
}

void TPListTreeEdit::CutSelection() {
    TNodeClipboard& cb = NodeClipboard();
    if (!FillClipboardFromSelection(false)) return;
    if (state.source == 0)
        for (HTREEITEM n : cb.source)
            TreeView_SetItemState(tree_.Handle(), n, TVIS_CUT, TVIS_CUT);
    cb.pasteMode = 0;
    SetPasteEnabled(true);
}

void TPListTreeEdit::Paste() {
    WaitCursor wait;
    if (!IsClipboardEmpty()) {
        (void)PasteFromClipboard(kDropCommandNode);
        return;
    }
    HTREEITEM target = Target();
    if (!target) return;
    if (IsElement(target)) target = tree_.Parent(target);
    if (!target) return;
    const bool saved = state.copyDataFiles;
    // Another user's nodes may bring their media files along, for this paste only.
    if (askDataFiles &&
        UpperCase(TIOption("TreeSettings", "ShowDownloadDataFilesDialog").GetText()) == "YES" &&
        ClipboardHasNetworkNodes()) {
        if (askDataFiles()) state.copyDataFiles = true;
        ::SetFocus(tree_.Handle());
    }
    CopyNodesInto(target, NodeClipboard().pasteMode);
    state.copyDataFiles = saved;
    if (!tree_.DeletedNodes().IsDeleted(target, false)) ShowNode(target);
    SetPasteEnabled(false);
}

HTREEITEM TPListTreeEdit::FavoritesNode() const {
    const HTREEITEM root = tree_.LibraryRoot();
    if (!root) return nullptr;
    if (!tree_.FirstChild(root)) (void)tree_.FillNodeChildren(root);
    for (HTREEITEM c = tree_.FirstChild(root); c; c = tree_.NextSibling(c))
        if (tree_.Text(c) == "Favorites") return c;
    return nullptr;
}

void TPListTreeEdit::AddToFavorites() {
    WaitCursor wait;
    const HTREEITEM favorites = FavoritesNode();
    if (!favorites || !FillClipboardFromSelection(true)) return;
    if (!tree_.FirstChild(favorites)) (void)tree_.FillNodeChildren(favorites);
    NodeClipboard().pasteMode = 1;
    const bool saved = std::exchange(state.copyDataFiles, false);
    CopyNodesInto(favorites, 1);
    state.copyDataFiles = saved;
}

bool TPListTreeEdit::ClipboardHasNetworkNodes() {
    TNodeClipboard& cb = NodeClipboard();
    for (std::size_t i = 0; i < cb.source.size();) {
        if (!cb.sourceTree || !cb.sourceTree->Contains(cb.source[i])) {
            cb.source.erase(cb.source.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (cb.sourceTree->IsNetworkNode(cb.source[i]) == 1) return true;
        ++i;
    }
    return false;
}

void TPListTreeEdit::CopyNodesInto(HTREEITEM target, int mode) {
    if (!target || tree_.IsNetworkNode(target) != 0) return;
    TNodeClipboard& cb = NodeClipboard();
    tree_.BeginUpdate();
    // A container whose children are not loaded yet loads them now, so the
    // new nodes join the ones the library already has.
    if (!tree_.FirstChild(target) && tree_.ShowsChildren(target)) (void)tree_.FillNodeChildren(target);
    TPList into(tree_.GetNodePath(target), 0, kKindUnclassified, kModeIcons, &tree_);
    std::unique_ptr<TPList> parentList;
    std::string parentPath;
    bool parentOpen = false;
    if (into.GetKind() == kKindFolder || into.GetKind() == kKindList) {
        for (std::size_t i = 0; i < cb.source.size();) {
            TPListTree* st = cb.sourceTree;
            const HTREEITEM s = cb.source[i];
            if (!st || !st->Contains(s)) {
                cb.source.erase(cb.source.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
            if (!tree_.Contains(target)) break;
            st->EnsureLinkForNode(s);
            if (st == &tree_ && IsAncestorOrSelf(s, target)) {
                plist::NumberedMessage(16);
                continue;
            }
            const HTREEITEM sp = st->Parent(s);
            if (!sp) continue;
            const bool network = st->IsNetworkNode(s) == 1;
            const TNetNodeData* sData = network ? st->NetData(s) : nullptr;
            const std::string* address = sData && !sData->address.empty() ? &sData->address : nullptr;
            const std::string pp = st->GetNodePath(sp);
            if (!parentOpen || pp != parentPath) {
                parentList = std::make_unique<TPList>(pp, 0, kKindUnclassified, kModeWhole, st, address);
                parentPath = pp;
                parentOpen = true;
                if (parentList->GetKind() == kKindFailure) break;
            }
            const std::string sPath = st->GetNodePath(s);
            const int index = IndexIn(*st, s);
            TPList source(sPath, 0, kKindUnclassified, kModeEmptyMirror, st, address);
            int kind = source.GetKind();
            if (IsNetworkPath(sPath)) kind = parentList->GetChildKind(index);
            const std::string oldText = st->Text(s);
            std::string newName;
            bool copied = false;
            if (kind == kKindElement) {
                if (index >= 0 && index < static_cast<int>(parentList->elements.size())) {
                    TPListElem elem = parentList->elements[static_cast<std::size_t>(index)];
                    if (!network) LoadElementProperties(elem);
                    if (into.AddElement(elem, state.copyDataFiles ? 1 : 0) >= 0) {
                        newName = elem.Name;
                        copied = true;
                    }
                }
                if (copied && mode == 0) parentList->DeleteElementByName(oldText, 2);
            } else if (kind == kKindFolder || kind == kKindList) {
                copied = source.CopyListInto(into, newName, state.copyDataFiles, address);
                if (copied && mode == 0) parentList->DeleteElementByName(oldText, 0);
            }
            if (!copied) continue;

            // The new node: a container goes before the target's first
            // element, as the library keeps containers ahead of elements.
            const bool container = kind != kKindElement;
            HTREEITEM after = TVI_LAST;
            if (container) {
                HTREEITEM previous = nullptr;
                for (HTREEITEM c = tree_.FirstChild(target); c; c = tree_.NextSibling(c)) {
                    if (!tree_.ShowsChildren(c)) {
                        after = previous ? previous : TVI_FIRST;
                        break;
                    }
                    previous = c;
                }
            }
            std::intptr_t data = -1;
            if (network)
                data = sData ? sData->value : -1;
            else
                data = st->Data(s);
            const HTREEITEM made =
                InsertNode(target, after, newName, st->Image(s), data, container && st->ShowsChildren(s));
            if (made && container) TreeView_SetItemState(tree_.Handle(), made, 0, TVIS_CUT);
            if (tree_.Image(target) < kStockPictures) SetImage(target, kTreePictureFolder, true);

            if (mode == 0) {
                const HTREEITEM selected = TreeView_GetSelection(st->Handle());
                if (st->playingNode == s) st->playingNode = nullptr;
                st->DeleteNode(s);
                if (!st->FirstChild(sp) && st->Image(sp) < kStockPictures) {
                    TVITEMA it{};
                    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
                    it.hItem = sp;
                    it.iImage = it.iSelectedImage = kTreePictureEmptyFolder;
                    it.cChildren = 1;
                    (void)TreeView_SetItem(st->Handle(), &it);
                }
                if (selected && selected != s && st->Contains(selected))
                    TreeView_SelectItem(st->Handle(), selected);
                if (st->Cover()) st->Cover()->MarkChanged();
            }
        }
    }
    tree_.EndUpdate();
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
    InvalidateRect(tree_.Handle(), nullptr, FALSE);
}

// ---------------------------------------------------------------- delete

void TPListTreeEdit::DeleteNetworkLink() {
    const HTREEITEM node = Target();
    if (!node || tree_.IsNetworkNode(node) != 1 || tree_.Parent(node) != tree_.NetworkRoot()) return;
    DeleteItems({node});
    if (tree_.Contains(node)) return; // the user kept it, or Net.inf could not be written
    TreeView_SelectItem(tree_.Handle(), tree_.NetworkRoot());
    state.node = tree_.NetworkRoot();
}

void TPListTreeEdit::ShowListInfo() {
    const HTREEITEM node = Target();
    if (!node || tree_.IsNetworkNode(node) != 0) return;
    const std::string document = TPList(tree_.GetNodePath(node), 0, kKindUnclassified, kModeProperties).HTML;
    if (!zul::library::OpensAsDocument(document)) return;
    if (openDocument) {
        openDocument(document);
        return;
    }
    ShellExecuteA(nullptr, "open", document.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

bool TPListTreeEdit::RegisterAtSelectedServer() {
    HTREEITEM node = TreeView_GetSelection(tree_.Handle());
    if (!node || tree_.IsNetworkNode(node) != 1 || !tree_.NetData(node) || !registerAt) return false;
    // A node below a link keeps no address of its own: the address is found
    // going down the first children.
    while (node && tree_.NetData(node) && tree_.NetData(node)->address.empty())
        node = tree_.FirstChild(node);
    const TNetNodeData* data = node ? tree_.NetData(node) : nullptr;
    const std::string host = data ? zul::library::NameServerHost(data->address) : std::string();
    if (!host.empty()) {
        WaitCursor wait;
        if (registerAt(host)) return true;
    }
    plist::NumberedMessage(17);
    return false;
}

void TPListTreeEdit::DeleteSelected() {
    const HTREEITEM node = Target();
    if (!node) return;
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
    std::vector<HTREEITEM> items;
    HTREEITEM parent = nullptr;
    int position = 0;
    if (state.source == 1) {
        items = listSelection ? listSelection() : std::vector<HTREEITEM>{};
        if (items.empty()) return;
        parent = tree_.Parent(items.front());
        position = IndexIn(tree_, items.front());
    } else {
        if (!tree_.Parent(node)) return;
        items = {node};
        parent = tree_.Parent(node);
        position = IndexIn(tree_, node);
    }
    {
        zul::library::BusyScope shown(busy, "Deleting item(s)");
        WaitCursor wait;
        DeleteItems(items);
    }
    if (state.source == 1) {
        state.node = nullptr;
        if (parent && tree_.Contains(parent)) ShowNode(parent);
        return;
    }
    if (!parent || !tree_.Contains(parent)) return;
    HTREEITEM next = tree_.FirstChild(parent);
    HTREEITEM last = nullptr;
    for (int i = 0; next && i < position; ++i) {
        last = next;
        next = tree_.NextSibling(next);
    }
    if (!next) next = last ? last : parent;
    const HTREEITEM before = TreeView_GetSelection(tree_.Handle());
    if (before == next) TreeView_SelectItem(tree_.Handle(), nullptr);
    TreeView_SelectItem(tree_.Handle(), next);
    state.node = next;
}

void TPListTreeEdit::DeleteItems(const std::vector<HTREEITEM>& items) {
    tree_.BeginUpdate();
    std::unique_ptr<TPList> group;
    HTREEITEM groupParent = nullptr;
    TStringList removedChildren, removedElements;
    auto writeGroup = [&] {
        if (group && (!removedChildren.empty() || !removedElements.empty()))
            (void)group->SaveContents(&removedChildren, &removedElements, nullptr);
        group.reset();
        removedChildren.clear();
        removedElements.clear();
    };
    for (const HTREEITEM node : items) {
        if (!tree_.Contains(node)) continue;
        const HTREEITEM parent = tree_.Parent(node);
        if (!parent) continue;
        const std::string name = tree_.Text(node);
        if (tree_.IsNetworkNode(node) == 1) {
            if (parent != tree_.NetworkRoot()) continue;
            TMessageForm box(nullptr);
            const int answer = box.ShowText("Attention",
                                            "You are trying to remove link to User: " + name +
                                                ".\r\n Are you sure you have not any links to this user?",
                                            MB_OKCANCEL);
            if (answer != IDOK) continue;
            if (!RemoveNetworkLink(name)) continue;
        } else {
            if (parent != groupParent || !group) {
                writeGroup();
                group = std::make_unique<TPList>(tree_.GetNodePath(parent), 0, kKindUnclassified, kModeNames,
                                                 &tree_);
                groupParent = parent;
            }
            auto take = [&](TStringList& from, TStringList& to) {
                const auto it = std::find(from.begin(), from.end(), name);
                if (it == from.end()) return false;
                from.erase(it);
                to.push_back(name);
                return true;
            };
            if (!take(group->folderNames, removedChildren)) (void)take(group->listNames, removedElements);
        }
        if (tree_.playingNode == node) tree_.playingNode = nullptr;
        tree_.DeleteNode(node);
        if (!tree_.FirstChild(parent) && tree_.Image(parent) < kStockPictures)
            SetImage(parent, kTreePictureEmptyFolder, true);
    }
    writeGroup();
    tree_.EndUpdate();
    InvalidateRect(tree_.Handle(), nullptr, FALSE);
}

// ---------------------------------------------------------------- new folder, rename

void TPListTreeEdit::NewFolder() {
    HTREEITEM node = Target();
    if (!node) return;
    if (state.source == 1 && IsElement(node)) node = tree_.Parent(node);
    if (!node) return;
    HTREEITEM made = nullptr;
    {
        WaitCursor wait;
        made = CreateFolderNode(node);
    }
    if (!made || !tree_.Contains(made)) return;
    const HTREEITEM container = tree_.Parent(made);
    TreeView_SelectItem(tree_.Handle(), made);
    state.node = made;
    if (container && tree_.Image(container) < kStockPictures) SetImage(container, kTreePictureFolder, true);
    if (view_ && container && view_->ShownNode() == container) view_->ShowNode(container, true);
}

HTREEITEM TPListTreeEdit::CreateFolderNode(HTREEITEM node) {
    for (HTREEITEM n = node; n;) {
        if (tree_.IsNetworkNode(n) != 0) return nullptr;
        const std::string path = tree_.GetNodePath(n);
        const int kind = TPList(path, 0, kKindUnclassified, kModeClassify).GetKind();
        if (kind == kKindElement) {
            n = tree_.Parent(n);
            continue;
        }
        if (kind != kKindFolder && kind != kKindList) return nullptr;
        if (!tree_.FirstChild(n)) (void)tree_.FillNodeChildren(n);
        // A list file becomes a folder that keeps its elements.
        if (kind == kKindList && !ConvertListFileToFolder(path)) return nullptr;
        TPList folder(path, 0, kKindUnclassified, kModeClassify);
        std::string name = "New Empty Folder";
        if (folder.CreateChild(name, true, true) == 0) return nullptr;
        tree_.BeginUpdate();
        HTREEITEM after = TVI_LAST, previous = nullptr;
        for (HTREEITEM c = tree_.FirstChild(n); c; c = tree_.NextSibling(c)) {
            if (!tree_.ShowsChildren(c)) {
                after = previous ? previous : TVI_FIRST;
                break;
            }
            previous = c;
        }
        const HTREEITEM made = InsertNode(n, after, name, kTreePictureEmptyFolder, -1, true);
        tree_.EndUpdate();
        if (!made) return nullptr;
        TreeView_EnsureVisible(tree_.Handle(), made);
        std::string text = name;
        if (ZulInputQuery("Rename", "Enter new name", text)) {
            NodeEdited(made, text);
            return made;
        }
        // No name: the new folder goes again.
        TreeView_SelectItem(tree_.Handle(), made);
        state.node = made;
        const int source = std::exchange(state.source, 0);
        DeleteSelected();
        state.source = source;
        return nullptr;
    }
    return nullptr;
}

void TPListTreeEdit::RenameSelected() {
    const HTREEITEM node = Target();
    if (!node || !tree_.Parent(node)) return;
    const bool network = tree_.IsNetworkNode(node) == 1;
    if (network && tree_.Parent(node) != tree_.NetworkRoot()) return;
    std::string text = tree_.Text(node);
    if (ZulInputQuery("Rename", "Enter new name", text)) NodeEdited(node, text);
}

void TPListTreeEdit::NodeEdited(HTREEITEM node, std::string text) {
    if (!node || !tree_.Contains(node)) return;
    const bool network = tree_.IsNetworkNode(node) == 1;
    const bool link = network && tree_.Parent(node) == tree_.NetworkRoot();
    if (network ? !link : tree_.Level(node) < 1) return;
    text = Trim(text);
    for (char& c : text) {
        if (c == ':' || c == '\\') c = ' ';
        if (c == '[') c = '(';
        if (c == ']') c = ')';
    }
    const std::string old = tree_.Text(node);
    if ((link && old == TPListTree::kAddLinkText) || text.empty() || text == old) return;
    const std::string oldPath = tree_.GetNodePath(node);
    if (link) {
        if (!RenameNetworkLink(old, text)) return;
    } else {
        try {
            TPList entry(oldPath, 0, kKindUnclassified, kModeClassify);
            const int r = entry.Rename(text);
            // The model answers 1 for a renamed element; a renamed folder or
            // list is told by its old entry being gone.
            const bool renamed = entry.GetKind() == kKindElement
                                     ? r == 1
                                     : GetFileAttributesA(oldPath.c_str()) == INVALID_FILE_ATTRIBUTES;
            if (!renamed) return;
        } catch (...) {
            // The model refused the name: the node keeps the one it has.
            return;
        }
    }
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = node;
    it.pszText = const_cast<char*>(text.c_str());
    (void)TreeView_SetItem(tree_.Handle(), &it);
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
    if (onPropertiesChanged) onPropertiesChanged(node);
    if (onRenamed) onRenamed(oldPath, text);
}

void TPListTreeEdit::ShowProperties(const std::string& row) {
    const HTREEITEM node = Target();
    if (!node || !tree_.Parent(node) || tree_.IsNetworkNode(node) != 0) return;
    const bool fromList = state.source == 1;
    if (!propertiesForm_)
        propertiesForm_ = std::make_unique<TForm4>(vcl::Application ? vcl::Application->MainForm() : nullptr);
    TForm4& form = *propertiesForm_;
    form.musicFilesFilter = musicFilesFilter;
    form.SetNode(tree_.GetNodePath(node), node);
    form.SetTree(&tree_);
    form.SetFocusField(row);
    const HWND focus = GetFocus();
    const int answer = form.ShowModal();
    // The dialog's OK may have renamed, moved or removed entries; a node
    // removed meanwhile is left alone.
    if (answer == 2 || !tree_.Contains(node)) return;
    if (focus && IsWindow(focus)) SetFocus(focus);
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
    tree_.SetNodeText(node, form.Outcome().name);
    const bool element = IsElement(node);
    // Hidden pictures show every node alike; the node keeps its picture then.
    const int picture = tree_.PicturesHidden() ? tree_.Image(node)
                        : element              ? kTreePictureElement
                                               : kTreePictureFolder;
    if (!fromList && !element && tree_.FirstChild(node)) {
        // The children are read again with the node's new properties.
        const bool expanded =
            (TreeView_GetItemState(tree_.Handle(), node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        tree_.DeleteChildren(node);
        SetImage(node, picture, true);
        if (view_) {
            if (expanded)
                view_->ShowNodeThenExpand(node);
            else
                view_->ShowNode(node, true);
        }
    } else {
        SetImage(node, picture, tree_.ShowsChildren(node));
        if (view_) view_->NodeChanged(node);
    }
    if (onPropertiesChanged) onPropertiesChanged(node);
}

// ---------------------------------------------------------------- the system clipboard

UINT TPListTreeEdit::BrowserClipboardFormat() {
    static const UINT format = RegisterClipboardFormatA("ZUL BROWSER CLIPBOARD FORMAT");
    return format;
}

bool TPListTreeEdit::IsClipboardEmpty() const {
    if (!OpenClipboard(tree_.Handle())) return true;
    std::size_t count = 0;
    if (auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP)))
        count += DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    count += BrowserEntries(GetClipboardData(BrowserClipboardFormat())).size();
    CloseClipboard();
    return count == 0;
}

std::vector<std::string> TPListTreeEdit::ClipboardLocations() const {
    std::vector<std::string> out;
    if (!OpenClipboard(tree_.Handle())) return out;
    if (auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP))) out = DropFiles(drop);
    for (std::string& link : BrowserEntries(GetClipboardData(BrowserClipboardFormat())))
        out.push_back(std::move(link));
    CloseClipboard();
    return out;
}

int TPListTreeEdit::PasteFromClipboard(int targetKind) {
    if (!OpenClipboard(tree_.Handle())) return -1;
    const bool files = IsClipboardFormatAvailable(CF_HDROP) != 0;
    const bool links = IsClipboardFormatAvailable(BrowserClipboardFormat()) != 0;
    CloseClipboard();
    int result = 0;
    if (files) result = AddDroppedFiles(nullptr, targetKind, CF_HDROP);
    if (links) result = AddDroppedFiles(nullptr, targetKind, BrowserClipboardFormat());
    if (!OpenClipboard(tree_.Handle())) return -1;
    EmptyClipboard();
    CloseClipboard();
    return result;
}

int TPListTreeEdit::AddDroppedFiles(HANDLE handle, int targetKind, UINT format) {
    HTREEITEM target = nullptr;
    switch (targetKind) {
    case kDropLastOpened:
        if (!tree_.LibraryRoot()) tree_.InitView();
        if (const HTREEITEM root = tree_.LibraryRoot()) {
            if (!tree_.FirstChild(root)) (void)tree_.FillNodeChildren(root);
            for (HTREEITEM c = tree_.FirstChild(root); c; c = tree_.NextSibling(c))
                if (tree_.Text(c) == "Last Opened") target = c;
        }
        break;
    case kDropCommandNode:
    case kDropCommandNode2:
        target = Target();
        break;
    case kDropPoint:
        if (handle) {
            POINT p{};
            DragQueryPoint(static_cast<HDROP>(handle), &p);
            target = NodeAtPoint(p);
        }
        break;
    case kDropShownNode:
        target = view_ ? view_->ShownNode() : nullptr;
        break;
    default:
        break;
    }
    auto release = [&] {
        if (handle && format == CF_HDROP) DragFinish(static_cast<HDROP>(handle));
    };
    if (!target || tree_.IsNetworkNode(target) != 0) {
        release();
        return -1;
    }
    if (targetKind != kDropShownNode && !tree_.FirstChild(target)) (void)tree_.FillNodeChildren(target);
    std::vector<std::string> names;
    if (format == CF_HDROP && handle) {
        names = DropFiles(static_cast<HDROP>(handle));
    } else if (OpenClipboard(tree_.Handle())) {
        if (format == CF_HDROP) {
            if (auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP))) names = DropFiles(drop);
        } else {
            names = BrowserEntries(GetClipboardData(format));
        }
        CloseClipboard();
    }
    release();
    if (!names.empty() && addingContext)
        (void)adding_.AddFiles(target, true, names, true, true, false, addingContext());
    if (!tree_.Contains(target)) return -1;
    int count = 0;
    for (HTREEITEM c = tree_.FirstChild(target); c; c = tree_.NextSibling(c))
        ++count;
    if (count != 0 && view_ &&
        (targetKind == kDropShownNode || targetKind == kDropCommandNode2 ||
         ((targetKind == kDropPoint || targetKind == kDropCommandNode) && state.linked)))
        view_->ShowNode(target, true);
    return count;
}

// ---------------------------------------------------------------- add and load

void TPListTreeEdit::AddItems() {
    HTREEITEM node = Target();
    if (!node) return;
    if (tree_.IsNetworkNode(node) != 0) {
        tree_.AddNetworkLink();
        return;
    }
    const zul::library::AddingContext context =
        addingContext ? addingContext() : zul::library::AddingContext{};
    if (adding_.AddFiles(node, true, false, state.copyDataFiles, false, context) == -1) return;
    if (!tree_.Contains(node)) return;
    if (tree_.Cover()) tree_.Cover()->MarkChanged();
    if (IsElement(node)) node = tree_.Parent(node);
    ShowNode(node);
}

void TPListTreeEdit::LoadShownList(const std::function<void()>& selectAll) {
    // The rows are the shown list's: a tree node as the source would delete
    // the list itself.
    const HTREEITEM list = view_ ? view_->ShownNode() : nullptr;
    if (!list || !tree_.Contains(list)) return;
    if (selectAll) selectAll();
    state.node = list;
    state.source = 1;
    DeleteSelected();
    // Deleting from the element list clears the command node; Add goes to the
    // list that was emptied.
    if (!tree_.Contains(list)) return;
    state.node = list;
    state.source = 0;
    AddItems();
}

// ---------------------------------------------------------------- commands by number

bool TPListTreeEdit::RunCommand(int code) {
    switch (code) {
    case 0:
        NewFolder();
        return true;
    case 1:
        AddItems();
        return true;
    case 2:
        DeleteSelected();
        return true;
    case 3:
        CutSelection();
        return true;
    case 4:
        CopySelection();
        return true;
    case 5:
        Paste();
        return true;
    case 6:
        ShowListInfo();
        return true;
    case 7:
        ShowProperties();
        return true;
    case 9:
        (void)adding_.Sort(zul::library::kSortByName);
        return true;
    case 11:
        if (!tree_.CanPlay()) return false;
        tree_.PlayNode(Target());
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- keys, menu and dragging

HTREEITEM TPListTreeEdit::NodeAtPoint(POINT client) const {
    TVHITTESTINFO hit{};
    hit.pt = client;
    const HTREEITEM node = TreeView_HitTest(tree_.Handle(), &hit);
    return node && (hit.flags & TVHT_ONITEM) ? node : nullptr;
}

HTREEITEM TPListTreeEdit::DropTargetAt(POINT client) {
    POINT screen = client;
    ClientToScreen(tree_.Handle(), &screen);
    RECT own{};
    GetWindowRect(tree_.Handle(), &own);
    dropOutside_ = !PtInRect(&own, screen) && outsideDropTarget;
    if (dropOutside_) return outsideDropTarget(screen, dragNode_);
    const HTREEITEM node = NodeAtPoint(client);
    // Only a container takes a drop.
    return node && tree_.ShowsChildren(node) && tree_.IsNetworkNode(node) == 0 ? node : nullptr;
}

void TPListTreeEdit::EndDrag(bool drop) {
    const HTREEITEM dragged = std::exchange(dragNode_, nullptr);
    const HTREEITEM target = std::exchange(dropTarget_, nullptr);
    const bool outside = std::exchange(dropOutside_, false);
    TreeView_SelectDropTarget(tree_.Handle(), nullptr);
    if (GetCapture() == tree_.Handle()) ReleaseCapture();
    if (!drop || !dragged || !target || !tree_.Contains(dragged) || !tree_.Contains(target)) return;
    // The dragged node is what moves, whether or not it was the selection.
    TNodeClipboard& cb = NodeClipboard();
    cb.source = {dragged};
    cb.sourceTree = &tree_;
    {
        WaitCursor wait;
        CopyNodesInto(target, 0);
    }
    // Dropped on the element list, the list stays on the node it shows, now
    // with the moved node's row; dropped in the tree, the list shows the target.
    // Another user's list took nothing and is not fetched again.
    if (outside) {
        if (view_ && view_->ShownNode() && tree_.Contains(view_->ShownNode()) &&
            tree_.IsNetworkNode(view_->ShownNode()) == 0)
            view_->ShowNode(view_->ShownNode(), true);
    } else if (tree_.Contains(target)) {
        ShowNode(target);
    }
}

LRESULT CALLBACK TPListTreeEdit::TreeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
    LRESULT result = 0;
    if (reinterpret_cast<TPListTreeEdit*>(self)->OnTreeMessage(msg, wParam, lParam, result)) return result;
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

LRESULT CALLBACK TPListTreeEdit::OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR ref) {
    auto* self = reinterpret_cast<TPListTreeEdit*>(ref);
    if (msg == WM_NOTIFY && lParam) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->hwndFrom == self->tree_.Handle() &&
            (hdr->code == TVN_BEGINDRAGA || hdr->code == TVN_BEGINDRAGW)) {
            const auto* nm = reinterpret_cast<const NMTREEVIEWA*>(lParam);
            if (nm->itemNew.hItem && self->tree_.Parent(nm->itemNew.hItem)) {
                self->dragNode_ = nm->itemNew.hItem;
                SetCapture(self->tree_.Handle());
            }
            return 0;
        }
    }
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

bool TPListTreeEdit::OnTreeMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (dragNode_ && wParam == VK_ESCAPE) {
            EndDrag(false);
            return true;
        }
        // A key in the tree acts on the tree's selection.
        state.node = TreeView_GetSelection(tree_.Handle());
        state.source = 0;
        if (onKey && onKey(static_cast<int>(wParam), ShiftState())) {
            result = 0;
            return true;
        }
        return false;
    case WM_SYSCHAR:
        // Alt+letter short cuts taken above do not beep.
        return (GetKeyState(VK_MENU) & 0x8000) != 0 && onKey;
    case WM_RBUTTONDOWN: {
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        SetFocus(tree_.Handle());
        const HTREEITEM node = NodeAtPoint(p);
        if (node) TreeView_SelectItem(tree_.Handle(), node);
        state.node = node ? node : TreeView_GetSelection(tree_.Handle());
        state.source = 0;
        if (onContextMenu) {
            POINT screen = p;
            ClientToScreen(tree_.Handle(), &screen);
            onContextMenu(screen.x, screen.y);
        }
        return true;
    }
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
        return onContextMenu != nullptr;
    case WM_MOUSEMOVE:
        if (dragNode_) {
            const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            dropTarget_ = DropTargetAt(p);
            TreeView_SelectDropTarget(tree_.Handle(), dropOutside_ ? nullptr : dropTarget_);
            SetCursor(LoadCursor(nullptr, dropTarget_ ? IDC_ARROW : IDC_NO));
            return true;
        }
        return false;
    case WM_LBUTTONUP:
        if (dragNode_) {
            const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            dropTarget_ = DropTargetAt(p);
            EndDrag(true);
            return true;
        }
        return false;
    case WM_CAPTURECHANGED:
        if (dragNode_ && reinterpret_cast<HWND>(lParam) != tree_.Handle()) EndDrag(false);
        return false;
    case WM_DROPFILES:
        (void)AddDroppedFiles(reinterpret_cast<HANDLE>(wParam), kDropPoint, CF_HDROP);
        return true;
    default:
        return false;
    }
}
