#include "options/file_types.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zul::options {

namespace {
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

std::vector<std::string> StandardFileTypes(const std::vector<std::string>& playable,
                                           const std::vector<std::string>& advanced) {
    std::vector<std::string> standard;
    for (const std::string& e : playable)
        if (std::find(advanced.begin(), advanced.end(), e) == advanced.end()) standard.push_back(e);
    return standard;
}

bool IsPlaylistFileType(std::string_view extension) {
    return Upper(".pls.asx").find(Upper(extension)) != std::string::npos;
}

std::pair<std::string, int> SplitFileIcon(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {std::string(text), 0};
    std::string_view number = text.substr(comma + 1);
    while (!number.empty() && number.front() == ' ')
        number.remove_prefix(1);
    int index = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (ec != std::errc() || end != number.data() + number.size()) index = 0;
    return {std::string(text.substr(0, comma)), index};
}

std::string StoredFileIcon(const std::string& file, int index) {
    return file.empty() ? file : file + "," + std::to_string(index);
}

bool ListsFileType(const std::vector<std::string>& listed, std::string_view entry) {
    const std::string wanted = Upper(entry);
    return std::any_of(listed.begin(), listed.end(),
                       [&](const std::string& e) { return Upper(e) == wanted; });
}

} // namespace zul::options
