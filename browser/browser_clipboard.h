// The clipboard format through which the browser's views hand addresses and
// paths to the playlist library: "ZUL BROWSER CLIPBOARD FORMAT" carries the
// class library's comma text of the entries, CF_TEXT a plain text of the same
// for other programs. An entry is a local path, an address, or an address
// followed by " Content Type: " and its content type (possibly empty); readers
// split an entry at the first marker.
#pragma once

#include <string>
#include <vector>

namespace zul::browser {

inline constexpr char kBrowserClipboardFormat[] = "ZUL BROWSER CLIPBOARD FORMAT";
inline constexpr char kContentTypeMarker[] = " Content Type: ";

// The two texts a writer puts on the clipboard, each without its final NUL.
struct BrowserClipboardTexts {
    std::string list;  // under the registered format
    std::string plain; // under CF_TEXT
};

// A chosen link: its absolute address and the content type a probe found
// (empty: not checked, or the check failed).
struct ChosenLink {
    std::string address;
    std::string contentType;
};

// The link list's "Copy Shortcut": every chosen link, one line each in the
// plain text; with nothing chosen the listing's own address stands alone,
// without a line end, and with the marker but no type in the list.
[[nodiscard]] BrowserClipboardTexts LinkClipboardTexts(const std::vector<ChosenLink>& chosen,
                                                       const std::string& listingAddress);

// The local files panel's "Copy Shortcut": the chosen paths, one line each;
// with nothing chosen the shown folder's path alone, without a line end.
[[nodiscard]] BrowserClipboardTexts PathClipboardTexts(const std::vector<std::string>& chosen,
                                                       const std::string& folderPath);

// An entry read back: the address (or path) and the content type after the
// marker (empty when there is none).
struct BrowserClipboardEntry {
    std::string address;
    std::string contentType;
};
[[nodiscard]] BrowserClipboardEntry SplitBrowserEntry(const std::string& entry);

} // namespace zul::browser
