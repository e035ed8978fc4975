#include "library/playlist_import.h"

#include "playlist/library_fs.h"
#include "playlist/list_format.h"
#include "playlist/profile_file.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <map>

namespace zul::library {
namespace {

constexpr std::size_t kMaxPath = 260; // with its terminator
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// "scheme://" with a scheme of two or more letters, digits, "+", "-" or "."
// (one letter would be a drive).
bool HasScheme(std::string_view s) {
    const auto colon = s.find("://");
    if (colon == std::string_view::npos || colon < 2 || !IsAlpha(s[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = s[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The server part of a URL ("host", "host:port", "user:password@host",
// "[::1]:80"): letters, digits and the few marks a host name, port, login or
// escape holds, all ASCII. The path after it may name files in the system's
// code page; a server part with bytes above 0x7F or blanks names no server.
bool IsServerPart(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == '\0') return false;
        if (!std::isalnum(u) && !std::strchr("-._~%!$&'()*+,;=:@[]", c)) return false;
    }
    return true;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A decimal integer with an optional sign and blanks around it.
std::optional<std::int64_t> ParseInteger(std::string_view s) {
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Seconds to milliseconds; seconds that do not fit give `otherwise`.
std::int32_t SecondsToMs(std::optional<std::int64_t> seconds, std::int32_t otherwise) {
    constexpr std::int64_t kLimit = 2147483; // * 1000 still fits 32 bits
    if (!seconds || *seconds > kLimit || *seconds < -kLimit) return otherwise;
    return static_cast<std::int32_t>(*seconds * 1000);
}

std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    return bytes;
}

// Root of an absolute path: "C:" or "\\server\share" (empty when it has none).
std::string RootOf(std::string_view path) {
#ifndef _WIN32
    // The native build's absolute paths ("/tmp/x" seen as "\tmp\x").
    if (!path.empty() && path[0] == '\\' && path.substr(0, 2) != "\\\\") return "\\";
#endif
    if (path.size() >= 2 && IsAlpha(path[0]) && path[1] == ':') return std::string(path.substr(0, 2));
    if (path.substr(0, 2) == "\\\\") {
        const auto server = path.find('\\', 2);
        if (server == std::string_view::npos) return std::string(path);
        const auto share = path.find('\\', server + 1);
        return std::string(path.substr(0, share == std::string_view::npos ? path.size() : share));
    }
    return {};
}

bool IsKeepableComponent(std::string_view part) {
    for (const char c : part)
        if (std::strchr("*?\"<>|:", c)) return false;
    // "nul.mp3" opens the device too; Windows drops trailing dots and blanks first.
    std::string_view stem = part.substr(0, part.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    return !IsDeviceName(stem);
}

} // namespace

PlaylistKind PlaylistKindOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return PlaylistKind::None;
    const std::string_view ext = name.substr(dot + 1);
    if (plist::IEquals(ext, "M3U")) return PlaylistKind::M3U;
    if (plist::IEquals(ext, "PLS")) return PlaylistKind::PLS;
    return PlaylistKind::None;
}

std::string PlaylistFolder(std::string_view file) {
    const auto cut = file.find_last_of("\\:");
    if (cut == std::string_view::npos) return {};
    // "C:\a.m3u" and "C:a.m3u" keep the drive's root and the drive.
    if (file[cut] == ':' || (cut == 2 && file[1] == ':')) return std::string(file.substr(0, cut + 1));
    return std::string(file.substr(0, cut));
}

std::string EntryLocation(std::string_view raw, std::string_view folder) {
    std::string s;
    for (const char c : raw)
        if (!IsControl(c)) s += c;
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    s.erase(0, first);
    if (HasScheme(s)) {
        // A URL is kept as it stands, within the length a path has.
        const auto server = s.find("://") + 3;
        const auto end = s.find_first_of("/?#", server);
        const std::string_view part =
            std::string_view(s).substr(server, end == std::string::npos ? std::string::npos : end - server);
        if (s.size() >= kMaxPath || !IsServerPart(part)) return {};
        return s;
    }
    for (char& c : s)
        if (c == '/') c = '\\';
    // "\\.\COM1", "\\?\GLOBALROOT\..." name devices and raw objects, not files.
    if (s.rfind("\\\\.\\", 0) == 0 || s.rfind("\\\\?\\", 0) == 0) return {};

    std::string base(folder);
#ifndef _WIN32
    if (!base.empty() && base[0] == '/')
        for (char& c : base)
            if (c == '/') c = '\\';
#endif
    while (base.size() > 1 && base.back() == '\\')
        base.pop_back();
    std::string full;
    if (s.rfind("\\\\", 0) == 0) {
        full = s;
    } else if (s.size() >= 2 && IsAlpha(s[0]) && s[1] == ':') {
        if (s.size() > 2 && s[2] == '\\')
            full = s;
        else if (plist::IEquals(RootOf(base), s.substr(0, 2)))
            full = base + "\\" + s.substr(2); // the drive's current folder is the playlist's
        else
            full = s.substr(0, 2) + "\\" + s.substr(2);
    } else if (s[0] == '\\') {
        full = RootOf(base) + s;
    } else {
        full = base + "\\" + s;
    }

    const std::string root = RootOf(full);
    if (root.empty()) return {};
    std::vector<std::string_view> parts;
    std::string_view rest = std::string_view(full).substr(root.size());
    while (!rest.empty()) {
        const auto slash = rest.find('\\');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back(); // never above the root
            continue;
        }
        if (!IsKeepableComponent(part)) return {};
        parts.push_back(part);
    }
    if (root.rfind("\\\\", 0) == 0) { // "\\server\share": both named, as a file name would be
        const auto cut = root.find('\\', 2);
        if (cut == std::string::npos) return {};
        const std::string_view server = std::string_view(root).substr(2, cut - 2);
        const std::string_view share = std::string_view(root).substr(cut + 1);
        if (server.empty() || share.empty() || !IsKeepableComponent(server) || !IsKeepableComponent(share))
            return {};
    }
    std::string out = root;
    for (const auto part : parts) {
        if (out.back() != '\\') out += '\\';
        out.append(part);
    }
    if (out.back() != '\\' && parts.empty()) out += '\\';
    if (out.size() >= kMaxPath) return {};
    return out;
}

std::vector<PlaylistEntry> ParseM3U(std::string_view bytes, std::string_view folder) {
    std::vector<PlaylistEntry> entries;
    bytes = WithoutBom(bytes);
    std::string title;
    std::int32_t length = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto end = bytes.find_first_of("\r\n", i);
        const std::string_view line =
            bytes.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        i = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end != std::string_view::npos && bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;

        if (line.empty() || line.find("#EXTM3U") != std::string_view::npos) continue;
        if (const auto info = line.find("#EXTINF:"); info != std::string_view::npos) {
            const std::string_view rest = line.substr(info + 8);
            const auto comma = rest.find(',');
            if (comma == std::string_view::npos) {
                length = -1000;
                title = std::string(line.substr(info));
            } else {
                length = SecondsToMs(ParseInteger(rest.substr(0, comma)), -1000);
                title = std::string(rest.substr(comma + 1));
            }
            continue;
        }
        std::string location = EntryLocation(line, folder);
        // A refused line of the players' own directives ("#EXTVLCOPT:...")
        // leaves the information for the entry that follows it.
        if (location.empty() && TrimBlanks(line).substr(0, 1) == "#") continue;
        PlaylistEntry e{std::move(location), std::move(title), length};
        title.clear();
        length = 0;
        if (!e.location.empty()) entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<PlaylistEntry> ParsePLS(std::string_view bytes, std::string_view folder) {
    std::vector<PlaylistEntry> entries;
    const plist::ProfileFile ini = plist::ProfileFile::Parse(WithoutBom(bytes));
    const auto count = ParseInteger(ini.ReadString("playlist", "NumberOfEntries")).value_or(0);
    if (count <= 0) return entries;
    // Only the File keys present are visited, so a huge count costs nothing.
    std::map<std::int64_t, std::string> files;
    for (const std::string& key : ini.SectionKeys("playlist")) {
        if (key.size() < 5 || !plist::IStartsWith(key, "File") || key[4] == '0') continue;
        const auto n = ParseInteger(std::string_view(key).substr(4));
        if (!n || *n < 1 || *n > count || key.find_first_not_of("0123456789", 4) != std::string::npos)
            continue;
        files.emplace(*n, key);
    }
    for (const auto& [n, key] : files) {
        const std::string value = ini.ReadString("playlist", key);
        if (value.empty()) continue;
        PlaylistEntry e{
            EntryLocation(value, folder), ini.ReadString("playlist", "Title" + std::to_string(n)),
            SecondsToMs(ParseInteger(ini.ReadString("playlist", "Length" + std::to_string(n))), 0)};
        if (!e.location.empty()) entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<std::vector<PlaylistEntry>> ReadPlaylist(const std::string& file) {
    const PlaylistKind kind = PlaylistKindOf(file);
    if (kind == PlaylistKind::None) return std::nullopt;
    std::string bytes;
    bool missing = false;
    const bool read = !HasScheme(file) && plist::fs::ReadFile(file, bytes, missing);
    const std::string folder = PlaylistFolder(file);
    if (kind == PlaylistKind::M3U) {
        if (!read) return std::nullopt;
        return ParseM3U(bytes, folder);
    }
    if (!read) return std::vector<PlaylistEntry>{};
    return ParsePLS(bytes, folder);
}

std::string PlaylistListName(std::string_view description) {
    const auto slash = description.find_last_of("\\/");
    std::string_view file = slash == std::string_view::npos ? description : description.substr(slash + 1);
    if (const auto dot = file.rfind('.'); dot != std::string_view::npos) file = file.substr(0, dot);
    std::string name;
    for (const char c : file) {
        if (IsControl(c)) continue;
        name += std::strchr("\\/:*?\"<>|", c) ? '-' : c;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (!IsValidEntryName(name)) return "Playlist";
    return name;
}

namespace {

// Playlists inside playlists are followed this deep at most.
constexpr int kMaxNesting = 16;

void AddEntries(const std::vector<PlaylistEntry>& entries, ListBatch& batch, AddingCall& call,
                std::vector<TPListElem>& added, int depth) {
    for (const PlaylistEntry& e : entries) {
        // A local playlist among the entries stands for its own entries, in
        // its place; each playlist is read once per call, so one that names
        // itself or leads back through others ends there.
        if (PlaylistKindOf(e.location) != PlaylistKind::None && !HasScheme(e.location)) {
            if (depth >= kMaxNesting || !call.playlistsRead.Insert(e.location)) continue;
            if (const auto nested = ReadPlaylist(e.location))
                AddEntries(*nested, batch, call, added, depth + 1);
            continue;
        }
        if (auto elem = batch.Add(e.location, e.title, e.length)) added.push_back(std::move(*elem));
    }
}

} // namespace

ImportOutcome ImportPlaylist(const std::string& file, const std::string& description, TPList& target,
                             bool asList, ListBatch& targetBatch, AddingCall& call) {
    ImportOutcome outcome;
    std::unique_ptr<TPList> child;
    if (asList) {
        if (target.GetKind() == kKindList) {
            if (!ConvertListFileToFolder(target.GetPath())) return outcome;
            target.kind = kKindFolder;
        }
        std::string name = PlaylistListName(description);
        if (target.CreateChild(name, true, true) == 0) return outcome;
        target.folderNames.push_back(name);
        outcome.childMade = true;
        outcome.childName = name;
        child = std::make_unique<TPList>(target.GetPath() + "\\" + name, 0, kKindUnclassified, 0);
    }
    (void)call.playlistsRead.Insert(file);
    const auto entries = ReadPlaylist(file);
    if (!entries) return outcome;
    if (child) {
        ListBatch batch(*child, call);
        AddEntries(*entries, batch, call, outcome.elements, 0);
        (void)batch.Write();
    } else {
        AddEntries(*entries, targetBatch, call, outcome.elements, 0);
    }
    return outcome;
}

} // namespace zul::library
