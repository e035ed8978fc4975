// A real ZULPlayer.exe under Wine: start-up to the back window and its first
// page, global hot keys, files handed over by second instances, the end of the
// process when the last application closes, and the exit after a failure in a
// window procedure.
#include "app/app_messages.h"
#include "core/instance_names.h"
#include "core/util/process_test_util_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zul::testing;

constexpr DWORD kBoundMs = 20000;

class Player : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "zul-appcore-" + std::to_string(GetCurrentProcessId()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(folder_.c_str(), nullptr);
        exe_ = folder_ + "\\ZULPlayer.exe";
        ASSERT_TRUE(CopyFileA((Env("ZUL_BINARY_DIR") + "\\bin\\ZULPlayer.exe").c_str(), exe_.c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((Env("ZUL_SOURCE_DIR") + "\\core\\defaults\\Options.ini").c_str(),
                              (folder_ + "\\Options.ini").c_str(), FALSE));
        events_ = folder_ + "\\events.log";
        SetEnvironmentVariableA("ZUL_EVENT_LOG", events_.c_str());
        ASSERT_FALSE(FindWindowA(zul::kBackWindowClass, nullptr)) << "a ZULPlayer is already running";
    }
    void TearDown() override {
        for (auto& p : processes_) {
            if (WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT) TerminateProcess(p.get(), 99);
            WaitForSingleObject(p.get(), 5000);
        }
        processes_.clear();
        SetEnvironmentVariableA("ZUL_EVENT_LOG", nullptr);
        SetEnvironmentVariableA("ZUL_TEST_SEAMS", nullptr);
        SetEnvironmentVariableA("ZUL_MODAL_ANSWER", nullptr);
        SetEnvironmentVariableA("ZUL_MODAL_LOG", nullptr);
        for (const char* f : {"\\events.log", "\\Options.ini", "\\SiteApp.ini", "\\ZULPlayer.exe",
                              "\\xaudio.dll", "\\modal.log", "\\Data\\ZulMessages.ini"})
            DeleteFileA((folder_ + f).c_str());
        RemoveDirectoryA((folder_ + "\\Data").c_str());
        RemoveDirectoryA((folder_ + "\\Lists").c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    void SiteApp(const std::string& text) {
        std::ofstream(folder_ + "\\SiteApp.ini", std::ios::binary) << text;
    }
    HANDLE Start(const std::string& args) {
        std::string cmd = "\"" + exe_ + "\"" + (args.empty() ? "" : " " + args);
        std::vector<char> line(cmd.begin(), cmd.end());
        line.push_back('\0');
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessA(exe_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.c_str(), &si, &pi));
        CloseHandle(pi.hThread);
        processes_.emplace_back(pi.hProcess);
        return pi.hProcess;
    }
    HANDLE StartReady(const std::string& args = "") {
        HANDLE p = Start(args);
        EXPECT_TRUE(WaitUntil([] { return MutexExists(zul::kMutexReady); })) << "never got ready";
        return p;
    }
    static DWORD ExitCode(HANDLE process) {
        if (WaitForSingleObject(process, kBoundMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }
    std::string Events() const { return ReadAll(events_); }

    std::string folder_, exe_, events_;
    std::vector<UniqueKernelHandle> processes_;
};

TEST_F(Player, RunsItsFirstPageAndEndsWhenTheLastApplicationCloses) {
    SiteApp("[SiteApp]\r\nShortCutPlay=Ctrl+Alt+Shift+F9\r\nShortCutStop=Hyper+Q\r\n"
            "[AppShell]\r\nShowStyle=0\r\n");
    HANDLE player = StartReady();
    HWND back = FindWindowA(zul::kBackWindowClass, nullptr);
    ASSERT_TRUE(back);
    EXPECT_FALSE(IsWindowVisible(back));
    RECT r;
    GetWindowRect(back, &r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_TRUE(GetWindowLongA(back, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    // No site description: the player opens its home page "Interface".
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = FindWindowA("SiteMainWindow", nullptr)) != nullptr; }));
    char caption[256] = "";
    ASSERT_TRUE(WaitUntil([&] {
        GetWindowTextA(page, caption, sizeof caption);
        return std::string(caption).find("ZUL Player") == 0; // the shell's caption reached the page
    })) << caption;
    EXPECT_TRUE(IsWindowVisible(page));

    // The global Play key belongs to the player now; the unreadable Stop text is skipped.
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9));
    ASSERT_TRUE(WaitUntil([&] {
        return Events().find("shell-style 0 tray 0 button 1") != std::string::npos;
    })) << Events();
    EXPECT_NE(Events().find("hotkey-registered 525"), std::string::npos);
    EXPECT_EQ(Events().find("hotkey-registered 526"), std::string::npos);

    PostMessageA(page, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(player), 0u);
    EXPECT_TRUE(InOrder(Events(), {"last-application-closed", "threads-stopped", "shutdown",
                                   "threads-stopped", "core-freed"}))
        << Events();
    // The registered session thread ended (on its own or on the registry's stop) before the core was freed.
    EXPECT_LT(Events().find("active-thread-ended"), Events().find("core-freed")) << Events();
    // The key is free again.
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F9));
    UnregisterHotKey(nullptr, 1);
}

