// The downloader window as far as the download manager and its workers need
// it: window class "ZULDownloaderForm" holding a column tree list that shows
// the download list: the sessions at the top level and their items below, each
// tree item carrying its node id as item data. A running item's row holds its
// name, progress, time left, total, speed and location; a collapsed session
// shows its running item after its name. The tree is a view: it follows
// the list (on the window's thread at once, from other threads through a
// posted WM_DL_LIST_CHANGED) and keeps no data of its own. The window answers the
// workers' questions on its thread and keeps the stop-all flag.
#pragma once

#include "download/download_manager_win.h"
#include "download/tree_list_win.h"
#include "platform/vcl/vcl_win.h"

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

class TForm9 : public vcl::TForm {
  public:
    TForm9();
    ~TForm9() override;

    [[nodiscard]] bool StopAll() const { return stopAll_; }
    void SetStopAll(bool v) { stopAll_ = v; }
    [[nodiscard]] HWND Tree() const { return tree_; }
    [[nodiscard]] TTreeList& DownloadsTree() { return list_; }
    // The tree item that shows the node (the tree brought up to date first);
    // null when it shows none.
    [[nodiscard]] HTREEITEM TreeItemOf(TDownloadNode node);
    // Brings the tree up to date with the download list.
    void SyncTree();

    // The window's commands on a node (as its Go and Stop buttons run them on
    // the selection): Go starts the node's session afresh with its failure
    // counts cleared; Stop pauses a running node.
    void Go(TDownloadNode node);
    void Stop(TDownloadNode node);

    // "New URL": asks for a URL and the folder to download into (and, when
    // the file is there already, whether to overwrite, resume, rename or
    // skip it), then queues and starts a session of that one file.
    void NewURL();
    [[nodiscard]] bool ModalShown() const { return modal_; }

    // Moves a failed item to the end of its session with the failure picture.
    void MoveFailedItemToEnd(TDownloadNode item);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // What the tree shows of a node.
    struct Shown {
        HTREEITEM item;
        std::string text;
        int picture;
    };
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const TProcessInfo& record, const std::string& text);
    void Delete(HTREEITEM item);
    // Makes parent's children show `records` in order.
    // A node shown with its text.
    struct Row {
        const TProcessInfo* record;
        std::string text;
    };
    void SyncLevel(HTREEITEM parent, const std::vector<Row>& rows);
    // The rows of a session and of its items as the list shows them now.
    [[nodiscard]] std::string SessionText(const zul::download::DownloadList::SessionView& view,
                                          const std::vector<TCurDownloadTasks>& running,
                                          bool collapsed) const;
    [[nodiscard]] static std::string ItemText(const TProcessInfo& item,
                                              const std::vector<TCurDownloadTasks>& running);
    void Tick();
    void ReadPlacement();
    void SavePlacement();
    void Listen();

    TTreeList list_{this};
    HWND tree_ = nullptr;
    vcl::TTimer timer_;
    int ticks_ = 0;
    // Set while the window shows a question of its own.
    bool modal_ = false;
    // Placement and column widths in use after creation: only what the user
    // changed is written back.
    std::vector<int> placement_, widths_;
    std::atomic<bool> stopAll_{false};
    std::map<TDownloadNode, Shown> shown_;
    // Set while a WM_DL_LIST_CHANGED is on its way: workers post one at a time.
    std::shared_ptr<std::atomic<bool>> syncPosted_ = std::make_shared<std::atomic<bool>>(false);
};

// How the window joins (kind 1) and leaves the program's applications
// registry; set by the program at start-up, empty in a process without one.
struct DownloaderAppRegistry {
    std::function<void(vcl::TForm* window)> add;
    std::function<void(vcl::TForm* window)> remove;
};
void SetDownloaderAppRegistry(DownloaderAppRegistry registry);

// The window while it exists.
extern TForm9* Form9;
// The window, made (and registered with the applications registry as kind 1)
// when it is missing.
TForm9* EnsureDownloaderWindow();
