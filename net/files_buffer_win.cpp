#include "net/files_buffer_win.h"

#include <winnetwk.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/main_thread_win.h"
#include "core/options.h"
#include "core/util/ipath.h"
#include "core/util/ipath_win.h"
#include "core/status_text.h"
#include "net/peer_fetch_win.h"
#include "net/transfer_params.h"
#include "net/url_texts.h"
#include "net/proxy_settings.h"
#include "net/status_sink.h"

using namespace zul::net;

namespace {

constexpr auto kLockWait = std::chrono::milliseconds(15000);
constexpr const char* kNetworkPrefix = ".\\Network\\";

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool FileExists(const std::string& path) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

CacheSettings ReadCacheOptions() {
    CacheSettings s;
    TIOption size("Cache", "Size");
    s.sizeKb = static_cast<std::int32_t>(size.GetReal());
    if (s.sizeKb <= 0) {
        s.sizeKb = 1000;
        try {
            size.SetReal(1000);
        } catch (const zul::OptionsWriteError&) {
            // The limit holds for this run; the file keeps its old value.
        }
    }
    auto yes = [](const std::string& v) {
        std::string u = v;
        for (char& c : u)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u == "YES";
    };
    s.pictures = yes(TIOption("Cache", "Pics and Info").GetText());
    s.music = yes(TIOption("Cache", "Music files").GetText());
    s.expireDays = static_cast<int>(TIOption("Cache", "Expires after(days)").GetReal());
    return s;
}

// The transfer options of a download the buffer starts: the proxies of the
// program's proxy settings.
TInternetClientOptions ClientOptionsFromProxy() {
    return GetInternetClientOptions(-1);
}

// The cache lives below the program folder as start-up set it, else the
// executable's own.
std::string CacheProgramFolder() {
    const std::string& started = ::ProgramFolder();
    return started.empty() ? GetProgramFolder() : started;
}

bool IsComplete(TIMapedMemStream& s) {
    return s.SnapshotMap().blocks.size() == 1 && s.GetLoadedSize() == s.GetFullSize();
}

} // namespace

bool IsLocalFilePath(const std::string& location) {
    return !StartsWithNoCase(location, kNetworkPrefix) && !IsURL(location);
}

// ------------------------------------------------------------------ buffer

TMFilesBuffer::TMFilesBuffer() : TMFilesBuffer(CacheProgramFolder(), ReadCacheOptions()) {}

TMFilesBuffer::TMFilesBuffer(const std::string& programFolder, const CacheSettings& settings)
    : cache_(programFolder, settings), link_(std::make_shared<Link>()) {
    link_->buffer = this;
    cache_.numberedMessage = [](int number) { Status().NumberedMessage(number); };
}

TMFilesBuffer::~TMFilesBuffer() {
    {
        std::lock_guard<std::mutex> g(link_->m);
        link_->buffer = nullptr; // running readings reach nothing from here on
    }
    {
        std::lock_guard<zul::TimedMutex> g(streamLock_);
        currentInUse_ = false; // the stream stays with its reader
        current_.reset();
        currentReader_ = nullptr;
    }
    ReapReadings(true);
    cache_.CleanTempFolder();
}

void TMFilesBuffer::ReapReadings(bool all) {
    std::vector<std::unique_ptr<TNetMFileReading>> done;
    std::lock_guard<std::mutex> g(readingsMutex_);
    for (auto it = readings_.begin(); it != readings_.end();) {
        if ((*it)->Ended()) {
            done.push_back(std::move(*it));
            it = readings_.erase(it);
        } else {
            ++it;
        }
    }
    if (all) {
        // Stopped streams end their transfers at the next block; one that does
        // not end within a short wait is left to run out on its own.
        for (auto& r : readings_) {
            if (auto s = r->Stream()) (void)s->StopStream();
            if (!r->WaitFor(3000)) (void)r.release();
        }
        readings_.clear();
    }
}

int TMFilesBuffer::RunningReadings() {
    ReapReadings(false);
    std::lock_guard<std::mutex> g(readingsMutex_);
    return static_cast<int>(readings_.size());
}

