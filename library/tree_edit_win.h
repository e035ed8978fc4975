// The library tree's edit commands: new folder, delete, cut, copy, paste,
// rename, and a node dragged onto a container. Copy and cut fill the node
// clipboard of the process (handles of tree nodes, looked up again when
// pasted); paste copies or moves those nodes' entries in the library and
// makes the nodes anew under the target. When the system clipboard holds
// shell files or the browser's links, paste adds those instead.
//
// The commands act on the command state's node, which the popup menu and the
// views set before a command runs. Main thread only: every node is made and
// removed on the tree's thread.
#pragma once

#include "library/file_adding.h"
#include "library/list_props_form_win.h"
#include "library/pane_busy.h"
#include "library/plist_tree_win.h"
#include "library/tree_adding_win.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The node clipboard: one per process.
struct TNodeClipboard {
    std::vector<HTREEITEM> source;
    TPListTree* sourceTree = nullptr;
    int pasteMode = 1; // 1 copy, 0 move
};
TNodeClipboard& NodeClipboard();

// What the commands read: the popup menu's state.
struct TPListCommandState {
    HTREEITEM node = nullptr; // the node the commands act on
    int source = 0;           // 0 the tree, 1 the element list (its selected rows)
    bool pasteEnabled = false;
    bool linked = false;        // [TreeSettings] TreeListLink
    bool copyDataFiles = false; // [TreeSettings] CopySourceFiles
};

// Target kinds of AddDroppedFiles.
enum : int {
    kDropLastOpened = 0,
    kDropCommandNode = 1,
    kDropCommandNode2 = 2,
    kDropPoint = 4,
    kDropShownNode = 5
};

class TPListTreeEdit {
  public:
    TPListTreeEdit(TPListTree& tree, TreeAdding& adding, PListViewLink* view);
    ~TPListTreeEdit();
    TPListTreeEdit(const TPListTreeEdit&) = delete;
    TPListTreeEdit& operator=(const TPListTreeEdit&) = delete;

    TPListCommandState state;
    // The command node, or null when it is being deleted.
    [[nodiscard]] HTREEITEM Target() const;

    // The element list's selected rows as nodes (source 1); unset: none.
    std::function<std::vector<HTREEITEM>()> listSelection;
    // The pane's busy indicator (null: none), shown while items are deleted.
    zul::library::PaneBusy* busy = nullptr;
    // Follows the paste state (the tool bar's Paste button).
    std::function<void(bool)> onPasteEnabled;
    // A key pressed in the tree (key code, shift bits of library/popup_rules.h);
    // true when it was taken as a command.
    std::function<bool(int key, unsigned shift)> onKey;
    // The context menu asked for at a screen point.
    std::function<void(int x, int y)> onContextMenu;
    // What names added from the clipboard or a drop are judged by: the kinds
    // the players can play and the title options as they are at that moment.
    // Unset: nothing is added.
    std::function<zul::library::AddingContext()> addingContext;

    void NewFolder();
    // Add: on a network node the add-link dialog; on a library node the open
    // dialog (both folder options on, playlists as lists of their own), after
    // which the element list shows the list that received the items.
    void AddItems();
    // Add asks for files only when the adding has an open dialog.
    [[nodiscard]] bool CanAddFiles() const { return adding_.openDialog != nullptr; }
    // Load on the list the element list shows: its rows (all selected by
    // selectAll) deleted, then Add on that list.
    void LoadShownList(const std::function<void()>& selectAll);
    void DeleteSelected();
    void CutSelection();
    void CopySelection();
    void Paste();
    void RenameSelected();
    // Removes the link the command node is (a network node right under
    // "Network") from Net.inf and the tree once the user agreed; the network
    // root is selected then.
    void DeleteNetworkLink();
    // Copies the selection (or the element list's selected rows) into the
    // "Favorites" folder under the library root, without data files.
    void AddToFavorites();
    // The "Favorites" node under the library root; null when the library has none.
    [[nodiscard]] HTREEITEM FavoritesNode() const;
    // The properties dialog of the command node, a node of the user's own
    // library below a root (nothing for any other); row: the property row
    // it opens at (empty: where it was last). On OK the node takes the
    // stored name and its stock picture, and the views show it again.
    void ShowProperties(const std::string& row = {});
    // The property list shows the node again (forced); unset: none.
    std::function<void(HTREEITEM)> onPropertiesChanged;
    // The front player's filter of playable files for the dialog.
    std::function<std::string()> musicFilesFilter;
    // The dialog, once made (kept for later showings).
    [[nodiscard]] TForm4* PropertiesForm() const { return propertiesForm_.get(); }
    // List information: the command node's info document (its HTML property)
    // opened by the shell; nothing for a network node, a node without one or
    // a document the shell would run as a program.
    void ShowListInfo();
    // Opens an info document (unset: the shell's "open" verb).
    std::function<void(const std::string& document)> openDocument;
    // Register me here: registers the user at the name server of the tree's
    // selected network node (the first address found going down its first
    // children); numbered message 17 when that fails. True on success.
    bool RegisterAtSelectedServer();
    // Registers the user at a name server host (the program's registration
    // object); unset: Register me here stays disabled.
    std::function<bool(const std::string& host)> registerAt;
    // The data-files question before other users' nodes are pasted (shown
    // while [TreeSettings] ShowDownloadDataFilesDialog is "Yes"): true when
    // their media files are to be downloaded with them. Unset: not asked.
    std::function<bool()> askDataFiles;
    // Download Link's way to the download manager; a part left unset leaves
    // the command undone.
    struct LinkDownloads {
        // The start-now question: nothing unless answered Yes; true when the
        // user asked to see the download's progress.
        std::function<std::optional<bool>()> askStartNow;
        // The new session's key (empty: none made).
        std::function<std::string(const std::string& name, const std::string& base)> addSession;
        // The list file and element whose property takes the local file once it is there.
        std::function<bool(const std::string& session, const std::string& target, const std::string& source,
                           const std::string& listFile, const std::string& element,
                           const std::string& property)>
            addItem;
        std::function<void(const std::string& session)> startSession;
        // Shows the downloader window on top, where it was.
        std::function<void()> showProgress;
    } linkDownloads;
    [[nodiscard]] bool CanDownloadLinks() const {
        return linkDownloads.askStartNow && linkDownloads.addSession && linkDownloads.addItem &&
               linkDownloads.startSession;
    }
    // Download Link: the command node (or the element list's selected rows)
    // whose Path is another user's file or a URL is downloaded into its
    // list's data folder, one session each; the download manager writes the
    // local file into the element's Path when it is there. Nothing for a
    // root or a network node.
    void DownloadLinkedFiles();

