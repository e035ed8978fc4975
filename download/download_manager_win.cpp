#include "download/download_manager_win.h"

#include "core/machine_names.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/ipath_win.h"
#include "download/downloader_form_win.h"
#include "download/file_downloader_win.h"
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
using zul::download::ItemFields;
using zul::download::LineKey;
using zul::download::ParseSection;

// A sent message waits at most this long for the window's thread.
constexpr UINT kSendWaitMs = 30000;

std::mutex& ElementPropertyMutex() {
    static std::mutex m;
    return m;
}

} // namespace

std::string DownloadItemCaption(const std::string& target) {
    const std::size_t slash = target.find_last_of("\\/");
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

TDownloadManager::TDownloadManager() {
    fileLock_ = ::CreateEventA(nullptr, FALSE, TRUE, zul::MachineName(kListFileLockName).c_str());
    paramsLock_ = ::CreateEventA(nullptr, FALSE, TRUE, zul::MachineName(kParamsLockName).c_str());
    messages.postBox = [](const std::string& text, const std::string& caption) {
        PostMainMessageBox(0, text, caption, 0, 0);
    };
    messages.numbered = [](int number, int flags) { return MainMessageBoxNum(0, number, flags, 0); };
    messages.openPage = [](const std::string& url) {
        ::ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
}

TDownloadManager::~TDownloadManager() {
    (void)StopWorkers(10000);
    if (fileLock_) ::CloseHandle(fileLock_);
    if (paramsLock_) ::CloseHandle(paramsLock_);
    for (TDeletedDownloadTasks& d : deleted_)
        delete d.record;
}

// ------------------------------------------------------------ the file

std::string TDownloadManager::FilePath() {
    const std::string folder = listsFolder_.empty() ? GetProgramFolder() + "\\Lists" : listsFolder_;
    listFile_ = folder + "\\download.inf";
    return listFile_;
}

bool TDownloadManager::HasSessions() {
    (void)FilePath();
    for (const std::string& line : ReadSection("List")) {
        // A line whose key is not empty: "=x" or a comment is no session.
        if (!line.empty() && line[0] != '=' && line[0] != ';') return true;
    }
    return false;
}

std::vector<std::string> TDownloadManager::ReadSection(const std::string& section) {
    // The answer is "key=value\0...\0\0"; a return of size - 2 means the
    // buffer was too small: read again with a larger one, so that no line of
    // a long section is lost.
    std::vector<char> buffer(30000);
    for (;;) {
        const DWORD n = ::GetPrivateProfileSectionA(section.c_str(), buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), listFile_.c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (64u << 20)) return ParseSection(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

bool TDownloadManager::WriteSection(const std::string& section, const std::vector<std::string>& lines) {
    const std::string text = BuildSection(lines);
    return ::WritePrivateProfileSectionA(section.c_str(), text.c_str(), listFile_.c_str()) != 0;
}

void TDownloadManager::FlushFile() {
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, listFile_.c_str());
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
    queue_.push_back(std::move(q));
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

static std::string ReadValue(const std::string& file, const std::string& section, const std::string& key) {
    std::vector<char> b(4096);
    const DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", b.data(),
                                               static_cast<DWORD>(b.size()), file.c_str());
    return std::string(b.data(), n);
}

void TDownloadManager::LoadSessions() {
    if (DownloadsTreeHandle.load() && !TopLevelNodes().empty()) return;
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
        const std::string value = ReadValue(listFile_, "List", key);
        const std::string state = ReadValue(listFile_, "Session State", key);
        const bool hasLines = !ReadSection(key).empty();
        if (hasLines) {
            std::string name, base;
            SplitListValue(value, name, base);
            QueueSession(key, name, base, state == "Downloading");
        } else {
            ::WritePrivateProfileStringA("List", key.c_str(), nullptr, listFile_.c_str());
            FlushFile();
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
    ::WritePrivateProfileStringA("List", number.c_str(), value.c_str(), listFile_.c_str());
    FlushFile();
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
    const bool ok = ::WritePrivateProfileStringA(session.c_str(), line.c_str(), "0", listFile_.c_str()) != 0;
    FlushFile();
    return ok;
}

void TDownloadManager::StartSession(const std::string& session) {
    (void)FilePath();
    std::string name, base;
    {
        TDownloadLock lock(fileLock_);
        if (!lock.Taken()) return;
        if (!ReadSection(session).empty())
            SplitListValue(ReadValue(listFile_, "List", session), name, base);
        else
            ::WritePrivateProfileStringA("List", session.c_str(), nullptr, listFile_.c_str());
        FlushFile();
    }
    QueueSession(session, name, base, true);
    RunQueue();
    // The downloader's tray icon belongs to the window's tray, not built here.
}

void TDownloadManager::RunQueue() {
    (void)FilePath();
    {
        TIOption option("Downloader", "Download Limit");
        limit_ = static_cast<std::int32_t>(option.GetReal());
        if (limit_ <= 0) {
            limit_ = 1;
            try {
                option.SetReal(1);
            } catch (const zul::OptionsWriteError&) {
                // The limit stays 1 for this run.
            }
        }
    }
    // Loading a queued session builds its nodes here, on this thread.
    std::vector<TDownloadersQueue> queue;
    queue.swap(queue_);
    for (TDownloadersQueue& q : queue) {
        if (q.started) continue;
        TFileDownloader::LoadSession(*this, q.sessionNumber, q.sessionName, q.sessionBase, q.startRunning);
        q.started = true;
    }
    if (!DownloadsTreeHandle.load()) return;
    int count = 0;
    for (TDownloadNode node : TopLevelNodes()) {
        if (count >= limit_) break;
        TProcessInfo* r = GetNodeRecord(node);
        if (!r) continue;
        if (r->running) {
            ++count;
            continue;
        }
        if (r->runFlag == 0) continue;
        const TDownloadNode first = FirstItem(node);
        TProcessInfo* firstRecord = first ? GetNodeRecord(first) : nullptr;
        if (first && firstRecord && firstRecord->failures >= 30) continue;
        TFileDownloader::StartSessionWorker(*this, r->sessionNumber, r->sessionName, r->sessionBase, node);
        ++count;
    }
}

// ------------------------------------------------------------ state

void TDownloadManager::RemoveRunningEntry(TDownloadNode node) {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [node](const TCurDownloadTasks& t) { return t.node == node; }),
                   running_.end());
}

void TDownloadManager::SetSessionState(TDownloadNode node, bool running) {
    {
        TDownloadLock lock(paramsLock_);
        if (!lock.Taken()) return;
        if (!running) RemoveRunningEntry(node);
    }
    TProcessInfo* r = GetNodeRecord(node);
    if (!r) return;
    r->running = running ? 1 : 0;
    r->runFlag = running ? 1 : 0;
    if (IsItemNode(node)) {
        if (running) {
            TDownloadLock lock(paramsLock_);
            if (lock.Taken()) running_.push_back({node, 1, ::GetTickCount(), 0, 0});
        }
        return;
    }
    SetNodeImage(node, kDownloadPictureSessionRunning);
    (void)FilePath();
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return;
    ::WritePrivateProfileStringA("Session State", r->sessionNumber.c_str(),
                                 running ? "Downloading" : "Paused", listFile_.c_str());
    FlushFile();
}

void TDownloadManager::RemoveItem(TDownloadNode item, const std::string& session) {
    TProcessInfo* r = GetNodeRecord(item);
    if (!r) return;
    TDownloadTreeRequest pos{TDownloadTreeRequest::ItemPosition, item, nullptr, {}, nullptr, -1, nullptr};
    if (!TreeRequest(pos) || pos.value < 0) return;
    {
        TDownloadLock lock(paramsLock_);
        if (!lock.Taken()) return;
        RemoveRunningEntry(item);
    }
    DeleteNode(item);
    FreeDeletedRecord(item);
    (void)FilePath();
    std::vector<std::string> lines;
    {
        TDownloadLock lock(fileLock_);
        if (!lock.Taken()) return;
        lines = ReadSection(session);
    }
    if (!zul::download::RemoveLineAt(lines, static_cast<std::size_t>(pos.value))) return;
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return;
    WriteSection(session, lines);
    FlushFile();
}

void TDownloadManager::DeleteSession(TDownloadNode session, const std::string& number) {
    DeleteNode(session);
    FreeDeletedRecord(session);
    (void)FilePath();
    TDownloadLock lock(fileLock_);
    if (!lock.Taken()) return;
    ::WritePrivateProfileStringA("List", number.c_str(), nullptr, listFile_.c_str());
    ::WritePrivateProfileStringA("Session State", number.c_str(), nullptr, listFile_.c_str());
    ::WritePrivateProfileStringA(number.c_str(), nullptr, nullptr, listFile_.c_str());
    FlushFile();
}

void TDownloadManager::MoveItemLine(TDownloadNode item, int from, int to) {
    if (from == to || from < 0 || to < 0) return;
    const TDownloadNode parent = ParentNode(item);
    TProcessInfo* session = parent ? GetNodeRecord(parent) : nullptr;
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
    FlushFile();
}

void TDownloadManager::MoveFailedItemToEnd(TDownloadNode item) {
    {
        TDownloadLock lock(paramsLock_);
        if (!lock.Taken()) return;
        RemoveRunningEntry(item);
    }
    if (Form9) Form9->MoveFailedItemToEnd(TranslateItemId(item));
}

bool TDownloadManager::FindStreamByFileName(const std::string& path,
                                            std::shared_ptr<zul::net::TIMapedMemStream>& out) {
    out.reset();
    std::vector<TDownloadNode> nodes;
    {
        TDownloadLock lock(paramsLock_);
        if (!lock.Taken()) return true;
        for (const TCurDownloadTasks& t : running_)
            nodes.push_back(t.node);
    }
    for (TDownloadNode node : nodes) {
        TProcessInfo* r = GetNodeRecord(node);
        if (!r) continue;
        std::shared_ptr<zul::net::TIMapedMemStream> s = r->Stream();
        if (s && s->GetFileName() == path) {
            out = std::move(s);
            return true;
        }
    }
    return false;
}

void TDownloadManager::ReleaseStream(TDownloadNode item, std::shared_ptr<zul::net::TIMapedMemStream> stream) {
    if (TProcessInfo* r = GetNodeRecord(item)) r->SetStream(nullptr);
    TDownloadLock lock(paramsLock_);
    if (!lock.Taken()) return;
    // A player still reading the file holds its own reference through the
    // files buffer; the download's reference goes here.
    stream.reset();
}

void TDownloadManager::SetElementProperty(TDownloadNode item) {
    std::lock_guard<std::mutex> g(ElementPropertyMutex());
    TProcessInfo* r = GetNodeRecord(item);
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
    // The library tree of the playlist pane is not part of this build: the
    // special lists stay unknown and nothing is added to them.
    downloadedNode_ = nullptr;
    currentNode_ = nullptr;
}

bool TDownloadManager::DownloadListsMissing() {
    const std::string root = TPList::GetListsDir();
    return root.empty() || ::GetFileAttributesA((root + "\\Downloaded").c_str()) == INVALID_FILE_ATTRIBUTES ||
           ::GetFileAttributesA((root + "\\Current Downloads").c_str()) == INVALID_FILE_ATTRIBUTES;
}

void* TDownloadManager::AddToDownloadList(TDownloadNode item, int list) {
    TProcessInfo* r = GetNodeRecord(item);
    if (!r) return nullptr;
    const std::string target = r->target;
    return reinterpret_cast<void*>(
        Send(WM_DL_ADD_TO_LIST, static_cast<WPARAM>(list), reinterpret_cast<LPARAM>(target.c_str())));
}

// ------------------------------------------------------------ records and the tree

LRESULT TDownloadManager::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND window = DownloaderWindowHandle.load();
    if (!window) return 0;
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        return ::SendMessageA(window, msg, wParam, lParam);
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutA(window, msg, wParam, lParam, SMTO_NORMAL, kSendWaitMs, &result)) return 0;
    return static_cast<LRESULT>(result);
}

