// The download manager: download sessions kept in Lists\download.inf across
// runs, mirrored as nodes of the downloader window's tree (one top-level node
// per session, one child per item), queued and started as download workers up
// to the download limit.
//
// Locks: the named auto-reset events "IniFileNotInUse" (download.inf) and
// "DownloadParamsInUse" (the running-items and deleted-records tables and the
// hand-over of finished streams), each waited for at most 15000 ms. Neither is
// held while the other is waited for, and no message goes to the window while
// either is held. Tree nodes are addressed by their tree-item handles; a moved
// node's old handle is translated through the moved-items table.
#pragma once

#include "download/download_lines.h"
#include "download/download_messages.h"

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zul::net {
class TIMapedMemStream;
}
class TFileDownloader;
namespace plist {
struct PeerClientEnv;
}

using TDownloadNode = HTREEITEM;

// Pictures of the downloader tree's image list, by index (1 to 9 are the frames
// of the transfer animation).
enum DownloadPicture : int {
    kDownloadPictureIdle = 0,            // an item or session that is not running
    kDownloadPictureSessionRunning = 10, // a session with a running item
    kDownloadPictureFailed = 12,         // an item given up after its failures, and its session
};

// The record of each node of the downloader tree (session or item). Number
// fields are written without a lock (single stores); the stream has its own.
struct TProcessInfo {
    std::atomic<std::uint8_t> running{0};
    std::atomic<std::int32_t> totalSize{-1}; // -1 not known, -2 known but not announced
    std::atomic<std::int32_t> bytesAtStart{0};
    std::atomic<std::int32_t> position{0};
    std::atomic<std::int32_t> runFlag{1}; // 1 to run, 0 paused
    std::atomic<std::int32_t> failures{0};
    std::atomic<void*> libraryNode{nullptr};
    // Session records.
    std::string sessionNumber, sessionName, sessionBase;
    // Item records: the five fields of the item line.
    std::string target, source, listFile, elementName, property;

    [[nodiscard]] std::shared_ptr<zul::net::TIMapedMemStream> Stream() {
        std::lock_guard<std::mutex> g(streamMutex_);
        return stream_;
    }
    void SetStream(std::shared_ptr<zul::net::TIMapedMemStream> s) {
        std::lock_guard<std::mutex> g(streamMutex_);
        stream_ = std::move(s);
    }

  private:
    std::mutex streamMutex_;
    std::shared_ptr<zul::net::TIMapedMemStream> stream_;
};

struct TDownloadersQueue {
    std::string sessionNumber, sessionName, sessionBase;
    bool startRunning = true;
    bool started = false;
};

struct TCurDownloadTasks {
    TDownloadNode node;
    std::int32_t statistics; // 1
    DWORD startTick;
    std::int32_t elapsed;
    std::int32_t frame;
};

struct TDeletedDownloadTasks {
    TDownloadNode node;
    TProcessInfo* record;
};

struct TMovedItemId {
    TDownloadNode oldId;
    TDownloadNode newId;
};

// A tree request of WM_DL_TREE_REQUEST.
struct TDownloadTreeRequest {
    enum Op { AddNode, FirstChild, Parent, SetImage, ItemPosition, NextSibling, TopLevel };
    Op op;
    TDownloadNode node;   // the node asked about (translated by the window)
    TDownloadNode parent; // AddNode
    std::string text;     // AddNode
    TProcessInfo* record; // AddNode
    int value;            // SetImage picture; ItemPosition answer
    TDownloadNode answer; // nodes answered
};

// A named auto-reset event used as a lock, taken for the scope.
class TDownloadLock {
  public:
    static constexpr DWORD kWaitMs = 15000;
    explicit TDownloadLock(HANDLE event) : event_(event) {
        taken_ = event_ && ::WaitForSingleObject(event_, kWaitMs) == WAIT_OBJECT_0;
    }
    ~TDownloadLock() {
        if (taken_) ::SetEvent(event_);
    }
    TDownloadLock(const TDownloadLock&) = delete;
    TDownloadLock& operator=(const TDownloadLock&) = delete;
    [[nodiscard]] bool Taken() const { return taken_; }
    void Release() {
        if (taken_) ::SetEvent(event_);
        taken_ = false;
    }

  private:
    HANDLE event_;
    bool taken_ = false;
};

// The names of the two lock events, as every program that reads download.inf
// knows them.
inline constexpr char kListFileLockName[] = "IniFileNotInUse";
inline constexpr char kParamsLockName[] = "DownloadParamsInUse";

class TDownloadManager {
  public:
    TDownloadManager();
    TDownloadManager(const TDownloadManager&) = delete;
    TDownloadManager& operator=(const TDownloadManager&) = delete;
    virtual ~TDownloadManager();

    // Sets the path of download.inf (program folder\Lists\download.inf) and
    // tells whether its [List] section holds at least one session key. A
    // missing file holds none. Takes no lock: it only reads.
    [[nodiscard]] bool HasSessions();
    [[nodiscard]] const std::string& ListFilePath() const { return listFile_; }
    // Where the list file lives; the program's own Lists folder by default.
    void SetListsFolder(const std::string& folder) { listsFolder_ = folder; }

    // --- sessions and items (main thread) ---
    void LoadSessions();
    // The new session's number, or the empty text when the file lock was not
    // taken. Opens the downloader window first and clears its stop-all flag.
    [[nodiscard]] std::string AddSession(const std::string& name, const std::string& base);
    // False when the line was not written (lock time-out, or a field that the
    // line cannot carry: "$", "=", line breaks).
    bool AddItem(const std::string& session, const std::string& target, const std::string& source,
                 const std::string& listFile, const std::string& element, const std::string& property);
    void StartSession(const std::string& session);
    void RunQueue();
    void MoveItemLine(TDownloadNode item, int from, int to);
    void MoveFailedItemToEnd(TDownloadNode item);