TEST_F(Player, HandedOverFilesMakeOnePlayList) {
    HANDLE player = StartReady();
    // The first file replaces "Last Opened" and plays; "/ADD" appends. (Files
    // that arrive within the burst timer are appended too, but how fast a
    // second instance gets through is up to the machine's load.)
    for (const char* args :
         {"\"C:\\music\\one.mp3\"", "/ADD \"C:\\music\\two.mp3\"", "/ADD \"C:\\music\\three.mp3\""})
        EXPECT_EQ(ExitCode(Start(args)), 0u);
    EXPECT_TRUE(WaitUntil([&] { return Events().find("three.mp3") != std::string::npos; }));
    EXPECT_TRUE(
        InOrder(Events(), {"play C:\\music\\one.mp3", "add C:\\music\\two.mp3", "add C:\\music\\three.mp3"}))
        << Events();
    PostMessageA(FindWindowA(zul::kBackWindowClass, nullptr), WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(player), 0u);
}

TEST_F(Player, FailureInAWindowProcedureEndsWithMinusOneAfterTheShutDown) {
    SetEnvironmentVariableA("ZUL_TEST_SEAMS", "1");
    HANDLE player = StartReady();
    ASSERT_TRUE(WaitUntil([] { return FindWindowA("SiteMainWindow", nullptr) != nullptr; }));
    PostMessageA(FindWindowA(zul::kBackWindowClass, nullptr), WM_ZUL_TEST_THROW, 0, 0);
    EXPECT_EQ(ExitCode(player), static_cast<DWORD>(-1));
    // The shut-down ran; nothing was freed after it.
    EXPECT_TRUE(InOrder(Events(), {"shutdown", "threads-stopped"})) << Events();
    EXPECT_LT(Events().find("active-thread-ended"),
              Events().find("threads-stopped", Events().find("shutdown")))
        << Events();
    EXPECT_EQ(Events().find("core-freed"), std::string::npos) << Events();
}

TEST_F(Player, PlaysACommandLineFileThroughTheAudioEngine) {
    // The decoder library sits beside the program.
    ASSERT_TRUE(CopyFileA((Env("ZUL_BINARY_DIR") + "\\bin\\xaudio.dll").c_str(),
                          (folder_ + "\\xaudio.dll").c_str(), FALSE));
    const std::string media = Env("ZUL_BINARY_DIR") + "\\audio-testdata";
    const std::string capture = media + "\\capture.raw";
    DeleteFileA(capture.c_str());
    HANDLE player = StartReady("\"" + media + "\\tone440.mp3\"");
    // The back window's front player opened the file on its thread and the
    // decoder played it: the started notification named the song, and sound
    // reached the (captured) output device.
    EXPECT_TRUE(WaitUntil([&] { return Events().find("player-song tone440.mp3") != std::string::npos; }))
        << Events();
    EXPECT_TRUE(WaitUntil([&] {
        WIN32_FILE_ATTRIBUTE_DATA a{};
        return GetFileAttributesExA(capture.c_str(), GetFileExInfoStandard, &a) && a.nFileSizeLow > 44100;
    })) << "nothing was played";
    EXPECT_TRUE(
        InOrder(Events(), {"play " + media + "\\tone440.mp3", "player-status 8", "player-song tone440.mp3"}))
        << Events();
    PostMessageA(FindWindowA(zul::kBackWindowClass, nullptr), WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(player), 0u);
}

TEST_F(Player, OtherLibrariesMessagesReachTheProgramsMessageBox) {
    CreateDirectoryA((folder_ + "\\Data").c_str(), nullptr);
    std::ofstream(folder_ + "\\Data\\ZulMessages.ini", std::ios::binary)
        << "[7]\r\nCaption=Numbered caption\r\nLine0=Numbered line\r\n";
    SetEnvironmentVariableA("ZUL_TEST_SEAMS", "1");
    SetEnvironmentVariableA("ZUL_MODAL_ANSWER", "1");
    const std::string log = folder_ + "\\modal.log";
    SetEnvironmentVariableA("ZUL_MODAL_LOG", log.c_str());
    HANDLE player = StartReady();
    PostMessageA(FindWindowA(zul::kBackWindowClass, nullptr), WM_ZUL_TEST_LIBRARY_BOXES, 0, 0);
    auto lines = [&] {
        std::string t = ReadAll(log);
        return static_cast<int>(std::count(t.begin(), t.end(), '\n'));
    };
    ASSERT_TRUE(WaitUntil([&] { return lines() >= 3; })) << ReadAll(log);
    // A worker thread asked; each box was the program's own, shown on the main thread.
    const std::string shown = ReadAll(log);
    EXPECT_TRUE(InOrder(shown, {"caption=Numbered caption|Ok|Numbered line|main=1",
                                "caption=Playlist caption|Ok|Playlist library message|main=1",
                                "caption=Picture caption|Ok|Picture library message|main=1"}))
        << shown;
    PostMessageA(FindWindowA(zul::kBackWindowClass, nullptr), WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(player), 0u);
}

