#include "download/file_downloader_win.h"

#include "core/options.h"
#include "net/sparse_stream.h"
#include "net/transfer_win.h"
#include "net/url_texts.h"
#include "playlist/peer_client.h"
#include "playlist/plist.h"
#include "net/proxy_settings.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace stdfs = std::filesystem;

// The media type of a Content-Type answer, lower-cased, without parameters.
std::string MediaType(const std::string& contentType) {
    std::string t = contentType.substr(0, contentType.find(';'));
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
        t.pop_back();
    std::size_t b = 0;
    while (b < t.size() && (t[b] == ' ' || t[b] == '\t'))
        ++b;
    t.erase(0, b);
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::int32_t OptionNumber(const char* key) {
    return static_cast<std::int32_t>(TIOption("Downloader", key).GetReal());
}

} // namespace

TFileDownloader::TFileDownloader(TDownloadManager& manager, std::string number, std::string name,
                                 std::string base, TDownloadNode session)
    : TIRegThread("TFileDownloader"), manager_(manager), number_(std::move(number)), name_(std::move(name)),
      base_(std::move(base)), session_(session) {}

TFileDownloader::~TFileDownloader() = default;

void TFileDownloader::LoadSession(TDownloadManager& manager, const std::string& number,
                                  const std::string& name, const std::string& base, bool startRunning) {
    std::vector<std::string> lines;
    {
        TDownloadLock lock(manager.FileLock());
        if (!lock.Taken()) return;
        lines = manager.ReadSection(number);
        if (lines.empty()) {
            (void)manager.ChangeListFile([&](plist::ProfileFile& f) { f.EraseSection(number); });
            return;
        }
    }
    const TDownloadNode session = manager.AddSessionNode(number, name, base, startRunning);
    if (!session) return;
    for (const std::string& line : lines)
        (void)manager.List().AddItem(session, zul::download::SplitItemLine(zul::download::LineKey(line)));
}

void TFileDownloader::StartSessionWorker(TDownloadManager& manager, const std::string& number,
                                         const std::string& name, const std::string& base,
                                         TDownloadNode session) {
    // The session counts as running from here: a queue run before the worker
    // marks it itself must not start a second worker for it.
    manager.List().Update(session, [](TProcessInfo& r) { r.running = 1; });
    auto* worker = new TFileDownloader(manager, number, name, base, session);
    manager.WorkerStarted(worker);
    ::SetThreadPriority(worker->Handle(), THREAD_PRIORITY_LOWEST);
    worker->Start();
}

void TFileDownloader::Stop() {
    Terminate();
    std::lock_guard<std::mutex> g(currentMutex_);
    if (peer_) peer_->SetStopFlag(true);
    if (stream_) (void)stream_->StopStream();
}

bool TFileDownloader::SleepUnlessStopped(DWORD ms) {
    for (DWORD slept = 0; slept < ms; slept += 50) {
        if (Terminated()) return false;
        ::Sleep(50);
    }
    return !Terminated();
}

void TFileDownloader::Execute() {
    const bool http = zul::net::IsURL(base_);
    for (;;) {
        try {
            if (!Terminated()) {
                if (http)
                    RunHttp();
                else
                    RunPeer();
            }
            break;
        } catch (const Finished&) {
            break;
        } catch (const NetError&) {
            if (!Failed()) break;
        } catch (...) {
            // A stop request ends a pending socket wait by an exception.
            if (!Failed()) break;
        }
    }
    {
        std::lock_guard<std::mutex> g(currentMutex_);
        peer_ = nullptr;
        stream_.reset();
    }
    const HWND window = DownloaderWindowHandle.load();
    manager_.WorkerEnded(this);
    if (window) ::PostMessageA(window, WM_DL_WORKER_ENDED, 0, 0);
    delete this;
}

bool TFileDownloader::Failed() {
    if (Terminated()) return false;
    if (item_ && manager_.GetNodeRecord(item_).has_value()) {
        manager_.CountFailure(item_, 1);
        return true;
    }
    // A failure without an item to count it for: the next attempt waits
    // as after a connection that could not be made.
    return SleepUnlessStopped(kReconnectMs);
}

void TFileDownloader::ItemFailed() {
    manager_.SetSessionState(item_, false);
    manager_.SetSessionState(session_, false);
    // The item goes behind the others; it and its session show the failure.
    manager_.MoveFailedItemToEnd(item_);
    manager_.SetNodeImage(item_, zul::download::kPictureFailed);
    manager_.SetNodeImage(session_, zul::download::kPictureFailed);
    throw Finished{};
}

std::int64_t TFileDownloader::PrepareTarget(const std::string& target) {
    std::error_code ec;
    const stdfs::path p(target);
    if (stdfs::exists(p, ec)) {
        std::ifstream f(p, std::ios::binary | std::ios::ate);
        if (!f) return -1;
        return static_cast<std::int64_t>(f.tellg());
    }
    if (p.has_parent_path()) stdfs::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary);
    return f ? 0 : -1;
}

