// The text side of download.inf: session numbers taken from the [List] keys,
// the "$"-joined item lines, and the whole-section edits that remove or move
// one item line. Sections travel as the profile functions give them: texts of
// "key=value", each ended by a NUL, the whole ended by an empty text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zul::download {

// The five fields of an item line, in their order in the line.
struct ItemFields {
    std::string target;   // full path of the file to write
    std::string source;   // the URL, or ".\Network\..." of a file another user shares
    std::string listFile; // the library list whose element asked for the file (may be empty)
    std::string element;  // that element's section (may be empty)
    std::string property; // "Path", "Image", "HTML" or "Icon" (may be empty)
    bool operator==(const ItemFields&) const = default;
};

// The number a new session gets: "1" without sessions, else the last key read
// as a decimal number plus 1. The number never names a session that is
// already there (a list edited out of order, or a last key that is no number,
// takes the next number past every decimal key).
[[nodiscard]] std::string NextSessionNumber(const std::vector<std::string>& keys);

// True when the field can stand in a line: no "$" (the separator), no "=" (it
// would end the profile key), no line break or NUL, no leading or trailing
// blank (the profile functions drop them).
[[nodiscard]] bool IsStorableField(std::string_view field);
[[nodiscard]] std::string JoinItemLine(const ItemFields& fields);
// Splits at every "$": first to fifth field; missing fields are empty, more
// than five are ignored.
[[nodiscard]] ItemFields SplitItemLine(std::string_view line);

// The "key=value" texts of a section buffer of n bytes (the profile
// function's answer), and back.
[[nodiscard]] std::vector<std::string> ParseSection(const char* buffer, std::size_t n);
[[nodiscard]] std::string BuildSection(const std::vector<std::string>& lines);
// The key of a "key=value" text (the whole text when it has no "=").
[[nodiscard]] std::string LineKey(std::string_view line);

// Removes line pos; false (nothing changed) when the section has no such line.
bool RemoveLineAt(std::vector<std::string>& lines, std::size_t pos);
// Moves line from so that it stands immediately before the line that was
// number to, or last when to is the number of lines. False (nothing changed)
// when from equals to or either is out of range.
bool MoveLine(std::vector<std::string>& lines, std::size_t from, std::size_t to);

} // namespace zul::download
