// Text forms shared by the library files, ZULServer and the peer wire: the
// advanced properties, the element record, the element read from the contents
// reply's element block, and the rules for names stored on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The four advanced properties of a node or element; -1 means unset.
struct TAdvProp {
    std::int32_t PicMode = -1;    // 0 best fit, 1 stretch, 2 tile, 3 centered
    std::int32_t Color = -1;      // colour value, -1 none
    std::int32_t Extra = -1;      // kept and copied, never interpreted
    std::int32_t PlayLength = -1; // milliseconds
    TAdvProp() = default;
    TAdvProp(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
        : PicMode(a), Color(b), Extra(c), PlayLength(d) {}
    bool operator==(const TAdvProp&) const = default;
};

[[nodiscard]] TAdvProp ParseAdvProp(std::string_view text);
[[nodiscard]] inline TAdvProp AdvPropFromString(const std::string& text) {
    return ParseAdvProp(text);
}
[[nodiscard]] std::string FormatAdvProp(const TAdvProp& p);
[[nodiscard]] inline bool IsAdvPropUnset(const TAdvProp& p) {
    return p == TAdvProp();
}

// One entry of a node: a sub-folder or list file of a folder, or an element.
// Path, Image, HTML and Icon hold expanded locations.
struct TPListElem {
    std::string Path;
    std::string Name;
    std::string Image;
    std::string HTML;
    std::string Icon;
    TAdvProp AdvProp;
    std::string ListPath; // node that holds the entry; its own node is ListPath + "\" + Name
    bool operator==(const TPListElem&) const = default;
};

namespace peer {
struct ElementBlock;
}

// The element an element block of the contents reply carries: Path, Image,
// HTML, Icon and AdvProp. True only when the AdvProp text has the length the
// server's writer gives the values it holds (so "01;2;3;4" or a fifth field
// is refused).
[[nodiscard]] bool ElementFromBlock(const peer::ElementBlock& block, TPListElem& elem);
// The same from the bytes of a block (protocol/element_block.h), which must
// hold the five texts exactly.
[[nodiscard]] bool ParseElementBlock(TPListElem& elem, const std::uint8_t* block, std::int32_t length);

// Names of folders and list files become file names below the library root.
// Refused: empty, control characters, \ / : * ? " < > |, "." and "..", a trailing
// dot or blank, a leading blank, device names (CON, NUL, COM1, ... also with an
// extension), "dirinfo.di", and the folder's own list file name "_" + folderName.
[[nodiscard]] bool IsValidEntryName(std::string_view name, std::string_view folderName = {});
// A name that opens a device instead of a file: CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM0-9 and LPT0-9, in any letter case and with any extension.
[[nodiscard]] bool IsDeviceName(std::string_view name);
// Element names become section names and the last component of a node path:
// refused are empty names, control characters, "\", "[" and "]", and leading or
// trailing blanks (which the profile reader would strip).
[[nodiscard]] bool IsValidElementName(std::string_view name);

// Small text helpers used across the library code.
namespace plist {
// What the size of a list file alone tells of its [List] entries, for looks
// at many lists that must not open each one. A file shorter than the shortest
// text that holds an entry ("[List" and "=" on lines of their own: 7 bytes)
// has none. A file at least as long as the shortest list with an entry that
// the library writes ("[List]\r\n1=X\r\n": 13 bytes) is taken to have entries:
// only a damaged or foreign file of that size would not. The sizes between
// must be read; the library's empty list ("[List]\r\n") is one of them.
enum class ListSizeSays { Empty, Entries, Unknown };
[[nodiscard]] ListSizeSays ListEntriesBySize(std::uint64_t bytes);

[[nodiscard]] bool IEquals(std::string_view a, std::string_view b);
[[nodiscard]] bool IStartsWith(std::string_view text, std::string_view prefix);
// Part after the last "\" (the whole text when there is none).
[[nodiscard]] std::string LastComponent(std::string_view path);
// Part before the last "\" (empty when there is none).
[[nodiscard]] std::string ParentPath(std::string_view path);
} // namespace plist