void TFileDownloader::CannotWrite(const std::string& target) {
    manager_.messages.postBox("Can not write to " + target, "Downloader");
    manager_.SetSessionState(item_, false);
    manager_.SetSessionState(session_, false);
    throw Finished{};
}

std::int32_t TFileDownloader::PrepareOrEnd(const std::string& target) {
    const std::int64_t have = PrepareTarget(target);
    if (have < 0 || have > INT32_MAX) CannotWrite(target);
    return static_cast<std::int32_t>(have);
}

void TFileDownloader::NextItem(TDownloadNode item) {
    item_ = item;
}

void TFileDownloader::QueryFlags(TDownloadNode item) {
    (void)manager_.QueryRunFlags(session_, item, sessionFlag_, itemFlag_);
}

void TFileDownloader::ItemComplete(const std::string& sessionNumber) {
    (void)manager_.AddToDownloadList(item_, 1);
    manager_.SetElementProperty(item_);
    manager_.RemoveItem(item_, sessionNumber);
}

void TFileDownloader::EndOfSession() {
    manager_.SetSessionState(session_, false);
    if (sessionFlag_ != 0 && itemFlag_ != -1) manager_.DeleteSession(session_, number_);
    throw Finished{};
}

void TFileDownloader::ReportProgress(zul::net::TIHTTPFTPStream& stream) {
    std::int32_t total = -1;
    if (stream.SizeReported)
        total = static_cast<std::int32_t>(std::min<std::int64_t>(stream.GetFullSize(), INT32_MAX));
    else if (stream.GetFullSize() > 0)
        total = -2;
    manager_.SetTotalSize(item_, total);
    manager_.SetPosition(
        item_, static_cast<std::int32_t>(std::min<std::int64_t>(stream.GetLoadedSize(), INT32_MAX)));
}

// ------------------------------------------------------------ HTTP and FTP

void TFileDownloader::RunHttp() {
    if (!manager_.GetNodeRecord(session_)) throw Finished{};
    manager_.SetSessionState(session_, true);
    for (;;) {
        const TDownloadNode item = manager_.FirstItem(session_);
        if (!item) EndOfSession();
        NextItem(item);
        manager_.SetSessionState(item_, true);
        const std::optional<TProcessInfo> r = manager_.GetNodeRecord(item_);
        if (!r || r->failures >= kMaxFailures) ItemFailed();
        const std::string target = r->target, source = r->source;
        const std::int32_t have = PrepareOrEnd(target);
        manager_.SetBytesAtStart(item_, have);

        // The file already on disk counts as filled: the transfer goes on
        // after its bytes, starting a little before their end.
        auto stream = std::make_shared<zul::net::TIHTTPFTPStream>("", "", target);
        if (!stream->IsOpen()) CannotWrite(target);
        stream->SetOptions(GetInternetClientOptions(-1));
        stream->ResumeRollback = kResumeOverlap;
        if (const std::int32_t seconds = OptionNumber("Connection Timeout"); seconds > 0)
            stream->TimeOut = seconds * 1000;
        stream->RetryCount = OptionNumber("RetryCount");
        stream->Complete = false;
        {
            std::lock_guard<std::mutex> g(currentMutex_);
            stream_ = stream;
        }
        if (Terminated()) throw Finished{};
        stream->GetFile(source, true);
        manager_.SetStream(item_, stream);
        manager_.SetLibraryNode(item_, manager_.AddToDownloadList(item_, 2));

        bool webPage = false;
        // A web page that came instead of the file (also one short enough to
        // have arrived whole before the first look): the session is paused
        // and the user may open the page in the browser.
        auto checkWebPage = [&] {
            if (stream->GetTransferResult() != 0 || MediaType(stream->GetContentType()) != "text/html")
                return false;
            manager_.SetRunFlags(session_, item_, 0, 0);
            stream->Disconnect(true);
            manager_.SetSessionState(item_, false);
            if (manager_.messages.numbered(35, 4) == 6) manager_.messages.openPage(stream->GetLocation());
            return webPage = true;
        };
        while (!stream->IsTransferFinished()) {
            // A look every 500 ms, or at once when the transfer ends.
            for (DWORD waited = 0; waited < kPollMs && !stream->IsTransferFinished(); waited += 50) {
                if (Terminated()) throw Finished{};
                (void)stream->WaitTransferFinished(std::chrono::milliseconds(50));
            }
            if (Terminated()) throw Finished{};
            if (stream->IsTransferFinished()) break;
            QueryFlags(item_);
            if (itemFlag_ == 0 || itemFlag_ == -1) {
                stream->Disconnect(true);
                manager_.SetSessionState(item_, false);
                break;
            }
            if (checkWebPage()) break;
            ReportProgress(*stream);
        }
        if (!webPage && itemFlag_ != 0) (void)checkWebPage();
        const int result = webPage ? 0 : stream->GetTransferResult();
        const bool complete = !webPage && result == 0 && stream->IsTransferDone();
        if (complete) ReportProgress(*stream);
        {
            std::lock_guard<std::mutex> g(currentMutex_);
            stream_.reset();
        }
        manager_.ReleaseStream(item_, std::move(stream));
        manager_.DropLibraryNode(item_);
        // Fresh answers: a transfer that ended before the first look has none yet.
        QueryFlags(item_);
        if (sessionFlag_ == 0 || sessionFlag_ == -1) EndOfSession();
        if (result == 0) {
            if (complete && itemFlag_ != 0 && itemFlag_ != -1) {
                ItemComplete(number_);
                continue;
            }
            if (itemFlag_ == 0 || itemFlag_ == -1) continue;
            // Ended without its data and without an error code: a failure.
            manager_.SetSessionState(item_, false);
            throw NetError{};
        }
        if (result == 21 || result == 40) {
            manager_.messages.postBox("Can not write to " + target, "Downloader");
            manager_.RemoveItem(item_, number_);
            EndOfSession();
        }
        manager_.SetSessionState(item_, false);
        throw NetError{};
    }
}

