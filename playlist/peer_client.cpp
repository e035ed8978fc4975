#include "playlist/peer_client.h"
#include "core/status_text.h"

#include "net/sparse_stream.h"
#include "net/url_texts.h"
#include "playlist/library_env.h"
#include "playlist/library_fs.h"
#include "playlist/net_inf.h"
#include "playlist/plist_internal.h"
#include "protocol/commands.h"
#include "protocol/file_transfer.h"
#include "protocol/structure.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace plist {

namespace {

constexpr std::string_view kNetPrefix = ".\\Network\\";
constexpr const char* kSharings = ".Sharings";
constexpr int kAbortPollMs = 10;
constexpr int kAbortSilenceMs = 60000;
constexpr int kMirrorNameCandidates = 200; // the name itself, then 1N .. 199N

// What a node keeps of its connection: a peer channel, or the internet client
// of a web or FTP folder.
class NodeConnection final : public PeerConnection {
  public:
    // Called from another thread while the node's thread works.
    void SetStop(bool stop) override {
        if (channel) channel->SetStop(stop);
        if (const auto client = Url()) client->SetStop(stop);
    }
    void SetStatusTree(TPListTree* tree) override {
        if (channel) channel->SetStatusTree(tree);
        if (const auto client = Url()) client->SetStatusTree(tree);
    }
    [[nodiscard]] std::shared_ptr<UrlFolderClient> Url() const {
        std::lock_guard<std::mutex> lock(urlMu_);
        return url_;
    }
    void SetUrl(std::shared_ptr<UrlFolderClient> client) {
        std::lock_guard<std::mutex> lock(urlMu_);
        url_ = std::move(client);
    }
    std::unique_ptr<PeerChannel> channel;
    std::string userLink;
    std::string host; // where the lasting connection went
    int port = kPeerPort;

