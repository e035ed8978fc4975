#include "playlist/profile_file.h"

#include "playlist/library_fs.h"
#include "playlist/list_format.h"

namespace plist {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

} // namespace

ProfileFile ProfileFile::Parse(std::string_view bytes) {
    ProfileFile f;
    Section* cur = nullptr;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = Trim(bytes.substr(pos, end - pos));
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        if (line.empty()) continue;
        if (line.front() == '[') {
            const auto close = line.rfind(']');
            const std::string_view name =
                Trim(close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1));
            f.sections_.push_back(Section{std::string(name), true, {}});
            cur = &f.sections_.back();
            continue;
        }
        if (!cur) {
            f.sections_.push_back(Section{std::string(), false, {}});
            cur = &f.sections_.back();
        }
        cur->lines.push_back(ParseLine(line));
    }
    return f;
}

// A trimmed, non-empty line that is no section header.
ProfileFile::Line ProfileFile::ParseLine(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return Line{std::string(line), std::nullopt};
    return Line{std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1)))};
}

std::string ProfileFile::Serialize() const {
    std::string out;
    bool first = true;
    for (const Section& s : sections_) {
        if (s.header) {
            if (!first) out += "\r\n";
            out += "[" + s.name + "]\r\n";
        }
        first = false;
        for (const Line& l : s.lines) {
            out += l.key;
            if (l.value) {
                out += '=';
                out += *l.value;
            }
            out += "\r\n";
        }
    }
    return out;
}

bool ProfileFile::Load(const std::string& path) {
    sections_.clear();
    std::string bytes;
    bool missing = false;
    if (!ReadWholeFile(path, bytes, missing)) return missing;
    *this = Parse(bytes);
    return true;
}

bool ProfileFile::Save(const std::string& path) const {
    return WriteFileAtomic(path, Serialize());
}

ProfileFile::Section* ProfileFile::Find(std::string_view name) {
    for (Section& s : sections_)
        if (s.header && IEquals(s.name, name)) return &s;
    return nullptr;
}

const ProfileFile::Section* ProfileFile::Find(std::string_view name) const {
    for (const Section& s : sections_)
        if (s.header && IEquals(s.name, name)) return &s;
    return nullptr;
}

ProfileFile::Section& ProfileFile::FindOrAdd(std::string_view name) {
    if (Section* s = Find(name)) return *s;
    sections_.push_back(Section{std::string(Trim(name)), true, {}});
    return sections_.back();
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return std::nullopt;
    for (const Line& l : s->lines)
        if (l.value && IEquals(l.key, key)) return Unquote(*l.value);
    return std::nullopt;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    auto v = Get(section, key);
    return v ? *v : std::string(def);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section& s = FindOrAdd(section);
    for (Line& l : s.lines)
        if (l.value && IEquals(l.key, key)) {
            l.value = std::string(value);
            return;
        }
    s.lines.push_back(Line{std::string(Trim(key)), std::string(value)});
}

void ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = Find(section);
    if (!s) return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
        if (it->value && IEquals(it->key, key)) {
            s->lines.erase(it);
            return;
        }
}

void ProfileFile::EraseSection(std::string_view section) {
    for (auto it = sections_.begin(); it != sections_.end();)
        it = (it->header && IEquals(it->name, section)) ? sections_.erase(it) : it + 1;
}

bool ProfileFile::HasSection(std::string_view section) const {
    return Find(section) != nullptr;
}

std::vector<std::string> ProfileFile::SectionKeys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = Find(section))
        for (const Line& l : s->lines)
            if (l.value) keys.push_back(l.key);
    return keys;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::SectionPairs(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (const Section* s = Find(section))
        for (const Line& l : s->lines)
            if (l.value) pairs.emplace_back(l.key, Unquote(*l.value));
    return pairs;
}

void ProfileFile::ReplaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string, std::string>>& pairs) {
    Section& s = FindOrAdd(section);
    s.lines.clear();
    for (const auto& [k, v] : pairs)
        s.lines.push_back(Line{k, v});
}

std::vector<std::string> ProfileFile::SectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    if (const Section* s = Find(section))
        for (const Line& l : s->lines)
            lines.push_back(l.value ? l.key + "=" + *l.value : l.key);
    return lines;
}

void ProfileFile::ReplaceSectionLines(std::string_view section, const std::vector<std::string>& lines) {
    Section& s = FindOrAdd(section);
    s.lines.clear();
    for (const std::string& raw : lines) {
        const std::string_view line = Trim(raw);
        if (!line.empty() && line.front() != '[') s.lines.push_back(ParseLine(line));
    }
}

std::vector<std::string> ProfileFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& s : sections_)
        if (s.header) names.push_back(s.name);
    return names;
}

bool ReadWholeFile(const std::string& path, std::string& out, bool& missing) {
    return fs::ReadFile(path, out, missing);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    return fs::WriteFileAtomic(path, bytes);
}

} // namespace plist
