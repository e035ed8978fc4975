// uninstall.exe's steps beyond the associations, with real uninstall.exe
// processes in a prefix of the test's own (they touch the user's shortcuts,
// the machine's keys and the temporary folder the two stages share):
//   - the silent mode ("/SILENT" anywhere on the command line) shows nothing,
//     asks the server to quit and removes the files, but leaves the
//     associations, the shortcuts (all but the first-start one) and the
//     add-on's registration alone;
//   - the full removal (the form's Ok) asks a running ZULServer to close and
//     waits for it, deletes the shortcuts and their Start-menu group,
//     unregisters the browser add-on through regsvr32 and deletes its
//     PermanentListeners key; its second stage copies the RefreshCopyFiles
//     pairs before it deletes, removes the UnInstallDirSubToo folders with
//     what they hold, and keeps the user's download folder, even one inside
//     a folder the installation lists;
//   - a server that does not close when asked is waited for, and the user is
//     told until it has gone.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/zulplayer_win.h"
#include "testkit/zulserver_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kAddOnKey[] = "Software\\Corvath Software\\WebGleaner";
// The uninstaller test's own server (its address is its own too).
constexpr int kServerPortOffset = 330;
constexpr char kServerAddress[] = "127.0.0.233";

bool KeyExists(HKEY root, const std::string& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

void MakeKey(HKEY root, const std::string& key) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS)
        << key;
    RegCloseKey(h);
}

std::optional<std::string> ClassesValue(const std::string& key) {
    return RegistryText(HKEY_CLASSES_ROOT, key, nullptr);
}

void Ini(const fs::path& file, const char* section, const std::string& key, const std::string& value) {
    WritePrivateProfileStringA(section, key.c_str(), value.c_str(), file.string().c_str());
}

class UninstallSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(program_.Installed());
        // The user's shell folders are the test's own.
        const struct {
            const char* name;
            fs::path path;
        } folders[] = {{"Startup", shell_ / "Startup"},
                       {"Desktop", shell_ / "Desktop"},
                       {"Programs", shell_ / "Programs"}};
        for (const auto& f : folders) {
            fs::create_directories(f.path);
            const std::string value = f.path.string();
            ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kShellFolders, f.name, REG_SZ, value.c_str(),
                                      static_cast<DWORD>(value.size() + 1)),
                      ERROR_SUCCESS);
        }
        for (const char* link :
             {"Startup\\Z.U.L. First Time StartUp.lnk", "Startup\\Z.U.L. Server.lnk",
              "Desktop\\Z.U.L. Player.lnk", "Programs\\Zulwave Commons\\Z.U.L. Player.lnk",
              "Programs\\Zulwave Commons\\Z.U.L. Browser.lnk",
              "Programs\\Zulwave Commons\\Z.U.L. Downloader.lnk",
              "Programs\\Zulwave Commons\\Z.U.L. Server.lnk", "Programs\\Zulwave Commons\\ZUL Help.lnk",
              "Programs\\Zulwave Commons\\Uninstall.lnk", "Desktop\\Other program.lnk"})
            WriteFile(shell_ / link, "a shortcut");
        // The browser add-on: its library beside the program, registered, with
        // the listeners it keeps for good.
        ASSERT_TRUE(program_.Folder().Install({"WGlean.dll"}));
        MakeKey(HKEY_LOCAL_MACHINE, std::string(kAddOnKey) + "\\Registered");
        MakeKey(HKEY_LOCAL_MACHINE, std::string(kAddOnKey) + "\\PermanentListeners\\ZULPlayer");
        // The player took an extension over.
        ASSERT_EQ(RegSetKeyValueA(HKEY_CLASSES_ROOT, ".zulsteps", nullptr, REG_SZ, "ZULPlayer.File", 15),
                  ERROR_SUCCESS);
        ASSERT_EQ(
            RegSetKeyValueA(HKEY_CLASSES_ROOT, ".zulsteps", "ZulPlayer_Back", REG_SZ, "zulsteps_old", 13),
            ERROR_SUCCESS);
        ASSERT_EQ(
            RegSetKeyValueA(HKEY_CLASSES_ROOT, "ZULPlayer.File", nullptr, REG_SZ, "ZULPlayer Media File", 21),
            ERROR_SUCCESS);
        Ini(folder() / "Options.ini", "MiscellaneousSheet", "WGleanDLL", "WGlean.dll");
        WriteFile(folder() / "Lists" / "mine.zpl", "my list");
        char temp[MAX_PATH + 1] = "";
        GetTempPathA(sizeof temp, temp);
        temp_ = temp;
    }

    void TearDown() override {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAddOnKey);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ".zulsteps");
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "ZULPlayer.File");
    }

    [[nodiscard]] const fs::path& folder() { return program_.Folder().Path(); }

    // Until the second stage has worked off its lists (its copy of the
    // settings goes last).
    ::testing::AssertionResult SecondStageDone() {
        return WaitUntil([&] { return !fs::exists(temp_ / "SiteApp.ini"); }, kStepBound,
                         "the second stage's end");
    }

    // uninstall.exe with the arguments, its boxes answered (OK) and logged.
    ::testing::AssertionResult StartUninstall(Process& p, const std::string& arguments) {
        if (!p.Start(folder() / "uninstall.exe", arguments, folder(),
                     {{"ZUL_MODAL_ANSWER", "1"}, {"ZUL_MODAL_LOG", boxes_.string()}}))
            return ::testing::AssertionFailure() << "uninstall.exe did not start";
        return ::testing::AssertionSuccess();
    }

    // The form's Ok, once the form is on screen.
    ::testing::AssertionResult PressOk(Process& p) {
        HWND form = nullptr;
        if (auto shown = WaitShownWindow(p.Pid(), "TForm1", form); !shown) return shown;
        const auto ok = ChildWindows(form, "", "Ok");
        if (ok.size() != 1) return ::testing::AssertionFailure() << "no Ok button";
        PostMessageA(ok.front(), BM_CLICK, 0, 0);
        return ::testing::AssertionSuccess();
    }

    // A stand-in for a server slow to close (testkit_probe): it ends `linger`
    // ms after WM_QUIT, never for -1, and logs each WM_QUIT to quits_.
    ::testing::AssertionResult StartServerStandIn(Process& server, int linger) {
        if (!server.Start(BinDir() / "testkit_probe.exe",
                          "server " + std::to_string(linger) + " \"" + quits_.string() + "\"", logs_.Path()))
            return ::testing::AssertionFailure() << "testkit_probe.exe did not start";
        return WaitUntil([&] { return TopWindowOf(server.Pid(), kServerWindowClass) != nullptr; }, kStepBound,
                         "the server's window");
    }

    PlayerProgram program_{"uninsteps", BinaryDir() / "installed-program"};
    ScratchDir shell_{"uninsteps-shell"};
    ScratchDir logs_{"uninsteps-logs"};
    fs::path boxes_ = logs_ / "boxes.log";
    fs::path quits_ = logs_ / "server.log";
    fs::path temp_;
};

