// TPListView: the element list of the playlist pane. It lists the children of
// one node of the library tree (sub-folders, lists and elements, or the users
// and remote lists below "Network"), with their play lengths and the playing
// mark; opens folders and plays elements on a double click, Enter or
// Backspace; reorders elements by dragging or with Alt+arrows and saves the
// order in the library; renames rows through the input box.
//
// A request to show a node is debounced: the 50 ms show timer starts a fill
// only once the requested node stayed the same for three counted ticks, so
// walking through the tree with the keyboard does not fill a list per node.
//
// Threads. The fill runs on a worker (TRunShowCurPListThread), since another
// user's list comes over the network. The worker touches no node itself: it
// asks the view's window with sent messages (its start and end for the tree's
// worker count, whether to stop, the node's icons) and runs the steps that
// make nodes and rows on the main thread through TRunVCL calls to the view's
// window; only the peer's reads run on the worker. Lock order: the mutex
// "Changing PListView ptr" (held for the whole run, so the pane never deletes
// a view under its worker), then the tree's operations lock (one view worker
// at a time). A new request sets the tree's stop flag, which ends a read under
// way and makes the worker leave without filling. The main thread never
// blocks on the worker without serving the messages it sends (see StopWorker).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/thread_registry_win.h"
#include "core/util/handle_win.h"
#include "library/element_rows.h"
#include "library/element_tree_win.h"
#include "library/pane_busy.h"
#include "library/plist_tree_win.h"
#include "site/scroll/covered_list_win.h"

// Held by the element list's worker while it fills, and by the pane while it
// replaces the element list. Both sides wait for it at most 5 s and then go
// on: a stuck holder delays the other, never stops it.
inline constexpr char kListViewPointerMutex[] = "Changing PListView ptr";
inline constexpr DWORD kListViewPointerWaitMs = 5000;

class TPListView;

// The element list's fill worker: loads the view's requested node (from the
// peer when it is another user's) and has the main thread fill the rows.
class TRunShowCurPListThread : public TIRegThread {
  public:
    using Node = ElementTree::Node;
    TRunShowCurPListThread(TPListView& view, Node node, int level);
    ~TRunShowCurPListThread() override;
    // Set at the end of the run (also when it gave up).
    [[nodiscard]] bool Finished() const { return finished_; }
    // Asks the view whether to give up (its answer to WM_PLIST_WORKER_STOP).
    [[nodiscard]] bool StopAsked();
    // Runs f on the view's thread and waits for it.
    void RunOnViewThread(const std::function<void()>& f);
    [[nodiscard]] HWND Window() const { return window_; }

  protected:
    void Execute() override;

  private:
    void Count(int delta);

    TPListView& view_;
    HWND window_;
    HANDLE lock_;
    Node node_;
    int level_;
    std::atomic<bool> finished_{false};
};

class TPListView : public TCoveredListView, public PListViewLink {
  public:
    using Node = ElementTree::Node;

    TPListView(vcl::TWinControl* owner, ElementTree& tree);
    ~TPListView() override;

    int SetProps(const TPTreeListViewProps& props);
    // PListViewLink: what the library tree asks of the list beside it.
    void ShowNode(Node node, bool force) override;
    void ShowNodeThenExpand(Node node) override;
    [[nodiscard]] Node ShownNode() const override { return shown_; }
    [[nodiscard]] bool HasPendingAction() const override { return afterFillAction_ != -1; }
    void PlayingNodeChanged(Node) override { MarkPlayingItem(); }
    void NodeChanged(Node node) override;
    void NodeImageChanged(Node node) override;
    void ShowNodeAndSelectChild(Node node, int childIndex) override;
    void NodeDeleting(Node node) override;

    void RefreshCurrent() { ShowNode(shown_, true); }
    // Ends the fill worker under way (its read is broken) and waits for it,
    // serving what it sends meanwhile; its fill is dropped. The view's owner
    // calls it before it replaces or deletes the view; the destructor does
    // too. A request still pending starts a new worker on a later tick.
    void StopWorker();
    // The last worker's thread has not ended yet.
    [[nodiscard]] bool WorkerRunning() const;
    // The pane's busy indicator: "Opening..." while a node loads (any thread).
    zul::library::PaneBusy* busy = nullptr;
    void MarkPlayingItem();
    void SelectAll();
    // Writes the children order of the shown node into the library.
    bool SaveOrder();
    void OpenSelectedRow();
    // Files dropped from the shell become elements of the shown list; the
    // answer is its child count afterwards (-1: nothing to add them to).
    int AddDroppedFiles(const std::vector<std::string>& files);

    // The nodes of the selected rows (the row leading to the parent left out).
    [[nodiscard]] std::vector<Node> SelectedNodes() const;
    // A key offered as a command first (key code, shift bits of
    // library/popup_rules.h); true when it was taken.
    std::function<bool(int key, unsigned shift)> OnCommandKey;
    // The context menu asked for at a screen point (after a right click).
    std::function<void(int x, int y)> OnContextMenu;

