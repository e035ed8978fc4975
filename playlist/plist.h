// The playlist library model: one TPList is one node of the library tree below
// Lists (a folder, a list file, an element, the user's own shared lists, or a
// node of another user's lists or of a web/FTP folder), built from a path and a
// load mode. Nodes are short-lived values owned by whoever builds them.
//
// Load modes (local branch / network branch):
//   0 every entry with Path, Image, HTML, Icon   / mirror, then as local
//   1 probe: at most the first entry             / own connection, whole remote contents
//   2 classify only                              / kind from the peer
//   3 names only, no elements                    / mirror, then as local
//   4 the node's own properties                  / properties from the peer
//   5 folder names only                          / mirror, then as local
//   6 as 0                                       / only empties the mirror folder
//   7 as 0                                       / own connection, whole remote contents
//   8 entries with Icon (list entries also Path) / mirror, then as local
//   9 as 8 plus AdvProp                          / mirror, then as local
#pragma once

#include "playlist/list_format.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class TPListTree; // the library tree of the views; only passed through here
class TPList;
namespace zul::net {
class TIMapedMemStream;
}

namespace plist {
// The client side of the peer protocol, installed by the network layer. Without
// one every network step fails and the node's kind is -1.
class PeerLink {
  public:
    virtual ~PeerLink() = default;
    virtual bool ConnectToUser(TPList& node, const std::string& address, TPListTree* tree,
                               const std::string& user) = 0;
    virtual int OpenNetworkPath(TPList& node, const std::string& path, TPListTree* tree) = 0;
    virtual int GetRemoteKind(TPList& node, const std::string& remainder) = 0;
    virtual int GetRemoteProperties(TPList& node, const std::string& remainder) = 0;
    virtual int LoadRemoteContents(TPList& node, const std::string& remainder) = 0;
    virtual int MirrorRemoteList(TPList& node, const std::string& folder, const std::string& remainder) = 0;
    virtual int DownloadElementFiles(TPList& node, const std::string& dataFolder) = 0;
    virtual void Disconnect(TPList& node) = 0;
    // Fetches a file another user shares (".\Network\" + link + "\" + path)
    // into the stream; 0 done, 1 the stream was stopped, -1 failure.
    virtual int DownloadListFile(TPList&, const std::string&, zul::net::TIMapedMemStream&, TPListTree*,
                                 const std::string*) {
        return -1;
    }
};

// What a node keeps of its connection; owned by the node, made by the peer link.
class PeerConnection {
  public:
    virtual ~PeerConnection() = default;
    // Every wait of the connection ends (by an exception) while the flag is set.
    virtual void SetStop(bool stop) = 0;
    // The tree that shows the connection's status from now on (may be null).
    virtual void SetStatusTree(TPListTree* tree) = 0;
};
void SetPeerLink(PeerLink* link);
[[nodiscard]] PeerLink* GetPeerLink();

// ".\Network\" + link + "\" + rest: the link name, and the path inside that
// user's lists (the whole text for a URL).
[[nodiscard]] std::string NetworkPathUser(const std::string& path);
[[nodiscard]] std::string NetworkPathRemainder(const std::string& path);
// The name a web or FTP location gets in the library: the last part of its
// path, else its host (without the port); empty when it has neither.
[[nodiscard]] std::string UrlEntryName(const std::string& url);
// Finishes or undoes the conversions of list files into folders that a crash
// cut short in this folder (cheap when there are none); run whenever a
// folder is loaded.
void RecoverListConversions(const std::string& folder);
} // namespace plist

using TStringList = std::vector<std::string>;

enum : int { kKindFailure = -1, kKindFolder = 0, kKindList = 1, kKindElement = 2, kKindUnclassified = 3 };

