// The desktop figure in ZULPlayer as a user has it, a song playing: a double
// click on it opens the figure's Options page, whose boxes show and write the
// [MiscellaneousSheet] switches and whose Apply the figure follows (switched
// off it stops and hides, switched on it runs again), all with the pointer.
// Walking, while the music plays, it goes from one of the page's controls to
// another and runs each goal's program when it gets there
// (programs of the test's own: a tip balloon at each goal). The page's colour
// picker closes on a click outside it and gives the figure the colour of the
// cell clicked; the colour the button already has marks nothing, and a switch
// changed but not applied shows its stored value again when the page comes
// back.
#include "core/util/screen_test_win.h" // before windows.h: it brings winsock2.h

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;

std::string Text(HWND w) {
    char buf[256] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

std::string ClassOf(HWND w) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    return cls;
}

struct ChildSearch {
    std::string text;
    std::string (*key)(HWND);
    HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    if (s->key(w) != s->text) return TRUE;
    s->found = w;
    return FALSE;
}

// A window below `parent` (at any depth) with this text; null when none.
HWND ChildWithText(HWND parent, const std::string& text) {
    ChildSearch s{text, &Text};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A window below `parent` (at any depth) of this class; null when none.
HWND ChildOfClass(HWND parent, const std::string& className) {
    ChildSearch s{className, &ClassOf};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

BOOL CALLBACK DescribeChild(HWND w, LPARAM lp) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    *reinterpret_cast<std::string*>(lp) += std::string(cls) + " '" + Text(w) + "'\n";
    return TRUE;
}

std::string DescribeChildren(HWND parent) {
    std::string out;
    EnumChildWindows(parent, DescribeChild, reinterpret_cast<LPARAM>(&out));
    return out;
}

// Pixels of the window's screen area drawn in pure red.
int RedPixels(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return 0;
    const zul::pic::Bitmap shot = zul::testing::Screen(r.left, r.top, r.right - r.left, r.bottom - r.top);
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const zul::pic::Rgb p = shot.Pixel(x, y);
            n += p.r > 200 && p.g < 60 && p.b < 60;
        }
    return n;
}

struct TopList {
    DWORD pid;
    std::string out;
};

BOOL CALLBACK DescribeTop(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<TopList*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid) return TRUE;
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    RECT r{};
    GetWindowRect(w, &r);
    s->out += std::string(cls) + " '" + Text(w) + "' " + (IsWindowVisible(w) ? "shown " : "hidden ") +
              std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
              std::to_string(r.bottom) + "\n";
    return TRUE;
}

std::string DescribeTops(DWORD pid) {
    TopList s{pid};
    EnumWindows(DescribeTop, reinterpret_cast<LPARAM>(&s));
    return s.out;
}

struct TopSearch {
    DWORD pid;
    std::string text;
    std::string className;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTop(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<TopSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || !IsWindowVisible(w)) return TRUE;
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (!s->className.empty() && s->className != cls) return TRUE;
    if (!s->text.empty() && Text(w) != s->text) return TRUE;
    s->found = w;
    return FALSE;
}

// A visible top-level window of the process with this caption (or class).
HWND ShownTopWindow(DWORD pid, const std::string& text, const std::string& className = "") {
    TopSearch s{pid, text, className};
    EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

::testing::AssertionResult ClickAt(int x, int y, int button = 1) {
    return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                   std::to_string(button));
}

::testing::AssertionResult ClickOn(HWND w, int button = 1) {
    RECT r{};
    GetWindowRect(w, &r);
    return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
}

