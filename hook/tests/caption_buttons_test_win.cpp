// The hook library in a real ZULPlayer and in another program: a window of
// this test's own child process (a normal top-level window in a process the
// player knows nothing of) gets the player's caption buttons and the player's
// submenu in its system menu once the player runs with the option on; the
// buttons, clicked with the X pointer, pause and play the player's song (its
// sound is captured); when the player removes its hooks, a repainted caption
// has no buttons any more. The Options dialog's switch puts the hooks in and
// takes them out of a running player.
//
// Wine draws the window frames itself here: this program's windows are not
// left to a window manager (the prefix's per-program "Decorated" setting).
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/process_win.h"
#include "testkit/sound.h"
#include "testkit/windows_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

using namespace zul::testkit;

constexpr char kWindowClass[] = "HookTestTopWindow";
constexpr UINT kReportMenu = WM_APP + 777; // the window writes its system menu's texts to its report file
std::string g_report;

void WriteMenu(HMENU menu, std::ostream& out, const std::string& indent) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE | MIIM_SUBMENU | MIIM_ID;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        if (!GetMenuItemInfoA(menu, UINT(i), TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) {
            out << indent << "-\n";
            continue;
        }
        out << indent << text << " " << std::hex << info.wID << std::dec << "\n";
        if (info.hSubMenu) WriteMenu(info.hSubMenu, out, indent + "  ");
    }
}

LRESULT CALLBACK TopWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kReportMenu) {
        std::ostringstream out;
        WriteMenu(GetSystemMenu(w, FALSE), out, "");
        const std::string temp = g_report + ".tmp";
        {
            std::ofstream f(temp, std::ios::binary | std::ios::trunc);
            f << out.str() << "end\n";
        }
        MoveFileExA(temp.c_str(), g_report.c_str(), MOVEFILE_REPLACE_EXISTING);
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(w, msg, wp, lp);
}

// The child: one overlapped window until it is closed.
int RunWindow(const std::string& report) {
    g_report = report;
    return RunTopWindow(kWindowClass, "Hook test window", &TopWindowProc, RECT{60, 200, 540, 420},
                        [](HWND w) { SetForegroundWindow(w); });
}

COLORREF PixelAt(int x, int y) {
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

bool Dark(COLORREF c) {
    return GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40;
}

class CaptionButtons : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"wallhook.dll", "xaudio.dll"}));
        const std::string options = (player_ / "Options.ini").string();
        ASSERT_TRUE(
            WritePrivateProfileStringA("OptionsSheet", "PlayButtonsAtWindowCaption", "Yes", options.c_str()));
        // Wine draws this program's window frames itself (no window manager decorates them).
        HKEY key = nullptr;
        char exe[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        const std::string name = std::filesystem::path(exe).filename().string();
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER,
                                  ("Software\\Wine\\AppDefaults\\" + name + "\\X11 Driver").c_str(), 0,
                                  nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
        RegCloseKey(key);
        report_ = (folder_ / "menu.txt").string();
    }

    // Starts the child with its window; true once the window is there.
    ::testing::AssertionResult StartWindow() {
        char exe[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        if (!window_.Start(exe, "--top-window \"" + report_ + "\"", folder_.Path()))
            return ::testing::AssertionFailure() << "the window program did not start";
        return WaitUntil(
            [&] {
                top_ = TopWindowOf(window_.Pid(), kWindowClass);
                return top_ && IsWindowVisible(top_);
            },
            kStepBound, "the test window");
    }

    // The screen point of a caption button's middle (slot 0 to 7), as the
    // library lays the strip out.
    POINT ButtonMiddle(int slot, int dy = 0) const {
        RECT r;
        GetWindowRect(top_, &r);
        const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
        const int left = (r.right - r.left) - 11 * cx - GetSystemMetrics(SM_CXFRAME);
        return {r.left + left + slot * cx + cx / 2 + 1, r.top + GetSystemMetrics(SM_CYFRAME) + cy / 2 + dy};
    }

    std::string Menu() {
        std::filesystem::remove(report_);
        PostMessageA(top_, kReportMenu, 0, 0);
        std::string text;
        (void)WaitUntil(
            [&] {
                text = ReadAll(report_);
                return text.find("end\n") != std::string::npos;
            },
            kStepBound, "the window's menu report");
        return text;
    }

    ::testing::AssertionResult Click(POINT p) {
        return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
    }

    // Samples of sound heard so far (the frames the device filled with
    // silence, as under load, do not count).
    static std::size_t Heard() { return HeardSamples(CaptureFile()); }

    PlayerProgram player_{"hook"};
    ScratchDir folder_{"hookwin"};
    std::string report_;
    Process window_;
    HWND top_ = nullptr;
};