bool TDownloadManager::TreeRequest(TDownloadTreeRequest& r) {
    return Send(WM_DL_TREE_REQUEST, 0, reinterpret_cast<LPARAM>(&r)) == 1;
}

TProcessInfo* TDownloadManager::GetNodeRecord(TDownloadNode node) {
    if (!node) return nullptr;
    return reinterpret_cast<TProcessInfo*>(Send(WM_DL_NODE_RECORD, 0, reinterpret_cast<LPARAM>(node)));
}

bool TDownloadManager::QueryRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t& sessionFlag,
                                     std::int32_t& itemFlag) {
    LPARAM ids[2] = {reinterpret_cast<LPARAM>(session), reinterpret_cast<LPARAM>(item)};
    if (Send(WM_DL_QUERY_RUN_FLAGS, 0, reinterpret_cast<LPARAM>(ids)) != 1) {
        sessionFlag = itemFlag = -1;
        return false;
    }
    sessionFlag = static_cast<std::int32_t>(ids[0]);
    itemFlag = static_cast<std::int32_t>(ids[1]);
    return true;
}

void TDownloadManager::SetRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t itemFlag,
                                   std::int32_t sessionFlag) {
    LPARAM v[4] = {reinterpret_cast<LPARAM>(session), reinterpret_cast<LPARAM>(item), itemFlag, sessionFlag};
    Send(WM_DL_SET_RUN_FLAGS, 0, reinterpret_cast<LPARAM>(v));
}

