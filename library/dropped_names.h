// The names that files dropped on the library views take as elements.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::library {

// A dropped file's element name: its file name without the extension, through
// the display-name mapping (brackets to parentheses, "%20" and "_" to blanks
// when the options say so) and trimmed. Nothing when the result is still not
// a name the library can keep (empty, control characters, "\").
[[nodiscard]] std::optional<std::string> DroppedElementName(std::string_view path, bool spaceFrom20,
                                                            bool underscoreToSpace);

// The entries of a comma text as the internet browser puts its links on the
// clipboard (the class library's form): entries end at a comma or a blank;
// an entry in double quotes keeps its commas and blanks, and a doubled quote
// inside stands for one.
[[nodiscard]] std::vector<std::string> SplitCommaText(std::string_view text);

} // namespace zul::library