  private:
    mutable std::mutex urlMu_;
    std::shared_ptr<UrlFolderClient> url_;
};

NodeConnection* Conn(TPList& node) {
    return dynamic_cast<NodeConnection*>(node.peerConnection.get());
}

std::shared_ptr<UrlFolderClient> UrlClient(TPList& node) {
    NodeConnection* c = Conn(node);
    return c ? c->Url() : nullptr;
}

PeerChannel* Standing(TPList& node) {
    NodeConnection* c = Conn(node);
    return c && c->channel && c->channel->Connected() ? c->channel.get() : nullptr;
}

std::string UserLink(TPList& node) {
    if (NodeConnection* c = Conn(node); c && !c->userLink.empty()) return c->userLink;
    return NetworkPathUser(node.networkPath.empty() ? node.path : node.networkPath);
}

bool IsRoot(const std::string& remainder, const std::string& link) {
    return remainder.empty() || remainder == link;
}

// The location a path of a web or FTP folder node stands for: the client's
// base for the root, a URL as it is, else the path below the base.
std::string UrlOf(const UrlFolderClient& client, const std::string& remainder, const std::string& link) {
    if (IsRoot(remainder, link)) return client.BaseUrl();
    if (zul::net::IsURL(remainder)) return remainder;
    return client.MakeFullUrl(remainder);
}

// Tree nodes of a listing: folders first (expandable), then files.
void AddUrlChildren(RemoteTreeNode& parent, const UrlListing& l, int fileNumber) {
    for (std::size_t i = 0; i < l.folderUrls.size() && i < l.folderNames.size(); ++i) {
        RemoteTreeNode child;
        child.name = l.folderNames[i];
        child.url = l.folderUrls[i];
        child.expandable = true;
        child.hasData = true;
        child.image = kTreePictureFolder;
        parent.children.push_back(std::move(child));
    }
    for (std::size_t i = 0; i < l.fileUrls.size() && i < l.fileNames.size(); ++i) {
        RemoteTreeNode child;
        child.name = l.fileNames[i];
        child.url = l.fileUrls[i];
        child.hasData = true;
        child.image = kTreePictureElement;
        child.iconNumber = fileNumber;
        parent.children.push_back(std::move(child));
    }
}

std::string Prefixed(const std::string& link, const std::string& received) {
    return received.empty() ? std::string() : std::string(kNetPrefix) + link + "\\" + received;
}

// ----------------------------------------------------------------- wire

bool SendCommand(PeerChannel& ch, peer::Command cmd) {
    peer::WireWriter w;
    peer::WriteCommand(w, cmd);
    return w.SendTo(ch);
}

// The requests of one text (commands 2, 3, 4, 5, 6).
bool SendTextRequest(PeerChannel& ch, peer::Command cmd, const std::string& text) {
    peer::WireWriter w;
    peer::text_request::Write(w, cmd, text);
    return w.SendTo(ch);
}

// Sends the closing command (a failure is of no consequence) and closes.
void Close(PeerChannel& ch) {
    if (ch.Connected()) (void)SendCommand(ch, peer::kCmdEnd);
    ch.Disconnect();
}

// A reply that could not be read whole (cut short, malformed, or past the
// bounds of a list reply) leaves the rest of it on the way: the connection
// is out of step with the peer and ends; the query fails with its value.
int RefusedReply(PeerChannel& ch, int failure) {
    ch.Disconnect();
    return failure;
}

std::vector<std::string> SplitFields(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t i = 0;
    for (;;) {
        const std::size_t j = text.find(sep, i);
        out.push_back(text.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos) return out;
        i = j + 1;
    }
}

std::int32_t ParseId(const std::string& s) {
    if (s.empty() || s.size() > 10 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const long long v = std::stoll(s);
    return v > 0x7fffffff ? -1 : static_cast<std::int32_t>(v);
}

// ----------------------------------------------------------------- mirror

struct MirrorContext {
    std::string userLink;
    bool peerFolders = false;
    std::string programFolder, dataFolder;

    [[nodiscard]] std::string Expand(const std::string& value) const {
        return peerFolders ? ExpandPeerPath(value, programFolder, dataFolder) : ExpandPath(value);
    }
    // A location of the other user's machine as a network location here; web
    // locations stay what they are.
    [[nodiscard]] std::string Remote(const std::string& value) const {
        if (value.empty()) return {};
        if (zul::net::IsURL(value)) return value;
        return std::string(kNetPrefix) + userLink + "\\" + Expand(value);
    }
};

// Element locations of a received list file become locations at the other user.
std::string RewriteListFile(const std::string& bytes, const MirrorContext& ctx) {
    ProfileFile ini = ProfileFile::Parse(bytes);
    for (const std::string& section : ListValues(ini)) {
        for (const char* key : {"Path", "Image", "HTML", "Icon"}) {
            const auto v = ini.Get(section, key);
            if (v && !v->empty()) ini.WriteString(section, key, ctx.Remote(*v));
        }
    }
    return ini.Serialize();
}

int WriteNode(const std::string& folder, const peer::StructureNode& n, const MirrorContext& ctx, bool top) {
    if (fs::FileExists(folder)) {
        if (!ConvertListFileToFolder(folder)) return -1;
    }
    if (n.kind != peer::kKindFolder && n.kind != peer::kKindListFile) return 0;
    const std::string folderName = LastComponent(folder);
    if (!IsValidEntryName(n.name, folderName)) return -1;
    std::string name;
    for (int i = 0; i < kMirrorNameCandidates && name.empty(); ++i) {
        const std::string c = i == 0 ? n.name : std::to_string(i) + n.name;
        if (IsValidEntryName(c, folderName) && !fs::Exists(folder + "\\" + c)) name = c;
    }
    if (name.empty()) return -1;
    const std::string target = folder + "\\" + name;

    if (n.kind == peer::kKindFolder) {
        if (!fs::CreateDir(target)) return -1;
        if (!fs::WriteFileAtomic(DirInfoFile(target), n.folder_description) ||
            !fs::WriteFileAtomic(target + "\\_" + name, RewriteListFile(n.folder_list, ctx)))
            return -1;
    } else if (!fs::WriteFileAtomic(target, RewriteListFile(n.list_file, ctx))) {
        return -1;
    }

    ProfileFile dirinfo = LoadIni(DirInfoFile(folder));
    bool changed = false;
    const std::pair<const char*, const std::string*> props[] = {
        {"Image", &n.image}, {"HTML", &n.html}, {"Icon", &n.icon}};
    for (const auto& [key, value] : props) {
        if (!value->empty()) {
            dirinfo.WriteString(name, key, ctx.Remote(*value));
            changed = true;
        }
    }
    const TAdvProp adv = ParseAdvProp(n.adv_prop);
    if (!IsAdvPropUnset(adv)) {
        dirinfo.WriteString(name, "AdvProp", FormatAdvProp(adv));
        changed = true;
    }
    if (top) {
        AppendListValue(dirinfo, name);
        changed = true;
    }
    if (changed && !dirinfo.Save(DirInfoFile(folder))) return -1;

    if (n.kind == peer::kKindFolder)
        for (const peer::StructureNode& child : n.children)
            if (WriteNode(target, child, ctx, false) == -1) return -1;
    return 0;
}

} // namespace

// ----------------------------------------------------------------- helpers

bool ContainsField(const std::string& text, char sep, const std::string& field) {
    for (const std::string& f : SplitFields(text, sep))
        if (f == field) return true;
    return false;
}

std::string ExpandPeerPath(const std::string& path, const std::string& programFolder,
                           const std::string& dataFolder) {
    if (!path.empty() && path[0] == '#') return programFolder + path.substr(1);
    if (!path.empty() && path[0] == '$') return dataFolder + path.substr(1);
    return path;
}

void NestSharedListNodes(RemoteTreeNode& node, bool fold) {
    auto firstPart = [](const std::string& name) { return name.substr(0, name.find('\\')); };
    std::vector<RemoteTreeNode> before = std::move(node.children);
    std::vector<bool> taken(before.size(), false);
    std::vector<RemoteTreeNode> shares, folders;
    std::vector<std::size_t> shareSource; // index in before of each entry of shares

    for (std::size_t i = 0; i < before.size(); ++i) {
        if (taken[i]) continue;
        RemoteTreeNode& child = before[i];
        if (child.name.find('\\') == std::string::npos) {
            RemoteTreeNode share = child;
            share.expandable = true;
            share.hasData = true;
            share.image = kTreePictureFolder;
            share.children.clear();
            shares.push_back(std::move(share));
            shareSource.push_back(i);
            taken[i] = true;
            continue;
        }
        RemoteTreeNode folder;
        folder.name = firstPart(child.name);
        folder.image = kTreePictureFolder;
        bool sharedItself = false;
        for (std::size_t j = 0; j < before.size(); ++j) {
            if (firstPart(before[j].name) != folder.name) continue;
            // A share of the folder's own name already placed is taken over too.
            if (taken[j]) {
                for (std::size_t k = 0; k < shares.size(); ++k) {
                    if (shareSource[k] == j) {
                        shares.erase(shares.begin() + static_cast<std::ptrdiff_t>(k));
                        shareSource.erase(shareSource.begin() + static_cast<std::ptrdiff_t>(k));
                        sharedItself = true;
                        break;
                    }
                }
                continue;
            }
            taken[j] = true;
            const std::string rest = before[j].name.size() > folder.name.size() + 1
                                         ? before[j].name.substr(folder.name.size() + 1)
                                         : "";
            if (rest.empty()) {
                sharedItself = true;
            } else {
                RemoteTreeNode sub;
                sub.name = rest;
                folder.children.push_back(std::move(sub));
            }
        }
        if (fold && sharedItself) {
            folder.children.clear();
            folder.expandable = true;
            folder.hasData = true;
        } else {
            NestSharedListNodes(folder, fold);
        }
        folders.push_back(std::move(folder));
    }
    node.children = std::move(shares);
    for (RemoteTreeNode& f : folders)
        node.children.push_back(std::move(f));
}

int WriteMirrorTree(const std::string& folder, const std::vector<std::uint8_t>& stream,
                    const std::string& userLink, const std::string& programFolder,
                    const std::string& dataFolder) {
    if (userLink.empty()) return -1;
    const auto root = peer::ParseStructureStream(stream);
    if (!root) return -1;
    MirrorContext ctx;
    ctx.userLink = userLink;
    ctx.peerFolders = !programFolder.empty() || !dataFolder.empty();
    ctx.programFolder = programFolder;
    ctx.dataFolder = dataFolder;
    return WriteNode(folder, *root, ctx, true);
}

// ----------------------------------------------------------------- client

PeerClient::PeerClient(PeerClientEnv env) : env_(std::move(env)) {}

bool PeerClient::ConnectToUser(TPList& node, const std::string& address, TPListTree* tree,
                               const std::string& user) {
    if (zul::net::IsURL(address)) return MakeUrlClient(node, address, tree, user);
    auto conn = std::make_shared<NodeConnection>();
    conn->userLink = user;
    if (env_.makeChannel) conn->channel = env_.makeChannel(tree);
    std::atomic_store(&node.peerConnection,
                      std::shared_ptr<PeerConnection>(conn)); // the old socket goes unclosed
    if (!conn->channel) return false;
    // A stop that came before the connection existed holds for it too.
    if (node.stopFlag) conn->SetStop(true);
    PeerChannel& ch = *conn->channel;

    std::string known = user + ":";
    const std::vector<std::string> entries = SplitFields(address, ';');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        const auto colon = entry.find(':');
        const std::string host = entry.substr(0, colon);
        const std::string second = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
        std::string nick, targetHost;
        std::int32_t targetPort = env_.peerPort;
        if (host.empty() || !ch.Connect(host, env_.peerPort)) continue;
        if (second.empty()) {
            nick = GetPeerNick(node);
            targetHost = host;
        } else if (!ResolveUserAddress(node, ParseId(second), targetHost, nick, targetPort) ||
                   targetHost.empty() || targetPort <= 0 || targetPort > 65535) {
            Close(ch);
            continue;
        }
        if (i + 1 < entries.size() && !ContainsField(known, ':', nick)) {
            known += nick + ":";
            Close(ch);
            continue;
        }
        Close(ch);
        if (ch.Connect(targetHost, targetPort) && ch.Connected()) {
            conn->host = targetHost;
            conn->port = targetPort;
            break;
        }
    }
    if (!ch.Connected()) return false;
    // The command and the nick go as two sends: a failed nick still leaves a
    // connection, only without the address recorded.
    if (!SendCommand(ch, peer::kCmdCallerNick)) return false;
    peer::WireWriter w;
    peer::caller_nick::WriteNick(w, env_.ownNick ? env_.ownNick() : std::string());
    if (w.SendTo(ch)) node.peerAddress = address;
    return true;
}

