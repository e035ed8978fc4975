// A real ZULPlayer.exe under Wine: start-up to the back window and its first
// page, global hot keys, files handed over by second instances, the end of the
// process when the last application closes, and the exit after a failure in a
// window procedure.
#include "app/app_messages.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace zul::testkit;

class Player : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(player_.Installed()); }
    void SiteApp(const std::string& text) { WriteFile(player_ / "SiteApp.ini", text); }
    void Close(Process& first) {
        EXPECT_EQ(player_.Close(first), std::optional<DWORD>(0)) << "events:\n"
                                                                 << player_.Events() << "modal:\n"
                                                                 << player_.ModalForms();
    }

    PlayerProgram player_{"appcore"};
};

TEST_F(Player, RunsItsFirstPageAndEndsWhenTheLastApplicationCloses) {
    SiteApp("[SiteApp]\r\nShortCutPlay=Ctrl+Alt+Shift+F9\r\nShortCutStop=Hyper+Q\r\n"
            "[AppShell]\r\nShowStyle=0\r\n");
    Process& player = player_.StartReady();
    HWND back = player_.BackWindow();
    ASSERT_TRUE(back);
    EXPECT_FALSE(IsWindowVisible(back));
    RECT r;
    GetWindowRect(back, &r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_TRUE(GetWindowLongA(back, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    // No site description: the player opens its home page "Interface".
    HWND page = nullptr;
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page));
    char caption[256] = "";
    ASSERT_TRUE(WaitUntil(
        [&] {
            GetWindowTextA(page, caption, sizeof caption);
            return std::string(caption).find("ZUL Player") == 0;
        },
        kStepBound, "the shell's caption reaching the page"))
        << caption;
    EXPECT_TRUE(IsWindowVisible(page));

    // The global Play key belongs to the player now; the unreadable Stop text is skipped.
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9));
    ASSERT_TRUE(player_.WaitEvent("shell-style 0 tray 0 button 1"));
    EXPECT_NE(player_.Events().find("hotkey-registered 525"), std::string::npos);
    EXPECT_EQ(player_.Events().find("hotkey-registered 526"), std::string::npos);

    PostMessageA(page, WM_CLOSE, 0, 0);
    EXPECT_EQ(player.WaitExit(), std::optional<DWORD>(0));
    const std::string events = player_.Events();
    EXPECT_TRUE(InOrder(
        events, {"last-application-closed", "threads-stopped", "shutdown", "threads-stopped", "core-freed"}))
        << events;
    // The registered session thread ended (on its own or on the registry's stop) before the core was freed.
    EXPECT_LT(events.find("active-thread-ended"), events.find("core-freed")) << events;
    // The key is free again.
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9));
    UnregisterHotKey(nullptr, 1);
}

