// TPropertyList: the lower area of the playlist pane. It shows, as rows of a
// property name and a value, what is known about the node the user last
// pointed at in the tree or the element list (library/property_rows.h), and
// opens the properties dialog on a double click. It also chooses the picture
// behind the pane: the shown node's Image, else its parent's, else the
// options' default.
//
// Reading may need another user's server, so every read runs on a worker,
// TRunRefreshThread, one at a time among the pane's view workers:
//  - ShowNode (main thread) takes the node's level, caption, data, parent and
//    path at once and makes the request pending; a read under way is told to
//    give up through the loading list's stop flag.
//  - The 150 ms timer starts a worker once the request stayed the same for
//    three counted ticks, the node is not being deleted, the tree's
//    operations lock ("Threads_CanDoneOperations") is free within 5 ms and no
//    view worker runs (the tree's worker count is 0).
//  - The worker reaches the list only by sent messages (library_messages.h):
//    worker count +1/-1, "shall I stop", choose and apply the background; and
//    fills the rows on the main thread through a call sent to the tree.
//
// Locks: the tree's operations lock is taken by the timer (5 ms) and by the
// worker (1000 ms slices, asking between them whether to stop); the property
// lock guards the loading-list pointer between the main thread and the
// worker, every wait on it bounded to 15 s (a time-out skips the guarded
// step). Nobody holds the property lock while sending to the main thread.
//
// Going away: the destructor stops the read under way and waits for the
// worker while it answers the messages the worker sends (the worker's
// questions are then answered "stop"), so it never deadlocks on a worker
// blocked in a send.
#pragma once

#include "core/thread_registry_win.h"
#include "core/util/handle_win.h"
#include "core/util/timed_mutex.h"
#include "library/element_rows.h"
#include "library/property_rows.h"
#include "site/scroll/covered_list_win.h"

#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPListTree;
class TPList;
class TPropertyList;

// The property list's worker: reads the properties of the node requested
// last and hands the rows to the main thread.
class TRunRefreshThread final : public TIRegThread {
  public:
    explicit TRunRefreshThread(TPropertyList& list);
    ~TRunRefreshThread() override;
    [[nodiscard]] bool Finished() const { return finished_; }

  protected:
    void Execute() override;

  private:
    TPropertyList& list_;
    std::atomic<bool> finished_{false};
};

class TPropertyList : public TCoveredListView {
  public:
    TPropertyList(vcl::TWinControl* owner, TPListTree& tree);
    ~TPropertyList() override;

    // Two columns without captions: names (70 wide), values (the rest).
    void SetColumns();
    int SetProps(const TPTreeListViewProps& props);
    // Requests the properties of a node; nothing for the node shown already
    // unless forced.
    void ShowNode(HTREEITEM node, bool force);
    [[nodiscard]] HTREEITEM ShownNode() const { return shown_.node; }
    // The rows as shown.
    [[nodiscard]] std::vector<zul::library::PropertyRow> Rows() const;
    // How often rows were filled (the tests wait for it).
    [[nodiscard]] int FillCount() const { return fills_; }
    // A request waits for its start or a refresh runs.
    [[nodiscard]] bool Busy() const { return request_.Pending() || (thread_ && !thread_->Finished()); }
    // The picture chosen for the pane (empty: none).
    [[nodiscard]] const std::string& Background() const { return background_; }
    // How often a background was handed on to the playlist background.
    [[nodiscard]] int BackgroundsApplied() const { return backgroundsApplied_; }
    // A double click on the rows of a node of the user's own library: the
    // node and the caption of the selected row (empty: none selected).
    std::function<void(HTREEITEM node, const std::string& row)> onEditProperties;

  private:
    friend class TRunRefreshThread;
    // What ShowNode took of the node, on the main thread.
    struct NodeRequest {
        HTREEITEM node = nullptr;
        int level = 0;
        std::string text;
        bool hasData = false;
        std::string address; // a network node's data text
        HTREEITEM parent = nullptr;
        std::string parentPath;
        bool parentHasData = false;
        std::string parentAddress;
        std::string path;
        bool networkRoot = false;
    };

    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnListMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnTimer();
    void KillRefreshTimer();
    // Sets the loading list's stop flag under the property lock; false when
    // the lock did not come within its bound.
    bool SetLoadingStop(bool stop);
    // Worker side.
    void LoadProperties(const NodeRequest& r);
    void ReadUserInfo(const NodeRequest& r, zul::library::UserValues& user);
    void ShowRows(const NodeRequest& r, const std::vector<zul::library::PropertyRow>& rows, bool wideNames);
    [[nodiscard]] bool StopAsked() const;
    // Main thread.
    void FillRows(HTREEITEM node, const std::vector<zul::library::PropertyRow>& rows, bool wideNames);
    void ChooseBackground();
    void ApplyBackground();
    void DoubleClicked();
    // Waits for the worker's end while answering what it sends.
    void WaitForWorker();

    TPListTree& tree_;
    HWND list_;
    zul::library::ShowRequest request_;
    NodeRequest shown_;
    bool timerOn_ = false;
    int fills_ = 0;
    // The node whose rows are shown (null: none yet).
    HTREEITEM filled_ = nullptr;
    // Set once the list is going away: the worker is answered "stop" and
    // what it still hands over is dropped.
    std::atomic<bool> closing_{false};
    // The TPList the worker reads (null: none): guarded by the property lock.
    zul::TimedMutex propertyLock_;
    std::unique_ptr<TPList> loading_;
    // The request the worker reads (set before it starts, then the worker's).
    NodeRequest working_;
    std::unique_ptr<TRunRefreshThread> thread_;
    std::string background_;
    // The last parent whose Image was read for the background.
    std::string cachedParentPath_, cachedParentImage_;
    int backgroundsApplied_ = 0;
    UniqueFont font_;
};
