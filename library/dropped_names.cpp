#include "library/dropped_names.h"

#include "core/util/comma_text.h"
#include "library/element_making.h"
#include "playlist/list_format.h"

namespace zul::library {

std::optional<std::string> DroppedElementName(std::string_view path, bool spaceFrom20,
                                              bool underscoreToSpace) {
    const auto slash = path.find_last_of("\\/");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (const auto dot = file.rfind('.'); dot != std::string_view::npos && dot > 0)
        file = file.substr(0, dot);
    std::string name = MapDisplayName(file, underscoreToSpace, spaceFrom20);
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (!IsValidElementName(name)) return std::nullopt;
    return name;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
    // The browser's clipboard text ends at its first NUL.
    return zul::ReadCommaText(text.substr(0, text.find('\0')));
}

} // namespace zul::library
