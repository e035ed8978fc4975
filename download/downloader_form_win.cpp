#include <winsock2.h> // before windows.h (the seek bar brings it)

#include "download/downloader_form_win.h"

#include "download/browser_integration_win.h"

#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "audio/player_thread_win.h"
#include "core/app_frame_win.h"
#include "core/input_box_win.h"
#include "core/instance_names.h"
#include "core/options.h"
#include "core/util/file_writer.h"
#include "core/shared_windows_win.h"
#include "core/status_manager_win.h"
#include "core/util/ipath.h"
#include "download/download_targets.h"
#include "download/download_texts.h"
#include "download/questions_win.h"
#include "download/file_downloader_win.h"
#include "download/tree_list_cells.h"
#include "net/url_texts.h"
#include "platform/picture/bmp_codec.h"
#include "playlist/plist.h"
#include "site/scroll/uni_scroll_win.h"
#include "site/scroll_messages.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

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

// The tool bar button's hint; null for another command.
const char* HintOf(UINT command);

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
    panel5_.bevelOuter = vcl::TBevelCut::None;
    MakeMenus();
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
    // Nothing is written while nothing changed. Once one value of a group
    // (the place, the widths) changed, the whole group is written: a value
    // missing from the file reads as 0, which would give the other columns a
    // width of 1 (and the window its default size) at the next start.
    auto writeGroup = [](const char* const* keys, const std::vector<int>& now,
                         const std::vector<int>& inUse) {
        if (now == inUse) return;
        for (std::size_t i = 0; i < now.size(); ++i) {
            try {
                TIOption("Downloader", keys[i]).SetReal(now[i]);
            } catch (const zul::OptionsWriteError&) {
                // Not kept for the next run.
            }
        }
    };
    RECT r{};
    if (placement_.size() == 4 && HandleAllocated() && ::GetWindowRect(GetHandle(), &r))
        writeGroup(kPlacementKeys, {r.left, r.top, r.right - r.left, r.bottom - r.top}, placement_);
    std::vector<int> widths;
    for (std::size_t i = 0; i < widths_.size() && i < list_.Columns.size(); ++i)
        widths.push_back(list_.Columns[i].Width);
    if (widths.size() == widths_.size()) writeGroup(kColumnKeys, widths, widths_);
}

void TForm9::Tick() {
    // Every tick moves the running items' pictures on; every third one works
    // their rows out again, refreshes the status bar and puts the tray icon
    // back while there are sessions.
    Animate();
    if (++ticks_ < 3) return;
    ticks_ = 0;
    const bool hasSessions = DownloadManager && !DownloadManager->List().Empty();
    if (hasSessions && !exiting_)
        AddTrayIcon();
    else if (!hasSessions && !::IsWindowVisible(GetHandle()))
        timer_.SetEnabled(false);
    SyncTree();
    TreeChange();
}

void TForm9::Animate() {
    if (!DownloadManager || !tree_) return;
    std::map<TDownloadNode, int> frames;
    for (const TCurDownloadTasks& task : DownloadManager->RunningTasks()) {
        const auto old = frames_.find(task.node);
        frames[task.node] =
            zul::download::NextAnimationFrame(old == frames_.end() ? 0 : old->second, direction_);
    }
    frames_.swap(frames);
    // The rows follow at once; the texts wait for their tick.
    for (const auto& [node, frame] : frames_) {
        const TDownloadNode session = DownloadManager->List().SessionOf(node);
        for (const TDownloadNode n : {node, session}) {
            const auto shown = shown_.find(n);
            if (shown == shown_.end()) continue;
            const int picture = ShownPicture(n);
            if (picture == shown->second.picture) continue;
            TVITEMA item{};
            item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            item.hItem = shown->second.item;
            item.iImage = item.iSelectedImage = picture;
            TreeView_SetItem(tree_, &item);
            shown->second.picture = picture;
        }
    }
}

int TForm9::PictureOf(const TProcessInfo& r, bool collapsedSession) const {
    if (r.picture == zul::download::kPictureFailed) return r.picture;
    if (r.IsItem()) {
        if (!r.running || r.runFlag == 0) return zul::download::kPictureIdle;
        const auto frame = frames_.find(r.id);
        return frame == frames_.end() ? 1 : frame->second;
    }
    // A session shows its running item's frame while it is collapsed, and
    // the running-session picture while it is open.
    for (const auto& [node, frame] : frames_) {
        if (!DownloadManager || DownloadManager->List().SessionOf(node) != r.id) continue;
        const std::optional<TProcessInfo> item = DownloadManager->List().Get(node);
        if (!item || !item->running || item->runFlag == 0) continue;
        return collapsedSession ? frame : zul::download::kPictureSessionState;
    }
    return r.running ? zul::download::kPictureSessionState : zul::download::kPictureIdle;
}