void TMFilesBuffer::AttachNetworkReader(TMFileStream* reader) {
    // Under the stream lock.
    reader->AttachNetwork(current_, current_->GetFileLength());
    currentReader_ = reader;
}

bool TMFilesBuffer::AttachFileReader(TMFileStream* reader, const std::string& path) {
    auto f = std::make_unique<TIBufferedFileStream>(path);
    if (!f->IsOpen()) return false;
    reader->AttachFile(std::move(f));
    return true;
}

int TMFilesBuffer::Open(const std::string& location, TMFileStream* reader, TPListTree* statusTree) {
    if (!reader || location.empty()) return -1;
    ReapReadings(false);
    std::shared_ptr<TIMapedMemStream> peerStream; // the stream of the one peer reading this call started
    bool peerStarted = false;
    for (;;) {
        // 1. A running download writes this location.
        if (findDownload_) {
            std::shared_ptr<TIMapedMemStream> s;
            if (findDownload_(location, s)) {
                if (!s) return -1;
                SetCurrentStream(location, s);
                std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
                if (!l.owns_lock() || current_ != s) return -1;
                AttachNetworkReader(reader);
                return 0;
            }
        }
        // 2. A local file.
        if (IsLocalFilePath(location))
            return FileExists(location) && AttachFileReader(reader, location) ? 0 : -1;
        // 3. A cached copy; a listed copy that is gone does not start a new download.
        if (IsCached(location)) {
            const std::string path = GetCachedFilePath(location);
            return FileExists(path) && AttachFileReader(reader, path) ? 0 : -1;
        }
        // 4. The stream already being fetched for this location.
        {
            std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
            if (!l.owns_lock()) return -1;
            if (current_ && currentLocation_ == location) {
                if (currentFailed_) return -1;
                AttachNetworkReader(reader);
                return 0;
            }
            if (peerStarted) {
                // The reading this call started is no longer current: it ended
                // (failed, or finished and was not cached), or another location
                // became current. Its stream is still readable unless it failed.
                if (!peerStream || peerStream->IsStopped()) return -1;
                if (peerStream->IsTransferFinished() && peerStream->GetTransferResult() != 0) return -1;
                reader->AttachNetwork(peerStream, peerStream->GetFileLength());
                return 0;
            }
        }
        // 5.
        ::Sleep(100);
        // 6. A new HTTP or FTP download.
        if (IsURL(location)) {
            auto s = std::make_shared<TIHTTPFTPStream>(location, cache_.TempFolder(), "");
            s->OnTransferDone = [this](TIHTTPFTPStream* st) { OnStreamTransferDone(st); };
            s->OnStatus = [this](TIHTTPFTPStream* st, int code, const std::string& text) {
                OnStreamStatus(st, code, text);
            };
            s->SetOptions(ClientOptionsFromProxy());
            s->TimeOut = static_cast<int>(TIOption("NetworkSheet", "ConnectionTimeout").GetReal()) * 1000;
            s->RetryCount = static_cast<int>(TIOption("NetworkSheet", "RetryCount").GetReal());
            s->SetRingValue(TIAPIFileStream::kRingCapacity);
            if (statusTree) {
                std::lock_guard<std::mutex> g(statusMutex_);
                statusTree_ = statusTree;
                statusSlot_.Open(statusTree);
            }
            SetCurrentStream(location, s);
            s->GetFile(location, false);
        }
        // 7.
        if (IsCurrentLocation(location) || IsCurrentFailed() || peerStarted) {
            if (IsCurrentFailed()) return -1;
            continue;
        }
        // 8. A file another user shares: one reading per call.
        if (!StartsWithNoCase(location, kNetworkPrefix)) return -1;
        auto reading = std::make_unique<TNetMFileReading>(location, link_, statusTree);
        peerStream = reading->Stream();
        peerStarted = true;
        {
            std::lock_guard<std::mutex> g(readingsMutex_);
            readings_.push_back(std::move(reading));
        }
    }
}

int TMFilesBuffer::AddToCache(const std::string& location, TIAPIFileStream* stream, int kind) {
    if (!stream) return -1;
    return cache_.AddToCache(location, stream->GetFileName(), stream->GetFileLength(), kind);
}

