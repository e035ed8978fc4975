// TPListTree: the tree half of the playlist pane. Two roots: "Root List", the
// user's library as the playlist model keeps it under the Lists folder, and
// "Network", the links to other users from Net.inf with the lists they share.
//
// Nodes are the native tree's items. A library node's item data is its local
// data value (-1: none); a network node's is the TNetNodeData the tree owns.
// Containers show an expansion button from the start and load their children
// on their first expansion or lookup.
//
// Threads: only the main thread (the tree window's) creates, changes or
// deletes nodes. Workers keep node handles across waits and ask
// TDeletedNodes::IsDeleted with the main-thread test before they use one
// again; work that touches nodes goes to the main thread through the tree's
// window (zul::PostCall, or a sent TRunVCL call). Network listings run on a
// worker into plain node records (plist::RemoteTreeNode), which the main
// thread turns into nodes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "audio/play_order.h"
#include "core/util/handle_win.h"
#include "site/scroll/covered_tree_win.h"

class TMFilesBuffer;
class TPList;
class TPListTree;
namespace zul::library {
class EmptyContainerChecks;
class IconFetches;
} // namespace zul::library
namespace plist {
struct RemoteTreeNode;
}

// The data of a network node (the tree owns every one it made).
struct TNetNodeData {
    std::string address;          // a link's Net.inf value; a URL list's URL; else empty
    std::int32_t state = 0;       // 0 link not connected, 1 children to ask for, 2 children present
    TPList* remoteList = nullptr; // the link's connected list (owned by the tree)
    std::string iconPath;
    std::int32_t value = -1;
};

// Every node pointer the tree has removed. A handle counts as deleted only
// while it is not one of the tree's current nodes, so a new node that got a
// freed node's handle is not deleted.
class TDeletedNodes {
  public:
    explicit TDeletedNodes(TPListTree& tree) : tree_(tree) {}
    void AddSubtree(HTREEITEM node, bool skipSelf);
    // onMainThread: the membership test runs on the tree's thread (for workers).
    [[nodiscard]] bool IsDeleted(HTREEITEM node, bool onMainThread) const;
    [[nodiscard]] std::size_t Count() const { return nodes_.size(); }
    // The i-th node recorded (in the order of their deletion).
    [[nodiscard]] HTREEITEM At(std::size_t i) const { return nodes_[i]; }

  private:
    TPListTree& tree_;
    std::vector<HTREEITEM> nodes_;
};

// What the tree asks of the element list view beside it (the pane's list view
// implements it; without one these calls do nothing).
class PListViewLink {
  public:
    virtual ~PListViewLink() = default;
    // Shows the node's contents; forced: also when it shows that node already.
    virtual void ShowNode(HTREEITEM node, bool forced) = 0;
    // Shows the node and expands it once its worker has loaded it.
    virtual void ShowNodeThenExpand(HTREEITEM node) = 0;
    [[nodiscard]] virtual HTREEITEM ShownNode() const = 0;
    [[nodiscard]] virtual bool HasPendingAction() const = 0;
    // The playing mark moved (the list view marks its own row).
    virtual void PlayingNodeChanged(HTREEITEM node) = 0;
    // The node's text or play length changed: its row, when shown, follows.
    virtual void NodeChanged(HTREEITEM /*node*/) {}
    // The node's picture changed: its row, when shown, follows.
    virtual void NodeImageChanged(HTREEITEM /*node*/) {}
    // Shows the node (forced) and then selects the row of its child at index.
    virtual void ShowNodeAndSelectChild(HTREEITEM node, int /*childIndex*/) { ShowNode(node, true); }
    // Rows carry play lengths in a column of their own.
    [[nodiscard]] virtual bool ReportStyle() const { return false; }
    // The node and its subtree are about to go (null: every node).
    virtual void NodeDeleting(HTREEITEM /*node*/) {}
};

class TPListTree : public TCoveredTreeView, public zul::audio::PlayTree {
  public:
    static constexpr const char* kLibraryRootText = "Root List";
    static constexpr const char* kNetworkRootText = "Network";
    static constexpr const char* kAddLinkText = "Add Link";

    // owner: the pane's panel; the tree takes its size.
    explicit TPListTree(vcl::TWinControl* owner);
    ~TPListTree() override;

