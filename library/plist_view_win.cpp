#include "library/plist_view_win.h"

#include "library/popup_rules.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/machine_names.h"
#include "core/main_thread_win.h"
#include "core/options.h"
#include "library/dropped_names.h"
#include "library/look_font_win.h"
#include "library/library_messages.h"
#include "playlist/net_inf.h"
#include "playlist/plist.h"

namespace lib = zul::library;

namespace {

constexpr UINT_PTR kListSubclassId = 3;
constexpr UINT_PTR kShowTimer = 0x5121;
constexpr UINT kShowTimerInterval = 50;
// The timer only tries the operations lock; the worker waits for it in
// slices and asks between them whether to give up.
constexpr DWORD kLockTryMs = 5;
constexpr DWORD kLockSliceMs = 1000;
// Between the looks at whether the last worker has finished.
constexpr DWORD kFinishedLookMs = 100;
// A joining main thread serves the worker's messages at least this often.
constexpr DWORD kJoinSliceMs = 50;
constexpr char kOpeningText[] = "Opening...";
constexpr int kColumnPadding = 16;

} // namespace

TPListView::TPListView(vcl::TWinControl* owner, ElementTree& tree)
    : TCoveredListView(owner, 0, 0, owner->Width(), owner->Height(),
                       LVS_LIST | LVS_EDITLABELS | LVS_OWNERDATA),
      tree_(tree), list_(Handle()) {
    if (list_) SetWindowSubclass(list_, ListProc, kListSubclassId, reinterpret_cast<DWORD_PTR>(this));
    OnEditing = [this](TCoveredListView&, int item, bool& allow) { Editing(item, allow); };
    OnEdited = [this](TCoveredListView&, int item, std::string& text) { Edited(item, text); };
    // Files from the shell: on the cover's window while there is one, else on the view's.
    FAcceptFiles = true;
    if (list_) DragAcceptFiles(list_, TRUE);
    if (HDC dc = GetDC(list_)) {
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list_, WM_GETFONT, 0, 0)));
        SIZE sz{};
        GetTextExtentPoint32A(dc, "00:00", 5, &sz);
        lengthTextWidth_ = sz.cx;
        SelectObject(dc, old);
        ReleaseDC(list_, dc);
    }
}

TPListView::~TPListView() {
    StopWorker();
    if (list_) {
        KillTimer(list_, kShowTimer);
        RemoveWindowSubclass(list_, ListProc, kListSubclassId);
    }
}

bool TPListView::ReportStyle() const {
    return (GetWindowLongA(list_, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT;
}

lib::RowMap TPListView::Rows() const {
    return {parentRow_, static_cast<int>(children_.size())};
}

TPListView::Node TPListView::ChildOfRow(int row) const {
    const int c = Rows().ChildOfRow(row);
    return c < 0 ? nullptr : children_[c];
}

std::string TPListView::Caption(int row) const {
    std::string text;
    (void)RowText(row, 0, text);
    return text;
}

std::string TPListView::LengthText(Node child) const {
    const std::int64_t ms = tree_.PlayLength(child);
    if (!lib::HasPlayLength(ms) || ms <= 0) return {};
    return lib::PlayLengthText(static_cast<std::uint32_t>(ms));
}

bool TPListView::RowText(int item, int column, std::string& text) const {
    text.clear();
    if (frozen_) {
        if (item >= 0 && item < static_cast<int>(frozenRows_.size()))
            text = column == 0 ? frozenRows_[item].caption : column == 1 ? frozenRows_[item].length : "";
        return true;
    }
    const lib::RowMap rows = Rows();
    if (item < 0 || item >= rows.RowCount()) return true;
    const Node child = ChildOfRow(item);
    if (!child) {
        if (column == 0) text = "..";
        return true;
    }
    if (column == 1) {
        if (ReportStyle()) text = LengthText(child);
        return true;
    }
    if (column != 0) return true;
    if (const auto renamed = renamedCaptions_.find(child); renamed != renamedCaptions_.end()) {
        text = renamed->second;
        return true;
    }
    text = tree_.Text(child);
    if (lengthsInCaptions_) {
        const std::string length = LengthText(child);
        if (!length.empty()) text += " [" + length + "]";
    }
    return true;
}

bool TPListView::RowImage(int item, int& image) const {
    image = -1;
    if (frozen_) {
        if (item >= 0 && item < static_cast<int>(frozenRows_.size())) image = frozenRows_[item].image;
        return true;
    }
    if (imagesOff_ || item < 0 || item >= Rows().RowCount()) return true;
    const Node child = ChildOfRow(item);
    image = child ? tree_.Image(child) : 0;
    return true;
}

void TPListView::FreezeRows() {
    std::vector<FrozenRow> rows(static_cast<std::size_t>(Rows().RowCount()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        FrozenRow& row = rows[static_cast<std::size_t>(r)];
        (void)RowText(r, 0, row.caption);
        (void)RowText(r, 1, row.length);
        (void)RowImage(r, row.image);
    }
    frozenRows_ = std::move(rows);
    frozen_ = true;
}

void TPListView::NodeDeleting(Node node) {
    if (frozen_ || movingNodes_ || !shown_ || children_.empty()) return;
    // The rows read their nodes when drawn: before a node they show goes
    // (a row's node, the shown node or one above it), they keep what they
    // show now.
    bool touched = !node || tree_.Parent(node) == shown_;
    for (Node n = shown_; n && !touched; n = tree_.Parent(n))
        touched = n == node;
    if (touched) FreezeRows();
}

void TPListView::WidenColumns(int first, int end) {
    if (ReportStyle() || first >= end) return;
    HDC dc = GetDC(list_);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list_, WM_GETFONT, 0, 0)));
    // Thousands of captions: summed from the font's character widths, asked
    // once, instead of one measurement each; the widest is measured whole.
    std::array<INT, 256> advance{};
    const bool table = GetCharWidth32A(dc, 0, 255, advance.data()) != 0;
    auto measure = [&](const std::string& text) {
        SIZE sz{};
        return GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &sz) ? int(sz.cx) : 0;
    };
    int widest = 0;
    std::string caption, widestCaption;
    for (int r = first; r < end; ++r) {
        (void)RowText(r, 0, caption);
        int width = 0;
        bool summed = table;
        for (const char c : caption) {
            if (IsDBCSLeadByte(static_cast<BYTE>(c))) {
                summed = false;
                break;
            }
            width += advance[static_cast<unsigned char>(c)];
        }
        if (!summed) width = measure(caption);
        if (width > widest) {
            widest = width;
            widestCaption = caption;
        }
    }
    widest = std::max(widest, measure(widestCaption));
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    int icon = 0, iconHeight = 0;
    if (HIMAGELIST images = imagesOff_ ? nullptr : ListView_GetImageList(list_, LVSIL_SMALL))
        (void)ImageList_GetIconSize(images, &icon, &iconHeight);
    // The label's margins and the gap after the icon, as the list itself
    // sizes a column.
    const int width = widest + icon + kColumnPadding;
    if (width <= columnWidth_) return;
    columnWidth_ = width;
    ListView_SetColumnWidth(list_, 0, width);
}

