#include "library/plist_pane_win.h"

#include "library/id3_tag_form_win.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "core/machine_names.h"
#include "core/options.h"
#include "core/util/handle_win.h"
#include "library/element_making.h"

namespace lib = zul::library;

namespace {

constexpr const char* kFavoritesListName = "Favorites";

int SavedSize(const char* key) {
    const double v = TIOption("TreeSettings", key).GetReal();
    return std::isfinite(v) && v > 0 && v < 1e6 ? static_cast<int>(v) : 0;
}

void Place(vcl::TWinControl& c, const lib::PaneRect& r) {
    c.SetBounds(r.left, r.top, r.width, r.height);
    c.SetVisible(r.visible && r.width > 0 && r.height > 0);
}

} // namespace

TPTreeListView* SharedPListPane = nullptr;

// A one-pixel bar between two areas, in the look's splitter colour; the pane
// takes its place as the new size of the area beside it while the user drags it.
class TPTreeListView::Splitter : public vcl::TSplitter {
  public:
    Splitter(TPTreeListView& pane, bool isVertical) : vcl::TSplitter(&pane), pane_(pane) {
        vertical = isVertical;
        minSize = 1;
    }
    std::function<void(int position)> onMove;

  protected:
    void Paint(HDC dc) override {
        RECT r;
        GetClientRect(handle_, &r);
        UniqueBrush brush(CreateSolidBrush(pane_.PartColour()));
        FillRect(dc, &r, brush.get());
    }
    void MouseMove(int screenPos) override {
        vcl::TSplitter::MouseMove(screenPos);
        if (onMove) onMove(vertical ? Left() : Top());
    }
    void MouseUp() override {
        vcl::TSplitter::MouseUp();
        pane_.SplitterMoved(vertical);
    }

  private:
    TPTreeListView& pane_;
};

// The element list as the tree's commands see it: whichever list view the
// pane holds now (the look makes it anew).
class TPTreeListView::ViewLink : public PListViewLink {
  public:
    explicit ViewLink(TPTreeListView& pane) : pane_(pane) {}
    void ShowNode(HTREEITEM node, bool forced) override {
        if (pane_.list_) pane_.list_->ShowNode(node, forced);
    }
    void ShowNodeThenExpand(HTREEITEM node) override {
        if (pane_.list_) pane_.list_->ShowNodeThenExpand(node);
    }
    [[nodiscard]] HTREEITEM ShownNode() const override {
        return pane_.list_ ? pane_.list_->ShownNode() : nullptr;
    }
    [[nodiscard]] bool HasPendingAction() const override {
        return pane_.list_ && pane_.list_->HasPendingAction();
    }
    void PlayingNodeChanged(HTREEITEM node) override {
        if (pane_.list_) pane_.list_->PlayingNodeChanged(node);
    }
    void NodeChanged(HTREEITEM node) override {
        if (pane_.list_) pane_.list_->NodeChanged(node);
    }
    void NodeImageChanged(HTREEITEM node) override {
        if (pane_.list_) pane_.list_->NodeImageChanged(node);
    }
    void ShowNodeAndSelectChild(HTREEITEM node, int childIndex) override {
        if (pane_.list_) pane_.list_->ShowNodeAndSelectChild(node, childIndex);
    }

  private:
    TPTreeListView& pane_;
};

COLORREF TPTreeListView::PartColour() const {
    return look_ ? COLORREF(look_->SpliterColor) : GetSysColor(COLOR_BTNFACE);
}

TPTreeListView::TPTreeListView(HWND parent) : vcl::TWinControl(nullptr) {
    SetParentWindow(parent);
}

// Held while the element list is replaced or deleted (the list's worker holds
// it while it fills); waited for at most 5 s, then the pane goes on.
class TPTreeListView::ListPointerLock {
  public:
    ListPointerLock()
        : mutex_(CreateMutexA(nullptr, FALSE, zul::MachineName(kListViewPointerMutex).c_str())) {
        if (!mutex_) return;
        const DWORD got = WaitForSingleObject(mutex_.get(), kListViewPointerWaitMs);
        held_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    }
    ~ListPointerLock() {
        if (held_) ReleaseMutex(mutex_.get());
    }
    ListPointerLock(const ListPointerLock&) = delete;
    ListPointerLock& operator=(const ListPointerLock&) = delete;