TEST_F(UninstallSteps, SilentModeRemovesTheFilesAndLeavesTheSystemAlone) {
    // A server that quits at once when asked.
    Process server;
    ASSERT_TRUE(StartServerStandIn(server, 0));

    Process uninstall;
    // The switch counts anywhere on the command line, as written.
    ASSERT_TRUE(StartUninstall(uninstall, "-x /SILENT"));
    EXPECT_EQ(uninstall.WaitExit(kStepBound), std::optional<DWORD>(0));
    EXPECT_EQ(TopWindowOf(uninstall.Pid(), "TForm1"), nullptr);
    EXPECT_EQ(server.WaitExit(kStepBound), std::optional<DWORD>(4)) << "asked to quit";
    ASSERT_TRUE(SecondStageDone());

    EXPECT_FALSE(fs::exists(folder() / "ZULPlayer.exe"));
    EXPECT_FALSE(fs::exists(folder() / "uninstall.exe"));
    EXPECT_EQ(ReadAll(folder() / "Lists" / "mine.zpl"), "my list");
    // Only the first-start shortcut goes; nothing else of the system changes.
    EXPECT_FALSE(fs::exists(shell_ / "Startup" / "Z.U.L. First Time StartUp.lnk"));
    for (const char* kept : {"Startup\\Z.U.L. Server.lnk", "Desktop\\Z.U.L. Player.lnk",
                             "Programs\\Zulwave Commons\\Uninstall.lnk"})
        EXPECT_TRUE(fs::exists(shell_ / kept)) << kept;
    EXPECT_EQ(ClassesValue(".zulsteps"), std::optional<std::string>("ZULPlayer.File"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::string(kAddOnKey) + "\\Registered"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::string(kAddOnKey) + "\\PermanentListeners"));
    EXPECT_EQ(ReadAll(boxes_), "") << "no box in the silent mode";
}