int TForm9::ShownPicture(TDownloadNode node) const {
    if (!DownloadManager) return 0;
    const std::optional<TProcessInfo> r = DownloadManager->List().Get(node);
    if (!r) return 0;
    bool collapsed = false;
    if (!r->IsItem()) {
        const auto shown = shown_.find(node);
        collapsed = shown == shown_.end() ||
                    !(TreeView_GetItemState(tree_, shown->second.item, TVIS_EXPANDED) & TVIS_EXPANDED);
    }
    return PictureOf(*r, collapsed);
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
    RemoveTrayIcon();
    if (HandleAllocated()) {
        if (AudioPlayer) AudioPlayer->RemoveListenerWindow(GetHandle());
        if (StatusManager) StatusManager->RemoveHandle(GetHandle());
    }
    shown_.clear();
    seekBar_.reset();
    DestroyHandle();
    // The menus, pictures and icons outlive the windows that showed them.
    if (treeMenu_) ::DestroyMenu(treeMenu_);
    if (trayMenu_)
        ::DestroyMenu(trayMenu_); // with the applications menu inside it
    else if (appsMenu_)
        ::DestroyMenu(appsMenu_);
    if (treeImages_) ImageList_Destroy(treeImages_);
    if (toolImages_) ImageList_Destroy(toolImages_);
    if (smallIcon_) ::DestroyIcon(smallIcon_);
    if (trayIcon_) ::DestroyIcon(trayIcon_);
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
    MakeBars();
    LayOut(r.right, r.bottom);
    timer_.SetEnabled(true);
    Form9 = this;
    DownloaderWindowHandle = handle_;
    DownloadsTreeHandle = tree_;
    if (treeImages_) {
        smallIcon_ = ImageList_GetIcon(treeImages_, 1, ILD_NORMAL);
        ::SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    }
    if (StatusManager) StatusManager->AddHandle(handle_);
    if (AudioPlayer) AudioPlayer->AddListenerWindow(handle_);
    AddTrayIcon();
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
                         const std::string& text, int picture) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = static_cast<LPARAM>(record.id);
    ins.item.iImage = ins.item.iSelectedImage = picture;
    const auto item = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (item) shown_[record.id] = {item, text, picture};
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
            if (shown.text != text || shown.picture != row.picture) {
                TVITEMA item{};
                item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
                item.hItem = cursor;
                item.pszText = const_cast<char*>(text.c_str());
                item.iImage = item.iSelectedImage = row.picture;
                TreeView_SetItem(tree_, &item);
                shown.text = text;
                shown.picture = row.picture;
            }
            after = cursor;
            cursor = TreeView_GetNextSibling(tree_, cursor);
            continue;
        }
        // New here, or moved up from further down.
        if (it != shown_.end()) Delete(it->second.item);
        if (const HTREEITEM item = Insert(parent, after, *r, row.text, row.picture)) after = item;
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
        sessions.push_back({&v.session, SessionText(v, running, collapsed), PictureOf(v.session, collapsed)});
    }
    SyncLevel(nullptr, sessions);
    for (const auto& v : snapshot) {
        const auto shown = shown_.find(v.session.id);
        if (shown == shown_.end()) continue;
        std::vector<Row> items;
        for (const TProcessInfo& i : v.items)
            items.push_back({&i, ItemText(i, running), PictureOf(i, false)});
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
        LayOut(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_COMMAND:
        // The menus' and the tool bar's commands.
        if (lParam == 0 || reinterpret_cast<HWND>(lParam) == toolBar_) {
            RunCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        if (!lParam) break;
        const NMHDR& n = *reinterpret_cast<const NMHDR*>(lParam);
        if (n.code == TTN_GETDISPINFOA || n.code == TTN_GETDISPINFOW) {
            // The tool bar's hints.
            const char* hint = HintOf(static_cast<UINT>(n.idFrom));
            if (!hint) break;
            if (n.code == TTN_GETDISPINFOA) {
                auto& info = *reinterpret_cast<NMTTDISPINFOA*>(lParam);
                info.lpszText = const_cast<char*>(hint);
            } else {
                auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
                ::MultiByteToWideChar(CP_ACP, 0, hint, -1, info.szText, 80);
                info.lpszText = info.szText;
            }
            return 0;
        }
        if (tree_ && n.hwndFrom == tree_) {
            switch (n.code) {
            case TVN_SELCHANGEDA:
            case TVN_SELCHANGEDW:
                TreeChange();
                return 0;
            case TVN_KEYDOWN:
                if (reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_DELETE) DeleteSelected();
                return 0;
            case NM_RCLICK: {
                POINT at{};
                ::GetCursorPos(&at);
                TVHITTESTINFO hit{};
                hit.pt = at;
                ::ScreenToClient(tree_, &hit.pt);
                if (const HTREEITEM item = TreeView_HitTest(tree_, &hit)) TreeView_SelectItem(tree_, item);
                const UINT id = static_cast<UINT>(::TrackPopupMenu(treeMenu_, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                                   at.x, at.y, 0, handle_, nullptr));
                if (id) RunCommand(id);
                return 1;
            }
            default:
                break;
            }
        }
        LRESULT result = 0;
        if (list_.HandleNotify(n, result)) return result;
        break;
    }
    case WM_ACTIVATE: {
        const LRESULT result = vcl::TForm::Dispatch(msg, wParam, lParam);
        OnActivate(wParam);
        return result;
    }
    case WM_SYSCOMMAND:
        // Minimising hides the window: the tray icon brings it back.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Hide();
            return 0;
        }
        break;
    case WM_SHOWWINDOW:
        if (wParam) {
            AddTrayIcon();
            if (exiting_ && DownloadManager) {
                // Shown again after Exit: the stored sessions come back.
                exiting_ = false;
                DownloadManager->LoadSessions();
                SyncTree();
            }
        }
        break;
    case WM_PLAYER_NOTIFY:
        OnPlayerNotify(wParam);
        return 0;
    case WM_UNISCROLL_HNOTIFY:
        OnSeek();
        return 0;
    case WM_ZUL_STATUS_CHANGED:
        if (StatusManager) {
            SetStatus(1, StatusManager->GetStatusText(StatusManager->GetCurStatus()).c_str());
            QuorString::istring position;
            (void)StatusManager->GetValue("curpos", position);
            SetStatus(0, position.c_str());
        }
        return 0;
    case WM_DL_TRAY_NOTIFY:
        if (lParam == WM_LBUTTONDOWN) {
            Show();
            ::SetForegroundWindow(handle_);
        } else if (lParam == WM_RBUTTONDOWN) {
            ShowTrayMenu();
        }
        return 0;
    case WM_CLOSE:
        // Closing hides the window; it goes at the program's end. Without
        // sessions it also leaves the applications (the last one to leave
        // ends the program) and the tray.
        DialogActive = false;
        Hide();
        if (!DownloadManager || DownloadManager->List().Empty()) {
            RemoveTrayIcon();
            if (Registry().remove) Registry().remove(this);
        }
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

// ------------------------------------------------------------ bars and pictures

namespace {

constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// Draws `count` 16 x 16 pictures side by side with draw(dc, index, left) on the
// mask colour, and makes an image list of them.
HIMAGELIST MakePictures(int count, const std::function<void(HDC, int, int)>& draw) {
    const HDC screen = ::GetDC(nullptr);
    const HDC dc = ::CreateCompatibleDC(screen);
    const HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16 * count, 16);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ old = ::SelectObject(dc, bmp);
    const RECT all{0, 0, 16 * count, 16};
    const HBRUSH mask = ::CreateSolidBrush(kMaskColour);
    ::FillRect(dc, &all, mask);
    ::DeleteObject(mask);
    for (int i = 0; i < count; ++i)
        draw(dc, i, 16 * i);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 0);
    if (list) ImageList_AddMasked(list, bmp, kMaskColour);
    ::DeleteObject(bmp);
    return list;
}

