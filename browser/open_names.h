// What the system's open dialog hands back when several files may be chosen:
// one full path, or a folder followed by the file names chosen in it, each
// ended by a NUL and the whole by a second NUL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zul::browser {

// The chosen files as full paths, in the order given; none for an empty buffer.
[[nodiscard]] std::vector<std::string> ChosenFiles(std::string_view buffer);

// "description|mask|description|mask" as the open dialog takes it: the pairs
// NUL-separated, two NULs at the end. An empty filter gives "All files".
[[nodiscard]] std::string DialogFilter(const std::string& filter);

} // namespace zul::browser
