#include "download/downloader_form_win.h"

#include "core/options.h"
#include "core/input_box_win.h"
#include "download/download_targets.h"
#include "download/download_texts.h"
#include "download/questions_win.h"
#include "download/file_downloader_win.h"
#include "download/tree_list_cells.h"
#include "net/url_texts.h"

#include <algorithm>

TForm9* Form9 = nullptr;

namespace {

DownloaderAppRegistry& Registry() {
    static DownloaderAppRegistry r;
    return r;
}

} // namespace

namespace {

// Options.ini [Downloader]: the window's place and its columns' widths.
const char* const kPlacementKeys[] = {"Left", "Top", "Width", "Height"};
const char* const kColumnKeys[] = {"DownloadingColSize", "ProgressColSize", "EstTimeColSize",
                                   "TotalColSize",       "SpeedColSize",    "URLColSize"};
const char* const kColumnHeaders[] = {"Downloading...", "Progress", "Est.Time", "Total", "Speed", "URL"};

int OptionNumber(const char* key) {
    return static_cast<int>(TIOption("Downloader", key).GetReal());
}

} // namespace

TForm9::TForm9() : vcl::TForm(nullptr) {
    windowClassName = "ZULDownloaderForm";
    borderStyle = vcl::TBorderStyle::Sizeable;
    SetCaption("Current Downloads");
    SetBounds(119, 94, 655, 297);
    list_.SetItemHeight(14);
    ReadPlacement();
    timer_.SetInterval(500);
    timer_.onTimer = [this] { Tick(); };
}

void TForm9::ReadPlacement() {
    for (const char* key : kPlacementKeys)
        placement_.push_back(OptionNumber(key));
    std::vector<int> stored;
    for (const char* key : kColumnKeys)
        stored.push_back(OptionNumber(key));
    widths_ = zul::download::DownloaderColumnWidths(stored);
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        TColumnItem c;
        c.Width = widths_[i];
        c.Header = kColumnHeaders[i];
        c.Alignment = i >= 1 && i <= 4 ? DT_CENTER : DT_LEFT;
        c.Image = i == 0;
        list_.Columns.push_back(c);
    }
    const int w = placement_[2], h = placement_[3];
    if (w == 0 || h == 0)
        SetBounds(placement_[0], placement_[1], 650, 390);
    else
        SetBounds(placement_[0], placement_[1], w, h);
    placement_ = {Left(), Top(), Width(), Height()};
}

