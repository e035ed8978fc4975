#include "browser/source_tabs.h"

#include "core/util/ini_image.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zul::browser {

namespace {
bool StartsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}
} // namespace

std::string NormalisedHistoryEntry(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (StartsWith(s, "http://"))
        s.erase(0, 7);
    else if (StartsWith(s, "ftp://"))
        s.erase(0, 6);
    return s;
}

std::string AddressToOpen(std::string_view typed, bool defaultFtp) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!typed.empty() && blank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back()))
        typed.remove_suffix(1);
    if (typed.empty()) return {};
    const auto alpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // A local path: a drive letter and a separator, or a network share.
    if (StartsWith(typed, "\\\\") ||
        (typed.size() >= 3 && alpha(typed[0]) && typed[1] == ':' && (typed[2] == '\\' || typed[2] == '/')))
        return std::string(typed);
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    // Before "//" any such name counts; without it only the names that never
    // take one (a host name followed by a port looks the same otherwise).
    std::size_t n = 0;
    while (n < typed.size() && (std::isalnum(static_cast<unsigned char>(typed[n])) != 0 || typed[n] == '+' ||
                                typed[n] == '-' || typed[n] == '.'))
        ++n;
    if (n > 0 && alpha(typed[0]) && n < typed.size() && typed[n] == ':') {
        if (StartsWith(typed.substr(n + 1), "//")) return std::string(typed);
        std::string scheme(typed.substr(0, n));
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* bare : {"about", "file", "mailto", "javascript", "data"})
            if (scheme == bare) return std::string(typed);
    }
    return (defaultFtp ? "ftp://" : "http://") + std::string(typed);
}

AddressHistory::Completion AddressHistory::FindCompletion(std::string_view text) const {
    Completion best;
    std::size_t bestLength = 1000; // longer entries are never offered
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& e = entries_[i];
        if (e.size() >= bestLength || !StartsWith(e, text)) continue;
        best.index = static_cast<int>(i);
        best.entry = e;
        bestLength = e.size();
    }
    return best;
}

bool AddressHistory::Add(std::string_view text) {
    const std::string entry = NormalisedHistoryEntry(text);
    const bool present = std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
    if (!present) entries_.push_back(entry);
    if (entries_.size() >= kLimit) entries_.erase(entries_.begin());
    return !present;
}

void AddressHistory::Load(const IniImage& file, std::string_view section) {
    entries_ = file.ReadSection(section);
}

void AddressHistory::Save(IniImage& file, std::string_view section) const {
    file.EraseSection(section);
    for (const std::string& e : entries_)
        (void)file.WriteString(section, e, "");
}

UrlListRow MakeUrlListRow(std::string_view address) {
    UrlListRow row;
    row.address.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (address.compare(i, 3, "%20") == 0) {
            row.address += ' ';
            i += 2;
        } else {
            row.address += address[i];
        }
    }
    const std::size_t cut = row.address.find_last_of("/\\");
    row.name = (cut == std::string::npos || cut == 0) ? row.address : row.address.substr(cut + 1);
    return row;
}

std::optional<std::int32_t> SettingNumber(std::string_view text) {
    std::int32_t v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != last) return std::nullopt;
    return v;
}

WindowPlacement ReadWindowPlacement(const IniImage& file, int screenW, int screenH) {
    WindowPlacement p;
    if (file.ReadString("FileOpenForm", "State", "normal") == "maximized") {
        p.maximized = true;
        return p;
    }
    const auto read = [&](const char* key, int def) {
        return SettingNumber(file.ReadString("FileOpenForm", key, "")).value_or(def);
    };
    p.left = read("Left", 130);
    p.top = read("Top", 100);
    p.width = read("Width", 540);
    p.height = read("Height", 410);
    if (p.left < 0 || p.left >= screenW - 10) p.left = 0;
    if (p.top < 0 || p.top >= screenH - 10) p.top = 0;
    p.width = std::min(p.width, screenW);
    p.height = std::min(p.height, screenH);
    return p;
}

void WriteWindowPlacement(IniImage& file, const WindowPlacement& p) {
    if (p.maximized) {
        (void)file.WriteString("FileOpenForm", "State", "maximized");
        return;
    }
    (void)file.WriteString("FileOpenForm", "State", "normal");
    (void)file.WriteInteger("FileOpenForm", "Left", p.left);
    (void)file.WriteInteger("FileOpenForm", "Top", p.top);
    (void)file.WriteInteger("FileOpenForm", "Width", p.width);
    (void)file.WriteInteger("FileOpenForm", "Height", p.height);
}

int ClonedWindowPos(int pos, int size, int screenExtent) {
    const int v = screenExtent < pos + size + 50 ? pos - 50 : pos + 50;
    return std::max(v, 0);
}

Size BrowserWindowMinSize(Size proposed) {
    return {std::max(proposed.width, 400), std::max(proposed.height, 350)};
}

ChannelPanelLayout LayOutChannelPanel(int width) {
    ChannelPanelLayout l;
    const int w = (width - 64) / 7;
    for (int i = 0; i < 7; ++i) {
        l.channel[i] = {8 + i * (w + 8), 8, w, 25};
        l.play[i] = {8 + i * (w + 8), 36, w, 17};
    }
    l.edit = {8, 64, width - 65, 21};
    l.editButton = {width - 49, 64, 41, 21};
    return l;
}

namespace {
const char* StartKey(int tab) {
    return tab == 0 ? "FileListInitDir" : "WBURLOpen";
}
} // namespace

SavedCloneValues PrepareClone(IniImage& file, const CloneStartValues& start) {
    SavedCloneValues saved;
    saved.state = file.ReadString("FileOpenForm", "State", "normal");
    saved.left = file.ReadString("FileOpenForm", "Left", "130");
    saved.top = file.ReadString("FileOpenForm", "Top", "100");
    if (saved.state == "maximized") {
        (void)file.WriteString("FileOpenForm", "State", "normal");
    } else {
        (void)file.WriteInteger("FileOpenForm", "Left",
                                ClonedWindowPos(start.sourceLeft, start.sourceWidth, start.screenW));
        (void)file.WriteInteger("FileOpenForm", "Top",
                                ClonedWindowPos(start.sourceTop, start.sourceHeight, start.screenH));
    }
    saved.tab = (start.tab < 0 || start.tab > 3) ? 0 : start.tab;
    saved.tabNumber = file.ReadString("FileOpenWndSettings", "OpenTabSheetNumber", "1");
    (void)file.WriteInteger("FileOpenWndSettings", "OpenTabSheetNumber", saved.tab);
    saved.startValue = file.ReadString(kTabSections[saved.tab], StartKey(saved.tab), "");
    (void)file.WriteString(kTabSections[saved.tab], StartKey(saved.tab), start.text);
    return saved;
}

void RestoreCloneValues(IniImage& file, const SavedCloneValues& saved) {
    (void)file.WriteString(kTabSections[saved.tab], StartKey(saved.tab), saved.startValue);
    (void)file.WriteString("FileOpenWndSettings", "OpenTabSheetNumber", saved.tabNumber);
    (void)file.WriteString("FileOpenForm", "State", saved.state);
    (void)file.WriteString("FileOpenForm", "Left", saved.left);
    (void)file.WriteString("FileOpenForm", "Top", saved.top);
}

} // namespace zul::browser