void TDownloadManager::SetTotalSize(TDownloadNode node, std::int32_t v) {
    if (TProcessInfo* r = GetNodeRecord(node)) r->totalSize = v;
}
void TDownloadManager::SetBytesAtStart(TDownloadNode node, std::int32_t v) {
    if (TProcessInfo* r = GetNodeRecord(node)) r->bytesAtStart = v;
}
void TDownloadManager::SetPosition(TDownloadNode node, std::int32_t v) {
    if (TProcessInfo* r = GetNodeRecord(node)) r->position = v;
}
void TDownloadManager::SetStream(TDownloadNode node, std::shared_ptr<zul::net::TIMapedMemStream> s) {
    if (TProcessInfo* r = GetNodeRecord(node)) r->SetStream(std::move(s));
}
void TDownloadManager::SetLibraryNode(TDownloadNode node, void* element) {
    if (TProcessInfo* r = GetNodeRecord(node)) r->libraryNode = element;
}

void TDownloadManager::CountFailure(TDownloadNode node, int mode) {
    TProcessInfo* r = GetNodeRecord(node);
    if (!r) return;
    if (mode == 1) {
        ++r->failures;
        return;
    }
    r->failures = 0;
    if (IsItemNode(node)) return;
    TDownloadTreeRequest c{TDownloadTreeRequest::FirstChild, node, nullptr, {}, nullptr, 0, nullptr};
    for (bool ok = TreeRequest(c); ok && c.answer;) {
        if (TProcessInfo* child = GetNodeRecord(c.answer)) child->failures = 0;
        c = {TDownloadTreeRequest::NextSibling, c.answer, nullptr, {}, nullptr, 0, nullptr};
        ok = TreeRequest(c);
    }
}

