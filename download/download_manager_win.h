// The download manager: download sessions kept in Lists\download.inf across
// runs, held as the download list (sessions and their items, keyed by node
// id), queued and started as download workers up to the download limit. The
// downloader window's tree is a view of the list.
//
// Who owns what:
// - the sessions, items and their records, the running-items table: the
//   download list, behind its own lock (download_list.h);
// - download.inf: the named auto-reset event "IniFileNotInUse" (shared with
//   any other process that edits the file), waited for at most 15000 ms; a
//   wait that runs out skips the operation;
// - the queue of sessions to load and the workers: their own locks below;
// - the special lists' library nodes: the window's thread only;
// - the user-message hooks: set before any worker runs, then read only.
// No lock is held while another is waited for, and no message goes to the
// window while one is held. Workers never send the window anything: they
// change the list, and post the window that one of them ended.
#pragma once

#include "core/posted_win.h"
#include "core/util/guarded.h"
#include "download/download_lines.h"
#include "download/download_list.h"
#include "download/download_messages.h"
#include "playlist/profile_file.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zul::net {
class TIMapedMemStream;
}
class TFileDownloader;
class TPListTreeEdit;
namespace plist {
struct PeerClientEnv;
}

using TDownloadNode = zul::download::NodeId;
using TProcessInfo = zul::download::TProcessInfo;
using TCurDownloadTasks = zul::download::TCurDownloadTasks;

// What a worker asks the window's thread with WM_DL_ADD_TO_LIST: the library
// element made for the item's target in list 1 "Downloaded" or 2 "Current
// Downloads" (the answer; none while there is no library tree).
struct TDownloadListRequest {
    std::string target;
    int list = 0;
};
using TDownloadListQuestion = zul::PostedQuestion<TDownloadListRequest, void*>;

struct TDownloadersQueue {
    std::string sessionNumber, sessionName, sessionBase;
    bool startRunning = true;
    bool started = false;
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

// The name of download.inf's lock event, as every program that reads the
// file knows it.
inline constexpr char kListFileLockName[] = "IniFileNotInUse";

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
    [[nodiscard]] std::string ListFilePath() const { return paths_.Get().file; }
    // Where the list file lives; the program's own Lists folder by default.
    void SetListsFolder(const std::string& folder) { paths_.Lock()->folder = folder; }

    // The sessions and items.
    [[nodiscard]] zul::download::DownloadList& List() { return list_; }

    // --- sessions and items (the window's thread) ---
    // Loads the stored sessions into the list, unless it holds some already.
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
    // A failed item goes to the end of its session, in the list and the file,
    // with the failure picture; it leaves the running table.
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
    // The window's thread: makes sure the library's special lists
    // "Downloaded" and "Current Downloads" exist and finds their nodes in the
    // playlist pane's tree (none while the pane does not exist).
    void LocateDownloadLists();
    [[nodiscard]] bool DownloadListsMissing();
    // The window's thread: adds the location as an element of list 1
    // "Downloaded" or 2 "Current Downloads" (the lists located first when
    // needed); the element's node, or none.
    [[nodiscard]] void* AddLibraryElement(int list, const std::string& location);
    // Removes an element node of the library tree from its list file and the
    // tree (the tree's thread; a node the tree no longer holds is left).
    void RemoveLibraryElement(void* element);
    // The same from any thread: posted to the tree's thread.
    void RemoveLibraryElementLater(void* element);
    // The library element made for the item's target in list 1 "Downloaded"
    // or 2 "Current Downloads"; none while there is no library tree. A worker
    // asks the window's thread and waits at most 30000 ms.
    [[nodiscard]] void* AddToDownloadList(TDownloadNode item, int list);
    // The window's answer to a worker's WM_DL_ADD_TO_LIST question.
    [[nodiscard]] void* AnswerAddToDownloadList(const TDownloadListRequest& request);