void Shape(HDC dc, COLORREF colour, const std::function<void()>& draw) {
    const HBRUSH brush = ::CreateSolidBrush(colour);
    const HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
    draw();
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

void Triangle(HDC dc, COLORREF c, int x, int y, int w, int h) {
    Shape(dc, c, [&] {
        const POINT p[3] = {{x, y}, {x + w, y + h / 2}, {x, y + h}};
        ::Polygon(dc, p, 3);
    });
}

void Box(HDC dc, COLORREF c, int l, int t, int r, int b) {
    Shape(dc, c, [&] { ::Rectangle(dc, l, t, r, b); });
}

void Cross(HDC dc, COLORREF c, int x) {
    Shape(dc, c, [&] {
        for (int d = 0; d < 2; ++d) {
            ::MoveToEx(dc, x + 3 + d, 3, nullptr);
            ::LineTo(dc, x + 13 + d, 13);
            ::MoveToEx(dc, x + 12 + d, 3, nullptr);
            ::LineTo(dc, x + 2 + d, 13);
        }
    });
}

// The tree's pictures: 0 idle, 1 to 9 the frames of the transfer (an arrow
// going down), 10 a running session, 11 kept, 12 given up.
HIMAGELIST MakeTreePictures() {
    return MakePictures(13, [](HDC dc, int i, int x) {
        const COLORREF green = RGB(0x20, 0xA0, 0x20);
        if (i == 0) {
            Box(dc, RGB(0x80, 0x80, 0x80), x + 4, 4, x + 12, 12);
        } else if (i <= 9) {
            const int y = i - 1; // 0 to 8
            Box(dc, green, x + 6, y / 2, x + 10, y / 2 + 4);
            Shape(dc, green, [&] {
                const POINT p[3] = {{x + 2, y / 2 + 4}, {x + 14, y / 2 + 4}, {x + 8, y / 2 + 10}};
                ::Polygon(dc, p, 3);
            });
            Box(dc, RGB(0x60, 0x60, 0x60), x + 1, 13, x + 15, 16);
        } else if (i == 10) {
            Shape(dc, green, [&] { ::Ellipse(dc, x + 2, 2, x + 14, 14); });
        } else if (i == 11) {
            Shape(dc, RGB(0xE0, 0xC0, 0x20), [&] { ::Ellipse(dc, x + 2, 2, x + 14, 14); });
        } else {
            Cross(dc, RGB(0xD0, 0x20, 0x20), x);
        }
    });
}

struct ToolButton {
    int command; // 0: a divider
    const char* hint;
};
const ToolButton kToolButtons[] = {
    {TForm9::kCmdGo, "Resume download"},
    {TForm9::kCmdStop, "Stop download"},
    {TForm9::kCmdGoAll, "Resume all downloads"},
    {TForm9::kCmdStopAll, "Stop all downloads"},
    {0, nullptr},
    {TForm9::kCmdBrowser, "Open audio browser"},
    {TForm9::kCmdNewURL, "New URL"},
    {0, nullptr},
    {TForm9::kCmdNewSession, "Download in new session"},
    {TForm9::kCmdDelete, "Delete"},
    {0, nullptr},
    {TForm9::kCmdOptions, "Options"},
    {0, nullptr},
    {TForm9::kCmdPlay, "Play selected"},
    {TForm9::kCmdStopPlaying, "Stop playing"},
};

const char* HintOf(UINT command) {
    for (const ToolButton& b : kToolButtons)
        if (b.command != 0 && static_cast<UINT>(b.command) == command) return b.hint;
    return nullptr;
}

// The tool bar's glyphs, in the order of its buttons.
HIMAGELIST MakeToolPictures() {
    return MakePictures(11, [](HDC dc, int i, int x) {
        const COLORREF green = RGB(0x20, 0xA0, 0x20), red = RGB(0xC0, 0x20, 0x20),
                       blue = RGB(0x20, 0x40, 0xC0);
        switch (i) {
        case 0:
            Triangle(dc, green, x + 4, 2, 9, 12);
            break;
        case 1:
            Box(dc, red, x + 4, 4, x + 12, 12);
            break;
        case 2:
            Triangle(dc, green, x + 1, 2, 7, 12);
            Triangle(dc, green, x + 8, 2, 7, 12);
            break;
        case 3:
            Box(dc, red, x + 1, 4, x + 7, 12);
            Box(dc, red, x + 9, 4, x + 15, 12);
            break;
        case 4:
            Shape(dc, blue, [&] { ::Ellipse(dc, x + 2, 2, x + 14, 14); });
            break;
        case 5:
            Box(dc, green, x + 7, 2, x + 9, 14);
            Box(dc, green, x + 2, 7, x + 14, 9);
            break;
        case 6:
            Box(dc, blue, x + 2, 7, x + 10, 9);
            Triangle(dc, blue, x + 9, 3, 6, 10);
            break;
        case 7:
            Cross(dc, red, x);
            break;
        case 8:
            Shape(dc, RGB(0x70, 0x70, 0x70), [&] { ::Ellipse(dc, x + 2, 2, x + 14, 14); });
            Box(dc, kMaskColour, x + 6, 6, x + 10, 10);
            break;
        case 9:
            Triangle(dc, blue, x + 4, 2, 9, 12);
            break;
        default:
            Box(dc, blue, x + 4, 4, x + 12, 12);
            break;
        }
    });
}

// The seek bar's pictures in the program's Data folder, drawn in the system's
// colours: the track (twice, for both track parts) and the thumb.
void WriteSeekBarPictures() {
    const auto colour = [](int index) {
        const COLORREF c = ::GetSysColor(index);
        return zul::pic::Rgb{GetBValue(c), GetGValue(c), GetRValue(c)};
    };
    const zul::pic::Rgb face = colour(COLOR_BTNFACE), dark = colour(COLOR_3DDKSHADOW),
                        light = colour(COLOR_BTNHIGHLIGHT);
    const auto line = [](zul::pic::Bitmap& b, int x0, int y0, int x1, int y1, zul::pic::Rgb c) {
        // Lines here run along one axis.
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
                b.SetPixel(x, y, c);
    };
    const auto filled = [](int w, int h, zul::pic::Rgb c) {
        zul::pic::Bitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.SetPixel(x, y, c);
        return b;
    };
    zul::pic::Bitmap track = filled(130, 11, face);
    line(track, 1, 3, 128, 3, dark);
    line(track, 1, 3, 1, 7, dark);
    line(track, 128, 3, 128, 7, light);
    line(track, 128, 7, 1, 7, light);
    zul::pic::Bitmap thumb = filled(7, 11, face);
    line(thumb, 6, 0, 0, 0, light);
    line(thumb, 0, 0, 0, 10, light);
    line(thumb, 6, 0, 6, 10, dark);
    line(thumb, 6, 10, 0, 10, dark);
    const std::string folder = ipath("#\\Data\\").str();
    const auto write = [&folder](const char* name, const zul::pic::Bitmap& b) {
        (void)zul::WriteFileWhole(folder + name, zul::pic::WriteBmp(b));
    };
    write("dtbHBT0.bmp", track);
    write("dtbHTT0.bmp", track);
    write("dtbHTH0.bmp", thumb);
}

int Seconds(const zul::audio::PlayTime& t) {
    return t[0] * 3600 + t[1] * 60 + t[2];
}

} // namespace