bool PeerClient::MakeUrlClient(TPList& node, const std::string& url, TPListTree* tree,
                               const std::string& user) {
    auto conn = std::make_shared<NodeConnection>();
    conn->userLink = user.empty() ? zul::net::GetURLHost(url) : user;
    std::shared_ptr<UrlFolderClient> client;
    if (env_.makeUrlClient) client = env_.makeUrlClient(url, tree);
    conn->SetUrl(client);
    std::atomic_store(&node.peerConnection, std::shared_ptr<PeerConnection>(conn));
    return client != nullptr;
}

int PeerClient::OpenNetworkPath(TPList& node, const std::string& path, TPListTree* tree) {
    if (zul::net::IsURL(path)) return MakeUrlClient(node, path, tree, {}) ? 0 : -1;
    if (!IStartsWith(path, kNetPrefix)) return -1;
    const std::string rest = path.substr(kNetPrefix.size());
    const std::string link = rest.substr(0, rest.find('\\'));
    const std::string address = GetNetworkLinkAddress(link);
    if (address.empty()) {
        ShowMessageBox("Can not find reference to " + link, "Error!");
        return -1;
    }
    node.peerAddress = address;
    return ConnectToUser(node, address, tree, link) ? 0 : -1;
}

void PeerClient::Disconnect(TPList& node) {
    if (NodeConnection* c = Conn(node)) {
        if (const auto client = c->Url()) {
            c->SetUrl(nullptr);
            client->Flush();
        }
    }
    if (PeerChannel* ch = Standing(node)) Close(*ch);
}

