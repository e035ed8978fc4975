#include "net/url_texts.h"

#include "core/util/wildcard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zul::net {
namespace {

const char* const kSchemes[] = {"ftp://", "http://", "rdo://", "zul://", "mms://"};

std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Scheme length of a URL (0 for a non-URL).
size_t SchemeLength(const std::string& text) {
    return GetURLProtocol(text).size();
}

// The text after scheme and host ("" when there is no "/").
std::string PathPart(const std::string& text) {
    size_t s = SchemeLength(text);
    size_t slash = text.find('/', s);
    return slash == std::string::npos ? std::string() : text.substr(slash);
}

// Splits at the last "\", "." or ":" into base and extension.
} // namespace

std::string GetURLProtocol(const std::string& text) {
    std::string head = Lower(text.substr(0, 8));
    if (head == kSecureHttp) return kSecureHttp;
    for (const char* s : kSchemes) {
        std::string scheme(s);
        if (head.compare(0, scheme.size(), scheme) == 0) return scheme;
    }
    return {};
}

bool IsURL(const std::string& text) {
    return !GetURLProtocol(text).empty();
}

int GetURLProtocolType(const std::string& text) {
    std::string p = GetURLProtocol(text);
    if (p == kSecureHttp) return kProtoHttp;
    for (int i = 0; i < 5; ++i)
        if (p == kSchemes[i]) return i;
    return kProtoNone;
}

std::string ProtocolToPrefix(int protocol) {
    return protocol >= 0 && protocol < 5 ? kSchemes[protocol] : std::string();
}

std::string GetURLHost(const std::string& text) {
    size_t s = SchemeLength(text);
    if (s == 0) return {};
    size_t slash = text.find('/', s);
    return text.substr(s, slash == std::string::npos ? std::string::npos : slash - s);
}

std::string GetURLDirPath(const std::string& text) {
    if (!IsURL(text)) return text;
    std::string path = PathPart(text);
    size_t last = path.rfind('/');
    if (last == std::string::npos) return "/";
    return path.substr(0, last + 1);
}

std::string GetURLFileName(const std::string& text) {
    if (!IsURL(text)) return {};
    std::string path = PathPart(text);
    size_t last = path.rfind('/');
    return EscapeFileNameChars(last == std::string::npos ? std::string() : path.substr(last + 1));
}

std::string GetURLFileExt(const std::string& text) {
    std::string seg = text;
    size_t slash = seg.rfind('/');
    if (slash != std::string::npos) seg = seg.substr(slash + 1);
    seg = Trim(seg);
    size_t p = seg.find_last_of("\\.:");
    return p == std::string::npos ? std::string() : seg.substr(p + 1);
}

std::string GetURLLastFolder(const std::string& text) {
    if (!IsURL(text)) return {};
    std::string dir = GetURLDirPath(text);
    if (dir.size() <= 1) return GetURLHost(text);
    dir.pop_back();
    size_t p = dir.rfind('/');
    return dir.substr(p + 1);
}

std::string MakeAbsoluteURL(const std::string& base, const std::string& link) {
    if (IsURL(link)) return link;
    std::string scheme = GetURLProtocol(base);
    std::string host = GetURLHost(base);
    if (!link.empty() && link[0] == '/') return scheme + host + link;
    return scheme + host + GetURLDirPath(base) + link;
}

bool MatchesFileFilter(const std::string& name, const std::string& filterIn) {
    // A dialog filter: "Title (*.a;*.b) |*.a;*.b|" takes the masks between the
    // bars, "Title (*.a;*.b)" those in the brackets, anything else is the masks.
    const std::string filter = Trim(filterIn);
    if (filter.empty()) return true;
    std::string list;
    size_t bar = filter.find('|');
    if (bar != std::string::npos) {
        size_t bar2 = filter.find('|', bar + 1);
        list = filter.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1);
    } else {
        size_t open = filter.find('(');
        list = open == std::string::npos ? filter : filter.substr(open + 1);
        size_t close = list.find(')');
        if (close != std::string::npos) list = list.substr(0, close);
    }
    return zul::MatchNameMasks(name, list);
}

std::string FloatToStrDecimals(double value, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s(buf);
    size_t dot = s.find_first_of(".,");
    if (dot == std::string::npos || s.find('e') != std::string::npos) return s;
    if (digits <= 0) return s.substr(0, dot);
    if (s.size() > dot + 1 + static_cast<size_t>(digits)) s.resize(dot + 1 + static_cast<size_t>(digits));
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && (s.back() == '.' || s.back() == ',')) s.pop_back();
    return s;
}

std::string FormatByteSize(std::int64_t n) {
    if (n < 0) return std::to_string(n);
    if (n < 1024) return std::to_string(n) + " b.";
    if (n < 1048576) return FloatToStrDecimals(static_cast<float>(n) / 1024.0f, 2) + " Kb.";
    return FloatToStrDecimals(static_cast<float>(n) / 1048576.0f, 2) + " Mb.";
}

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& repl) {
    if (search.empty()) return text;
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(search, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += repl;
        pos = hit + search.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string EscapeFileNameChars(const std::string& text) {
    std::string s = text;
    for (char c : {'?', '/', '\\', '*', ':', '"', '<', '>', '|'})
        s = ReplaceAll(s, std::string(1, c), "%" + std::to_string(static_cast<int>(c)));
    return s;
}

std::string UnescapeSpaces(const std::string& text) {
    return ReplaceAll(text, "%20", " ");
}

std::string StripURLCredentials(const std::string& text) {
    size_t s = SchemeLength(text);
    if (s == 0) return text;
    size_t slash = text.find('/', s);
    size_t hostEnd = slash == std::string::npos ? text.size() : slash;
    size_t at = text.rfind('@', hostEnd == 0 ? 0 : hostEnd - 1);
    if (at == std::string::npos || at < s || at >= hostEnd) return text;
    return text.substr(0, s) + text.substr(at + 1);
}

std::string LookupErrorText(const std::string& iniText, int number) {
    const std::string key = std::to_string(number);
    bool inErrors = false;
    size_t pos = 0;
    while (pos < iniText.size()) {
        size_t eol = iniText.find('\n', pos);
        std::string line =
            Trim(iniText.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos));
        pos = eol == std::string::npos ? iniText.size() : eol + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            inErrors = close != std::string::npos && Lower(line.substr(1, close - 1)) == "errors";
            continue;
        }
        if (!inErrors) continue;
        size_t eq = line.find('=');
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == key) return Trim(line.substr(eq + 1));
    }
    return "kuKu";
}

bool ParseListingRecord(const std::string& record, IFILEDATA& entry) {
    entry.Kind = !record.empty() && (record[0] == 'd' || record[0] == 'D') ? 1 : 0;
    std::vector<std::string> f;
    size_t pos = 0;
    // Fields after the folder mark; all that follows the seventh "*" is the last text.
    while (f.size() < 8) {
        size_t star = record.find('*', pos);
        if (star == std::string::npos || f.size() == 7) {
            f.push_back(record.substr(pos));
            break;
        }
        f.push_back(record.substr(pos, star - pos));
        pos = star + 1;
    }
    f.resize(8);
    entry.Name = f[1];
    const std::string& size = f[2];
    if (size.empty() || size.size() > 18 ||
        !std::all_of(size.begin(), size.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    entry.Size = std::stoll(size);
    for (int i = 0; i < 5; ++i)
        entry.Texts[i] = f[static_cast<size_t>(3 + i)];
    entry.Description = entry.Name;
    return true;
}

} // namespace zul::net
