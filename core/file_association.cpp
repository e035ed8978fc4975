#include "core/file_association.h"

#include <cctype>

std::string AssociationUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string MediaContentType(std::string_view extension) {
    const std::string ext = AssociationUpper(extension);
    if (ext == "MP3" || ext == "MP2") return "application/octet-stream";
    if (ext == "RA" || ext == "RAM") return "audio/x-pn-realaudio";
    if (ext == "WAV") return "audio/wav";
    return {};
}

bool IsPlayerContentType(std::string_view extension, std::string_view contentType) {
    const std::string upper = AssociationUpper(contentType);
    if (upper.empty()) return false;
    return upper == AssociationUpper(kPlaylistContentType) ||
           upper == AssociationUpper(MediaContentType(extension));
}

std::string AssociationCommandLine(std::string_view program, std::string_view parameters) {
    std::string line;
    line.reserve(program.size() + parameters.size() + 8);
    line += '"';
    line += program;
    line += "\" ";
    line += parameters;
    line += "\"%1\"";
    return line;
}

namespace {
// The text between the quote at or after from and the next one.
bool Between(std::string_view text, std::size_t from, std::string& out) {
    const std::size_t open = text.find('"', from);
    if (open == std::string_view::npos) return false;
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return false;
    out.assign(text.substr(open + 1, close - open - 1));
    return true;
}
} // namespace

AssociationCommand ParseAssociationCommand(std::string_view command) {
    AssociationCommand parsed;
    if (!Between(command, 0, parsed.program)) parsed.program = kAssociationFieldError;
    if (command.size() < 2 || !Between(command, 1, parsed.parameters))
        parsed.parameters = kAssociationFieldError;
    return parsed;
}

std::string LauncherPathIn(std::string_view programFolder) {
    std::string path(programFolder);
    if (path.empty() || path.back() != '\\') path += '\\';
    path += "ZulLauncher.exe";
    return path;
}

bool IsPlayerFileType(std::string_view typeName) {
    const std::string upper = AssociationUpper(typeName);
    return upper == AssociationUpper(kMediaFileType) || upper == AssociationUpper(kPlaylistFileType);
}

bool IsPlayerHandlerText(std::string_view text) {
    return AssociationUpper(text).find("ZULPLAY") != std::string::npos;
}
