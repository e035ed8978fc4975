// TIHTTPFTPStream: a sparse download stream filled from the network by one
// HTTP or FTP transfer at a time; TIHTTPFTPThread: that transfer.
//
// The stream starts one thread per transfer and hears from it only through
// the handler record (TIHTTPFTPThreadParams::Handlers). The thread keeps
// itself alive (a shared_ptr its own worker holds) and lets the stream know it
// is gone by setting the sparse stream's transfer-finished flag as the very
// last thing it does with the stream; WaitUntilDone waits for that flag.
//
// Locks: the stream's state mutex guards the header lines and the thread
// reference; the thread's client mutex guards the HTTP/FTP client pointer so
// that Disconnect from another thread can abort it. Neither is held while a
// handler of the owner runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/thread_registry_win.h"
#include "net/sparse_stream.h"
#include "net/transfer_params.h"

namespace zul::http {
class THttpCli;
}
namespace zul::ftp {
class TMFtp;
}

namespace zul::net {

class TIHTTPFTPStream;

// Thread modes.
enum : int { kModeFile = 2, kModeDir = 3, kModeReport = 6, kModeReportThenGet = 7, kModeReplayListing = 8 };

// A registered thread ("TIHTTPFTPThread"): the registry's stop ends an FTP
// transfer at once, without the completion. An HTTP transfer ends when its
// stream closes it.
class TIHTTPFTPThread : public TIRegThread, public std::enable_shared_from_this<TIHTTPFTPThread> {
  public:
    static constexpr const char* kAgent = "ZULPlayer/1.8 WireLib/1.42";

    // Splits the location, writes the protocol number back into params and
    // starts the worker. The thread lives until its transfer ends.
    static std::shared_ptr<TIHTTPFTPThread> Start(const std::string& location, int mode,
                                                  TIHTTPFTPThreadParams& params, TIHTTPFTPStream* stream);
    ~TIHTTPFTPThread() override;

    void CloseThread();
    void Disconnect();
    [[nodiscard]] bool Success() const { return success_; }

    // Writes a message box text for a failed write; the program installs the
    // main-thread message box here at start-up.
    using WriteErrorHook = void (*)(const std::string& text, const std::string& caption);
    static void SetWriteErrorHook(WriteErrorHook hook);

    // Pieces exposed for tests of the FTP URL split.
    struct FtpTarget {
        std::string host, user, password, path;
        int port = 21;
        bool badPort = false;
    };
    [[nodiscard]] static FtpTarget SplitFtpUrl(const std::string& urlWithoutScheme);
    // Speed and progress texts.
    static void GenerateSpeedStatus(int speed, std::int64_t loaded, std::int64_t fullSize, bool sizeKnown,
                                    std::string& speedText, std::string& progress, std::string& percent);

  protected:
    void Execute() override;

  private:
    TIHTTPFTPThread();
    void RunTransfer();
    void ReportBlocks();
    void ReplayListing();
    void HttpTransfer();
    void FtpTransfer();
    void Complete();
    void ReportError(int number);
    void SendStatus(int type, const std::string& text);
    int GetNextBlock(std::int64_t packetEnd);
    bool WriteToStream(std::int64_t offset, const char* bytes, int count);
    // Takes the answer's size (a Content-Length or an FTP SIZE) as the full size.
    void SizeKnown(std::int64_t size);
    void ApplyRingValue();
    void CheckError(int code);
    std::string DisplayUrl() const;

    // Parameters.
    int mode_ = 0;
    int modeAfterLogin_ = 0;
    int protocol_ = 1;
    std::string url_;                // without scheme
    std::string scheme_ = "http://"; // of the request: http's, or https's for a secure location
    bool refused_ = false;
    TIHTTPFTPThreadParams params_;
    TIHTTPFTPStream* stream_ = nullptr;

    // State.
    std::atomic<bool> stopped_{false}, finished_{false}, abort_{false};
    bool success_ = false, repeat_ = false, connectedNoData_ = false, capturing_ = false;
    bool acceptBody_ = true, answerSeen_ = false, sizeKnown_ = false, canResume_ = false;
    // A range answer did not prove itself: the file is fetched whole from 0.
    bool rangeUnproven_ = false;
    bool transferRan_ = false;
    bool writeFailed_ = false;    // a write to the stream failed (error 40 reported)
    bool leftByRegistry_ = false; // the registry's stop ended an FTP transfer
    int retriesLeft_ = 0;
    std::int64_t writePos_ = 0, packetEnd_ = 0, expectedSize_ = 0;
    std::int64_t connBytes_ = 0;
    std::int64_t jumpTarget_ = -1; // a reader's range the next connection must start at
    std::string capture_;
    std::uint64_t firstDataTick_ = 0, lastStatusTick_ = 0;
    std::string user_, password_;
    int ftpPendingFlag_ = 0;
    bool ftpPending_ = false;