void TPListView::RedrawRow(int row) {
    if (Cover()) Cover()->MarkChanged();
    ListView_RedrawItems(list_, row, row);
}

// ---------------------------------------------------------------- look

int TPListView::SetProps(const TPTreeListViewProps& props) {
    TCoveredListView::SetProps(props);
    ListView_DeleteAllItems(list_);
    while (ListView_DeleteColumn(list_, 0)) {
    }
    children_.clear();
    parentRow_ = false;
    frozen_ = false;
    frozenRows_.clear();
    renamedCaptions_.clear();
    columnWidth_ = 0;
    LONG style = GetWindowLongA(list_, GWL_STYLE) & ~(LVS_TYPEMASK | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS);
    auto addColumn = [&](int index, int format) {
        LVCOLUMNA col{};
        col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        col.fmt = format;
        col.cx = 100;
        col.pszText = const_cast<char*>("");
        ListView_InsertColumn(list_, index, &col);
    };
    if (props.ControlStyle != 0) {
        SetWindowLongA(list_, GWL_STYLE,
                       (style | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS) & ~WS_HSCROLL);
        addColumn(0, LVCFMT_LEFT);
        addColumn(1, LVCFMT_CENTER);
        ListView_SetColumnWidth(list_, 0, LVSCW_AUTOSIZE);
        ListView_SetColumnWidth(list_, 1, LVSCW_AUTOSIZE);
        FAlwaysVScroll = true;
    } else {
        SetWindowLongA(list_, GWL_STYLE, style | LVS_LIST);
        addColumn(0, LVCFMT_LEFT);
        FAlwaysVScroll = false;
    }
    ApplyLookFont(list_, props, font_);
    ForgetDrawing();
    return 0;
}

// ---------------------------------------------------------------- showing a node

void TPListView::ShowNode(Node node, bool force) {
    if (!request_.Request(reinterpret_cast<lib::ShowRequest::Node>(node), force)) return;
    requestedLevel_ = tree_.Level(node);
    afterFillAction_ = -1;
    if (!timerOn_) timerOn_ = SetTimer(list_, kShowTimer, kShowTimerInterval, nullptr) != 0;
    tree_.SetStopFlag(true);
}

void TPListView::ShowNodeThenExpand(Node node) {
    ShowNode(node, true);
    afterFillAction_ = 2;
    afterFillNode_ = node;
}

void TPListView::ShowNodeAndSelectChild(Node node, int childIndex) {
    ShowNode(node, true);
    afterFillAction_ = 4;
    afterFillNode_ = node;
    afterFillIndex_ = childIndex;
}