    // Builds the two roots, fills and expands the library root, loads the links.
    void InitView() override;
    // The look: the base's part (colours, plus and minus pictures, scroll
    // bars), then the node pictures of the look's TreeIcons collection.
    int SetProps(const TPTreeListViewProps& props);
    // No TreeIcons collection in the look: the nodes show no pictures.
    [[nodiscard]] bool PicturesHidden() const { return picturesHidden_; }
    void SetListView(PListViewLink* view);
    // Loads the children of a library node: 1 when it had children already, else 0.
    // With pictures shown each child shows its own icon; without one a
    // container shows the folder picture, or the empty one when it has no
    // entries, and an element the element picture. Whether a container is
    // empty is found on a worker: such containers show the folder picture
    // until its answer comes (a few ms per container).
    int FillNodeChildren(HTREEITEM node);
    // Every empty-container check asked for so far has been answered and shown.
    [[nodiscard]] bool EmptyChecksDone();
    // The image index of an icon file (".bmp" or ".ico"), loaded into the
    // tree's image list once: 4 while pictures are hidden, and for an icon that
    // is not loaded yet (one on a network drive, or another user's that the
    // network cache does not hold, while noFetch); -1 for no name or one that
    // cannot be read. Without noFetch another user's icon is fetched on the
    // icon worker: 4 until it arrives, when the network nodes waiting for it
    // (showing 4 with it as their icon path) show it; a failed fetch gives
    // them their default picture, and the icon then answers -1 without being
    // fetched again.
    int GetIconImageIndex(const std::string& name, bool noFetch);
    // Every icon fetch asked for so far has ended and its outcome is shown.
    [[nodiscard]] bool IconFetchesIdle();
    // Where fetched icons are kept (the network cache of the process's file
    // buffer; none: they are not kept beyond the tree).
    static void SetFilesBufferSource(std::function<TMFilesBuffer*()> source);
    // Loads the icons of a node and of its children still showing the
    // icon-pending picture.
    void RefreshNodeIcons(HTREEITEM node);
    // The icon files loaded so far; entry i is image i + 5.
    [[nodiscard]] const std::vector<std::string>& IconCache() const { return iconCache_; }
    // Shows a folder or list just made under the library root: a root whose
    // children are not loaded yet loads them all (the new one among them);
    // otherwise the node is added unless one of that name is there. The node,
    // or null without a library root.
    HTREEITEM AddLibraryRootChild(const std::string& name, int image);
    // The node of a library path under "Root List" (loading on the way), or null.
    HTREEITEM FindNodeByPath(const std::string& path);
    // The node's library path (".\Network\..." for network nodes).
    [[nodiscard]] std::string GetNodePath(HTREEITEM node) const;
    // -1 being deleted, 1 under "Network", 0 otherwise.
    [[nodiscard]] int IsNetworkNode(HTREEITEM node) const;
    // The same for a worker thread: the test runs on the tree's thread.
    [[nodiscard]] bool IsNetworkNodeSynchronized(HTREEITEM node);
    [[nodiscard]] TDeletedNodes& DeletedNodes() { return deleted_; }
    // Removes a node or only its children, recording them as deleted first.
    void DeleteNode(HTREEITEM node);
    void DeleteChildren(HTREEITEM node);
    // Removes an element from its list and the tree: -2 when the node is
    // being deleted (or is not the tree's), -1 without a parent, 0 when
    // removed. A list view showing the parent shows it again.
    int RemoveElementNode(HTREEITEM node);
    // The same from a worker thread (the download threads): run on the
    // tree's thread, which the caller waits for.
    int RemoveElementNodeSynchronized(HTREEITEM node);

    // The playing mark follows what the player plays; the source answers the
    // playing node (null: none).
    void SetPlayingNodeSource(std::function<HTREEITEM()> source) { playingSource_ = std::move(source); }
    void UpdatePlayingNode();
    // Selects the list that holds the playing element and has the element
    // list show it with the element's row selected (a click on the status
    // bar right of the time).
    void ShowPlayingNode();
    // An element was played and the player found its title or play length:
    // the node takes the new name (when not empty) and, while lengths are
    // shown, a local node keeps the length (ms) as its data; the element
    // list's row follows.
    void ElementPlayed(HTREEITEM node, const std::string& newName, std::int32_t lengthMs, bool network);
    void SetNodeText(HTREEITEM node, const std::string& text);
    void SetNodeData(HTREEITEM node, std::intptr_t data);
    // Plays a node (a double click, Enter); the default does nothing.
    void SetOnPlayNode(std::function<void(HTREEITEM)> play) { onPlay_ = std::move(play); }
    [[nodiscard]] bool CanPlay() const { return onPlay_ != nullptr; }
    void PlayNode(HTREEITEM node) {
        if (onPlay_ && node) onPlay_(node);
    }
    // The "Add Link" node was used (double click, expansion); without a
    // handler the add-link dialog opens.
    void SetOnAddLink(std::function<void()> addLink) { onAddLink_ = std::move(addLink); }

