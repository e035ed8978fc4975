// uninstall.exe against a program folder made by the install step: with the
// player running, "Ok" on its form asks the player to close, gives the
// player's file associations back, and its second stage (its copy in the
// temporary folder) removes everything the installation put there while the
// user's lists and anything outside the folder stay.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace {

using namespace zul::testkit;

std::optional<std::string> Value(const std::string& key, const char* name) {
    char value[512] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value);
}

void SetValue(const std::string& key, const char* name, const std::string& text, DWORD type = REG_SZ) {
    HKEY k = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
        ERROR_SUCCESS)
        << key;
    RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
    RegCloseKey(k);
}

// The extensions' keys as they were, put back when the test is done.
class SavedKey {
  public:
    explicit SavedKey(std::string key)
        : key_(std::move(key)), type_(Value(key_, nullptr)), back_(Value(key_, "ZulPlayer_Back")) {}
    ~SavedKey() {
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key_.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
        if (type_)
            RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(type_->c_str()),
                           DWORD(type_->size() + 1));
        if (back_)
            RegSetValueExA(k, "ZulPlayer_Back", 0, REG_EXPAND_SZ,
                           reinterpret_cast<const BYTE*>(back_->c_str()), DWORD(back_->size() + 1));
        else
            RegDeleteValueA(k, "ZulPlayer_Back");
        RegCloseKey(k);
    }

  private:
    std::string key_;
    std::optional<std::string> type_, back_;
};

TEST(Uninstaller, RemovesTheInstallationAndGivesTheSystemBack) {
    PlayerProgram player("uninst", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    const std::filesystem::path folder = player.Folder().Path();
    ASSERT_TRUE(std::filesystem::exists(folder / "uninstall.exe"));
    ASSERT_TRUE(std::filesystem::exists(folder / "wallhook.dll"));
    std::filesystem::create_directories(folder / "Lists");
    WriteFile(folder / "Lists" / "mine.zpl", "my list");
    // A list naming a file outside the folder: the uninstaller does not go there.
    ScratchDir outside("uninst-outside");
    WriteFile(outside / "keep.txt", "not the installation's");
    const std::string relativeOutside = "..\\" + outside.Path().filename().string() + "\\keep.txt";
    WritePrivateProfileStringA("UnInstallFiles", relativeOutside.c_str(), "",
                               (folder / "SiteApp.ini").string().c_str());

    // The player took .mp3 over (keeping what it had); .wav belongs to another program.
    SavedKey mp3(".mp3"), wav(".wav");
    SetValue("ZULPlayer.File", nullptr, "ZULPlayer Media File");
    SetValue(".mp3", nullptr, "zulplayer.file");
    SetValue(".mp3", "ZulPlayer_Back", "mp3file.test", REG_EXPAND_SZ);
    SetValue(".wav", nullptr, "OtherPlayer.wav");
    SetValue(".wav", "ZulPlayer_Back", "soundrec", REG_EXPAND_SZ);
    SetValue("OtherPlayer.wav", nullptr, "Another program's sound");
    const bool hadAudioCD = Value("AudioCD", nullptr).has_value();
    SetValue("AudioCD", nullptr, "Audio CD");
    SetValue("AudioCD\\shell\\play\\command", nullptr, "\"" + folder.string() + "\\ZULLauncher.exe\" \"%1\"");
    SetValue("AudioCD\\shell\\play\\command", "ZulPlayer_Back", "cdplay.exe %1", REG_EXPAND_SZ);
    SetValue("Folder\\shell\\Play", nullptr, "Play in ZUL Player");
    SetValue("Folder\\shell\\Play\\command", nullptr, "\"" + folder.string() + "\\ZULLauncher.exe\" \"%1\"");

    // The second stage runs only from the temporary folder: started from the
    // program folder with the folder as its argument, it leaves everything.
    {
        Process direct;
        ASSERT_TRUE(direct.Start(folder / "uninstall.exe", folder.string() + "\\", folder));
        EXPECT_TRUE(direct.WaitExit().has_value());
        EXPECT_TRUE(std::filesystem::exists(folder / "ZULPlayer.exe"));
    }

    char temp[MAX_PATH + 1] = "";
    GetTempPathA(sizeof temp, temp);
    std::filesystem::remove(std::filesystem::path(temp) / "SiteApp.ini");
    Process& running = player.StartReady();
    Process uninstall;
    ASSERT_TRUE(uninstall.Start(folder / "uninstall.exe", "", folder));
    HWND form = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            form = TopWindowOf(uninstall.Pid(), "TForm1");
            return form && IsWindowVisible(form);
        },
        kStepBound, "the uninstaller's form"));
    char caption[64] = "";
    GetWindowTextA(form, caption, sizeof caption);
    EXPECT_STREQ(caption, "ZUL Player Uninstall");
    HWND ok = FindWindowExA(form, nullptr, nullptr, "Ok");
    ASSERT_TRUE(ok);
    PostMessageA(ok, BM_CLICK, 0, 0);

    // The player is asked to close and does; then the first stage ends.
    EXPECT_EQ(running.WaitExit(kStepBound), std::optional<DWORD>(0)) << player.Events();
    EXPECT_TRUE(uninstall.WaitExit(kStepBound).has_value());
    EXPECT_TRUE(WaitUntil(
        [&] {
            return !std::filesystem::exists(folder / "ZULPlayer.exe") &&
                   !std::filesystem::exists(folder / "Data");
        },
        kStepBound, "the second stage removing the installed files"));
    // The second stage's last step deletes its copy of the settings.
    EXPECT_TRUE(
        WaitUntil([&] { return !std::filesystem::exists(std::filesystem::path(temp) / "SiteApp.ini"); },
                  kStepBound, "the second stage's end"));
    for (const char* gone : {"uninstall.exe", "wallhook.dll", "ZULServer.exe", "xaudio.dll", "Options.ini",
                             "SiteDesc.ini", "SiteApp.ini", "License.txt", "Pictures"})
        EXPECT_FALSE(std::filesystem::exists(folder / gone)) << gone;
    EXPECT_EQ(ReadAll(folder / "Lists" / "mine.zpl"), "my list");
    EXPECT_EQ(ReadAll(outside / "keep.txt"), "not the installation's");

    EXPECT_EQ(Value(".mp3", nullptr), std::optional<std::string>("mp3file.test"));
    EXPECT_EQ(Value(".mp3", "ZulPlayer_Back"), std::optional<std::string>(""));
    EXPECT_EQ(Value(".wav", nullptr), std::optional<std::string>("OtherPlayer.wav"));
    EXPECT_EQ(Value(".wav", "ZulPlayer_Back"), std::optional<std::string>("soundrec"));
    EXPECT_EQ(Value("AudioCD\\shell\\play\\command", nullptr), std::optional<std::string>("cdplay.exe %1"));
    EXPECT_FALSE(Value("Folder\\shell\\Play", nullptr));

    RegDeleteTreeA(HKEY_CLASSES_ROOT, "ZULPlayer.File");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "OtherPlayer.wav");
    if (!hadAudioCD) RegDeleteTreeA(HKEY_CLASSES_ROOT, "AudioCD");
}

} // namespace
