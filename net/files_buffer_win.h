// TMFilesBuffer: turns a media location into something a player reads through
// a TMFileStream: a running download, a local file, a cached copy, the stream
// already being fetched for this location, a new HTTP/FTP download, or a new
// transfer of a file another user shares (".\Network\..." locations, fetched
// by a TNetMFileReading thread). It keeps the one current network stream and
// the network cache (Cache folder, Content.ini).
//
// Locks: the stream lock guards the current-stream members, the cache's own
// lock guards Content.ini; no operation holds both.
#pragma once

#include "core/util/handle_win.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/thread_registry_win.h"
#include "net/net_cache.h"
#include "net/peer_status_win.h"
#include "net/reader_handle.h"
#include "net/transfer_win.h"
#include "core/util/timed_mutex.h"

class TPListTree;
class TNetMFileReading;

// True when the location neither starts with ".\Network\" nor is a URL.
[[nodiscard]] bool IsLocalFilePath(const std::string& location);

class TMFilesBuffer final : public zul::net::TMFileStreamOwner {
  public:
    // The program folder as start-up set it (else the executable's); the [Cache] options of
    // Options.ini ("Size" 0 or missing is written back as 1000).
    TMFilesBuffer();
    // For tests: a given program folder and cache settings.
    TMFilesBuffer(const std::string& programFolder, const zul::net::CacheSettings& settings);
    ~TMFilesBuffer() override;
    TMFilesBuffer(const TMFilesBuffer&) = delete;
    TMFilesBuffer& operator=(const TMFilesBuffer&) = delete;

    // 0 when the reader now reads the location, -1 otherwise.
    [[nodiscard]] int Open(const std::string& location, zul::net::TMFileStream* reader,
                           TPListTree* statusTree);

    // The cache: kind 0 music, 1 pictures and information.
    [[nodiscard]] int AddToCache(const std::string& location, zul::net::TIAPIFileStream* stream, int kind);
    [[nodiscard]] bool IsCached(const std::string& location) { return cache_.IsCached(location); }
    [[nodiscard]] std::string GetCachedFilePath(const std::string& location) {
        return cache_.GetCachedFilePath(location);
    }
    void ClearCache() { cache_.ClearCache(); }
    void SetForceCache(bool force) { cache_.SetForceCache(force); }
    void CleanTempFolder() { cache_.CleanTempFolder(); }
    [[nodiscard]] std::string GetTempFilePath(const std::string& name) {
        return cache_.GetTempFilePath(name);
    }
    [[nodiscard]] zul::net::TNetCache& Cache() { return cache_; }

    [[nodiscard]] bool IsNetworkPath(const std::string& path);

    // The current stream.
    void SetCurrentStream(const std::string& location, std::shared_ptr<zul::net::TIMapedMemStream> stream);
    void ClearCurrentStream() override;
    void ReleaseStream(const zul::net::TIMapedMemStream* stream, bool detachReader);
    // Lets go of a finished download's stream: the one the player reads now
    // stays the current stream (kept while the player reads it, cached when
    // whole); any other goes with its last holder. False when it was kept.
    bool FreeStream(std::shared_ptr<zul::net::TIMapedMemStream> stream);
    void SetStreamInUse(bool inUse);
    void SetStreamFailed(bool failed, const zul::net::TIMapedMemStream* stream);
    [[nodiscard]] bool IsCurrentStream(const zul::net::TIMapedMemStream* stream) override;
    [[nodiscard]] bool IsCurrentLocation(const std::string& location);
    [[nodiscard]] bool IsCurrentFailed();
    // The stream-failure flag itself, also after the failed stream was let go.
    [[nodiscard]] bool StreamFailedFlag();
    int StopOnMainThread(zul::net::TIMapedMemStream* stream) override;

    // The download manager's running downloads: true when one writes the
    // location, with its stream when it can be read (none: the location cannot
    // be opened now). Until the download manager installs it, there are none.
    using RunningDownloadFinder =
        std::function<bool(const std::string& location, std::shared_ptr<zul::net::TIMapedMemStream>& stream)>;
    void SetRunningDownloadFinder(RunningDownloadFinder finder) { findDownload_ = std::move(finder); }
    // True when a running download writes the location.
    [[nodiscard]] bool DownloadWrites(const std::string& location) {
        std::shared_ptr<zul::net::TIMapedMemStream> s;
        return findDownload_ && findDownload_(location, s);
    }
    // The window whose thread stops current streams when their reader goes
    // (the playlist pane's); none: they are stopped on the reader's thread.
    void SetMainThreadWindow(HWND window) { mainWindow_.store(window); }
    // Peer readings still running (for tests and the shut-down).
    [[nodiscard]] int RunningReadings();

    // The part of the buffer its reading threads may reach: cleared when the
    // buffer goes, so a thread that outlives it touches nothing.
    struct Link {
        std::mutex m;
        TMFilesBuffer* buffer = nullptr;
    };

  private:
    void OnStreamTransferDone(zul::net::TIHTTPFTPStream* stream);
    void OnStreamStatus(zul::net::TIHTTPFTPStream* stream, int code, const std::string& text);
    void AttachNetworkReader(zul::net::TMFileStream* reader);
    [[nodiscard]] bool AttachFileReader(zul::net::TMFileStream* reader, const std::string& path);
    void ReapReadings(bool all);

    zul::net::TNetCache cache_;
    std::vector<std::string> networkDrives_, localDrives_;
    std::mutex drivesMutex_;

    zul::TimedMutex streamLock_;
    std::shared_ptr<zul::net::TIMapedMemStream> current_;
    std::string currentLocation_;
    bool currentInUse_ = false;
    bool currentFailed_ = false;
    zul::net::TMFileStream* currentReader_ = nullptr;

    std::mutex statusMutex_;
    TPListTree* statusTree_ = nullptr;
    zul::net::StatusSlot statusSlot_;

    RunningDownloadFinder findDownload_;
    std::atomic<HWND> mainWindow_{nullptr};
    std::shared_ptr<Link> link_;
    std::mutex readingsMutex_;
    std::vector<std::unique_ptr<TNetMFileReading>> readings_;
};

// The thread that fetches one file another user shares while a player plays
// it: makes a fresh stream current, asks first for the file's opening bytes,
// runs the peer transfer and caches the file when all of it arrived.
class TNetMFileReading final : public TIRegThread {
  public:
    // Returns once the stream is the buffer's current one (or at once when the
    // location is local or cached, and the thread does nothing).
    TNetMFileReading(const std::string& location, std::shared_ptr<TMFilesBuffer::Link> buffer,
                     TPListTree* statusTree);
    ~TNetMFileReading() override;

    [[nodiscard]] bool Ended() const { return ended_; }
    [[nodiscard]] std::shared_ptr<zul::net::TIMapedMemStream> Stream() const { return stream_; }
    [[nodiscard]] int Result() const { return result_; }

  protected:
    void Execute() override;

  private:
    std::shared_ptr<TMFilesBuffer::Link> buffer_;
    std::string location_;
    std::atomic<bool> started_{false};
    TPListTree* statusTree_;
    std::string tempFolder_;
    std::shared_ptr<zul::net::TIMapedMemStream> stream_;
    std::atomic<bool> ended_{false};
    std::atomic<int> result_{-2};
};
