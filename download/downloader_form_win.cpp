#include "download/downloader_form_win.h"

#include "download/file_downloader_win.h"

TForm9* Form9 = nullptr;

namespace {

DownloaderAppRegistry& Registry() {
    static DownloaderAppRegistry r;
    return r;
}

} // namespace

TForm9::TForm9() : vcl::TForm(nullptr) {
    windowClassName = "ZULDownloaderForm";
    borderStyle = vcl::TBorderStyle::Sizeable;
    SetCaption("Current Downloads");
    SetBounds(119, 94, 655, 297);
}

TForm9::~TForm9() {
    // Records go with their nodes unless a worker that did not stop may
    // still hold them (the process is then ending).
    const bool workersLeft = DownloadManager && DownloadManager->RunningWorkers() > 0;
    DownloaderWindowHandle = nullptr;
    DownloadsTreeHandle = nullptr;
    if (!workersLeft)
        for (TDownloadNode n : nodes_)
            delete Record(n);
    nodes_.clear();
    DestroyHandle();
    if (Form9 == this) Form9 = nullptr;
    if (Registry().remove) Registry().remove(this);
}

void TForm9::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    // No owner: the window has its own task-bar button.
    p.parent = nullptr;
    p.exStyle |= WS_EX_APPWINDOW;
    p.style |= WS_SYSMENU;
}

void TForm9::CreateWnd() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    RECT r{};
    ::GetClientRect(handle_, &r);
    tree_ =
        ::CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                          WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                              TVS_SHOWSELALWAYS | TVS_NOTOOLTIPS,
                          0, 0, r.right, r.bottom, handle_, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    Form9 = this;
    DownloaderWindowHandle = handle_;
    DownloadsTreeHandle = tree_;
    if (DownloadManager) DownloadManager->LoadSessions();
}

TProcessInfo* TForm9::Record(TDownloadNode node) {
    if (!Live(node)) return nullptr;
    TVITEMA item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = node;
    if (!TreeView_GetItem(tree_, &item)) return nullptr;
    return reinterpret_cast<TProcessInfo*>(item.lParam);
}

TDownloadNode TForm9::Next(TDownloadNode node, UINT how) {
    if (how != TVGN_ROOT && !Live(node)) return nullptr;
    return TreeView_GetNextItem(tree_, node, how);
}

TDownloadNode TForm9::Insert(TDownloadNode parent, TDownloadNode after, const std::string& text,
                             TProcessInfo* record, int picture) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = reinterpret_cast<LPARAM>(record);
    ins.item.iImage = ins.item.iSelectedImage = picture;
    const TDownloadNode node = reinterpret_cast<TDownloadNode>(
        ::SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (node) nodes_.insert(node);
    return node;
}

void TForm9::Delete(TDownloadNode node) {
    if (!Live(node)) return;
    // The children go with the node.
    for (TDownloadNode c = Next(node, TVGN_CHILD); c;) {
        const TDownloadNode next = Next(c, TVGN_NEXT);
        Delete(c);
        c = next;
    }
    nodes_.erase(node);
    TreeView_DeleteItem(tree_, node);
}

void TForm9::SetImage(TDownloadNode node, int picture) {
    if (!Live(node)) return;
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node;
    item.iImage = item.iSelectedImage = picture;
    TreeView_SetItem(tree_, &item);
}

TDownloadNode TForm9::MoveItem(TDownloadNode item, int to) {
    const TDownloadNode parent = Next(item, TVGN_PARENT);
    if (!parent) return item;
    char text[MAX_PATH * 2] = "";
    TVITEMA it{};
    it.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE;
    it.hItem = item;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    if (!TreeView_GetItem(tree_, &it)) return item;
    TDownloadNode after = TVI_FIRST;
    int i = 0;
    for (TDownloadNode c = Next(parent, TVGN_CHILD); c && i < to; c = Next(c, TVGN_NEXT)) {
        if (c == item) continue;
        after = c;
        ++i;
    }
    if (to < 0) after = TVI_LAST;
    const TDownloadNode moved =
        Insert(parent, after, text, reinterpret_cast<TProcessInfo*>(it.lParam), it.iImage);
    if (!moved) return item;
    nodes_.erase(item);
    TreeView_DeleteItem(tree_, item);
    if (DownloadManager) DownloadManager->SetMovedItemId(item, moved);
    return moved;
}

