// The player's site pages as a user meets them, in a real ZULPlayer.exe with a
// small site of the test's own (a main page that is a paste parent, a
// "PlayList" page and an "SFX" page): pages dragged with the mouse snap to
// the screen's edges and to each other, a docked page follows the main page,
// pages put off the screen come back, pages open and close by name in both
// page modes, the open pages come back at the next start, the other pages
// follow the main page when it is minimised, hidden and restored, a right
// click pops the player's menu up, and a page holding a move saver comes back
// where it was moved to.
#include "app/app_messages.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

using namespace zul::testkit;

std::string CaptionRecord(int x, int y, int w, int h, const char* text, bool pasteParent) {
    return "Caption{0,0,0," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
           std::to_string(h) + ",0,2," + text + ",1,1,1,0,1," + (pasteParent ? "1" : "0") +
           ",0,None,0,None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}";
}

// Main page 200 x 100 at (100, 100), a paste parent; PlayList 150 x 80 at
// (500, 300); SFX 120 x 60 at (100, 500). When asked, the main page holds a
// move saver.
std::string SiteDesc(bool moveSaver = false) {
    return "[Interface]\r\nCaption=" + CaptionRecord(100, 100, 200, 100, "Main", true) +
           (moveSaver ? "\r\nControlsCount=1\r\nControl0=Control{_MoveSaver,14,0,0,0,0,10,10,0,ClientIDs{},"
                        "Custom{},"
                        "None,Bounds{}}\r\n"
                      : "\r\nControlsCount=0\r\n") +
           "[PlayList]\r\nClassName=PlayList\r\nCaption=" + CaptionRecord(500, 300, 150, 80, "List", false) +
           "\r\nControlsCount=0\r\n"
           "[SFX]\r\nClassName=SFX\r\nCaption=" +
           CaptionRecord(100, 500, 120, 60, "Effects", false) + "\r\nControlsCount=0\r\n";
}

RECT RectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::string At(int x, int y) {
    return std::to_string(x) + " " + std::to_string(y);
}

// How many windows of the page class of one's own show for the process.
int VisibleSecondaries(DWORD pid) {
    int n = 0;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[64] = "";
        GetClassNameA(w, cls, sizeof cls);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        n += owner == pid && std::string(cls) == "SiteSecondaryWindow" && IsWindowVisible(w);
    }
    return n;
}

class SitePages : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        WriteFile(player_ / "SiteDesc.ini", SiteDesc());
    }
    void SiteApp(const std::string& keys) { WriteFile(player_ / "SiteApp.ini", "[SiteApp]\r\n" + keys); }
    std::string SiteAppText() const { return ReadAll(player_ / "SiteApp.ini"); }

    // The site function behind the page commands, by name (the test seam of
    // the back window); its answer.
    LRESULT PageCommand(ZulTestSitePage what, const std::string& name) {
        ATOM atom = GlobalAddAtomA(name.c_str());
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutA(player_.BackWindow(), WM_ZUL_TEST_SITE_PAGE, what, atom, SMTO_NORMAL,
                                        static_cast<UINT>(kStepBound.count()), &answer));
        GlobalDeleteAtom(atom);
        return static_cast<LRESULT>(answer);
    }

    // Presses the left button on the page at (dx, dy) from its corner, moves the
    // mouse in a few steps so that the corner lands at (x, y), and lets go.
    void Drag(HWND page, int dx, int dy, int x, int y) {
        const RECT r = RectOf(page);
        const int fromX = r.left + dx, fromY = r.top + dy, toX = x + dx, toY = y + dy;
        ASSERT_TRUE(Xdotool("mousemove " + At(fromX, fromY) + " mousedown 1"));
        // The move starts from where the pointer is when the player takes the
        // press: the pointer stays until it has (its frame window exists).
        HWND frame = nullptr;
        ASSERT_TRUE(player_.WaitWindow("MOVING_FRAME_WND", frame));
        for (int step = 1; step <= 4; ++step)
            ASSERT_TRUE(Xdotool("mousemove " +
                                At(fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4)));
        ASSERT_TRUE(Xdotool("mouseup 1"));
    }

    // Until the window's corner stands at (x, y).
    ::testing::AssertionResult WaitCorner(HWND w, int x, int y, const char* what) {
        auto r = WaitUntil(
            [&] {
                const RECT now = RectOf(w);
                return now.left == x && now.top == y;
            },
            kStepBound, what);
        if (!r) r << " (at " << Describe(RectOf(w)) << ", expected " << x << "," << y << ")";
        return r;
    }

    HWND WaitPage(const char* cls) {
        HWND w = nullptr;
        EXPECT_TRUE(player_.WaitWindow(cls, w, true));
        return w;
    }

    // Starts the program with the main and list pages open at their places.
    Process& StartWithBothPages(HWND& main, HWND& list) {
        Process& started = player_.StartReady();
        main = WaitPage("SiteMainWindow");
        list = WaitPage("SiteSecondaryWindow");
        if (!main || !list) return started;
        EXPECT_TRUE(WaitCorner(main, 100, 100, "the main page at its place"));
        EXPECT_TRUE(WaitCorner(list, 500, 300, "the list page at its place"));
        return started;
    }

    void Close(Process& first) { EXPECT_EQ(player_.Close(first), std::optional<DWORD>(0)); }

    PlayerProgram player_{"site-pages"};
};

