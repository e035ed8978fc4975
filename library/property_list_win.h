// TPropertyList: the lower area of the playlist pane. It shows, as rows of a
// property name and a value, what is known about the node the user last
// pointed at in the tree or the element list (library/property_rows.h), and
// opens the properties dialog on a double click.
//
// Requests are debounced like the element list's: the 150 ms timer reads a
// node only once it stayed the same for three counted ticks. Nodes of the
// user's own library are read on the main thread (a few profile reads);
// another user's nodes need that user's server, so they are read on a worker
// that hands its rows back by a posted message carrying the request's serial
// number: a stale answer is dropped, and a new request tells a read under way
// to give up.
#pragma once

#include "library/element_rows.h"
#include "core/util/handle_win.h"
#include "library/property_rows.h"
#include "site/scroll/covered_list_win.h"

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TPListTree;
class TPList;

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
    [[nodiscard]] HTREEITEM ShownNode() const { return reinterpret_cast<HTREEITEM>(request_.Requested()); }
    // The rows as shown.
    [[nodiscard]] std::vector<zul::library::PropertyRow> Rows() const;
    // How often rows were filled (the tests wait for it).
    [[nodiscard]] int FillCount() const { return fills_; }
    // A double click on the rows of a node of the user's own library: the
    // node and the caption of the selected row (empty: none selected).
    std::function<void(HTREEITEM node, const std::string& row)> onEditProperties;

  private:
    struct RemoteRead;
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnListMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnTimer();
    void Load(HTREEITEM node);
    void ReadRemote(HTREEITEM node);
    void StopRemote();
    void JoinWorkers(bool all);
    void FillRows(const std::vector<zul::library::PropertyRow>& rows, bool wideNames);
    void DoubleClicked();

    TPListTree& tree_;
    HWND list_;
    zul::library::ShowRequest request_;
    bool timerOn_ = false;
    int fills_ = 0;
    // The node whose rows are shown (null: none yet).
    HTREEITEM filled_ = nullptr;
    unsigned serial_ = 0;
    // The read of another user's node under way, if any.
    std::mutex remoteLock_;
    std::shared_ptr<RemoteRead> remote_;
    // Reads of older requests still connecting; joined once done, and all
    // of them before the list goes.
    struct Worker {
        std::shared_ptr<RemoteRead> read;
        std::thread thread;
    };
    std::vector<Worker> workers_;
    UniqueFont font_;
};
