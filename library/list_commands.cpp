#include "library/list_commands.h"

#include "net/url_texts.h"
#include "playlist/list_format.h"
#include "playlist/plist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace zul::library {

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool HasScheme(const std::string& upper) {
    for (std::string_view scheme : {"HTTP://", "HTTPS://", "FTP://"})
        if (upper.rfind(scheme, 0) == 0) return true;
    return false;
}

// What the shell starts as a program rather than shows as a document.
constexpr std::array<std::string_view, 22> kProgramKinds{
    "EXE", "COM", "BAT", "CMD", "PIF", "SCR", "LNK", "URL", "MSI", "MSP", "CPL",
    "HTA", "VBS", "VBE", "JS",  "JSE", "WSF", "WSH", "REG", "INF", "SCF", "CHM"};

} // namespace

bool OpensAsDocument(const std::string& path) {
    const std::string p = Trim(path);
    if (p.empty()) return false;
    const std::string upper = Upper(p);
    // Only web addresses among the schemes: the shell hands other ones
    // ("file:", "ms-...:") to whatever program claims them.
    if (HasScheme(upper)) return true;
    if (upper.find("://") != std::string::npos) return false;
    const auto slash = upper.find_last_of("\\/:");
    const std::string name = slash == std::string::npos ? upper : upper.substr(slash + 1);
    // Windows drops trailing dots and blanks of a name: "a.exe." runs a.exe.
    std::string cut = name;
    while (!cut.empty() && (cut.back() == '.' || cut.back() == ' '))
        cut.pop_back();
    const auto dot = cut.rfind('.');
    if (dot == std::string::npos) return false; // no kind: the shell would look for a program
    const std::string ext = cut.substr(dot + 1);
    return std::find(kProgramKinds.begin(), kProgramKinds.end(), ext) == kProgramKinds.end();
}

std::string NameServerHost(const std::string& address) {
    const std::string first = Trim(address.substr(0, address.find(';')));
    if (first.empty() || HasScheme(Upper(first)) || first.find("://") != std::string::npos) return {};
    return Trim(first.substr(0, first.find(':')));
}

std::string StripContentType(const std::string& text) {
    return text.substr(0, text.find(" Content Type: "));
}

std::optional<LinkDownload>
PlanLinkDownload(const std::string& path, const std::function<std::string(const std::string&)>& linkAddress) {
    if (!IsNetworkPath(path)) return std::nullopt;
    LinkDownload d;
    if (zul::net::IsURL(path)) {
        d.source = StripContentType(path);
        d.fileName = zul::net::GetURLFileName(d.source);
        d.sourceName = zul::net::GetURLHost(d.source);
        d.base =
            d.sourceName.empty() ? std::string() : zul::net::GetURLProtocol(d.source) + d.sourceName + "/";
    } else {
        // ".\Network\" + link + "\" + the path the link's user shares.
        d.source = path;
        d.fileName = plist::LastComponent(path);
        d.sourceName = plist::NetworkPathUser(path);
        d.base = d.sourceName.empty() || !linkAddress ? std::string() : linkAddress(d.sourceName);
    }
    // The name joins the data folder: it must stay a plain file name there.
    if (!IsValidEntryName(d.fileName)) return std::nullopt;
    return d;
}

} // namespace zul::library
