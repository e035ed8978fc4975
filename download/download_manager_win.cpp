#include "download/download_manager_win.h"

#include "core/gleaner_win.h"
#include "core/machine_names.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/ipath_win.h"
#include "download/downloader_form_win.h"
#include "download/file_downloader_win.h"
#include "download/questions_win.h"
#include "core/main_thread_win.h"
#include "library/plist_pane_win.h"
#include "library/tree_adding_win.h"
#include "library/tree_edit_win.h"
#include "net/sparse_stream.h"
#include "playlist/library_env.h"
#include "playlist/peer_client.h"
#include "playlist/plist.h"
#include "playlist/profile_file.h"

#include <shellapi.h>

#include <algorithm>

TDownloadManager* DownloadManager = nullptr;
std::atomic<HWND> DownloaderWindowHandle{nullptr};
std::atomic<HWND> DownloadsTreeHandle{nullptr};

namespace {

using zul::download::BuildSection;
using zul::download::DownloadList;
using zul::download::ItemFields;
using zul::download::kNoNode;
using zul::download::LineKey;
using zul::download::ParseSection;

// A worker waits at most this long for the window's thread to answer.
constexpr std::chrono::milliseconds kAskWait{30000};

std::mutex& ElementPropertyMutex() {
    static std::mutex m;
    return m;
}

} // namespace