std::string PeerClient::GetPeerNick(TPList& node) {
    PeerChannel* ch = Standing(node);
    if (!ch || !SendCommand(*ch, peer::kCmdOwnerNick)) return {};
    return peer::owner_nick::ReadReply(*ch).value_or(std::string());
}

bool PeerClient::AbortTransfer(TPList& node) {
    NodeConnection* c = Conn(node);
    PeerChannel* ch = Standing(node);
    if (!ch) return true;
    if (!ch->WriteBytes(peer::kAbortMarker)) return false;
    int count = 0;
    int silent = 0;
    for (;;) {
        const int waiting = ch->GetReceiveLength();
        if (waiting < 0) {
            ch->Disconnect();
            break;
        }
        if (waiting > 0) {
            std::vector<std::uint8_t> b(static_cast<std::size_t>(waiting));
            if (ch->ReceiveBuffer(b.data(), waiting) != waiting) return false;
            if (peer::MatchAbortMarker(count, b.data(), b.size())) return true;
            silent = 0;
            continue;
        }
        if (silent >= kAbortSilenceMs) break;
        if (env_.sleep) env_.sleep(kAbortPollMs);
        silent += kAbortPollMs;
    }
    // The connection is broken or silent: a new one to the same host, which
    // fails at once while the old one still counts as connected.
    return ch->Connect(ch->LastHost(), c ? c->port : env_.peerPort);
}

bool PeerClient::ResolveUserAddress(TPList& node, std::int32_t id, std::string& host, std::string& nick,
                                    std::int32_t& port) {
    PeerChannel* ch = Standing(node);
    if (!ch || !SendCommand(*ch, peer::kCmdResolve) || !peer::name_server::ReadGate(*ch).value_or(false))
        return false;
    peer::WireWriter w;
    peer::name_server::WriteNumber(w, id);
    if (!w.SendTo(*ch)) return false;
    const auto found = peer::name_server::ReadResolved(*ch);
    if (!found) return false;
    host = found->host;
    port = found->port;
    nick = found->nick;
    return true;
}

bool PeerClient::GetUserInfo(TPList& node, std::string& name, std::string& email, std::string& comment) {
    PeerChannel* ch = Standing(node);
    if (!ch) return false;
    try {
        if (!SendCommand(*ch, peer::kCmdIdentity)) return false;
        const auto id = peer::identity::ReadReply(*ch);
        if (!id) return false;
        name = id->name;
        email = id->email;
        comment = id->comment;
        return true;
    } catch (...) {
        return false; // a stop of the tree ends the question quietly
    }
}