// ------------------------------------------------------------ other users

void TFileDownloader::RunPeer() {
    for (;;) {
        if (!manager_.GetNodeRecord(session_)) throw Finished{};
        manager_.SetSessionState(session_, true);
        auto* client = dynamic_cast<plist::PeerClient*>(plist::GetPeerLink());
        auto list = std::make_unique<TPList>();
        {
            std::lock_guard<std::mutex> g(currentMutex_);
            peer_ = list.get();
        }
        struct Release {
            TFileDownloader& w;
            ~Release() {
                std::lock_guard<std::mutex> g(w.currentMutex_);
                w.peer_ = nullptr;
            }
        } release{*this};
        if (!Terminated() && client && list->ConnectToUser(base_, nullptr, name_)) {
            PeerItems(*client, *list);
            return;
        }
        list.reset();
        if (!SleepUnlessStopped(kReconnectMs)) throw Finished{};
    }
}

void TFileDownloader::PeerItems(plist::PeerClient& client, TPList& list) {
    for (;;) {
        const TDownloadNode item = manager_.FirstItem(session_);
        if (!item) {
            list.Disconnect();
            EndOfSession();
        }
        NextItem(item);
        QueryFlags(zul::download::kNoNode);
        if (sessionFlag_ == 0 || sessionFlag_ == -1) {
            list.Disconnect();
            EndOfSession();
        }
        manager_.SetSessionState(item_, true);
        const std::optional<TProcessInfo> r = manager_.GetNodeRecord(item_);
        if (!r || r->failures >= kMaxFailures) ItemFailed();
        const std::string target = r->target, source = r->source;
        std::string link, remote;
        if (!zul::net::SplitNetworkLocation(source, link, remote)) throw NetError{};
        // The first item uses the connection made for the session.
        if (!list.connected && !list.ConnectToUser(base_, nullptr, name_)) throw NetError{};

        const std::int32_t have = PrepareOrEnd(target);
        manager_.SetBytesAtStart(item_, have);
        auto stream = std::make_shared<zul::net::TIMapedMemStream>("", target, false);
        if (!stream->IsOpen()) CannotWrite(target);
        {
            std::lock_guard<std::mutex> g(currentMutex_);
            stream_ = stream;
        }
        manager_.SetStream(item_, stream);
        manager_.SetLibraryNode(item_, manager_.AddToDownloadList(item_, 2));

        plist::FileTransferHooks hooks;
        hooks.total = [&](std::int32_t total) {
            manager_.SetTotalSize(item_, total);
            // A stale, longer file is fetched again from its start.
            if (stream->GetFileLength() > total) {
                stream->Truncate(0);
                manager_.SetBytesAtStart(item_, 0);
            }
            return !Terminated();
        };
        hooks.block = [&](std::int32_t offset, std::int32_t length) {
            if (Terminated()) return false;
            manager_.SetPosition(item_, offset + length);
            QueryFlags(item_);
            if (itemFlag_ == 0 || itemFlag_ == -1) {
                manager_.SetSessionState(item_, false);
                return false;
            }
            return true;
        };
        const int result = client.FetchFile(list, remote, *stream, hooks);
        if (Terminated()) throw Finished{};
        {
            std::lock_guard<std::mutex> g(currentMutex_);
            stream_.reset();
        }
        if (result == -1) {
            manager_.SetStream(item_, nullptr);
            list.Disconnect();
            throw NetError{};
        }
        manager_.ReleaseStream(item_, std::move(stream));
        manager_.DropLibraryNode(item_);
        // The server runs ahead of the end pair: blocks it sent before it
        // read the pair may still be on their way and would be taken for the
        // next answer. Each item therefore has a connection of its own; the
        // closing reads and drops what is left.
        list.Disconnect();
        QueryFlags(item_);
        if (result == 0 && itemFlag_ != 0 && itemFlag_ != -1) ItemComplete(number_);
    }
}