  private:
    UniqueKernelHandle mutex_;
    bool held_ = false;
};

TPTreeListView::~TPTreeListView() {
    // The list's worker shows its progress on the status bar and reaches the
    // tree: it ends before either goes.
    if (list_) list_->StopWorker();
    // Sizes are saved only once a look gave them: a pane never shown keeps
    // the user's saved sizes as they are.
    if (look_) SaveSizes();
    if (tree_) tree_->SetListView(nullptr);
    if (edit_) {
        edit_->busy = nullptr;
        edit_->onPasteEnabled = nullptr;
    }
    if (adding_) adding_->busy = nullptr;
    networkPanel_.reset();
    toolBar_.reset();
    statusBar_.reset();
    popup_.reset();
    edit_.reset();
    adding_.reset();
    {
        const ListPointerLock lock;
        list_.reset();
    }
    properties_.reset();
    elements_.reset();
    tree_.reset();
}

void TPTreeListView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TPTreeListView";
    p.style |= WS_CLIPCHILDREN;
}

LRESULT TPTreeListView::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The children cover the whole pane: it never erases its background.
    if (msg == WM_ERASEBKGND) return 1;
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

void TPTreeListView::CreateWnd() {
    toolBar_ = std::make_unique<TPListToolBar>(this);
    toolBar_->HandleNeeded();
    statusBar_ = std::make_unique<TPListStatusBar>(this);
    statusBar_->HandleNeeded();
    auto panel = [this] {
        auto p = std::make_unique<vcl::TPanel>(this);
        p->bevelOuter = vcl::TBevelCut::None;
        p->SetBounds(0, 0, std::max(1, Width()), std::max(1, Height()));
        p->HandleNeeded();
        return p;
    };
    treePanel_ = panel();
    listPanel_ = panel();
    propertyPanel_ = panel();
    treeSplitter_ = std::make_unique<Splitter>(*this, true);
    propertySplitter_ = std::make_unique<Splitter>(*this, false);
    treeSplitter_->onMove = [this](int x) {
        sizes_.treeWidth = std::max(0, x);
        Arrange();
    };
    propertySplitter_->onMove = [this](int y) {
        sizes_.propertyHeight = std::max(0, Height() - y - 1);
        Arrange();
    };
    treeSplitter_->HandleNeeded();
    propertySplitter_->HandleNeeded();
    sizes_.treeWidth = Width() / 2;
    sizes_.propertyHeight = Height() / 8;
    tree_ = std::make_unique<TPListTree>(treePanel_.get());
    elements_ = std::make_unique<TreeElements>(*tree_);
    properties_ = std::make_unique<TPropertyList>(propertyPanel_.get(), *tree_);
    ReplaceListView();
    viewLink_ = std::make_unique<ViewLink>(*this);
    adding_ = std::make_unique<TreeAdding>(*tree_, viewLink_.get());
    edit_ = std::make_unique<TPListTreeEdit>(*tree_, *adding_, viewLink_.get());
    edit_->listSelection = [this] { return list_ ? list_->SelectedNodes() : std::vector<HTREEITEM>{}; };
    edit_->outsideDropTarget = [this](POINT screen, HTREEITEM dragged) {
        return ListDropTarget(screen, dragged);
    };
    popup_ = std::make_unique<TPListPopupMenu>(*tree_, *edit_);
    popup_->sort = [this](int kind) { (void)adding_->Sort(kind); };
    popup_->editId3Tag = [this](HTREEITEM node) { (void)EditID3TagOfElement(tree_->GetNodePath(node)); };
    popup_->describeLayout = [this](lib::MenuContext& c) {
        c.treeShown = layout_.tree.width != 0;
        c.listShown = layout_.list.width != 0;
        c.propertiesShown = sizes_.propertyHeight != 0;
        c.listOnlyLayout = !sizes_.topArea;
    };
    popup_->showNetworkPanel = [this] { ShowNetworkPanel(); };
    popup_->togglePane = [this](lib::LibraryCommand c) { TogglePart(c); };
    edit_->musicFilesFilter = [] {
        return AudioPlayer ? AudioPlayer->GetSupportedFilesFilter() : std::string();
    };
    adding_->busy = statusBar_.get();
    edit_->busy = statusBar_.get();
    edit_->onPasteEnabled = [this](bool on) { toolBar_->SetPasteEnabled(on); };
    toolBar_->runCommand = [this](lib::LibraryCommand c) { RunToolCommand(c); };
    toolBar_->refreshList = [this] {
        if (list_ && list_->ShownNode()) list_->ShowNode(list_->ShownNode(), true);
    };
    toolBar_->commandAvailable = [this](lib::LibraryCommand c) { return ToolCommandEnabled(c); };
    statusBar_->updatePlayingNode = [this] { tree_->UpdatePlayingNode(); };
    statusBar_->showPlayingNode = [this] { tree_->ShowPlayingNode(); };
    // The tool bar's commands act on the tree's selection; the property
    // list shows it.
    tree_->SetOnChange([this](TCoveredTreeView&, HTREEITEM node) {
        // The list moved the tree's selection to what it shows already.
        if (treeChangeSuppressed_) return;
        if (toolBar_->Built()) toolBar_->UpdateEnabled();
        if (node && properties_) properties_->ShowNode(node, false);
        // Linked, or with nothing shown yet, the element list shows the selection.
        if (node && list_ && (edit_->state.linked || !list_->ShownNode())) list_->ShowNode(node, true);
    });
    // The tree's keys: the ones both views share, then the library menu's.
    auto menuKey = edit_->onKey;
    edit_->onKey = [this, menuKey](int key, unsigned shift) {
        return ViewKey(key, shift, true) || (menuKey && menuKey(key, shift));
    };
    properties_->onEditProperties = [this](HTREEITEM node, const std::string& row) {
        edit_->state.node = node;
        edit_->ShowProperties(row);
    };
    edit_->onPropertiesChanged = [this](HTREEITEM node) { properties_->ShowNode(node, true); };
    edit_->onRenamed = [this](const std::string& oldPath, const std::string& name) {
        if (statusBar_) statusBar_->RenamePlayingElement(oldPath, name);
    };
    statusBar_->toggleChanged = [this](int code) {
        if (code == kNotifyShuffle)
            toolBar_->UpdateShuffleGlyph();
        else
            toolBar_->UpdateLoopGlyph();
    };
    Arrange();
}

