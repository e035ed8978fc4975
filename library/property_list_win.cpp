#include "library/property_list_win.h"

#include "core/main_thread_win.h"
#include "library/plist_tree_win.h"
#include "playlist/plist.h"

namespace lib = zul::library;

namespace {

constexpr UINT_PTR kSubclassId = 5;
constexpr UINT_PTR kRefreshTimer = 0x5122;
constexpr UINT kRefreshInterval = 150;
constexpr int kNameColumnWidth = 70;
constexpr std::int8_t kModeProperties = 4;

std::string ItemText(HWND list, int row, int column) {
    char buf[1024] = {};
    ListView_GetItemText(list, row, column, buf, sizeof buf);
    return buf;
}

lib::ListShortCuts LibraryShortCuts() {
    return lib::ListShortCuts(TPList::GetListsDir() + "\\ShortCuts.ini");
}

} // namespace

// One read of another user's node: the model object under way, told to stop
// when a newer request comes.
struct TPropertyList::RemoteRead {
    std::mutex lock;
    bool stopped = false;
    std::atomic<bool> finished{false};
    void Stop() {
        std::lock_guard<std::mutex> g(lock);
        stopped = true;
    }
};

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
    StopRemote();
    JoinWorkers(true);
    if (list_) {
        KillTimer(list_, kRefreshTimer);
        RemoveWindowSubclass(list_, ListProc, kSubclassId);
    }
    // Rows a worker posted meanwhile are dropped with the calls that carry them.
    if (list_) zul::DropPostedCalls(list_);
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
    if (!props.TextFontName.empty() || props.TextFontSize != 0) {
        LOGFONTA lf{};
        if (HFONT current = reinterpret_cast<HFONT>(SendMessageA(list_, WM_GETFONT, 0, 0)))
            GetObjectA(current, sizeof lf, &lf);
        if (!props.TextFontName.empty()) lstrcpynA(lf.lfFaceName, props.TextFontName.c_str(), LF_FACESIZE);
        if (props.TextFontSize != 0) lf.lfHeight = props.TextFontSize;
        font_.reset(CreateFontIndirectA(&lf));
        SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    }
    ForgetDrawing();
    return 0;
}

void TPropertyList::ShowNode(HTREEITEM node, bool force) {
    if (!request_.Request(reinterpret_cast<lib::ShowRequest::Node>(node), force)) return;
    if (!timerOn_) timerOn_ = SetTimer(list_, kRefreshTimer, kRefreshInterval, nullptr) != 0;
    // A read under way for an older request gives up.
    StopRemote();
}

void TPropertyList::OnTimer() {
    switch (request_.OnTick()) {
    case lib::ShowRequest::Tick::Idle:
        KillTimer(list_, kRefreshTimer);
        timerOn_ = false;
        return;
    case lib::ShowRequest::Tick::Waiting:
        return;
    case lib::ShowRequest::Tick::Ready:
        break;
    }
    const auto node = reinterpret_cast<HTREEITEM>(request_.Requested());
    // A node being deleted is looked at again on a later tick.
    if (tree_.DeletedNodes().IsDeleted(node, true)) return;
    request_.Started();
    KillTimer(list_, kRefreshTimer);
    timerOn_ = false;
    if (tree_.Contains(node)) Load(node);
}

void TPropertyList::Load(HTREEITEM node) {
    ++serial_;
    const int level = tree_.Level(node);
    const bool network = tree_.IsNetworkNode(node) != 0;
    const lib::PropertyValues none;
    const lib::UserValues nobody;
    if (level == 0) {
        const bool networkRoot = node == tree_.NetworkRoot();
        FillRows(
            lib::PropertyRows(networkRoot ? lib::PropertyCase::NetworkRoot : lib::PropertyCase::OtherRoot,
                              none, nobody),
            networkRoot);
    } else if (network && level == 1 && tree_.Text(node) == TPListTree::kAddLinkText) {
        FillRows(lib::PropertyRows(lib::PropertyCase::AddLink, none, nobody), true);
    } else if (network && level == 1) {
        // The link's own values; what its user's server says of the user is
        // not asked for here.
        lib::UserValues user;
        if (const TNetNodeData* d = tree_.NetData(node)) user.address = d->address;
        FillRows(lib::PropertyRows(lib::PropertyCase::Link, none, user), false);
    } else if (network) {
        ReadRemote(node);
    } else {
        const TPList list(tree_.GetNodePath(node), 0, kKindUnclassified, kModeProperties);
        FillRows(lib::PropertyRows(lib::PropertyCase::Node, lib::ReadNodeProperties(list, LibraryShortCuts()),
                                   nobody),
                 false);
    }
    filled_ = node;
}

void TPropertyList::ReadRemote(HTREEITEM node) {
    StopRemote();
    std::string path = tree_.GetNodePath(node);
    std::string address;
    if (const TNetNodeData* d = tree_.NetData(node)) address = d->address;
    // A web or FTP folder's node is read at its own address.
    if (!address.empty() && !plist::IStartsWith(path, ".\\Network\\") &&
        address.find("://") != std::string::npos)
        path = address;
    auto read = std::make_shared<RemoteRead>();
    {
        std::lock_guard<std::mutex> g(remoteLock_);
        remote_ = read;
    }
    const HWND target = list_;
    const unsigned serial = serial_;
    JoinWorkers(false);
    std::thread worker([this, read, target, serial, path = std::move(path), address = std::move(address)] {
        struct Done {
            RemoteRead& r;
            ~Done() { r.finished = true; }
        } done{*read};
        std::vector<lib::PropertyRow> rows;
        try {
            TPList list(path, 0, kKindUnclassified, kModeProperties, nullptr,
                        address.empty() ? nullptr : &address);
            {
                std::lock_guard<std::mutex> g(read->lock);
                if (read->stopped) return;
            }
            if (list.GetKind() == kKindFailure) return;
            rows = lib::PropertyRows(lib::PropertyCase::Node,
                                     lib::ReadNodeProperties(list, LibraryShortCuts()), lib::UserValues{});
        } catch (...) {
            // Given up (a newer request) or the connection failed: the rows
            // stay as they were.
            return;
        }
        {
            std::lock_guard<std::mutex> g(read->lock);
            if (read->stopped) return;
        }
        // The list outlives its workers (it joins them), and a call still
        // queued when it goes is dropped with its window's calls.
        (void)zul::PostCall(target, [this, serial, rows = std::move(rows)] {
            // Rows of an older request are dropped.
            if (serial == serial_) FillRows(rows, false);
        });
    });
    workers_.push_back({read, std::move(worker)});
}

void TPropertyList::JoinWorkers(bool all) {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (all || it->read->finished) {
            if (it->thread.joinable()) it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void TPropertyList::StopRemote() {
    std::shared_ptr<RemoteRead> read;
    {
        std::lock_guard<std::mutex> g(remoteLock_);
        read = std::move(remote_);
    }
    // The read in progress cannot be broken off; its rows are not shown.
    if (read) read->Stop();
}

void TPropertyList::FillRows(const std::vector<lib::PropertyRow>& rows, bool wideNames) {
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
    ++fills_;
    if (Cover()) Cover()->MarkChanged();
    InvalidateRect(list_, nullptr, TRUE);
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
