#include "platform/webview/web_url.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace zul::web {

namespace {

std::string ToLower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UrlScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    if (colon == 1) return {}; // a drive letter
    return ToLower(url.substr(0, colon));
}

std::string PercentDecode(std::string_view text, char slash) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtoul(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '/' ? slash : text[i];
        }
    }
    return out;
}

std::optional<std::string> FileUrlPath(std::string_view url) {
    const std::string scheme = UrlScheme(url);
    if (scheme.empty() && url.size() > 2 && url[1] == ':') return std::string(url);
    if (scheme != "file") return std::nullopt;
    std::string_view rest = url.substr(5);
    while (rest.size() > 1 && rest[0] == '/' && rest[1] == '/')
        rest.remove_prefix(2);
    if (rest.size() > 2 && rest[0] == '/' && rest[2] == ':') rest.remove_prefix(1);
    return PercentDecode(rest, '\\');
}

std::string ResolveUrl(std::string_view base, std::string_view link) {
    link = Trim(link);
    if (!UrlScheme(link).empty()) return std::string(link);
    const std::string scheme = UrlScheme(base);
    if (scheme.empty()) return std::string(link);
    if (link.rfind("//", 0) == 0) return scheme + ":" + std::string(link);
    // base = scheme://authority/path?query#fragment
    const std::size_t authStart =
        base.find("//") == scheme.size() + 1 ? scheme.size() + 3 : scheme.size() + 1;
    std::size_t pathStart = base.find_first_of("/?#", authStart);
    if (pathStart == std::string_view::npos) pathStart = base.size();
    const std::string origin(base.substr(0, pathStart));
    std::string_view basePath = base.substr(pathStart);
    basePath = basePath.substr(0, basePath.find_first_of("?#"));
    if (link.empty()) return std::string(base.substr(0, base.find('#')));
    if (link[0] == '#') return std::string(base.substr(0, base.find('#'))) + std::string(link);
    if (link[0] == '?') return origin + std::string(basePath) + std::string(link);
    std::string path;
    if (link[0] == '/') {
        path = std::string(link);
    } else {
        const std::size_t slash = basePath.rfind('/');
        path = (slash == std::string_view::npos ? std::string("/")
                                                : std::string(basePath.substr(0, slash + 1))) +
               std::string(link);
    }
    // Remove dot segments from the path part.
    const std::size_t tailAt = path.find_first_of("?#");
    const std::string tail = tailAt == std::string::npos ? std::string() : path.substr(tailAt);
    if (tailAt != std::string::npos) path.resize(tailAt);
    std::vector<std::string> segs;
    std::size_t i = 1;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string seg = path.substr(i, j - i);
        const bool last = j == path.size();
        if (seg == "..") {
            if (!segs.empty()) segs.pop_back();
            if (last) segs.emplace_back();
        } else if (seg == ".") {
            if (last) segs.emplace_back();
        } else {
            segs.push_back(seg);
        }
        i = j + 1;
    }
    std::string out = origin;
    for (const auto& s : segs)
        out += "/" + s;
    if (segs.empty()) out += "/";
    return out + tail;
}

std::string WithoutFragment(std::string_view url) {
    return std::string(url.substr(0, url.find('#')));
}

} // namespace zul::web