void TPTreeListView::Resize() {
    if (listPanel_) Arrange();
}

void TPTreeListView::Arrange() {
    if (!listPanel_) return;
    layout_ = lib::LayOutPane(Width(), Height(), sizes_);
    Place(*toolBar_, layout_.toolBar);
    Place(*statusBar_, layout_.statusBar);
    Place(*treePanel_, layout_.tree);
    if (tree_)
        SetWindowPos(tree_->Handle(), nullptr, 0, 0, layout_.tree.width, layout_.tree.height, SWP_NOZORDER);
    Place(*treeSplitter_, layout_.treeSplitter);
    Place(*listPanel_, layout_.list);
    Place(*propertySplitter_, layout_.propertySplitter);
    Place(*propertyPanel_, layout_.properties);
    if (properties_)
        SetWindowPos(properties_->Handle(), nullptr, 0, 0, layout_.properties.width,
                     layout_.properties.height, SWP_NOZORDER);
    if (list_)
        SetWindowPos(list_->Handle(), nullptr, 0, 0, layout_.list.width, layout_.list.height, SWP_NOZORDER);
}

void TPTreeListView::ShowNetworkPanel() {
    if (!networkPanel_) {
        networkPanel_ = std::make_unique<TForm3>(vcl::Application ? vcl::Application->MainForm() : nullptr);
        networkPanel_->openApplication = [this](int kind) {
            if (openApplication) openApplication(kind);
        };
    }
    networkPanel_->ShowPanel();
}