TDownloadManager::TDownloadManager() {
    fileLock_ = ::CreateEventA(nullptr, FALSE, TRUE, zul::MachineName(kListFileLockName).c_str());
    messages.postBox = [](const std::string& text, const std::string& caption) {
        PostMainMessageBox(0, text, caption, 0, 0);
    };
    messages.numbered = [](int number, int flags) { return MainMessageBoxNum(0, number, flags, 0); };
    messages.openPage = [](const std::string& url) {
        // The browser add-on is not to catch the page the user chose to open.
        (void)SetGleanerBlockURL(url, 1);
        ::ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    // Nothing is being fetched yet: what "Current Downloads" still lists is
    // left from an earlier run.
    const std::string lists = TPList::GetListsDir();
    if (!lists.empty()) {
        TPList current(lists + "\\Current Downloads", 0, kKindUnclassified, 0);
        if (current.kind == kKindList && !current.elements.empty()) current.DeleteAll();
    }
}

TDownloadManager::~TDownloadManager() {
    (void)StopWorkers(10000);
    list_.SetListener(nullptr);
    if (fileLock_) ::CloseHandle(fileLock_);
}

// ------------------------------------------------------------ the file

std::string TDownloadManager::FilePath() {
    auto p = paths_.Lock();
    const std::string folder = p->folder.empty() ? GetProgramFolder() + "\\Lists" : p->folder;
    p->file = folder + "\\download.inf";
    return p->file;
}

bool TDownloadManager::HasSessions() {
    (void)FilePath();
    for (const std::string& line : ReadSection("List")) {
        // A line whose key is not empty: "=x" or a comment is no session.
        if (!line.empty() && line[0] != '=' && line[0] != ';') return true;
    }
    return false;
}

// download.inf is read and written whole, laid out as the system's profile
// functions lay it out; every change goes through the suite's writer, so a
// crash leaves the old list of downloads or the new one, never a cut one.
plist::ProfileFile TDownloadManager::LoadListFile() {
    plist::ProfileFile f;
    if (!f.Load(ListFilePath())) f.Clear();
    return f;
}

bool TDownloadManager::ChangeListFile(const std::function<void(plist::ProfileFile&)>& change) {
    plist::ProfileFile f;
    // An unreadable list is not written over.
    if (!f.Load(ListFilePath())) return false;
    change(f);
    return f.Save(ListFilePath());
}

std::vector<std::string> TDownloadManager::ReadSection(const std::string& section) {
    return LoadListFile().SectionLines(section);
}

bool TDownloadManager::WriteSection(const std::string& section, const std::vector<std::string>& lines) {
    return ChangeListFile([&](plist::ProfileFile& f) { f.ReplaceSectionLines(section, lines); });
}

std::vector<std::string> TDownloadManager::ListKeys() {
    std::vector<std::string> keys;
    for (const std::string& line : ReadSection("List")) {
        std::string key = LineKey(line);
        if (!key.empty() && key[0] != ';') keys.push_back(std::move(key));
    }
    return keys;
}

// ------------------------------------------------------------ sessions

void TDownloadManager::QueueSession(const std::string& number, const std::string& name,
                                    const std::string& base, bool start) {
    TDownloadersQueue q;
    q.sessionNumber = number;
    q.sessionName = name;
    q.sessionBase = base;
    q.startRunning = start;
    queue_.Lock()->push_back(std::move(q));
}

// The first two comma fields of a [List] value: name and base.
static void SplitListValue(const std::string& value, std::string& name, std::string& base) {
    const std::size_t c1 = value.find(',');
    name = value.substr(0, c1);
    base.clear();
    if (c1 == std::string::npos) return;
    const std::size_t c2 = value.find(',', c1 + 1);
    base = value.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
}

void TDownloadManager::LoadSessions() {
    if (!list_.Empty()) return;
    (void)FilePath();
    std::vector<std::string> keys;
    {
        TDownloadLock lock(fileLock_);
        if (!lock.Taken()) return;
        keys = ListKeys();
    }
    for (const std::string& key : keys) {
        TDownloadLock lock(fileLock_);
        if (!lock.Taken()) return;
        const plist::ProfileFile list = LoadListFile();
        const std::string value = list.ReadString("List", key);
        const std::string state = list.ReadString("Session State", key);
        const bool hasLines = !list.SectionLines(key).empty();
        if (hasLines) {
            std::string name, base;
            SplitListValue(value, name, base);
            QueueSession(key, name, base, state == "Downloading");
        } else {
            (void)ChangeListFile([&](plist::ProfileFile& f) { f.DeleteKey("List", key); });
        }
    }
    RunQueue();
}

std::string TDownloadManager::AddSession(const std::string& name, const std::string& base) {
    // A name or base that would break the [List] value is refused.
    if (name.empty() || base.empty() || name.find(',') != std::string::npos ||
        !zul::download::IsStorableField(name) || !zul::download::IsStorableField(base))
        return {};
    if (TForm9* window = EnsureDownloaderWindow()) window->SetStopAll(false);
    (void)FilePath();
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return {};
    const std::string number = zul::download::NextSessionNumber(ListKeys());
    const std::string value = name + "," + base;
    (void)ChangeListFile([&](plist::ProfileFile& f) { f.WriteString("List", number, value); });
    return number;
}

bool TDownloadManager::AddItem(const std::string& session, const std::string& target,
                               const std::string& source, const std::string& listFile,
                               const std::string& element, const std::string& property) {
    const ItemFields f{target, source, listFile, element, property};
    for (const std::string* s : {&f.target, &f.source, &f.listFile, &f.element, &f.property})
        if (!zul::download::IsStorableField(*s)) return false;
    if (session.empty() || target.empty() || source.empty()) return false;
    (void)FilePath();
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return false;
    const std::string line = zul::download::JoinItemLine(f);
    return ChangeListFile([&](plist::ProfileFile& list) { list.WriteString(session, line, "0"); });
}

void TDownloadManager::StartSession(const std::string& session) {
    (void)FilePath();
    std::string name, base;
    {
        TDownloadLock lock(fileLock_);
        if (!lock.Taken()) return;
        const plist::ProfileFile list = LoadListFile();
        if (!list.SectionLines(session).empty())
            SplitListValue(list.ReadString("List", session), name, base);
        else
            (void)ChangeListFile([&](plist::ProfileFile& f) { f.DeleteKey("List", session); });
    }
    QueueSession(session, name, base, true);
    RunQueue();
    // The downloader's tray icon belongs to the window's tray, not built here.
}

void TDownloadManager::RunQueue() {
    (void)FilePath();
    std::int32_t limit = -1;
    {
        TIOption option("Downloader", "Download Limit");
        limit = static_cast<std::int32_t>(option.GetReal());
        if (limit <= 0) {
            limit = 1;
            try {
                option.SetReal(1);
            } catch (const zul::OptionsWriteError&) {
                // The limit stays 1 for this run.
            }
        }
    }
    // Loading a queued session builds its nodes in the list.
    std::vector<TDownloadersQueue> queue;
    queue.swap(*queue_.Lock());
    for (TDownloadersQueue& q : queue) {
        if (q.started) continue;
        TFileDownloader::LoadSession(*this, q.sessionNumber, q.sessionName, q.sessionBase, q.startRunning);
        q.started = true;
    }
    // Workers start only while the window shows them.
    if (!DownloadsTreeHandle.load()) return;
    int count = 0;
    for (TDownloadNode node : TopLevelNodes()) {
        if (count >= limit) break;
        const std::optional<TProcessInfo> r = GetNodeRecord(node);
        if (!r) continue;
        if (r->running) {
            ++count;
            continue;
        }
        if (r->runFlag == 0) continue;
        const TDownloadNode first = FirstItem(node);
        const std::optional<TProcessInfo> firstRecord = first ? GetNodeRecord(first) : std::nullopt;
        if (first && firstRecord && firstRecord->failures >= 30) continue;
        TFileDownloader::StartSessionWorker(*this, r->sessionNumber, r->sessionName, r->sessionBase, node);
        ++count;
    }
}

// ------------------------------------------------------------ state

void TDownloadManager::SetSessionState(TDownloadNode node, bool running) {
    if (!list_.SetRunning(node, running, ::GetTickCount())) return;
    if (IsItemNode(node)) return;
    SetNodeImage(node, zul::download::kPictureSessionState);
    const std::optional<TProcessInfo> r = GetNodeRecord(node);
    if (!r) return;
    (void)FilePath();
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return;
    (void)ChangeListFile([&](plist::ProfileFile& f) {
        f.WriteString("Session State", r->sessionNumber, running ? "Downloading" : "Paused");
    });
}

void TDownloadManager::RemoveItem(TDownloadNode item, const std::string& session) {
    const int place = list_.PlaceOf(item);
    if (place < 0) return;
    DeleteNode(item);
    (void)FilePath();
    std::vector<std::string> lines;
    {
        TDownloadLock lock(fileLock_);
        if (!lock.Taken()) return;
        lines = ReadSection(session);
    }
    if (!zul::download::RemoveLineAt(lines, static_cast<std::size_t>(place))) return;
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return;
    WriteSection(session, lines);
}

void TDownloadManager::DeleteSession(TDownloadNode session, const std::string& number) {
    DeleteNode(session);
    (void)FilePath();
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return;
    (void)ChangeListFile([&](plist::ProfileFile& f) {
        f.DeleteKey("List", number);
        f.DeleteKey("Session State", number);
        f.EraseSection(number);
    });
}

void TDownloadManager::MoveItemLine(TDownloadNode item, int from, int to) {
    if (from == to || from < 0 || to < 0) return;
    const TDownloadNode parent = ParentNode(item);
    const std::optional<TProcessInfo> session = parent ? GetNodeRecord(parent) : std::nullopt;
    if (!session) return;
    (void)FilePath();
    std::vector<std::string> lines;
    {
        TDownloadLock lock(fileLock_);
        if (!lock.Taken()) return;
        lines = ReadSection(session->sessionNumber);
    }
    if (!zul::download::MoveLine(lines, static_cast<std::size_t>(from), static_cast<std::size_t>(to))) return;
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return;
    WriteSection(session->sessionNumber, lines);
}

void TDownloadManager::MoveFailedItemToEnd(TDownloadNode item) {
    list_.DropRunningEntry(item);
    const TDownloadNode session = ParentNode(item);
    if (!session) return;
    const int count = list_.ItemCount(session);
    const int from = list_.PlaceOf(item);
    if (from < 0 || !list_.MoveItem(item, -1)) return;
    SetNodeImage(item, zul::download::kPictureFailed);
    MoveItemLine(item, from, count);
}

bool TDownloadManager::FindStreamByFileName(const std::string& path,
                                            std::shared_ptr<zul::net::TIMapedMemStream>& out) {
    return list_.FindStreamByFileName(path, out);
}

void TDownloadManager::ReleaseStream(TDownloadNode item, std::shared_ptr<zul::net::TIMapedMemStream> stream) {
    // A player still reading the file holds its own reference through the
    // files buffer; the download's references go here.
    SetStream(item, nullptr);
    if (freeStream && stream) freeStream(std::move(stream));
    stream.reset();
}

void TDownloadManager::SetElementProperty(TDownloadNode item) {
    std::lock_guard<std::mutex> g(ElementPropertyMutex());
    const std::optional<TProcessInfo> r = GetNodeRecord(item);
    if (!r || r->elementName.empty() || r->listFile.empty()) return;
    TPList list(r->listFile, 0, kKindUnclassified, 4);
    if (list.kind != kKindList) return;
    plist::ProfileFile ini;
    if (!ini.Load(r->listFile) || !ini.HasSection(r->elementName)) return;
    const char* key = r->property == "Path"    ? "Path"
                      : r->property == "Image" ? "Image"
                      : r->property == "HTML"  ? "HTML"
                                               : "Icon";
    ini.WriteString(r->elementName, key, plist::DollarForm(r->target));
    (void)ini.Save(r->listFile);
}

void TDownloadManager::LocateDownloadLists() {
    TPListTree* tree = SharedPListPane ? SharedPListPane->Tree() : nullptr;
    if (!tree) {
        downloadedNode_ = nullptr;
        currentNode_ = nullptr;
        return;
    }
    // Lists that cannot be made leave what was found before.
    if (!TPList().EnsureDownloadLists(tree)) return;
    const std::string lists = TPList::GetListsDir() + "\\";
    const HTREEITEM downloaded = tree->FindNodeByPath(lists + "Downloaded");
    if (!downloaded) return;
    if (!tree->FirstChild(downloaded)) (void)tree->FillNodeChildren(downloaded);
    downloadedNode_ = downloaded;
    const HTREEITEM current = tree->FindNodeByPath(lists + "Current Downloads");
    if (current && !tree->FirstChild(current)) (void)tree->FillNodeChildren(current);
    currentNode_ = current;
}

bool TDownloadManager::DownloadListsMissing() {
    const std::string root = TPList::GetListsDir();
    return root.empty() || ::GetFileAttributesA((root + "\\Downloaded").c_str()) == INVALID_FILE_ATTRIBUTES ||
           ::GetFileAttributesA((root + "\\Current Downloads").c_str()) == INVALID_FILE_ATTRIBUTES;
}

void* TDownloadManager::AddLibraryElement(int list, const std::string& location) {
    TPListTree* tree = SharedPListPane ? SharedPListPane->Tree() : nullptr;
    if (!tree || location.empty()) return nullptr;
    // A node the tree no longer holds (the user deleted the list) is looked for again.
    const auto known = [tree](void* node) { return node && tree->Contains(static_cast<HTREEITEM>(node)); };
    if (!known(downloadedNode_) || !known(currentNode_) || DownloadListsMissing()) LocateDownloadLists();
    void* node = list == 1 ? downloadedNode_ : list == 2 ? currentNode_ : nullptr;
    if (!known(node)) return nullptr;
    TreeAdding adding(*tree, nullptr);
    return adding.AddElementToList(static_cast<HTREEITEM>(node), location, "");
}

void TDownloadManager::RemoveLibraryElement(void* element) {
    TPListTree* tree = SharedPListPane ? SharedPListPane->Tree() : nullptr;
    const auto node = static_cast<HTREEITEM>(element);
    if (tree && node && tree->Contains(node)) (void)tree->RemoveElementNode(node);
}

void TDownloadManager::RemoveLibraryElementLater(void* element) {
    if (!element) return;
    TPListTree* tree = SharedPListPane ? SharedPListPane->Tree() : nullptr;
    const HWND window = tree ? tree->Handle() : nullptr;
    if (!window) return;
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) {
        RemoveLibraryElement(element);
        return;
    }
    // The tree's thread removes it; a node deleted meanwhile is not the tree's any more.
    (void)zul::PostCall(window, [element] {
        if (DownloadManager) DownloadManager->RemoveLibraryElement(element);
    });
}