TEST_F(UninstallSteps, FullRemovalWaitsForTheServerAndCleansUp) {
    // The user's sharing server runs from the program folder.
    const int port = TestPort(kServerPortOffset);
    WriteSharingServer(folder(), kServerAddress, port);
    ServerProgram server(folder(), kServerAddress, port);
    ASSERT_TRUE(server.StartAndWait());
    // Written after the server's settings: the add-on's name, and downloads
    // that go into a folder inside the installation's Data folder.
    Ini(folder() / "Options.ini", "MiscellaneousSheet", "WGleanDLL", "WGlean.dll");
    Ini(folder() / "Options.ini", "Directories", "Data Files Directory",
        (folder() / "Data" / "My Downloads").string());
    WriteFile(folder() / "Data" / "My Downloads" / "Album" / "song.mp3", "a downloaded song");
    // The installation's lists: a settings file saved by a copy into a folder
    // the lists do not name before its own goes, a pair whose source is
    // missing, and a folder the programs made, with sub-folders.
    const fs::path ini = folder() / "SiteApp.ini";
    WriteFile(folder() / "Data" / "keep.ini", "[Keep]\r\nMe=1\r\n");
    WriteFile(folder() / "Saved" / "old.ini", "as it was");
    Ini(ini, "RefreshCopyFiles", "Data\\keep.ini", "Saved\\kept.ini");
    Ini(ini, "RefreshCopyFiles", "Data\\missing.ini", "Saved\\old.ini");
    Ini(ini, "UnInstallDirSubToo", "Made", "");
    WriteFile(folder() / "Made" / "deep" / "deeper" / "file.bin", "made by the program");
    // What the player makes as it runs, which the installation lists.
    WriteFile(folder() / "Cache" / "Temp" / "0tmpStream.tmp", "cached");
    WriteFile(folder() / "TmpDefBackDsk.bmp", "a desktop picture");

    Process uninstall;
    ASSERT_TRUE(StartUninstall(uninstall, ""));
    ASSERT_TRUE(PressOk(uninstall));
    EXPECT_EQ(server.WaitExit(kStepBound), std::optional<DWORD>(0)) << "asked to close";
    EXPECT_EQ(uninstall.WaitExit(kStepBound), std::optional<DWORD>(0));
    ASSERT_TRUE(SecondStageDone());
    EXPECT_EQ(ReadAll(boxes_), "") << "the server closed when asked: no box";

    // Shortcuts and their group; another program's shortcut stays.
    for (const char* gone : {"Startup\\Z.U.L. First Time StartUp.lnk", "Startup\\Z.U.L. Server.lnk",
                             "Desktop\\Z.U.L. Player.lnk", "Programs\\Zulwave Commons"})
        EXPECT_FALSE(fs::exists(shell_ / gone)) << gone;
    EXPECT_TRUE(fs::exists(shell_ / "Desktop" / "Other program.lnk"));
    // The add-on unregistered itself when regsvr32 asked it to; its
    // permanent listeners went with their sub-keys; its other keys stay.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::string(kAddOnKey) + "\\Registered"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::string(kAddOnKey) + "\\PermanentListeners"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kAddOnKey));
    // The association is given back, the player's type no longer named goes.
    EXPECT_EQ(ClassesValue(".zulsteps"), std::optional<std::string>("zulsteps_old"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "ZULPlayer.File"));

    // The second stage: copies first, then the lists; the user's things stay.
    EXPECT_EQ(ReadAll(folder() / "Saved" / "kept.ini"), "[Keep]\r\nMe=1\r\n");
    EXPECT_EQ(ReadAll(folder() / "Saved" / "old.ini"), "as it was") << "a missing source copies nothing";
    EXPECT_FALSE(fs::exists(folder() / "Made"));
    EXPECT_FALSE(fs::exists(folder() / "Data" / "keep.ini"));
    EXPECT_FALSE(fs::exists(folder() / "Data" / "ZulMessages.ini"));
    EXPECT_EQ(ReadAll(folder() / "Data" / "My Downloads" / "Album" / "song.mp3"), "a downloaded song");
    for (const char* gone : {"ZULPlayer.exe", "ZULServer.exe", "ZULLauncher.exe", "uninstall.exe",
                             "Options.ini", "SiteApp.ini", "Pictures", "Cache", "TmpDefBackDsk.bmp"})
        EXPECT_FALSE(fs::exists(folder() / gone)) << gone;
    EXPECT_EQ(ReadAll(folder() / "Lists" / "mine.zpl"), "my list");
}

TEST_F(UninstallSteps, AServerThatDoesNotCloseIsWaitedForAndTheUserTold) {
    Process server;
    ASSERT_TRUE(StartServerStandIn(server, -1));
    Process uninstall;
    ASSERT_TRUE(StartUninstall(uninstall, ""));
    ASSERT_TRUE(PressOk(uninstall));
    // Asked to quit, it stays; after the uninstaller's wait the user is told,
    // again and again while it runs.
    ASSERT_TRUE(
        WaitUntil([&] { return ReadAll(quits_) == "quit\n"; }, kStepBound, "the server asked to quit"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return CountOf(ReadAll(boxes_),
                           "ZUL Server running! Please close it and continue unistallation.") >= 2;
        },
        Bound{60000}, "the message about the running server"));
    EXPECT_TRUE(uninstall.Running()) << "nothing removed while the server runs";
    EXPECT_TRUE(fs::exists(folder() / "ZULPlayer.exe"));
    // The user closes it: the removal goes on.
    server.Kill();
    EXPECT_EQ(uninstall.WaitExit(kStepBound), std::optional<DWORD>(0));
    ASSERT_TRUE(SecondStageDone());
    EXPECT_FALSE(fs::exists(folder() / "ZULPlayer.exe"));
    EXPECT_EQ(ReadAll(folder() / "Lists" / "mine.zpl"), "my list");
}

} // namespace
