// The player as the shell's program for media files, playlists, folders and
// audio CDs.
//
// The associations are written where the shell reads them, HKEY_CLASSES_ROOT,
// when the user may write the machine's classes; a user without those rights
// gets them in the per-user classes (HKCU\Software\Classes), which the shell
// of the NT family merges over the machine's (ClassesScope). Reads of the
// per-user scope see the merged view: a value or sub-key of the user's
// classes first, the machine's where the user has none. Before the player
// takes an extension or the audio CD command over, the handler that was there
// is kept in a "ZulPlayer_Back" value beside it (and an extension's content
// type in "ZulPlayer_BackContentType"), from which the Options dialog and the
// uninstaller give it back.
#pragma once

#include "core/util/handle_win.h"
#include "core/util/istring.h"
#include "core/util/qarrays.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// Which classes the associations live in: the user's own (merged over the
// machine's when read) or the machine's alone (HKEY_CLASSES_ROOT).
enum class ClassesScope { PerUser, Machine };

// The machine's classes when this user may create keys and set values there,
// else the user's own.
// Test seam (only with ZUL_TEST_SEAMS=1): ZUL_TEST_NO_MACHINE_CLASSES=1 stands
// for a user without those rights (Wine grants every user all of them).
[[nodiscard]] ClassesScope WritableClassesScope();

// The content type an extension had before the player wrote its own, kept
// beside it while the player has the extension. No such value: it had none.
inline constexpr const char* kContentTypeBackupValue = "ZulPlayer_BackContentType";
// Gives an extension's content type back (`ext`: its key, open for writing):
// the kept one, or, when none was kept, no content type instead of the one
// the player writes for `extension`; the kept value goes.
void RestoreOldContentType(HKEY ext, const std::string& extension);

// Reads a value into a fresh buffer of 300 bytes, or, when the value is larger,
// into one of the size the registry reports plus one; the buffer always ends
// with a zero. The caller owns the buffer whatever the result.
[[nodiscard]] LONG ReadRegValue(HKEY key, const char* valueName, DWORD& type,
                                std::unique_ptr<char[]>& buffer);

// Deletes a key with all its sub-keys, depth first, then the key itself.
// Returns the status of opening the key, of reading its sub-key count, or of
// deleting the key.
LONG DeleteRegKeyTree(HKEY parent, const char* subKey);

// One shell verb of a file type.
struct TFileAssociationElem {
    QuorString::istring menuText; // default value of the verb key
    QuorString::istring verbKey;  // the key's name under shell
    QuorString::istring program;
    QuorString::istring parameters;
};

// One registry file type with its extension key and shell verbs.
class TFileAssociationInfo {
  public:
    explicit TFileAssociationInfo(ClassesScope scope = WritableClassesScope()) : scope_(scope) {}

    QuorString::istring extension; // without its dot
    QuorString::istring typeName;
    std::int32_t editFlags = -1; // -1: no "EditFlags" value
    QuorString::istring description;
    QuorString::istring defaultVerb;
    QuorString::istring defaultIcon;
    QuorString::istring contentType;
    QuorArrays::TIPArray<TFileAssociationElem> verbs; // owned

    void AddVerb(const char* verbKey, const char* menuText, const char* program, const char* parameters);

    // Writes the extension key (withExtension), the type, its icon, its default
    // verb (withDefaultVerb) and its verbs with their command lines.
    [[nodiscard]] bool WriteToRegistry(bool withExtension, bool withDefaultVerb) const;
    // Only the extension key: its type name and, when set, its content type.
    [[nodiscard]] bool WriteExtension() const;
    // Fills the object from the registry: through the extension key when
    // throughExtension, else from typeName as it stands.
    [[nodiscard]] bool ReadFromRegistry(bool throughExtension);
    // wholeType: the type key with everything below it; else only the keys
    // shell\<verb key> of this object's verbs (statuses added up, 0 success).
    [[nodiscard]] LONG RemoveFromRegistry(bool wholeType) const;

  private:
    ClassesScope scope_;
};

class TPlayerAssociation {
  public:
    // programFolder: where ZulLauncher.exe lives (the program folder when empty).
    explicit TPlayerAssociation(ClassesScope scope = WritableClassesScope(), std::string programFolder = {});

    [[nodiscard]] std::string LauncherPath() const;
    [[nodiscard]] ClassesScope Scope() const { return scope_; }

    // icon: an icon file, optionally followed by a comma and the icon's index.
    [[nodiscard]] bool RegisterMediaFileType(const char* icon);
    [[nodiscard]] bool RegisterPlaylistFileType(const char* icon);
    [[nodiscard]] bool AssociateMediaExtension(const char* extension);
    [[nodiscard]] bool AssociatePlaylistExtension(const char* extension);
    [[nodiscard]] bool IsExtensionAssociated(const char* extension) const;
    [[nodiscard]] bool SaveOldExtensionType(const char* extension);
    [[nodiscard]] bool RestoreOldExtensionType(const char* extension);

    [[nodiscard]] bool AssociateFolder();
    bool UnassociateFolder(); // always true
    [[nodiscard]] bool IsFolderAssociated() const;
    [[nodiscard]] bool SaveOldFolderVerbs(); // keeps nothing

    [[nodiscard]] bool AssociateAudioCD();
    [[nodiscard]] bool IsAudioCDAssociated() const;
    [[nodiscard]] bool SaveOldAudioCDCommand();
    [[nodiscard]] bool RestoreOldAudioCDCommand();

    // The extensions (without dot) of the scope's own classes that hold a
    // kept handler: what an uninstall gives back.
    [[nodiscard]] std::vector<std::string> ExtensionsWithBackup() const;

  private:
    void FillPlayerType(TFileAssociationInfo& info, const char* type, const char* description,
                        std::int32_t flags, const char* icon) const;
    [[nodiscard]] bool AssociateExtension(const char* extension, const char* type,
                                          const std::string& content);
    [[nodiscard]] bool HasVerbs(const char* type, const QuorStrings::istrings& names, bool byKey) const;
    [[nodiscard]] bool SaveOld(const std::string& subKey);
    [[nodiscard]] bool RestoreOld(const std::string& subKey);

    ClassesScope scope_;
    std::string programFolder_;
    QuorStrings::istrings mediaVerbs_;  // menu texts of the media types' verbs
    QuorStrings::istrings folderVerbs_; // menu texts of the folder verbs
    QuorStrings::istrings cdVerbs_;     // key names of the audio CD verbs
};
