#include "library/plist_tree_win.h"

#include <commctrl.h>

#include <unordered_set>

#include "core/machine_names.h"
#include "core/main_thread_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/custom_views_win.h"
#include "core/util/pic_collection.h"
#include "core/util/ipath.h"
#include "library/container_checks.h"
#include "library/icon_fetches.h"
#include "library/look_font_win.h"
#include "net/peer_socket_win.h"
#include "net/url_texts.h"
#include "playlist/library_env.h"
#include "playlist/net_inf.h"
#include "playlist/peer_client.h"
#include "playlist/plist.h"
#include "playlist/tree_pictures.h"

namespace {

constexpr UINT_PTR kTreeSubclassId = 0x5054; // apart from the covered view's own

// Load modes of the model (playlist/plist.h): names only; probe.
constexpr std::int8_t kModeNames = 3;
constexpr std::int8_t kModeNamesAndData = 9;
constexpr std::int8_t kModeStructure = 8;
constexpr std::int8_t kModeFirstEntry = 1;
constexpr std::int8_t kModeProbe = 1;

std::vector<std::string> SplitPath(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\\')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace

// ---- TDeletedNodes

void TDeletedNodes::AddSubtree(HTREEITEM node, bool skipSelf) {
    if (!node) return;
    if (!skipSelf) nodes_.push_back(node);
    for (HTREEITEM c = tree_.FirstChild(node); c; c = tree_.NextSibling(c))
        AddSubtree(c, false);
}

bool TDeletedNodes::IsDeleted(HTREEITEM node, bool onMainThread) const {
    if (!node) return true;
    bool listed = false;
    // The list only grows on the tree's thread; a worker reads it there too.
    auto test = [&] {
        for (HTREEITEM n : nodes_)
            if (n == node) {
                listed = true;
                break;
            }
        return listed && !tree_.Contains(node);
    };
    if (!onMainThread || GetWindowThreadProcessId(tree_.Handle(), nullptr) == GetCurrentThreadId())
        return test();
    struct Call {
        std::function<bool()> f;
        bool result = true;
    } call{test};
    TRunVCL1 run(
        [](void* d) {
            auto* c = static_cast<Call*>(d);
            c->result = c->f();
            return 0;
        },
        &call, tree_.Handle());
    (void)run.RunInMainThread();
    return call.result;
}

// ---- TPListTree

TPListTree::TPListTree(vcl::TWinControl* owner)
    : TCoveredTreeView(owner, 0, 0, owner->Width(), owner->Height()), deleted_(*this),
      operationsLock_(
          CreateEventA(nullptr, FALSE, TRUE, zul::MachineName("Threads_CanDoneOperations").c_str())) {
    if (Handle()) {
        SetWindowSubclass(Handle(), TreeProc, kTreeSubclassId, reinterpret_cast<DWORD_PTR>(this));
        LONG_PTR style = GetWindowLongPtrA(Handle(), GWL_STYLE);
        style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
        SetWindowLongPtrA(Handle(), GWL_STYLE, style);
    }
    SetOnExpanding([this](TITreeView&, HTREEITEM node, bool& allow) { Expanding(node, allow); });
    SetOnCollapsing([this](TITreeView&, HTREEITEM, bool& allow) {
        if (doubleClickSeen_) {
            doubleClickSeen_ = false;
            allow = false;
        }
    });
}

TPListTree::~TPListTree() {
    SetStopFlag(true);
    JoinNetWorker();
    // The checks' worker only posts to this window: it is stopped first, and
    // the answers it left queued are dropped with the rest.
    emptyChecks_.reset();
    iconFetches_.reset();
    if (Handle()) zul::DropPostedCalls(Handle());
    if (Handle()) RemoveWindowSubclass(Handle(), TreeProc, kTreeSubclassId);
    for (auto& list : remoteLists_)
        list->Disconnect();
    if (images_) ImageList_Destroy(images_);
    if (operationsLock_) CloseHandle(operationsLock_);
}

int TPListTree::SetProps(const TPTreeListViewProps& props) {
    const int r = TCoveredTreeView::SetProps(props);
    LoadNodePictures(props.TreeIcons);
    ApplyLookFont(Handle(), props, font_);
    if (Cover()) Cover()->MarkChanged();
    InvalidateRect(Handle(), nullptr, TRUE);
    return r;
}

void TPListTree::LoadNodePictures(const std::string& collection) {
    std::error_code ec;
    const ipath file(collection);
    if (collection.empty() || !std::filesystem::exists(file.str(), ec)) {
        // Hidden: the image list is kept for a look that has pictures again.
        picturesHidden_ = true;
        TreeView_SetImageList(Handle(), nullptr, TVSIL_NORMAL);
        return;
    }
    TPicCollection pictures(file.c_str(), false);
    constexpr const char* kNames[] = {"Folder.bmp", "OpenFolder.bmp", "EmptyFolder.bmp", "Element.bmp",
                                      "Element.bmp"};
    std::vector<zul::pic::TPicture> loaded(std::size(kNames));
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (pictures.IndexOf(kNames[i]) >= 0) pictures.GetPicture(kNames[i], &loaded[i]);
    const zul::pic::Bitmap& first = loaded[0].Pixels();
    const int w = loaded[0].HasGraphic() ? first.Width() : 16,
              h = loaded[0].HasGraphic() ? first.Height() : 16;
    // A list of another size is made anew; one of this size keeps its
    // images from index 5 on and gets the five pictures in place.
    int iw = 0, ih = 0;
    if (images_ && (!ImageList_GetIconSize(images_, &iw, &ih) || iw != w || ih != h)) {
        TreeView_SetImageList(Handle(), nullptr, TVSIL_NORMAL);
        ImageList_Destroy(images_);
        images_ = nullptr;
        iconCache_.clear();
    }
    if (!images_) images_ = ImageList_Create(w, h, ILC_COLOR24, 5, 5);
    if (!images_) return;
    const bool inPlace = ImageList_GetImageCount(images_) >= 5;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const int at = AddPictureToImageList(images_, loaded[i]);
        if (inPlace && at >= 0) {
            // Copy the new image over slot i and drop the added one.
            (void)ImageList_Copy(images_, static_cast<int>(i), images_, at, ILCF_SWAP);
            (void)ImageList_Remove(images_, at);
        } else if (at < 0) {
            // A picture the collection lacks keeps its slot, blank.
            HDC screen = GetDC(nullptr);
            HBITMAP blank = CreateCompatibleBitmap(screen, w, h);
            ReleaseDC(nullptr, screen);
            if (blank) (void)ImageList_Add(images_, blank, nullptr);
            if (blank) DeleteObject(blank);
        }
    }
    picturesHidden_ = false;
    TreeView_SetImageList(Handle(), images_, TVSIL_NORMAL);
}

LRESULT CALLBACK TPListTree::TreeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self) {
    bool handled = false;
    const LRESULT r = reinterpret_cast<TPListTree*>(self)->OnTreeMessage(wnd, msg, wParam, lParam, handled);
    return handled ? r : DefSubclassProc(wnd, msg, wParam, lParam);
}

