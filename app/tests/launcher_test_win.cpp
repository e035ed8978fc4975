// ZULLauncher.exe, as the shell's verbs and the URL catcher start it: its
// command line reaches ZULPlayer unchanged, through the hand-over to a
// running instance or as the command line of a new one, and the launcher
// ends once the player has it. Without a ZULPlayer.exe beside it, it says so.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

using namespace zul::testkit;

class Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"ZULLauncher.exe"}));
    }

    // The launcher started as the shell starts it; its exit code.
    std::optional<DWORD> Launch(const std::string& arguments, const std::filesystem::path& folder) {
        Process launcher;
        EXPECT_TRUE(launcher.Start(folder / "ZULLauncher.exe", arguments, folder,
                                   {{"ZUL_HANDOVER_LOG", (player_ / "handover.log").string()},
                                    {"ZUL_EVENT_LOG", (player_ / "events.log").string()}}));
        return launcher.WaitExit(Bound{90000});
    }

    PlayerProgram player_{"launcher"};
};

TEST_F(Launcher, HandsItsCommandLineToARunningPlayerUnchanged) {
    // The songs do not exist: the player's error box is answered "stop".
    player_.AnswerModalForms(3);
    Process& first = player_.StartReady();
    const std::string preview = "/*PREVIEW/*CONTENTTYPE:audio/mpeg/*EXTENSION:mp3/*URL:http://127.0.0.1:" +
                                std::to_string(TestPort(499)) + "/song.mp3";
    // The catcher's preview request, a file the shell quotes (blanks in its
    // path) and the Enqueue verb's line.
    const std::string song = "\"" + (player_ / "My Music" / "a song.mp3").string() + "\"";
    const std::string enqueue = "/ADD" + song;
    for (const std::string& line : {preview, song, enqueue})
        EXPECT_EQ(Launch(line, player_.Folder().Path()), std::optional<DWORD>(0)) << line;
    EXPECT_EQ(player_.HandOvers(), "1352 3 " + preview + "\n1352 0 " + song + "\n1352 0 " + enqueue + "\n");
    EXPECT_TRUE(player_.Close(first).has_value());
}

TEST_F(Launcher, StartsThePlayerWhenNoneRuns) {
    EXPECT_EQ(Launch("/DOWNLOADER", player_.Folder().Path()), std::optional<DWORD>(0));
    // The launcher ended once the new player had taken its command line: the
    // downloader it asked for is up.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return TopWindowOf(ProcessesRunningFrom(player_.Folder().Path()), "ZULDownloaderForm") != nullptr;
        },
        kStepBound, "the downloader window of a new player"));
    EXPECT_TRUE(player_.WaitReady());
    HWND back =
        TopWindowOf(ProcessesRunningFrom(player_.Folder().Path()), player_.Name(kPlayerBackWindowClass));
    ASSERT_NE(back, nullptr);
    PostMessageA(back, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return ProcessesRunningFrom(player_.Folder().Path()).empty(); }, kStepBound,
                          "the player's end"));
}

TEST_F(Launcher, SaysSoWhenThePlayerIsMissing) {
    ProgramFolder alone("launcher-alone");
    ASSERT_TRUE(alone.Install({"ZULLauncher.exe"}));
    Process launcher;
    ASSERT_TRUE(launcher.Start(alone / "ZULLauncher.exe", "song.mp3", alone.Path()));
    // The box is found once it is up with its caption (the window exists a
    // moment before it has one).
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = ShownTopWindow(launcher.Pid(), "ZUL Player")) != nullptr; },
                          kStepBound, "the launcher's message"));
    std::string said;
    for (HWND text : ChildWindows(box, "Static"))
        said += WindowText(text);
    EXPECT_NE(said.find("ZULPlayer could not be started"), std::string::npos) << said;
    EXPECT_NE(said.find((alone / "ZULPlayer.exe").string()), std::string::npos) << said;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(launcher.WaitExit(), std::optional<DWORD>(1));
}

} // namespace