class TPList {
  public:
    // The context node of the operations that read no node state.
    TPList();
    TPList(const std::string& path, std::uint8_t shuffle, std::int8_t initialKind, std::int8_t loadMode,
           TPListTree* ownerTree = nullptr, const std::string* peerAddress = nullptr);
    ~TPList();
    // What the full constructor does, on a list made empty: another thread
    // can then reach the list (SetStopFlag) while it is read.
    void Open(const std::string& path, std::uint8_t shuffle, std::int8_t initialKind, std::int8_t loadMode,
              TPListTree* ownerTree = nullptr, const std::string* peerAddress = nullptr);
    TPList(const TPList&) = delete;
    TPList& operator=(const TPList&) = delete;

    // --- node and element ---
    static std::string GetProgramDir();
    static std::string GetListsDir();
    // The owner tree shows this node's status; a standing connection takes it on too.
    void SetOwnerTree(TPListTree* tree) {
        ownerTree = tree;
        if (const auto c = std::atomic_load(&peerConnection)) c->SetStatusTree(tree);
    }
    [[nodiscard]] int GetChildKind(int n) const { return n < static_cast<int>(folderNames.size()) ? 0 : 2; }
    [[nodiscard]] int GetKind() const { return kind; }
    [[nodiscard]] const std::string& GetPath() const { return path; }
    [[nodiscard]] const TStringList& GetFolderNames() const { return folderNames; }
    [[nodiscard]] const TStringList& GetListNames() const { return listNames; }
    [[nodiscard]] bool HasChildren() const { return !folderNames.empty() || !listNames.empty(); }
    // Called from another thread while the node's own thread may be replacing
    // the connection or opening the list through a connection of its own.
    void SetStopFlag(bool stop);

    // --- paths and list files ---
    [[nodiscard]] static int GetPathKind(const std::string& path);
    // chain[0] is the tree's root text, chain[k] the node at level k; the node is chain.back().
    [[nodiscard]] static std::string TreePathToFilePath(std::span<const std::string> chain, int level);
    static int ReadListSectionValues(const std::string& file, TStringList& names);

    // --- contents and play order ---
    void BuildPlayOrder();
    [[nodiscard]] int NextContentElement(TPListElem& elem);
    [[nodiscard]] int GetNextElement(TPListElem& elem);
    [[nodiscard]] int GetPrevElement(TPListElem& elem);
    [[nodiscard]] int GetElementAt(int n, TPListElem& elem) const;
    void DeleteElement(int n);
    void DeleteElementByName(const std::string& name, int kindFilter);
    void DeleteAll();
    [[nodiscard]] int SaveContents(const TStringList* removedChildren, const TStringList* removedElements,
                                   const std::vector<TPListElem>* describe);
    // Copies this folder or list file into target (a folder or list file).
    // true when the copy was made; newName holds the name it got.
    bool CopyListInto(TPList& target, std::string& newName, bool downloadFiles,
                      const std::string* peerAddress);

    // --- folder walks ---
    [[nodiscard]] bool CopyFolderTree(const std::string& source, const std::string& target);
    [[nodiscard]] int DeleteFolderTree(const std::string& folder, bool top);

    // --- creating entries ---
    [[nodiscard]] int CreateChild(std::string& name, bool unique, bool listInFolder);
    [[nodiscard]] int CreateSubFolder(std::string& name, bool unique, bool listInFolder);
    [[nodiscard]] int AddElement(TPListElem& elem, int copyFiles);

    // --- special lists ---
    [[nodiscard]] bool EnsureFavoritesLists(TPListTree* tree);
    [[nodiscard]] bool EnsureDownloadLists(TPListTree* tree);

    // --- renaming, reordering, properties ---
    [[nodiscard]] int Rename(std::string& newName);
    void UpdateFromElement(TPListElem& elem, bool copyFiles);
    [[nodiscard]] int StoreProperties(TPListElem& elem, bool copyFiles);
    [[nodiscard]] bool ReorderEntries(const TStringList& names);