    // What the browser hands over when the user chose links in it.
    struct SelectedUrls {
        int mode = 0; // 0 add to "Last Opened" and play it, 1 download; others do nothing
        std::vector<std::string> links;
        // Parallel to links when given: each link's content type (empty: unknown).
        const std::vector<std::string>* contentTypes = nullptr;
        bool keepStructure = false, recurse = false;
    };
    // 0 when the selection was taken (added and handed to the player, or
    // handed to the download), -1 otherwise.
    int HandleSelectedUrls(const SelectedUrls& selection);
    // Mode 0: the links, with their content types, replace the contents of
    // "Last Opened" (made when missing), which then plays from its start.
    int AddSelectedUrlsToList(const SelectedUrls& selection);
    // Mode 1: the browser's download of links (unset: mode 1 does nothing).
    std::function<void(const std::vector<std::string>& links)> downloadSelectedUrls;

    // Runs a command by the tree-list control's number (0 to 11); false when
    // this program does not carry that command out.
    bool RunCommand(int code);

    // Copies (mode 1) or moves (mode 0) the clipboard's nodes into target.
    void CopyNodesInto(HTREEITEM target, int mode);
    void DeleteItems(const std::vector<HTREEITEM>& items);
    // Makes "New Empty Folder" in the node's container and asks for its name;
    // the new node, or null (none made, or the name question was cancelled).
    HTREEITEM CreateFolderNode(HTREEITEM node);
    // The new name a node gets (the edited handler).
    void NodeEdited(HTREEITEM node, std::string text);
    // A node of the library was renamed: its library path before and its
    // new name (the status bar renames the playing element with it).
    std::function<void(const std::string& oldPath, const std::string& newName)> onRenamed;

    // The system clipboard: true when it holds no shell files and no browser links.
    [[nodiscard]] bool IsClipboardEmpty() const;
    // The shell files and then the browser's links on the system clipboard;
    // none when it cannot be opened.
    [[nodiscard]] std::vector<std::string> ClipboardLocations() const;
    [[nodiscard]] int PasteFromClipboard(int targetKind);
    // Adds shell files (format CF_HDROP; handle a drop or null for the
    // clipboard's) or the browser's links to the target; the target's child
    // count, or -1 when there is no target or it is a network node.
    int AddDroppedFiles(HANDLE handle, int targetKind, UINT format);
    [[nodiscard]] bool ClipboardHasNetworkNodes();
    [[nodiscard]] static UINT BrowserClipboardFormat();

    // A node dragged from the tree may also be dropped on another window
    // (the element list): the node it goes into at a screen point, or null
    // where that window refuses it or is not there. Unset: only the tree
    // takes drops.
    std::function<HTREEITEM(POINT screen, HTREEITEM dragged)> outsideDropTarget;

    [[nodiscard]] bool IsElement(HTREEITEM node) const;
    [[nodiscard]] bool Dragging() const { return dragNode_ != nullptr; }

  private:
    static LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    bool OnTreeMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void SetPasteEnabled(bool on);
    bool FillClipboardFromSelection(bool checkKind);
    HTREEITEM InsertNode(HTREEITEM parent, HTREEITEM after, const std::string& text, int image,
                         std::intptr_t data, bool expandable);
    void SetImage(HTREEITEM node, int image, bool expandable);
    void ShowNode(HTREEITEM node);
    HTREEITEM NodeAtPoint(POINT client) const;
    void EndDrag(bool drop);
    // The drop target at a point of the tree's client area while dragging:
    // a container of the tree there, or what the other window takes.
    HTREEITEM DropTargetAt(POINT client);
    [[nodiscard]] bool IsAncestorOrSelf(HTREEITEM node, HTREEITEM of) const;
    [[nodiscard]] int IndexInParent(HTREEITEM node) const;

    TPListTree& tree_;
    TreeAdding& adding_;
    PListViewLink* view_;
    HWND owner_ = nullptr;
    HTREEITEM dragNode_ = nullptr;
    HTREEITEM dropTarget_ = nullptr;
    bool dropOutside_ = false;
    std::unique_ptr<TForm4> propertiesForm_;
};
