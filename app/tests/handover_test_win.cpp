// Two real ZULPlayer.exe processes: start-up, hand-over and closing. The
// programs of this test meet under the test's own name prefix; one case runs
// them without the test seams and checks the real names.
#include "app/app_messages.h"
#include "core/instance_names.h"
#include "core/machine_names.h"
#include "testkit/files.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

using namespace zul::testkit;

class PlayerProcesses : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(player_.Installed()); }

    bool NameExists(const char* realName) const { return MutexExists(player_.Name(realName)); }

    // Closes the first instance the way a user does and expects a clean end.
    void CloseFirst(Process& first) {
        EXPECT_EQ(player_.Close(first), std::optional<DWORD>(0)) << "events:\n"
                                                                 << player_.Events() << "modal:\n"
                                                                 << player_.ModalForms();
    }

    PlayerProgram player_{"handover"};
};

TEST_F(PlayerProcesses, SecondInstanceHandsOverItsCommandLine) {
    Process& first = player_.StartReady();
    EXPECT_EQ(player_.HandOvers(), "");

    // With a command line: the whole line travels through the clipboard
    // format, wParam is the application kind, and the second process ends 0.
    EXPECT_EQ(player_.Start("/BROWSER http://example.test/a").WaitExit(), std::optional<DWORD>(0));
    // The preview switch is tested before the browser switch.
    EXPECT_EQ(player_.Start("/BROWSER x /*PREVIEW y").WaitExit(), std::optional<DWORD>(0));
    // Without a command line: WM_ZUL_ACTIVATE, nothing through the clipboard.
    EXPECT_EQ(player_.Start("").WaitExit(), std::optional<DWORD>(0));

    EXPECT_EQ(player_.HandOvers(), "1352 2 /BROWSER http://example.test/a\n"
                                   "1352 3 /BROWSER x /*PREVIEW y\n"
                                   "555 0\n");
    EXPECT_FALSE(NameExists(zul::kMutexSongsGoingUp)) << "a hand-over lock was left behind";
    CloseFirst(first);
}

TEST_F(PlayerProcesses, BusyFirstInstanceStillTakesTheHandOver) {
    // A first instance that takes no message for a while (the system counts it
    // as hung after 5 s) still gets the command line once it is free again.
    Process& first = player_.StartReady();
    const HWND back = FindWindowA(player_.Name(zul::kBackWindowClass).c_str(), nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(PostMessageA(back, WM_ZUL_TEST_BUSY, 12000, 0));
    ASSERT_TRUE(WaitUntil([&] { return IsHungAppWindow(back) != FALSE; }, kStepBound,
                          "the first instance counted as hung"));
    // The second instance waits out the busy spell, then the browser's opening
    // inside the hand-over; its send gives up only after 60 s.
    EXPECT_EQ(player_.Start("/BROWSER http://example.test/busy").WaitExit(Bound{75000}),
              std::optional<DWORD>(0));
    EXPECT_EQ(player_.HandOvers(), "1352 2 /BROWSER http://example.test/busy\n");
    CloseFirst(first);
}

TEST_F(PlayerProcesses, SimultaneousStartsMakeOneFirstInstance) {
    // Several processes at once: exactly one stays up, the others hand over.
    // None of the songs exists: the first instance's play-error box is
    // answered "stop", so that it neither holds up the hand-overs nor the end.
    player_.AnswerModalForms(3);
    std::vector<Process*> started;
    for (int i = 0; i < 4; ++i)
        started.push_back(&player_.Start("/PLAYER song" + std::to_string(i) + ".mp3"));
    auto ended = [&] {
        int n = 0;
        for (Process* p : started)
            n += !p->Running();
        return n;
    };
    EXPECT_TRUE(WaitUntil([&] { return ended() == 3; }, kStepBound, "three of the four starts ending"))
        << "events:\n"
        << player_.Events() << "hand-overs:\n"
        << player_.HandOvers() << "modal:\n"
        << player_.ModalForms();
    // Every process has either ended or is the one first instance.
    ASSERT_TRUE(player_.WaitReady());
    int stillRunning = 0;
    Process* first = nullptr;
    for (Process* p : started) {
        if (p->Running()) {
            ++stillRunning;
            first = p;
        } else {
            EXPECT_EQ(p->WaitExit(), std::optional<DWORD>(0));
        }
    }
    ASSERT_EQ(stillRunning, 1);
    // The three others each handed over their line, kind 0.
    EXPECT_EQ(CountOf(player_.HandOvers(), "1352 0 /PLAYER song"), 3) << player_.HandOvers();
    CloseFirst(*first);
}

TEST_F(PlayerProcesses, StartWaitsWhileAnInstanceIsClosing) {
    UniqueKernelHandle closing(::CreateMutexA(nullptr, TRUE, player_.Name(zul::kMutexGoesToClose).c_str()));
    ASSERT_TRUE(closing.valid());
    Process& player = player_.Start("");
    // It waits: still running, and not yet an instance.
    EXPECT_EQ(player.WaitExit(Bound{1000}), std::nullopt);
    EXPECT_FALSE(NameExists(zul::kMutexGoingUp));
    // Once the closing instance has gone, it starts normally.
    ::ReleaseMutex(closing.get());
    closing.reset();
    EXPECT_TRUE(player_.WaitReady());
    CloseFirst(player);
}

TEST_F(PlayerProcesses, ClosedInstanceCanBeFollowedByANewOne) {
    // Without the test seams: the real names, as peers and older instances
    // know them, and the test messages are ignored (the failure message does
    // not end the program, the reader is not let go).
    player_.UseRealNames();
    Process& first = player_.StartReady();
    EXPECT_TRUE(MutexExists("ZUL Player Ready!!!"));
    EXPECT_TRUE(MutexExists("ZUL Player Going Up!!!"));
    ASSERT_NE(player_.Window("ZUL Player Window Class"), nullptr);
    ::PostMessageA(player_.BackWindow(), WM_ZUL_TEST_THROW, 0, 0);
    ::PostMessageA(player_.BackWindow(), WM_ZUL_TEST_STOP_ON_MAIN_THREAD, 0, 0);
    CloseFirst(first);
    EXPECT_EQ(player_.Events().find("stop-on-main-thread"), std::string::npos) << player_.Events();
    // The names died with the process: the next start is a first instance.
    EXPECT_FALSE(MutexExists("ZUL Player Going Up!!!"));
    EXPECT_FALSE(MutexExists("ZUL Player Goes to Close!!!"));
    Process& next = player_.StartReady("/PLAYER x.mp3");
    EXPECT_EQ(next.WaitExit(Bound{200}), std::nullopt);
    CloseFirst(next);
}

TEST_F(PlayerProcesses, StartUpReadsPriorityAndDownloadList) {
    WriteFile(player_ / "Options.ini", "[Program]\r\nPriority=1\r\n");
    WriteFile(player_ / "Lists" / "download.inf", "[List]\r\n1=example.test,http://example.test/\r\n");
    Process& first = player_.StartReady();
    EXPECT_TRUE(WaitUntil([&] { return player_.HandOvers() == "downloader\n"; }, kStepBound,
                          "the start-up opening the downloader"))
        << player_.HandOvers();
    EXPECT_EQ(::GetPriorityClass(first.Handle()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    CloseFirst(first);
}

} // namespace
