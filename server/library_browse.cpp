#include "server/library_browse.h"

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
// The structure stream of one request is built in memory: bound it.
constexpr std::size_t kMaxStructureBytes = 64u << 20;
constexpr int kMaxStructureDepth = 64;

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
    case peer::kCmdNodeKind: {
        const auto t = ResolveOpen(s.ReadText(), peer.address);
        s.WriteInt32(!t            ? peer::kKindNone
                     : t->sharings ? peer::kKindSharings
                                   : TPList(t->full, 0, 3, 2).GetKind());
        break;
    }
    case peer::kCmdNodeProps: {
        const auto t = ResolveOpen(s.ReadText(), peer.address);
        peer::WireWriter w;
        if (t && !t->sharings) {
            TPList node(t->full, 0, 3, 4);
            if (node.GetKind() != -1) {
                w.Text(node.Path);
                w.Text(node.Image);
                w.Text(node.Icon);
                w.Text(node.HTML);
                w.Text(FormatAdvProp(node.AdvProp));
            }
        }
        if (w.Size() == 0)
            for (int i = 0; i < 5; ++i)
                w.Text("");
        s.Write(w.Data());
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
        const auto t = Resolve(s.ReadText());
        if (!AccessDialogue(s, peer, t)) break;
        const auto second = ResolveOpen(s.ReadText(), peer.address);
        s.WriteInt32(!second            ? peer::kKindNone
                     : second->sharings ? peer::kKindSharings
                                        : TPList(second->full, 0, 3, 2).GetKind());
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

void LibraryBrowse::SharedLists(peer::TISocketStream& s) {
    peer::WireWriter entries;
    std::int32_t added = 0;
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
        if (node) { // a value that is no safe library path is neither listed nor removed
            entries.Text(value);
            entries.Text(node->Icon);
            entries.Int32(node->AdvProp.PlayLength);
            ++added;
        }
        ++i;
    }
    if (changed && edit.ok()) (void)edit.Commit();
    peer::WireWriter w;
    w.Int32(added);
    w.Bytes(entries.Data());
    s.SendBuilt(w);
}

bool LibraryBrowse::AccessDialogue(peer::TISocketStream& s, peer::PeerInfo& peer,
                                   const std::optional<Target>& t) {
    if (!t || t->sharings) {
        // ".Sharings" is not a share of its own: it has no access dialogue.
        s.WriteInt32(t ? 0 : -1);
        return t.has_value();
    }
    std::string password, comment;
    bool locked = false;
    TPList ctx;
    if (ctx.GetSharedListInfo(t->full, password, comment, locked) != 1) {
        s.WriteInt32(-1);
        return false;
    }
    if (!locked && password.empty()) {
        s.WriteInt32(0);
        return true;
    }
    s.WriteInt32(1);
    s.WriteText(comment);
    if (s.ReadInt32() == 0) return false;
    const std::string given = s.ReadText();
    const auto now = sharepath::ShareAccess::Clock::now();
    // A paused address gets "wrong" without a comparison; the text is never logged.
    const bool right =
        !locked && access_.MayTry(peer.address, now) && sharepath::ConstantTimeEqual(given, password);
    if (!right) {
        access_.WrongPassword(peer.address, now);
        s.WriteInt32(0);
        if (++peer.wrong_passwords >= kMaxWrongPasswords) throw peer::ProtocolViolation{};
        return false;
    }
    access_.RightPassword(peer.address);
    access_.Unlock(peer.address, t->share, now);
    s.WriteInt32(1);
    return true;
}

void LibraryBrowse::Listing(peer::TISocketStream& s, peer::PeerInfo& peer) {
    const auto t = Resolve(s.ReadText());
    if (t && t->sharings) { // not a share: "-1, not shared"
        s.WriteInt32(-1);
        return;
    }
    if (!AccessDialogue(s, peer, t)) return;
    TPList node(t->full, 0, 3, 9);
    if (node.GetKind() == -1) {
        s.WriteInt32(-1);
        return;
    }
    const auto& folders = node.GetFolderNames();
    const auto& files = node.GetListNames();
    peer::WireWriter w;
    w.Int32(static_cast<std::int32_t>(folders.size()));
    for (std::size_t i = 0; i < folders.size(); ++i) {
        w.Text(folders[i]);
        w.Text(i < node.elements.size() ? node.elements[i].Icon : std::string());
    }
    std::vector<const TPListElem*> kept;
    std::vector<std::string> names;
    for (std::size_t j = 0; j < files.size(); ++j) {
        const std::size_t e = folders.size() + j;
        if (e >= node.elements.size()) break;
        if (!zul::MatchNameMasks(node.elements[e].Path, "*.mp3;*.ra;*.rm")) continue;
        kept.push_back(&node.elements[e]);
        names.push_back(files[j]);
    }
    w.Int32(static_cast<std::int32_t>(kept.size()));
    for (std::size_t j = 0; j < kept.size(); ++j) {
        w.Text(names[j]);
        w.Text(kept[j]->Icon);
        w.Int32(kept[j]->AdvProp.PlayLength);
    }
    s.SendBuilt(w);
}

