// The uninstaller's portable rules: what its command line asks for, how a
// registered command names its program, and which paths below the program
// folder it may touch.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uninstall {

enum class Mode {
    Interactive, // no arguments: the confirmation form and full removal
    Silent,      // "/SILENT" anywhere (letter case as written): the copies and the second stage only
    SecondStage, // anything else: the program folder, for the copy in the temporary folder
};

[[nodiscard]] Mode ModeOf(std::string_view arguments);

// What a registry command line names as its program: the text between its
// first two double quotes; a command without them yields kNoProgram, which
// matches no path.
inline constexpr char kNoProgram[] = "]~>-ERROR-<~[&@!#^^^*";
[[nodiscard]] std::string CommandProgram(std::string_view command);

[[nodiscard]] std::string UpperAscii(std::string_view text);

// `relative` (a key of the installation's lists) made a path below
// `folder` (which ends with a backslash): slashes become backslashes, empty
// and "." components go. Nothing for a text that would leave the folder or
// name something else than a plain path below it: an absolute path, a drive,
// "..", a stream (':'), wildcards, or the folder itself.
[[nodiscard]] std::optional<std::string> PathBelow(std::string_view folder, std::string_view relative);

// True when `path` (as PathBelow made it) is `below` or lies inside it; both
// relative to the same folder, compared without regard to letter case.
[[nodiscard]] bool IsWithin(std::string_view path, std::string_view below);

} // namespace uninstall