TEST_F(Player, OpensTheMainPageOfItsSiteFromSiteDesc) {
    // The program's default site: its description and the pictures its script drew.
    WriteFile(player_ / "SiteDesc.ini", ReadAll(SourceDir() / "site" / "defaults" / "SiteDesc.ini"));
    std::error_code ec;
    std::filesystem::create_directories(player_ / "Pictures", ec);
    std::filesystem::copy(BinDir() / "Pictures" / "Default", player_ / "Pictures" / "Default",
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << "the build drew no default site pictures: " << ec.message();
    Process& player = player_.StartReady();
    HWND page = nullptr;
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
    // Centred on the screen at the Caption record's 440 x 178, shaped as a
    // round body with a tab on top.
    RECT r;
    GetWindowRect(page, &r);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 220);
    EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 89);
    EXPECT_EQ(r.right - r.left, 440);
    EXPECT_EQ(r.bottom - r.top, 178);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(page, rgn), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 1, 16)) << "a round corner";
    EXPECT_FALSE(PtInRegion(rgn, 100, 4)) << "beside the tab";
    EXPECT_TRUE(PtInRegion(rgn, 340, 4)) << "the tab";
    EXPECT_TRUE(PtInRegion(rgn, 220, 75));
    DeleteObject(rgn);
    // Its background picture: the dark display panel and the body's rim.
    auto pixel = [](int x, int y) {
        HDC dc = GetDC(nullptr);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(nullptr, dc);
        return c;
    };
    auto looksLike = [](COLORREF a, int red, int green, int blue) {
        return std::abs(GetRValue(a) - red) < 16 && std::abs(GetGValue(a) - green) < 16 &&
               std::abs(GetBValue(a) - blue) < 16;
    };
    // Each part is waited for: the page may not be drawn whole when the panel shows.
    EXPECT_TRUE(WaitUntil([&] { return looksLike(pixel(r.left + 200, r.top + 92), 8, 14, 18); }, kStepBound,
                          "the page's background on the screen"))
        << std::hex << pixel(r.left + 200, r.top + 92);
    EXPECT_TRUE(WaitUntil([&] { return looksLike(pixel(r.left + 220, r.top + 176), 96, 132, 160); },
                          kStepBound, "the body's rim on the screen"))
        << std::hex << pixel(r.left + 220, r.top + 176);
    PostMessageA(page, WM_CLOSE, 0, 0);
    EXPECT_EQ(player.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(Player, HandedOverFilesMakeOnePlayList) {
    Process& player = player_.StartReady();
    // The first file replaces "Last Opened" and plays; "/ADD" appends. (Files
    // that arrive within the burst timer are appended too, but how fast a
    // second instance gets through is up to the machine's load.)
    for (const char* args :
         {"\"C:\\music\\one.mp3\"", "/ADD \"C:\\music\\two.mp3\"", "/ADD \"C:\\music\\three.mp3\""})
        EXPECT_EQ(player_.Start(args).WaitExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(player_.WaitEvent("three.mp3"));
    EXPECT_TRUE(InOrder(player_.Events(),
                        {"play C:\\music\\one.mp3", "add C:\\music\\two.mp3", "add C:\\music\\three.mp3"}))
        << player_.Events();
    Close(player);
}

TEST_F(Player, FailureInAWindowProcedureEndsWithMinusOneAfterTheShutDown) {
    Process& player = player_.StartReady();
    HWND page = nullptr;
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page));
    PostMessageA(player_.BackWindow(), WM_ZUL_TEST_THROW, 0, 0);
    EXPECT_EQ(player.WaitExit(), std::optional<DWORD>(static_cast<DWORD>(-1)));
    // The shut-down ran; nothing was freed after it.
    const std::string events = player_.Events();
    EXPECT_TRUE(InOrder(events, {"shutdown", "threads-stopped"})) << events;
    EXPECT_LT(events.find("active-thread-ended"), events.find("threads-stopped", events.find("shutdown")))
        << events;
    EXPECT_EQ(events.find("core-freed"), std::string::npos) << events;
}

TEST_F(Player, PlaysACommandLineFileThroughTheAudioEngine) {
    // The decoder library sits beside the program.
    ASSERT_TRUE(player_.Folder().Install({"xaudio.dll"}));
    const std::string media = (BinaryDir() / "audio-testdata").string();
    std::filesystem::remove(CaptureFile());
    Process& player = player_.StartReady("\"" + media + "\\tone440.mp3\"");
    // The back window's front player opened the file on its thread and the
    // decoder played it: the started notification named the song, and sound
    // reached the (captured) output device.
    EXPECT_TRUE(player_.WaitEvent("player-song tone440.mp3"));
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::error_code ec;
            return std::filesystem::file_size(CaptureFile(), ec) > 44100 && !ec;
        },
        kStepBound, "a second of sound reaching the capture file"));
    EXPECT_TRUE(InOrder(player_.Events(),
                        {"play " + media + "\\tone440.mp3", "player-status 8", "player-song tone440.mp3"}))
        << player_.Events();
    Close(player);
}

TEST_F(Player, OtherLibrariesMessagesReachTheProgramsMessageBox) {
    WriteFile(player_ / "Data" / "ZulMessages.ini",
              "[7]\r\nCaption=Numbered caption\r\nLine0=Numbered line\r\n");
    player_.AnswerModalForms(1);
    Process& player = player_.StartReady();
    PostMessageA(player_.BackWindow(), WM_ZUL_TEST_LIBRARY_BOXES, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return CountOf(player_.ModalForms(), "\n") >= 3; }, kStepBound,
                          "three message boxes shown"))
        << player_.ModalForms();
    // A worker thread asked; each box was the program's own, shown on the main thread.
    const std::string shown = player_.ModalForms();
    EXPECT_TRUE(InOrder(shown, {"caption=Numbered caption|Ok|Numbered line|main=1",
                                "caption=Playlist caption|Ok|Playlist library message|main=1",
                                "caption=Picture caption|Ok|Picture library message|main=1"}))
        << shown;
    Close(player);
}