TDownloadNode TDownloadManager::TranslateItemId(TDownloadNode node) {
    std::lock_guard<std::mutex> g(movedMutex_);
    for (const TMovedItemId& m : moved_)
        if (m.oldId == node) return m.newId;
    return node;
}

void TDownloadManager::SetMovedItemId(TDownloadNode oldId, TDownloadNode newId) {
    std::lock_guard<std::mutex> g(movedMutex_);
    for (TMovedItemId& m : moved_)
        if (m.oldId == oldId) {
            m.newId = newId;
            return;
        }
    moved_.push_back({oldId, newId});
}

void TDownloadManager::DropMovedItemId(TDownloadNode oldId, TDownloadNode newId) {
    std::lock_guard<std::mutex> g(movedMutex_);
    for (auto it = moved_.begin(); it != moved_.end(); ++it)
        if (it->oldId == oldId || it->newId == newId) {
            moved_.erase(it);
            return;
        }
}

void TDownloadManager::AppendDeletedRecord(TDownloadNode node, TProcessInfo* record) {
    TDownloadLock lock(paramsLock_);
    if (!lock.Taken()) return; // the record is then left to the process's end
    deleted_.push_back({node, record});
}

void TDownloadManager::FreeDeletedRecord(TDownloadNode node) {
    TDownloadLock lock(paramsLock_);
    if (!lock.Taken()) return;
    for (auto it = deleted_.begin(); it != deleted_.end(); ++it)
        if (it->node == node) {
            delete it->record;
            deleted_.erase(it);
            return;
        }
}