TEST_F(CaptionButtons, DrivePlayerFromAnotherProgramsCaptionAndGoWithTheHooks) {
    const std::string media = (BinaryDir() / "audio-testdata").string();
    std::filesystem::remove(CaptureFile());
    Process& player = player_.StartReady("\"" + media + "\\sweep60.mp3\"");
    ASSERT_TRUE(player_.WaitEvent("desktop-hook on 3")) << player_.Events();
    ASSERT_TRUE(player_.WaitEvent("player-song sweep60.mp3")) << player_.Events();
    ASSERT_TRUE(StartWindow());

    // The Stop face's black square in the middle of slot 3, drawn on the caption.
    const POINT stop = ButtonMiddle(3);
    ASSERT_TRUE(WaitUntil([&] { return Dark(PixelAt(stop.x, stop.y)); }, kStepBound,
                          "the Stop button's square on the window's caption"));

    // Pause: the sound stops (nothing more is heard for two seconds).
    ASSERT_TRUE(WaitUntil([&] { return Heard() > 44100 * 2; }, kStepBound, "a second of sound"));
    ASSERT_TRUE(Click(ButtonMiddle(2)));
    PumpPastDoubleClick();
    std::size_t paused = 0;
    ASSERT_TRUE(WaitSoundQuiet(CaptureFile(), paused, std::chrono::seconds(2), kStepBound,
                               "two seconds without sound after Pause"));

    // A click on the caption puts the player's submenu into the system menu, once.
    ASSERT_TRUE(Click(ButtonMiddle(-3)));
    PumpPastDoubleClick(); // two clicks, not a double click (which would maximise the window)
    ASSERT_TRUE(Click(ButtonMiddle(-3)));
    PumpPastDoubleClick();
    const std::string menu = Menu();
    EXPECT_EQ(menu.find("&ZUL Player"), menu.rfind("&ZUL Player")) << menu;
    for (const char* item : {"&ZUL Player", "P&revious f320", "P&lay f330", "&Pause f340", "&Stop f350",
                             "&Next f360", "&Activate f370"})
        EXPECT_NE(menu.find(item), std::string::npos) << item << "\n" << menu;

    // Play again: sound comes on.
    ASSERT_TRUE(Click(ButtonMiddle(1)));
    EXPECT_TRUE(WaitUntil([&] { return Heard() > paused + 44100 * 2; }, kStepBound,
                          "a second more of sound after Play"))
        << player_.Events();

    // The player removes its hooks when it closes; a repainted caption has no buttons.
    EXPECT_EQ(player_.Close(player), std::optional<DWORD>(0)) << player_.Events();
    EXPECT_NE(player_.Events().find("desktop-hook off 3"), std::string::npos) << player_.Events();
    SetWindowPos(top_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RedrawWindow(top_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(WaitUntil([&] { return !Dark(PixelAt(stop.x, stop.y)); }, kStepBound,
                          "the caption without the Stop button"));
    PostMessageA(top_, WM_CLOSE, 0, 0);
    EXPECT_EQ(window_.WaitExit(), std::optional<DWORD>(0));
}

BOOL CALLBACK FindChildText(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<std::pair<std::string, HWND>*>(lp);
    char text[128] = "";
    GetWindowTextA(w, text, sizeof text);
    if (s->first != text) return TRUE;
    s->second = w;
    return FALSE;
}

// A window below the parent, at any depth, with the text.
HWND ChildWithText(HWND parent, const std::string& text) {
    std::pair<std::string, HWND> s{text, nullptr};
    EnumChildWindows(parent, &FindChildText, reinterpret_cast<LPARAM>(&s));
    return s.second;
}

BOOL CALLBACK FindOptions(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<std::pair<DWORD, HWND>*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    if (pid != s->first || !IsWindowVisible(w) || std::strcmp(text, "Options") != 0) return TRUE;
    s->second = w;
    return FALSE;
}

// The Options dialog's switch for the caption buttons, ticked and applied
// in a running player, installs the hooks at once (a window of another
// program gets the buttons); cleared and applied, it removes them.
TEST_F(CaptionButtons, TheOptionsSwitchInstallsAndRemovesTheHooksOfARunningPlayer) {
    const std::string options = (player_ / "Options.ini").string();
    ASSERT_TRUE(
        WritePrivateProfileStringA("OptionsSheet", "PlayButtonsAtWindowCaption", "No", options.c_str()));
    Process& player = player_.StartReady();
    HWND page = nullptr;
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
    ASSERT_TRUE(StartWindow());
    const POINT stop = ButtonMiddle(3);
    auto repaintCaption = [&] {
        SetWindowPos(top_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        RedrawWindow(top_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            repaintCaption();
            return !Dark(PixelAt(stop.x, stop.y));
        },
        kStepBound, "the window's caption drawn without buttons while the switch is off"));

    // The Options dialog, from the player's menu over its page.
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 5 && !dialog; ++attempt) {
        SetForegroundWindow(page);
        (void)WaitUntil([&] { return GetForegroundWindow() == page; }, Bound{3000}, "the page in front");
        PostMessageA(page, WM_KEYDOWN, VK_APPS, 0);
        HWND popup = nullptr;
        if (!player_.WaitWindow("#32768", popup, true, Bound{3000})) continue;
        PostMessageA(popup, WM_CHAR, 'o', 0);
        (void)WaitUntil(
            [&] {
                std::pair<DWORD, HWND> s{player.Pid(), nullptr};
                EnumWindows(&FindOptions, reinterpret_cast<LPARAM>(&s));
                return (dialog = s.second) != nullptr;
            },
            Bound{5000}, "the Options dialog");
    }
    ASSERT_NE(dialog, nullptr) << player_.Events();
    // Miscellaneous, the fifth of the category tree's roots (the dialog's own tree).
    HWND categories = FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
    ASSERT_NE(categories, nullptr);
    HTREEITEM misc = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            misc = reinterpret_cast<HTREEITEM>(SendMessageA(categories, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            for (int i = 0; i < 4 && misc; ++i)
                misc = reinterpret_cast<HTREEITEM>(
                    SendMessageA(categories, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(misc)));
            return misc != nullptr;
        },
        kStepBound, "the category tree filled"));
    SendMessageA(categories, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(misc));
    HWND box = nullptr, apply = ChildWithText(dialog, "A&pply");
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = ChildWithText(dialog, "Playback buttons at &window's caption");
            return box && IsWindowVisible(box);
        },
        kStepBound, "the Miscellaneous page"));
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    auto clickOn = [&](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return Click(POINT{r.left + 8, (r.top + r.bottom) / 2});
    };

    // Ticked and applied: the hooks are there, and the window's caption has the buttons.
    ASSERT_TRUE(clickOn(box));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(apply) != FALSE; }, kStepBound, "the switch marked"));
    ASSERT_TRUE(clickOn(apply));
    ASSERT_TRUE(player_.WaitEvent("desktop-hook on 3")) << player_.Events();
    char value[16] = "";
    GetPrivateProfileStringA("OptionsSheet", "PlayButtonsAtWindowCaption", "", value, sizeof value,
                             options.c_str());
    EXPECT_STREQ(value, "Yes");
    EXPECT_TRUE(WaitUntil(
        [&] {
            repaintCaption();
            return Dark(PixelAt(stop.x, stop.y));
        },
        kStepBound, "the Stop button on the window's caption"));

    // Cleared and applied: the hooks go, and a repainted caption is plain.
    PumpPastDoubleClick();
    ASSERT_TRUE(clickOn(box));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(apply) != FALSE; }, kStepBound, "the switch marked"));
    ASSERT_TRUE(clickOn(apply));
    ASSERT_TRUE(player_.WaitEvent("desktop-hook off 3")) << player_.Events();
    EXPECT_TRUE(WaitUntil(
        [&] {
            repaintCaption();
            return !Dark(PixelAt(stop.x, stop.y));
        },
        kStepBound, "the caption without the buttons"));

    PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kStepBound, "the dialog closed"));
    PostMessageA(top_, WM_CLOSE, 0, 0);
    EXPECT_EQ(window_.WaitExit(), std::optional<DWORD>(0));
    EXPECT_EQ(player_.Close(player), std::optional<DWORD>(0)) << player_.Events();
    EXPECT_EQ(CountOf(player_.Events(), "desktop-hook on"), 1) << player_.Events();
}

