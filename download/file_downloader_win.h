// TFileDownloader: the download worker of one session. It fetches the
// session's items one after the other from the top of its node list, HTTP and
// FTP items through the transfer stream, items of another user's shared lists
// over a peer connection with the file command, until none is left, the
// session is paused, an item failed 30 times, or the thread is told to end.
// It works on the download list through the manager's operations (never on
// the window); it frees itself when it ends and then posts the window that a
// worker ended, so that queued sessions start.
//
// Threads: the item, the flags and the session's fields are the worker's own;
// the current peer list and stream are also reached by Stop from other
// threads, under currentMutex_.
#pragma once

#include "core/thread_registry_win.h"
#include "download/download_manager_win.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class TPList;
namespace plist {
class PeerClient;
}
namespace zul::net {
class TIHTTPFTPStream;
}

class TFileDownloader final : public TIRegThread {
  public:
    static constexpr int kMaxFailures = 30;
    static constexpr DWORD kPollMs = 500;
    static constexpr DWORD kReconnectMs = 30000;
    static constexpr std::int32_t kResumeOverlap = 4096;

    // The loader's work, on the calling (window) thread: builds a stored
    // session's node and its items' nodes from download.inf; a session without
    // lines has its section erased and gets no node.
    static void LoadSession(TDownloadManager& manager, const std::string& number, const std::string& name,
                            const std::string& base, bool startRunning);
    // Starts a session worker for the session's node.
    static void StartSessionWorker(TDownloadManager& manager, const std::string& number,
                                   const std::string& name, const std::string& base, TDownloadNode session);

    // Tells the worker to end: every wait for data ends at once.
    void Stop();

  protected:
    void Execute() override;

  private:
    TFileDownloader(TDownloadManager& manager, std::string number, std::string name, std::string base,
                    TDownloadNode session);
    ~TFileDownloader() override;

    struct NetError {}; // a network failure of the current item: counted, then tried again
    struct Finished {}; // the worker's run ends here

    void RunHttp();
    void RunPeer();
    // The items of a peer session over the connection list holds.
    void PeerItems(plist::PeerClient& client, TPList& list);
    // A network failure: counted for the current item (the run then starts
    // again at once); false when the worker is to end.
    bool Failed();
    // The current item failed too often: paused, its session paused, the window told.
    [[noreturn]] void ItemFailed();
    // The target's length (an existing file) or 0 (created empty); -1 when it
    // cannot be opened or made.
    [[nodiscard]] static std::int64_t PrepareTarget(const std::string& target);
    // Tells the user that the target cannot be written, pauses item and
    // session and ends the run.
    [[noreturn]] void CannotWrite(const std::string& target);
    // Prepares the current item's target; on failure tells the user, pauses
    // item and session and ends the run.
    std::int32_t PrepareOrEnd(const std::string& target);
    void NextItem(TDownloadNode item);
    void QueryFlags(TDownloadNode item);
    void ItemComplete(const std::string& sessionNumber);
    void EndOfSession();
    void ReportProgress(zul::net::TIHTTPFTPStream& stream);
    // Sleeps ms in short steps; false when told to end meanwhile.
    bool SleepUnlessStopped(DWORD ms);

    TDownloadManager& manager_;
    std::string number_, name_, base_;
    TDownloadNode session_;
    TDownloadNode item_ = zul::download::kNoNode;
    std::int32_t itemFlag_ = -1;
    std::int32_t sessionFlag_ = -1;

    std::mutex currentMutex_;
    TPList* peer_ = nullptr;
    std::shared_ptr<zul::net::TIMapedMemStream> stream_;
};