namespace {
int AskKind(PeerChannel* ch, const std::string& remainder) {
    if (!ch || !SendTextRequest(*ch, peer::kCmdNodeKind, remainder)) return -1;
    const std::int32_t kind = peer::node_kind::ReadReply(*ch).value_or(-1);
    return kind >= kKindFailure && kind <= kKindElement ? kind : -1;
}
} // namespace

int PeerClient::GetRemoteKind(TPList& node, const std::string& remainder) {
    if (IsRoot(remainder, UserLink(node))) return kKindFolder;
    if (const auto client = UrlClient(node)) return client->GetListType(remainder);
    const int kind = AskKind(Standing(node), remainder);
    if (kind != -1 || !env_.askPassword) return kind;
    // Below a protected share the server answers as for a missing path until
    // this address has given the share's password: give it through the listing
    // exchange (the dialog asks the user), then ask again.
    RemoteTreeNode scratch;
    if (LoadFolderListing(node, remainder, scratch) != 0) return -1;
    return AskKind(Standing(node), remainder);
}

int PeerClient::GetRemoteProperties(TPList& node, const std::string& remainder) {
    if (const auto client = UrlClient(node)) {
        // Asked by its full address, a file entry's location is one a player can open.
        std::string location, page;
        if (client->GetListProperties(UrlOf(*client, remainder, UserLink(node)), location, page) != 0)
            return -1;
        node.Path = location;
        node.Image.clear();
        node.HTML = page;
        node.AdvProp = TAdvProp{};
        return 0;
    }
    PeerChannel* ch = Standing(node);
    const std::string link = UserLink(node);
    if (!ch || !SendTextRequest(*ch, peer::kCmdNodeProps, IsRoot(remainder, link) ? kSharings : remainder))
        return -1;
    const auto props = peer::node_props::ReadReply(*ch);
    if (!props) return -1;
    node.Path = Prefixed(link, props->path);
    node.Image = Prefixed(link, props->image);
    node.Icon = Prefixed(link, props->icon);
    node.HTML = Prefixed(link, props->html);
    node.AdvProp = AdvPropFromString(props->adv_prop);
    return 0;
}

int PeerClient::LoadRemoteContents(TPList& node, const std::string& remainder) {
    PeerChannel* ch = Standing(node);
    const std::string link = UserLink(node);
    const bool root = IsRoot(remainder, link);
    if (const auto client = UrlClient(node)) {
        UrlListing l;
        if (!client->List(UrlOf(*client, remainder, link), l)) return -1;
        const std::string listPath = std::string(kNetPrefix) + link + (root ? "" : "\\" + remainder);
        auto add = [&](const std::vector<std::string>& names, const std::vector<std::string>& urls,
                       bool files) {
            for (std::size_t i = 0; i < names.size() && i < urls.size(); ++i) {
                (files ? node.listNames : node.folderNames).push_back(names[i]);
                TPListElem e;
                e.Name = names[i];
                e.ListPath = listPath;
                if (files) e.Path = urls[i];
                node.elements.push_back(std::move(e));
            }
        };
        add(l.folderNames, l.folderUrls, false);
        add(l.fileNames, l.fileUrls, true);
        return 0;
    }
    if (!ch || !SendTextRequest(*ch, peer::kCmdContents, root ? kSharings : remainder)) return -1;
    // The whole reply is read and checked before the node takes any of it.
    const auto reply = peer::contents::ReadReply(*ch);
    if (!reply) return RefusedReply(*ch, -1);
    const std::string listPath = std::string(kNetPrefix) + link + (root ? "" : "\\" + remainder);
    std::vector<TPListElem> elements;
    for (std::size_t i = 0; i < reply->elements.size(); ++i) {
        TPListElem e;
        if (!ElementFromBlock(reply->elements[i], e)) return -1;
        // Every element is named by one of the names before it (the reader made sure).
        e.Name = i < reply->folders.size() ? reply->folders[i] : reply->lists[i - reply->folders.size()];
        e.ListPath = listPath;
        e.Path = Prefixed(link, e.Path);
        e.Image = Prefixed(link, e.Image);
        e.HTML = Prefixed(link, e.HTML);
        e.Icon = Prefixed(link, e.Icon);
        elements.push_back(std::move(e));
    }
    node.folderNames.insert(node.folderNames.end(), reply->folders.begin(), reply->folders.end());
    node.listNames.insert(node.listNames.end(), reply->lists.begin(), reply->lists.end());
    for (TPListElem& e : elements)
        node.elements.push_back(std::move(e));
    return 0;
}