TEST_F(Player, PlayerErrorDialogAnswersTheWorkerThatAsked) {
    player_.SetEnv("ZUL_MODAL_LOG", (player_ / "modal.log").string());
    // "Skip after" on with a timeout of 1: the dialog shows 1, 0 and then answers 2 by itself.
    WriteFile(player_ / "Options.ini", ReadAll(player_ / "Options.ini") +
                                           "\r\n[PlayerSettings]\r\nErrorDialAutoClose=Yes\r\n"
                                           "ErrorDialAutoCloseTimeout=1\r\n");
    Process& player = player_.StartReady();
    PostMessageA(player_.BackWindow(), WM_ZUL_TEST_PLAYER_ERROR, 0, 0);
    ASSERT_TRUE(player_.WaitEvent("player-error-answer"));
    EXPECT_NE(player_.Events().find("player-error-answer 2"), std::string::npos) << player_.Events();
    const std::string shown = player_.ModalForms();
    EXPECT_NE(shown.find("caption=Play Error|"), std::string::npos) << shown;
    for (const char* text : {"Error playing file:", "C:\\Music\\broken.mp3", "Not supported format!",
                             "&Skip after", "sec.", "&Retry", "&Previous", "&Cancel"})
        EXPECT_NE(shown.find(std::string("|") + text + "|"), std::string::npos) << text << " in " << shown;
    EXPECT_NE(shown.find("|main=1"), std::string::npos) << shown;
    // Closing stored the timeout.
    EXPECT_NE(ReadAll(player_ / "Options.ini").find("ErrorDialAutoCloseTimeout=1"), std::string::npos);
    Close(player);
}

TEST_F(Player, OpenerStopsTheReadersStreamOnTheBackWindowsThread) {
    // A reader of the current stream let go on a worker thread: its stream is
    // stopped through the back window (on the main thread), and the buffer
    // forgets it.
    Process& player = player_.StartReady();
    PostMessageA(player_.BackWindow(), WM_ZUL_TEST_STOP_ON_MAIN_THREAD, 0, 0);
    ASSERT_TRUE(player_.WaitEvent("stop-on-main-thread"));
    EXPECT_NE(player_.Events().find("stop-on-main-thread main released"), std::string::npos)
        << player_.Events();
    Close(player);
}

TEST_F(Player, TrayRightClickOffersThePlayerMenu) {
    // The clipboard belongs to the screen, and a test that ran on it before
    // may have left files or links there, which would turn Paste on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    Process& player = player_.StartReady();
    HWND shell = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TAppShell", shell));
    // The first page opens after the program announced itself ready: the
    // menu marks it open only once it is shown.
    HWND page = nullptr;
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
    PostMessageA(shell, WM_ZUL_SHELL_TRAY_NOTIFY, 0, WM_RBUTTONUP); // the tray icon's notification
    ASSERT_TRUE(player_.WaitEvent("player-menu "));
    const std::string log = player_.Events();
    const std::string menu = log.substr(log.find("player-menu "),
                                        log.find('\n', log.find("player-menu ")) - log.find("player-menu "));
    // From the tray the options items are off; the open home page is checked;
    // the applications item offers the two other applications.
    EXPECT_EQ(menu, "player-menu &Options(off),&Network(off),-,&Explore(off)[-],"
                    "&Playback[&Play,&Stop,P&ause,Pre&vious,&Next,&Load,-,Shu&ffle,L&oop],"
                    "Pa&ges[&Interface(on),&Shade,&Playlist,S&FX],ZUL &Apps[ZUL &Browser,ZUL &Downloader],"
                    "Pas&te(off),-,&About,E&xit");
    HWND popup = nullptr;
    ASSERT_TRUE(player_.WaitWindow("#32768", popup, true));
    // Held for a screenshot when asked (not a wait on anything).
    if (const char* shot = std::getenv("ZUL_SCREENSHOT_DELAY_MS")) Sleep(static_cast<DWORD>(std::atol(shot)));
    // Its mnemonic chooses Exit: the site closes and with it the program.
    PostMessageA(popup, WM_CHAR, 'x', 0);
    EXPECT_TRUE(player_.WaitEvent("player-menu-command 132"));
    EXPECT_EQ(player.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(Player, DesignModeOpensNoApplication) {
    SiteApp("[SiteApp]\r\nOpenMode=0\r\n");
    Process& player = player_.StartReady("/BROWSER");
    HWND editor = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TISiteEditor", editor, true));
    // The one page is the editor's design page; no application opened.
    HWND page = nullptr;
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
    EXPECT_TRUE(GetWindowLongPtrA(page, GWL_STYLE) & WS_CAPTION);
    EXPECT_FALSE(player_.Window("TAdvancedFileOpenForm"));
    PostMessageA(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(player.WaitExit(), std::optional<DWORD>(0));
}

} // namespace
