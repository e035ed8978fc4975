// The ini text of the library files (list files, dirinfo.di, Net.inf), read and
// written the way the system's profile functions read and write them: "[section]"
// lines, "key=value" lines, section and key names matched without letter case,
// blanks around keys and values dropped, one pair of matching quotes around a
// value dropped on reading. Files are written whole, CRLF-ended, with one blank
// line between sections, so a file this code wrote reads back and writes out
// byte for byte the same. Saving goes through a temporary file and a rename, so
// a crash mid-write leaves the old file or the new one, never a torn one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plist {

class ProfileFile {
  public:
    ProfileFile() = default;
    [[nodiscard]] static ProfileFile Parse(std::string_view bytes);
    [[nodiscard]] std::string Serialize() const;

    // A missing file loads as empty (true); an unreadable one gives false and
    // leaves the image empty.
    [[nodiscard]] bool Load(const std::string& path);
    // Writes the image to path through a temporary file and a rename.
    [[nodiscard]] bool Save(const std::string& path) const;

    [[nodiscard]] std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view def = {}) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);
    [[nodiscard]] bool HasSection(std::string_view section) const;
    // Names of the keys that carry a value, in file order.
    [[nodiscard]] std::vector<std::string> SectionKeys(std::string_view section) const;
    // key=value pairs of the section in file order (lines without "=" left out).
    [[nodiscard]] std::vector<std::pair<std::string, std::string>>
    SectionPairs(std::string_view section) const;
    // Replaces the whole section's lines; the section is created at the end when missing.
    void ReplaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& pairs);
    // The section's lines as the system's section read gives them: "key=value"
    // (value as stored), or the bare text of a line without "=".
    [[nodiscard]] std::vector<std::string> SectionLines(std::string_view section) const;
    // Replaces the section's lines with such lines, as the system's section
    // write does (the section keeps its place; created at the end when missing).
    void ReplaceSectionLines(std::string_view section, const std::vector<std::string>& lines);
    // Keeps the section name but drops its lines (creates it when missing).
    void EmptySection(std::string_view section) { ReplaceSection(section, {}); }
    void Clear() { sections_.clear(); }
    [[nodiscard]] std::vector<std::string> SectionNames() const;

  private:
    struct Line {
        std::string key;                  // trimmed; the whole line when it holds no "="
        std::optional<std::string> value; // as stored (quotes kept)
    };
    struct Section {
        std::string name; // empty for lines before the first header
        bool header = true;
        std::vector<Line> lines;
    };
    static Line ParseLine(std::string_view line);
    Section* Find(std::string_view name);
    const Section* Find(std::string_view name) const;
    Section& FindOrAdd(std::string_view name);

    std::vector<Section> sections_;
};

// Whole-file helpers over the same atomic write.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& out, bool& missing);
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes);

} // namespace plist
