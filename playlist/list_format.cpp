#include "playlist/list_format.h"

#include "protocol/element_block.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// A field of the advanced-properties text: a whole signed decimal number, or -1.
std::int32_t ParseField(std::string_view f) {
    if (f.empty()) return -1;
    std::int32_t v = 0;
    const char* b = f.data();
    const char* e = b + f.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) return -1;
    return v;
}

} // namespace

TAdvProp ParseAdvProp(std::string_view text) {
    TAdvProp r;
    if (text.empty()) return r;
    std::int32_t* slots[4] = {&r.PicMode, &r.Color, &r.Extra, &r.PlayLength};
    int field = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && field < 4; ++i) {
        if (i == text.size() || text[i] == ';') {
            *slots[field++] = ParseField(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return r;
}

std::string FormatAdvProp(const TAdvProp& p) {
    if (IsAdvPropUnset(p)) return {};
    return std::to_string(p.PicMode) + ";" + std::to_string(p.Color) + ";" + std::to_string(p.Extra) + ";" +
           std::to_string(p.PlayLength);
}

bool ElementFromBlock(const peer::ElementBlock& block, TPListElem& elem) {
    elem.Path = block.path;
    elem.Image = block.image;
    elem.HTML = block.html;
    elem.Icon = block.icon;
    elem.AdvProp = ParseAdvProp(block.adv_prop);
    return FormatAdvProp(elem.AdvProp).size() == block.adv_prop.size();
}

bool ParseElementBlock(TPListElem& elem, const std::uint8_t* block, std::int32_t length) {
    if (!block || length <= 0) return false;
    const auto e =
        peer::DecodeElementBlock(std::span<const std::uint8_t>(block, static_cast<std::size_t>(length)));
    return e && ElementFromBlock(*e, elem);
}

namespace plist {

ListSizeSays ListEntriesBySize(std::uint64_t bytes) {
    constexpr std::uint64_t kShortestWithEntry = 7; // "[List\n="
    constexpr std::uint64_t kShortestWritten = 13;  // "[List]\r\n1=X\r\n"
    if (bytes < kShortestWithEntry) return ListSizeSays::Empty;
    return bytes < kShortestWritten ? ListSizeSays::Unknown : ListSizeSays::Entries;
}

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IStartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && IEquals(text.substr(0, prefix.size()), prefix);
}

std::string LastComponent(std::string_view path) {
    const auto p = path.rfind('\\');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ParentPath(std::string_view path) {
    const auto p = path.rfind('\\');
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p));
}

} // namespace plist

bool IsDeviceName(std::string_view name) {
    // The device names count with any extension: "nul.txt" opens the device too.
    const std::string_view stem = name.substr(0, name.find('.'));
    static constexpr const char* kPlain[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* d : kPlain)
        if (plist::IEquals(stem, d)) return true;
    if (stem.size() == 4 && (plist::IStartsWith(stem, "COM") || plist::IStartsWith(stem, "LPT")) &&
        stem[3] >= '0' && stem[3] <= '9')
        return true;
    return false;
}

bool IsValidEntryName(std::string_view name, std::string_view folderName) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::strchr("\\/:*?\"<>|", c)) return false;
    }
    if (name.back() == '.' || name.back() == ' ' || name.front() == ' ') return false;
    if (IsDeviceName(name) || plist::IEquals(name, "dirinfo.di")) return false;
    if (!folderName.empty() && plist::IEquals(name, "_" + std::string(folderName))) return false;
    return true;
}

bool IsValidElementName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '\t' ||
        name.back() == '\t')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '[' || c == ']') return false;
    return true;
}
