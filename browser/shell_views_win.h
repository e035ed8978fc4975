// The shell namespace shown through the shell's own folder interfaces, rooted
// at the desktop: TBrowseTreeView, a tree of folders that lists each level as
// its node expands, and TBrowseListView, the items of one folder. Every item
// is an item-ID list; names are the shell's display names, icons come from
// the system image list and the order is the shell's own comparison.
// TIFilteredListView is the list as the local files panel uses it (several
// items chosen, Backspace goes up a level).
//
// The views know nothing of media: the owner keeps files out through the
// list's OnItemAdd and acts on chosen ones through its events.
//
// Ownership: each item or node carries its ShellItemRec as its data; the
// records belong to the view that made them and live as long as the item or
// node that points to them (a list refill frees the previous folder's
// records, a tree node's records go when its children are deleted).
#pragma once

#include "core/util/handle_win.h"
#include "platform/vcl/vcl_win.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One shown item. The ID lists are shell-allocated and owned by the record.
struct ShellItemRec {
    LPITEMIDLIST AbsoluteID = nullptr; // from the desktop: parent's list + RelativeID
    LPITEMIDLIST RelativeID = nullptr; // relative to the folder that holds it
    std::string Name;                  // display name in its folder
    std::string ParsingName;           // the desktop's parsing name (a full path on disk)
    bool SubFolders = false;           // a folder that reports sub-folders
    bool Folder = false;               // a folder, or reports sub-folders
    std::int32_t Icon = 0;             // small icon in the system image list
    std::int32_t SelectedIcon = 0;     // the same (the closed icon)

    ShellItemRec() = default;
    ~ShellItemRec();
    ShellItemRec(const ShellItemRec&) = delete;
    ShellItemRec& operator=(const ShellItemRec&) = delete;
};

// Item-ID list helpers over the shell allocator.
[[nodiscard]] std::uint32_t IDListSize(LPCITEMIDLIST list);
[[nodiscard]] LPITEMIDLIST NextID(LPCITEMIDLIST list);
[[nodiscard]] LPITEMIDLIST AllocIDList(std::uint32_t size);
[[nodiscard]] LPITEMIDLIST ConcatIDLists(LPCITEMIDLIST parent, LPCITEMIDLIST child);
// Throws the int 1 when the shell allocator cannot be had.
void FreeIDList(LPITEMIDLIST list);

// The order of two items of the folder being enumerated: CompareIDs on it,
// column 0, the low 16 bits of the code as a signed number.
[[nodiscard]] int CompareShellItems(const ShellItemRec& a, const ShellItemRec& b);

// The shell's calls the two views share: names, icons, attribute tests and
// record filling. Failures of the desktop and special-folder calls throw the
// int 1 (the class library's OLE error).
class TShellViewBase {
  public:
    [[nodiscard]] static std::string GetDisplayName(IShellFolder* folder, LPCITEMIDLIST id, bool forParsing);
    [[nodiscard]] static int GetIconIndex(LPCITEMIDLIST id, bool open);
    [[nodiscard]] static bool IsDir(IShellFolder* folder, LPCITEMIDLIST relative);
    [[nodiscard]] static bool HasSubFolders(IShellFolder* folder, LPCITEMIDLIST relative);
    [[nodiscard]] static bool IsFileSystem(IShellFolder* folder, LPCITEMIDLIST relative);

  protected:
    void SetShellInfo(ShellItemRec& rec, LPCITEMIDLIST parent, IShellFolder* folder, LPCITEMIDLIST relative);
    // The desktop's display path (SHGDN_NORMAL) of an absolute list.
    [[nodiscard]] std::string DisplayPathOf(LPCITEMIDLIST absolute);
    // Desktop folder and root ID; throws the int 1 when the shell refuses.
    void AttachDesktop();
    // Lists a folder's items into records, sorted; false when the enumeration
    // did not start. The folder enumerated goes to *enumerated.
    bool EnumerateFolder(LPCITEMIDLIST folderId, DWORD flags, UniqueCom<IShellFolder>& enumerated,
                         std::vector<std::unique_ptr<ShellItemRec>>& out, std::string* parsingPath);