bool Checked(HWND box) {
    return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The figure runs while its window shows more than the point it is when
// stopped.
bool FigureRuns(HWND figure) {
    RECT r{};
    return IsWindowVisible(figure) && GetWindowRect(figure, &r) && r.right - r.left > 2;
}

class FigureProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        std::filesystem::remove(CaptureFile());
    }
    [[nodiscard]] std::string Option(const char* key) const {
        char buf[64] = "";
        GetPrivateProfileStringA("MiscellaneousSheet", key, "<none>", buf, sizeof buf,
                                 (player_ / "Options.ini").string().c_str());
        return buf;
    }
    void SetOption(const char* key, const char* value) {
        ASSERT_TRUE(WritePrivateProfileStringA("MiscellaneousSheet", key, value,
                                               (player_ / "Options.ini").string().c_str()));
    }
    // Starts the player on a beat and waits for its main page and the
    // figure running on it.
    void StartPlaying(const char* beat = "beat.mp3") {
        const std::string song = WinePath((BinaryDir() / "site-face-media" / beat).string());
        first_ = &player_.StartReady("\"" + song + "\"");
        ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
        ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the song's sound"));
        figure_ = FindWindowExA(page_, nullptr, "IZULMan", nullptr);
        ASSERT_NE(figure_, nullptr) << "the main page carries the figure";
        ASSERT_TRUE(WaitUntil([&] { return FigureRuns(figure_); }, kStepBound, "the figure running"));
    }
    // Double-clicks the figure: the Options dialog opens on the figure's page.
    ::testing::AssertionResult OpenFigureOptions(HWND& dialog) {
        // The figure moves as it dances: a press may miss it; another follows.
        for (int attempt = 0; attempt < 8 && !dialog; ++attempt) {
            RECT f{};
            GetWindowRect(figure_, &f);
            // Its legs: on the default site's main page its head may stand
            // above the page's shape.
            const POINT at{(f.left + f.right) / 2, f.bottom - 8};
            if (auto r = Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                 " click --repeat 2 --delay 60 1");
                !r)
                return r;
            (void)WaitUntil([&] { return (dialog = ShownTopWindow(first_->Pid(), "Options")) != nullptr; },
                            Bound{3000}, "the Options dialog");
        }
        if (!dialog) {
            DWORD code = 0;
            GetExitCodeProcess(first_->Handle(), &code);
            return ::testing::AssertionFailure()
                   << "the Options dialog did not open\n"
                   << DescribeTops(first_->Pid()) << "exit code " << std::hex << code << "\n"
                   << player_.Events();
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ApplyAndWait(HWND dialog, const char* key, const char* value) {
        HWND apply = ChildWithText(dialog, "A&pply");
        if (!apply) return ::testing::AssertionFailure() << "no Apply button";
        if (auto r = WaitUntil([&] { return IsWindowEnabled(apply) != 0; }, kStepBound, "Apply enabled"); !r)
            return r;
        if (auto r = ClickOn(apply); !r) return r;
        return WaitUntil([&] { return Option(key) == value && !IsWindowEnabled(apply); }, kStepBound,
                         std::string(key) + "=" + value + " applied");
    }

    PlayerProgram player_{"figureprogram", BinaryDir() / "installed-program"};
    Process* first_ = nullptr;
    HWND page_ = nullptr;
    HWND figure_ = nullptr;
};

