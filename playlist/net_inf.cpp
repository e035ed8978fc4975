#include "playlist/net_inf.h"

#include "net/protected_text.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"

namespace plist {

std::string NetInfPath() {
    return TPList::GetListsDir() + "\\Net.inf";
}

NetInfEdit::NetInfEdit() : lock_(AcquireNamedLock(kNetInfLockName, kNetInfLockWaitMs)) {
    ok_ = lock_ && ini_.Load(NetInfPath());
}

bool NetInfEdit::Commit() {
    return ok_ && ini_.Save(NetInfPath());
}

ProfileFile ReadNetInf() {
    ProfileFile f;
    if (!f.Load(NetInfPath())) f.Clear();
    return f;
}

} // namespace plist

using plist::NetInfEdit;

namespace {

constexpr const char* kShared = "Shared Lists";
constexpr const char* kLinks = "Network Links";
constexpr const char* kRenamed = "Renamed Links";

// The library path relative to the Lists folder.
std::string RelativeToLists(const std::string& fullPath) {
    const std::string root = TPList::GetListsDir() + "\\";
    if (fullPath.compare(0, root.size(), root) == 0) return fullPath.substr(root.size());
    return fullPath;
}

// [Shared Lists] values in the order of their keys "1".."n".
std::vector<std::string> SharedValues(const plist::ProfileFile& ini) {
    std::vector<std::string> v;
    for (const auto& [k, val] : ini.SectionPairs(kShared))
        v.push_back(val);
    return v;
}

void WriteSharedValues(plist::ProfileFile& ini, const std::vector<std::string>& values) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < values.size(); ++i)
        pairs.emplace_back(std::to_string(i + 1), values[i]);
    ini.ReplaceSection(kShared, pairs);
}

} // namespace

std::string GetNetworkLinkAddress(const std::string& linkName) {
    const plist::ProfileFile ini = plist::ReadNetInf();
    std::string addr = ini.ReadString(kLinks, linkName);
    if (!addr.empty()) return addr;
    const std::string current = ini.ReadString(kRenamed, linkName);
    if (!current.empty()) return ini.ReadString(kLinks, current);
    return {};
}

bool AddNetworkLink(const std::string& linkName, const std::string& address) {
    if (linkName.empty() || address.empty()) return false;
    NetInfEdit e;
    if (!e.ok()) return false;
    e.ini().WriteString(kLinks, linkName, address);
    return e.Commit();
}

bool RenameNetworkLink(const std::string& formerName, const std::string& newName) {
    NetInfEdit e;
    if (!e.ok()) return false;
    auto& ini = e.ini();
    const std::string addr = ini.ReadString(kLinks, formerName);
    if (addr.empty() || newName.empty()) return false;
    ini.DeleteKey(kLinks, formerName);
    ini.WriteString(kLinks, newName, addr);
    for (const auto& [k, v] : ini.SectionPairs(kRenamed))
        if (v == formerName) ini.WriteString(kRenamed, k, newName);
    ini.WriteString(kRenamed, formerName, newName);
    // A link renamed back to a former name no longer redirects that name to itself.
    ini.DeleteKey(kRenamed, newName);
    return e.Commit();
}

bool RemoveNetworkLink(const std::string& linkName) {
    NetInfEdit e;
    if (!e.ok()) return false;
    auto& ini = e.ini();
    ini.DeleteKey(kLinks, linkName);
    for (const auto& [k, v] : ini.SectionPairs(kRenamed))
        if (v == linkName) ini.DeleteKey(kRenamed, k);
    return e.Commit();
}

bool TPList::ShareList(const std::string& fullPath, const std::string& password, const std::string& comment) {
    std::string stored;
    // A password that cannot be protected is not written in the clear.
    if (!zul::net::ProtectPassword(password, stored)) return false;
    {
        NetInfEdit e;
        if (!e.ok()) return false;
        auto& ini = e.ini();
        const std::string rel = RelativeToLists(fullPath);
        std::vector<std::string> values = SharedValues(ini);
        bool found = false;
        for (const std::string& v : values)
            found = found || v == rel;
        if (!found) values.push_back(rel);
        WriteSharedValues(ini, values);
        ini.WriteString(rel, "Password", stored);
        ini.WriteString(rel, "Comment", comment);
        if (!e.Commit()) return false;
    }
    auto& h = plist::Hooks();
    if (h.addServerShortcut) h.addServerShortcut();
    if (h.startServerIfIdle) h.startServerIfIdle();
    return true;
}

bool TPList::UnshareList(const std::string& fullPath) {
    bool none = false;
    {
        NetInfEdit e;
        if (!e.ok()) return false;
        auto& ini = e.ini();
        const std::string rel = RelativeToLists(fullPath);
        const std::vector<std::string> values = SharedValues(ini);
        std::vector<std::string> kept;
        for (const std::string& v : values)
            if (!(v == rel || v.compare(0, rel.size() + 1, rel + "\\") == 0)) kept.push_back(v);
        if (kept.size() != values.size()) WriteSharedValues(ini, kept);
        ini.EraseSection(rel);
        none = kept.empty();
        if (!e.Commit()) return false;
    }
    if (none && plist::Hooks().removeServerShortcut) plist::Hooks().removeServerShortcut();
    return true;
}

bool TPList::RenameSharedList(const std::string& formerPath, const std::string& newPath) {
    NetInfEdit e;
    if (!e.ok()) return false;
    auto& ini = e.ini();
    const std::string from = RelativeToLists(formerPath);
    const std::string to = RelativeToLists(newPath);
    std::vector<std::string> values = SharedValues(ini);
    bool found = false;
    for (std::string& v : values)
        if (!found && v == from) {
            v = to;
            found = true;
        }
    if (!found) return true;
    WriteSharedValues(ini, values);
    const std::string pw = ini.ReadString(from, "Password");
    const std::string comment = ini.ReadString(from, "Comment");
    ini.EraseSection(from);
    ini.WriteString(to, "Password", pw);
    ini.WriteString(to, "Comment", comment);
    return e.Commit();
}

int TPList::GetSharedListInfo(const std::string& fullPath, std::string& password, std::string& comment,
                              bool& locked) {
    const plist::ProfileFile ini = plist::ReadNetInf();
    const std::string rel = RelativeToLists(fullPath);
    for (const std::string& v : SharedValues(ini)) {
        if (v.empty()) continue;
        if (rel == v || rel.compare(0, v.size() + 1, v + "\\") == 0) {
            std::string plain;
            const bool usable = zul::net::RevealPassword(ini.ReadString(v, "Password"), plain);
            locked = !usable;
            password = plain;
            comment = ini.ReadString(v, "Comment");
            return 1;
        }
    }
    return 0;
}