std::vector<TCurDownloadTasks> TDownloadManager::RunningTasks() {
    TDownloadLock lock(paramsLock_);
    if (!lock.Taken()) return {};
    return running_;
}

TDownloadNode TDownloadManager::AddSessionNode(const std::string& number, const std::string& name,
                                               const std::string& base, bool runFlag) {
    auto* r = new TProcessInfo();
    r->sessionNumber = number;
    r->sessionName = name;
    r->sessionBase = base;
    r->runFlag = runFlag ? 1 : 0;
    const TDownloadNode node = AddNode(nullptr, name, r);
    if (!node) delete r;
    return node;
}

TDownloadNode TDownloadManager::AddNode(TDownloadNode parent, const std::string& text, TProcessInfo* record) {
    TDownloadTreeRequest r{TDownloadTreeRequest::AddNode,
                           nullptr,
                           parent ? TranslateItemId(parent) : nullptr,
                           text,
                           record,
                           0,
                           nullptr};
    return TreeRequest(r) ? r.answer : nullptr;
}

void TDownloadManager::DeleteNode(TDownloadNode node) {
    Send(WM_DL_DELETE_NODE, 0, reinterpret_cast<LPARAM>(node));
}

TDownloadNode TDownloadManager::FirstItem(TDownloadNode session) {
    TDownloadTreeRequest r{TDownloadTreeRequest::FirstChild, session, nullptr, {}, nullptr, 0, nullptr};
    return TreeRequest(r) ? r.answer : nullptr;
}

TDownloadNode TDownloadManager::ParentNode(TDownloadNode node) {
    TDownloadTreeRequest r{TDownloadTreeRequest::Parent, node, nullptr, {}, nullptr, 0, nullptr};
    return TreeRequest(r) ? r.answer : nullptr;
}

void TDownloadManager::SetNodeImage(TDownloadNode node, int picture) {
    TDownloadTreeRequest r{TDownloadTreeRequest::SetImage, node, nullptr, {}, nullptr, picture, nullptr};
    (void)TreeRequest(r);
}

std::vector<TDownloadNode> TDownloadManager::TopLevelNodes() {
    std::vector<TDownloadNode> out;
    TDownloadTreeRequest r{TDownloadTreeRequest::TopLevel, nullptr, nullptr, {}, nullptr, 0, nullptr};
    for (bool ok = TreeRequest(r); ok && r.answer;) {
        out.push_back(r.answer);
        r = {TDownloadTreeRequest::NextSibling, r.answer, nullptr, {}, nullptr, 0, nullptr};
        ok = TreeRequest(r);
    }
    return out;
}

// ------------------------------------------------------------ workers

void TDownloadManager::WorkerStarted(TFileDownloader* worker) {
    std::lock_guard<std::mutex> g(workersMutex_);
    workers_.push_back(worker);
}

void TDownloadManager::WorkerEnded(TFileDownloader* worker) {
    std::lock_guard<std::mutex> g(workersMutex_);
    workers_.erase(std::remove(workers_.begin(), workers_.end(), worker), workers_.end());
}

int TDownloadManager::RunningWorkers() {
    std::lock_guard<std::mutex> g(workersMutex_);
    return static_cast<int>(workers_.size());
}

bool TDownloadManager::StopWorkers(DWORD timeoutMs) {
    {
        std::lock_guard<std::mutex> g(workersMutex_);
        for (TFileDownloader* w : workers_)
            w->Stop();
    }
    const DWORD start = ::GetTickCount();
    while (RunningWorkers() > 0) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        // Workers wait for this thread's answers to their messages.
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