void TMFilesBuffer::SetCurrentStream(const std::string& location, std::shared_ptr<TIMapedMemStream> stream) {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    if (!l.owns_lock()) return;
    current_ = std::move(stream);
    currentLocation_ = location;
    currentInUse_ = true;
    currentFailed_ = false;
    currentReader_ = nullptr;
}

void TMFilesBuffer::ClearCurrentStream() {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    if (!l.owns_lock()) return;
    current_.reset();
    currentLocation_.clear();
    currentInUse_ = false;
    currentReader_ = nullptr;
}

void TMFilesBuffer::ReleaseStream(const TIMapedMemStream* stream, bool detachReader) {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    if (!l.owns_lock() || !stream || current_.get() != stream) return;
    if (detachReader && currentReader_) currentReader_->Detach();
    current_.reset(); // freed here unless a reader still holds it
    currentLocation_.clear();
    currentReader_ = nullptr;
}

bool TMFilesBuffer::FreeStream(std::shared_ptr<TIMapedMemStream> stream) {
    {
        std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
        // Without the lock the stream is kept: it may be the current one.
        if (!l.owns_lock() || (stream && current_ == stream)) return false;
    }
    stream.reset();
    return true;
}

void TMFilesBuffer::SetStreamInUse(bool inUse) {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    if (l.owns_lock()) currentInUse_ = inUse;
}

void TMFilesBuffer::SetStreamFailed(bool failed, const TIMapedMemStream* stream) {
    bool release = false;
    {
        std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
        if (!l.owns_lock()) return;
        if (stream && current_.get() != stream) return;
        currentFailed_ = failed;
        if (failed && currentInUse_ && currentReader_) currentReader_->SetAborted();
        release = failed && !currentInUse_;
    }
    if (release) ReleaseStream(stream, false);
}

bool TMFilesBuffer::IsCurrentStream(const TIMapedMemStream* stream) {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    return l.owns_lock() && stream && current_.get() == stream;
}

bool TMFilesBuffer::IsCurrentLocation(const std::string& location) {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    return l.owns_lock() && current_ && currentLocation_ == location;
}

bool TMFilesBuffer::IsCurrentFailed() {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    return l.owns_lock() && current_ && currentFailed_;
}

bool TMFilesBuffer::StreamFailedFlag() {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    return l.owns_lock() && currentFailed_;
}

