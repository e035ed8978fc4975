// TPListView: the element list of the playlist pane. It lists the children of
// one node of the library tree (sub-folders, lists and elements, or the users
// and remote lists below "Network"), with their play lengths and the playing
// mark; opens folders and plays elements on a double click, Enter or
// Backspace; reorders elements by dragging or with Alt+arrows and saves the
// order in the library; renames rows through the input box.
//
// A request to show a node is debounced: the 50 ms show timer fills the list
// only once the requested node stayed the same for three counted ticks, so
// walking through the tree with the keyboard does not fill a list per node.
// Every touch of tree nodes happens on the main thread (the timer, the
// handlers); the tree's stop flag tells work under way for an older request
// to give up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/element_rows.h"
#include "library/element_tree_win.h"
#include "library/plist_tree_win.h"
#include "site/scroll/covered_list_win.h"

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
    void ShowNodeAndSelectChild(Node node, int childIndex) override;

    void RefreshCurrent() { ShowNode(shown_, true); }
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

    [[nodiscard]] bool ReportStyle() const override;
    // Filled once per shown node; the tests count them.
    [[nodiscard]] int FillCount() const { return fills_; }
    [[nodiscard]] zul::library::RowMap Rows() const;
    // Called after each fill (on the main thread).
    std::function<void(TPListView&)> OnFilled;
    // Expands a node in the tree once the list has loaded it (after-fill action 2).
    std::function<void(Node)> OnExpandNode;

  private:
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnListMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnTimer();
    // Lists the requested node's children once they are loaded.
    void FinishFill(Node node);
    int FillItems();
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
    int InsertRow(int row, const std::string& caption, int image, const std::string& length);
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
    // Work that ends later on this thread holds a weak reference: a view
    // gone meanwhile is never touched.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