int TForm9::ChildPlace(TDownloadNode parent, TDownloadNode node, int* count) {
    int place = 0, n = 0;
    for (TDownloadNode c = Next(parent, TVGN_CHILD); c; c = Next(c, TVGN_NEXT), ++n)
        if (c == node) place = n;
    if (count) *count = n;
    return place;
}

void TForm9::MoveFailedItemToEnd(TDownloadNode item) {
    const TDownloadNode parent = Next(item, TVGN_PARENT);
    if (!parent) return;
    int count = 0;
    const int from = ChildPlace(parent, item, &count);
    const TDownloadNode moved = MoveItem(item, -1);
    SetImage(moved, kDownloadPictureFailed);
    if (DownloadManager) DownloadManager->MoveItemLine(moved, from, count);
}

void TForm9::Go(TDownloadNode node) {
    stopAll_ = false;
    TProcessInfo* r = Record(node);
    if (!r || r->running || !DownloadManager) return;
    const TDownloadNode parent = Next(node, TVGN_PARENT);
    const TDownloadNode session = parent ? parent : node;
    TProcessInfo* s = Record(session);
    if (!s) return;
    if (!parent || !s->running) {
        DownloadManager->CountFailure(session, 0);
        TFileDownloader::StartSessionWorker(*DownloadManager, s->sessionNumber, s->sessionName,
                                            s->sessionBase, session);
    }
    if (!parent) return;
    // An item goes to the head of its session.
    const TDownloadNode first = Next(session, TVGN_CHILD);
    SetImage(first, kDownloadPictureIdle);
    if (first == node || !Next(first, TVGN_NEXT)) return;
    const int from = ChildPlace(session, node);
    const TDownloadNode moved = MoveItem(node, 0);
    DownloadManager->MoveItemLine(moved, from, 0);
    DownloadManager->SetSessionState(first, false);
}

void TForm9::Stop(TDownloadNode node) {
    TProcessInfo* r = Record(node);
    if (!r || !r->running || !DownloadManager) return;
    DownloadManager->SetSessionState(node, false);
    SetImage(node, kDownloadPictureIdle);
    const TDownloadNode parent = Next(node, TVGN_PARENT);
    if (!parent) {
        const TDownloadNode first = Next(node, TVGN_CHILD);
        if (first) {
            DownloadManager->SetSessionState(first, false);
            SetImage(first, kDownloadPictureIdle);
        }
        return;
    }
    int count = 0;
    const int from = ChildPlace(parent, node, &count);
    if (count == 1) {
        DownloadManager->SetSessionState(parent, false);
        return;
    }
    const TDownloadNode moved = MoveItem(node, -1);
    DownloadManager->MoveItemLine(moved, from, count);
}

LRESULT TForm9::TreeRequest(TDownloadTreeRequest& r) {
    const TDownloadNode node = DownloadManager && r.node ? DownloadManager->TranslateItemId(r.node) : r.node;
    switch (r.op) {
    case TDownloadTreeRequest::AddNode: {
        const TDownloadNode parent = Live(r.parent) ? r.parent : nullptr;
        r.answer = Insert(parent, TVI_LAST, r.text, r.record, kDownloadPictureIdle);
        return r.answer ? 1 : 0;
    }
    case TDownloadTreeRequest::FirstChild:
        r.answer = Next(node, TVGN_CHILD);
        return 1;
    case TDownloadTreeRequest::Parent:
        r.answer = Next(node, TVGN_PARENT);
        return 1;
    case TDownloadTreeRequest::NextSibling:
        r.answer = Next(node, TVGN_NEXT);
        return 1;
    case TDownloadTreeRequest::TopLevel:
        r.answer = Next(nullptr, TVGN_ROOT);
        return 1;
    case TDownloadTreeRequest::SetImage:
        SetImage(node, r.value);
        return 1;
    case TDownloadTreeRequest::ItemPosition: {
        if (!Live(node)) return 0;
        r.value = 0;
        for (TDownloadNode c = Next(node, TVGN_PREVIOUS); c; c = Next(c, TVGN_PREVIOUS))
            ++r.value;
        return 1;
    }
    }
    return 0;
}