void LibraryBrowse::Contents(peer::TISocketStream& s, const std::string& address) {
    const auto t = ResolveOpen(s.ReadText(), address);
    peer::WireWriter w;
    std::unique_ptr<TPList> node;
    if (t) node = std::make_unique<TPList>(t->full, 0, 3, 0);
    if (!node || node->GetKind() == -1) {
        w.Int32(0);
        w.Int32(0);
        w.Int32(0);
    } else {
        w.Int32(static_cast<std::int32_t>(node->GetFolderNames().size()));
        for (const auto& n : node->GetFolderNames())
            w.Text(n);
        w.Int32(static_cast<std::int32_t>(node->GetListNames().size()));
        for (const auto& n : node->GetListNames())
            w.Text(n);
        w.Int32(static_cast<std::int32_t>(node->elements.size()));
        for (const auto& e : node->elements)
            peer::WriteElementBlock(w, {e.Path, e.Image, e.HTML, e.Icon, FormatAdvProp(e.AdvProp)});
    }
    s.SendBuilt(w);
}

namespace {

void WriteStructureRecord(peer::WireWriter& w, std::string full, int depth) {
    if (depth > kMaxStructureDepth || w.Size() > kMaxStructureBytes) throw StructureTooLarge{};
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
    w.Text(name);
    w.Int32(kind);
    plist::ProfileFile dirinfo;
    (void)dirinfo.Load(parent + "\\dirinfo.di");
    for (const char* key : {"Image", "HTML", "Icon", "AdvProp"})
        w.Text(dirinfo.ReadString(name, key));
    std::string bytes;
    if (kind == peer::kKindFolder) {
        if (!ReadRaw(full + "\\dirinfo.di", bytes)) throw StructureTooLarge{};
        w.Int32(static_cast<std::int32_t>(bytes.size()));
        w.Bytes(bytes);
        if (!ReadRaw(full + "\\_" + name, bytes)) throw StructureTooLarge{};
        w.Int32(static_cast<std::int32_t>(bytes.size()));
        w.Bytes(bytes);
        const TPList node(full, 0, 3, 5);
        const auto& children = node.GetFolderNames();
        w.Int32(static_cast<std::int32_t>(children.size()));
        for (const auto& child : children) {
            // A child name that is no plain name is written as a node that does not exist.
            if (sharepath::CanonicalRelative(child) != child || child.find('\\') != std::string::npos) {
                w.Text(child);
                w.Int32(peer::kKindNone);
                for (int i = 0; i < 4; ++i)
                    w.Text("");
                continue;
            }
            WriteStructureRecord(w, full + "\\" + child, depth + 1);
        }
    } else if (kind == peer::kKindListFile) {
        if (!ReadRaw(full, bytes)) throw StructureTooLarge{};
        w.Int32(static_cast<std::int32_t>(bytes.size()));
        w.Bytes(bytes);
    }
}

} // namespace

void LibraryBrowse::Structure(peer::TISocketStream& s, const std::string& address) {
    const std::string rel = s.ReadText();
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
    s.WriteInt32(static_cast<std::int32_t>(body.Size()));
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
    w.Int32(static_cast<std::int32_t>(texts.size()));
    for (const auto& t : texts)
        w.Text(t);
    s.Write(w.Data());
}

void LibraryBrowse::AddUsefulLink(peer::TISocketStream& s) {
    const std::string link = s.ReadText();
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
    const std::int32_t type = s.ReadInt32();
    const std::string query = s.ReadText();
    bool match = false;
    switch (type) {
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
    s.WriteInt32(match ? 0 : -1);
    if (match) s.WriteText(env_.option("Personal", "Nick"));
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