TEST_F(Player, PlayerErrorDialogAnswersTheWorkerThatAsked) {
    const std::string log = folder_ + "\\modal.log";
    SetEnvironmentVariableA("ZUL_TEST_SEAMS", "1");
    SetEnvironmentVariableA("ZUL_MODAL_LOG", log.c_str());
    // "Skip after" on with a timeout of 1: the dialog shows 1, 0 and then answers 2 by itself.
    std::ofstream(folder_ + "\\Options.ini", std::ios::app | std::ios::binary)
        << "\r\n[PlayerSettings]\r\nErrorDialAutoClose=Yes\r\nErrorDialAutoCloseTimeout=1\r\n";
    HANDLE player = StartReady();
    HWND back = FindWindowA(zul::kBackWindowClass, nullptr);
    PostMessageA(back, WM_ZUL_TEST_PLAYER_ERROR, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Events().find("player-error-answer") != std::string::npos; }))
        << Events();
    EXPECT_NE(Events().find("player-error-answer 2"), std::string::npos) << Events();
    const std::string shown = ReadAll(log);
    EXPECT_NE(shown.find("caption=Play Error|"), std::string::npos) << shown;
    for (const char* text : {"Error playing file:", "C:\\Music\\broken.mp3", "Not supported format!",
                             "&Skip after", "sec.", "&Retry", "&Previous", "&Cancel"})
        EXPECT_NE(shown.find(std::string("|") + text + "|"), std::string::npos) << text << " in " << shown;
    EXPECT_NE(shown.find("|main=1"), std::string::npos) << shown;
    // Closing stored the timeout.
    EXPECT_NE(ReadAll(folder_ + "\\Options.ini").find("ErrorDialAutoCloseTimeout=1"), std::string::npos);
    PostMessageA(back, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(player), 0u);
}

TEST_F(Player, OpenerStopsTheReadersStreamOnTheBackWindowsThread) {
    // A reader of the current stream let go on a worker thread: its stream is
    // stopped through the back window (on the main thread), and the buffer
    // forgets it.
    SetEnvironmentVariableA("ZUL_TEST_SEAMS", "1");
    HANDLE player = StartReady();
    HWND back = FindWindowA(zul::kBackWindowClass, nullptr);
    PostMessageA(back, WM_ZUL_TEST_STOP_ON_MAIN_THREAD, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Events().find("stop-on-main-thread") != std::string::npos; }))
        << Events();
    EXPECT_NE(Events().find("stop-on-main-thread main released"), std::string::npos) << Events();
    PostMessageA(back, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(player), 0u);
}

TEST_F(Player, TrayRightClickOffersThePlayerMenu) {
    HANDLE player = StartReady();
    HWND shell = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (shell = FindWindowA("TAppShell", nullptr)) != nullptr; }));
    PostMessageA(shell, WM_ZUL_SHELL_TRAY_NOTIFY, 0, WM_RBUTTONUP); // the tray icon's notification
    ASSERT_TRUE(WaitUntil([&] { return Events().find("player-menu ") != std::string::npos; })) << Events();
    const std::string log = Events();
    const std::string menu = log.substr(log.find("player-menu "),
                                        log.find('\n', log.find("player-menu ")) - log.find("player-menu "));
    // From the tray the options items are off; the open home page is checked;
    // the applications item offers the two other applications.
    EXPECT_EQ(menu, "player-menu &Options(off),&Network(off),-,&Explore(off)[-],"
                    "&Playback[&Play,&Stop,P&ause,Pre&vious,&Next,&Load(off),-,Shu&ffle,L&oop],"
                    "Pa&ges[&Interface(on),&Shade,&Playlist,S&FX],ZUL &Apps[ZUL &Browser,ZUL &Downloader],"
                    "Pas&te(off),-,&About,E&xit");
    HWND popup = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (popup = FindWindowA("#32768", nullptr)) && IsWindowVisible(popup); }));
    const char* shot = std::getenv("ZUL_SCREENSHOT_DELAY_MS");
    if (shot) Sleep(static_cast<DWORD>(std::atol(shot)));
    // Its mnemonic chooses Exit: the site closes and with it the program.
    PostMessageA(popup, WM_CHAR, 'x', 0);
    EXPECT_TRUE(WaitUntil([&] { return Events().find("player-menu-command 132") != std::string::npos; }))
        << Events();
    EXPECT_EQ(ExitCode(player), 0u);
}

TEST_F(Player, DesignModeOpensNoApplication) {
    SiteApp("[SiteApp]\r\nOpenMode=0\r\n");
    HANDLE player = StartReady("/BROWSER");
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        editor = FindWindowA("TISiteEditor", nullptr);
        return editor && IsWindowVisible(editor);
    }));
    EXPECT_FALSE(FindWindowA("SiteMainWindow", nullptr));
    EXPECT_FALSE(FindWindowA("TAdvancedFileOpenForm", nullptr));
    PostMessageA(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(player), 0u);
}

} // namespace
