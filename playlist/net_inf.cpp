#include "playlist/net_inf.h"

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

namespace {

constexpr std::string_view kProtectedPrefix = "dpapi:";
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i + 2 < bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
        i += 3;
    }
    const std::size_t rest = bytes.size() - i;
    if (rest) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += rest == 2 ? kB64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return false;
        int v[4];
        for (int k = 0; k < 4 - pad; ++k)
            if ((v[k] = val(text[i + k])) < 0) return false;
        const unsigned n = (v[0] << 18) | (v[1] << 12) | (pad < 2 ? v[2] << 6 : 0) | (pad < 1 ? v[3] : 0);
        out += static_cast<char>((n >> 16) & 255);
        if (pad < 2) out += static_cast<char>((n >> 8) & 255);
        if (pad < 1) out += static_cast<char>(n & 255);
    }
    return true;
}

bool ProtectSharePassword(const std::string& plain, std::string& stored) {
    if (plain.empty()) {
        stored.clear();
        return true;
    }
    std::string blob;
    if (!Hooks().protect || !Hooks().protect(plain, blob)) return false;
    stored = std::string(kProtectedPrefix) + Base64Encode(blob);
    return true;
}

bool RevealSharePassword(const std::string& stored, std::string& plain) {
    if (stored.compare(0, kProtectedPrefix.size(), kProtectedPrefix) != 0) {
        plain = stored;
        return true;
    }
    std::string blob;
    if (!Base64Decode(std::string_view(stored).substr(kProtectedPrefix.size()), blob) || !Hooks().unprotect ||
        !Hooks().unprotect(blob, plain)) {
        plain.clear();
        return false;
    }
    return true;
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
    if (!plist::ProtectSharePassword(password, stored)) return false;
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
            const bool usable = plist::RevealSharePassword(ini.ReadString(v, "Password"), plain);
            locked = !usable;
            password = plain;
            comment = ini.ReadString(v, "Comment");
            return 1;
        }
    }
    return 0;
}
