#include "core/util/ini_image.h"

#include "core/util/file_writer.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// One value is one line: a break inside a written text would start new
// lines, and with them sections and keys the caller never wrote.
std::string OneLine(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c == '\r' || c == '\n') c = ' ';
    return r;
}

bool ParseInt32(std::string_view s, std::int32_t& out) {
    s = Trim(s);
    bool neg = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.size() > 1 && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    std::int64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
        if (v > std::int64_t{1} << 32) return false;
    }
    if (neg) v = -v;
    if (base == 16 && !neg && v > std::numeric_limits<std::int32_t>::max() && v <= 0xFFFFFFFFLL)
        v -= std::int64_t{1} << 32; // "$FFFFFFFF" is -1, as a 32-bit pattern
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace

IniImage::IniImage() {
    Clear();
}

IniImage::IniImage(std::string_view text) {
    SetText(text);
}

void IniImage::Clear() {
    bom_ = false;
    sections_.assign(1, Section{});
    index_.clear();
}

void IniImage::SetText(std::string_view text) {
    IniImage fresh;
    if (text.substr(0, kBom.size()) == kBom) {
        fresh.bom_ = true;
        text.remove_prefix(kBom.size());
    }
    Section* cur = &fresh.sections_[0];
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        std::string_view t = Trim(raw);
        if (t.empty()) {
            ++cur->trailingBlanks;
            continue;
        }
        if (t[0] == '[') {
            Section s;
            TakeLeadingComments(*cur, s);
            std::size_t close = t.find(']');
            s.name = std::string(
                Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            s.header = std::string(raw);
            s.hasHeader = true;
            fresh.sections_.push_back(std::move(s));
            cur = &fresh.sections_.back();
            continue;
        }
        // Blank lines inside a section stay where they were.
        for (; cur->trailingBlanks > 0; --cur->trailingBlanks)
            cur->lines.push_back(Line{});
        Line line;
        line.raw = std::string(raw);
        std::size_t eq = t.find('=');
        if (t[0] != ';' && eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
            line.isKey = true;
            line.key = std::string(Trim(t.substr(0, eq)));
            line.value = std::string(Trim(t.substr(eq + 1)));
        }
        cur->lines.push_back(std::move(line));
    }
    fresh.Reindex();
    *this = std::move(fresh);
}

// Comment lines right before a header, set off from the section above by a
// blank line, describe the next section: they move and go with it.
void IniImage::TakeLeadingComments(Section& above, Section& next) {
    if (above.trailingBlanks != 0) return;
    auto isComment = [](const Line& l) { return !l.isKey && !l.raw.empty() && Trim(l.raw)[0] == ';'; };
    std::size_t n = above.lines.size(), k = n;
    while (k > 0 && isComment(above.lines[k - 1]))
        --k;
    if (k == n || k == 0 || !above.lines[k - 1].raw.empty()) return;
    for (std::size_t i = k; i < n; ++i)
        next.leading.push_back(std::move(above.lines[i].raw));
    above.lines.resize(k);
    while (!above.lines.empty() && above.lines.back().raw.empty() && !above.lines.back().isKey) {
        above.lines.pop_back();
        ++above.trailingBlanks;
    }
}

void IniImage::Reindex() {
    index_.clear();
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        Section& s = sections_[si];
        s.keys.clear();
        s.duplicateKeys = false;
        if (s.dead) continue;
        for (std::size_t li = 0; li < s.lines.size(); ++li) {
            const Line& l = s.lines[li];
            if (!l.isKey || l.dead) continue;
            if (!s.keys.emplace(NameKey(l.key), li).second) s.duplicateKeys = true;
        }
        if (s.hasHeader) index_.emplace(NameKey(s.name), si);
    }
}

std::string IniImage::GetText() const {
    std::string out;
    if (bom_) out += kBom;
    for (const Section& s : sections_) {
        if (s.dead) continue;
        for (const std::string& l : s.leading)
            out += l + "\r\n";
        if (s.hasHeader) out += s.header + "\r\n";
        for (const Line& l : s.lines)
            if (!l.dead) out += l.raw + "\r\n";
        for (std::size_t i = 0; i < s.trailingBlanks; ++i)
            out += "\r\n";
    }
    return out;
}

bool IniImage::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false; // a name that is no file (a folder) opens but cannot be read
    }
    if (in.bad()) return false;
    SetText(text);
    return true;
}

bool IniImage::SaveToFile(const std::string& path) const {
    return zul::WriteFileWhole(path, GetText());
}

// Names are looked up as WriteString stores them.
std::string IniImage::NameKey(std::string_view name) {
    return Lower(Trim(OneLine(name)));
}

