// Giving back the shell associations the player took over: an extension or
// the audio-CD play command that still belongs to the player gets the text it
// had before (kept in the value "ZulPlayer_Back" beside it); the player's verb
// on folders goes. Every key lies under HKEY_CLASSES_ROOT.
#pragma once

#include <string>
#include <vector>

namespace uninstall {

inline constexpr char kBackupValue[] = "ZulPlayer_Back";

// Where the associations lie: the user's own classes (HKEY_CURRENT_USER
// "Software\Classes", where the player takes them over) or the machine's
// (HKEY_CLASSES_ROOT). A file type is looked for in the same place first.
enum class Classes { User, Machine };

// The extension (without its dot) points to one of the player's file types,
// and that type's key is there.
[[nodiscard]] bool IsPlayerExtension(const std::string& extension, Classes where = Classes::Machine);
// Every extension (without its dot) of those classes that points to one of
// the player's types: the standard ones and those the user added alike.
[[nodiscard]] std::vector<std::string> PlayerExtensions(Classes where);
// Writes the kept type back as the extension's file type (REG_EXPAND_SZ);
// with `clear` the kept value is emptied. The content type the extension had
// comes back too (the player's own goes). False only when the extension's key
// cannot be opened.
bool RestoreExtension(const std::string& extension, const std::string& valueName, bool clear,
                      Classes where = Classes::Machine);
// The audio CD's "Play" verb runs the launcher beside this uninstaller
// (`ownFolder` ends with a backslash).
[[nodiscard]] bool IsPlayerAudioCD(const std::string& ownFolder, Classes where = Classes::Machine);
bool RestoreAudioCDCommand(const std::string& valueName, bool clear, Classes where = Classes::Machine);
// Removes the verb "Play" of the type "Folder" with everything below it.
void RemoveFolderVerb(Classes where = Classes::Machine);
// Deletes the player's own file types, in both classes, that no extension of
// either names any more.
void RemoveUnusedPlayerTypes();

} // namespace uninstall