    UniqueCom<IShellFolder> desktop_;
    LPITEMIDLIST rootId_ = nullptr; // the desktop's ID list, freed with the view

    ~TShellViewBase();
};

class TBrowseListView : public vcl::TWinControl, protected TShellViewBase {
  public:
    using BrowseChange = std::function<void(TBrowseListView*, int item, const std::string& displayName,
                                            const std::string& path)>;

    explicit TBrowseListView(vcl::TWinControl* parent);
    ~TBrowseListView() override;

    // Builds the view from the desktop (unless designing without ShowDesigning).
    virtual void Loaded();
    void SetShowDesigning(bool on);
    [[nodiscard]] bool ShowDesigning() const { return showDesigning_; }
    bool designing = false; // the component is on a form being designed

    void CreateTree();
    void CreateRoot(LPCITEMIDLIST root);
    // Shows the folder's items; the item argument is not used.
    void CreateNodes(int item, LPCITEMIDLIST folderId);

    virtual void SetMask(const std::string& mask);
    // The chosen items' parsing names (folders only with includeFolders); the
    // selection is empty afterwards.
    virtual void GetSelected(bool includeFolders, std::vector<std::string>& out);
    virtual void Refresh();
    virtual void SelectAll();
    virtual void Clear();

    [[nodiscard]] std::string GetPath() const { return path_; }
    [[nodiscard]] std::string GetDisplay();
    [[nodiscard]] std::string GetSysPath(int item);
    [[nodiscard]] std::string GetDisplayPath(int item);
    void DestroyItems();

    // Items (main thread).
    [[nodiscard]] int Count();
    [[nodiscard]] ShellItemRec* Record(int item);
    [[nodiscard]] std::string ItemCaption(int item);
    [[nodiscard]] int ItemImage(int item);
    [[nodiscard]] int IndexOfCaption(const std::string& caption);
    [[nodiscard]] std::vector<int> SelectedIndexes();
    void SetSelected(int item, bool on);
    [[nodiscard]] IShellFolder* CurrentFolder() const { return current_.get(); }
    [[nodiscard]] LPCITEMIDLIST CurrentID() const { return currentId_; }
    [[nodiscard]] std::string Mask() const { return mask_; }
    [[nodiscard]] DWORD ViewStyle() const { return viewStyle_; }
    // LVS_ICON, LVS_SMALLICON, LVS_LIST or LVS_REPORT.
    void SetViewStyle(DWORD style);
    bool multiSelect = false;
    bool readOnly = true;
    bool hideSelection = true;

    // The double click and key handlers (the view's own until replaced).
    std::function<void()> OnDblClick;
    std::function<void(WORD key)> OnKeyDown;
    std::function<void(TBrowseListView*, POINT screen)> OnContextPopup;

    std::function<void(TBrowseListView*, HTREEITEM, bool&)> OnBTExpanding; // never raised
    BrowseChange OnBTChange;                                               // never raised
    BrowseChange OnDirChange;
    BrowseChange OnFileSelected;
    std::function<void(TBrowseListView*, const std::string& path, bool& allowAdd)> OnItemAdd;
    std::function<void(TBrowseListView*)> OnFilesSelect;

    // The list's own handlers.
    void OnListDblClick();
    void OnListKeyDown(WORD key);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    bool Notified(const NMHDR& header, LRESULT& result) override;
    [[nodiscard]] bool Editing();
    [[nodiscard]] bool IsFolderItem(const ShellItemRec& rec);
    void SetNodeInfo(int item, ShellItemRec& rec);
    virtual void ItemChanged(const NMLISTVIEW&) {}

    DWORD enumFlags_ = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
    bool showDesigning_ = false;
    std::vector<std::unique_ptr<ShellItemRec>> records_;
    std::string mask_;
    std::string path_;
    UniqueCom<IShellFolder> current_;
    // The folder shown now: a copy of the list handed to CreateNodes, so that
    // a refill freeing the records it came from leaves it valid.
    LPITEMIDLIST currentId_ = nullptr;
    DWORD viewStyle_ = LVS_ICON;
    HIMAGELIST large_ = nullptr, small_ = nullptr;
};