const IniImage::Section* IniImage::Find(std::string_view section) const {
    auto it = index_.find(NameKey(section));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

IniImage::Section* IniImage::Find(std::string_view section) {
    return const_cast<Section*>(std::as_const(*this).Find(section));
}

const IniImage::Line* IniImage::FindLine(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return nullptr;
    auto it = s->keys.find(NameKey(key));
    return it == s->keys.end() ? nullptr : &s->lines[it->second];
}

std::string IniImage::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const Line* l = FindLine(section, key);
    return l ? l->value : std::string(def);
}

bool IniImage::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string sec(Trim(OneLine(section)));
    std::string k(Trim(OneLine(key)));
    std::string v(Trim(OneLine(value)));
    // Names the file could not give back as the same section and key.
    if (k.empty() || k.find('=') != std::string::npos || k[0] == '[' || k[0] == ';') return false;
    if (sec.find(']') != std::string::npos) return false;

    Section* s = Find(sec);
    if (!s) {
        // Keep a blank line between the last section and the new one.
        for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
            if (it->dead) continue;
            bool hasContent = it->hasHeader || !it->lines.empty();
            if (hasContent && it->trailingBlanks == 0) it->trailingBlanks = 1;
            break;
        }
        Section fresh;
        fresh.name = sec;
        fresh.header = "[" + sec + "]";
        fresh.hasHeader = true;
        sections_.push_back(std::move(fresh));
        index_.emplace(NameKey(sec), sections_.size() - 1);
        s = &sections_.back();
    }
    auto it = s->keys.find(NameKey(k));
    if (it != s->keys.end()) {
        Line& l = s->lines[it->second];
        l.value = v;
        l.raw = l.key + "=" + v; // the key keeps the spelling the file had
        return true;
    }
    Line l;
    l.isKey = true;
    l.key = k;
    l.value = v;
    l.raw = k + "=" + v;
    s->lines.push_back(std::move(l));
    s->keys.emplace(NameKey(k), s->lines.size() - 1);
    return true;
}

std::int32_t IniImage::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    const Line* l = FindLine(section, key);
    std::int32_t v;
    return l && ParseInt32(l->value, v) ? v : def;
}

bool IniImage::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniImage::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniImage::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool IniImage::SectionExists(std::string_view section) const {
    return Find(section) != nullptr;
}

bool IniImage::ValueExists(std::string_view section, std::string_view key) const {
    return FindLine(section, key) != nullptr;
}

std::vector<std::string> IniImage::ReadSectionNames() const {
    std::vector<std::string> names;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        if (s.dead || !s.hasHeader) continue;
        auto it = index_.find(NameKey(s.name));
        if (it != index_.end() && it->second == si) names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> IniImage::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    const Section* s = Find(section);
    if (!s) return keys;
    for (std::size_t li = 0; li < s->lines.size(); ++li) {
        const Line& l = s->lines[li];
        if (!l.isKey || l.dead) continue;
        auto it = s->keys.find(NameKey(l.key));
        if (it != s->keys.end() && it->second == li) keys.push_back(l.key);
    }
    return keys;
}

std::vector<std::string> IniImage::ReadSectionValues(std::string_view section) const {
    std::vector<std::string> values;
    const Section* s = Find(section);
    if (!s) return values;
    for (std::size_t li = 0; li < s->lines.size(); ++li) {
        const Line& l = s->lines[li];
        if (!l.isKey || l.dead) continue;
        auto it = s->keys.find(NameKey(l.key));
        if (it != s->keys.end() && it->second == li) values.push_back(l.key + "=" + l.value);
    }
    return values;
}

void IniImage::EraseSection(std::string_view section) {
    std::string name = NameKey(section);
    if (index_.find(name) == index_.end()) return;
    for (Section& s : sections_)
        if (s.hasHeader && !s.dead && NameKey(s.name) == name) {
            s.dead = true;
            s.lines.clear();
            s.keys.clear();
        }
    index_.erase(name);
}

void IniImage::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = Find(section);
    if (!s) return;
    std::string name = NameKey(key);
    auto it = s->keys.find(name);
    if (it == s->keys.end()) return;
    std::size_t li = it->second;
    s->lines[li].dead = true;
    s->keys.erase(it);
    if (!s->duplicateKeys) return;
    // A later key of the same name now answers, as the file reads without the first.
    for (std::size_t j = li + 1; j < s->lines.size(); ++j) {
        const Line& l = s->lines[j];
        if (l.isKey && !l.dead && NameKey(l.key) == name) {
            s->keys.emplace(name, j);
            break;
        }
    }
}

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    // A missing file is an empty image: the first UpdateFile creates it.
    (void)LoadFromFile(fileName_);
}

void TMemIniFile::Rename(std::string fileName, bool reload) {
    fileName_ = std::move(fileName);
    if (reload && !LoadFromFile(fileName_)) Clear();
}