void TPListView::OnTimer() {
    switch (request_.OnTick()) {
    case lib::ShowRequest::Tick::Idle:
        KillTimer(list_, kShowTimer);
        timerOn_ = false;
        return;
    case lib::ShowRequest::Tick::Waiting:
        return;
    case lib::ShowRequest::Tick::Ready:
        break;
    }
    // Every way out below before the start leaves the request pending: it is
    // looked at again once it stayed the same for another few ticks.
    const Node node = reinterpret_cast<Node>(request_.Requested());
    if (tree_.IsDeleted(node)) return;
    // The lock is only tried: the main thread never waits for a worker.
    const HANDLE lock = tree_.OperationsLock();
    if (lock && WaitForSingleObject(lock, kLockTryMs) != WAIT_OBJECT_0) return;
    const struct Release {
        HANDLE event;
        ~Release() {
            if (event) SetEvent(event);
        }
    } release{lock};
    // A fill or a property refresh runs.
    if (tree_.WorkerCount() != 0) return;
    tree_.SetStopFlag(true);
    if (showThread_) {
        // The last worker has sent its end (the count is 0) and is only
        // letting go of its locks; a short look before it is freed.
        for (int i = 0; !showThread_->Finished() && i < 2; ++i)
            Sleep(kFinishedLookMs);
        if (!showThread_->Finished()) return;
    }
    request_.Started();
    KillTimer(list_, kShowTimer);
    timerOn_ = false;
    tree_.SetStopFlag(false);
    JoinWorker();
    showThread_ = std::make_unique<TRunShowCurPListThread>(*this, node, requestedLevel_);
    showThread_->Start();
}

// ---------------------------------------------------------------- the fill worker

TRunShowCurPListThread::TRunShowCurPListThread(TPListView& view, Node node, int level)
    : TIRegThread("TRunShowCurPListThread"), view_(view), window_(view.Handle()),
      lock_(view.tree_.OperationsLock()), node_(node), level_(level) {}

TRunShowCurPListThread::~TRunShowCurPListThread() {
    // Execute works on this object's members: they must outlive it.
    Terminate();
    (void)WaitFor(INFINITE);
}

bool TRunShowCurPListThread::StopAsked() {
    return Terminated() || SendMessageA(window_, WM_PLIST_WORKER_STOP, 0, 0) != 0;
}

void TRunShowCurPListThread::Count(int delta) {
    (void)SendMessageA(window_, WM_PLIST_WORKER_COUNT, static_cast<WPARAM>(static_cast<INT_PTR>(delta)), 0);
}

void TRunShowCurPListThread::RunOnViewThread(const std::function<void()>& f) {
    TRunVCL1 run(
        [](void* d) {
            (*static_cast<const std::function<void()>*>(d))();
            return 0;
        },
        const_cast<std::function<void()>*>(&f), window_);
    (void)run.RunInMainThread();
}

void TRunShowCurPListThread::Execute() {
    // A thread the registry refused (the program is stopping) fills nothing.
    if (Terminated()) {
        finished_ = true;
        return;
    }
    UniqueKernelHandle mutex(CreateMutexA(nullptr, FALSE, zul::MachineName(kListViewPointerMutex).c_str()));
    // After the time-out the fill goes on without it (the pane waits the same
    // way); an abandoned mutex is this thread's now and is given back too.
    const DWORD got = mutex ? WaitForSingleObject(mutex.get(), kListViewPointerWaitMs) : WAIT_FAILED;
    const bool held = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    auto releaseMutex = [&] {
        if (held) ReleaseMutex(mutex.get());
    };
    Count(+1);
    // The lock in slices, asking between them whether a newer request came.
    for (;;) {
        if (StopAsked()) {
            finished_ = true;
            Count(-1);
            releaseMutex();
            return;
        }
        if (!lock_ || WaitForSingleObject(lock_, kLockSliceMs) == WAIT_OBJECT_0) break;
    }
    try {
        if (view_.LoadNode(*this, node_, level_))
            RunOnViewThread([this] {
                if (!view_.stopping_) (void)view_.AfterFill();
            });
    } catch (...) {
        // The worker ends as after a fill: the count, the lock and the mutex
        // go back, and the view may start the next one.
        finished_ = true;
        Count(-1);
        if (lock_) SetEvent(lock_);
        releaseMutex();
        return;
    }
    finished_ = true;
    Count(-1);
    if (lock_) SetEvent(lock_);
    releaseMutex();
}