void TPTreeListView::RunToolCommand(lib::LibraryCommand command) {
    if (!ToolCommandEnabled(command)) return;
    popup_->Run(command);
}

bool TPTreeListView::ToolCommandEnabled(lib::LibraryCommand command) {
    if (!edit_ || !popup_ || !tree_) return false;
    // The buttons act on the tree's selection, as the tree's menu does.
    edit_->state.source = 0;
    edit_->state.node = TreeView_GetSelection(tree_->Handle());
    // List information is no menu item: it needs a node of the user's own library.
    if (command == lib::LibraryCommand::ListInfo) {
        const HTREEITEM target = edit_->Target();
        return target && tree_->IsNetworkNode(target) == 0 && popup_->Available(command);
    }
    popup_->Prepare();
    const lib::MenuItem* item = lib::FindCommandItem(popup_->Items(), command);
    return item && item->enabled;
}

void TPTreeListView::TogglePart(lib::LibraryCommand command) {
    using C = lib::LibraryCommand;
    if (command == C::LinkedTreeList) {
        edit_->state.linked = !edit_->state.linked;
        try {
            TIOption("TreeSettings", "TreeListLink").SetText(edit_->state.linked ? "Yes" : "No");
        } catch (const zul::OptionsWriteError&) {
            // Options.ini could not be saved: the switch holds for this run.
        }
        const HTREEITEM selected = TreeView_GetSelection(tree_->Handle());
        if (selected && list_ && list_->ShownNode() != selected) list_->ShowNode(selected, false);
        return;
    }
    if (command == C::TreeWindow)
        sizes_ = lib::ToggleTreeWindow(sizes_, layout_, Width());
    else if (command == C::ListWindow)
        sizes_ = lib::ToggleListWindow(sizes_, layout_, Width());
    else if (command == C::PropertiesWindow)
        sizes_ = lib::TogglePropertiesWindow(sizes_, layout_, Height());
    else
        return;
    Arrange();
    SaveSizes();
    if (OnLayoutChange) OnLayoutChange();
}

bool TPTreeListView::ViewKey(int key, unsigned shift, bool fromTree) {
    const unsigned mods = shift & (lib::kShiftKey | lib::kCtrlKey | lib::kAltKey);
    if (key == VK_TAB && mods == 0) {
        const HWND other =
            fromTree ? (list_ ? list_->Handle() : nullptr) : (tree_ ? tree_->Handle() : nullptr);
        if (other && IsWindowVisible(other)) ::SetFocus(other);
        return true;
    }
    if (key == VK_INSERT && mods == lib::kCtrlKey) {
        edit_->CopySelection();
        return true;
    }
    if (key == VK_INSERT && mods == lib::kShiftKey) {
        edit_->Paste();
        return true;
    }
    return false;
}

HTREEITEM TPTreeListView::ListDropTarget(POINT screen, HTREEITEM dragged) const {
    if (!list_ || !tree_ || !dragged || !IsWindowVisible(list_->Handle())) return nullptr;
    RECT area{};
    GetWindowRect(list_->Handle(), &area);
    if (!PtInRect(&area, screen)) return nullptr;
    const HTREEITEM shown = list_->ShownNode();
    // While linked the list shows the tree's selection, the dragged node's
    // own place; nothing moves into its own parent, itself or below itself.
    const int network = shown ? tree_->IsNetworkNode(shown) : -1;
    if (network < 0 || edit_->state.linked || tree_->Parent(dragged) == shown) return nullptr;
    for (HTREEITEM n = shown; n; n = tree_->Parent(n))
        if (n == dragged) return nullptr;
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(list_->Handle(), &hit.pt);
    const int row = ListView_HitTest(list_->Handle(), &hit);
    // Another user's list refuses the node over its rows; its first row and
    // the space below the rows take it for the list shown, which adds
    // nothing from a drop (another user's lists are not written).
    if (network == 1) return row <= 0 ? shown : nullptr;
    // A folder's or list's row takes the node into itself; the ".." row, an
    // element's row and the space below the rows take it into the list shown.
    const int child = row >= 0 ? list_->Rows().ChildOfRow(row) : -1;
    HTREEITEM target = child >= 0 ? tree_->FirstChild(shown) : nullptr;
    for (int i = 0; target && i < child; ++i)
        target = tree_->NextSibling(target);
    if (target && target != dragged && tree_->ShowsChildren(target) && !edit_->IsElement(target))
        return target;
    return shown;
}