void TForm9::MakeBars() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    treeImages_ = MakeTreePictures();
    list_.SetImages(treeImages_);
    toolImages_ = MakeToolPictures();
    toolBar_ = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                                 WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                                     CCS_NODIVIDER | CCS_NOPARENTALIGN,
                                 0, 0, 0, 37, handle_, nullptr, instance, nullptr);
    if (toolBar_) {
        ::SendMessageA(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        ::SendMessageA(toolBar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(toolImages_));
        std::vector<TBBUTTON> buttons;
        int glyph = 0;
        for (const ToolButton& b : kToolButtons) {
            TBBUTTON t{};
            if (b.command == 0) {
                t.iBitmap = 8;
                t.fsStyle = BTNS_SEP;
            } else {
                t.iBitmap = glyph++;
                t.idCommand = b.command;
                t.fsState = TBSTATE_ENABLED;
                t.fsStyle = BTNS_BUTTON;
            }
            buttons.push_back(t);
        }
        ::SendMessageA(toolBar_, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        ::SendMessageA(toolBar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(28, 28));
    }
    statusBar_ = ::CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                                   0, handle_, nullptr, instance, nullptr);
    if (statusBar_) {
        ::SendMessageA(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(vcl::DefaultFont()), 0);
        const int edges[3] = {40, 440, 490};
        ::SendMessageA(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
        // The panels' captions until a selection fills them.
        SetStatus(1, "Playlist:");
        SetStatus(2, "Resumes:");
    }
    MakeSeekBar();
}

void TForm9::MakeSeekBar() {
    WriteSeekBarPictures();
    panel5_.SetVisible(true);
    panel5_.HandleNeeded();
    // The bar's option word names .bmp pictures for every part and no thumb
    // path: the pictures are the ones written above.
    seekBar_ = std::make_unique<TUniScroll>(&panel5_, TUniScroll::TRect{0, 9, 130, 20}, 0,
                                            ipath("#\\Data\\dtb").str(), false);
    seekBar_->SetStyle(0xD8);
    seekBar_->LoadPictures();
    seekBar_->SetRange(0, 100);
    seekBar_->SetPosition(0);
    seekBar_->SetVisible(true);
    seekBar_->HandleNeeded();
    seekBar_->SetNotifyWindow(handle_);
}

void TForm9::LayOut(int width, int height) {
    int top = 0, bottom = height;
    if (toolBar_) {
        ::MoveWindow(toolBar_, 0, 0, width, 37, TRUE);
        top = 37;
        // The seek bar's panel stands 16 pixels after the last button.
        RECT last{};
        const int count = static_cast<int>(::SendMessageA(toolBar_, TB_BUTTONCOUNT, 0, 0));
        if (count > 0 && ::SendMessageA(toolBar_, TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)))
            panel5_.SetBounds(last.right + 16, last.top, 160, 28);
        if (panel5_.HandleAllocated())
            ::SetWindowPos(panel5_.GetHandle(), HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (statusBar_) {
        ::SendMessageA(statusBar_, WM_SIZE, 0, 0);
        RECT r{};
        ::GetWindowRect(statusBar_, &r);
        bottom -= r.bottom - r.top;
    }
    if (tree_) list_.Place(0, top, width, std::max(0, bottom - top));
}

// ------------------------------------------------------------ menus and tray

void TForm9::MakeMenus() {
    treeMenu_ = ::CreatePopupMenu();
    const struct {
        UINT id;
        const char* text;
    } items[] = {{kCmdGo, "Go"},
                 {kCmdStop, "Stop"},
                 {kCmdGoAll, "Go All"},
                 {kCmdStopAll, "Stop All"},
                 {0, nullptr},
                 {kCmdPlay, "Play"},
                 {kCmdStopPlaying, "Stop"},
                 {0, nullptr},
                 {kCmdBrowser, "Open Browser"},
                 {kCmdNewURL, "New URL"},
                 {kCmdCopyURL, "Copy URL"},
                 {0, nullptr},
                 {kCmdNewSession, "Download in New Session"},
                 {kCmdDelete, "Delete"},
                 {kCmdOptions, "Options"}};
    for (const auto& i : items)
        ::AppendMenuA(treeMenu_, i.id ? MF_STRING : MF_SEPARATOR, i.id, i.text);

    trayMenu_ = ::CreatePopupMenu();
    ::AppendMenuA(trayMenu_, MF_STRING, kCmdOpen, "&Open");
    ::SetMenuDefaultItem(trayMenu_, kCmdOpen, FALSE);
    // The applications menu (player and browser) is its second item.
    appsMenu_ = Registry().appsMenu ? Registry().appsMenu() : nullptr;
    if (appsMenu_) ::AppendMenuA(trayMenu_, MF_POPUP, reinterpret_cast<UINT_PTR>(appsMenu_), "ZUL &Apps");
    ::AppendMenuA(trayMenu_, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(trayMenu_, MF_STRING, kCmdBrowserIntegration, "Browser Integration");
    ::AppendMenuA(trayMenu_, MF_STRING, kCmdAbout, "About");
    ::AppendMenuA(trayMenu_, MF_STRING, kCmdExit, "E&xit");
}

void TForm9::AddTrayIcon() {
    if (tray_ || !handle_) return;
    const std::string file = ipath("#\\Data\\downloader.ico").str();
    if (::GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    if (!trayIcon_)
        trayIcon_ =
            static_cast<HICON>(::LoadImageA(nullptr, file.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    if (!trayIcon_) return;
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = handle_;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_DL_TRAY_NOTIFY;
    data.hIcon = trayIcon_;
    ::lstrcpynA(data.szTip, "ZUL Downloader", 64);
    tray_ = ::Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
}

void TForm9::RemoveTrayIcon() {
    if (!tray_) return;
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = handle_;
    data.uID = 1;
    ::Shell_NotifyIconA(NIM_DELETE, &data);
    tray_ = false;
}

void TForm9::ShowTrayMenu() {
    ::CheckMenuItem(trayMenu_, kCmdBrowserIntegration,
                    zul::download::BrowserIntegrationKeyExists() ? MF_CHECKED : MF_UNCHECKED);
    POINT at{};
    ::GetCursorPos(&at);
    ::SetForegroundWindow(handle_);
    const UINT id = static_cast<UINT>(
        ::TrackPopupMenu(trayMenu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, handle_, nullptr));
    ::PostMessageA(handle_, WM_NULL, 0, 0);
    if (id) RunCommand(id);
}

void TForm9::ToggleBrowserIntegration() {
    const bool on = !zul::download::BrowserIntegrationKeyExists();
    zul::download::SetBrowserIntegrationKey(on);
    if (Registry().browserIntegrationChanged) Registry().browserIntegrationChanged(on);
}

void TForm9::Exit() {
    // Every session stops where it is (its stored state stays for the next
    // run) and leaves the window; the window leaves the applications.
    if (DownloadManager) {
        stopAll_ = true;
        (void)DownloadManager->StopWorkers(10000);
        for (const TDownloadNode session : DownloadManager->List().Sessions())
            (void)DownloadManager->List().Remove(session);
    }
    SyncTree();
    exiting_ = true;
    Hide();
    RemoveTrayIcon();
    if (Registry().remove) Registry().remove(this);
}

// ------------------------------------------------------------ status bar

void TForm9::SetStatus(int panel, const std::string& text) {
    if (statusBar_) ::SendMessageA(statusBar_, SB_SETTEXTA, panel, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string TForm9::StatusText(int panel) const {
    if (!statusBar_) return {};
    char b[1024] = "";
    const auto length = LOWORD(::SendMessageA(statusBar_, SB_GETTEXTLENGTHA, panel, 0));
    if (length >= sizeof b) return {};
    ::SendMessageA(statusBar_, SB_GETTEXTA, panel, reinterpret_cast<LPARAM>(b));
    return b;
}

TDownloadNode TForm9::Selected() {
    if (!tree_) return zul::download::kNoNode;
    const HTREEITEM item = TreeView_GetSelection(tree_);
    return item ? NodeOfItem(tree_, item) : zul::download::kNoNode;
}

void TForm9::Select(TDownloadNode node) {
    if (const HTREEITEM item = TreeItemOf(node)) TreeView_SelectItem(tree_, item);
}

TDownloadNode TForm9::SelectedItem() {
    const TDownloadNode node = Selected();
    if (!node || !DownloadManager) return zul::download::kNoNode;
    const std::optional<TProcessInfo> r = DownloadManager->List().Get(node);
    if (!r) return zul::download::kNoNode;
    return r->IsItem() ? node : DownloadManager->List().FirstItem(node);
}

void TForm9::TreeChange() {
    if (!DownloadManager) return;
    const TDownloadNode node = SelectedItem();
    const std::optional<TProcessInfo> r = node ? DownloadManager->List().Get(node) : std::nullopt;
    if (!r) return;
    if (!AudioPlayer || AudioPlayer->GetPlayState() != 1)
        SetStatus(1, zul::download::PlaylistPanelText(r->listFile, TPList::GetListsDir()));
    SetStatus(2, zul::download::ResumesPanelText(r->failures));
}

// ------------------------------------------------------------ commands

void TForm9::RunCommand(UINT id) {
    if (!DownloadManager) return;
    switch (id) {
    case kCmdGo:
        if (const TDownloadNode n = Selected())
            Go(n);
        else
            stopAll_ = false;
        break;
    case kCmdStop:
        if (const TDownloadNode n = Selected()) Stop(n);
        break;
    case kCmdGoAll:
        for (const TDownloadNode session : DownloadManager->List().Sessions()) {
            Select(session);
            Go(session);
        }
        break;
    case kCmdStopAll:
        stopAll_ = true;
        for (const TDownloadNode session : DownloadManager->List().Sessions()) {
            Select(session);
            Stop(session);
        }
        break;
    case kCmdDelete:
        DeleteSelected();
        break;
    case kCmdNewSession:
        OpenInNewSession();
        break;
    case kCmdCopyURL:
        CopyURL();
        break;
    case kCmdPlay:
        PlaySelected();
        break;
    case kCmdStopPlaying:
        if (TAudioPlayerThread* thread = AudioPlayerThread.load()) thread->PostStop();
        break;
    case kCmdBrowser:
        if (Registry().openApplication) Registry().openApplication(zul::kAppBrowser);
        break;
    case kCmdNewURL:
        NewURL();
        break;
    case kCmdOptions:
        OpenOptions();
        break;
    case kCmdOpen:
        Show();
        ::SetForegroundWindow(handle_);
        break;
    case kCmdBrowserIntegration:
        ToggleBrowserIntegration();
        break;
    case kCmdAbout:
        if (Registry().showAbout) Registry().showAbout();
        break;
    case kCmdExit:
        Exit();
        break;
    default:
        if (Registry().appsCommand) (void)Registry().appsCommand(id);
        break;
    }
}

void TForm9::DeleteSelected() {
    const TDownloadNode node = Selected();
    const std::optional<TProcessInfo> r = node ? DownloadManager->List().Get(node) : std::nullopt;
    if (!r) return;
    if (r->IsItem()) {
        const std::optional<TProcessInfo> s = DownloadManager->List().Get(r->session);
        if (!s) return;
        DownloadManager->RemoveItem(node, s->sessionNumber);
        if (DownloadManager->List().ItemCount(r->session) == 0)
            DownloadManager->DeleteSession(r->session, s->sessionNumber);
    } else {
        DownloadManager->DeleteSession(node, r->sessionNumber);
    }
    SyncTree();
    SetStatus(1, "");
    SetStatus(2, "");
}

void TForm9::OpenInNewSession() {
    const TDownloadNode node = Selected();
    const std::optional<TProcessInfo> r = node ? DownloadManager->List().Get(node) : std::nullopt;
    if (!r || !r->IsItem()) return;
    const std::optional<TProcessInfo> old = DownloadManager->List().Get(r->session);
    if (!old) return;
    const std::string session = DownloadManager->AddSession(old->sessionName, old->sessionBase);
    if (session.empty()) return;
    if (!DownloadManager->AddItem(session, r->target, r->source, r->listFile, r->elementName, r->property))
        return;
    DownloadManager->StartSession(session);
    DownloadManager->RemoveItem(node, old->sessionNumber);
    if (DownloadManager->List().ItemCount(r->session) == 0)
        DownloadManager->DeleteSession(r->session, old->sessionNumber);
    SyncTree();
}

void TForm9::CopyURL() {
    const TDownloadNode node = SelectedItem();
    const std::optional<TProcessInfo> r = node ? DownloadManager->List().Get(node) : std::nullopt;
    if (!r || !::OpenClipboard(handle_)) return;
    ::EmptyClipboard();
    if (const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, r->source.size() + 1)) {
        if (void* p = ::GlobalLock(memory)) {
            std::memcpy(p, r->source.c_str(), r->source.size() + 1);
            ::GlobalUnlock(memory);
            if (!::SetClipboardData(CF_TEXT, memory)) ::GlobalFree(memory);
        } else {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
}

void TForm9::PlaySelected() {
    const TDownloadNode node = SelectedItem();
    const std::optional<TProcessInfo> r = node ? DownloadManager->List().Get(node) : std::nullopt;
    TAudioPlayerThread* thread = AudioPlayerThread.load();
    if (!r || !thread) return;
    // The item shows in "Current Downloads" while it is fetched; the player
    // reads a file still arriving through the item's stream.
    if (!r->libraryNode) DownloadManager->SetLibraryNode(node, DownloadManager->AddToDownloadList(node, 2));
    thread->PostPlayLocations({r->target}, true);
}

void TForm9::OpenOptions() {
    if (!Registry().openOptions) return;
    struct Modal {
        bool& flag;
        explicit Modal(bool& f) : flag(f) { flag = true; }
        ~Modal() { flag = false; }
    } modal{modal_};
    Registry().openOptions("Network\\Download");
}

// ------------------------------------------------------------ player and seek bar

void TForm9::OnPlayerNotify(WPARAM code) {
    if (!seekBar_) return;
    switch (static_cast<int>(code)) {
    case kNotifyStarted:
        seekBar_->SetPageStep(0);
        seekBar_->SetRange(0, 100);
        seekBar_->SetPosition(0);
        break;
    case kNotifyItemEnded:
    case kNotifyStopped:
        seekBar_->SetPosition(0);
        break;
    case kNotifyPosition: {
        if (!AudioPlayer || !IsSWindowVisible(handle_)) break;
        const int length = Seconds(AudioPlayer->GetPlayLength());
        if (length == 0) break;
        seekBar_->SetPosition(zul::download::SeekBarPosition(Seconds(AudioPlayer->GetCurPosition()), length));
        break;
    }
    default:
        break;
    }
}

void TForm9::OnSeek() {
    TAudioPlayerThread* thread = AudioPlayerThread.load();
    if (!AudioPlayer || !thread || !seekBar_) return;
    thread->PostSeek(zul::download::SeekTarget(seekBar_->GetPosition(), AudioPlayer->GetPlayLengthUnits()));
}

void TForm9::OnActivate(WPARAM wParam) {
    const WORD state = LOWORD(wParam);
    if (state == WA_ACTIVE || state == WA_CLICKACTIVE) {
        DialogActive = true;
        timer_.SetEnabled(true);
        ::SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (!modal_) {
        DialogActive = false;
    }
}
