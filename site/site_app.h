// The portable rules of the site application: the text that remembers the
// open pages from one run to the next, and which folders the site may delete.
#pragma once

#include <string>
#include <vector>

namespace zul::site {

// The pages to open at the next start: the class names of the open pages in
// opening order, joined by "," (null pages are left out by the caller); a
// site whose main page is the editor's design page starts on "Interface".
[[nodiscard]] std::string HomePageList(const std::vector<std::string>& classes, bool mainIsDesign);

// Whether `path` is `folder` itself or lies below it. Both are full, canonical
// paths (no "." or ".." parts); letter case does not count and "\" and "/"
// are the same separator. The folder counts as a prefix only up to a
// separator, so "C:\a\pictures2" is not inside "C:\a\pictures".
[[nodiscard]] bool IsInsideFolder(const std::string& folder, const std::string& path);

} // namespace zul::site