bool TPListView::LoadNode(TRunShowCurPListThread& worker, Node node, int level) {
    bool gone = false, network = false;
    worker.RunOnViewThread([&] {
        gone = stopping_ || tree_.IsDeleted(node);
        network = !gone && tree_.IsNetwork(node);
    });
    if (gone) return false;
    std::optional<lib::BusyScope> status;
    if (network) {
        // The peer's reads run here; the nodes are made on the main thread.
        tree_.ExpandNetworkNode(node, level);
        status.emplace(busy, kOpeningText);
    } else {
        status.emplace(busy, kOpeningText);
        worker.RunOnViewThread([&] {
            if (!stopping_ && !tree_.IsDeleted(node)) tree_.FillChildren(node);
        });
    }
    // A newer request makes this load stale: its own worker fills the list.
    if (worker.StopAsked()) return false;
    (void)SendMessageA(worker.Window(), WM_PLIST_NODE_ICONS, 0, reinterpret_cast<LPARAM>(node));
    int filled = -1;
    worker.RunOnViewThread([&] {
        if (stopping_) return;
        if (Cover()) {
            Cover()->MarkChanged();
            InvalidateRect(list_, nullptr, TRUE);
        }
        tree_.RepaintNodes();
        filled = FillItems(node);
    });
    return filled == 0;
}

void TPListView::JoinWorker() {
    if (!showThread_) return;
    // The worker sends to this thread (its questions, its main-thread steps)
    // and waits for the answers: those are served here, and only those, so
    // nothing else of the program runs inside the wait. Every wait of the
    // worker is bounded or broken by its stop request, so it ends.
    const HANDLE thread = showThread_->Handle();
    while (thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
        MSG m;
        (void)PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        (void)MsgWaitForMultipleObjects(1, &thread, FALSE, kJoinSliceMs, QS_SENDMESSAGE);
    }
    showThread_.reset();
}

void TPListView::StopWorker() {
    if (!showThread_) return;
    if (!showThread_->Finished()) {
        stopping_ = true;
        showThread_->Terminate();
        // Breaks a network read under way; the view's requests set it anew.
        tree_.SetStopFlag(true);
        JoinWorker();
        tree_.SetStopFlag(false);
        stopping_ = false;
    } else {
        JoinWorker();
    }
    // A worker whose end did not arrive (the window went first) is taken off.
    if (countedWorkers_ != 0) {
        tree_.AddWorkers(-countedWorkers_);
        countedWorkers_ = 0;
    }
}

bool TPListView::WorkerRunning() const {
    return showThread_ && WaitForSingleObject(showThread_->Handle(), 0) == WAIT_TIMEOUT;
}

int TPListView::FillItems(Node node) {
    // A newer request waits: it fills the list itself.
    if (request_.Pending()) return -1;
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    if (tree_.IsDeleted(node)) {
        SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
        return -1;
    }
    const bool showLengths = TIOption("OptionsSheet", "ShowPlayLengths").GetBool();
    shown_ = node;
    shownLevel_ = tree_.Level(node);
    suspendChange_ = true;
    ClearSelection();
    // The rows, their selection and the scroll position go.
    ListView_DeleteAllItems(list_);
    suspendChange_ = false;
    HIMAGELIST images = tree_.Images();
    imagesOff_ = images == nullptr;
    ListView_SetImageList(list_, images, LVSIL_SMALL);
    ListView_SetImageList(list_, images, LVSIL_NORMAL);
    children_.clear();
    parentRow_ = false;
    frozen_ = false;
    frozenRows_.clear();
    renamedCaptions_.clear();
    lengthsInCaptions_ = false;
    playingItem = -1;
    const Node parent = tree_.Parent(node);
    if (!(tree_.Text(node) == "Add Link" && parent && tree_.Text(parent) == "Network")) {
        children_ = tree_.Children(node);
        const bool network = tree_.IsNetwork(node);
        parentRow_ =
            lib::HasParentRow(network, shownLevel_, !children_.empty(), !network && tree_.IsElement(node));
        if (const Node playing = tree_.PlayingNode()) {
            const auto at = std::find(children_.begin(), children_.end(), playing);
            if (at != children_.end())
                playingItem = Rows().RowOfChild(static_cast<int>(at - children_.begin()));
        }
        if (ReportStyle() || showLengths) FillPlayLengths();
        ListView_SetItemCountEx(list_, Rows().RowCount(), LVSICF_NOSCROLL);
        columnWidth_ = 0;
        WidenColumns(0, Rows().RowCount());
    }
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    if (Cover()) Cover()->MarkChanged();
    ++fills_;
    if (OnFilled) OnFilled(*this);
    return 0;
}

void TPListView::FillPlayLengths() {
    // The rows read their lengths when drawn.
    if (ReportStyle()) {
        RECT rc{};
        GetClientRect(list_, &rc);
        ListView_SetColumnWidth(list_, 0, rc.right - lengthTextWidth_ - 20);
    } else {
        lengthsInCaptions_ = true;
    }
}

