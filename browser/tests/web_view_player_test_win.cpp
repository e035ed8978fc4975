// The web view's renderer ended under its page in a real ZULPlayer.exe: the
// browser window shows our error page, the song the player plays goes on to
// its end, and the next page renders in a new renderer. The pages and the
// song come from the web view's page server (platform/webview/tests); the
// sound is captured.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/ports.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

using namespace zul::testkit;

namespace {

std::string PageUrl(const std::string& path) {
    const int port = ScriptPort(BinaryDir() / "testservers-webpages" / "ports", "web", 650);
    return "http://127.0.0.1:" + std::to_string(port) + "/own/" + path;
}

struct ChildSearch {
    std::string className, text;
    HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    char cls[128] = "", text[512] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (s->className != cls || !IsWindowVisible(w)) return TRUE;
    if (!s->text.empty()) {
        SendMessageA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        if (s->text != text) return TRUE;
    }
    s->found = w;
    return FALSE;
}

HWND Child(HWND top, const std::string& className, const std::string& text = "") {
    ChildSearch s{className, text};
    EnumChildWindows(top, FindChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

::testing::AssertionResult ClickAt(HWND wnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(wnd, &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

std::string Caption(HWND window) {
    char caption[256] = "";
    SendMessageA(window, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
    return caption;
}

// The renderers running in this prefix.
std::vector<DWORD> Renderers() {
    std::vector<DWORD> out;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e))
        if (_stricmp(e.szExeFile, "ZULWebView.exe") == 0) out.push_back(e.th32ProcessID);
    CloseHandle(snap);
    return out;
}

} // namespace

TEST(WebViewInThePlayer, ARendererEndedUnderItsPageLeavesTheSongPlayingAndTheNextPageRenders) {
    PlayerProgram player{"webrenderer"};
    ASSERT_TRUE(player.Installed());
    ASSERT_TRUE(player.Folder().Install({"xaudio.dll"}));
    WriteFile(player / "data" / "foption.ini",
              "[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n[HTTPSettings]\r\nWBURLOpen=" +
                  PageUrl("songs.html") + "\r\n");
    for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
        std::filesystem::remove(p);
    Process& first = player.StartReady("/BROWSER");
    HWND window = nullptr;
    ASSERT_TRUE(player.WaitWindow("TAdvancedFileOpenForm", window, true)) << player.Events();
    HWND address = nullptr, go = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            address = Child(window, "Edit", PageUrl("songs.html"));
            go = Child(window, "Button", "Go");
            view = Child(window, "TCppWebBrowser_V1");
            return address && go && view;
        },
        kStepBound, "the HTTP tab's address box, Go button and view"));
    auto open = [&](const std::string& page, const std::string& title) {
        SendMessageA(address, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(PageUrl(page).c_str()));
        RECT r{};
        GetClientRect(go, &r);
        EXPECT_TRUE(ClickAt(go, r.right / 2, r.bottom / 2));
        return WaitUntil([&] { return Caption(window) == title; }, kStepBound, "the caption " + title);
    };
    ASSERT_TRUE(open("songs.html", "Songs page"));

    // A song of a minute plays (the link's three lines fill the view's top left corner).
    ASSERT_TRUE(ClickAt(view, 60, 40));
    ASSERT_TRUE(player.WaitEvent("browser-play " + PageUrl("music/long.mp3"))) << player.Events();
    ASSERT_TRUE(
        WaitUntil([] { return HeardSamples(CaptureFile()) > 44100; }, Bound{60000}, "the song playing"));

    // A page that never finishes loading; its renderer is ended under it.
    ASSERT_TRUE(open("slow.html", "Waiting page"));
    const std::vector<DWORD> renderers = Renderers();
    ASSERT_EQ(renderers.size(), 1u);
    const std::size_t heardAtKill = HeardSamples(CaptureFile());
    HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, renderers[0]);
    ASSERT_NE(p, nullptr);
    TerminateProcess(p, 9);
    CloseHandle(p);
    EXPECT_TRUE(
        WaitUntil([&] { return Caption(window) == "Cannot open the page: The page's renderer stopped."; },
                  kStepBound, "the error page in the window's caption"));

    // The song goes on to its end: a minute of stereo samples, all of them.
    const std::size_t whole = std::size_t(60) * 44100 * 2;
    EXPECT_TRUE(WaitUntil([&] { return HeardSamples(CaptureFile()) >= whole * 98 / 100; }, Bound{120000},
                          "the rest of the song"))
        << HeardSamples(CaptureFile()) << " of " << whole << " samples, " << heardAtKill
        << " when the renderer ended";
    EXPECT_GT(heardAtKill, 0u);
    EXPECT_LT(heardAtKill, whole) << "the renderer ended while the song played";

    // The next page renders, in a new renderer.
    ASSERT_TRUE(open("found.html", "Found"));
    const std::vector<DWORD> now = Renderers();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], renderers[0]);

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }, kStepBound, "the browser window closed"));
    EXPECT_EQ(player.Close(first), std::optional<DWORD>(0)) << player.Events();
    EXPECT_TRUE(
        WaitUntil([] { return Renderers().empty(); }, kStepBound, "the renderer ended with the player"));
}
