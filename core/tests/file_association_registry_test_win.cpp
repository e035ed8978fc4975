// The player's associations in the test prefix's registry: taken over with the
// previous handler kept, read back with the registry's own functions, and
// given back. The previous handlers live in the machine's classes, the
// player's in the user's, as on a system where the user has no rights above.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/file_association.h"
#include "core/file_association_win.h"

namespace {

constexpr char kFolder[] = "C:\\ZUL Test\\Program";
constexpr char kLauncher[] = "C:\\ZUL Test\\Program\\ZulLauncher.exe";

// A value's text, "<none>" when missing.
std::string Value(HKEY root, const std::string& key, const char* name) {
    char value[1024] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     value, &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

std::string UserValue(const std::string& key, const char* name = nullptr) {
    return Value(HKEY_CURRENT_USER, "Software\\Classes\\" + key, name);
}

void SetMachineDefault(const std::string& key, const char* text) {
    ASSERT_EQ(RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, text,
                              static_cast<DWORD>(std::strlen(text) + 1)),
              ERROR_SUCCESS);
}

bool UserKeyExists(const std::string& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + key).c_str(), 0, KEY_READ, &h) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

struct CleanKeys {
    ~CleanKeys() {
        for (const char* k :
             {".zulta", ".zultb", ".zultpls", "ZULPlayer.File", "ZULPlayerPlaylist.File", "AudioCD"})
            DeleteRegKeyTree(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + k).c_str());
        DeleteRegKeyTree(HKEY_CURRENT_USER, "Software\\Classes\\Folder\\shell\\Play");
        for (const char* k : {".zulta", "zulta_machine", "AudioCD", ".zultm", ".zultn", "zultm_machine"})
            DeleteRegKeyTree(HKEY_CLASSES_ROOT, k);
    }
};

} // namespace

TEST(FileAssociationRegistry, ExtensionTakenWithItsHandlerKeptAndGivenBack) {
    CleanKeys clean;
    SetMachineDefault(".zulta", "zulta_machine");
    SetMachineDefault("zulta_machine", "Some other player's file");
    TPlayerAssociation assoc(ClassesScope::PerUser, kFolder);
    ASSERT_EQ(assoc.LauncherPath(), kLauncher);

    EXPECT_FALSE(assoc.IsExtensionAssociated("zulta"));
    ASSERT_TRUE(assoc.RegisterMediaFileType("C:\\icons.dll,3"));
    ASSERT_TRUE(assoc.SaveOldExtensionType("zulta"));
    ASSERT_TRUE(assoc.AssociateMediaExtension("zulta"));
    EXPECT_TRUE(assoc.IsExtensionAssociated("zulta"));
    EXPECT_TRUE(assoc.IsExtensionAssociated("ZULTA"));

    EXPECT_EQ(UserValue(".zulta"), "ZULPlayer.File");
    EXPECT_EQ(UserValue(".zulta", "ZulPlayer_Back"), "zulta_machine");
    EXPECT_EQ(UserValue(".zulta", "Content Type"), "<none>");
    EXPECT_EQ(UserValue("ZULPlayer.File"), "ZULPlayer Media File");
    EXPECT_EQ(UserValue("ZULPlayer.File\\DefaultIcon"), "C:\\icons.dll,3");
    EXPECT_EQ(UserValue("ZULPlayer.File\\shell"), "Play");
    EXPECT_EQ(UserValue("ZULPlayer.File\\shell\\Play"), "Play in ZUL Player");
    EXPECT_EQ(UserValue("ZULPlayer.File\\shell\\Play\\command"), std::string("\"") + kLauncher + "\" \"%1\"");
    EXPECT_EQ(UserValue("ZULPlayer.File\\shell\\Enqueue"), "Enqueue in ZUL Player");
    EXPECT_EQ(UserValue("ZULPlayer.File\\shell\\Enqueue\\command"),
              std::string("\"") + kLauncher + "\" /ADD\"%1\"");

    // Taken over already: a second save keeps the first handler.
    ASSERT_TRUE(assoc.SaveOldExtensionType("zulta"));
    EXPECT_EQ(UserValue(".zulta", "ZulPlayer_Back"), "zulta_machine");
    EXPECT_EQ(assoc.ExtensionsWithBackup(), std::vector<std::string>{"zulta"});

    TFileAssociationInfo read(ClassesScope::PerUser);
    read.extension = "zulta";
    ASSERT_TRUE(read.ReadFromRegistry(true));
    ASSERT_EQ(read.verbs.GetCount(), 2);
    for (const TFileAssociationElem* verb : read.verbs) {
        EXPECT_EQ(std::string(verb->program.c_str()), kLauncher);
        EXPECT_EQ(std::string(verb->parameters.c_str()),
                  std::string(verb->verbKey == "Enqueue" ? " /ADD" : " "));
    }

    ASSERT_TRUE(assoc.RestoreOldExtensionType("zulta"));
    EXPECT_EQ(UserValue(".zulta"), "zulta_machine");
    EXPECT_EQ(UserValue(".zulta", "ZulPlayer_Back"), "");
    EXPECT_FALSE(assoc.IsExtensionAssociated("zulta"));

    // An extension that had no handler, and one never saved, end with none.
    ASSERT_FALSE(assoc.SaveOldExtensionType("zultb")); // no key anywhere
    ASSERT_TRUE(assoc.AssociateMediaExtension("zultb"));
    ASSERT_TRUE(assoc.RestoreOldExtensionType("zultb"));
    EXPECT_EQ(UserValue(".zultb"), "");
    EXPECT_FALSE(assoc.IsExtensionAssociated("zultb"));
}

