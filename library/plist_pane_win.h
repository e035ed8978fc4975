// TPTreeListView: the one playlist pane of the process. It lays out the tool
// bar over the status bar, the library tree beside the element list, and the
// property list under them, with splitters between; applies a look file's
// sizes and the views' looks; and keeps the user's sizes of the tree and the
// property area in Options.ini [TreeSettings]. The back window makes it
// hidden at start; a playlist site control adopts it into its own window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/shared_windows_win.h"
#include "core/util/view_props.h"
#include "library/network_panel_win.h"
#include "library/plist_bars_win.h"
#include "library/pane_layout.h"
#include "library/plist_popup_win.h"
#include "library/plist_tree_win.h"
#include "library/plist_view_win.h"
#include "library/property_list_win.h"
#include "library/tree_adding_win.h"
#include "library/tree_edit_win.h"
#include "library/tree_elements_win.h"
#include "platform/vcl/vcl_win.h"

class TPTreeListView : public vcl::TWinControl {
  public:
    explicit TPTreeListView(HWND parent);
    ~TPTreeListView() override;

    // Applies the look file: its [Params] sizes and the looks of its
    // [TreeView], [ListView] and [PropListView] sections. The element list is
    // made anew each time.
    void SetProps(const std::string& lookFile);
    // Writes the property area's height and the tree's width.
    void SaveSizes();
    // Reads them back and lays the pane out with them.
    void LoadSizes();
    [[nodiscard]] TPListView* ListView() const { return list_.get(); }
    [[nodiscard]] TPListTree* Tree() const { return tree_.get(); }
    [[nodiscard]] TPropertyList* PropertyList() const { return properties_.get(); }
    // The tree's nodes as the element list uses them (the assembly gives it the player).
    [[nodiscard]] TreeElements* Elements() const { return elements_.get(); }
    // The tree's adding, its edit commands and the library popup menu.
    [[nodiscard]] TreeAdding* Adding() const { return adding_.get(); }
    [[nodiscard]] TPListTreeEdit* Edit() const { return edit_.get(); }
    [[nodiscard]] TPListPopupMenu* PopupMenu() const { return popup_.get(); }
    [[nodiscard]] TPListToolBar* ToolBar() const { return toolBar_.get(); }
    [[nodiscard]] TPListStatusBar* StatusBar() const { return statusBar_.get(); }
    [[nodiscard]] const zul::library::PaneLayout& Layout() const { return layout_; }
    [[nodiscard]] const TPTreeListViewProps* Look() const { return look_.get(); }
    // The network start panel, made on first use; shown on top without
    // taking the keyboard focus.
    void ShowNetworkPanel();
    [[nodiscard]] TForm3* NetworkPanel() const { return networkPanel_.get(); }
    // Opens an application of the program by kind (the network panel's
    // browser and downloader buttons); the assembly sets it.
    std::function<void(int kind)> openApplication;
    // Fired after the user moved a splitter (the hosting control saves its size).
    std::function<void()> OnLayoutChange;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void Resize() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    class Splitter;
    class ViewLink;
    class ListPointerLock;
    // The splitters' colour from the look (the button face without one).
    [[nodiscard]] COLORREF PartColour() const;
    void ReplaceListView();
    void Arrange();
    // A splitter was let go: a part left under 3 pixels is hidden, and the
    // sizes are saved.
    void SplitterMoved(bool treeSplitter);
    // A node dragged from the tree over the element list at a screen point:
    // the node it would go into, or null where the list refuses it.
    [[nodiscard]] HTREEITEM ListDropTarget(POINT screen, HTREEITEM dragged) const;
    // The tool bar's commands: the library menu's, on the tree's selection.
    void RunToolCommand(zul::library::LibraryCommand command);
    [[nodiscard]] bool ToolCommandEnabled(zul::library::LibraryCommand command);
    // The keys both views share: Tab moves the focus to the other view,
    // Ctrl+Insert copies and Shift+Insert pastes. True when the key was one.
    bool ViewKey(int key, unsigned shift, bool fromTree);
    // The Playlist Options commands: a window shown or hidden (the sizes
    // saved), or the element list's following of the tree's selection
    // switched and kept in Options.ini [TreeSettings] TreeListLink.
    void TogglePart(zul::library::LibraryCommand command);
    // The favourites-only look: the library's "Favorites" list (made when
    // missing) is selected and shown in the element list.
    void ShowFavoritesOnly();

    std::unique_ptr<TPListToolBar> toolBar_;
    std::unique_ptr<TPListStatusBar> statusBar_;
    std::unique_ptr<vcl::TPanel> treePanel_, listPanel_, propertyPanel_;
    std::unique_ptr<Splitter> treeSplitter_, propertySplitter_;
    std::unique_ptr<TPListTree> tree_;
    std::unique_ptr<TreeElements> elements_;
    std::unique_ptr<TPListView> list_;
    std::unique_ptr<TPropertyList> properties_;
    std::unique_ptr<ViewLink> viewLink_;
    std::unique_ptr<TreeAdding> adding_;
    std::unique_ptr<TPListTreeEdit> edit_;
    std::unique_ptr<TPListPopupMenu> popup_;
    std::unique_ptr<TPTreeListViewProps> look_;
    std::unique_ptr<TForm3> networkPanel_;
    zul::library::PaneSizes sizes_;
    zul::library::PaneLayout layout_;
    // Set while the element list moves the tree's selection itself.
    bool treeChangeSuppressed_ = false;
};

// The one pane of the process, while the back window holds it (set and
// cleared by its owner).
extern TPTreeListView* SharedPListPane;