void* TDownloadManager::AnswerAddToDownloadList(const TDownloadListRequest& request) {
    return AddLibraryElement(request.list, request.target);
}

void* TDownloadManager::AddToDownloadList(TDownloadNode item, int list) {
    const std::optional<TProcessInfo> r = GetNodeRecord(item);
    if (!r) return nullptr;
    const HWND window = DownloaderWindowHandle.load();
    if (!window) return nullptr;
    TDownloadListRequest request{r->target, list};
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        return AnswerAddToDownloadList(request);
    // Asked of the window's thread with a record it owns: a worker that stops
    // waiting leaves the window nothing of its own to write into.
    return zul::AskWindow<void*>(window, WM_DL_ADD_TO_LIST, std::move(request), kAskWait).value_or(nullptr);
}

// ------------------------------------------------------------ records

std::optional<TProcessInfo> TDownloadManager::GetNodeRecord(TDownloadNode node) {
    if (!node) return std::nullopt;
    return list_.Get(node);
}

bool TDownloadManager::QueryRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t& sessionFlag,
                                     std::int32_t& itemFlag) {
    const std::optional<TProcessInfo> s = GetNodeRecord(session), i = GetNodeRecord(item);
    sessionFlag = s ? s->runFlag : -1;
    itemFlag = i ? i->runFlag : -1;
    return true;
}