TEST(FileAssociationRegistry, PlaylistTypeCarriesItsFlagsAndContentType) {
    CleanKeys clean;
    TPlayerAssociation assoc(ClassesScope::PerUser, kFolder);
    ASSERT_TRUE(assoc.RegisterPlaylistFileType("C:\\icons.dll"));
    ASSERT_TRUE(assoc.AssociatePlaylistExtension("zultpls"));
    EXPECT_TRUE(assoc.IsExtensionAssociated("zultpls"));
    EXPECT_EQ(UserValue(".zultpls"), "ZULPlayerPlaylist.File");
    EXPECT_EQ(UserValue(".zultpls", "Content Type"), "ZULPlayer Playlist File");
    BYTE flags[8] = {};
    DWORD size = sizeof flags, type = 0;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\Classes\\ZULPlayerPlaylist.File", "EditFlags",
                           RRF_RT_ANY, &type, flags, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(flags[0] | flags[1] << 8 | flags[2] << 16 | flags[3] << 24, 0x00010000);
    EXPECT_EQ(UserValue("ZULPlayerPlaylist.File\\shell\\Enqueue\\command"),
              std::string("\"") + kLauncher + "\" /ADD\"%1\"");

    TFileAssociationInfo media(ClassesScope::PerUser);
    media.typeName = "ZULPlayer.File";
    EXPECT_FALSE(media.ReadFromRegistry(false)); // never registered here
    TFileAssociationInfo playlist(ClassesScope::PerUser);
    playlist.typeName = "ZULPlayerPlaylist.File";
    playlist.AddVerb("NoSuchVerb", "", "", "");
    playlist.AddVerb("NoOtherVerb", "", "", "");
    EXPECT_EQ(playlist.RemoveFromRegistry(false), 2 * ERROR_FILE_NOT_FOUND);
}

TEST(FileAssociationRegistry, FolderVerbAddedAndRemoved) {
    CleanKeys clean;
    // The machine's Folder type names itself; the player adds its verb for the user.
    if (Value(HKEY_CLASSES_ROOT, "Folder", nullptr) == "<none>") SetMachineDefault("Folder", "File Folder");
    TPlayerAssociation assoc(ClassesScope::PerUser, kFolder);
    EXPECT_FALSE(assoc.IsFolderAssociated());
    ASSERT_TRUE(assoc.SaveOldFolderVerbs());
    ASSERT_TRUE(assoc.AssociateFolder());
    EXPECT_TRUE(assoc.IsFolderAssociated());
    EXPECT_EQ(UserValue("Folder\\shell\\Play"), "Play in ZUL Player");
    EXPECT_EQ(UserValue("Folder\\shell\\Play\\command"), std::string("\"") + kLauncher + "\" \"%1\"");
    EXPECT_EQ(UserValue("Folder"), "<none>"); // the type's own values stay the machine's

    // Another launcher's verb of that name is not ours.
    TPlayerAssociation other(ClassesScope::PerUser, "D:\\Elsewhere");
    EXPECT_FALSE(other.IsFolderAssociated());

    EXPECT_TRUE(assoc.UnassociateFolder());
    EXPECT_FALSE(UserKeyExists("Folder\\shell\\Play"));
    EXPECT_FALSE(assoc.IsFolderAssociated());
}