    // --- state (any thread) ---
    void SetSessionState(TDownloadNode node, bool running);
    void RemoveItem(TDownloadNode item, const std::string& session);
    void DeleteSession(TDownloadNode session, const std::string& number);
    // True with the stream when a running item's stream writes exactly path;
    // false when none does; true with none when the lock was not free.
    [[nodiscard]] bool FindStreamByFileName(const std::string& path,
                                            std::shared_ptr<zul::net::TIMapedMemStream>& out);
    void ReleaseStream(TDownloadNode item, std::shared_ptr<zul::net::TIMapedMemStream> stream);
    void SetElementProperty(TDownloadNode item);
    void LocateDownloadLists();
    [[nodiscard]] bool DownloadListsMissing();
    // The library element made for the item's target in list 1 "Downloaded"
    // or 2 "Current Downloads"; none while there is no library tree.
    [[nodiscard]] void* AddToDownloadList(TDownloadNode item, int list);

    // --- records and the tree (through the window) ---
    [[nodiscard]] TProcessInfo* GetNodeRecord(TDownloadNode node);
    // false (both flags -1) when the window did not answer.
    bool QueryRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t& sessionFlag,
                       std::int32_t& itemFlag);
    void SetRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t itemFlag,
                     std::int32_t sessionFlag);
    void SetTotalSize(TDownloadNode node, std::int32_t v);
    void SetBytesAtStart(TDownloadNode node, std::int32_t v);
    void SetPosition(TDownloadNode node, std::int32_t v);
    void SetStream(TDownloadNode node, std::shared_ptr<zul::net::TIMapedMemStream> s);
    void SetLibraryNode(TDownloadNode node, void* element);
    // mode 1 adds a failure; mode 0 clears them (a session's items too).
    void CountFailure(TDownloadNode node, int mode);
    [[nodiscard]] TDownloadNode TranslateItemId(TDownloadNode node);
    void SetMovedItemId(TDownloadNode oldId, TDownloadNode newId);
    void DropMovedItemId(TDownloadNode oldId, TDownloadNode newId);
    void FreeDeletedRecord(TDownloadNode node);
    TDownloadNode AddSessionNode(const std::string& number, const std::string& name, const std::string& base,
                                 bool runFlag);
    TDownloadNode AddNode(TDownloadNode parent, const std::string& text, TProcessInfo* record);
    void DeleteNode(TDownloadNode node);
    [[nodiscard]] TDownloadNode FirstItem(TDownloadNode session);
    [[nodiscard]] TDownloadNode ParentNode(TDownloadNode node);
    [[nodiscard]] bool IsItemNode(TDownloadNode node) { return ParentNode(node) != nullptr; }
    void SetNodeImage(TDownloadNode node, int picture);
    [[nodiscard]] std::vector<TDownloadNode> TopLevelNodes();

    // --- the window's side of the tables ---
    void AppendDeletedRecord(TDownloadNode node, TProcessInfo* record);
    [[nodiscard]] std::vector<TCurDownloadTasks> RunningTasks();

    // --- download.inf, whole sections (no lock taken here) ---
    [[nodiscard]] std::vector<std::string> ReadSection(const std::string& section);
    bool WriteSection(const std::string& section, const std::vector<std::string>& lines);
    void FlushFile();
    [[nodiscard]] HANDLE FileLock() const { return fileLock_; }
    [[nodiscard]] HANDLE ParamsLock() const { return paramsLock_; }

    // --- the workers ---
    void WorkerStarted(TFileDownloader* worker);
    void WorkerEnded(TFileDownloader* worker);
    [[nodiscard]] int RunningWorkers();
    // Tells every worker to end and waits (handling this thread's messages) at
    // most timeoutMs for them; true when none is left.
    bool StopWorkers(DWORD timeoutMs);

    // What the workers tell the user, replaceable for tests: a posted box, a
    // numbered message (answer: the button), and a page opened in the browser.
    struct UserMessages {
        std::function<void(const std::string& text, const std::string& caption)> postBox;
        std::function<int(int number, int flags)> numbered;
        std::function<void(const std::string& url)> openPage;
    };
    UserMessages messages;

  private:
    std::string FilePath();
    [[nodiscard]] std::vector<std::string> ListKeys();
    void QueueSession(const std::string& number, const std::string& name, const std::string& base,
                      bool start);
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);
    bool TreeRequest(TDownloadTreeRequest& r);
    void RemoveRunningEntry(TDownloadNode node);

    std::string listsFolder_;
    std::string listFile_;
    HANDLE fileLock_ = nullptr;
    HANDLE paramsLock_ = nullptr;
    void* downloadedNode_ = nullptr;
    void* currentNode_ = nullptr;
    std::int32_t limit_ = -1;
    std::vector<TDownloadersQueue> queue_;
    std::vector<TCurDownloadTasks> running_;
    std::vector<TDeletedDownloadTasks> deleted_;
    std::mutex movedMutex_;
    std::vector<TMovedItemId> moved_;
    std::mutex workersMutex_;
    std::vector<TFileDownloader*> workers_;
};

// The one download manager of the process, set and cleared by the back window.
extern TDownloadManager* DownloadManager;
// Set by the downloader window while it exists; while clear every message answers 0.
extern std::atomic<HWND> DownloaderWindowHandle;
extern std::atomic<HWND> DownloadsTreeHandle;

// The item's node text: the file-name part of its target.
[[nodiscard]] std::string DownloadItemCaption(const std::string& target);

// Sets the peer client's download-session hooks to the process's download
// manager: files of other users and of the web that a library element asks
// for become items of a session, which is then started.
void ConnectDownloadSessions(plist::PeerClientEnv& env);