LRESULT TPListTree::OnTreeMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Calls of workers (TRunVCL) and posted calls run here, on the tree's thread.
    if (zul::HandleRunInMainThread(msg, lParam)) {
        handled = true;
        return 0;
    }
    switch (msg) {
    case TVM_INSERTITEMA:
    case TVM_INSERTITEMW:
        flatValid_ = false;
        break;
    case TVM_DELETEITEM: {
        flatValid_ = false;
        const auto node = reinterpret_cast<HTREEITEM>(lParam);
        if (listView_) listView_->NodeDeleting(node == TVI_ROOT ? nullptr : node);
        break;
    }
    case WM_LBUTTONDBLCLK: {
        // The double click plays; the expansion the control would make with it
        // is refused by the flag.
        doubleClickSeen_ = true;
        const LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        TVHITTESTINFO hit{};
        hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const HTREEITEM node = TreeView_HitTest(wnd, &hit);
        if (node && (hit.flags & TVHT_ONITEM) && node == TreeView_GetSelection(wnd)) Activate(node);
        doubleClickSeen_ = false;
        handled = true;
        return r;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && (GetKeyState(VK_MENU) & 0x8000) == 0) {
            if (const HTREEITEM node = TreeView_GetSelection(wnd)) Activate(node);
            handled = true;
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        if (lParam && reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN) {
            handled = true;
            return DLGC_WANTALLKEYS;
        }
        break;
    default:
        break;
    }
    return 0;
}

void TPListTree::Activate(HTREEITEM node) {
    if (Parent(node) == networkRoot_ && networkRoot_) {
        // Under "Network" only "Add Link" answers: a link is opened by expanding it.
        if (Text(node) == kAddLinkText) AddLinkRequested();
        return;
    }
    if (onPlay_) onPlay_(node);
}

void TPListTree::SetRedraw(bool on) {
    if (on)
        EndUpdate();
    else
        BeginUpdate();
}

