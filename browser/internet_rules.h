// The rules of the internet folder views that need no window: which entries
// of an FTP listing or a probed page link are shown under a file mask, the
// file-type filter's items, and how the address bar turns what the user typed
// or a folder the list asked for into the location it loads.
//
// Listings come from servers: a line whose name is empty, too long, or holds a
// control character or a "/" is not shown, so no name that could smuggle a
// second command or another folder into a later request reaches the views.
#pragma once

#include "net/url_texts.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zul::browser {

inline constexpr std::size_t kMaxEntryName = 1024;

// One FTP listing line (a cached-listing record, "*"-separated): true with the
// entry filled when the list shows it. A folder is always shown and gets "/"
// after its name; a file only when the mask accepts its name.
[[nodiscard]] bool ListingEntry(const std::string& line, const std::string& mask, zul::net::IFILEDATA& entry);

// A link that comes back from its content-type probe (page: its type was
// text/html): a page is always shown; another link is tested under the name
// "a." + its content type with every "/" made "-", and dropped when it has
// no content type.
[[nodiscard]] bool ShowProbedEntry(bool page, const std::string& contentType, const std::string& mask);

// The file-type filter's items from an open-dialog filter text: names and
// masks alternating, separated by "|"; a trailing name without a mask is
// dropped and names lose their leading blanks.
struct FilterItem {
    std::string name;
    std::string mask;
};
[[nodiscard]] std::vector<FilterItem> FilterItems(const std::string& filter);

// The address bar's protocol selector.
enum : int { kBarFtp = 0, kBarHttp = 1 };

// What the address box shows for a location and the protocol it selects
// (unchanged when the text has neither scheme).
struct ComboText {
    std::string text;
    int protocol = -1; // -1: leave the selector as it is
};
[[nodiscard]] ComboText ComboTextOf(const std::string& url);

// The address list after a navigation to url (a text without a scheme gets the
// selector's scheme before boxText): the address moves or goes to the top, and
// the list keeps at most 10.
void UpdateAddressHistory(std::vector<std::string>& history, const std::string& url, int protocol,
                          const std::string& boxText);

// How the bar loads a location.
struct Exploration {
    bool folder = false; // an FTP folder listing (else a web page)
    std::string url;     // what the client gets
    std::string shown;   // the address box's text
    int protocol = kBarHttp;
};
// url as typed or chosen; protocol: the selector's index.
[[nodiscard]] Exploration ExploreTarget(const std::string& url, int protocol);

// The location a folder request of the list leads to: a target beginning with
// "/" from the current host's root, a name inside the current folder, or an
// address of its own unchanged. addressText is the address box's text.
[[nodiscard]] std::string ChangeDirTarget(const std::string& target, int lastProtocol,
                                          const std::string& addressText);

} // namespace zul::browser