class TBrowseTreeView : public vcl::TWinControl, protected TShellViewBase {
  public:
    using TreeChange = std::function<void(TBrowseTreeView*, HTREEITEM node, const std::string& displayName,
                                          const std::string& path)>;

    explicit TBrowseTreeView(vcl::TWinControl* parent);
    ~TBrowseTreeView() override;

    virtual void Loaded();
    void SetShowDesigning(bool on);
    bool designing = false;

    void CreateTree();
    void CreateRoot(LPCITEMIDLIST root);
    void CreateNodes(HTREEITEM node, LPCITEMIDLIST folderId);
    void Refresh();
    void LevelUp();
    // Opens the path in the tree: true when it reached a folder of it (the
    // deepest one the shell could parse is selected).
    bool SetInitDir(const std::string& path);

    [[nodiscard]] std::string GetPath();
    [[nodiscard]] std::string GetDisplay();
    [[nodiscard]] std::string GetSysPath(HTREEITEM node);
    [[nodiscard]] std::string GetDisplayPath(HTREEITEM node);
    // Frees the records of the node's descendants and deletes them.
    void DestroyItems(HTREEITEM node);
    [[nodiscard]] bool _HasParent(HTREEITEM node);

    // Nodes (main thread).
    [[nodiscard]] HTREEITEM Selected();
    void Select(HTREEITEM node);
    void Expand(HTREEITEM node);
    [[nodiscard]] bool Expanded(HTREEITEM node);
    [[nodiscard]] HTREEITEM Parent(HTREEITEM node);
    [[nodiscard]] HTREEITEM FirstChild(HTREEITEM node);
    [[nodiscard]] HTREEITEM NextSibling(HTREEITEM node);
    [[nodiscard]] HTREEITEM TopItem();
    [[nodiscard]] ShellItemRec* Record(HTREEITEM node);
    [[nodiscard]] std::string Caption(HTREEITEM node);
    [[nodiscard]] HTREEITEM NodeAt(POINT client);
    [[nodiscard]] bool EnumerationFailed() const { return enumFailed_; }
    [[nodiscard]] IShellFolder* LastFolder() const { return last_.get(); }

    std::function<void(TBrowseTreeView*, HTREEITEM, bool&)> OnBTExpanding;
    TreeChange OnBTChange;
    std::function<void(TBrowseTreeView*, POINT screen)> OnContextPopup;
    bool rightClickSelect = false;
    bool hideSelection = true;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    bool Notified(const NMHDR& header, LRESULT& result) override;
    void SetNodeInfo(HTREEITEM node, ShellItemRec& rec);
    HTREEITEM AddNode(HTREEITEM parent, std::unique_ptr<ShellItemRec> rec);
    void OnExpandingEvent(HTREEITEM node, bool& allow);
    void OnChangeEvent(HTREEITEM node);
    void DeleteChildren(HTREEITEM node);

    DWORD enumFlags_ = SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN;
    bool showDesigning_ = false;
    // Every record a node points to, keyed by the record.
    std::unordered_map<ShellItemRec*, std::unique_ptr<ShellItemRec>> records_;
    UniqueCom<IShellFolder> last_;
    bool enumFailed_ = false;
    HIMAGELIST small_ = nullptr;
};

// The list as the local files panel uses it: several items chosen, list
// style, captions editable in place (only the shown text changes), Backspace
// reports ".." through OnDirChange.
class TIFilteredListView : public TBrowseListView {
  public:
    explicit TIFilteredListView(vcl::TWinControl* parent);
    void SetMask(const std::string& mask) override { TBrowseListView::SetMask(mask); }

    std::function<void(TIFilteredListView*, int item)> OnSelChange;
    std::function<void(TIFilteredListView*, int item)> OnItemMouseMove;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void ItemChanged(const NMLISTVIEW& change) override;

  private:
    int hovered_ = -1;
};