void TPListView::NodeChanged(Node node) {
    if (frozen_ || !node || !shown_ || tree_.Parent(node) != shown_) return;
    const auto at = std::find(children_.begin(), children_.end(), node);
    if (at == children_.end()) return;
    // The row shows the node's text and length as they are now.
    renamedCaptions_.erase(node);
    const int row = Rows().RowOfChild(static_cast<int>(at - children_.begin()));
    WidenColumns(row, row + 1);
    RedrawRow(row);
}

void TPListView::NodeImageChanged(Node node) {
    if (frozen_ || imagesOff_ || !node || !shown_ || tree_.Parent(node) != shown_) return;
    const auto at = std::find(children_.begin(), children_.end(), node);
    if (at == children_.end()) return;
    RedrawRow(Rows().RowOfChild(static_cast<int>(at - children_.begin())));
}

int TPListView::AfterFill() {
    if (!afterFillNode_) {
        afterFillAction_ = -1;
        return -1;
    }
    switch (afterFillAction_) {
    case 2:
        if (OnExpandNode && !tree_.IsDeleted(afterFillNode_)) OnExpandNode(afterFillNode_);
        break;
    case 0: {
        // The row of the node left, within its parent's rows.
        const auto it = std::find(children_.begin(), children_.end(), afterFillNode_);
        if (it != children_.end()) SelectOnly(Rows().RowOfChild(static_cast<int>(it - children_.begin())));
        break;
    }
    case 1:
        if (ListView_GetItemCount(list_) > 0) SelectOnly(0);
        break;
    case 4: {
        // A list below a root starts with the row that leads to its parent.
        const int row = Rows().RowOfChild(afterFillIndex_);
        if (row >= 0 && row < ListView_GetItemCount(list_)) {
            SelectOnly(row);
            ListView_EnsureVisible(list_, row, FALSE);
        }
        break;
    }
    case 3:
        if (Cover()) Cover()->MarkChanged();
        if (afterFillIndex_ >= 0 && afterFillIndex_ < ListView_GetItemCount(list_)) {
            SelectOnly(afterFillIndex_);
            ListView_EnsureVisible(list_, afterFillIndex_, FALSE);
        }
        break;
    default:
        break;
    }
    const int action = std::exchange(afterFillAction_, -1);
    const Node left = std::exchange(afterFillNode_, nullptr);
    const int selected = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    if (selected < 0) return -1;
    ListView_SetItemState(list_, selected, LVIS_FOCUSED, LVIS_FOCUSED);
    // Linked, the tree follows the list to the node it shows; a step up to
    // the parent folds the node left behind.
    if (OnRowSelectedAfterFill) OnRowSelectedAfterFill(shown_, action == 0 ? left : nullptr);
    return 0;
}

void TPListView::MarkPlayingItem() {
    if (Cover()) Cover()->MarkChanged();
    if (playingItem >= 0) ListView_RedrawItems(list_, playingItem, playingItem);
    playingItem = -1;
    const Node playing = tree_.PlayingNode();
    if (!shown_ || !playing || tree_.IsDeleted(shown_) || tree_.IsDeleted(playing)) return;
    const auto it = std::find(children_.begin(), children_.end(), playing);
    if (it == children_.end()) return;
    const int row = Rows().RowOfChild(static_cast<int>(it - children_.begin()));
    if (row < ListView_GetItemCount(list_)) {
        playingItem = row;
        ListView_RedrawItems(list_, row, row);
    }
}

void TPListView::SelectAll() {
    suspendChange_ = true;
    if (Cover()) Cover()->MarkChanged();
    // Virtual rows keep their selection as ranges: all of them at once, then
    // the ".." row out again.
    const lib::RowMap rows = Rows();
    if (rows.RowCount() > rows.FirstElementRow()) {
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        for (int r = 0; r < rows.FirstElementRow(); ++r)
            ListView_SetItemState(list_, r, 0, LVIS_SELECTED);
    }
    suspendChange_ = false;
}

void TPListView::ClearSelection() {
    // A change of every row walks all the rows, even virtual ones: only what
    // is selected or focused.
    if (ListView_GetSelectedCount(list_) > 0) ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused >= 0) ListView_SetItemState(list_, focused, 0, LVIS_FOCUSED);
}

void TPListView::SelectOnly(int row) {
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(list_, row);
}

std::vector<int> TPListView::SelectedRows() const {
    std::vector<int> rows;
    for (int r = ListView_GetNextItem(list_, -1, LVNI_SELECTED); r >= 0;
         r = ListView_GetNextItem(list_, r, LVNI_SELECTED))
        rows.push_back(r);
    return rows;
}

std::vector<TPListView::Node> TPListView::SelectedNodes() const {
    std::vector<Node> nodes;
    for (const int r : SelectedRows())
        if (const Node n = ChildOfRow(r)) nodes.push_back(n);
    return nodes;
}

// ---------------------------------------------------------------- opening rows

