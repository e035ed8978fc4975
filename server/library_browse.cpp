#include "server/library_browse.h"

#include "protocol/commands.h"
#include "protocol/structure.h"

#include "playlist/net_inf.h"
#include "playlist/plist.h"
#include "playlist/profile_file.h"
#include "server/share_paths.h"
#include "core/util/wildcard.h"

#include <algorithm>

namespace zulserver {

namespace {

constexpr const char* kSharings = ".Sharings";
constexpr int kMaxWrongPasswords = 5;
constexpr std::size_t kMaxLinkLength = 1024;
constexpr int kMaxLinks = 100;

struct StructureTooLarge {};

bool ReadRaw(const std::string& path, std::string& out) {
    bool missing = false;
    return plist::ReadWholeFile(path, out, missing) && !missing;
}

} // namespace

bool SearchNames(std::string_view query, const std::vector<std::string>& names) {
    if (names.empty()) return false;
    std::size_t i = 0;
    while (i < query.size()) {
        while (i < query.size() && query[i] == ' ')
            ++i;
        const std::size_t j = std::min(query.find(' ', i), query.size());
        const std::string_view word = query.substr(i, j - i);
        i = j;
        if (word.empty()) continue;
        bool all = true;
        std::size_t k = 0;
        while (all && k <= word.size()) {
            const std::size_t m = std::min(word.find('&', k), word.size());
            const std::string_view part = word.substr(k, m - k);
            k = m + 1;
            all = std::any_of(names.begin(), names.end(),
                              [&](const std::string& n) { return n.find(part) != std::string::npos; });
        }
        if (all) return true;
    }
    return false;
}

LibraryBrowse::LibraryBrowse(Env env, sharepath::ShareAccess& access)
    : env_(std::move(env)), access_(access) {}

std::vector<std::string> LibraryBrowse::Shares() {
    const plist::ProfileFile ini = plist::ReadNetInf();
    std::vector<std::string> out;
    for (const auto& key : ini.SectionKeys("Shared Lists"))
        if (auto c = sharepath::CanonicalRelative(ini.ReadString("Shared Lists", key))) out.push_back(*c);
    return out;
}

std::optional<LibraryBrowse::Target> LibraryBrowse::Resolve(const std::string& rel) {
    Target t;
    if (rel == kSharings) {
        t.rel = rel;
        t.full = env_.lists_dir + "\\" + kSharings;
        t.sharings = true;
        return t;
    }
    const auto c = sharepath::CanonicalRelative(rel);
    if (!c) return std::nullopt;
    const auto share = sharepath::ShareHolding(*c, Shares());
    if (!share) return std::nullopt;
    t.rel = *c;
    t.full = env_.lists_dir + "\\" + *c;
    t.share = *share;
    return t;
}

std::optional<LibraryBrowse::Target> LibraryBrowse::ResolveOpen(const std::string& rel,
                                                                const std::string& address) {
    auto t = Resolve(rel);
    if (!t || t->sharings) return t;
    std::string password, comment;
    bool locked = false;
    TPList ctx;
    if (ctx.GetSharedListInfo(t->full, password, comment, locked) != 1) return std::nullopt;
    if ((locked || !password.empty()) &&
        !access_.IsUnlocked(address, t->share, sharepath::ShareAccess::Clock::now()))
        return std::nullopt;
    return t;
}

void LibraryBrowse::Handle(std::int32_t cmd, peer::TISocketStream& s, peer::PeerInfo& peer) {
    switch (cmd) {
    case peer::kCmdSharedLists:
        SharedLists(s);
        break;
    case peer::kCmdNodeKind:
        SendKind(s, ResolveOpen(peer::Need(peer::text_request::Read(s)), peer.address));
        break;
    case peer::kCmdNodeProps: {
        const auto t = ResolveOpen(peer::Need(peer::text_request::Read(s)), peer.address);
        peer::node_props::Props props; // all empty for a node that cannot be opened
        if (t && !t->sharings) {
            TPList node(t->full, 0, 3, 4);
            if (node.GetKind() != -1)
                props = {node.Path, node.Image, node.Icon, node.HTML, FormatAdvProp(node.AdvProp)};
        }
        peer::WireWriter w;
        peer::node_props::WriteReply(w, props);
        s.Send(w);
        break;
    }
    case peer::kCmdListing:
        Listing(s, peer);
        break;
    case peer::kCmdContents:
        Contents(s, peer.address);
        break;
    case peer::kCmdStructure:
        Structure(s, peer.address);
        break;
    case peer::kCmdAuthKind: {
        const auto t = Resolve(peer::Need(peer::text_request::Read(s)));
        if (!AccessDialogue(s, peer, t)) break;
        SendKind(s, ResolveOpen(peer::Need(peer::text_request::Read(s)), peer.address));
        break;
    }
    case peer::kCmdServersLinks:
        ServersAndLinks(s);
        break;
    case peer::kCmdOfferLink:
        AddUsefulLink(s);
        break;
    case peer::kCmdQuery:
        Query(s);
        break;
    default:
        break;
    }
}

void LibraryBrowse::SendKind(peer::TISocketStream& s, const std::optional<Target>& t) {
    peer::WireWriter w;
    peer::node_kind::WriteReply(w, !t            ? peer::kKindNone
                                   : t->sharings ? peer::kKindSharings
                                                 : TPList(t->full, 0, 3, 2).GetKind());
    s.Send(w);
}

void LibraryBrowse::SharedLists(peer::TISocketStream& s) {
    std::vector<peer::shared_lists::Entry> entries;
    std::lock_guard<std::mutex> lock(shares_mu_);
    // Dead shares are dropped under the lock ZULPlayer takes for Net.inf; when
    // it cannot be had the list is answered without dropping anything.
    plist::NetInfEdit edit;
    plist::ProfileFile snapshot;
    plist::ProfileFile& ini = edit.ok() ? edit.ini() : (snapshot = plist::ReadNetInf());
    const char* sec = "Shared Lists";
    int n = static_cast<int>(ini.SectionKeys(sec).size());
    bool changed = false;
    for (int i = 1; i <= n;) {
        const std::string value = ini.ReadString(sec, std::to_string(i));
        const auto canon = value.empty() ? std::nullopt : sharepath::CanonicalRelative(value);
        std::unique_ptr<TPList> node;
        if (canon) node = std::make_unique<TPList>(env_.lists_dir + "\\" + *canon, 0, 3, 4);
        if (value.empty() || (node && node->GetKind() == -1)) {
            for (int k = i; k < n; ++k)
                ini.WriteString(sec, std::to_string(k), ini.ReadString(sec, std::to_string(k + 1)));
            ini.DeleteKey(sec, std::to_string(n));
            if (!value.empty()) ini.EraseSection(value);
            --n;
            changed = true;
            continue;
        }
        if (node) // a value that is no safe library path is neither listed nor removed
            entries.push_back({value, node->Icon, node->AdvProp.PlayLength});
        ++i;
    }
    if (changed && edit.ok()) (void)edit.Commit();
    peer::WireWriter w;
    peer::shared_lists::WriteReply(w, entries);
    s.SendBuilt(w);
}

bool LibraryBrowse::AccessDialogue(peer::TISocketStream& s, peer::PeerInfo& peer,
                                   const std::optional<Target>& t) {
    using peer::access::State;
    auto state = [&s](State st, std::string_view comment = {}) {
        peer::WireWriter w;
        peer::access::WriteState(w, st, comment);
        s.Send(w);
    };
    if (!t || t->sharings) {
        // ".Sharings" is not a share of its own: it has no access dialogue.
        state(t ? State::kOpen : State::kNotShared);
        return t.has_value();
    }
    std::string password, comment;
    bool locked = false;
    TPList ctx;
    if (ctx.GetSharedListInfo(t->full, password, comment, locked) != 1) {
        state(State::kNotShared);
        return false;
    }
    if (!locked && password.empty()) {
        state(State::kOpen);
        return true;
    }
    state(State::kProtected, comment);
    const auto answer = peer::Need(peer::access::ReadAnswer(s));
    if (!answer.go) return false;
    const std::string& given = answer.password;
    const auto now = sharepath::ShareAccess::Clock::now();
    // A paused address gets "wrong" without a comparison; the text is never logged.
    const bool right =
        !locked && access_.MayTry(peer.address, now) && sharepath::ConstantTimeEqual(given, password);
    peer::WireWriter verdict;
    peer::access::WriteVerdict(verdict, right);
    if (!right) {
        access_.WrongPassword(peer.address, now);
        s.Send(verdict);
        if (++peer.wrong_passwords >= kMaxWrongPasswords) throw peer::ProtocolViolation{};
        return false;
    }
    access_.RightPassword(peer.address);
    access_.Unlock(peer.address, t->share, now);
    s.Send(verdict);
    return true;
}

void LibraryBrowse::Listing(peer::TISocketStream& s, peer::PeerInfo& peer) {
    const auto t = Resolve(peer::Need(peer::text_request::Read(s)));
    if (t && t->sharings) { // not a share: "-1, not shared"
        peer::WireWriter w;
        peer::access::WriteState(w, peer::access::kNotShared);
        s.Send(w);
        return;
    }
    if (!AccessDialogue(s, peer, t)) return;
    TPList node(t->full, 0, 3, 9);
    if (node.GetKind() == -1) {
        peer::WireWriter w;
        peer::listing::WriteCannotOpen(w);
        s.Send(w);
        return;
    }
    const auto& folders = node.GetFolderNames();
    const auto& files = node.GetListNames();
    peer::listing::Entries entries;
    for (std::size_t i = 0; i < folders.size(); ++i)
        entries.folders.push_back(
            {folders[i], i < node.elements.size() ? node.elements[i].Icon : std::string()});
    for (std::size_t j = 0; j < files.size(); ++j) {
        const std::size_t e = folders.size() + j;
        if (e >= node.elements.size()) break;
        if (!zul::MatchNameMasks(node.elements[e].Path, "*.mp3;*.ra;*.rm")) continue;
        entries.files.push_back({files[j], node.elements[e].Icon, node.elements[e].AdvProp.PlayLength});
    }
    peer::WireWriter w;
    peer::listing::WriteEntries(w, entries);
    s.SendBuilt(w);
}

void LibraryBrowse::Contents(peer::TISocketStream& s, const std::string& address) {
    const auto t = ResolveOpen(peer::Need(peer::text_request::Read(s)), address);
    std::unique_ptr<TPList> node;
    if (t) node = std::make_unique<TPList>(t->full, 0, 3, 0);
    peer::contents::Reply reply; // all counts 0 for a node that cannot be opened
    if (node && node->GetKind() != -1) {
        reply.folders = node->GetFolderNames();
        reply.lists = node->GetListNames();
        for (const auto& e : node->elements)
            reply.elements.push_back({e.Path, e.Image, e.HTML, e.Icon, FormatAdvProp(e.AdvProp)});
    }
    peer::WireWriter w;
    peer::contents::WriteReply(w, reply);
    s.SendBuilt(w);
}

namespace {

void WriteStructureRecord(peer::WireWriter& w, std::string full, int depth) {
    if (depth > peer::kMaxStructureDepth || w.Size() > static_cast<std::size_t>(peer::kMaxStructureBytes))
        throw StructureTooLarge{};
    auto cut = full.find_last_of('\\');
    std::string name = full.substr(cut + 1), parent = full.substr(0, cut);
    int kind = TPList(full, 0, 3, 2).GetKind();
    if (kind == peer::kKindListSection) {
        full = parent;
        cut = full.find_last_of('\\');
        name = full.substr(cut + 1);
        parent = full.substr(0, cut);
        kind = TPList(full, 0, 3, 2).GetKind();
    }
    plist::ProfileFile dirinfo;
    (void)dirinfo.Load(parent + "\\dirinfo.di");
    const std::string image = dirinfo.ReadString(name, "Image"), html = dirinfo.ReadString(name, "HTML"),
                      icon = dirinfo.ReadString(name, "Icon"), adv = dirinfo.ReadString(name, "AdvProp");
    peer::WriteStructureHead(w, {name, kind, image, html, icon, adv});
    if (kind == peer::kKindFolder) {
        std::string description, list;
        if (!ReadRaw(full + "\\dirinfo.di", description) || !ReadRaw(full + "\\_" + name, list))
            throw StructureTooLarge{};
        const TPList node(full, 0, 3, 5);
        const auto& children = node.GetFolderNames();
        peer::WriteStructureFolder(w, description, list, children.size());
        for (const auto& child : children) {
            // A child name that is no plain name is written as a node that does not exist.
            if (sharepath::CanonicalRelative(child) != child || child.find('\\') != std::string::npos) {
                peer::WriteStructureHead(w, {child, peer::kKindNone});
                continue;
            }
            WriteStructureRecord(w, full + "\\" + child, depth + 1);
        }
    } else if (kind == peer::kKindListFile) {
        std::string bytes;
        if (!ReadRaw(full, bytes)) throw StructureTooLarge{};
        peer::WriteStructureListFile(w, bytes);
    }
}

} // namespace

void LibraryBrowse::Structure(peer::TISocketStream& s, const std::string& address) {
    const std::string rel = peer::Need(peer::text_request::Read(s));
    const auto t = ResolveOpen(rel, address);
    peer::WireWriter body;
    if (t && t->sharings) {
        peer::WriteStructureNode(body, {kSharings, peer::kKindSharings});
    } else if (!t) {
        // Refused like a path that names nothing.
        const auto name =
            rel.substr(rel.find_last_of('\\') == std::string::npos ? 0 : rel.find_last_of('\\') + 1);
        peer::WriteStructureNode(body, {name, peer::kKindNone});
    } else {
        try {
            WriteStructureRecord(body, t->full, 0);
        } catch (const StructureTooLarge&) {
            throw peer::ProtocolViolation{}; // nothing is sent; the connection ends
        }
    }
    peer::WireWriter size;
    peer::structure::WriteReplySize(size, body.Size());
    s.Send(size);
    s.SendBuilt(body);
}

void LibraryBrowse::ServersAndLinks(peer::TISocketStream& s) {
    const plist::ProfileFile net = plist::ReadNetInf();
    std::vector<std::string> texts = net.SectionKeys("Music Servers");
    for (const auto& [k, v] : net.SectionPairs("Registration Servers")) {
        const auto colon = v.find(':');
        texts.push_back(colon == std::string::npos ? std::string() : v.substr(0, colon));
    }
    for (const auto& [k, v] : net.SectionPairs("Network Links"))
        texts.push_back(v);
    plist::ProfileFile search;
    (void)search.Load(env_.lists_dir + "\\NetSearch.ini");
    const auto n = search.SectionKeys("Usefull Network Links").size();
    for (std::size_t i = 1; i <= n; ++i)
        texts.push_back(search.ReadString("Usefull Network Links", std::to_string(i)));
    peer::WireWriter w;
    peer::servers_links::WriteReply(w, texts);
    s.Send(w);
}

void LibraryBrowse::AddUsefulLink(peer::TISocketStream& s) {
    const std::string link = peer::Need(peer::text_request::Read(s));
    // A peer's text becomes one ini value: bounded, one line, nothing that
    // could start another key or section.
    if (link.empty() || link.size() > kMaxLinkLength || link.front() == ' ' || link.back() == ' ' ||
        std::any_of(link.begin(), link.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return;
    std::lock_guard<std::mutex> lock(shares_mu_);
    const auto shared = plist::AcquireNamedLock(plist::kNetInfLockName, plist::kNetInfLockWaitMs);
    if (!shared) return;
    const std::string path = env_.lists_dir + "\\NetSearch.ini";
    plist::ProfileFile ini;
    if (!ini.Load(path)) return;
    const char* sec = "Usefull Network Links";
    const int n = static_cast<int>(ini.SectionKeys(sec).size());
    for (int i = 1; i <= n; ++i)
        if (ini.ReadString(sec, std::to_string(i)) == link) return;
    const int key = n < kMaxLinks ? n + 1 : (env_.random_index ? env_.random_index(n) : 0) + 1;
    ini.WriteString(sec, std::to_string(key), link);
    (void)ini.Save(path);
}

void LibraryBrowse::Query(peer::TISocketStream& s) {
    const peer::query::Request request = peer::Need(peer::query::ReadRequest(s));
    const std::string& query = request.text;
    bool match = false;
    switch (request.type) {
    case 0: {
        std::lock_guard<std::mutex> lock(cache_mu_);
        if (!cache_filled_) {
            cache_filled_ = true;
            for (const auto& share : Shares()) {
                TPList node(env_.lists_dir + "\\" + share, 0, 3, 0);
                node.BuildPlayOrder();
                TPListElem e;
                while (node.GetNextElement(e) != -1)
                    cache_.push_back(e.Name);
            }
        }
        match = SearchNames(query, cache_);
        break;
    }
    case 1:
        match = env_.is_name_server && env_.is_name_server();
        break;
    case 2:
        match = query == env_.option("Personal", "Name");
        break;
    case 3:
        match = query == env_.option("Personal", "Nick");
        break;
    case 4:
        match = query == env_.option("Personal", "EMail");
        break;
    default:
        break;
    }
    peer::WireWriter w;
    peer::query::WriteReply(w, match ? std::optional<std::string>(env_.option("Personal", "Nick"))
                                     : std::nullopt);
    s.Send(w);
}

std::optional<std::string> LibraryBrowse::ServedFile(const std::string& requested,
                                                     const std::string& address) {
    const auto full = sharepath::CanonicalFull(requested);
    if (!full) return std::nullopt;
    const auto lists = sharepath::CanonicalFull(env_.lists_dir);
    for (const auto& share : Shares()) {
        const std::string share_full = env_.lists_dir + "\\" + share;
        std::string password, comment;
        bool locked = false;
        TPList ctx;
        if (ctx.GetSharedListInfo(share_full, password, comment, locked) != 1) continue;
        if ((locked || !password.empty()) &&
            !access_.IsUnlocked(address, share, sharepath::ShareAccess::Clock::now()))
            continue;
        // A file inside a shared folder.
        if (lists && sharepath::AtOrBelow(*full, *lists + "\\" + share) &&
            full->size() > lists->size() + 1 + share.size())
            return full;
        // A file that the share's node or one of its elements names.
        TPList node(share_full, 0, 3, 0);
        std::vector<std::string> named = {node.Path, node.Image, node.HTML, node.Icon};
        for (const auto& e : node.elements)
            named.insert(named.end(), {e.Path, e.Image, e.HTML, e.Icon});
        node.BuildPlayOrder();
        TPListElem e;
        while (node.GetNextElement(e) != -1)
            named.insert(named.end(), {e.Path, e.Image, e.HTML, e.Icon});
        for (const auto& n : named) {
            const auto c = sharepath::CanonicalFull(n);
            if (c && sharepath::Lower(*c) == sharepath::Lower(*full)) return full;
        }
    }
    return std::nullopt;
}

} // namespace zulserver