void TForm9::SavePlacement() {
    auto write = [](const char* key, int value, int inUse) {
        if (value == inUse) return;
        try {
            TIOption("Downloader", key).SetReal(value);
        } catch (const zul::OptionsWriteError&) {
            // The place is not kept for the next run.
        }
    };
    if (placement_.size() == 4) {
        RECT r{};
        if (HandleAllocated() && ::GetWindowRect(GetHandle(), &r)) {
            const int now[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
            for (int i = 0; i < 4; ++i)
                write(kPlacementKeys[i], now[i], placement_[static_cast<std::size_t>(i)]);
        }
    }
    for (std::size_t i = 0; i < widths_.size() && i < list_.Columns.size(); ++i)
        write(kColumnKeys[i], list_.Columns[i].Width, widths_[i]);
}

void TForm9::Tick() {
    // Every third tick the rows of running items are worked out again.
    if (++ticks_ < 3) return;
    ticks_ = 0;
    SyncTree();
}

namespace {

// How long the item's run has taken: since the tick its running entry started.
std::int64_t ElapsedOf(const TProcessInfo& item, const std::vector<TCurDownloadTasks>& running) {
    const auto task = std::find_if(running.begin(), running.end(),
                                   [&item](const TCurDownloadTasks& t) { return t.node == item.id; });
    return task == running.end() ? 0 : static_cast<std::int64_t>(::GetTickCount() - task->startTick);
}

} // namespace

std::string TForm9::ItemText(const TProcessInfo& item, const std::vector<TCurDownloadTasks>& running) {
    if (!item.running) return item.Caption();
    return zul::download::RowText(zul::download::MakeItemTexts(item, ElapsedOf(item, running)));
}

std::string TForm9::SessionText(const zul::download::DownloadList::SessionView& view,
                                const std::vector<TCurDownloadTasks>& running, bool collapsed) const {
    if (collapsed)
        for (const TProcessInfo& item : view.items)
            if (item.running)
                return zul::download::CollapsedSessionText(
                    view.session.sessionName, zul::download::MakeItemTexts(item, ElapsedOf(item, running)));
    return view.session.sessionName;
}

TForm9::~TForm9() {
    // The list stays with the manager; only the view goes.
    if (DownloadManager) DownloadManager->List().SetListener(nullptr);
    DownloaderWindowHandle = nullptr;
    DownloadsTreeHandle = nullptr;
    // Questions still queued get no element; their askers stop waiting.
    if (HandleAllocated())
        zul::DrainPosted<TDownloadListQuestion>(GetHandle(), WM_DL_ADD_TO_LIST,
                                                [](std::unique_ptr<TDownloadListQuestion> q) {
                                                    if (q) q->reply->Give(nullptr);
                                                });
    timer_.SetEnabled(false);
    SavePlacement();
    shown_.clear();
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
    RECT r{};
    ::GetClientRect(handle_, &r);
    list_.SetVisible(true);
    tree_ = list_.GetHandle();
    TreeView_SetIndent(tree_, 19);
    list_.Place(0, 0, r.right, r.bottom);
    timer_.SetEnabled(true);
    Form9 = this;
    DownloaderWindowHandle = handle_;
    DownloadsTreeHandle = tree_;
    if (!DownloadManager) return;
    Listen();
    DownloadManager->LoadSessions();
    SyncTree();
}

void TForm9::Listen() {
    // Any thread may change the list: the tree follows on this window's
    // thread, one posted message at a time however many changes come.
    const HWND window = handle_;
    std::shared_ptr<std::atomic<bool>> posted = syncPosted_;
    DownloadManager->List().SetListener([window, posted](const zul::download::DownloadList::Change&) {
        if (!posted->exchange(true) && !::PostMessageA(window, WM_DL_LIST_CHANGED, 0, 0)) *posted = false;
    });
}

HTREEITEM TForm9::Insert(HTREEITEM parent, HTREEITEM after, const TProcessInfo& record,
                         const std::string& text) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = static_cast<LPARAM>(record.id);
    ins.item.iImage = ins.item.iSelectedImage = record.picture;
    const auto item = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (item) shown_[record.id] = {item, text, record.picture};
    return item;
}

namespace {

TDownloadNode NodeOfItem(HWND tree, HTREEITEM item) {
    TVITEMA it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    if (!TreeView_GetItem(tree, &it)) return zul::download::kNoNode;
    return static_cast<TDownloadNode>(it.lParam);
}

} // namespace

void TForm9::Delete(HTREEITEM item) {
    // The children go with the item.
    for (HTREEITEM c = TreeView_GetChild(tree_, item); c; c = TreeView_GetNextSibling(tree_, c))
        shown_.erase(NodeOfItem(tree_, c));
    shown_.erase(NodeOfItem(tree_, item));
    TreeView_DeleteItem(tree_, item);
}