TEST_F(SitePages, DraggedPagesSnapDockFollowAndStayReachable) {
    SiteApp(
        "MultiplePagesMode=1\r\nDockingPagesMode=1\r\nSnapSize=10\r\nHomePageName=Interface,PlayList\r\n");
    HWND main = nullptr, list = nullptr;
    Process& first = StartWithBothPages(main, list);
    ASSERT_TRUE(main && list);

    // Dropped 6 pixels right of the main page's right edge and 4 below its top:
    // pushed left until the two just touch, its top lined up with the main page's.
    Drag(list, 10, 10, 306, 104);
    EXPECT_TRUE(WaitCorner(list, 300, 100, "the list page snapped to the main page"));

    // The main page moved by (40, 60) takes the docked list page with it.
    Drag(main, 50, 50, 140, 160);
    EXPECT_TRUE(WaitCorner(main, 140, 160, "the main page moved"));
    EXPECT_TRUE(WaitCorner(list, 340, 160, "the docked list page followed"));

    // Dropped 6 pixels from the screen's left edge: on the edge; the list follows.
    Drag(main, 50, 50, 6, 165);
    EXPECT_TRUE(WaitCorner(main, 0, 165, "the main page snapped to the screen's edge"));
    EXPECT_TRUE(WaitCorner(list, 200, 165, "the docked list page followed"));

    // Dragged off the screen's right edge: 15 pixels stay on it.
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const RECT before = RectOf(list);
    Drag(list, 10, 10, sw - 11, before.top);
    EXPECT_TRUE(WaitCorner(list, sw - 15, before.top, "the list page kept on the screen"));
    EXPECT_EQ(RectOf(list).right - RectOf(list).left, 150) << "its size stays";

    // Put off the work area by a program: back within 15 pixels, as from a move.
    SetWindowPos(list, nullptr, 40, GetSystemMetrics(SM_CYFULLSCREEN) - 3, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(
        WaitCorner(list, 40, GetSystemMetrics(SM_CYFULLSCREEN) - 15, "the list page back on the screen"));
    Close(first);
}

TEST_F(SitePages, PagesOpenAndCloseByNameInTheirOwnWindowsAndComeBackAtTheNextStart) {
    SiteApp("MultiplePagesMode=1\r\nHomePageName=Interface\r\n");
    {
        Process& first = player_.StartReady();
        HWND main = WaitPage("SiteMainWindow");
        EXPECT_EQ(player_.Window("SiteSecondaryWindow"), nullptr);

        // A right click on the main page pops the player's menu up; its Pages
        // item "Playlist" opens the list page in a window of its own.
        const RECT r = RectOf(main);
        ASSERT_TRUE(Xdotool("mousemove " + At(r.left + 100, r.top + 50) + " click 3"));
        HWND menu = nullptr;
        ASSERT_TRUE(player_.WaitWindow("#32768", menu, true));
        EXPECT_TRUE(player_.WaitEvent("player-menu "));
        ASSERT_TRUE(Xdotool("key g"));
        ASSERT_TRUE(Xdotool("key p"));
        HWND list = WaitPage("SiteSecondaryWindow");
        ASSERT_TRUE(list);
        EXPECT_TRUE(player_.WaitEvent("player-menu-command "));
        EXPECT_EQ(RectOf(list).right - RectOf(list).left, 150);
        EXPECT_FALSE(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_APPWINDOW);

        // Open already: refused. "SFX" opens a third window; closing by class
        // name closes only that one; the main page's class is not switched.
        EXPECT_EQ(PageCommand(kTestOpenPage, "PlayList"), 0);
        EXPECT_EQ(PageCommand(kTestOpenPage, "SFX"), 1);
        EXPECT_TRUE(WaitUntil([&] { return player_.Window("SiteSecondaryWindow") != nullptr; }));
        EXPECT_EQ(PageCommand(kTestClosePage, "SFX"), 1);
        EXPECT_EQ(PageCommand(kTestClosePage, "SFX"), 0) << "closed already";
        EXPECT_EQ(PageCommand(kTestClosePage, "None"), 0) << "no window named";
        EXPECT_TRUE(IsWindow(list));
        EXPECT_EQ(PageCommand(kTestOpenClosePage, "SFX"), 1);
        Close(first);
    }
    // The open pages' classes are remembered, the main page first.
    const std::string saved = SiteAppText();
    EXPECT_NE(saved.find("HomePageName=Interface,PlayList,SFX"), std::string::npos) << saved;
    EXPECT_NE(saved.find("LastPageName=Interface"), std::string::npos) << saved;

    Process& again = player_.StartReady();
    WaitPage("SiteMainWindow");
    EXPECT_TRUE(WaitUntil([&] { return VisibleSecondaries(again.Pid()) == 2; }, kStepBound,
                          "both secondary pages back"));
    // The list page toggled by name closes; the main page's class ends the site.
    EXPECT_EQ(PageCommand(kTestOpenClosePage, "PlayList"), 1);
    EXPECT_EQ(PageCommand(kTestClosePage, "Interface"), 1);
    EXPECT_EQ(again.WaitExit(), std::optional<DWORD>(0));
    EXPECT_NE(SiteAppText().find("HomePageName=Interface,SFX"), std::string::npos) << SiteAppText();
}

TEST_F(SitePages, InOnePageModePagesSwitchTheMainWindow) {
    SiteApp("MultiplePagesMode=0\r\nHomePageName=Interface\r\n");
    {
        Process& first = player_.StartReady();
        HWND main = WaitPage("SiteMainWindow");
        EXPECT_EQ(PageCommand(kTestOpenPage, "PlayList"), 1);
        EXPECT_TRUE(WaitUntil([&] { return RectOf(main).right - RectOf(main).left == 150; }, kStepBound,
                              "the main window showing the list page"));
        EXPECT_EQ(player_.Window("SiteSecondaryWindow"), nullptr);
        EXPECT_EQ(PageCommand(kTestOpenPage, "PlayList"), 0) << "open already";
        // "LastPage" goes back to the page shown before.
        EXPECT_EQ(PageCommand(kTestCloseInMain, "LastPage"), 1);
        EXPECT_TRUE(WaitUntil([&] { return RectOf(main).right - RectOf(main).left == 200; }, kStepBound,
                              "the main window back on the main page"));
        EXPECT_EQ(PageCommand(kTestOpenClosePage, "SFX"), 1);
        EXPECT_TRUE(WaitUntil([&] { return RectOf(main).right - RectOf(main).left == 120; }, kStepBound,
                              "the main window showing the effects page"));
        Close(first);
    }
    const std::string saved = SiteAppText();
    EXPECT_NE(saved.find("HomePageName=SFX"), std::string::npos) << saved;
    EXPECT_NE(saved.find("LastPageName=Interface"), std::string::npos) << saved;

    // The next start opens the page that was shown; closing its class ends the site.
    Process& again = player_.StartReady();
    HWND main = WaitPage("SiteMainWindow");
    EXPECT_TRUE(WaitUntil([&] { return RectOf(main).right - RectOf(main).left == 120; }, kStepBound,
                          "the effects page back"));
    EXPECT_EQ(PageCommand(kTestOpenClosePage, "SFX"), 1);
    EXPECT_EQ(again.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(SitePages, TheOtherPagesFollowTheMainPageMinimisedHiddenAndRestored) {
    SiteApp("MultiplePagesMode=1\r\nHomePageName=Interface,PlayList,SFX\r\n");
    Process& first = player_.StartReady();
    HWND main = WaitPage("SiteMainWindow");
    const auto visibleSecondaries = [&] { return VisibleSecondaries(first.Pid()); };
    ASSERT_TRUE(
        WaitUntil([&] { return visibleSecondaries() == 2; }, kStepBound, "both secondary pages open"));
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_TRUE(WaitUntil([&] { return visibleSecondaries() == 0; }, kStepBound, "the pages hidden"));
    ShowWindow(main, SW_RESTORE);
    EXPECT_TRUE(WaitUntil([&] { return visibleSecondaries() == 2; }, kStepBound, "the pages back"));
    ShowWindow(main, SW_HIDE);
    EXPECT_TRUE(WaitUntil([&] { return visibleSecondaries() == 0; }, kStepBound, "the pages hidden with it"));
    ShowWindow(main, SW_SHOWNA);
    EXPECT_TRUE(WaitUntil([&] { return visibleSecondaries() == 2; }, kStepBound, "the pages shown with it"));
    Close(first);
}

TEST_F(SitePages, APageHoldingAMoveSaverComesBackWhereItWasMoved) {
    WriteFile(player_ / "SiteDesc.ini", SiteDesc(true));
    SiteApp("MultiplePagesMode=1\r\nDockingPagesMode=0\r\nHomePageName=Interface,PlayList\r\n");
    {
        HWND main = nullptr, list = nullptr;
        Process& first = StartWithBothPages(main, list);
        ASSERT_TRUE(main && list);
        // Both dragged by the user; only the main page holds a move saver.
        Drag(main, 50, 50, 240, 180);
        ASSERT_TRUE(WaitCorner(main, 240, 180, "the main page moved"));
        Drag(list, 10, 10, 620, 420);
        ASSERT_TRUE(WaitCorner(list, 620, 420, "the list page moved"));
        // The record is written as the page moves, not when the program ends.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return ReadAll(player_ / "SiteDesc.ini").find("Caption=Caption{0,0,0,240,180,200,100,") !=
                       std::string::npos;
            },
            kStepBound, "the main page's new place in its record"))
            << ReadAll(player_ / "SiteDesc.ini");
        Close(first);
    }
    const std::string saved = ReadAll(player_ / "SiteDesc.ini");
    EXPECT_NE(saved.find("Caption=Caption{0,0,0,500,300,150,80,"), std::string::npos)
        << "a page without a move saver keeps its record: " << saved;

    Process& again = player_.StartReady();
    HWND main = WaitPage("SiteMainWindow");
    HWND list = WaitPage("SiteSecondaryWindow");
    ASSERT_TRUE(main && list);
    EXPECT_TRUE(WaitCorner(main, 240, 180, "the main page back where it was moved"));
    EXPECT_TRUE(WaitCorner(list, 500, 300, "the list page at its recorded place"));
    EXPECT_EQ(RectOf(main).right - RectOf(main).left, 200) << "its size stays";
    Close(again);
}

} // namespace
