// The File associations page's rules that need no window: which extensions
// the standard list holds, which count as playlists, and the stored form of
// the file types' icon.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zul::options {

// The playable extensions without those the user listed as advanced (exact
// text), in their order.
[[nodiscard]] std::vector<std::string> StandardFileTypes(const std::vector<std::string>& playable,
                                                         const std::vector<std::string>& advanced);

// A playlist extension is one that ".pls.asx" contains, letter case ignored
// (the players list their extensions upper-cased).
[[nodiscard]] bool IsPlaylistFileType(std::string_view extension);

// "file,index" split at the first comma; the index is 0 when it is no number.
[[nodiscard]] std::pair<std::string, int> SplitFileIcon(std::string_view text);

// What FileIcon stores: the file and ",index", or nothing for no file.
[[nodiscard]] std::string StoredFileIcon(const std::string& file, int index);

// True when the entry (letter case ignored) is one of the listed extensions.
[[nodiscard]] bool ListsFileType(const std::vector<std::string>& listed, std::string_view entry);

} // namespace zul::options
