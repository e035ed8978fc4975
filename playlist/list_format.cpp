#include "playlist/list_format.h"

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

bool ParseElementBlock(TPListElem& elem, const std::uint8_t* block, std::int32_t length) {
    if (!block || length <= 0) return false;
    const auto len = static_cast<std::size_t>(length);
    std::size_t pos = 0;
    // Reads one zero-ended text; false when no zero byte ends it inside the block.
    auto next = [&](std::string& out) {
        const void* z = std::memchr(block + pos, 0, len - pos);
        if (!z) return false;
        const auto end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - block);
        out.assign(reinterpret_cast<const char*>(block + pos), end - pos);
        pos = end + 1;
        return true;
    };
    std::string* texts[4] = {&elem.Path, &elem.Image, &elem.HTML, &elem.Icon};
    for (std::string* t : texts) {
        if (!next(*t) || pos >= len) return false;
    }
    const std::size_t advAt = pos;
    std::string adv;
    if (!next(adv)) return false;
    elem.AdvProp = ParseAdvProp(adv);
    return len == advAt + FormatAdvProp(elem.AdvProp).size() + 1;
}

std::string FormatElementBlock(const TPListElem& elem) {
    std::string out;
    for (const std::string* t : {&elem.Path, &elem.Image, &elem.HTML, &elem.Icon}) {
        out += *t;
        out.push_back('\0');
    }
    out += FormatAdvProp(elem.AdvProp);
    out.push_back('\0');
    return out;
}

bool MatchAbortMarker(int& count, const std::uint8_t* bytes, std::size_t n) {
    if (count < 0 || count > 8) count = 0;
    for (std::size_t i = 0; i < n && count < 8; ++i)
        count = (bytes[i] == kAbortMarker[count]) ? count + 1 : 0;
    if (count == 8) {
        count = 0;
        return true;
    }
    return false;
}

namespace plist {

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

namespace {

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

} // namespace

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