    // Net.inf [Network Links] as nodes under "Network".
    void LoadNetworkLinks(HTREEITEM networkRoot);
    // Stores name = address in Net.inf [Network Links]; a name that has an
    // address already is replaced only when the user agrees. False when
    // nothing was written (refused, or the file could not be saved).
    bool WriteNetworkLink(const std::string& name, const std::string& address);
    // A node for a new link under "Network", expandable, with its address; a
    // link of that name already there takes the address and is refreshed.
    HTREEITEM AddNetworkLinkNode(const std::string& name, const std::string& address);
    // Before another user's node is copied into the library: when Net.inf has
    // no address for the node's user, the user's link is written with the
    // address of the link the node lies under, so the copies keep a way to
    // their user. Nothing for a node of the user's own library.
    void EnsureLinkForNode(HTREEITEM node);
    // The Add Network Link command: the add-link dialog, run modally; what it
    // adds appears under "Network".
    void AddNetworkLink();
    // Loads a network node's children: a link connects to its user and gets
    // the user's shared lists, a remote folder asks for its listing (a
    // protected share asks for its password). The network work runs on the
    // calling thread (a worker); the nodes are made on the tree's thread.
    // done: the node's children are there and carry their data.
    void ExpandNetworkNode(HTREEITEM node, int level, bool& done);
    // Loads a network node's children on the tree's own worker: an earlier
    // expansion under way is stopped. done, when given, runs on the tree's
    // thread once the worker ended.
    void ExpandNetworkNodeLater(HTREEITEM node, std::function<void()> done = nullptr);
    // Set: the network operation under way gives up at its next wait.
    void SetStopFlag(bool stop);
    [[nodiscard]] bool StopFlag() const { return stopFlag_; }
    // The operations lock: the named event "Threads_CanDoneOperations"
    // (auto-reset, made signalled). The pane's view workers (the element
    // list's fills, the property list's refreshes) hold it while they walk the
    // tree's nodes, so one runs at a time; the tree itself never waits on it.
    [[nodiscard]] HANDLE OperationsLock() const { return operationsLock_; }
    // How many of those workers run: the views add one when a worker starts
    // and take it off when it ends (main thread), and start no new one while
    // it is above 0.
    [[nodiscard]] int WorkerCount() const { return workerCount_; }
    void AddWorkers(int delta) { workerCount_ += delta; }
    // Gives a network node without a remote list its ancestors' address and list.
    bool InheritNetNodeData(HTREEITEM node);
    // Forgets a link's connection and children, so its next expansion connects anew.
    void RefreshNetworkLink(HTREEITEM link);
    // The links' connected lists (one per expanded link).
    [[nodiscard]] std::size_t RemoteListCount() const { return remoteLists_.size(); }

    [[nodiscard]] HTREEITEM LibraryRoot() const { return libraryRoot_; }
    [[nodiscard]] HTREEITEM NetworkRoot() const { return networkRoot_; }
    [[nodiscard]] HTREEITEM Parent(HTREEITEM node) const;
    [[nodiscard]] HTREEITEM FirstChild(HTREEITEM node) const;
    [[nodiscard]] HTREEITEM NextSibling(HTREEITEM node) const;
    [[nodiscard]] std::string Text(HTREEITEM node) const;
    [[nodiscard]] int Image(HTREEITEM node) const;
    [[nodiscard]] bool ShowsChildren(HTREEITEM node) const; // the expansion button
    [[nodiscard]] std::intptr_t Data(HTREEITEM node) const;
    [[nodiscard]] TNetNodeData* NetData(HTREEITEM node) const;
    // True while node is one of the tree's items (main thread).
    [[nodiscard]] bool Contains(HTREEITEM node) const;
    [[nodiscard]] int Level(HTREEITEM node) const;

    // zul::audio::PlayTree: the tree as the play order walks it (main thread).
    int NodeCount() override;
    zul::audio::PlayNode NodeAt(int position) override;
    int PositionOf(zul::audio::PlayNode node) override;
    int Level(zul::audio::PlayNode node) override { return Level(Item(node)); }
    zul::audio::PlayNode Parent(zul::audio::PlayNode node) override { return Ref(Parent(Item(node))); }
    int ChildCount(zul::audio::PlayNode node) override;
    zul::audio::PlayNode ChildAt(zul::audio::PlayNode node, int index) override;
    bool IsContainer(zul::audio::PlayNode node) override { return ShowsChildren(Item(node)); }
    zul::audio::PlayNodeProbe Probe(zul::audio::PlayNode node) override;
    bool IsNetwork(zul::audio::PlayNode node) override { return IsNetworkNode(Item(node)) == 1; }
    bool IsDeleted(zul::audio::PlayNode node) override { return deleted_.IsDeleted(Item(node), false); }
    void FillChildren(zul::audio::PlayNode node) override { (void)FillNodeChildren(Item(node)); }
    static HTREEITEM Item(zul::audio::PlayNode n) { return reinterpret_cast<HTREEITEM>(n); }
    static zul::audio::PlayNode Ref(HTREEITEM n) { return reinterpret_cast<zul::audio::PlayNode>(n); }

