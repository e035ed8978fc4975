// The texts of the player's shell file associations that need no registry:
// content types, command lines written and read back, the launcher's path.
#pragma once

#include <string>
#include <string_view>

// What a command field reads as when its quotes are missing.
inline constexpr const char* kAssociationFieldError = "]~>-ERROR-<~[&@!#^^^*";

// The value kept beside a taken-over setting, holding what was there before.
inline constexpr const char* kAssociationBackupValue = "ZulPlayer_Back";

// The player's two registry file types.
inline constexpr const char* kMediaFileType = "ZULPlayer.File";
inline constexpr const char* kPlaylistFileType = "ZULPlayerPlaylist.File";

// "Content Type" of a media extension (letter case ignored); empty for none.
[[nodiscard]] std::string MediaContentType(std::string_view extension);
// "Content Type" of every playlist extension.
inline constexpr const char* kPlaylistContentType = "ZULPlayer Playlist File";
// True when the content type is one the player writes for the extension
// (letter case ignored): its media content type or the playlist one.
[[nodiscard]] bool IsPlayerContentType(std::string_view extension, std::string_view contentType);

// The command a verb runs: the quoted program, one blank, the parameters and
// at once the quoted %1 ("C:\P\ZulLauncher.exe" /ADD"%1").
[[nodiscard]] std::string AssociationCommandLine(std::string_view program, std::string_view parameters);

struct AssociationCommand {
    std::string program;
    std::string parameters;
};
// Splits a command back: the program between the first two double quotes,
// the parameters between the next two found from the second character on
// (blanks kept). A field whose quotes are missing holds kAssociationFieldError.
[[nodiscard]] AssociationCommand ParseAssociationCommand(std::string_view command);

// The launcher in the given program folder, with or without its trailing backslash.
[[nodiscard]] std::string LauncherPathIn(std::string_view programFolder);

// ASCII upper-casing, what the association checks compare with.
[[nodiscard]] std::string AssociationUpper(std::string_view text);

// True when an extension's type is one of the player's (letter case ignored).
[[nodiscard]] bool IsPlayerFileType(std::string_view typeName);

// True when a handler text already is the player's own ("ZULPlay" in any case),
// so that saving it as the previous handler would lose the real one.
[[nodiscard]] bool IsPlayerHandlerText(std::string_view text);
