// In-memory image of an ini file.
//
// Sections and keys are found without regard to letter case (ASCII), with
// blanks around names and values ignored, as the system's profile functions
// do; the first of several equal sections or keys is the one read and written.
// Everything the image does not understand (comments, lines without "=",
// lines before the first section, blank lines) is kept in place, so a file
// that is read, changed and saved differs only in the values that changed.
// New keys go after the last non-blank line of their section, new sections at
// the end. Saved files use CR LF line ends.
//
// Loading is transactional: the new image is built apart and swapped in, so a
// failed read or an exception leaves the previous contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniImage {
  public:
    IniImage();
    explicit IniImage(std::string_view text);

    // Replaces the whole image with the parsed text.
    void SetText(std::string_view text);
    // The file's text as it would be saved.
    [[nodiscard]] std::string GetText() const;
    void Clear();

    // Reads the whole file; on failure (missing, unreadable) the image is
    // unchanged and the result is false.
    [[nodiscard]] bool LoadFromFile(const std::string& path);
    // Writes the whole image through the writer (a failed write leaves the
    // old file); false when the file could not be written.
    [[nodiscard]] bool SaveToFile(const std::string& path) const;

    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view def) const;
    // Line breaks in any of the three texts become blanks: one value is one
    // line. Returns false and writes nothing for names the file could not give
    // back: an empty key, a key holding "=" or starting with "[" or ";", a
    // section name holding "]".
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // A decimal integer, or hexadecimal after "0x" or "$"; def when the value
    // is missing, not a whole number or outside 32 bits.
    [[nodiscard]] std::int32_t ReadInteger(std::string_view section, std::string_view key,
                                           std::int32_t def) const;
    bool WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // Stored as an integer: 0 is false, any other number true.
    [[nodiscard]] bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool WriteBool(std::string_view section, std::string_view key, bool value);

    [[nodiscard]] bool SectionExists(std::string_view section) const;
    [[nodiscard]] bool ValueExists(std::string_view section, std::string_view key) const;

    // Names as written in the file, in file order, each once.
    [[nodiscard]] std::vector<std::string> ReadSectionNames() const;
    // Key names of a section as written, in file order, each once.
    [[nodiscard]] std::vector<std::string> ReadSection(std::string_view section) const;
    // "key=value" for every key of a section, in file order.
    [[nodiscard]] std::vector<std::string> ReadSectionValues(std::string_view section) const;

    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

  private:
    struct Line {
        std::string raw;   // the line as it is written out
        std::string key;   // for key lines: the name as written, trimmed
        std::string value; // for key lines: the value, trimmed
        bool isKey = false;
        bool dead = false;
    };
    struct Section {
        std::string name; // trimmed, as written
        std::string header;
        std::vector<std::string> leading; // comment lines written before the header
        bool hasHeader = false;
        bool dead = false;
        bool duplicateKeys = false;
        std::vector<Line> lines;
        std::size_t trailingBlanks = 0;                    // blank lines kept after the section's last line
        std::unordered_map<std::string, std::size_t> keys; // lower-cased name -> first live line
    };

    [[nodiscard]] const Section* Find(std::string_view section) const;
    Section* Find(std::string_view section);
    [[nodiscard]] const Line* FindLine(std::string_view section, std::string_view key) const;
    void Reindex();
    static void TakeLeadingComments(Section& above, Section& next);
    static std::string NameKey(std::string_view name);

    bool bom_ = false;
    std::vector<Section> sections_;                      // [0]: the lines before the first section
    std::unordered_map<std::string, std::size_t> index_; // lower-cased name -> first live section
};

// The in-memory ini file bound to a file name: read when made (a missing file
// gives an empty image), written back only by UpdateFile.
class TMemIniFile : public IniImage {
  public:
    explicit TMemIniFile(std::string fileName);

    [[nodiscard]] const std::string& FileName() const { return fileName_; }
    // Reads the file again; false (and the image unchanged) when it cannot be read.
    [[nodiscard]] bool Reload() { return LoadFromFile(fileName_); }
    [[nodiscard]] bool UpdateFile() const { return SaveToFile(fileName_); }
    // Binds the image to another file, reading it when reload is true (a
    // missing file then empties the image).
    void Rename(std::string fileName, bool reload);

  private:
    std::string fileName_;
};