  protected:
    HTREEITEM AddChild(HTREEITEM parent, const std::string& text, int image, std::intptr_t data,
                       bool expandable);

  private:
    // Runs f on the tree's thread and waits for it (directly on that thread).
    void RunOnTreeThread(const std::function<void()>& f);
    void AddLinkRequested();
    // Makes the children of node from the listing (main thread); nested
    // entries that came whole are made with their children.
    void AddRemoteChildren(HTREEITEM node, const plist::RemoteTreeNode& listing, const TNetNodeData& parent);
    TNetNodeData* NewNetData();
    void JoinNetWorker();
    // Shows the empty picture on the containers a check found empty, unless
    // they were deleted since the check was asked for (deletedMark: the
    // deleted nodes' count then) or show another picture by now.
    void ShowEmptyContainers(std::size_t deletedMark, const std::vector<HTREEITEM>& empty);

    static LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnTreeMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    void Expanding(HTREEITEM node, bool& allow);
    void Activate(HTREEITEM node);
    void SetRedraw(bool on);
    void SetNodeImage(HTREEITEM node, int image);
    // The image of an icon name in the icon cache, or -1.
    [[nodiscard]] int IconCacheIndex(const std::string& name) const;
    // Adds the picture in file, of kind "BMP" or "ICO", to the image list and
    // its name to the icon cache: its image, or -1.
    int LoadIconFile(const std::string& file, const std::string& kind, const std::string& cacheName);
    // Asks the icon worker for another user's icon: false when it failed before.
    bool FetchIcon(const std::string& name);
    // A fetch ended (file empty: it failed): the waiting nodes follow.
    void IconFetched(const std::string& name, const std::string& file);
    // TVM_GETITEM of the item given in item.hItem (none: false).
    bool GetItem(TVITEMA& item) const;
    void Flatten(std::vector<HTREEITEM>& out) const;
    // Folder, open folder, empty folder, element and icon-pending pictures
    // taken by name from the collection into the tree's image list.
    void LoadNodePictures(const std::string& collection);

    TDeletedNodes deleted_;
    // The look's font (none: the tree's own).
    UniqueFont font_;
    bool picturesHidden_ = true;
    // The node pictures' image list (the tree's while pictures are shown).
    HIMAGELIST images_ = nullptr;
    std::vector<std::string> iconCache_;
    PListViewLink* listView_ = nullptr;
    HTREEITEM libraryRoot_ = nullptr;
    HTREEITEM networkRoot_ = nullptr;
    HTREEITEM markedNode_ = nullptr;
    bool doubleClickSeen_ = false;
    bool expandingByProgram_ = false;
    std::string netInfPath_;
    std::vector<std::unique_ptr<TNetNodeData>> netNodeData_;
    std::unordered_set<const TNetNodeData*> netDataSet_;
    std::vector<std::unique_ptr<TPList>> remoteLists_;
    // The list of the network operation under way, for the stop flag.
    std::mutex netListMutex_;
    TPList* currentNetList_ = nullptr;
    std::atomic<bool> stopFlag_{false};
    HANDLE operationsLock_ = nullptr;
    int workerCount_ = 0;
    struct UrlNode {
        HTREEITEM node;
        std::string url;
    };
    std::vector<UrlNode> urlNodes_;
    std::unique_ptr<zul::library::EmptyContainerChecks> emptyChecks_;
    // Answers posted to the tree's window and not yet shown.
    std::atomic<int> emptyAnswersInFlight_{0};
    struct IconTransfer;
    std::shared_ptr<IconTransfer> iconTransfer_;
    std::unique_ptr<zul::library::IconFetches> iconFetches_;
    std::atomic<int> iconAnswersInFlight_{0};
    std::thread netWorker_;
    std::atomic<bool> netWorkerDone_{true};
    std::function<HTREEITEM()> playingSource_;
    std::function<void(HTREEITEM)> onPlay_;
    std::function<void()> onAddLink_;
    // The flat node list of the last walk step, valid until the tree changes.
    std::vector<HTREEITEM> flat_;
    bool flatValid_ = false;
};
