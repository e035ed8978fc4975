// Global hot keys of a real ZULPlayer pressed as the user presses them: the X
// keyboard focus lies on a window of another program of the same Wine
// session (this test's child process), xdotool types the key, and the
// player's song pauses and plays again (its sound is captured).
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/process_win.h"
#include "testkit/sound.h"
#include "testkit/windows_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace zul::testkit;

constexpr char kWindowClass[] = "HotKeyTestWindow";

LRESULT CALLBACK WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(w, msg, wp, lp);
}

std::size_t Heard() {
    return HeardSamples(CaptureFile());
}

TEST(GlobalHotKeys, ReachThePlayerWhileAnotherProgramsWindowHasTheFocus) {
    PlayerProgram player("hotkeys");
    ASSERT_TRUE(player.Installed());
    ASSERT_TRUE(player.Folder().Install({"xaudio.dll"}));
    // Global Play and Pause; Pause also as an in-program key, which must not
    // act while another program has the focus.
    WriteFile(player / "SiteApp.ini", "[SiteApp]\r\nShortCutPlayLocal=None\r\nShortCutPlay=Ctrl+Shift+F10\r\n"
                                      "ShortCutPauseLocal=Ctrl+Shift+F11\r\nShortCutPause=Ctrl+Shift+F9\r\n");
    const std::string media = (BinaryDir() / "audio-testdata").string();
    std::filesystem::remove(CaptureFile());
    Process& first = player.StartReady("\"" + media + "\\sweep60.mp3\"");
    ASSERT_TRUE(player.WaitEvent("hotkey-registered 525")) << player.Events();
    ASSERT_TRUE(player.WaitEvent("hotkey-registered 527")) << player.Events();
    ASSERT_TRUE(player.WaitEvent("player-song sweep60.mp3")) << player.Events();

    ScratchDir folder("hotkeywin");
    Process window;
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    ASSERT_TRUE(window.Start(exe, "--window", folder.Path()));
    HWND top = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            top = TopWindowOf(window.Pid(), kWindowClass);
            return top && IsWindowVisible(top);
        },
        kStepBound, "the other program's window"));
    // The X window that Wine made for it.
    std::uintptr_t xid = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            xid = reinterpret_cast<std::uintptr_t>(GetPropA(top, "__wine_x11_whole_window"));
            return xid != 0;
        },
        kStepBound, "the window's X window"));
    const std::string focus = "windowfocus --sync " + std::to_string(xid);

    ASSERT_TRUE(WaitUntil([] { return Heard() > 44100 * 2; }, kStepBound, "a second of sound"));

    // The in-program key with the focus elsewhere: the song plays on.
    ASSERT_TRUE(Xdotool(focus + " key ctrl+shift+F11"));
    std::size_t heard = Heard();
    EXPECT_TRUE(WaitUntil([&] { return Heard() > heard + 44100 * 2; }, kStepBound,
                          "a second more of sound after the in-program key"));

    // Global Pause: the sound stops.
    ASSERT_TRUE(Xdotool(focus + " key ctrl+shift+F9"));
    ASSERT_TRUE(player.WaitEvent("hotkey 527")) << player.Events();
    ASSERT_TRUE(WaitSoundQuiet(CaptureFile(), heard, std::chrono::seconds(2), kStepBound,
                               "two seconds without sound after the Pause key"));
    EXPECT_EQ(GetForegroundWindow(), top) << "the other program kept the focus";

    // Global Play: it comes back.
    ASSERT_TRUE(Xdotool(focus + " key ctrl+shift+F10"));
    ASSERT_TRUE(player.WaitEvent("hotkey 525")) << player.Events();
    EXPECT_TRUE(WaitUntil([&] { return Heard() > heard + 44100 * 2; }, kStepBound,
                          "a second more of sound after the Play key"))
        << player.Events();

    PostMessageA(top, WM_CLOSE, 0, 0);
    EXPECT_EQ(window.WaitExit(), std::optional<DWORD>(0));
    EXPECT_EQ(player.Close(first), std::optional<DWORD>(0)) << player.Events();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--window") == 0)
        return RunTopWindow(kWindowClass, "Hot key test window", &WindowProc, RECT{80, 260, 480, 460});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