    // Moves the selected element rows so that the anchor ends at the target child.
    void MoveSelection(int targetChild);

    bool GetEditName(int item, std::string& text) override;
    std::string GetDisplayText(int item) override;
    // The rows are virtual: the list keeps their count and selection, and
    // what a row shows is read from its node when the row is drawn or asked
    // for, so a fill costs the same for ten rows as for ten thousand.
    bool RowText(int item, int column, std::string& text) const override;
    bool RowImage(int item, int& image) const override;

    [[nodiscard]] bool ReportStyle() const override;
    // Filled once per shown node; the tests count them.
    [[nodiscard]] int FillCount() const { return fills_; }
    [[nodiscard]] zul::library::RowMap Rows() const;
    // Called after each fill (on the main thread).
    std::function<void(TPListView&)> OnFilled;
    // Expands a node in the tree once the list has loaded it (after-fill action 2).
    std::function<void(Node)> OnExpandNode;
    // A fill asked for by the list itself ended with a row selected: the
    // node shown, and the node left when the list went up to its parent
    // (else null).
    std::function<void(Node shown, Node left)> OnRowSelectedAfterFill;
    // The "Network" root's "Add Link" row was opened: the add-link dialog.
    std::function<void()> OnAddLink;
    // A row was renamed: the library path it had and its new caption.
    std::function<void(const std::string& oldPath, const std::string& caption)> OnRenamed;

  private:
    friend class TRunShowCurPListThread;
    // The look's font (none: the list's own).
    UniqueFont font_;
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnListMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnTimer();
    // The worker's part (worker thread): loads the node and has the main
    // thread list it; false when it gave up or the rows were not made.
    bool LoadNode(TRunShowCurPListThread& worker, Node node, int level);
    // Waits for the last worker to end (serving its sent messages) and frees it.
    void JoinWorker();
    // Lists the node's children (main thread): -1 when the node is gone or a
    // newer request waits.
    int FillItems(Node node);
    void FillPlayLengths();
    int AfterFill();
    void OpenTarget(Node target);
    void ShowParent();
    bool MouseDown(int x, int y, bool left, WPARAM keys);
    void MouseMove(int x, int y);
    void MouseUp();
    bool KeyDown(WPARAM key);
    void MoveByKey(zul::library::MoveKey key);
    void Editing(int item, bool& allow);
    void Edited(int item, std::string& text);
    // The play length shown for a child ("" for none).
    [[nodiscard]] std::string LengthText(Node child) const;
    // Redraws one row after its node changed.
    void RedrawRow(int row);
    // List style lays the rows out in columns as wide as the widest caption,
    // which the list cannot measure for virtual rows itself: the rows from
    // first up to end are measured and the columns widened to fit them.
    void WidenColumns(int first, int end);
    [[nodiscard]] std::string Caption(int row) const;
    [[nodiscard]] std::vector<int> SelectedRows() const;
    void SelectOnly(int row);
    void ClearSelection();
    [[nodiscard]] Node ChildOfRow(int row) const;

    ElementTree& tree_;
    HWND list_;
    Node shown_ = nullptr;
    int shownLevel_ = 0;
    std::vector<Node> children_; // the shown node's children in tree order
    bool parentRow_ = false;     // the rows start with ".."
    // List style shows the play lengths in the captions (report style has a
    // column for them).
    bool lengthsInCaptions_ = false;
    int columnWidth_ = 0; // list style: the width the columns were given

    // Captions set by a rename, which shows the play length also when the
    // captions otherwise leave it out; dropped when the node changes again.
    std::map<Node, std::string> renamedCaptions_;
    // The rows as they were when nodes they show began to go: they stay so
    // until the next fill (a deleted node can no longer be read).
    struct FrozenRow {
        std::string caption, length;
        int image = -1;
    };
    std::vector<FrozenRow> frozenRows_;
    bool frozen_ = false;
    // A row move replaces its node itself (children_ follows it).
    bool movingNodes_ = false;
    void FreezeRows();
    bool imagesOff_ = false;
    bool suspendChange_ = false;
    bool dragArmed_ = false;
    int dragAnchor_ = 0;
    bool moveBusy_ = false;
    bool moved_ = false;
    // The press that armed the drag left the selection to its release.
    int pressRow_ = -1;
    zul::library::ShowRequest request_;
    int requestedLevel_ = 0;
    bool timerOn_ = false;
    // -1 none, 0 select the row of the node left, 1 the first row, 2 expand
    // the node in the tree, 3 a row index, 4 the row of a child index.
    int afterFillAction_ = -1;
    Node afterFillNode_ = nullptr;
    int afterFillIndex_ = 0;
    int fills_ = 0;
    int lengthTextWidth_ = 0;
    std::unique_ptr<TRunShowCurPListThread> showThread_;
    // The tree's worker count as this view changed it (its worker's start
    // and end), so that a worker whose end never arrived is taken off.
    int countedWorkers_ = 0;
    // Set while StopWorker waits: the worker's main-thread steps do nothing.
    bool stopping_ = false;
};