void TPListView::OpenSelectedRow() {
    dragArmed_ = false;
    const int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    if (row < 0 || !shown_ || tree_.IsDeleted(shown_)) return;
    const Node before = shown_;
    const lib::RowMap rows = Rows();
    if (rows.belowRoot && row == 0) {
        ShowParent();
        afterFillAction_ = 0;
    } else {
        const Node target = ChildOfRow(row);
        if (!target || tree_.IsDeleted(target)) return;
        if (tree_.Text(target) == "Add Link" && tree_.Text(shown_) == "Network") {
            // The dialog is modal; the keyboard comes back to the list.
            if (OnAddLink) OnAddLink();
            if (IsWindow(list_)) ::SetFocus(list_);
            return;
        }
        OpenTarget(target);
        afterFillAction_ = 1;
    }
    afterFillNode_ = before;
}

void TPListView::OpenTarget(Node target) {
    const bool hasChildren = !tree_.Children(target).empty();
    if (tree_.IsNetwork(target)) {
        if (hasChildren)
            ShowNode(target, false);
        else
            tree_.Play(target);
        return;
    }
    if (tree_.IsElement(target))
        tree_.Play(target);
    else
        ShowNode(target, false);
}

void TPListView::ShowParent() {
    if (const Node parent = tree_.Parent(shown_)) ShowNode(parent, false);
}

// ---------------------------------------------------------------- dropped files

int TPListView::AddDroppedFiles(const std::vector<std::string>& files) {
    if (!shown_ || tree_.IsDeleted(shown_) || tree_.IsNetwork(shown_)) return -1;
    TPList node(tree_.LibraryPath(shown_), 0, kKindUnclassified, 2);
    if (node.GetKind() != kKindFolder && node.GetKind() != kKindList) return -1;
    const bool spaceFrom20 = TIOption("OptionsSheet", "SpaceFrom20").GetBool();
    const bool underscoreToSpace = TIOption("OptionsSheet", "UnderscoreToSpace").GetBool();
    bool added = false;
    for (const std::string& file : files) {
        // A name the library cannot keep never becomes an entry.
        const auto name = lib::DroppedElementName(file, spaceFrom20, underscoreToSpace);
        if (!name) continue;
        TPListElem elem;
        elem.Path = file;
        elem.Name = *name;
        added = node.AddElement(elem, 0) >= 0 || added;
    }
    if (added) tree_.ChildrenChanged(shown_);
    const int count = static_cast<int>(tree_.Children(shown_).size());
    if (count != 0) RefreshCurrent();
    return count;
}

// ---------------------------------------------------------------- moving rows

void TPListView::MoveSelection(int targetChild) {
    // Rows whose nodes went wait for their fill.
    if (frozen_ || !shown_ || tree_.IsDeleted(shown_)) return;
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    const lib::RowMap rows = Rows();
    std::vector<int> selected;
    for (const int r : SelectedRows())
        if (rows.ChildOfRow(r) >= 0) selected.push_back(r);
    const int delta = targetChild - dragAnchor_;
    dragAnchor_ = targetChild;
    // The rows show their nodes: moving a node in children_ moves its row.
    // The tree replaces a moved node by a copy, whose row this is now.
    movingNodes_ = true;
    const auto moved = lib::MoveRows(
        selected, delta, rows, [&](int c) { return tree_.IsElement(children_[c]); },
        [&](int from, int to) {
            const Node old = children_[from];
            const Node node = tree_.MoveChild(shown_, from, to);
            if (!node) return false;
            children_.erase(children_.begin() + from);
            children_.insert(children_.begin() + to, node);
            if (const auto renamed = renamedCaptions_.find(old); renamed != renamedCaptions_.end()) {
                std::string caption = std::move(renamed->second);
                renamedCaptions_.erase(renamed);
                renamedCaptions_[node] = std::move(caption);
            }
            return true;
        });
    movingNodes_ = false;
    if (!moved.empty()) {
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (const int r : moved)
            ListView_SetItemState(list_, r, LVIS_SELECTED, LVIS_SELECTED);
        const int focus = delta > 0 ? moved.back() : moved.front();
        ListView_SetItemState(list_, focus, LVIS_FOCUSED, LVIS_FOCUSED);
        playingItem = -1;
        moved_ = true;
    }
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    if (Cover()) Cover()->MarkChanged();
}

bool TPListView::SaveOrder() {
    if (!shown_ || tree_.IsDeleted(shown_)) return false;
    TPList node(tree_.LibraryPath(shown_), 0, kKindUnclassified, 2);
    TStringList names;
    names.reserve(children_.size());
    for (const Node child : children_)
        names.push_back(tree_.Text(child));
    return node.ReorderEntries(names);
}