bool PeerClient::FetchServerFolders(TPList& node, std::string& programFolder, std::string& dataFolder) {
    PeerChannel* ch = Standing(node);
    if (!ch || !SendCommand(*ch, peer::kCmdFolders)) return false;
    const auto f = peer::folders::ReadReply(*ch);
    if (!f) return false;
    programFolder = f->program;
    dataFolder = f->data;
    return true;
}

int PeerClient::MirrorRemoteList(TPList& node, const std::string& folder, const std::string& remainder) {
    PeerChannel* ch = Standing(node);
    const std::string link = UserLink(node);
    if (const auto client = UrlClient(node)) {
        // A deeper path starts the mirror at its own location, not at the base.
        const std::string name = IsRoot(remainder, link)      ? link
                                 : zul::net::IsURL(remainder) ? UrlEntryName(remainder)
                                                              : LastComponent(remainder);
        return MirrorURLFolder(node, UrlOf(*client, remainder, link), folder, name) ? 0 : -1;
    }
    if (!ch || link.empty()) return -1;
    if (!SendTextRequest(*ch, peer::kCmdStructure, IsRoot(remainder, link) ? kSharings : remainder))
        return -1;
    const auto stream = peer::structure::ReadReply(*ch);
    if (!stream) return RefusedReply(*ch, -1);
    std::string programFolder, dataFolder;
    if (!FetchServerFolders(node, programFolder, dataFolder))
        programFolder.clear(), dataFolder.clear(); // expanded with the local folders
    return WriteMirrorTree(folder, *stream, link, programFolder, dataFolder);
}

int PeerClient::DownloadListFile(TPList&, const std::string& location, zul::net::TIMapedMemStream& stream,
                                 TPListTree* tree, const std::string* address) {
    std::string link, remote;
    if (!zul::net::SplitNetworkLocation(location, link, remote)) return -1;
    const std::string addr = address ? *address : GetNetworkLinkAddress(link);
    if (addr.empty()) return -1;

    TPList holder;
    struct Closer {
        PeerClient& client;
        TPList& node;
        ~Closer() { client.Disconnect(node); }
    } closer{*this, holder};

    if (!ConnectToUser(holder, addr, tree, link) || !Standing(holder))
        return -1; // a web or FTP link's files are fetched by their own URLs
    holder.SetOwnerTree(nullptr);
    return FetchFile(holder, remote, stream, {});
}

namespace {

// The status values of one transfer and the caller's hooks, on the file
// command's observer: "connecting" from the connection until the size is
// known, "received" from then to the end.
class TransferStatus final : public zul::net::PeerReadObserver {
  public:
    TransferStatus(const PeerClientEnv& env, const FileTransferHooks& hooks) : env_(env), hooks_(hooks) {}

    void Begin(const std::string& host) {
        Code(zul::status::kStatusConnecting, true);
        Value("host", host);
    }
    bool SizeKnown(std::int32_t total) override {
        if (hooks_.total && !hooks_.total(total)) {
            Code(zul::status::kStatusConnecting, false);
            phase_ = Phase::kEnded;
            return false;
        }
        start_ = Now();
        Code(zul::status::kStatusConnecting, false);
        Code(zul::status::kStatusReceived, true);
        Value("length", zul::net::FormatByteSize(total));
        phase_ = Phase::kBlocks;
        return true;
    }
    void Progress(std::int32_t received, std::int32_t total) override {
        // The 1 ms keeps the first block from dividing by zero.
        const float rate = static_cast<float>(received / ((Now() + 1 - start_) * 0.001));
        Value("perc", std::to_string(total > 0 ? static_cast<int>(received * 100.0 / total) : 100));
        Value("speed", zul::net::FormatByteSize(static_cast<std::int64_t>(rate)) + "sec");
    }
    bool BlockWritten(std::int32_t offset, std::int32_t length) override {
        return !hooks_.block || hooks_.block(offset, length);
    }
    // Clears the code that is still set, whatever the outcome.
    void End() {
        if (phase_ == Phase::kSetUp) Code(zul::status::kStatusConnecting, false);
        if (phase_ == Phase::kBlocks) Code(zul::status::kStatusReceived, false);
        phase_ = Phase::kEnded;
    }

  private:
    enum class Phase { kSetUp, kBlocks, kEnded };
    void Code(int code, bool set) const {
        if (env_.statusCode) env_.statusCode(code, set);
    }
    void Value(const std::string& name, const std::string& v) const {
        if (env_.statusValue) env_.statusValue(name, v);
    }
    [[nodiscard]] std::int64_t Now() const { return env_.nowMs ? env_.nowMs() : 0; }

    const PeerClientEnv& env_;
    const FileTransferHooks& hooks_;
    Phase phase_ = Phase::kSetUp;
    std::int64_t start_ = 0;
};

} // namespace