HTREEITEM TPListTree::AddChild(HTREEITEM parent, const std::string& text, int image, std::intptr_t data,
                               bool expandable) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = static_cast<LPARAM>(data);
    ins.item.cChildren = expandable ? 1 : 0;
    if (image >= 0) {
        ins.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        ins.item.iImage = ins.item.iSelectedImage = image;
    }
    flatValid_ = false;
    return reinterpret_cast<HTREEITEM>(Ask(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

void TPListTree::InitView() {
    if (libraryRoot_) return;
    libraryRoot_ = AddChild(nullptr, kLibraryRootText, kTreePictureFolder, -1, true);
    networkRoot_ = AddChild(nullptr, kNetworkRootText, kTreePictureFolder, -1, true);
    LoadNetworkLinks(networkRoot_);
    (void)FillNodeChildren(libraryRoot_);
    expandingByProgram_ = true;
    TreeView_Expand(Handle(), libraryRoot_, TVE_EXPAND);
    expandingByProgram_ = false;
    if (listView_) listView_->ShowNode(libraryRoot_, true);
}

void TPListTree::SetNodeText(HTREEITEM node, const std::string& text) {
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = const_cast<char*>(text.c_str());
    TreeView_SetItem(Handle(), &item);
    if (Cover()) Cover()->MarkChanged();
}

void TPListTree::SetNodeData(HTREEITEM node, std::intptr_t data) {
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    item.lParam = static_cast<LPARAM>(data);
    TreeView_SetItem(Handle(), &item);
}

void TPListTree::ElementPlayed(HTREEITEM node, const std::string& newName, std::int32_t lengthMs,
                               bool network) {
    if (!node || deleted_.IsDeleted(node, false)) return;
    if (!newName.empty()) SetNodeText(node, newName);
    const bool lengths =
        TIOption("OptionsSheet", "ShowPlayLengths").GetBool() || (listView_ && listView_->ReportStyle());
    // A network node's data is its TNetNodeData, never a length.
    if (lengths && lengthMs > 0 && !network) SetNodeData(node, lengthMs);
    if (listView_) listView_->NodeChanged(node);
}

void TPListTree::SetListView(PListViewLink* view) {
    listView_ = view;
    if (listView_ && libraryRoot_) listView_->ShowNode(libraryRoot_, true);
}

int TPListTree::FillNodeChildren(HTREEITEM node) {
    if (!node || FirstChild(node)) return 1;
    if (IsNetworkNode(node) != 0) return 0;
    const bool elementData = TIOption("OptionsSheet", "ShowPlayLengths").GetBool();
    const std::string path = GetNodePath(node);
    // Structure mode brings each entry's icon along with its name.
    TPList list(path, 0, kKindUnclassified,
                elementData ? kModeNamesAndData : (picturesHidden_ ? kModeNames : kModeStructure), this);
    if (list.GetKind() != kKindFolder && list.GetKind() != kKindList) return 0;
    const bool wasExpanded = (TreeView_GetItemState(Handle(), node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    SetRedraw(false);
    const auto& containers = list.GetFolderNames();
    const auto& elements = list.GetListNames();
    auto dataOf = [&](std::size_t entry) -> std::intptr_t {
        if (!elementData || entry >= list.elements.size()) return -1;
        return list.elements[entry].AdvProp.PlayLength;
    };
    auto iconOf = [&](std::size_t entry) -> int {
        if (picturesHidden_) return kTreePictureIconPending;
        return entry < list.elements.size() ? GetIconImageIndex(list.elements[entry].Icon, true) : -1;
    };
    std::vector<zul::library::EmptyContainerChecks::Item> checks;
    for (std::size_t i = 0; i < containers.size(); ++i) {
        const int icon = iconOf(i);
        const HTREEITEM child =
            AddChild(node, containers[i], icon == -1 ? kTreePictureFolder : icon, dataOf(i), true);
        // Without an icon of its own a container tells by its first entry
        // whether it is empty; the worker finds out, from its folder's listing
        // where the list file's size decides and by opening the list otherwise.
        if (icon == -1 && child)
            checks.push_back({reinterpret_cast<std::uintptr_t>(child), path + "\\" + containers[i]});
    }
    if (!checks.empty()) {
        if (!emptyChecks_) {
            const HWND window = Handle();
            auto full = [](const std::string& container) {
                const TPList probe(container, 0, kKindUnclassified, kModeFirstEntry);
                return probe.GetFolderNames().empty() && probe.GetListNames().empty();
            };
            auto listing = std::make_shared<zul::library::ListingProbe>(full);
            emptyChecks_ = std::make_unique<zul::library::EmptyContainerChecks>(
                [listing, full](const std::string& container) {
                    // The shared lists' node is made by the model, not read from a file.
                    return container == TPList::GetListsDir() + "\\.Sharings" ? full(container)
                                                                              : (*listing)(container);
                },
                [this, window](std::uint64_t mark,
                               std::vector<zul::library::EmptyContainerChecks::Item> empty) {
                    std::vector<HTREEITEM> nodes;
                    for (const auto& item : empty)
                        nodes.push_back(reinterpret_cast<HTREEITEM>(item.id));
                    ++emptyAnswersInFlight_;
                    if (!zul::PostCall(window, [this, mark, nodes = std::move(nodes)] {
                            --emptyAnswersInFlight_;
                            ShowEmptyContainers(static_cast<std::size_t>(mark), nodes);
                        }))
                        --emptyAnswersInFlight_;
                },
                200,
                [listing](const std::vector<zul::library::EmptyContainerChecks::Item>& batch) {
                    listing->Prepare(batch);
                });
        }
        emptyChecks_->Add(deleted_.Count(), std::move(checks));
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int picture = iconOf(containers.size() + i);
        (void)AddChild(node, elements[i], picture == -1 ? kTreePictureElement : picture,
                       dataOf(containers.size() + i), false);
    }
    const bool nowExpanded = (TreeView_GetItemState(Handle(), node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    if (nowExpanded != wasExpanded) {
        expandingByProgram_ = true;
        TreeView_Expand(Handle(), node, wasExpanded ? TVE_EXPAND : TVE_COLLAPSE);
        expandingByProgram_ = false;
    }
    SetRedraw(true);
    return 0;
}

bool TPListTree::EmptyChecksDone() {
    return (!emptyChecks_ || emptyChecks_->Idle()) && emptyAnswersInFlight_ == 0;
}

void TPListTree::ShowEmptyContainers(std::size_t deletedMark, const std::vector<HTREEITEM>& empty) {
    // A node deleted since may be freed, or its handle another node's now.
    std::unordered_set<HTREEITEM> gone;
    for (std::size_t i = deletedMark; i < deleted_.Count(); ++i)
        gone.insert(deleted_.At(i));
    std::vector<HTREEITEM> change;
    for (const HTREEITEM node : empty)
        if (gone.count(node) == 0 && Image(node) == kTreePictureFolder) change.push_back(node);
    if (change.empty()) return;
    // The tree view brings its scroll bars up to date after every change of a
    // node in an expanded branch, which on a shown window costs a redraw each
    // (some 15 ms under Wine: seconds for a folder of many empty lists). The
    // visible style is taken off for the batch, as the system's WM_SETREDRAW
    // does for windows that leave that message to it; one repaint follows.
    const HWND wnd = Handle();
    const LONG_PTR style = GetWindowLongPtrA(wnd, GWL_STYLE);
    const bool hide = change.size() > 1 && (style & WS_VISIBLE) != 0;
    if (hide) SetWindowLongPtrA(wnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
    for (const HTREEITEM node : change)
        SetNodeImage(node, kTreePictureEmptyFolder);
    if (hide) SetWindowLongPtrA(wnd, GWL_STYLE, style);
    // The element list shows the same pictures for the nodes it lists.
    if (const HTREEITEM listed = listView_ ? listView_->ShownNode() : nullptr)
        for (const HTREEITEM node : change)
            if (Parent(node) == listed) listView_->NodeImageChanged(node);
    if (Cover()) Cover()->MarkChanged();
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | (hide ? RDW_FRAME : 0));
}

void TPListTree::SetNodeImage(HTREEITEM node, int image) {
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node;
    item.iImage = item.iSelectedImage = image;
    (void)Ask(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

HTREEITEM TPListTree::AddLibraryRootChild(const std::string& name, int image) {
    if (!libraryRoot_) return nullptr;
    if (!FirstChild(libraryRoot_)) (void)FillNodeChildren(libraryRoot_);
    for (HTREEITEM c = FirstChild(libraryRoot_); c; c = NextSibling(c))
        if (Text(c) == name) return c;
    const HTREEITEM node = AddChild(libraryRoot_, name, image, -1, true);
    if (Cover()) Cover()->MarkChanged();
    return node;
}

HTREEITEM TPListTree::FindNodeByPath(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string lists = TPList::GetListsDir();
    if (path == lists) return libraryRoot_;
    if (!libraryRoot_ || IsNetworkPath(path)) return nullptr;
    if (path.size() <= lists.size() + 1) return nullptr;
    const auto fields = SplitPath(path.substr(lists.size() + 1));
    HTREEITEM node = libraryRoot_;
    for (const std::string& name : fields) {
        if (name.empty()) return nullptr;
        if (!FirstChild(node)) (void)FillNodeChildren(node);
        HTREEITEM found = nullptr;
        for (HTREEITEM c = FirstChild(node); c; c = NextSibling(c))
            if (Text(c) == name) {
                found = c;
                break;
            }
        if (!found) return nullptr;
        node = found;
    }
    return node;
}

std::string TPListTree::GetNodePath(HTREEITEM node) const {
    std::vector<std::string> chain;
    for (HTREEITEM n = node; n; n = Parent(n))
        chain.insert(chain.begin(), Text(n));
    if (chain.empty()) return {};
    return TPList::TreePathToFilePath(chain, 0);
}

int TPListTree::IsNetworkNode(HTREEITEM node) const {
    if (deleted_.IsDeleted(node, false)) return -1;
    HTREEITEM top = node;
    while (HTREEITEM p = Parent(top))
        top = p;
    return Text(top) == kNetworkRootText ? 1 : 0;
}

bool TPListTree::IsNetworkNodeSynchronized(HTREEITEM node) {
    struct Call {
        TPListTree* tree;
        HTREEITEM node;
    } call{this, node};
    TRunVCL1 run(
        [](void* d) { return static_cast<Call*>(d)->tree->IsNetworkNode(static_cast<Call*>(d)->node); },
        &call, Handle());
    (void)run.RunInMainThread();
    return run.GetResult() != 0;
}

void TPListTree::DeleteNode(HTREEITEM node) {
    if (!node) return;
    deleted_.AddSubtree(node, false);
    if (node == libraryRoot_) libraryRoot_ = nullptr;
    if (node == networkRoot_) networkRoot_ = nullptr;
    flatValid_ = false;
    TreeView_DeleteItem(Handle(), node);
}

int TPListTree::RemoveElementNode(HTREEITEM node) {
    if (!node || deleted_.IsDeleted(node, false) || !Contains(node)) return -2;
    const HTREEITEM parent = Parent(node);
    if (!parent) return -1;
    int index = 0;
    for (HTREEITEM c = FirstChild(parent); c && c != node; c = NextSibling(c))
        ++index;
    TPList list(GetNodePath(parent), 0, kKindUnclassified, 0, this);
    // The tree's rows follow the entries one for one; a list changed on disk
    // meanwhile loses no other entry: only the node goes then.
    if (index < static_cast<int>(list.elements.size()) &&
        list.elements[static_cast<std::size_t>(index)].Name == Text(node))
        list.DeleteElement(index);
    if (Cover()) Cover()->MarkChanged();
    if (playingNode == node) playingNode = nullptr;
    DeleteNode(node);
    if (listView_ && TreeView_GetSelection(Handle()) == parent) listView_->ShowNode(parent, true);
    return 0;
}

int TPListTree::RemoveElementNodeSynchronized(HTREEITEM node) {
    int result = -2;
    RunOnTreeThread([&] { result = RemoveElementNode(node); });
    return result;
}

void TPListTree::DeleteChildren(HTREEITEM node) {
    if (!node) return;
    deleted_.AddSubtree(node, true);
    flatValid_ = false;
    while (HTREEITEM c = FirstChild(node))
        TreeView_DeleteItem(Handle(), c);
}

void TPListTree::UpdatePlayingNode() {
    if (Cover()) Cover()->MarkChanged();
    const HTREEITEM playing = playingSource_ ? playingSource_() : nullptr;
    if (playing != markedNode_) {
        RECT r{};
        if (markedNode_ && !deleted_.IsDeleted(markedNode_, false) &&
            TreeView_GetItemRect(Handle(), markedNode_, &r, FALSE))
            InvalidateRect(Handle(), &r, FALSE);
        markedNode_ = nullptr;
        if (playing && !deleted_.IsDeleted(playing, false)) {
            markedNode_ = playing;
            if (TreeView_GetItemRect(Handle(), playing, &r, FALSE)) InvalidateRect(Handle(), &r, FALSE);
        }
        playingNode = markedNode_;
    }
    if (listView_) listView_->PlayingNodeChanged(markedNode_);
}

void TPListTree::ShowPlayingNode() {
    if (Cover()) Cover()->MarkChanged();
    const HTREEITEM playing = playingSource_ ? playingSource_() : nullptr;
    if (!playing || deleted_.IsDeleted(playing, false) || !Contains(playing)) return;
    const HTREEITEM parent = Parent(playing);
    if (!parent) return;
    if (TreeView_GetSelection(Handle()) != parent) {
        TreeView_SelectItem(Handle(), parent);
        TreeView_EnsureVisible(Handle(), parent);
    }
    // The list shows the playing list whether or not the tree and the list
    // are linked: that is what the user asked for.
    if (!listView_) return;
    int index = 0;
    for (HTREEITEM c = FirstChild(parent); c && c != playing; c = NextSibling(c))
        ++index;
    listView_->ShowNodeAndSelectChild(parent, index);
}

void TPListTree::Expanding(HTREEITEM node, bool& allow) {
    if (doubleClickSeen_) {
        doubleClickSeen_ = false;
        allow = false;
        return;
    }
    if (expandingByProgram_ || !allow) return;
    if (FirstChild(node)) return;
    if (Parent(node) == networkRoot_ && networkRoot_ && Text(node) == kAddLinkText) {
        allow = false;
        AddLinkRequested();
        return;
    }
    if (IsNetworkNode(node) == 1) {
        // Another user's lists load on a worker (the list view's, else the
        // tree's own), which expands the node once they are there.
        allow = false;
        if (listView_)
            listView_->ShowNodeThenExpand(node);
        else
            ExpandNetworkNodeLater(node);
        return;
    }
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    (void)FillNodeChildren(node);
    SetCursor(old);
    allow = FirstChild(node) != nullptr;
}

void TPListTree::LoadNetworkLinks(HTREEITEM networkRoot) {
    if (!networkRoot) return;
    netInfPath_ = TPList::GetListsDir() + "\\Net.inf";
    SetRedraw(false);
    const plist::ProfileFile ini = plist::ReadNetInf();
    for (const std::string& key : ini.SectionKeys("Network Links")) {
        TNetNodeData* data = NewNetData();
        data->address = ini.ReadString("Network Links", key, "");
        const auto dollar = key.rfind('$');
        const std::string text = dollar == std::string::npos ? key : key.substr(0, dollar + 1);
        (void)AddChild(networkRoot, text, kTreePictureFolder, reinterpret_cast<std::intptr_t>(data), true);
    }
    SetRedraw(true);
}

bool TPListTree::WriteNetworkLink(const std::string& name, const std::string& address) {
    if (!::GetNetworkLinkAddress(name).empty()) {
        const std::string question =
            "You have link to User: " + name +
            " already. \r\n Would you like to replace this link. \r\n If you want to "
            "replace be sure that you have not any references to previous User!";
        if (MainMessageBox(0, question, "Warning!", MB_YESNO, 0) != IDYES) return false;
    }
    return ::AddNetworkLink(name, address);
}

void TPListTree::EnsureLinkForNode(HTREEITEM node) {
    if (!node || IsNetworkNode(node) != 1) return;
    const std::string user = plist::NetworkPathUser(GetNodePath(node));
    if (user.empty() || !::GetNetworkLinkAddress(user).empty()) return;
    // The node's own address, else the nearest one above it: only links and
    // URL lists carry one.
    std::string address;
    for (HTREEITEM n = node; n && n != networkRoot_ && address.empty(); n = Parent(n))
        if (const TNetNodeData* data = NetData(n)) address = data->address;
    if (!address.empty()) (void)WriteNetworkLink(user, address);
}

HTREEITEM TPListTree::AddNetworkLinkNode(const std::string& name, const std::string& address) {
    if (!networkRoot_) return nullptr;
    // A replaced link keeps its node; what it showed of the former user goes.
    for (HTREEITEM c = FirstChild(networkRoot_); c; c = NextSibling(c))
        if (Text(c) == name)
            if (TNetNodeData* data = NetData(c)) {
                data->address = address;
                RefreshNetworkLink(c);
                if (Cover()) Cover()->MarkChanged();
                return c;
            }
    TNetNodeData* data = NewNetData();
    data->address = address;
    const HTREEITEM node =
        AddChild(networkRoot_, name, kTreePictureFolder, reinterpret_cast<std::intptr_t>(data), true);
    if (Cover()) Cover()->MarkChanged();
    return node;
}

void TPListTree::AddLinkRequested() {
    if (onAddLink_)
        onAddLink_();
    else
        AddNetworkLink();
}

// ---- node access

// The node questions go straight to the tree control (Ask): a fill or a walk
// asks them thousands of times, and none of the tree's subclasses answers them.
HTREEITEM TPListTree::Parent(HTREEITEM node) const {
    return node ? reinterpret_cast<HTREEITEM>(
                      Ask(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)))
                : nullptr;
}
HTREEITEM TPListTree::FirstChild(HTREEITEM node) const {
    return node
               ? reinterpret_cast<HTREEITEM>(Ask(TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)))
               : nullptr;
}
HTREEITEM TPListTree::NextSibling(HTREEITEM node) const {
    return node ? reinterpret_cast<HTREEITEM>(Ask(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)))
                : nullptr;
}

bool TPListTree::GetItem(TVITEMA& item) const {
    return item.hItem && Ask(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

std::string TPListTree::Text(HTREEITEM node) const {
    char buf[1024] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = node;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    if (!GetItem(it)) return {};
    return buf;
}

int TPListTree::Image(HTREEITEM node) const {
    TVITEMA it{};
    it.mask = TVIF_IMAGE;
    it.hItem = node;
    return GetItem(it) ? it.iImage : -1;
}

bool TPListTree::ShowsChildren(HTREEITEM node) const {
    TVITEMA it{};
    it.mask = TVIF_CHILDREN;
    it.hItem = node;
    return GetItem(it) && it.cChildren != 0;
}

std::intptr_t TPListTree::Data(HTREEITEM node) const {
    TVITEMA it{};
    it.mask = TVIF_PARAM;
    it.hItem = node;
    return GetItem(it) ? static_cast<std::intptr_t>(it.lParam) : -1;
}

TNetNodeData* TPListTree::NetData(HTREEITEM node) const {
    if (IsNetworkNode(node) != 1) return nullptr;
    auto* d = reinterpret_cast<TNetNodeData*>(Data(node));
    return netDataSet_.count(d) != 0 ? d : nullptr;
}

TNetNodeData* TPListTree::NewNetData() {
    netNodeData_.push_back(std::make_unique<TNetNodeData>());
    netDataSet_.insert(netNodeData_.back().get());
    return netNodeData_.back().get();
}

void TPListTree::Flatten(std::vector<HTREEITEM>& out) const {
    out.clear();
    std::vector<HTREEITEM> stack;
    for (HTREEITEM r = reinterpret_cast<HTREEITEM>(Ask(TVM_GETNEXTITEM, TVGN_ROOT, 0)); r;
         r = NextSibling(r)) {
        stack.push_back(r);
        while (!stack.empty()) {
            HTREEITEM n = stack.back();
            stack.pop_back();
            out.push_back(n);
            std::vector<HTREEITEM> children;
            for (HTREEITEM c = FirstChild(n); c; c = NextSibling(c))
                children.push_back(c);
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
}

bool TPListTree::Contains(HTREEITEM node) const {
    if (!node) return false;
    std::vector<HTREEITEM> all;
    Flatten(all);
    for (HTREEITEM n : all)
        if (n == node) return true;
    return false;
}

int TPListTree::Level(HTREEITEM node) const {
    int level = 0;
    for (HTREEITEM p = Parent(node); p; p = Parent(p))
        ++level;
    return level;
}

int TPListTree::NodeCount() {
    if (!flatValid_) {
        Flatten(flat_);
        flatValid_ = true;
    }
    return static_cast<int>(flat_.size());
}

zul::audio::PlayNode TPListTree::NodeAt(int position) {
    if (position < 0 || position >= NodeCount()) return 0;
    return Ref(flat_[static_cast<std::size_t>(position)]);
}

int TPListTree::PositionOf(zul::audio::PlayNode node) {
    const int n = NodeCount();
    for (int i = 0; i < n; ++i)
        if (Ref(flat_[static_cast<std::size_t>(i)]) == node) return i;
    return -1;
}

int TPListTree::ChildCount(zul::audio::PlayNode node) {
    int n = 0;
    for (HTREEITEM c = FirstChild(Item(node)); c; c = NextSibling(c))
        ++n;
    return n;
}

zul::audio::PlayNode TPListTree::ChildAt(zul::audio::PlayNode node, int index) {
    HTREEITEM c = FirstChild(Item(node));
    for (int i = 0; c && i < index; ++i)
        c = NextSibling(c);
    return Ref(c);
}

zul::audio::PlayNodeProbe TPListTree::Probe(zul::audio::PlayNode node) {
    const TPList list(GetNodePath(Item(node)), 0, kKindUnclassified, kModeProbe, this);
    return {list.GetKind() == kKindElement, list.HasChildren() || !list.elements.empty()};
}

// ---- network nodes

void TPListTree::RunOnTreeThread(const std::function<void()>& f) {
    if (GetWindowThreadProcessId(Handle(), nullptr) == GetCurrentThreadId()) {
        f();
        return;
    }
    TRunVCL1 run(
        [](void* d) {
            (*static_cast<const std::function<void()>*>(d))();
            return 0;
        },
        const_cast<std::function<void()>*>(&f), Handle());
    (void)run.RunInMainThread();
}

void TPListTree::SetStopFlag(bool stop) {
    stopFlag_ = stop;
    const std::lock_guard lock(netListMutex_);
    if (currentNetList_) currentNetList_->SetStopFlag(stop);
}

bool TPListTree::InheritNetNodeData(HTREEITEM node) {
    const HTREEITEM parent = Parent(node);
    TNetNodeData* own = NetData(node);
    if (!parent || !own) return false;
    TNetNodeData* up = NetData(parent);
    if (!up) {
        if (parent == networkRoot_) return false;
        // A folder made from a nested share name carries no data of its own yet.
        up = NewNetData();
        TVITEMA it{};
        it.mask = TVIF_PARAM;
        it.hItem = parent;
        it.lParam = reinterpret_cast<LPARAM>(up);
        (void)TreeView_SetItem(Handle(), &it);
    }
    if (!up->remoteList && up->address.empty() && !InheritNetNodeData(parent)) return false;
    own->remoteList = up->remoteList;
    own->address = up->address;
    return own->remoteList != nullptr;
}

void TPListTree::AddRemoteChildren(HTREEITEM node, const plist::RemoteTreeNode& listing,
                                   const TNetNodeData& parent) {
    for (const plist::RemoteTreeNode& c : listing.children) {
        TNetNodeData* d = NewNetData();
        // An entry listed with data is asked for its own children when it is
        // opened; one that came with its children (or has none) is complete.
        d->state = c.hasData && c.children.empty() ? 1 : 2;
        d->address = zul::net::IsURL(c.url) ? c.url : parent.address;
        d->remoteList = parent.remoteList;
        d->iconPath = c.iconLocation;
        const bool expandable = c.expandable || !c.children.empty();
        int image = c.image >= 0 ? c.image : (expandable ? kTreePictureFolder : kTreePictureElement);
        // The entry's own icon, fetched from its user when it is not here yet
        // (the icon-pending picture until it comes).
        if (!c.iconLocation.empty() && !picturesHidden_)
            if (const int icon = GetIconImageIndex(c.iconLocation, false); icon != -1) image = icon;
        const HTREEITEM n = AddChild(node, c.name, image, reinterpret_cast<std::intptr_t>(d), expandable);
        if (!c.children.empty()) AddRemoteChildren(n, c, *d);
    }
}

void TPListTree::ExpandNetworkNode(HTREEITEM node, int level, bool& done) {
    done = false;
    struct Snapshot {
        bool go = false;
        int state = 0;
        std::string address, path;
        TPList* list = nullptr;
        bool shownElsewhere = false;
    } s;
    RunOnTreeThread([&] {
        if (!node || deleted_.IsDeleted(node, false) || IsNetworkNode(node) != 1) return;
        if (Parent(node) == networkRoot_ && Text(node) == kAddLinkText) return;
        if (level == 0) {
            done = true;
            return;
        }
        TNetNodeData* d = NetData(node);
        if (!d) return;
        if (d->state == 1 && !d->remoteList && !InheritNetNodeData(node)) return;
        s = Snapshot{true, d->state, d->address, GetNodePath(node), d->remoteList, false};
        if (d->state != 1) return;
        for (const UrlNode& u : urlNodes_)
            if (u.url == d->address && u.node != node && !deleted_.IsDeleted(u.node, false)) {
                TreeView_SelectDropTarget(Handle(), u.node);
                s.shownElsewhere = true;
            }
    });
    if (!s.go || s.shownElsewhere) return;

    auto* client = dynamic_cast<plist::PeerClient*>(plist::GetPeerLink());
    auto setCurrent = [&](TPList* list) {
        const std::lock_guard lock(netListMutex_);
        currentNetList_ = list;
        if (list) list->SetStopFlag(stopFlag_);
    };
    auto message = [&](int number) { RunOnTreeThread([number] { plist::NumberedMessage(number); }); };
    plist::RemoteTreeNode listing;
    std::unique_ptr<TPList> connected;
    try {
        if (s.state == 1) {
            if (!client || !s.list) return;
            s.list->SetOwnerTree(this);
            setCurrent(s.list);
            if (!client->AbortTransfer(*s.list)) {
                setCurrent(nullptr);
                return;
            }
            if (zul::net::IsURL(s.address)) listing.url = s.address;
            int r;
            // A refused password was told to the user; the listing asks again.
            while ((r = client->LoadFolderListing(*s.list, plist::NetworkPathRemainder(s.path), listing)) ==
                   1)
                listing.children.clear();
            setCurrent(nullptr);
            if (r == 2) return;
            if (r != 0) {
                message(13);
                return;
            }
        } else if (s.state == 0) {
            connected = std::make_unique<TPList>();
            connected->SetOwnerTree(this);
            setCurrent(connected.get());
            if (!connected->ConnectToUser(s.address, this, plist::NetworkPathUser(s.path))) {
                setCurrent(nullptr);
                message(14);
                return;
            }
            const bool loaded = client && client->LoadSharedLists(*connected, listing) == 1;
            setCurrent(nullptr);
            if (!loaded) {
                // The connection stays the link's, as after a good load.
                RunOnTreeThread([&] {
                    if (TNetNodeData* d = deleted_.IsDeleted(node, false) ? nullptr : NetData(node)) {
                        d->remoteList = connected.get();
                        remoteLists_.push_back(std::move(connected));
                    }
                });
                message(15);
                return;
            }
        }
    } catch (const zul::net::TTerminateThrow&) {
        // The user moved on: the operation ends without a word.
        setCurrent(nullptr);
        return;
    }

    RunOnTreeThread([&] {
        if (deleted_.IsDeleted(node, false)) return;
        TNetNodeData* d = NetData(node);
        if (!d) return;
        if (connected) {
            d->remoteList = connected.get();
            remoteLists_.push_back(std::move(connected));
        }
        if (s.state != 2) {
            DeleteChildren(node);
            AddRemoteChildren(node, listing, *d);
            if (s.state == 1 && zul::net::IsURL(d->address)) urlNodes_.push_back({node, d->address});
        }
        d->state = 2;
        expandingByProgram_ = true;
        TreeView_Expand(Handle(), node, TVE_EXPAND);
        expandingByProgram_ = false;
        if (Cover()) Cover()->MarkChanged();
        done = true;
    });
}

void TPListTree::ExpandNetworkNodeLater(HTREEITEM node, std::function<void()> done) {
    SetStopFlag(true);
    JoinNetWorker();
    SetStopFlag(false);
    const int level = Level(node);
    netWorkerDone_ = false;
    netWorker_ = std::thread([this, node, level, then = std::move(done)]() mutable {
        bool done = false;
        try {
            ExpandNetworkNode(node, level, done);
        } catch (const std::exception&) {
            // A failed expansion leaves the node as it was; the user may open it again.
        }
        if (then) (void)zul::PostCall(Handle(), std::move(then));
        netWorkerDone_ = true;
        PostMessageA(Handle(), WM_NULL, 0, 0); // wakes a waiting join
    });
}

void TPListTree::JoinNetWorker() {
    if (!netWorker_.joinable()) return;
    // The worker sends its node work to this thread: serve it while waiting.
    while (!netWorkerDone_) {
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    netWorker_.join();
}

void TPListTree::RefreshNetworkLink(HTREEITEM link) {
    TNetNodeData* d = NetData(link);
    if (!d || Parent(link) != networkRoot_) return;
    urlNodes_.clear();
    if (networkRoot_) TreeView_SelectItem(Handle(), networkRoot_);
    DeleteChildren(link);
    d->state = 0;
    TVITEMA it{};
    it.mask = TVIF_CHILDREN;
    it.hItem = link;
    it.cChildren = 1;
    (void)TreeView_SetItem(Handle(), &it);
}
