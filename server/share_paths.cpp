#include "server/share_paths.h"

#include <algorithm>
#include <array>

namespace sharepath {

namespace {

bool IsDeviceName(std::string_view comp) {
    // The name part before the first dot decides: "nul.txt" is NUL too.
    std::string base = Lower(comp.substr(0, comp.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    static constexpr std::array<std::string_view, 6> plain = {"con", "prn",    "aux",
                                                              "nul", "conin$", "conout$"};
    if (std::find(plain.begin(), plain.end(), base) != plain.end()) return true;
    if (base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '0' &&
        base[3] <= '9')
        return true;
    return false;
}

bool BadChar(unsigned char c) {
    return c < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
}

// Splits at "\" or "/", checks every component and joins them with "\".
std::optional<std::string> Components(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    while (i <= s.size()) {
        std::size_t j = i;
        while (j < s.size() && s[j] != '\\' && s[j] != '/')
            ++j;
        const std::string_view comp = s.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") return std::nullopt;
        if (std::any_of(comp.begin(), comp.end(),
                        [](char c) { return BadChar(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        if (comp.back() == '.' || comp.back() == ' ') return std::nullopt;
        if (IsDeviceName(comp)) return std::nullopt;
        if (!out.empty()) out += '\\';
        out.append(comp);
    }
    return out;
}

} // namespace

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<std::string> CanonicalRelative(std::string_view rel) {
    if (rel.empty() || rel.size() > kMaxPath || rel[0] == '\\' || rel[0] == '/') return std::nullopt;
    auto c = Components(rel);
    if (!c || c->empty()) return std::nullopt;
    return c;
}

std::optional<std::string> CanonicalFull(std::string_view full) {
    if (full.size() < 3 || full.size() > kMaxPath) return std::nullopt;
    const char d = full[0];
    if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) || full[1] != ':' ||
        (full[2] != '\\' && full[2] != '/'))
        return std::nullopt;
    auto c = Components(full.substr(3));
    if (!c) return std::nullopt;
    std::string out;
    out += static_cast<char>(d >= 'a' ? d - 'a' + 'A' : d);
    out += ":\\";
    out += *c;
    return out;
}

bool AtOrBelow(std::string_view path, std::string_view base) {
    if (path.size() < base.size()) return false;
    if (Lower(path.substr(0, base.size())) != Lower(base)) return false;
    return path.size() == base.size() || path[base.size()] == '\\' || (!base.empty() && base.back() == '\\');
}

std::optional<std::string> ShareHolding(std::string_view rel, const std::vector<std::string>& shares) {
    std::optional<std::string> best;
    for (const auto& s : shares)
        if (!s.empty() && AtOrBelow(rel, s) && (!best || s.size() > best->size())) best = s;
    return best;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

} // namespace sharepath