void TDownloadManager::SetRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t itemFlag,
                                   std::int32_t sessionFlag) {
    list_.Update(session, [sessionFlag](TProcessInfo& r) { r.runFlag = sessionFlag; });
    list_.Update(item, [itemFlag](TProcessInfo& r) { r.runFlag = itemFlag; });
}

void TDownloadManager::SetTotalSize(TDownloadNode node, std::int32_t v) {
    list_.Update(node, [v](TProcessInfo& r) { r.totalSize = v; });
}
void TDownloadManager::SetBytesAtStart(TDownloadNode node, std::int32_t v) {
    list_.Update(node, [v](TProcessInfo& r) { r.bytesAtStart = v; });
}
void TDownloadManager::SetPosition(TDownloadNode node, std::int32_t v) {
    list_.Update(node, [v](TProcessInfo& r) { r.position = v; });
}
void TDownloadManager::SetStream(TDownloadNode node, std::shared_ptr<zul::net::TIMapedMemStream> s) {
    list_.Update(node, [&s](TProcessInfo& r) { r.stream = std::move(s); });
}
void TDownloadManager::SetLibraryNode(TDownloadNode node, void* element) {
    list_.Update(node, [element](TProcessInfo& r) { r.libraryNode = element; });
}

void TDownloadManager::DropLibraryNode(TDownloadNode node) {
    void* element = nullptr;
    list_.Update(node, [&element](TProcessInfo& r) {
        element = r.libraryNode;
        r.libraryNode = nullptr;
    });
    RemoveLibraryElementLater(element);
}