    // --- records ---
    // A copy of the node's record; none when it is gone.
    [[nodiscard]] std::optional<TProcessInfo> GetNodeRecord(TDownloadNode node);
    // false (both flags -1) when a node is gone.
    bool QueryRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t& sessionFlag,
                       std::int32_t& itemFlag);
    void SetRunFlags(TDownloadNode session, TDownloadNode item, std::int32_t itemFlag,
                     std::int32_t sessionFlag);
    void SetTotalSize(TDownloadNode node, std::int32_t v);
    void SetBytesAtStart(TDownloadNode node, std::int32_t v);
    void SetPosition(TDownloadNode node, std::int32_t v);
    void SetStream(TDownloadNode node, std::shared_ptr<zul::net::TIMapedMemStream> s);
    void SetLibraryNode(TDownloadNode node, void* element);
    // Clears the node's library element and removes it from its list (on
    // the library tree's thread).
    void DropLibraryNode(TDownloadNode node);
    // mode 1 adds a failure; mode 0 clears them (a session's items too).
    void CountFailure(TDownloadNode node, int mode);
    TDownloadNode AddSessionNode(const std::string& number, const std::string& name, const std::string& base,
                                 bool runFlag);
    void DeleteNode(TDownloadNode node);
    [[nodiscard]] TDownloadNode FirstItem(TDownloadNode session);
    [[nodiscard]] TDownloadNode ParentNode(TDownloadNode node);
    [[nodiscard]] bool IsItemNode(TDownloadNode node) { return ParentNode(node) != zul::download::kNoNode; }
    void SetNodeImage(TDownloadNode node, int picture);
    [[nodiscard]] std::vector<TDownloadNode> TopLevelNodes();
    [[nodiscard]] std::vector<TCurDownloadTasks> RunningTasks();

    // --- download.inf, read and written whole (no lock taken here) ---
    [[nodiscard]] plist::ProfileFile LoadListFile();
    // Reads the file, applies the change and writes it back whole; false (and
    // the file as it was) when it cannot be read or written.
    bool ChangeListFile(const std::function<void(plist::ProfileFile&)>& change);
    [[nodiscard]] std::vector<std::string> ReadSection(const std::string& section);
    bool WriteSection(const std::string& section, const std::vector<std::string>& lines);
    [[nodiscard]] HANDLE FileLock() const { return fileLock_; }

    // --- the workers ---
    void WorkerStarted(TFileDownloader* worker);
    void WorkerEnded(TFileDownloader* worker);
    [[nodiscard]] int RunningWorkers();
    // Tells every worker to end and waits (handling this thread's messages) at
    // most timeoutMs for them; true when none is left.
    bool StopWorkers(DWORD timeoutMs);

    // What the workers tell the user, replaceable for tests: a posted box, a
    // numbered message (answer: the button), and a page opened in the browser.
    // Set before any worker starts; read-only afterwards.
    struct UserMessages {
        std::function<void(const std::string& text, const std::string& caption)> postBox;
        std::function<int(int number, int flags)> numbered;
        std::function<void(const std::string& url)> openPage;
    };
    UserMessages messages;

    // Where a finished download's stream goes: the files buffer, which keeps
    // the one the player reads. Set by the program before any worker starts;
    // without it the stream goes with the download's last reference.
    std::function<void(std::shared_ptr<zul::net::TIMapedMemStream>)> freeStream;

  private:
    // The path of download.inf (also remembered for ListFilePath).
    std::string FilePath();
    [[nodiscard]] std::vector<std::string> ListKeys();
    void QueueSession(const std::string& number, const std::string& name, const std::string& base,
                      bool start);

    // The Lists folder and the file's path, asked for by every thread.
    struct Paths {
        std::string folder, file;
    };
    zul::Guarded<Paths> paths_;
    HANDLE fileLock_ = nullptr;
    zul::download::DownloadList list_;
    // The window's thread only.
    void* downloadedNode_ = nullptr;
    void* currentNode_ = nullptr;
    zul::Guarded<std::vector<TDownloadersQueue>> queue_;
    zul::Guarded<std::vector<TFileDownloader*>> workers_;
};

// The one download manager of the process, set and cleared by the back window.
extern TDownloadManager* DownloadManager;
// Set by the downloader window while it exists.
extern std::atomic<HWND> DownloaderWindowHandle;
extern std::atomic<HWND> DownloadsTreeHandle;

// Sets the peer client's download-session hooks to the process's download
// manager: files of other users and of the web that a library element asks
// for become items of a session, which is then started.
void ConnectDownloadSessions(plist::PeerClientEnv& env);
// Gives the library's Download Link the start-now question, the process's
// download manager and the downloader window.
void ConnectLinkDownloads(TPListTreeEdit& edit);
