// File-name masks: "*" for any run of characters, "?" for one.
#pragma once

#include <string_view>

namespace zul {

// True when the whole text matches the pattern. An empty text matches
// nothing; an empty pattern matches any non-empty text.
[[nodiscard]] bool WildcardMatch(std::string_view text, std::string_view pattern);

// True when a file name matches one of ";"-separated masks such as
// "*.mp3; *.m3u" (or the masks are empty). Case and surrounding blanks are
// ignored; a "/" path in the name is cut to its last part. Base and extension
// match separately, so "*.mp3" does not take "a.mp3.txt", and a mask without
// an extension takes the name with any extension.
[[nodiscard]] bool MatchNameMasks(std::string_view name, std::string_view masks);

} // namespace zul
