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