int PeerClient::FetchFile(TPList& node, const std::string& remote, zul::net::TIMapedMemStream& stream,
                          const FileTransferHooks& hooks) {
    PeerChannel* standing = Standing(node);
    if (!standing) return -1;
    const NodeConnection* c = Conn(node);
    TransferStatus status(env_, hooks);
    status.Begin(c && !c->host.empty() ? c->host : standing->LastHost());
    int result = -1;
    if (standing->SetTransferOptions(kFileReceiveBuffer, false)) {
        // The stream's file keeps its length: a download target counts the
        // bytes it holds as filled, so it must not grow before they arrive.
        zul::net::PeerFileOptions options;
        options.observer = &status;
        options.presize = false;
        result = zul::net::RunPeerFileCommand(*standing, stream, remote, options);
    }
    status.End();
    return result;
}

int PeerClient::DownloadElementFiles(TPList& node, const std::string& dataFolder) {
    if (dataFolder.empty() || (!fs::DirExists(dataFolder) && !fs::CreateDir(dataFolder))) {
        NumberedMessage(4);
        return -1;
    }
    node.BuildPlayOrder();
    // One session per place the files come from (a user, or a web or FTP
    // server), in the order they are first met.
    std::vector<std::pair<std::string, std::string>> sessions; // base, session
    TPListElem e;
    while (node.GetNextElement(e) != -1) {
        LoadElementProperties(e);
        const std::string listFile = ElementListFile(e.ListPath);
        const std::pair<const char*, std::string> slots[] = {
            {"Path", e.Path}, {"Image", e.Image}, {"HTML", e.HTML}, {"Icon", e.Icon}};
        for (const auto& [key, location] : slots) {
            if (location.empty()) continue;
            const bool url = zul::net::IsURL(location);
            std::string file = url ? zul::net::GetURLFileName(location) : LastComponent(location);
            if (!IsValidEntryName(file)) return -1;
            const std::string target = MakeFreeTargetName(file, dataFolder);
            if (IsNetworkPath(location)) {
                std::string name, base;
                if (url) {
                    name = zul::net::GetURLHost(location);
                    base = zul::net::GetURLProtocol(location) + name + "/";
                } else {
                    name = NetworkPathUser(location);
                    base = GetNetworkLinkAddress(name);
                }
                if (base.empty()) {
                    ShowMessageBox("Can not find reference to " + name, "Error!");
                    return -1;
                }
                auto known = std::find_if(sessions.begin(), sessions.end(),
                                          [&base](const auto& s) { return s.first == base; });
                if (known == sessions.end()) {
                    std::string made =
                        env_.addDownloadSession ? env_.addDownloadSession(name, base) : std::string();
                    if (made.empty()) {
                        ShowMessageBox("Can not create session to download from " + name, "Error!");
                        return -1;
                    }
                    known = sessions.insert(sessions.end(), {base, made});
                }
                const std::string& session = known->second;
                if (env_.addDownloadItem)
                    env_.addDownloadItem(session, target, location, listFile, e.Name, key);
                continue;
            }
            if (!fs::CopyFileTo(location, target, false)) return -1;
            ProfileFile ini = LoadIni(listFile);
            ini.WriteString(e.Name, key, DollarForm(target));
            if (!ini.Save(listFile)) return -1;
        }
    }
    if (env_.startDownloadSession)
        for (const auto& [base, session] : sessions)
            env_.startDownloadSession(session);
    return 0;
}

int PeerClient::LoadSharedLists(TPList& node, RemoteTreeNode& userNode) {
    userNode.children.clear();
    if (const auto client = UrlClient(node)) {
        UrlListing l;
        if (client->List(client->BaseUrl(), l)) {
            const auto busy = node.ownerTree && env_.showBusy
                                  ? env_.showBusy(node.ownerTree, "Resolving structure")
                                  : nullptr;
            AddUrlChildren(userNode, l, 0);
        }
        return 1;
    }
    PeerChannel* ch = Standing(node);
    const std::string link = UserLink(node);
    if (!ch || !SendCommand(*ch, peer::kCmdSharedLists)) return 0;
    auto shares = peer::shared_lists::ReadReply(*ch);
    if (!shares) return RefusedReply(*ch, 0);
    // The entries move into the tree: one reply's worth is held, not two.
    userNode.children.reserve(shares->size());
    for (auto& share : *shares) {
        RemoteTreeNode child;
        child.name = std::move(share.path);
        child.iconNumber = share.icon_number;
        child.iconLocation = Prefixed(link, share.icon);
        userNode.children.push_back(std::move(child));
    }
    shares.reset();
    NestSharedListNodes(userNode, true);
    return 1;
}

