// Giving extensions back in the prefix's registry, on extensions of the
// test's own: only one that still points to a player type whose key exists
// is restored, from its kept value (or to the empty type without one).
#include "uninstall/association_restore_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace uninstall;

std::optional<std::string> Value(const std::string& key, const char* name, DWORD* type = nullptr) {
    char value[512] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, type, value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value);
}

void Set(const std::string& key, const char* name, const char* text) {
    HKEY k = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
        ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text) + 1));
    RegCloseKey(k);
}

TEST(AssociationRestore, OnlyThePlayersExtensionsComeBack) {
    const std::string pid = std::to_string(GetCurrentProcessId());
    struct Case {
        const char* what;
        std::string ext;
        const char* type;
        const char* back; // nullptr: no kept value
        bool player;
        const char* typeAfter;
        const char* backAfter;
    } cases[] = {
        {"the media type in small letters", "zrt1" + pid, "zulplayer.file", "mp3file", true, "mp3file", ""},
        {"another program's type", "zrt2" + pid, "OtherZulTest.File", "kept", false, "OtherZulTest.File",
         "kept"},
        {"no kept value", "zrt3" + pid, "ZULPlayerPlaylist.File", nullptr, true, "", ""},
    };
    const bool hadMedia = Value("ZULPlayer.File", nullptr).has_value();
    const bool hadPlaylist = Value("ZULPlayerPlaylist.File", nullptr).has_value();
    Set("ZULPlayer.File", nullptr, "ZULPlayer Media File");
    Set("ZULPlayerPlaylist.File", nullptr, "ZULPlayer Playlist File");
    Set("OtherZulTest.File", nullptr, "Other");
    for (const Case& c : cases) {
        Set("." + c.ext, nullptr, c.type);
        if (c.back) Set("." + c.ext, kBackupValue, c.back);
    }
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlayerExtension(c.ext), c.player) << c.what;
        if (IsPlayerExtension(c.ext)) EXPECT_TRUE(RestoreExtension(c.ext, kBackupValue, true)) << c.what;
        DWORD type = 0;
        EXPECT_EQ(Value("." + c.ext, nullptr, &type), std::optional<std::string>(c.typeAfter)) << c.what;
        if (c.player) EXPECT_EQ(type, DWORD(REG_EXPAND_SZ)) << c.what;
        EXPECT_EQ(Value("." + c.ext, kBackupValue), std::optional<std::string>(c.backAfter)) << c.what;
        // A second run finds the extension no longer the player's.
        EXPECT_FALSE(c.player && IsPlayerExtension(c.ext)) << c.what;
    }
    EXPECT_FALSE(RestoreExtension("zrt-none" + pid, kBackupValue, true));
    for (const Case& c : cases)
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ("." + c.ext).c_str());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "OtherZulTest.File");
    if (!hadMedia) RegDeleteTreeA(HKEY_CLASSES_ROOT, "ZULPlayer.File");
    if (!hadPlaylist) RegDeleteTreeA(HKEY_CLASSES_ROOT, "ZULPlayerPlaylist.File");
}

TEST(AssociationRestore, TheUsersOwnClassesComeBackThere) {
    const std::string ext = "zrt5" + std::to_string(GetCurrentProcessId());
    const std::string key = "Software\\Classes\\." + ext;
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, "ZULPlayer.File", 15),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Classes\\ZULPlayer.File", nullptr, REG_SZ,
                              "ZULPlayer Media File", 21),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), kBackupValue, REG_EXPAND_SZ, "userfile", 9),
              ERROR_SUCCESS);
    EXPECT_TRUE(IsPlayerExtension(ext, Classes::User));
    EXPECT_TRUE(RestoreExtension(ext, kBackupValue, true, Classes::User));
    char value[64] = "";
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                           nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "userfile");
    EXPECT_FALSE(IsPlayerExtension(ext, Classes::User));
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\ZULPlayer.File");
}

TEST(AssociationRestore, NoExtensionIsThePlayersOnceItsTypeIsGone) {
    const std::string ext = "zrt4" + std::to_string(GetCurrentProcessId());
    const std::string type = "ZulRestoreGone" + std::to_string(GetCurrentProcessId());
    Set("." + ext, nullptr, type.c_str());
    EXPECT_FALSE(IsPlayerExtension(ext)); // a type without a key
    Set(type, nullptr, "Described");
    EXPECT_FALSE(IsPlayerExtension(ext)); // a type of another name
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("." + ext).c_str());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, type.c_str());
}

} // namespace