LRESULT TForm9::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto translate = [](LPARAM id) {
        const auto node = reinterpret_cast<TDownloadNode>(id);
        return DownloadManager ? DownloadManager->TranslateItemId(node) : node;
    };
    switch (msg) {
    case WM_DL_ADD_TO_LIST:
        // The library's special lists need the playlist pane's tree, which
        // this build does not have: no element is made.
        if (DownloadManager) DownloadManager->LocateDownloadLists();
        return 0;
    case WM_DL_LOCATE_LISTS:
        if (DownloadManager) DownloadManager->LocateDownloadLists();
        return 0;
    case WM_DL_ITEM_FAILED:
        if (DownloadManager) DownloadManager->MoveFailedItemToEnd(reinterpret_cast<TDownloadNode>(lParam));
        return 0;
    case WM_DL_NODE_RECORD:
        return reinterpret_cast<LRESULT>(Record(translate(lParam)));
    case WM_DL_QUERY_RUN_FLAGS: {
        auto* ids = reinterpret_cast<LPARAM*>(lParam);
        for (int i = 0; i < 2; ++i) {
            TProcessInfo* r = Record(translate(ids[i]));
            ids[i] = r ? r->runFlag.load() : -1;
        }
        return 1;
    }
    case WM_DL_SET_RUN_FLAGS: {
        const auto* v = reinterpret_cast<const LPARAM*>(lParam);
        if (TProcessInfo* s = Record(translate(v[0]))) s->runFlag = static_cast<std::int32_t>(v[3]);
        if (TProcessInfo* i = Record(translate(v[1]))) i->runFlag = static_cast<std::int32_t>(v[2]);
        return 0;
    }
    case WM_DL_DELETE_NODE: {
        const TDownloadNode node = translate(lParam);
        if (!Live(node)) return 0;
        if (DownloadManager) {
            // Records of the node and its children wait for FreeDeletedRecord.
            for (TDownloadNode c = Next(node, TVGN_CHILD); c; c = Next(c, TVGN_NEXT))
                if (TProcessInfo* r = Record(c)) DownloadManager->AppendDeletedRecord(c, r);
            if (TProcessInfo* r = Record(node)) DownloadManager->AppendDeletedRecord(node, r);
            DownloadManager->DropMovedItemId(node, node);
        }
        Delete(node);
        return 0;
    }
    case WM_DL_WORKER_ENDED:
        if (!stopAll_ && DownloadManager) DownloadManager->RunQueue();
        return 0;
    case WM_DL_FAILED_PICTURES: {
        const TDownloadNode node = translate(lParam);
        SetImage(node, kDownloadPictureFailed);
        if (const TDownloadNode parent = Next(node, TVGN_PARENT)) SetImage(parent, kDownloadPictureFailed);
        return 0;
    }
    case WM_DL_TREE_REQUEST:
        return TreeRequest(*reinterpret_cast<TDownloadTreeRequest*>(lParam));
    case WM_SIZE:
        if (tree_) ::MoveWindow(tree_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_CLOSE:
        // Closing hides the window; it goes at the program's end. Without
        // sessions it also leaves the applications (the last one to leave
        // ends the program).
        Hide();
        if (nodes_.empty() && Registry().remove) Registry().remove(this);
        return 0;
    default:
        break;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

TForm9* EnsureDownloaderWindow() {
    if (Form9) return Form9;
    auto* window = new TForm9();
    window->HandleNeeded();
    if (Registry().add) Registry().add(window);
    return window;
}

void SetDownloaderAppRegistry(DownloaderAppRegistry registry) {
    Registry() = std::move(registry);
}