void TDownloadManager::CountFailure(TDownloadNode node, int mode) {
    (void)list_.CountFailure(node, mode);
}

std::vector<TCurDownloadTasks> TDownloadManager::RunningTasks() {
    return list_.RunningTasks();
}

TDownloadNode TDownloadManager::AddSessionNode(const std::string& number, const std::string& name,
                                               const std::string& base, bool runFlag) {
    return list_.AddSession(number, name, base, runFlag);
}

void TDownloadManager::DeleteNode(TDownloadNode node) {
    (void)list_.Remove(node);
}

TDownloadNode TDownloadManager::FirstItem(TDownloadNode session) {
    return list_.FirstItem(session);
}

TDownloadNode TDownloadManager::ParentNode(TDownloadNode node) {
    return list_.SessionOf(node);
}

void TDownloadManager::SetNodeImage(TDownloadNode node, int picture) {
    list_.Update(node, [picture](TProcessInfo& r) { r.picture = picture; });
}

std::vector<TDownloadNode> TDownloadManager::TopLevelNodes() {
    return list_.Sessions();
}

// ------------------------------------------------------------ workers

void TDownloadManager::WorkerStarted(TFileDownloader* worker) {
    workers_.Lock()->push_back(worker);
}

void TDownloadManager::WorkerEnded(TFileDownloader* worker) {
    std::erase(*workers_.Lock(), worker);
}

int TDownloadManager::RunningWorkers() {
    return static_cast<int>(workers_.Lock()->size());
}

bool TDownloadManager::StopWorkers(DWORD timeoutMs) {
    workers_.With([](std::vector<TFileDownloader*>& workers) {
        for (TFileDownloader* w : workers)
            w->Stop();
    });
    const DWORD start = ::GetTickCount();
    while (RunningWorkers() > 0) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        // Workers may wait for this thread's answers to their questions.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // Left for the loop that owns it.
                ::PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }
    return true;
}

void ConnectDownloadSessions(plist::PeerClientEnv& env) {
    env.addDownloadSession = [](const std::string& name, const std::string& base) {
        return DownloadManager ? DownloadManager->AddSession(name, base) : std::string();
    };
    env.addDownloadItem = [](const std::string& session, const std::string& target, const std::string& source,
                             const std::string& listFile, const std::string& section,
                             const std::string& key) {
        if (DownloadManager) DownloadManager->AddItem(session, target, source, listFile, section, key);
    };
    env.startDownloadSession = [](const std::string& session) {
        if (DownloadManager) DownloadManager->StartSession(session);
    };
}

void ConnectLinkDownloads(TPListTreeEdit& edit) {
    TPListTreeEdit::LinkDownloads& d = edit.linkDownloads;
    d.askStartNow = []() -> std::optional<bool> {
        TDownloadQuestionForm question;
        question.startNow = true;
        if (question.ShowModal() != TDownloadQuestionForm::kYes) return std::nullopt;
        return question.CheckBox1.Checked();
    };
    d.addSession = [](const std::string& name, const std::string& base) {
        return DownloadManager ? DownloadManager->AddSession(name, base) : std::string();
    };
    d.addItem = [](const std::string& session, const std::string& target, const std::string& source,
                   const std::string& listFile, const std::string& element, const std::string& property) {
        return DownloadManager &&
               DownloadManager->AddItem(session, target, source, listFile, element, property);
    };
    d.startSession = [](const std::string& session) {
        if (DownloadManager) DownloadManager->StartSession(session);
    };
    d.showProgress = [] {
        TForm9* window = EnsureDownloaderWindow();
        if (!window) return;
        window->Show();
        ::SetWindowPos(window->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    };
}
