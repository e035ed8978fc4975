#include "browser/open_names.h"

namespace zul::browser {

std::vector<std::string> ChosenFiles(std::string_view buffer) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < buffer.size()) {
        const std::size_t end = buffer.find('\0', at);
        const std::string_view part = buffer.substr(at, end == std::string_view::npos ? end : end - at);
        if (part.empty()) break;
        parts.emplace_back(part);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    if (parts.size() <= 1) return parts;
    std::string folder = parts.front();
    if (folder.back() != '\\') folder += '\\';
    std::vector<std::string> files;
    for (std::size_t i = 1; i < parts.size(); ++i)
        files.push_back(folder + parts[i]);
    return files;
}

std::string DialogFilter(const std::string& filter) {
    std::string out = filter.empty() ? std::string("All files|*.*") : filter;
    for (char& ch : out)
        if (ch == '|') ch = '\0';
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

} // namespace zul::browser
