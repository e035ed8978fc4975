#include "library/dropped_names.h"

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
    std::vector<std::string> out;
    std::size_t i = 0;
    const auto blank = [&](std::size_t k) {
        return k < text.size() && text[k] >= 1 && static_cast<unsigned char>(text[k]) <= ' ';
    };
    while (blank(i))
        ++i;
    while (i < text.size() && text[i] != '\0') {
        std::string entry;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        entry += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        } else {
            while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ' && text[i] != ',')
                entry += text[i++];
        }
        out.push_back(std::move(entry));
        while (blank(i))
            ++i;
        if (i < text.size() && text[i] == ',') {
            do
                ++i;
            while (blank(i));
        }
    }
    return out;
}

} // namespace zul::library