void TPListView::MoveByKey(lib::MoveKey key) {
    if (!shown_ || tree_.IsNetwork(shown_)) return;
    const lib::RowMap rows = Rows();
    std::vector<int> selected;
    for (const int r : SelectedRows())
        if (rows.ChildOfRow(r) >= 0) selected.push_back(r);
    if (selected.empty()) return;
    const int visible = ListView_GetCountPerPage(list_);
    const int delta = lib::MoveKeyDelta(key, selected.front(), selected.back(), visible, rows);
    if (delta == 0) return;
    // Held while the rows move, so that the selection changes are not taken for the user's.
    dragArmed_ = true;
    dragAnchor_ = rows.ChildOfRow(selected.front());
    moved_ = false;
    MoveSelection(dragAnchor_ + delta);
    dragArmed_ = false;
    if (!moved_) return;
    (void)SaveOrder();
    const auto now = SelectedRows();
    if (now.empty()) return;
    const int show = delta < 0 ? now.front() - 1 : now.back() + 1;
    if (show >= rows.FirstElementRow() && show < ListView_GetItemCount(list_))
        ListView_EnsureVisible(list_, show, FALSE);
    else
        ListView_EnsureVisible(list_, delta < 0 ? now.front() : now.back(), FALSE);
}

// ---------------------------------------------------------------- mouse and keys