void TForm9::SyncLevel(HTREEITEM parent, const std::vector<Row>& rows) {
    std::map<TDownloadNode, std::size_t> wanted;
    for (std::size_t i = 0; i < rows.size(); ++i)
        wanted[rows[i].record->id] = i;
    HTREEITEM cursor = parent ? TreeView_GetChild(tree_, parent) : TreeView_GetRoot(tree_);
    HTREEITEM after = TVI_FIRST;
    auto skipGone = [&] {
        while (cursor && !wanted.count(NodeOfItem(tree_, cursor))) {
            const HTREEITEM next = TreeView_GetNextSibling(tree_, cursor);
            Delete(cursor);
            cursor = next;
        }
    };
    for (const Row& row : rows) {
        const TProcessInfo* r = row.record;
        skipGone();
        auto it = shown_.find(r->id);
        if (cursor && it != shown_.end() && it->second.item != cursor &&
            TreeView_GetNextSibling(tree_, cursor) == it->second.item) {
            // The item here moved further down: it is shown again there.
            const HTREEITEM next = TreeView_GetNextSibling(tree_, cursor);
            Delete(cursor);
            cursor = next;
            it = shown_.find(r->id);
        }
        if (cursor && it != shown_.end() && it->second.item == cursor) {
            Shown& shown = it->second;
            const std::string& text = row.text;
            if (shown.text != text || shown.picture != r->picture) {
                TVITEMA item{};
                item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
                item.hItem = cursor;
                item.pszText = const_cast<char*>(text.c_str());
                item.iImage = item.iSelectedImage = r->picture;
                TreeView_SetItem(tree_, &item);
                shown.text = text;
                shown.picture = r->picture;
            }
            after = cursor;
            cursor = TreeView_GetNextSibling(tree_, cursor);
            continue;
        }
        // New here, or moved up from further down.
        if (it != shown_.end()) Delete(it->second.item);
        if (const HTREEITEM item = Insert(parent, after, *r, row.text)) after = item;
    }
    while (cursor) {
        const HTREEITEM next = TreeView_GetNextSibling(tree_, cursor);
        Delete(cursor);
        cursor = next;
    }
}

void TForm9::SyncTree() {
    // Cleared before the snapshot: a change after it posts again.
    *syncPosted_ = false;
    if (!tree_ || !DownloadManager) return;
    const auto snapshot = DownloadManager->List().Snapshot();
    const std::vector<TCurDownloadTasks> running = DownloadManager->RunningTasks();
    std::vector<Row> sessions;
    for (const auto& v : snapshot) {
        const auto shown = shown_.find(v.session.id);
        const bool collapsed =
            shown == shown_.end() ||
            !(TreeView_GetItemState(tree_, shown->second.item, TVIS_EXPANDED) & TVIS_EXPANDED);
        sessions.push_back({&v.session, SessionText(v, running, collapsed)});
    }
    SyncLevel(nullptr, sessions);
    for (const auto& v : snapshot) {
        const auto shown = shown_.find(v.session.id);
        if (shown == shown_.end()) continue;
        std::vector<Row> items;
        for (const TProcessInfo& i : v.items)
            items.push_back({&i, ItemText(i, running)});
        SyncLevel(shown->second.item, items);
    }
}

HTREEITEM TForm9::TreeItemOf(TDownloadNode node) {
    SyncTree();
    const auto it = shown_.find(node);
    return it == shown_.end() ? nullptr : it->second.item;
}

