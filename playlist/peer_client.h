// The client side of the peer protocol: a node of another user's lists talks to
// that user's ZULServer over a PeerChannel (a connected socket, direct or through
// SOCKS5). Connection set-up with name-server look-ups, node kinds, properties
// and contents, the shared-list browser with protected shares, the structure
// mirror into the library, and block-wise file fetching into a sparse stream.
//
// Everything a peer sends is read by the protocol's codecs (protocol/) and
// checked before it is used: texts are 1..65536 bytes and NUL-terminated,
// counts are bounded, element blocks must parse whole, file blocks must lie
// inside the file (net/peer_read), and the structure stream is bounded by its
// announced size and a nesting limit. Names from a peer become file names only
// after the library's own name checks, always below the target folder.
#pragma once

#include "net/peer_read.h"
#include "playlist/plist.h"
#include "playlist/tree_pictures.h"
#include "protocol/wire.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plist {

inline constexpr int kPeerPort = peer::kDefaultPort;
// SO_RCVBUF of a file transfer: three blocks, so the server's unasked run fills it.
inline constexpr int kFileReceiveBuffer = 60000;
// A web folder's "sub-folders" are the pages it links to, which may link back
// or lead anywhere: its mirror follows them this deep, and mirrors this many
// folders at most, each once.
inline constexpr int kMaxUrlMirrorDepth = 8;
inline constexpr std::size_t kMaxUrlMirrorFolders = 256;

// One client connection. Send and receive (zul::net::PeerChannel) move exactly
// n bytes and answer n, or -1 on a socket error or after 60 s without
// progress; a stop request makes a pending call throw (the socket layer's
// cancel exception), which the client lets pass after freeing what it holds.
class PeerChannel : public zul::net::PeerChannel {
  public:
    // false when already connected, refused or unreachable.
    [[nodiscard]] virtual bool Connect(const std::string& host, int port) = 0;
    virtual void Disconnect() = 0;
    [[nodiscard]] virtual bool Connected() const = 0;
    // Bytes waiting; negative when the connection failed.
    [[nodiscard]] virtual int GetReceiveLength() = 0;
    virtual void SetStop(bool stop) = 0;
    // SO_RCVBUF and SO_OOBINLINE of the file command.
    [[nodiscard]] virtual bool SetTransferOptions(int receiveBuffer, bool oobInline) = 0;
    // The host of the last Connect.
    [[nodiscard]] virtual std::string LastHost() const = 0;
    // The tree that shows transfer status from now on; a channel without a
    // status display ignores it.
    virtual void SetStatusTree(TPListTree*) {}
};

// The entries of one web page or FTP folder, as the internet client lists them.
struct UrlListing {
    std::vector<std::string> folderUrls, folderNames, fileUrls, fileNames;
};

// The internet client of a node whose address is a web or FTP folder (a URL
// list): it answers the questions a peer's server would, from the listings.
class UrlFolderClient {
  public:
    virtual ~UrlFolderClient() = default;
    // The folder the client was made for, ending in "/".
    [[nodiscard]] virtual std::string BaseUrl() const = 0;
    // A path below the base ("\" or "/" separated) as a URL.
    [[nodiscard]] virtual std::string MakeFullUrl(const std::string& path) const = 0;
    // 1 folder (or page), 2 file.
    [[nodiscard]] virtual int GetListType(const std::string& path) = 0;
    // 0 when answered: text1 the entry's location when it is a file, text2 its page.
    [[nodiscard]] virtual int GetListProperties(const std::string& path, std::string& text1,
                                                std::string& text2) = 0;
    // Appends the entries of url; false when the listing failed.
    [[nodiscard]] virtual bool List(const std::string& url, UrlListing& out) = 0;
    // A set flag aborts the running listing (called from another thread).
    virtual void SetStop(bool stop) = 0;
    // Hands finished transfers to the network cache; called before the client goes.
    virtual void Flush() = 0;
    // The tree that shows the client's status from now on; ignored by a client
    // without a status display.
    virtual void SetStatusTree(TPListTree*) {}
};

// What the password dialog of a protected share is told.
struct PasswordRequest {
    std::string location; // ".\Network\" + link + "\" + node path
    std::string comment;  // the share's comment
    std::string host;     // where the password would go
    int port = kPeerPort;
};

struct PeerClientEnv {
    // A new, unconnected channel that shows progress on the tree (may be null).
    std::function<std::unique_ptr<PeerChannel>(TPListTree*)> makeChannel;
    // Options.ini [Personal] Nick.
    std::function<std::string()> ownNick;
    // The password dialog; nullopt when the user cancelled it.
    std::function<std::optional<std::string>(const PasswordRequest&)> askPassword;
    std::function<void(int ms)> sleep;
    // Milliseconds of a steady clock.
    std::function<std::int64_t()> nowMs;
    // Status values of a running file transfer (codes 1 and 2; "host", "length", "perc", "speed").
    std::function<void(int code, bool set)> statusCode;
    std::function<void(const std::string& name, const std::string& value)> statusValue;
    // Download sessions for files of other users and the web: the session key
    // (empty when none can be made), its items, and its start.
    std::function<std::string(const std::string& name, const std::string& base)> addDownloadSession;
    std::function<void(const std::string& session, const std::string& target, const std::string& source,
                       const std::string& listFile, const std::string& section, const std::string& key)>
        addDownloadItem;
    std::function<void(const std::string& session)> startDownloadSession;
    // The internet client of a web or FTP folder; none: such links fail.
    std::function<std::unique_ptr<UrlFolderClient>(const std::string& url, TPListTree* tree)> makeUrlClient;
    // Shows text on the tree's busy indicator until the returned handle goes;
    // none: no indicator.
    std::function<std::shared_ptr<void>(TPListTree* tree, const std::string& text)> showBusy;
    // The port users' servers and name servers listen on; tests on loopback
    // name one of their own.
    int peerPort = kPeerPort;
};

