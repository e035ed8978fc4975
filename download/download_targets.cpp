#include "download/download_targets.h"

#include "download/download_lines.h"
#include "net/url_texts.h"
#include "playlist/list_format.h"

namespace zul::download {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded, as far as they are well formed.
std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

} // namespace

bool IsSafeDownloadName(std::string_view name) {
    if (!IsValidEntryName(name) || !IsStorableField(name)) return false;
    for (unsigned char c : PercentDecoded(name))
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/') return false;
    return true;
}

std::optional<UrlDownload> PlanUrlDownload(const std::string& enteredUrl, const std::string& folder) {
    UrlDownload d;
    d.url = zul::net::UnescapeSpaces(enteredUrl);
    const std::string host = zul::net::GetURLHost(d.url);
    const std::string scheme = zul::net::GetURLProtocol(d.url);
    if (host.empty() || scheme.empty()) return std::nullopt;
    // The host as shown: "user:password@" dropped.
    d.sessionName = zul::net::StripURLCredentials(scheme + host).substr(scheme.size());
    if (d.sessionName.empty()) return std::nullopt;
    d.base = scheme + d.sessionName + "/";
    if (!IsStorableField(d.url) || !IsStorableField(d.sessionName)) return std::nullopt;

    // The name as the URL has it (before the file-name escapes) must be safe,
    // and so must the name the target gets.
    const std::size_t pathStart = scheme.size() + host.size();
    const std::size_t slash = d.url.rfind('/');
    if (slash == std::string::npos || slash < pathStart) return std::nullopt;
    const std::string raw = d.url.substr(slash + 1);
    const std::string name = zul::net::GetURLFileName(d.url);
    if (!IsSafeDownloadName(raw.substr(0, raw.find('?'))) || !IsSafeDownloadName(name)) return std::nullopt;

    std::string dir = folder;
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    if (dir.empty()) return std::nullopt;
    d.target = dir + "\\" + name;
    if (!IsStorableField(d.target)) return std::nullopt;
    return d;
}

} // namespace zul::download
