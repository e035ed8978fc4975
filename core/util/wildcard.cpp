#include "core/util/wildcard.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace zul {

namespace {

std::string LowerTrimmed(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    std::string out(s.substr(a, b - a));
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The part of a name after the last "\", "." or ":" and the part before it.
std::pair<std::string_view, std::string_view> SplitExt(std::string_view name) {
    const auto cut = name.find_last_of("\\.:");
    if (cut == std::string_view::npos) return {name, {}};
    return {name.substr(0, cut), name.substr(cut + 1)};
}

} // namespace

bool WildcardMatch(std::string_view text, std::string_view pattern) {
    if (text.empty()) return false;
    if (pattern.empty()) return true;
    // Greedy matching with one back-track point for the last "*".
    std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool MatchNameMasks(std::string_view name_in, std::string_view masks_in) {
    const std::string masks = LowerTrimmed(masks_in);
    if (masks.empty()) return true;
    std::string name = LowerTrimmed(name_in);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    const auto [base, ext] = SplitExt(name);
    std::size_t i = 0;
    while (i <= masks.size()) {
        const std::size_t j = std::min(masks.find(';', i), masks.size());
        const std::string mask = LowerTrimmed(std::string_view(masks).substr(i, j - i));
        i = j + 1;
        const auto [mbase, mext] = SplitExt(mask);
        if (ext.empty() && mext.empty()) {
            if (WildcardMatch(base, mbase)) return true;
        } else if (WildcardMatch(ext, mext) && WildcardMatch(base, mbase)) {
            return true;
        }
    }
    return false;
}

} // namespace zul