int PeerClient::LoadFolderListing(TPList& node, const std::string& nodePath, RemoteTreeNode& treeNode) {
    if (const auto client = UrlClient(node)) {
        UrlListing l;
        if (!client->List(treeNode.url.empty() ? UrlOf(*client, nodePath, UserLink(node)) : treeNode.url, l))
            return -1;
        AddUrlChildren(treeNode, l, -1);
        return 0;
    }
    NodeConnection* c = Conn(node);
    if (!c || !c->channel) return -1;
    PeerChannel& ch = *c->channel;
    if (!ch.Connected() && !ch.Connect(ch.LastHost(), c->port)) return -1;
    const std::string link = UserLink(node);
    if (!SendTextRequest(ch, peer::kCmdListing, nodePath)) return -1;
    const auto offer = peer::access::ReadState(ch);
    if (!offer || offer->state == peer::access::kNotShared) return -1;
    if (offer->state != peer::access::kOpen) {
        PasswordRequest ask;
        ask.comment = offer->comment;
        ask.location = std::string(kNetPrefix) + link + "\\" + nodePath;
        ask.host = c->host.empty() ? ch.LastHost() : c->host;
        ask.port = c->port;
        const std::optional<std::string> password = env_.askPassword ? env_.askPassword(ask) : std::nullopt;
        peer::WireWriter answer;
        peer::access::WriteAnswer(answer, password);
        if (!password) {
            (void)answer.SendTo(ch);
            return 2;
        }
        if (!answer.SendTo(ch)) return -1;
        const auto right = peer::access::ReadVerdict(ch);
        if (!right) return -1;
        if (!*right) {
            NumberedMessage(9);
            return 1;
        }
    }
    const auto entries = peer::listing::ReadEntries(ch);
    if (!entries) return RefusedReply(ch, -1);
    for (const auto& folder : entries->folders) {
        RemoteTreeNode child;
        child.name = folder.name;
        child.iconLocation = Prefixed(link, folder.icon);
        child.expandable = true;
        child.hasData = true;
        child.image = kTreePictureFolder;
        treeNode.children.push_back(std::move(child));
    }
    for (const auto& file : entries->files) {
        RemoteTreeNode child;
        child.name = file.name;
        child.iconNumber = file.icon_number;
        child.iconLocation = Prefixed(link, file.icon);
        child.hasData = true;
        child.image = kTreePictureElement;
        treeNode.children.push_back(std::move(child));
    }
    return 0;
}

bool PeerClient::MirrorURLFolder(TPList& node, const std::string& url, const std::string& folder,
                                 const std::string& name) {
    const auto client = UrlClient(node);
    std::vector<std::string> seen;
    return client && MirrorUrlLevel(node, *client, url, folder, name, 0, seen) == 1;
}

// 1 made, 0 nothing listed there (nothing made), -1 a refused name, a failed
// creation or a stop.
int PeerClient::MirrorUrlLevel(TPList& node, UrlFolderClient& client, const std::string& url,
                               const std::string& folder, const std::string& name, int depth,
                               std::vector<std::string>& seen) {
    if (node.stopFlag) return -1;
    if (fs::FileExists(folder) && !ConvertListFileToFolder(folder)) return -1;
    if (!IsValidEntryName(name, LastComponent(folder))) return -1;
    seen.push_back(url);
    UrlListing l;
    if (!client.List(url, l)) return node.stopFlag ? -1 : 0;
    std::string made = name;
    {
        TPList parent(folder, 0, kKindUnclassified, 2);
        if (!l.folderUrls.empty()) {
            if (parent.CreateSubFolder(made, true, true) == 0) return -1;
        } else if (!l.fileUrls.empty()) {
            if (parent.CreateChild(made, true, true) == 0) return -1;
        } else {
            return 0;
        }
    }
    const std::string target = folder + "\\" + made;
    if (depth + 1 < kMaxUrlMirrorDepth) {
        for (std::size_t i = 0; i < l.folderUrls.size() && i < l.folderNames.size(); ++i) {
            if (seen.size() >= kMaxUrlMirrorFolders) break;
            if (std::find(seen.begin(), seen.end(), l.folderUrls[i]) != seen.end())
                continue; // a page that links back is mirrored once
            if (MirrorUrlLevel(node, client, l.folderUrls[i], target, l.folderNames[i], depth + 1, seen) ==
                -1)
                return -1;
        }
    }
    TPList list(target, 0, kKindUnclassified, 2);
    for (std::size_t i = 0; i < l.fileUrls.size() && i < l.fileNames.size(); ++i) {
        TPListElem e;
        e.Name = l.fileNames[i];
        e.Path = l.fileUrls[i];
        if (list.AddElement(e, 0) == -1) return -1;
    }
    return 1;
}

} // namespace plist