// With the option off the player binds nothing; with it on and no library
// in the program folder, the user is told once and the player runs on.
TEST(DesktopHookBinding, OffBindsNothingAndAMissingLibraryIsReported) {
    {
        PlayerProgram off("hookoff");
        ASSERT_TRUE(off.Installed());
        ASSERT_TRUE(off.Folder().Install({"wallhook.dll"}));
        off.AnswerModalForms(1);
        Process& player = off.StartReady();
        HWND page = nullptr;
        ASSERT_TRUE(off.WaitWindow("SiteMainWindow", page));
        EXPECT_EQ(off.Close(player), std::optional<DWORD>(0));
        EXPECT_EQ(off.Events().find("desktop-hook"), std::string::npos) << off.Events();
        EXPECT_EQ(off.ModalForms(), "");
    }
    PlayerProgram missing("hookmissing");
    ASSERT_TRUE(missing.Installed());
    ASSERT_TRUE(WritePrivateProfileStringA("OptionsSheet", "PlayButtonsAtWindowCaption", "Yes",
                                           (missing / "Options.ini").string().c_str()));
    missing.AnswerModalForms(1);
    Process& player = missing.StartReady();
    EXPECT_TRUE(
        WaitUntil([&] { return missing.ModalForms().find("Can not load wallhook.dll") != std::string::npos; },
                  kStepBound, "the missing library's message"))
        << missing.ModalForms();
    EXPECT_EQ(missing.Close(player), std::optional<DWORD>(0));
    EXPECT_EQ(CountOf(missing.ModalForms(), "Can not load wallhook.dll"), 1) << missing.ModalForms();
    EXPECT_EQ(missing.Events().find("desktop-hook"), std::string::npos) << missing.Events();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--top-window") == 0) return RunWindow(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