TEST(FileAssociationRegistry, AudioCDCommandTakenAndGivenBack) {
    CleanKeys clean;
    TPlayerAssociation assoc(ClassesScope::PerUser, kFolder);
    EXPECT_FALSE(assoc.SaveOldAudioCDCommand()); // no audio CD type at all
    SetMachineDefault("AudioCD", "Audio CD");
    SetMachineDefault("AudioCD\\shell\\play", "&Play");
    SetMachineDefault("AudioCD\\shell\\play\\command", "C:\\old\\cdplayer.exe /play %1");
    EXPECT_FALSE(assoc.IsAudioCDAssociated()); // its verb runs another program

    ASSERT_TRUE(assoc.SaveOldAudioCDCommand());
    ASSERT_TRUE(assoc.AssociateAudioCD());
    EXPECT_TRUE(assoc.IsAudioCDAssociated());
    EXPECT_EQ(UserValue("AudioCD\\shell\\play\\command"), std::string("\"") + kLauncher + "\" \"%1\"");
    EXPECT_EQ(UserValue("AudioCD\\shell\\play\\command", "ZulPlayer_Back"), "C:\\old\\cdplayer.exe /play %1");
    ASSERT_TRUE(assoc.SaveOldAudioCDCommand()); // ours now: the first backup stays
    EXPECT_EQ(UserValue("AudioCD\\shell\\play\\command", "ZulPlayer_Back"), "C:\\old\\cdplayer.exe /play %1");

    ASSERT_TRUE(assoc.RestoreOldAudioCDCommand());
    EXPECT_EQ(UserValue("AudioCD\\shell\\play\\command"), "C:\\old\\cdplayer.exe /play %1");
    EXPECT_FALSE(assoc.IsAudioCDAssociated());
}

TEST(FileAssociationRegistry, MachineClassesUnlessTheUserHasNoRightsThere) {
    CleanKeys clean;
    // Wine grants every user the machine's classes; the seam stands for a
    // user without those rights.
    EXPECT_EQ(WritableClassesScope(), ClassesScope::Machine);
    ASSERT_TRUE(SetEnvironmentVariableA("ZUL_TEST_NO_MACHINE_CLASSES", "1"));
    EXPECT_EQ(WritableClassesScope(), ClassesScope::PerUser);
    EXPECT_EQ(TPlayerAssociation().Scope(), ClassesScope::PerUser);
    SetEnvironmentVariableA("ZUL_TEST_NO_MACHINE_CLASSES", nullptr);
    TPlayerAssociation assoc(WritableClassesScope(), kFolder);
    ASSERT_EQ(assoc.Scope(), ClassesScope::Machine);

    // Another program's playlist type with its content type, and an
    // extension that has a type but no content type.
    SetMachineDefault(".zultm", "zultm_machine");
    ASSERT_EQ(RegSetKeyValueA(HKEY_CLASSES_ROOT, ".zultm", "Content Type", REG_SZ, "audio/x-zultm", 14),
              ERROR_SUCCESS);
    SetMachineDefault(".zultn", "zultm_machine");
    for (const char* ext : {"zultm", "zultn"}) {
        ASSERT_TRUE(assoc.SaveOldExtensionType(ext)) << ext;
        ASSERT_TRUE(assoc.AssociatePlaylistExtension(ext)) << ext;
    }
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultm", nullptr), "ZULPlayerPlaylist.File");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultm", "Content Type"), "ZULPlayer Playlist File");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultm", "ZulPlayer_Back"), "zultm_machine");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultm", "ZulPlayer_BackContentType"), "audio/x-zultm");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultn", "ZulPlayer_BackContentType"), "<none>");
    EXPECT_FALSE(UserKeyExists(".zultm")) << "nothing in the user's classes";

    // Given back with the content type each had.
    for (const char* ext : {"zultm", "zultn"})
        ASSERT_TRUE(assoc.RestoreOldExtensionType(ext)) << ext;
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultm", nullptr), "zultm_machine");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultm", "Content Type"), "audio/x-zultm");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultm", "ZulPlayer_BackContentType"), "<none>");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultn", nullptr), "zultm_machine");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zultn", "Content Type"), "<none>");
}