int TMFilesBuffer::StopOnMainThread(TIMapedMemStream* stream) {
    if (!stream) return 0;
    const HWND window = mainWindow_.load();
    if (!window || ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        return stream->StopStream();
    TRunVCL1 call([](void* s) { return static_cast<TIMapedMemStream*>(s)->StopStream(); }, stream, window);
    call.RunInMainThread();
    return call.GetResult();
}

void TMFilesBuffer::OnStreamTransferDone(TIHTTPFTPStream* stream) {
    if (stream->GetTransferResult() != 0) {
        SetStreamInUse(true);
        SetStreamFailed(true, stream);
    } else if (IsComplete(*stream)) {
        (void)AddToCache(stream->GetLocation(), stream, kCacheMusic);
    }
    std::lock_guard<std::mutex> g(statusMutex_);
    if (statusTree_) statusSlot_.Close();
}

void TMFilesBuffer::OnStreamStatus(TIHTTPFTPStream* stream, int code, const std::string& text) {
    switch (code) {
    case kTransferConnecting: {
        {
            std::lock_guard<std::mutex> g(statusMutex_);
            if (statusTree_) statusSlot_.Show(text);
        }
        SetStatusCode(zul::status::kStatusConnecting);
        SetStatusValue("host", GetURLHost(stream->GetLocation()));
        break;
    }
    case kTransferDone:
        ResetStatusCode(zul::status::kStatusReceived);
        break;
    case kTransferTotalSize:
        SetStatusValue("length", FormatByteSize(std::strtoll(text.c_str(), nullptr, 10)));
        break;
    case kTransferProgress: {
        ResetStatusCode(zul::status::kStatusConnecting);
        SetStatusCode(zul::status::kStatusReceived);
        std::lock_guard<std::mutex> g(statusMutex_);
        if (statusTree_)
            if (const auto text = Status().StatusText(zul::status::kStatusReceived)) statusSlot_.Show(*text);
        break;
    }
    case kTransferSpeed:
        SetStatusValue("speed", text);
        break;
    case kTransferPercent:
        SetStatusValue("perc", text);
        break;
    case kTransferError:
        ResetStatusCode(zul::status::kStatusConnecting);
        ResetStatusCode(zul::status::kStatusReceived);
        break;
    default:
        break;
    }
}

bool TMFilesBuffer::IsNetworkPath(const std::string& path) {
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
    if (path.size() < 2) return false;
    std::string drive = path.substr(0, 2);
    for (char& c : drive)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    {
        std::lock_guard<std::mutex> g(drivesMutex_);
        for (const auto& d : networkDrives_)
            if (d == drive) return true;
        for (const auto& d : localDrives_)
            if (d == drive) return false;
    }
    char remote[256];
    DWORD length = sizeof remote - 1;
    const DWORD rc = ::WNetGetConnectionA(drive.c_str(), remote, &length);
    std::lock_guard<std::mutex> g(drivesMutex_);
    if (rc == NO_ERROR) {
        networkDrives_.push_back(drive);
        return true;
    }
    if (rc == ERROR_CONNECTION_UNAVAIL || rc == ERROR_NO_NETWORK || rc == ERROR_NOT_CONNECTED)
        localDrives_.push_back(drive);
    return false;
}

// ------------------------------------------------------------------ reading thread

TNetMFileReading::TNetMFileReading(const std::string& location, std::shared_ptr<TMFilesBuffer::Link> buffer,
                                   TPListTree* statusTree)
    : TIRegThread("TNetMFileReading"), buffer_(std::move(buffer)), location_(location),
      statusTree_(statusTree) {
    bool skip = IsLocalFilePath(location);
    {
        std::lock_guard<std::mutex> g(buffer_->m);
        if (!buffer_->buffer) {
            skip = true;
        } else {
            if (!skip) skip = buffer_->buffer->IsCached(location);
            tempFolder_ = buffer_->buffer->Cache().TempFolder();
        }
    }
    if (!skip && !Terminated()) {
        // Made here, so that the caller can hold it as soon as this returns.
        stream_ = std::make_shared<TIMapedMemStream>(tempFolder_, "", true);
    }
    if (skip || !stream_) {
        Terminate();
        ended_ = true;
        Start();
        return;
    }
    Start();
    while (!started_ && !ended_)
        ::Sleep(10);
}

TNetMFileReading::~TNetMFileReading() {
    Terminate();
    WaitFor(INFINITE);
}

void TNetMFileReading::Execute() {
    struct EndMark {
        TNetMFileReading* t;
        ~EndMark() {
            t->started_ = true;
            t->ended_ = true;
        }
    } mark{this};
    if (Terminated() || !stream_) return;
    auto withBuffer = [this](auto&& f) {
        std::lock_guard<std::mutex> g(buffer_->m);
        if (buffer_->buffer) f(*buffer_->buffer);
    };
    withBuffer([&](TMFilesBuffer& b) { b.SetCurrentStream(location_, stream_); });
    stream_->AddReadRequest(0, 2500); // the player reads the opening bytes first
    started_ = true;

    stream_->SetTransferFinished(false);
    int r;
    try {
        r = RunPeerFileTransfer(location_, *stream_, statusTree_, nullptr);
    } catch (...) {
        r = -1;
    }
    result_ = r;
    // Readers of a stream that will get no more bytes stop waiting for them.
    stream_->SetTransferResult(r == -1 ? -1 : 0);
    stream_->SetTransferFinished(true);
    if (r == 0) {
        withBuffer([&](TMFilesBuffer& b) {
            if (IsComplete(*stream_)) (void)b.AddToCache(location_, stream_.get(), kCacheMusic);
            b.ReleaseStream(stream_.get(), false);
        });
    } else if (r == 1) {
        withBuffer([&](TMFilesBuffer& b) { b.ReleaseStream(stream_.get(), true); });
    } else {
        withBuffer([&](TMFilesBuffer& b) {
            b.SetStreamFailed(true, stream_.get());
            b.ReleaseStream(stream_.get(), false);
        });
    }
}