TEST_F(FigureProgram, ItsOptionsPageSwitchesItOffAndOnAndWritesItsSwitches) {
    SetOption("ZulManEnabled", "Yes");
    SetOption("Walking", "No");
    SetOption("Help", "Yes");
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    HWND dialog = nullptr;
    ASSERT_TRUE(OpenFigureOptions(dialog));
    // The dialog shows before its pages have all their windows.
    HWND walking = nullptr, enabled = nullptr, help = nullptr, colour = nullptr, colourLabel = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            walking = ChildWithText(dialog, "&Walking");
            HWND pagePanel = walking ? GetParent(walking) : nullptr;
            if (!pagePanel) return false;
            enabled = ChildWithText(pagePanel, "&Enabled");
            help = ChildWithText(pagePanel, "Hel&p");
            colour = ChildWithText(pagePanel, "\x95");
            colourLabel = ChildWithText(pagePanel, "Color");
            return walking && enabled && help && colour && colourLabel && Checked(enabled);
        },
        kStepBound, "the figure's page loaded"))
        << DescribeChildren(dialog);
    // The page shows what Options.ini holds; the figure on the open page
    // makes its colour choosable.
    EXPECT_TRUE(Checked(enabled));
    EXPECT_FALSE(Checked(walking));
    EXPECT_TRUE(Checked(help));
    EXPECT_TRUE(IsWindowEnabled(walking) && IsWindowEnabled(help));
    EXPECT_TRUE(IsWindowEnabled(colour));
    EXPECT_TRUE(IsWindowEnabled(colourLabel));
    // The colour button drops the picker beside it; a click outside closes
    // it choosing nothing.
    HWND picker = ChildOfClass(dialog, "TIColorEnterPanel");
    ASSERT_NE(picker, nullptr);
    auto pickerShown = [&] {
        RECT p{}, d{};
        GetWindowRect(picker, &p);
        GetWindowRect(dialog, &d);
        return p.left > d.left && IsWindowVisible(picker);
    };
    EXPECT_FALSE(pickerShown()) << "parked off-screen";
    ASSERT_TRUE(ClickOn(colour));
    ASSERT_TRUE(WaitUntil(pickerShown, kStepBound, "the colour picker shown"));
    {
        RECT p{};
        GetWindowRect(picker, &p);
        zul::testing::SaveShot(zul::testing::Screen(p.left, p.top, p.right - p.left, p.bottom - p.top),
                               "figure_colour_picker.bmp");
        ASSERT_TRUE(ClickAt(p.right + 150, p.top + 10));
    }
    ASSERT_TRUE(WaitUntil([&] { return !pickerShown(); }, kStepBound, "the picker closed"));
    EXPECT_FALSE(IsWindowEnabled(ChildWithText(dialog, "A&pply"))) << "nothing chosen";
    // Red (the first cell of the second row) chosen and applied: the figure's
    // record keeps it and the figure is drawn in it.
    ASSERT_TRUE(ClickOn(colour));
    ASSERT_TRUE(WaitUntil(pickerShown, kStepBound, "the colour picker shown again"));
    {
        RECT p{};
        GetWindowRect(picker, &p);
        ASSERT_TRUE(ClickAt(p.left + 13, p.top + 30));
    }
    ASSERT_TRUE(WaitUntil([&] { return !pickerShown(); }, kStepBound, "the picker closed on its choice"));
    HWND apply = ChildWithText(dialog, "A&pply");
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(apply) != 0; }, kStepBound, "the colour marked"));
    ASSERT_TRUE(ClickOn(apply));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return ReadAll(player_ / "SiteDesc.ini").find("Custom{20,16,250,46,255}") != std::string::npos;
        },
        kStepBound, "the red figure's record saved"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(apply); }, kStepBound, "the colour applied"));
    // Red again, the colour the button has: nothing to apply.
    ASSERT_TRUE(ClickOn(colour));
    ASSERT_TRUE(WaitUntil(pickerShown, kStepBound, "the colour picker shown for red again"));
    {
        RECT p{};
        GetWindowRect(picker, &p);
        ASSERT_TRUE(ClickAt(p.left + 13, p.top + 30));
    }
    ASSERT_TRUE(WaitUntil([&] { return !pickerShown(); }, kStepBound, "the picker closed on red"));
    EXPECT_FALSE(IsWindowEnabled(apply)) << "the same colour marks nothing";

    // Walking ticked, then another category and back: the page shows what
    // Options.ini holds again, and Apply writes that.
    ASSERT_TRUE(ClickOn(walking));
    ASSERT_TRUE(WaitUntil([&] { return Checked(walking); }, kStepBound, "Walking ticked for a moment"));
    HWND categories = nullptr;
    for (HWND c = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr); c && !categories;
         c = FindWindowExA(dialog, c, "SysTreeView32", nullptr))
        categories = c;
    ASSERT_NE(categories, nullptr);
    const auto figureCategory =
        reinterpret_cast<HTREEITEM>(SendMessageA(categories, TVM_GETNEXTITEM, TVGN_CARET, 0));
    // Hotkeys, the third of the roots.
    auto hotkeys = reinterpret_cast<HTREEITEM>(SendMessageA(categories, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (int i = 0; i < 2 && hotkeys; ++i)
        hotkeys = reinterpret_cast<HTREEITEM>(
            SendMessageA(categories, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(hotkeys)));
    ASSERT_TRUE(figureCategory && hotkeys);
    // A page put away lies far left of the dialog.
    auto figurePageShown = [&] {
        RECT w{}, d{};
        GetWindowRect(walking, &w);
        GetWindowRect(dialog, &d);
        return w.left >= d.left;
    };
    SendMessageA(categories, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hotkeys));
    ASSERT_TRUE(WaitUntil([&] { return !figurePageShown(); }, kStepBound, "another category shown"));
    SendMessageA(categories, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(figureCategory));
    ASSERT_TRUE(WaitUntil(figurePageShown, kStepBound, "the figure's page again"));
    EXPECT_FALSE(Checked(walking)) << "the stored value shown again";
    SetOption("Walking", "Unset");
    ASSERT_TRUE(ApplyAndWait(dialog, "Walking", "No"));

    // Switched off: the other switches and the colour go grey; applied, the
    // switches are written as shown and the figure stops and hides.
    ASSERT_TRUE(ClickOn(enabled));
    ASSERT_TRUE(WaitUntil([&] { return !Checked(enabled); }, kStepBound, "Enabled cleared"));
    EXPECT_FALSE(IsWindowEnabled(walking));
    EXPECT_FALSE(IsWindowEnabled(help));
    EXPECT_FALSE(IsWindowEnabled(colour));
    EXPECT_FALSE(IsWindowEnabled(colourLabel));
    ASSERT_TRUE(ApplyAndWait(dialog, "ZulManEnabled", "No"));
    EXPECT_EQ(Option("Walking"), "No");
    EXPECT_EQ(Option("Help"), "Yes");
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(figure_); }, kStepBound, "the figure hidden"));

    // Switched on again: the figure runs while the song plays.
    ASSERT_TRUE(ClickOn(enabled));
    ASSERT_TRUE(
        WaitUntil([&] { return Checked(enabled) && IsWindowEnabled(walking) && IsWindowEnabled(colour); },
                  kStepBound, "Enabled ticked"));
    ASSERT_TRUE(ApplyAndWait(dialog, "ZulManEnabled", "Yes"));
    EXPECT_TRUE(WaitUntil([&] { return FigureRuns(figure_); }, kStepBound, "the figure running again"));

    // Walking ticked and applied: the figure starts again and walks.
    ASSERT_TRUE(ClickOn(walking));
    ASSERT_TRUE(WaitUntil([&] { return Checked(walking); }, kStepBound, "Walking ticked"));
    ASSERT_TRUE(ApplyAndWait(dialog, "Walking", "Yes"));
    EXPECT_EQ(Option("ZulManEnabled"), "Yes");
    EXPECT_TRUE(WaitUntil([&] { return FigureRuns(figure_); }, kStepBound, "the figure walking"));

    ASSERT_TRUE(ClickOn(ChildWithText(dialog, "Cancel")));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kStepBound, "the dialog closed"));
    // The dialog no longer covers the page: the figure walks in red.
    EXPECT_TRUE(WaitUntil([&] { return RedPixels(figure_) > 5; }, kStepBound, "the figure drawn in red"));
    EXPECT_TRUE(player_.Close(*first_).has_value());
}