void TForm9::NewURL() {
    if (!DownloadManager) return;
    struct Modal {
        bool& flag;
        explicit Modal(bool& f) : flag(f) { flag = true; }
        ~Modal() { flag = false; }
    } modal{modal_};
    std::string url;
    if (!ZulInputQuery("Enter URL", "Enter the URL of a file to download", url)) return;
    const std::string entered = zul::net::UnescapeSpaces(url);
    if (zul::net::GetURLHost(entered).empty() || zul::net::GetURLProtocol(entered).empty()) return;

    TDownloadQuestionForm question(this);
    question.startNow = true;
    if (question.ShowModal() != TDownloadQuestionForm::kYes) return;
    const std::optional<zul::download::UrlDownload> plan =
        zul::download::PlanUrlDownload(url, question.DirEdit.GetText());
    if (!plan) {
        // A name that would leave the folder or that the list cannot carry.
        DownloadManager->messages.postBox("Can not download " + zul::download::ShownLocation(entered),
                                          "Downloader");
        return;
    }
    std::string target = plan->target;
    if (::GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        TDownOverwrite overwrite(this);
        overwrite.SetFileName(target);
        overwrite.SetFolder(question.DirEdit.GetText());
        (void)overwrite.ShowModal();
        switch (overwrite.Answer()) {
        case TDownOverwrite::kOverwrite:
            ::DeleteFileA(target.c_str());
            break;
        case TDownOverwrite::kResume:
            break;
        case TDownOverwrite::kRename:
            target = overwrite.NewName();
            break;
        default:
            return;
        }
    }
    const std::string session = DownloadManager->AddSession(plan->sessionName, plan->base);
    if (session.empty()) return;
    if (!DownloadManager->AddItem(session, target, plan->url, "", "", "")) {
        DownloadManager->messages.postBox("Can not download " + zul::download::ShownLocation(entered),
                                          "Downloader");
        return;
    }
    DownloadManager->StartSession(session);
    if (question.CheckBox1.Checked()) {
        Show();
        ::SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

void TForm9::MoveFailedItemToEnd(TDownloadNode item) {
    if (DownloadManager) DownloadManager->MoveFailedItemToEnd(item);
}

void TForm9::Go(TDownloadNode node) {
    stopAll_ = false;
    if (!DownloadManager) return;
    zul::download::DownloadList& list = DownloadManager->List();
    const std::optional<TProcessInfo> r = list.Get(node);
    if (!r || r->running) return;
    const TDownloadNode session = r->IsItem() ? r->session : node;
    const std::optional<TProcessInfo> s = list.Get(session);
    if (!s) return;
    if (r->IsItem()) {
        // The item goes to the head of its session before a worker looks
        // for its first item; the one that was first stops.
        const TDownloadNode first = list.FirstItem(session);
        DownloadManager->SetNodeImage(first, zul::download::kPictureIdle);
        if (first != node && list.ItemCount(session) > 1) {
            const int from = list.PlaceOf(node);
            list.MoveItem(node, 0);
            DownloadManager->MoveItemLine(node, from, 0);
            DownloadManager->SetSessionState(first, false);
        }
    }
    if (!r->IsItem() || !s->running) {
        DownloadManager->CountFailure(session, 0);
        TFileDownloader::StartSessionWorker(*DownloadManager, s->sessionNumber, s->sessionName,
                                            s->sessionBase, session);
    }
}

void TForm9::Stop(TDownloadNode node) {
    if (!DownloadManager) return;
    zul::download::DownloadList& list = DownloadManager->List();
    const std::optional<TProcessInfo> r = list.Get(node);
    if (!r || !r->running) return;
    DownloadManager->SetSessionState(node, false);
    DownloadManager->SetNodeImage(node, zul::download::kPictureIdle);
    if (!r->IsItem()) {
        if (const TDownloadNode first = list.FirstItem(node)) {
            DownloadManager->SetSessionState(first, false);
            DownloadManager->SetNodeImage(first, zul::download::kPictureIdle);
        }
        return;
    }
    const int count = list.ItemCount(r->session);
    const int from = list.PlaceOf(node);
    if (count == 1) {
        DownloadManager->SetSessionState(r->session, false);
        return;
    }
    list.MoveItem(node, -1);
    DownloadManager->MoveItemLine(node, from, count);
}

LRESULT TForm9::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DL_ADD_TO_LIST: {
        const auto question = zul::TakePosted<TDownloadListQuestion>(lParam);
        void* element =
            DownloadManager ? DownloadManager->AnswerAddToDownloadList(question->question) : nullptr;
        question->reply->Give(element);
        return 0;
    }
    case WM_DL_LIST_CHANGED:
        SyncTree();
        return 0;
    case WM_DL_WORKER_ENDED:
        if (!stopAll_ && DownloadManager) DownloadManager->RunQueue();
        return 0;
    case WM_SIZE:
        if (tree_) list_.Place(0, 0, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (lParam && list_.HandleNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
        break;
    }
    case WM_CLOSE:
        // Closing hides the window; it goes at the program's end. Without
        // sessions it also leaves the applications (the last one to leave
        // ends the program).
        Hide();
        if ((!DownloadManager || DownloadManager->List().Empty()) && Registry().remove)
            Registry().remove(this);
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
