#include "library/property_list_win.h"

#include "library/look_font_win.h"

#include "core/main_thread_win.h"
#include "core/options.h"
#include "library/library_messages.h"
#include "library/plist_tree_win.h"
#include "net/bk_picture_win.h"
#include "net/peer_socket_win.h"
#include "net/url_texts.h"
#include "playlist/peer_client.h"
#include "playlist/plist.h"

#include <chrono>

namespace lib = zul::library;

namespace {

constexpr UINT_PTR kSubclassId = 5;
constexpr UINT_PTR kRefreshTimer = 0x5122;
constexpr UINT kRefreshInterval = 150;
constexpr int kNameColumnWidth = 70;
constexpr std::int8_t kModeProperties = 4;
// The tree's operations lock: the timer only looks (a busy lock is tried
// again at a later tick); the worker waits in slices and asks between them
// whether to give up.
constexpr DWORD kTimerLockWaitMs = 5;
constexpr DWORD kWorkerLockSliceMs = 1000;
// The property lock is held only to swap or flag the loading list; a wait
// this long means something is wrong, and the guarded step is skipped.
constexpr auto kPropertyLockWait = std::chrono::milliseconds(15000);
// A previous worker that has not ended: looked at three times, 100 ms apart.
constexpr int kFinishedChecks = 3;
constexpr DWORD kFinishedCheckMs = 100;

std::string ItemText(HWND list, int row, int column) {
    char buf[1024] = {};
    ListView_GetItemText(list, row, column, buf, sizeof buf);
    return buf;
}

lib::ListShortCuts LibraryShortCuts() {
    return lib::ListShortCuts(TPList::GetListsDir() + "\\ShortCuts.ini");
}

// Lets the sent messages of other threads through while this thread waits:
// posted messages stay queued.
void DispatchSentMessages() {
    MSG m;
    (void)PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

} // namespace

TRunRefreshThread::TRunRefreshThread(TPropertyList& list) : TIRegThread("TRunRefreshThread"), list_(list) {
    Start();
}

TRunRefreshThread::~TRunRefreshThread() {
    // The owner waited for the end already (answering the sends); this is
    // the guard before the members go.
    Terminate();
    (void)WaitFor(INFINITE);
}

void TRunRefreshThread::Execute() {
    const HWND view = list_.list_;
    const HANDLE lock = list_.tree_.OperationsLock();
    SendMessageA(view, WM_PLIST_WORKER_COUNT, static_cast<WPARAM>(1), 0);
    auto end = [&] {
        finished_ = true;
        SendMessageA(view, WM_PLIST_WORKER_COUNT, static_cast<WPARAM>(-1), 0);
    };
    for (;;) {
        if (Terminated() || SendMessageA(view, WM_PLIST_WORKER_STOP, 0, 0) != 0) {
            end();
            return;
        }
        if (WaitForSingleObject(lock, kWorkerLockSliceMs) == WAIT_OBJECT_0) break;
    }
    try {
        list_.LoadProperties(list_.working_);
        SendMessageA(view, WM_PLIST_APPLY_BACKGROUND, 0, 0);
    } catch (...) {
        // A failed read shows nothing new; the lock and the count are given
        // back all the same.
    }
    end();
    SetEvent(lock);
}

TPropertyList::TPropertyList(vcl::TWinControl* owner, TPListTree& tree)
    : TCoveredListView(owner, 0, 0, owner->Width(), owner->Height(),
                       LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS),
      tree_(tree), list_(Handle()) {
    if (!list_) return;
    SetWindowSubclass(list_, ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    ListView_SetExtendedListViewStyle(list_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetColumns();
}

TPropertyList::~TPropertyList() {
    closing_ = true;
    if (list_) KillTimer(list_, kRefreshTimer);
    // A read under way gives up at its next wait.
    (void)SetLoadingStop(true);
    WaitForWorker();
    thread_.reset();
    loading_.reset();
    if (list_) {
        RemoveWindowSubclass(list_, ListProc, kSubclassId);
        zul::DropPostedCalls(list_);
    }
}

void TPropertyList::WaitForWorker() {
    if (!thread_) return;
    thread_->Terminate();
    const HANDLE h = thread_->Handle();
    if (!h) return;
    // No bound: the worker ends once its read gives up, which the stop flag
    // makes it do at its next wait; meanwhile its sends are answered here.
    for (;;) {
        DispatchSentMessages();
        const DWORD r = MsgWaitForMultipleObjectsEx(1, &h, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (r != WAIT_OBJECT_0 + 1) break;
    }
}

void TPropertyList::SetColumns() {
    while (ListView_DeleteColumn(list_, 0)) {
    }
    LVCOLUMNA col{};
    col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    col.fmt = LVCFMT_LEFT;
    col.pszText = const_cast<char*>("");
    col.cx = kNameColumnWidth;
    ListView_InsertColumn(list_, 0, &col);
    col.cx = 100;
    ListView_InsertColumn(list_, 1, &col);
    ListView_SetColumnWidth(list_, 1, LVSCW_AUTOSIZE_USEHEADER);
}

int TPropertyList::SetProps(const TPTreeListViewProps& props) {
    TCoveredListView::SetProps(props);
    ApplyLookFont(list_, props, font_);
    ForgetDrawing();
    return 0;
}

bool TPropertyList::SetLoadingStop(bool stop) {
    std::unique_lock<zul::TimedMutex> g(propertyLock_, kPropertyLockWait);
    if (!g.owns_lock()) return false;
    if (loading_) loading_->SetStopFlag(stop);
    return true;
}

void TPropertyList::ShowNode(HTREEITEM node, bool force) {
    if (!node || closing_) return;
    if (!request_.Request(reinterpret_cast<lib::ShowRequest::Node>(node), force)) return;
    // What the worker needs of the node is taken now, on the tree's thread:
    // the worker never touches the node itself.
    NodeRequest r;
    r.node = node;
    r.level = tree_.Level(node);
    r.text = tree_.Text(node);
    r.path = tree_.GetNodePath(node);
    r.networkRoot = node == tree_.NetworkRoot();
    if (const TNetNodeData* d = tree_.NetData(node)) {
        r.hasData = true;
        r.address = d->address;
    }
    r.parent = tree_.Parent(node);
    if (r.parent) {
        r.parentPath = tree_.GetNodePath(r.parent);
        if (const TNetNodeData* d = tree_.NetData(r.parent)) {
            r.parentHasData = true;
            r.parentAddress = d->address;
        }
    }
    shown_ = std::move(r);
    if (!timerOn_) timerOn_ = SetTimer(list_, kRefreshTimer, kRefreshInterval, nullptr) != 0;
    // A read under way for an older request gives up.
    (void)SetLoadingStop(true);
}

void TPropertyList::KillRefreshTimer() {
    KillTimer(list_, kRefreshTimer);
    timerOn_ = false;
}

void TPropertyList::OnTimer() {
    switch (request_.OnTick()) {
    case lib::ShowRequest::Tick::Idle:
        KillRefreshTimer();
        return;
    case lib::ShowRequest::Tick::Waiting:
        return;
    case lib::ShowRequest::Tick::Ready:
        break;
    }
    // Not yet: the request stays pending for a later tick.
    if (tree_.DeletedNodes().IsDeleted(shown_.node, true)) return;
    const HANDLE lock = tree_.OperationsLock();
    if (!lock || WaitForSingleObject(lock, kTimerLockWaitMs) != WAIT_OBJECT_0) return;
    struct Release {
        HANDLE h;
        ~Release() { SetEvent(h); }
    } release{lock};
    if (tree_.WorkerCount() != 0) return;
    if (!SetLoadingStop(true)) return;
    if (thread_) {
        for (int i = 0; i < kFinishedChecks && !thread_->Finished(); ++i)
            Sleep(kFinishedCheckMs);
        if (!thread_->Finished()) return;
    }
    request_.Started();
    KillRefreshTimer();
    if (!SetLoadingStop(false)) return;
    // The previous worker has finished its work; what is left of it is its
    // return, after the last send, so waiting for it cannot block a send.
    WaitForWorker();
    thread_.reset();
    working_ = shown_;
    thread_ = std::make_unique<TRunRefreshThread>(*this);
}

bool TPropertyList::StopAsked() const {
    return closing_ || (thread_ && thread_->Terminated());
}

void TPropertyList::LoadProperties(const NodeRequest& r) {
    const lib::PropertyValues none;
    lib::UserValues nobody;
    if (tree_.DeletedNodes().IsDeleted(r.node, true)) return;
    if (r.level == 0) {
        // No list is loading: the default background is taken.
        SendMessageA(list_, WM_PLIST_CHOOSE_BACKGROUND, 0, 0);
        ShowRows(
            r,
            lib::PropertyRows(r.networkRoot ? lib::PropertyCase::NetworkRoot : lib::PropertyCase::OtherRoot,
                              none, nobody),
            r.networkRoot);
        return;
    }
    if (r.level == 1 && r.text == TPListTree::kAddLinkText) {
        ShowRows(r, lib::PropertyRows(lib::PropertyCase::AddLink, none, nobody), true);
        return;
    }
    if (r.level == 1 && IsNetworkPath(r.path)) {
        ReadUserInfo(r, nobody);
        ShowRows(r, lib::PropertyRows(lib::PropertyCase::Link, none, nobody), false);
        return;
    }
    TPList* list = nullptr;
    {
        std::unique_lock<zul::TimedMutex> g(propertyLock_, kPropertyLockWait);
        if (!g.owns_lock()) return;
        loading_ = std::make_unique<TPList>();
        list = loading_.get();
    }
    std::string path = r.path;
    // A web or FTP folder's node is read at its own address.
    if (r.hasData && IsNetworkPath(path) && zul::net::IsURL(r.address)) path = r.address;
    // The list is the loading list while it is read, so that a newer request
    // reaches it with the stop flag.
    bool givenUp = false;
    try {
        list->Open(path, 0, kKindUnclassified, kModeProperties, &tree_,
                   r.address.empty() ? nullptr : &r.address);
    } catch (const zul::net::TTerminateThrow&) {
        givenUp = true;
    }
    {
        std::unique_lock<zul::TimedMutex> g(propertyLock_, kPropertyLockWait);
        if (!g.owns_lock()) return;
        givenUp = givenUp || loading_->stopFlag != 0;
        if (givenUp) {
            // Given up for a newer request: the rows stay as they were.
            std::unique_ptr<TPList> done = std::move(loading_);
            g.unlock();
            return;
        }
    }
    const lib::PropertyValues values = lib::ReadNodeProperties(*list, LibraryShortCuts());
    // The list is read: it decides the background while it is there.
    SendMessageA(list_, WM_PLIST_CHOOSE_BACKGROUND, 0, 0);
    {
        std::unique_lock<zul::TimedMutex> g(propertyLock_, kPropertyLockWait);
        if (!g.owns_lock()) return;
        std::unique_ptr<TPList> done = std::move(loading_);
        g.unlock();
    }
    ShowRows(r, lib::PropertyRows(lib::PropertyCase::Node, values, nobody), false);
}

void TPropertyList::ReadUserInfo(const NodeRequest& r, lib::UserValues& user) {
    TPList* list = nullptr;
    {
        std::unique_lock<zul::TimedMutex> g(propertyLock_, kPropertyLockWait);
        if (!g.owns_lock()) return;
        loading_ = std::make_unique<TPList>();
        list = loading_.get();
    }
    const std::string who = plist::NetworkPathUser(r.path);
    auto* client = dynamic_cast<plist::PeerClient*>(plist::GetPeerLink());
    try {
        if (list->ConnectToUser(r.address, &tree_, who)) {
            user.address = r.address;
            if (client) (void)client->GetUserInfo(*list, user.name, user.email, user.comment);
        }
    } catch (const zul::net::TTerminateThrow&) {
        // Given up: no values read.
    }
    std::unique_ptr<TPList> done;
    {
        std::unique_lock<zul::TimedMutex> g(propertyLock_, kPropertyLockWait);
        if (!g.owns_lock()) return;
        done = std::move(loading_);
    }
    // The connection ends with the list, outside the lock.
    done.reset();
}

void TPropertyList::ShowRows(const NodeRequest& r, const std::vector<lib::PropertyRow>& rows,
                             bool wideNames) {
    struct Fill {
        TPropertyList* self;
        HTREEITEM node;
        const std::vector<lib::PropertyRow>* rows;
        bool wide;
    } fill{this, r.node, &rows, wideNames};
    TRunVCL1 run(
        [](void* d) {
            auto* f = static_cast<Fill*>(d);
            // A list going away shows nothing more.
            if (!f->self->closing_) f->self->FillRows(f->node, *f->rows, f->wide);
            return 0;
        },
        &fill, tree_.Handle());
    (void)run.RunInMainThread();
}

void TPropertyList::FillRows(HTREEITEM node, const std::vector<lib::PropertyRow>& rows, bool wideNames) {
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LVITEMA it{};
        it.mask = LVIF_TEXT;
        it.iItem = static_cast<int>(i);
        it.pszText = const_cast<char*>(rows[i].first.c_str());
        const int row = ListView_InsertItem(list_, &it);
        if (row >= 0) ListView_SetItemText(list_, row, 1, const_cast<char*>(rows[i].second.c_str()));
    }
    int nameWidth = kNameColumnWidth;
    if (wideNames && !rows.empty())
        nameWidth = ListView_GetStringWidth(list_, rows.front().first.c_str()) + 10;
    ListView_SetColumnWidth(list_, 0, nameWidth);
    ListView_SetColumnWidth(list_, 1, LVSCW_AUTOSIZE_USEHEADER);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    filled_ = node;
    ++fills_;
    if (Cover()) Cover()->MarkChanged();
    InvalidateRect(list_, nullptr, TRUE);
}

void TPropertyList::ChooseBackground() {
    // The worker waits in its send meanwhile: the loading list stays put.
    const NodeRequest& r = working_;
    std::string image;
    if (r.node && loading_) {
        image = loading_->Image;
        if (image.empty() && r.parent) {
            if (r.parentPath == cachedParentPath_) {
                image = cachedParentImage_;
            } else {
                try {
                    const TPList parent(r.parentPath, 0, kKindUnclassified, kModeProperties, &tree_,
                                        r.parentAddress.empty() ? nullptr : &r.parentAddress);
                    image = parent.Image;
                } catch (const zul::net::TTerminateThrow&) {
                    image.clear();
                }
                cachedParentPath_ = r.parentPath;
                cachedParentImage_ = image;
            }
        }
    }
    background_ = !image.empty() ? image : TIOption("TreeSettings", "Default bkImage").GetText();
}

void TPropertyList::ApplyBackground() {
    ++backgroundsApplied_;
    zul::net::DownloadPlaylistBackground(background_);
}

std::vector<lib::PropertyRow> TPropertyList::Rows() const {
    std::vector<lib::PropertyRow> out;
    const int n = ListView_GetItemCount(list_);
    for (int i = 0; i < n; ++i)
        out.emplace_back(ItemText(list_, i, 0), ItemText(list_, i, 1));
    return out;
}

void TPropertyList::DoubleClicked() {
    const HTREEITEM node = filled_;
    if (!node || !tree_.Contains(node) || tree_.DeletedNodes().IsDeleted(node, true)) return;
    if (tree_.Level(node) == 0 || tree_.IsNetworkNode(node) != 0) return;
    const int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    const std::string caption = row >= 0 ? ItemText(list_, row, 0) : std::string();
    if (onEditProperties) onEditProperties(node, caption);
}

LRESULT CALLBACK TPropertyList::ListProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR ref) {
    return reinterpret_cast<TPropertyList*>(ref)->OnListMessage(wnd, msg, wParam, lParam);
}

LRESULT TPropertyList::OnListMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (zul::HandleRunInMainThread(msg, lParam)) return 0;
    switch (msg) {
    case WM_TIMER:
        if (wParam != kRefreshTimer) break;
        OnTimer();
        return 0;
    case WM_PLIST_WORKER_COUNT:
        tree_.AddWorkers(static_cast<int>(static_cast<INT_PTR>(wParam)));
        return 0;
    case WM_PLIST_WORKER_STOP: {
        if (StopAsked()) return 1;
        std::unique_lock<zul::TimedMutex> g(propertyLock_, kPropertyLockWait);
        return g.owns_lock() && loading_ && loading_->stopFlag ? 1 : 0;
    }
    case WM_PLIST_APPLY_BACKGROUND:
        if (!closing_) ApplyBackground();
        return 0;
    case WM_PLIST_CHOOSE_BACKGROUND:
        if (!closing_) ChooseBackground();
        return 0;
    case WM_LBUTTONDBLCLK: {
        const LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        DoubleClicked();
        return r;
    }
    default:
        break;
    }
    return DefSubclassProc(wnd, msg, wParam, lParam);
}
