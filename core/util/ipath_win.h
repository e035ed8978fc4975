// The Win32 half of the path helpers: where the program lives.
#pragma once

#include <string>
#include <string_view>

// The folder of the running executable without a trailing backslash, with
// every short (8.3) component replaced by its long name, upper-cased with the
// system's ANSI upper-casing.
[[nodiscard]] std::string GetProgramFolder();

// The executable's folder as the system names it, no trailing backslash ("."
// when the name has no folder): neither expanded nor upper-cased, so the form
// that files are opened and shown with.
[[nodiscard]] std::string ExecutableFolder();

// Rebuilds a path component by component from the left; once the text built
// so far holds "~" the last component is looked up and its long name used.
// When a lookup fails the path comes back as it was given.
[[nodiscard]] std::string ExpandShortComponents(std::string_view path);

// The system's ANSI upper-casing (what the program folder is compared with).
[[nodiscard]] std::string AnsiUpperCase(std::string_view text);

// Start-up: sets the program folder and the upper-casing for the "#" form.
// Call once before any other thread runs.
void InitPathFolders();