bool TPListView::MouseDown(int x, int y, bool left, WPARAM keys) {
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    const int row = ListView_HitTest(list_, &hit);
    if (row < 0 || !shown_ || tree_.IsNetwork(shown_) || Rows().ChildOfRow(row) < 0) return false;
    // Ctrl and Shift presses extend the selection the list's own way.
    if (keys & (MK_CONTROL | MK_SHIFT)) return false;
    SetFocus(list_);
    const bool wasSelected = (ListView_GetItemState(list_, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    if (!wasSelected) SelectOnly(row);
    ListView_SetItemState(list_, row, LVIS_FOCUSED, LVIS_FOCUSED);
    // A press on a selected row keeps the selection for a drag of all of it;
    // the release without a move selects that row alone.
    pressRow_ = wasSelected && left ? row : -1;
    dragArmed_ = true;
    dragAnchor_ = Rows().ChildOfRow(row);
    moved_ = false;
    SetCapture(list_);
    return true;
}

void TPListView::MouseMove(int x, int y) {
    if (!dragArmed_ || moveBusy_ || !shown_) return;
    moveBusy_ = true;
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    const int row = ListView_HitTest(list_, &hit);
    const int child = row < 0 ? -1 : Rows().ChildOfRow(row);
    if (child >= 0 && child != dragAnchor_ && !IsNetworkPath(tree_.LibraryPath(shown_))) {
        MoveSelection(child);
        pressRow_ = -1;
    }
    moveBusy_ = false;
}

void TPListView::MouseUp() {
    if (!dragArmed_) return;
    dragArmed_ = false;
    if (GetCapture() == list_) ReleaseCapture();
    if (moved_) {
        moved_ = false;
        (void)SaveOrder();
    } else if (pressRow_ >= 0) {
        SelectOnly(pressRow_);
    }
    pressRow_ = -1;
}

bool TPListView::KeyDown(WPARAM key) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (alt) {
        switch (key) {
        case VK_UP:
            MoveByKey(lib::MoveKey::Up);
            return true;
        case VK_DOWN:
            MoveByKey(lib::MoveKey::Down);
            return true;
        case VK_RIGHT:
            MoveByKey(lib::MoveKey::PageDown);
            return true;
        case VK_LEFT:
            MoveByKey(lib::MoveKey::PageUp);
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case VK_RETURN:
        OpenSelectedRow();
        return true;
    case VK_BACK:
        if (Rows().belowRoot) {
            SelectOnly(0);
            OpenSelectedRow();
        }
        return true;
    case 'A':
        if (!ctrl) return false;
        SelectAll();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- renaming

bool TPListView::GetEditName(int item, std::string& text) {
    if (ReportStyle()) return true;
    const auto name = lib::NameOfListCaption(Caption(item));
    if (!name) return false;
    text = *name;
    return true;
}

std::string TPListView::GetDisplayText(int item) {
    const Node child = frozen_ ? nullptr : ChildOfRow(item);
    if (!child) return Caption(item);
    const std::string name = tree_.Text(child);
    return ReportStyle() ? name : lib::CaptionWithLength(name, tree_.PlayLength(child));
}

void TPListView::Editing(int item, bool& allow) {
    const Node child = ChildOfRow(item);
    allow = child && !tree_.IsDeleted(child) && (!tree_.IsNetwork(child) || tree_.Level(child) == 1);
}

void TPListView::Edited(int item, std::string& text) {
    if (!shown_ || text.empty()) return;
    const Node child = ChildOfRow(item);
    if (!child || tree_.IsDeleted(child)) return;
    std::string oldName = Caption(item);
    (void)GetEditName(item, oldName);
    std::string newName = lib::CleanRowName(text);
    if (newName.empty() || newName == oldName) return;
    const bool network = tree_.IsNetwork(child);
    if (network && tree_.Level(child) != 1) return;
    if (tree_.Text(child) == "Add Link" && tree_.Text(shown_) == "Network") return;
    const std::string oldPath = tree_.LibraryPath(child);
    if (network) {
        if (!RenameNetworkLink(tree_.Text(child), newName)) return;
    } else {
        try {
            TPList node(tree_.LibraryPath(child), 0, kKindUnclassified, 2);
            if (node.Rename(newName) == 0) return;
        } catch (...) {
            // The library refused the name: row and node stay as they were.
            return;
        }
    }
    tree_.SetText(child, newName);
    const std::string shown = GetDisplayText(item);
    renamedCaptions_[child] = shown;
    WidenColumns(item, item + 1);
    RedrawRow(item);
    text = shown;
    if (OnRenamed) OnRenamed(oldPath, shown);
}

// ---------------------------------------------------------------- messages

LRESULT CALLBACK TPListView::ListProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    return reinterpret_cast<TPListView*>(ref)->OnListMessage(wnd, msg, wp, lp);
}

LRESULT TPListView::OnListMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The worker's main-thread steps.
    if (zul::HandleRunInMainThread(msg, lParam)) return 0;
    switch (msg) {
    case WM_PLIST_WORKER_COUNT: {
        const int delta = static_cast<int>(static_cast<INT_PTR>(wParam));
        tree_.AddWorkers(delta);
        countedWorkers_ += delta;
        return 1;
    }
    case WM_PLIST_WORKER_STOP:
        return tree_.StopFlag() || stopping_ ? 1 : 0;
    case WM_PLIST_NODE_ICONS: {
        const auto node = reinterpret_cast<Node>(lParam);
        if (!stopping_ && node && !tree_.IsDeleted(node)) tree_.RefreshNodeIcons(node);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kShowTimer) {
            OnTimer();
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        const LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        dragArmed_ = false;
        return r;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto& pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos.flags & SWP_NOSIZE) && ReportStyle() &&
            Header_GetItemCount(ListView_GetHeader(list_)) > 1) {
            if (const auto widths =
                    lib::ReportColumnWidths(pos.cx, lengthTextWidth_, GetSystemMetrics(SM_CXVSCROLL),
                                            GetSystemMetrics(SM_CXBORDER))) {
                ListView_SetColumnWidth(list_, 0, widths->first);
                ListView_SetColumnWidth(list_, 1, widths->second);
            }
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (MouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), msg == WM_LBUTTONDOWN, wParam)) return 0;
        break;
    case WM_MOUSEMOVE:
        if (dragArmed_) {
            MouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
        if (dragArmed_) {
            MouseUp();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (dragArmed_ && reinterpret_cast<HWND>(lParam) != wnd) MouseUp();
        break;
    case WM_RBUTTONDOWN:
        if (OnContextMenu) {
            // A row outside the selection becomes the selection.
            SetFocus(wnd);
            LVHITTESTINFO hit{};
            hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const int row = ListView_HitTest(wnd, &hit);
            if (row >= 0 && !(ListView_GetItemState(wnd, row, LVIS_SELECTED) & LVIS_SELECTED))
                SelectOnly(row);
            POINT screen = hit.pt;
            ClientToScreen(wnd, &screen);
            OnContextMenu(screen.x, screen.y);
            return 0;
        }
        break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
        if (OnContextMenu) return 0;
        break;
    case WM_LBUTTONDBLCLK: {
        const LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        OpenSelectedRow();
        return r;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnCommandKey) {
            unsigned shift = 0;
            if (GetKeyState(VK_SHIFT) < 0) shift |= lib::kShiftKey;
            if (GetKeyState(VK_CONTROL) < 0) shift |= lib::kCtrlKey;
            if (GetKeyState(VK_MENU) < 0) shift |= lib::kAltKey;
            if (OnCommandKey(static_cast<int>(wParam), shift)) {
                if (Cover()) Cover()->MarkChanged();
                InvalidateRect(wnd, nullptr, TRUE);
                return 0;
            }
        }
        if (KeyDown(wParam)) {
            if (Cover()) Cover()->MarkChanged();
            InvalidateRect(wnd, nullptr, TRUE);
            return 0;
        }
        break;
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> files;
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::string name(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
            name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())));
            files.push_back(std::move(name));
        }
        DragFinish(drop);
        return AddDroppedFiles(files);
    }
    case WM_NCDESTROY:
        // The worker still reaches this window while it ends.
        StopWorker();
        RemoveWindowSubclass(wnd, ListProc, kListSubclassId);
        KillTimer(wnd, kShowTimer);
        zul::DropPostedCalls(wnd);
        list_ = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(wnd, msg, wParam, lParam);
}