    std::mutex clientMutex_;
    std::unique_ptr<zul::http::THttpCli> http_;
    std::function<void()> ftpAbort_; // aborts the FTP client of a running transfer
    int loginAsks_ = 0;
    bool passiveFtp_ = false; // active first; passive when the server refuses our port
    std::shared_ptr<TIHTTPFTPThread> self_;
};

class TIHTTPFTPStream : public TIMapedMemStream {
  public:
    TIHTTPFTPStream(const std::string& location, const std::string& folder, const std::string& fileName);
    ~TIHTTPFTPStream() override;

    // Events (each gets the stream first).
    std::function<void(TIHTTPFTPStream*, int)> OnLoginSuccess;
    std::function<void(TIHTTPFTPStream*)> OnTransferDone;
    // offset, 0, bytes, length
    std::function<void(TIHTTPFTPStream*, std::int64_t, std::int32_t, const void*, std::int32_t)>
        OnPacketReceived;
    std::function<void(TIHTTPFTPStream*, int, const std::string&)> OnStatus;
    std::function<void(TIHTTPFTPStream*, int, const std::string&)> OnError;
    std::function<void(TIHTTPFTPStream*, const std::string&, bool)> OnListItem;
    std::function<void(TIHTTPFTPStream*, const std::string&, std::string&, std::string&, bool&, int)>
        OnNeedAuthentication;

    int StopStream() override;
    void SetOptions(const TInternetClientOptions& o);
    [[nodiscard]] std::string GetContentType();
    [[nodiscard]] bool IsTransferDone() const { return Complete.load(); }
    [[nodiscard]] virtual std::string GetLocation();

    void GetFile(const std::string& location, bool keepData);
    int ReadFile(const std::string& location);
    void GetDir(const std::string& location);
    int ReadDir(const std::string& location);
    int RefreshFile();
    int RefreshDir();
    void Refresh(bool fromScratch);
    void Disconnect(bool wait);
    int WaitUntilDone();
    void SuspendStream();
    int ResumeStream();
    void Flush();
    void AssignStream(TIHTTPFTPStream& other);
    void AssignFrom(TIMapedMemStream& source, const std::string& location);

    // Members the owners read and write.
    std::atomic<int> Mode{0};
    std::atomic<int> Protocol{0};
    int TimeOut = 90000;
    int RetryCount = 0;
    bool NoStore = false;
    std::atomic<bool> CanResume{false};
    std::atomic<bool> Complete{false};
    std::string ServerPassword, ServerUserName;
    std::int32_t ServerPort = 0;
    std::int32_t FtpProxyPort = 0;
    std::string FtpProxyAddress;
    std::uint8_t FtpProxyType = 0;
    std::string FtpProxyLogin, FtpProxyPassword;
    std::int32_t SpareOption = 0;
    std::int32_t HttpProxyPort = 0;
    std::string HttpProxyAddress, HttpProxyLogin, HttpProxyPassword;
    std::int32_t ResumeRollback = 0;
    std::string FileLocation, FolderLocation;
    bool Suspended = false;
    std::atomic<bool> SizeReported{false};

  private:
    friend class TIHTTPFTPThread;
    // Thread handlers.
    void OnThreadLoginSuccess(int v);
    void OnThreadNeedAuthentication(const std::string& url, std::string& user, std::string& pass, bool& ok,
                                    int kind);
    void OnThreadPacketReceived(std::int64_t offset, std::int32_t zero, const void* bytes,
                                std::int32_t length);
    void OnThreadTransferDone(bool success);
    void OnThreadError(int number);
    void OnThreadStatus(int type, const std::string& text);
    void OnThreadListItem(const std::string& record, bool folder);

    TIHTTPFTPThreadParams MakeParams(bool withConnection, bool withRetry);
    int StartThread(const std::string& location, int mode, TIHTTPFTPThreadParams& p);

    std::mutex stateMutex_;
    std::shared_ptr<TIHTTPFTPThread> thread_;
    std::vector<std::string> headerLines_;
};

} // namespace zul::net