void TPTreeListView::SplitterMoved(bool treeSplitter) {
    // A part dragged down to a sliver (under 3 pixels, none at all included)
    // is hidden as its Playlist Options item hides it, so that the item
    // shows it again.
    constexpr int kSliver = 3;
    const lib::PaneSizes before = sizes_;
    if (!treeSplitter && layout_.properties.height < kSliver) {
        sizes_.propertyHeight = 0;
    } else if (treeSplitter && layout_.tree.width < kSliver) {
        sizes_.treeWidth = 0;
        sizes_.listHidden = false;
    } else if (treeSplitter && layout_.list.width < kSliver) {
        sizes_.listHidden = true;
    }
    if (sizes_.propertyHeight != before.propertyHeight || sizes_.treeWidth != before.treeWidth ||
        sizes_.listHidden != before.listHidden)
        Arrange();
    SaveSizes();
    if (OnLayoutChange) OnLayoutChange();
}

void TPTreeListView::ReplaceListView() {
    if (!tree_) return;
    // The old list's worker ends first: it may be waiting for this thread
    // while it holds the mutex.
    if (list_) list_->StopWorker();
    const ListPointerLock lock;
    tree_->SetListView(nullptr);
    if (list_) list_->RemoveCover();
    list_.reset();
    list_ = std::make_unique<TPListView>(listPanel_.get(), *elements_);
    SetWindowPos(list_->Handle(), nullptr, 0, 0, listPanel_->Width(), listPanel_->Height(), SWP_NOZORDER);
    list_->OnExpandNode = [this](HTREEITEM node) { TreeView_Expand(tree_->Handle(), node, TVE_EXPAND); };
    // Linked, the tree selects what the list went to; going up folds the node left.
    list_->OnRowSelectedAfterFill = [this](HTREEITEM shown, HTREEITEM left) {
        if (!edit_ || !edit_->state.linked || !shown || !tree_->Contains(shown)) return;
        treeChangeSuppressed_ = true;
        TreeView_SelectItem(tree_->Handle(), shown);
        if (left && tree_->Contains(left)) TreeView_Expand(tree_->Handle(), left, TVE_COLLAPSE);
        treeChangeSuppressed_ = false;
    };
    list_->OnAddLink = [this] { tree_->AddNetworkLink(); };
    list_->busy = statusBar_.get();
    list_->OnRenamed = [this](const std::string& oldPath, const std::string& caption) {
        if (statusBar_) statusBar_->RenamePlayingElement(oldPath, caption);
    };
    // The tree has the new list show its library root.
    tree_->SetListView(list_.get());
    // The list's keys and right click run the library menu on its selected rows.
    auto listSource = [this] {
        edit_->state.source = 1;
        const auto selected = list_->SelectedNodes();
        edit_->state.node = selected.empty() ? list_->ShownNode() : selected.front();
    };
    list_->OnCommandKey = [this, listSource](int key, unsigned shift) {
        if (!edit_ || !popup_) return false;
        listSource();
        return ViewKey(key, shift, false) || popup_->HandleKey(key, shift);
    };
    list_->OnContextMenu = [this, listSource](int x, int y) {
        if (!edit_ || !popup_) return;
        listSource();
        popup_->Popup(x, y);
    };
    // The row the user selects in the list is the one the property list shows.
    list_->SetOnChange([this](TIListView&, int, TItemChange change) {
        if (change != TItemChange::State || !properties_ || !list_) return;
        if (ListView_GetSelectedCount(list_->Handle()) != 1) return;
        const auto selected = list_->SelectedNodes();
        if (selected.size() == 1) properties_->ShowNode(selected.front(), false);
    });
    // A list filled shows its node's properties.
    list_->OnFilled = [this](TPListView& view) {
        if (properties_ && view.ShownNode()) properties_->ShowNode(view.ShownNode(), false);
    };
}

