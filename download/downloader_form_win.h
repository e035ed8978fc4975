// The downloader window as far as the download manager and its workers need
// it: window class "ZULDownloaderForm" holding a tree-view whose items are the
// sessions (top level) and their items, each carrying its TProcessInfo record
// as item data. It answers the manager's and the workers' messages on its own
// thread and keeps the stop-all flag.
#pragma once

#include "download/download_manager_win.h"
#include "platform/vcl/vcl_win.h"

#include <atomic>
#include <functional>
#include <set>

class TForm9 : public vcl::TForm {
  public:
    TForm9();
    ~TForm9() override;

    [[nodiscard]] bool StopAll() const { return stopAll_; }
    void SetStopAll(bool v) { stopAll_ = v; }
    [[nodiscard]] HWND Tree() const { return tree_; }

    // The window's commands on a node (as its Go and Stop buttons run them on
    // the selection): Go starts the node's session afresh with its failure
    // counts cleared; Stop pauses a running node.
    void Go(TDownloadNode node);
    void Stop(TDownloadNode node);

    // Moves a failed item to the end of its session with the failure picture.
    void MoveFailedItemToEnd(TDownloadNode item);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    [[nodiscard]] bool Live(TDownloadNode node) const { return node && nodes_.count(node) != 0; }
    [[nodiscard]] TProcessInfo* Record(TDownloadNode node);
    [[nodiscard]] TDownloadNode Next(TDownloadNode node, UINT how);
    TDownloadNode Insert(TDownloadNode parent, TDownloadNode after, const std::string& text,
                         TProcessInfo* record, int picture);
    // Moves the item to place `to` under its session (after the last when to
    // is past it) and records its new handle; the new handle.
    TDownloadNode MoveItem(TDownloadNode item, int to);
    // The node's place among the parent's children (0 when it is none of
    // them); count, when given, receives how many children there are.
    int ChildPlace(TDownloadNode parent, TDownloadNode node, int* count = nullptr);
    void Delete(TDownloadNode node);
    void SetImage(TDownloadNode node, int picture);
    LRESULT TreeRequest(TDownloadTreeRequest& r);

    HWND tree_ = nullptr;
    std::atomic<bool> stopAll_{false};
    std::set<TDownloadNode> nodes_;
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
