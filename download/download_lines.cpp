#include "download/download_lines.h"

#include <algorithm>
#include <cstdint>

namespace zul::download {

namespace {

// The decimal value of a key made of digits only; -1 otherwise (or too long).
std::int64_t DecimalKey(std::string_view key) {
    if (key.empty() || key.size() > 15) return -1;
    std::int64_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

std::string NextSessionNumber(const std::vector<std::string>& keys) {
    if (keys.empty()) return "1";
    std::int64_t highest = 0;
    for (const std::string& k : keys)
        highest = std::max(highest, DecimalKey(k));
    const std::int64_t last = DecimalKey(keys.back());
    std::int64_t next = last >= 0 ? last + 1 : highest + 1;
    auto taken = [&](std::int64_t n) {
        return std::any_of(keys.begin(), keys.end(),
                           [n](const std::string& k) { return DecimalKey(k) == n; });
    };
    if (taken(next)) next = highest + 1;
    return std::to_string(next);
}

bool IsStorableField(std::string_view field) {
    for (char c : field)
        if (c == '$' || c == '=' || c == '\r' || c == '\n' || c == '\0') return false;
    return field.empty() ||
           (field.front() != ' ' && field.front() != '\t' && field.back() != ' ' && field.back() != '\t');
}

std::string JoinItemLine(const ItemFields& f) {
    return f.target + "$" + f.source + "$" + f.listFile + "$" + f.element + "$" + f.property;
}

ItemFields SplitItemLine(std::string_view line) {
    std::string* out[5];
    ItemFields f;
    out[0] = &f.target;
    out[1] = &f.source;
    out[2] = &f.listFile;
    out[3] = &f.element;
    out[4] = &f.property;
    std::size_t field = 0, start = 0;
    for (std::size_t i = 0; i <= line.size() && field < 5; ++i) {
        if (i == line.size() || line[i] == '$') {
            out[field++]->assign(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return f;
}

std::vector<std::string> ParseSection(const char* buffer, std::size_t n) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < n && buffer[i] != '\0') {
        std::size_t len = 0;
        while (i + len < n && buffer[i + len] != '\0')
            ++len;
        lines.emplace_back(buffer + i, len);
        i += len + 1;
    }
    return lines;
}

std::string BuildSection(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += '\0';
    }
    out += '\0';
    return out;
}

std::string LineKey(std::string_view line) {
    const std::size_t eq = line.find('=');
    return std::string(eq == std::string_view::npos ? line : line.substr(0, eq));
}

bool RemoveLineAt(std::vector<std::string>& lines, std::size_t pos) {
    if (pos >= lines.size()) return false;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

bool MoveLine(std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    if (from == to || from >= lines.size() || to > lines.size()) return false;
    std::string moved = std::move(lines[from]);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from));
    // Past the removed line every later index is one less.
    const std::size_t at = to > from ? to - 1 : to;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
    return true;
}

} // namespace zul::download