// The goals of the walking test's program (figure_walk.fig), as the default
// site places them on its main page: the previous and the effects buttons.
constexpr RECT kPrevious{18, 104, 54, 140}, kEffects{380, 111, 428, 133};

// Whether two rectangles lie within `reach` pixels of each other.
bool Within(const RECT& a, const RECT& b, int reach) {
    const int dx = std::max({0L, a.left - b.right, b.left - a.right});
    const int dy = std::max({0L, a.top - b.bottom, b.top - a.bottom});
    return dx <= reach && dy <= reach;
}

// The figure stops when the song ends, so the walk gets a song that outlasts
// it: the test's sound device plays a song in a quarter of its length, and the
// three minutes of the other tests' beat ended while a loaded machine's figure
// was still on its way.
TEST_F(FigureProgram, WalksFromControlToControlWhileTheMusicPlays) {
    SetOption("ZulManEnabled", "Yes");
    SetOption("Walking", "Yes");
    SetOption("Help", "No");
    for (const char* program : {"Interface.mcd", "Arrived.mcd"})
        ASSERT_TRUE(std::filesystem::copy_file(BinaryDir() / "site-figure-walk" / program,
                                               player_ / "Data" / program,
                                               std::filesystem::copy_options::overwrite_existing));
    ASSERT_NO_FATAL_FAILURE(StartPlaying("beat-long.mp3"));
    // The figure steps over the page: its window, placed on its box, moves.
    RECT start{};
    GetWindowRect(figure_, &start);
    ASSERT_TRUE(WaitUntil(
        [&] {
            RECT now{};
            GetWindowRect(figure_, &now);
            return now.left != start.left || now.top != start.top;
        },
        kStepBound, "the figure stepping"));

    // It gets to a goal (the goal's program shows the balloon) beside one of
    // the two buttons; the balloon closed, it walks on to a goal again: the
    // other one, unless a walk it gave up on the way (too long, stuck) starts
    // again towards the goal it has just left.
    for (int goal = 0; goal < 2; ++goal) {
        HWND balloon = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                balloon = ShownTopWindow(first_->Pid(), "", "THelpForm");
                return balloon || !FigureRuns(figure_);
            },
            Bound{120000}, "the figure at a goal"))
            << "goal " << goal;
        ASSERT_NE(balloon, nullptr) << "the figure stopped on its way to goal " << goal;
        RECT at{};
        GetWindowRect(figure_, &at);
        MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&at), 2);
        // The walk ends when its footprint covers the cell beside the goal:
        // the figure stands within a few cells of the button.
        ASSERT_TRUE(Within(at, kPrevious, 50) || Within(at, kEffects, 50))
            << "the figure at " << at.left << "," << at.top << "," << at.right << "," << at.bottom
            << " is by neither goal";
        ASSERT_TRUE(ClickOn(ChildWithText(balloon, "X")));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(balloon); }, kStepBound, "the balloon closed"));
    }
    EXPECT_TRUE(player_.Close(*first_).has_value());
}

} // namespace
