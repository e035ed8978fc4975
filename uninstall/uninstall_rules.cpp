#include "uninstall/uninstall_rules.h"

#include <vector>

namespace uninstall {

Mode ModeOf(std::string_view arguments) {
    if (arguments.empty()) return Mode::Interactive;
    if (arguments.find("/SILENT") != std::string_view::npos) return Mode::Silent;
    return Mode::SecondStage;
}

std::string CommandProgram(std::string_view command) {
    const auto first = command.find('"');
    if (first == std::string_view::npos) return kNoProgram;
    const auto second = command.find('"', first + 1);
    if (second == std::string_view::npos) return kNoProgram;
    return std::string(command.substr(first + 1, second - first - 1));
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::optional<std::string> PathBelow(std::string_view folder, std::string_view relative) {
    if (folder.empty() || folder.back() != '\\') return std::nullopt;
    if (relative.empty() || relative.front() == '\\' || relative.front() == '/') return std::nullopt;
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
            part.clear();
            return true;
        }
        if (part == "..") return false;
        // Trailing dots and blanks vanish in Windows names: "..." or ".. " is ".." too.
        if (part.find_first_not_of(". ") == std::string::npos) return false;
        parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : relative) {
        if (c == '/' || c == '\\') {
            if (!flush()) return std::nullopt;
            continue;
        }
        if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' ||
            static_cast<unsigned char>(c) < 32)
            return std::nullopt;
        part += c;
    }
    if (!flush() || parts.empty()) return std::nullopt;
    std::string out(folder);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return out;
}

bool IsWithin(std::string_view path, std::string_view below) {
    const std::string p = UpperAscii(path), b = UpperAscii(below);
    if (p.size() < b.size() || p.compare(0, b.size(), b) != 0) return false;
    return p.size() == b.size() || p[b.size()] == '\\';
}

} // namespace uninstall