// What a caller of PeerClient::FetchFile follows of a file transfer: the file's
// total size before any block is asked for, and each block once it is written.
// Either answering false ends the transfer (the end pair is still sent).
struct FileTransferHooks {
    std::function<bool(std::int32_t total)> total;
    std::function<bool(std::int32_t offset, std::int32_t length)> block;
};

// One node of the network part of the library tree, as the browser fills it.
struct RemoteTreeNode {
    std::string name;
    bool expandable = false;
    int image = -1;       // a TreePicture: folder or list, or element (a file)
    bool hasData = false; // carries network node data (listed by command 4 when expanded)
    std::string iconLocation;
    int iconNumber = -1;
    std::string url; // the entry's location in a web or FTP folder
    std::vector<RemoteTreeNode> children;
};

// True when one of the sep-separated fields of text equals field exactly.
[[nodiscard]] bool ContainsField(const std::string& text, char sep, const std::string& field);
// "#..." and "$..." of another user's lists expanded with that user's folders.
[[nodiscard]] std::string ExpandPeerPath(const std::string& path, const std::string& programFolder,
                                         const std::string& dataFolder);
// Folds a flat set of "\"-separated shared-list names into folders.
void NestSharedListNodes(RemoteTreeNode& node, bool fold);

class PeerClient final : public PeerLink {
  public:
    explicit PeerClient(PeerClientEnv env);

    bool ConnectToUser(TPList& node, const std::string& address, TPListTree* tree,
                       const std::string& user) override;
    int OpenNetworkPath(TPList& node, const std::string& path, TPListTree* tree) override;
    int GetRemoteKind(TPList& node, const std::string& remainder) override;
    int GetRemoteProperties(TPList& node, const std::string& remainder) override;
    int LoadRemoteContents(TPList& node, const std::string& remainder) override;
    int MirrorRemoteList(TPList& node, const std::string& folder, const std::string& remainder) override;
    int DownloadElementFiles(TPList& node, const std::string& dataFolder) override;
    void Disconnect(TPList& node) override;
    int DownloadListFile(TPList& node, const std::string& location, zul::net::TIMapedMemStream& stream,
                         TPListTree* tree, const std::string* address) override;

    // The file command on node's standing connection: fetches remote (a path in
    // the user's lists) into stream, asking first for the stream's first gap
    // when it does not start at 0. 0 done, 1 stopped (by a hook or the
    // stream), -1 failure. The connection stays open.
    [[nodiscard]] int FetchFile(TPList& node, const std::string& remote, zul::net::TIMapedMemStream& stream,
                                const FileTransferHooks& hooks);
    [[nodiscard]] std::string GetPeerNick(TPList& node);
    // Brings an interrupted exchange back to a clean stream; true when clean.
    [[nodiscard]] bool AbortTransfer(TPList& node);
    [[nodiscard]] bool ResolveUserAddress(TPList& node, std::int32_t id, std::string& host, std::string& nick,
                                          std::int32_t& port);
    [[nodiscard]] bool GetUserInfo(TPList& node, std::string& name, std::string& email, std::string& comment);
    // Command 1 into the user's tree node: 1 filled, 0 failure. A web or FTP
    // folder lists its first level instead (a failed listing leaves it empty).
    [[nodiscard]] int LoadSharedLists(TPList& node, RemoteTreeNode& userNode);
    // Command 4 for the node at nodePath below the user node: 0 listed, 1 password
    // refused, 2 dialog cancelled, -1 failure. A web or FTP folder lists
    // treeNode.url (or the path below its base when that is empty).
    [[nodiscard]] int LoadFolderListing(TPList& node, const std::string& nodePath, RemoteTreeNode& treeNode);
    // Command 24: the other user's program and data-files folders.
    [[nodiscard]] bool FetchServerFolders(TPList& node, std::string& programFolder, std::string& dataFolder);
    // Mirrors the web or FTP folder url into folder under name: sub-folders
    // become folders, files the elements of a list; true when made.
    [[nodiscard]] bool MirrorURLFolder(TPList& node, const std::string& url, const std::string& folder,
                                       const std::string& name);

  private:
    int MirrorUrlLevel(TPList& node, UrlFolderClient& client, const std::string& url,
                       const std::string& folder, const std::string& name, int depth,
                       std::vector<std::string>& seen);
    bool MakeUrlClient(TPList& node, const std::string& url, TPListTree* tree, const std::string& user);

    PeerClientEnv env_;
};

// Writes the structure stream (one node record, whole) into the folder as the
// mirror of userLink's node; 0, or -1 when the stream does not parse, a name was
// refused, no free name was left or a file could not be written.
[[nodiscard]] int WriteMirrorTree(const std::string& folder, const std::vector<std::uint8_t>& stream,
                                  const std::string& userLink, const std::string& programFolder,
                                  const std::string& dataFolder);

} // namespace plist