void TPTreeListView::SetProps(const std::string& lookFile) {
    HandleNeeded();
    ReplaceListView();
    look_ = std::make_unique<TPTreeListViewProps>(lookFile, "");
    const TPTreeListViewProps listLook(lookFile, "ListView");
    sizes_.topArea = !lib::FavoritesOnly(listLook.ControlStyle);
    sizes_.splitters = !lib::FavoritesOnly(listLook.ControlStyle);
    sizes_.toolBar = look_->ToolBarSize != 0;
    sizes_.propertyHeight = look_->PropListSize;
    sizes_.treeWidth = look_->TreeSize;
    const TPTreeListViewProps treeLook(lookFile, "TreeView");
    (void)tree_->SetProps(treeLook);
    statusBar_->CreateContent(treeLook);
    toolBar_->UpdateLook(treeLook);
    if (list_) (void)list_->SetProps(listLook);
    (void)properties_->SetProps(TPTreeListViewProps(lookFile, "PropListView"));
    if (const HTREEITEM root = tree_->LibraryRoot()) {
        if (!TreeView_GetSelection(tree_->Handle())) TreeView_SelectItem(tree_->Handle(), root);
    } else {
        tree_->InitView();
    }
    if (lib::FavoritesOnly(listLook.ControlStyle)) ShowFavoritesOnly();
    for (vcl::TWinControl* part :
         {static_cast<vcl::TWinControl*>(treeSplitter_.get()),
          static_cast<vcl::TWinControl*>(propertySplitter_.get()),
          static_cast<vcl::TWinControl*>(toolBar_.get()), static_cast<vcl::TWinControl*>(statusBar_.get()),
          static_cast<vcl::TWinControl*>(propertyPanel_.get())})
        if (part && part->HandleAllocated()) InvalidateRect(part->GetHandle(), nullptr, TRUE);
    if (lib::AppliesSavedSizes(listLook.ControlStyle)) {
        LoadSizes();
        return;
    }
    Arrange();
}

void TPTreeListView::ShowFavoritesOnly() {
    const HTREEITEM root = tree_->LibraryRoot();
    if (!root) return;
    (void)TPList().EnsureFavoritesLists(tree_.get());
    HTREEITEM favorites = nullptr;
    for (HTREEITEM c = tree_->FirstChild(root); c && !favorites; c = tree_->NextSibling(c))
        if (tree_->Text(c) == kFavoritesListName) favorites = c;
    if (!favorites) return;
    if (!tree_->FirstChild(favorites)) (void)tree_->FillNodeChildren(favorites);
    if (TreeView_GetSelection(tree_->Handle()) == favorites) {
        if (list_) list_->ShowNode(favorites, true);
    } else {
        TreeView_SelectItem(tree_->Handle(), favorites);
        // Not linked, the list keeps what it shows unless it is shown here.
        if (list_ && list_->ShownNode() != favorites) list_->ShowNode(favorites, true);
    }
    // The menu's command node was the old selection's.
    edit_->state.node = nullptr;
    // The list is the pane's first stop for the keyboard.
    SetWindowPos(listPanel_->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TPTreeListView::SaveSizes() {
    try {
        TIOption("TreeSettings", "Area1Height")
            .SetReal(layout_.properties.visible ? layout_.properties.height : 0);
        TIOption("TreeSettings", "PListTreeWidth").SetReal(layout_.tree.visible ? layout_.tree.width : 0);
    } catch (const zul::OptionsWriteError&) {
        // Options.ini could not be saved: the sizes stay as they are on screen.
    }
}

void TPTreeListView::LoadSizes() {
    sizes_.propertyHeight = SavedSize("Area1Height");
    sizes_.treeWidth = SavedSize("PListTreeWidth");
    Arrange();
}
