// Giving back the shell associations the player took over: an extension or
// the audio-CD play command that still belongs to the player gets the text it
// had before (kept in the value "ZulPlayer_Back" beside it); the player's verb
// on folders goes. Every key lies under HKEY_CLASSES_ROOT.
#pragma once

#include <string>

namespace uninstall {

inline constexpr char kBackupValue[] = "ZulPlayer_Back";

// The extension (without its dot) points to one of the player's file types,
// and that type's key is there.
[[nodiscard]] bool IsPlayerExtension(const std::string& extension);
// Writes the kept type back as the extension's file type (REG_EXPAND_SZ);
// with `clear` the kept value is emptied. False only when the extension's key
// cannot be opened.
bool RestoreExtension(const std::string& extension, const std::string& valueName, bool clear);
// The audio CD's "Play" verb runs the launcher beside this uninstaller
// (`ownFolder` ends with a backslash).
[[nodiscard]] bool IsPlayerAudioCD(const std::string& ownFolder);
bool RestoreAudioCDCommand(const std::string& valueName, bool clear);
// Removes the verb "Play" of the type "Folder" with everything below it.
void RemoveFolderVerb();

// Deletes a key with every sub-key; the status of opening it.
long DeleteRegKeyTree(void* parentKey, const std::string& subKey);

} // namespace uninstall
