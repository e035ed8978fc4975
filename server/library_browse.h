// The library commands of the peer protocol, answered from the playlist
// library below Lists: shares (1), node kind and properties (2, 3), the
// password-guarded listing (4, 8), contents (5), the structure stream (6),
// servers and links (9, 10) and queries (11).
//
// Every path a peer names is canonicalised and must lie at or below a share of
// Net.inf [Shared Lists] (or be ".Sharings"); anything else is answered like a
// path that names nothing. Below a protected share, contents are given only to
// an address that gave the password (ShareAccess); wrong passwords are paced
// per address and close the connection after five.
#pragma once

#include "server/peer_session.h"
#include "server/share_access.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TPList;

namespace zulserver {

// The query search of command 11 over the cached element names.
[[nodiscard]] bool SearchNames(std::string_view query, const std::vector<std::string>& names);

class LibraryBrowse final : public peer::BrowseHandler {
  public:
    struct Env {
        std::string lists_dir; // library root, no trailing "\"
        std::function<std::string(const std::string&, const std::string&)> option; // Options.ini
        std::function<bool()> is_name_server;
        std::function<int(int)> random_index; // [0, n)
    };
    LibraryBrowse(Env env, sharepath::ShareAccess& access);

    void Handle(std::int32_t cmd, peer::TISocketStream& s, peer::PeerInfo& peer) override;

    // Command 7's rule: the canonical path of a file that a share exposes to
    // this address (inside a shared folder, or named by a shared node or one of
    // its elements), or nullopt.
    [[nodiscard]] std::optional<std::string> ServedFile(const std::string& requested,
                                                        const std::string& address);

  private:
    struct Target {
        std::string rel;   // canonical relative path, or ".Sharings"
        std::string full;  // root + "\" + rel
        std::string share; // the share holding it (empty for ".Sharings")
        bool sharings = false;
    };
    // The share-bound target of a peer path; nullopt when refused.
    [[nodiscard]] std::optional<Target> Resolve(const std::string& rel);
    // As Resolve, and below a protected share only for an address that unlocked it.
    [[nodiscard]] std::optional<Target> ResolveOpen(const std::string& rel, const std::string& address);
    [[nodiscard]] std::vector<std::string> Shares();

    // The reply of commands 2 and 8: the kind of the node a path resolved to.
    void SendKind(peer::TISocketStream& s, const std::optional<Target>& t);
    void SharedLists(peer::TISocketStream& s);
    // The access dialogue of commands 4 and 8; true when the request goes on.
    bool AccessDialogue(peer::TISocketStream& s, peer::PeerInfo& peer, const std::optional<Target>& t);
    void Listing(peer::TISocketStream& s, peer::PeerInfo& peer);
    void Contents(peer::TISocketStream& s, const std::string& address);
    void Structure(peer::TISocketStream& s, const std::string& address);
    void ServersAndLinks(peer::TISocketStream& s);
    void AddUsefulLink(peer::TISocketStream& s);
    void Query(peer::TISocketStream& s);

    Env env_;
    sharepath::ShareAccess& access_;
    std::mutex shares_mu_; // the removal of dead shares and the link store
    std::mutex cache_mu_;
    bool cache_filled_ = false;
    std::vector<std::string> cache_;
};

} // namespace zulserver