    // --- sharing (entries of Net.inf) ---
    [[nodiscard]] bool ShareList(const std::string& fullPath, const std::string& password,
                                 const std::string& comment);
    bool UnshareList(const std::string& fullPath);
    bool RenameSharedList(const std::string& formerPath, const std::string& newPath);
    // 1 shared, 0 not shared (out texts untouched). When the stored password cannot
    // be turned back, locked is set and password is empty: the share is then
    // protected and no password may open it.
    [[nodiscard]] int GetSharedListInfo(const std::string& fullPath, std::string& password,
                                        std::string& comment, bool& locked);

    // --- network node (the peer client fills these through plist::PeerLink) ---
    [[nodiscard]] bool ConnectToUser(const std::string& address, TPListTree* tree, const std::string& user);
    [[nodiscard]] int OpenNetworkPath(const std::string& netPath, TPListTree* tree);
    void Disconnect();
    // Fetches a file of another user into the stream (see plist::PeerLink).
    [[nodiscard]] int DownloadListFile(const std::string& location, zul::net::TIMapedMemStream& stream,
                                       TPListTree* tree, const std::string* address);

    // Members, in the order of the model.
    std::int32_t removalDepth = 0;
    std::string path;
    std::int32_t kind = kKindUnclassified;
    std::uint8_t shuffleFlag = 0;
    std::uint8_t loopFlag = 0;
    std::int32_t remoteFlag = 0;
    std::string networkPath;
    std::vector<TPListElem> elements;
    std::uint8_t stopFlag = 0;
    TPListTree* ownerTree = nullptr;
    std::string Path, Image, HTML, Icon;
    TAdvProp AdvProp;
    TStringList folderNames;
    TStringList listNames;
    std::unique_ptr<TPList> contentWalker;
    std::int32_t contentCursor = 0;
    std::vector<TPListElem> playOrder;
    std::int32_t playCount = 0;
    std::int32_t playCursor = 0;
    bool connected = false; // the peer link holds a connection for this node
    std::string peerAddress;
    std::string peerProgramFolder, peerDataFolder;
    std::shared_ptr<plist::PeerConnection> peerConnection;

  private:
    // The connection a network opening reads through, which the stop flag
    // reaches too while the opening runs.
    std::mutex stopRelayMutex_;
    TPList* stopRelay_ = nullptr;

    void InitMembers();
    void LoadLocal(int mode);
    void LoadNetwork(int mode, const std::string* address);
    void LoadSharedListsNode();
    void ReadOwnProperties();
    void LoadFolder(int mode);
    void LoadListFile(int mode);
    void LoadListEntries(const std::string& file, int mode);
    bool DeleteChildFromDisk(const std::string& name);
};

// Element helpers of the views.
void LoadElementProperties(TPListElem& elem);
void SaveElementProperties(TPListElem& elem, std::string* newName);
[[nodiscard]] std::string ElementCaption(const TPListElem& elem, bool withList);

[[nodiscard]] bool IsNetworkPath(const std::string& path);
[[nodiscard]] std::string GetDataFilesDir(const std::string& listPath);
// The file that holds the elements of a list path: the list file itself, or a
// folder's own list file.
[[nodiscard]] std::string ElementListFile(const std::string& listPath);
// 1 written, 0 nothing written (the file could not be saved).
[[nodiscard]] int WriteListSection(const std::string& file, const TStringList& names,
                                   const TStringList* erase, const std::vector<TPListElem>* elems);
// Turns a list file into a folder of the same name whose own list holds the
// list's elements; a crash at any step is finished or undone by the next
// RecoverListConversions of the parent folder.
[[nodiscard]] bool ConvertListFileToFolder(const std::string& listPath);
[[nodiscard]] std::string MakeFreeTargetName(const std::string& sourceFile, const std::string& targetFolder);
bool ListFolderFiles(const std::string& folder, bool descend, TStringList& out);
bool ListFolderEntries(const std::string& folder, TStringList& out);

// Network links of Net.inf.
[[nodiscard]] std::string GetNetworkLinkAddress(const std::string& linkName);
bool AddNetworkLink(const std::string& linkName, const std::string& address);
bool RenameNetworkLink(const std::string& formerName, const std::string& newName);
bool RemoveNetworkLink(const std::string& linkName);
