// Where a URL download goes and under which session: the target is made only
// inside the chosen download folder, from a file name that the library would
// accept as a name of its own, and the session's name and base never carry
// the user name and password a URL may hold (they show in the window and
// stand in download.inf's [List]); the item's source keeps them, since the
// worker logs in with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zul::download {

// A file name that may become the last component of a target: it passes the
// library's name checks, can stand in an item line, and once its %XX escapes
// are decoded holds no "\", "/" and no control character (a name that would
// change folders or hide characters when another program decodes it).
[[nodiscard]] bool IsSafeDownloadName(std::string_view name);

struct UrlDownload {
    std::string url;         // the location fetched ("%20" read as a blank)
    std::string sessionName; // the host, without credentials
    std::string base;        // scheme prefix, host (without credentials) and "/"
    std::string target;      // folder, "\" and the URL's file name
};

// The download of an entered URL into the folder; none when the URL has no
// scheme or host, the folder is empty, or the file name or the URL cannot be
// used (see IsSafeDownloadName; a URL holding "$" or "=" cannot be stored).
[[nodiscard]] std::optional<UrlDownload> PlanUrlDownload(const std::string& enteredUrl,
                                                         const std::string& folder);

} // namespace zul::download
