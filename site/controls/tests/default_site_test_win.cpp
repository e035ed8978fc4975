// ZULPlayer with its default site, installed as a user gets it, driven by the
// pointer (xdotool on the X server): the face buttons play, pause and stop a
// real MP3 whose sound lands in the test's capture file, the player face's
// time labels follow the song, the play, pause and stop buttons show the
// player's state (read from the screen), a button's hint shows as its tool
// tip, and the close button ends the program. The effects button opens the
// effects page, whose first equalizer band, dragged up, raises the low tone
// that plays and takes its linked neighbours along, bars included. The seek
// bar's thumb follows the song, and the song goes on from where the thumb is
// let go. The play list page grows from its sizer in its corner, its buttons
// stay at its right edge, and it keeps its size across a restart. Its
// playlist pane shows the user's library: a list made in the program's
// folder, expanded with the pointer and the keyboard, shows its elements;
// when they are more than the views show, the element list and the tree
// scroll by the site's own skinned scroll bars (arrow clicks, knob drags).
// Its tool bar shows the program's own button pictures, and its
// continuous-play button, clicked, turns the player's loop on and off. The
// volume and balance bars show their groove along their channels.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/remote_tree_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;

// Where the main page's controls stand (page coordinates), as the default
// site places them: a point of a button's glyph and one of its rim.
struct Spot {
    int x, y;
};
struct Button {
    Spot glyph, rim;
};
constexpr Button kPlay{{78, 122}, {78, 105}}, kPause{{116, 122}, {120, 105}}, kStop{{162, 122}, {162, 105}},
    kNext{{204, 122}, {204, 105}}, kClose{{377, 19}, {377, 9}};
constexpr Spot kSeconds{392, 80}, kMinutes{340, 80};
// The effects button of the main page; on the effects page the master and
// equalizer switches, the button back to the player and the first band's
// bar (its knob in the middle).
constexpr Button kEffects{{404, 122}, {404, 112}}, kSfxOn{{39, 59}, {39, 45}}, kEqOn{{39, 85}, {39, 75}},
    kBack{{421, 21}, {421, 5}};
constexpr Spot kBand1Knob{84, 110}, kBand1Top{84, 40};
// The band bars: upright scroll bars 22 apart, whose groove is lit from under
// the knob (10 high) down; the knob's travel maps the band's 100 to 0.
constexpr int kBandLeft = 84, kBandPitch = 22, kBandTop = 40, kBandHeight = 140, kKnobHeight = 10;
// The seek bar of the main page: the start of its middle row, its length,
// and the width of its thumb (whose colour is its own).
constexpr Spot kSeekStart{92, 86};
constexpr int kSeekLength = 226, kThumbWidth = 10;
// The play list button of the main page; on the play list page its close
// button (at the right edge) and its sizer (in the bottom-right corner).
constexpr Button kPlayList{{299, 19}, {299, 9}}, kListClose{{425, 19}, {425, 9}};
constexpr Spot kListSizer{431, 321};
constexpr int kListWidth = 440, kListHeight = 330;
// A point of the display panel where no control stands: the pointer rests there.
constexpr Spot kRest{200, 92};
// The volume and balance bars of the main page (left, top, width, height):
// their channel shows the site's dark groove (4, 8, 10), the knob on it.
struct Bar {
    const char* name;
    int left, top, width, height;
};
constexpr Bar kVolumeBar{"volume", 78, 146, 146, 24}, kBalanceBar{"balance", 290, 146, 130, 24};

bool Near(COLORREF c, int red, int green, int blue) {
    return std::abs(GetRValue(c) - red) < 24 && std::abs(GetGValue(c) - green) < 24 &&
           std::abs(GetBValue(c) - blue) < 24;
}
// The glyph of a button that is on (playing, paused, stopped); the rim of the
// button under the pointer.
bool LooksChecked(COLORREF c) {
    return Near(c, 92, 230, 200);
}
bool LooksHovered(COLORREF c) {
    return Near(c, 140, 214, 250);
}

class DefaultSite : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        std::filesystem::remove(CaptureFile());
    }

    POINT Screen(Spot s) const {
        RECT r;
        GetWindowRect(page_, &r);
        return {r.left + s.x, r.top + s.y};
    }
    static COLORREF PixelAt(POINT p) {
        HDC dc = GetDC(nullptr);
        const COLORREF c = GetPixel(dc, p.x, p.y);
        ReleaseDC(nullptr, dc);
        return c;
    }
    static std::string At(POINT q, int dx = 0) {
        return std::to_string(q.x + dx) + " " + std::to_string(q.y);
    }
    // As a hand does: the pointer moves on the button until it shows that it
    // has the pointer (the button that held it before lets it go at the first
    // move; moves that arrive together reach only that one).
    ::testing::AssertionResult Hover(const Button& b) {
        const POINT p = Screen(b.glyph);
        int wiggle = 0;
        return WaitUntil(
            [&] {
                (void)Xdotool("mousemove " + At(p, wiggle));
                wiggle = 1 - wiggle;
                return LooksHovered(PixelAt(Screen(b.rim)));
            },
            kStepBound, "the button under the pointer");
    }
    // Then presses and leaves, so that the button's face is the off look of its state.
    ::testing::AssertionResult Click(const Button& b) {
        if (auto hovered = Hover(b); !hovered) return hovered;
        return Xdotool("click 1 mousemove " + At(Screen(kRest)));
    }
    // The caption of the player's page window, which names the page it shows.
    std::string PageTitle() const {
        char text[64] = "";
        GetWindowTextA(page_, text, sizeof text);
        return text;
    }
    ::testing::AssertionResult WaitChecked(const Button& b, bool checked, const char* what) {
        return WaitUntil([&] { return LooksChecked(PixelAt(Screen(b.glyph))) == checked; }, kStepBound, what);
    }
    // The text of the label window at a point of the page.
    std::string LabelText(Spot s) const {
        HWND label = ChildWindowFromPointEx(page_, POINT{s.x, s.y}, CWP_SKIPINVISIBLE);
        if (!label || label == page_) return "?";
        char text[256] = "";
        GetWindowTextA(label, text, sizeof text);
        return text;
    }
    std::string Time() const { return LabelText(kMinutes) + LabelText(kSeconds); }
    // The level a band's bar shows, read from where its lit groove begins; -1
    // when the bar shows no lit groove.
    int BandLevel(int band) const {
        const POINT top = Screen(Spot{kBandLeft + kBandPitch * band, kBandTop});
        HDC dc = GetDC(nullptr);
        int lit = -1;
        for (int y = 0; y < kBandHeight && lit < 0; ++y)
            if (Near(GetPixel(dc, top.x, top.y + y), 92, 230, 200)) lit = y;
        ReleaseDC(nullptr, dc);
        if (lit < 0) return -1;
        const int travel = kBandHeight - kKnobHeight;
        return 100 - ((lit - kKnobHeight) * 100 + travel / 2) / travel;
    }
    // Where the seek bar's thumb stands: its left column from the bar's
    // start; -1 when it shows nowhere on the bar.
    int ThumbAt() const {
        const POINT s = Screen(kSeekStart);
        HDC dc = GetDC(nullptr);
        int at = -1;
        for (int i = 0; i < kSeekLength && at < 0; ++i)
            if (Near(GetPixel(dc, s.x + i, s.y), 214, 226, 234)) at = i;
        ReleaseDC(nullptr, dc);
        return at;
    }

    // The row of the bar that shows the most of the groove, as columns of
    // the bar from its left: the first and the last column showing it and
    // how many do.
    struct GrooveRun {
        int first = -1, last = -1, count = 0;
    };
    GrooveRun Groove(const Bar& bar) const {
        const POINT at = Screen(Spot{bar.left, bar.top});
        HDC dc = GetDC(nullptr);
        GrooveRun best;
        for (int y = 0; y < bar.height; ++y) {
            GrooveRun row;
            for (int x = 0; x < bar.width; ++x) {
                const COLORREF c = GetPixel(dc, at.x + x, at.y + y);
                if (std::abs(GetRValue(c) - 4) > 3 || std::abs(GetGValue(c) - 8) > 3 ||
                    std::abs(GetBValue(c) - 10) > 3)
                    continue;
                if (row.first < 0) row.first = x;
                row.last = x;
                ++row.count;
            }
            if (row.count > best.count) best = row;
        }
        ReleaseDC(nullptr, dc);
        return best;
    }

    static std::uintmax_t Captured() {
        std::error_code ec;
        const auto n = std::filesystem::file_size(CaptureFile(), ec);
        return ec ? 0 : n;
    }

    PlayerProgram player_{"defaultsite", BinaryDir() / "installed-program"};
    HWND page_ = nullptr;
};

TEST_F(DefaultSite, FaceButtonsPlayPauseAndStopASong) {
    const std::string song = WinePath((BinaryDir() / "site-face-media" / "long.mp3").string());
    Process& first = player_.StartReady("\"" + song + "\"");
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    // Shaped: the tab above the body, nothing beside it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(page_, rgn), ERROR);
    EXPECT_TRUE(PtInRegion(rgn, 340, 4)) << "the tab";
    EXPECT_FALSE(PtInRegion(rgn, 100, 4)) << "beside the tab";
    EXPECT_FALSE(PtInRegion(rgn, 1, 16)) << "a round corner";
    DeleteObject(rgn);

    // The song given on the command line plays: sound, the play button lit,
    // and the time running.
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the song's sound"));
    ASSERT_TRUE(WaitChecked(kPlay, true, "the play button lit"));
    EXPECT_TRUE(WaitChecked(kStop, false, "the stop button out"));
    std::string time = Time();
    ASSERT_TRUE(WaitUntil([&] { return Time() != time && !LabelText(kSeconds).empty(); }, kStepBound,
                          "the time label advancing"))
        << time;

    // Pause: the pause button lights, the play button goes out, the time stands.
    ASSERT_TRUE(Click(kPause));
    ASSERT_TRUE(WaitChecked(kPause, true, "the pause button lit"));
    EXPECT_TRUE(WaitChecked(kPlay, false, "the play button out"));
    time = Time();
    EXPECT_FALSE(WaitUntil([&] { return Time() != time; }, Bound{1500}, "the time moving while paused"))
        << time << " became " << Time();

    // Pause again resumes: the time runs on from where it stood.
    ASSERT_TRUE(Click(kPause));
    ASSERT_TRUE(WaitChecked(kPlay, true, "the play button lit again"));
    EXPECT_TRUE(WaitChecked(kPause, false, "the pause button out"));
    ASSERT_TRUE(WaitUntil([&] { return Time() != time; }, kStepBound, "the time running after the pause"));

    // Stop: the stop button lights and the time labels empty; no sound follows.
    ASSERT_TRUE(Click(kStop));
    ASSERT_TRUE(WaitChecked(kStop, true, "the stop button lit"));
    ASSERT_TRUE(WaitUntil([&] { return Time().empty(); }, kStepBound, "the time labels cleared")) << Time();
    EXPECT_TRUE(WaitChecked(kPlay, false, "the play button out after stop"));

    // Play starts the song again from its beginning: more sound, time from 0.
    const std::uintmax_t stoppedAt = Captured();
    ASSERT_TRUE(Click(kPlay));
    ASSERT_TRUE(WaitChecked(kPlay, true, "the play button lit after play"));
    ASSERT_TRUE(WaitUntil([&] { return Captured() > stoppedAt + 44100; }, kStepBound, "sound after play"));
    ASSERT_TRUE(
        WaitUntil([&] { return LabelText(kMinutes) == " 00 :"; }, kStepBound, "the time from the start"))
        << Time();

    // A resting pointer shows the button's hint as its tool tip.
    ASSERT_TRUE(Hover(kNext));
    const POINT next = Screen(kNext.glyph);
    HWND tip = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            tip = TopWindowOf(first.Pid(), "tooltips_class32");
            return tip && IsWindowVisible(tip);
        },
        kStepBound, "the next button's tool tip"));
    // It stands by the pointer.
    RECT tipRect;
    GetWindowRect(tip, &tipRect);
    EXPECT_LT(std::abs(tipRect.left - next.x), 60) << tipRect.left << " for the pointer at " << next.x;
    EXPECT_LT(std::abs(tipRect.top - next.y), 60) << tipRect.top << " for the pointer at " << next.y;

    // The close button ends the program.
    ASSERT_TRUE(Click(kClose));
    EXPECT_EQ(first.WaitExit(), std::optional<DWORD>(0)) << player_.Events();
}

TEST_F(DefaultSite, TheVolumeAndBalanceBarsShowTheirGrooveAlongTheirChannels) {
    Process& first = player_.StartReady();
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    // The groove runs from the channel's left end to its right end, broken
    // only by the knob (the volume's at the right end, the balance's in the
    // middle), not a short piece at the channel's start.
    for (const Bar& bar : {kVolumeBar, kBalanceBar}) {
        GrooveRun run;
        EXPECT_TRUE(WaitUntil(
            [&] {
                run = Groove(bar);
                return run.count >= bar.width * 2 / 3 && run.first < 16 && run.last >= bar.width - 24;
            },
            kStepBound, "the groove along the bar"))
            << bar.name << ": the groove shows in " << run.count << " of " << bar.width << " columns, from "
            << run.first << " to " << run.last;
    }
    ASSERT_TRUE(Click(kClose));
    EXPECT_EQ(first.WaitExit(), std::optional<DWORD>(0)) << player_.Events();
}

TEST_F(DefaultSite, TheSeekBarFollowsTheSongAndADragSeeks) {
    const std::string song = WinePath((BinaryDir() / "site-face-media" / "long.mp3").string());
    Process& first = player_.StartReady("\"" + song + "\"");
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the song's sound"));

    // The thumb starts at the bar's start and moves on as the song plays (a
    // percent of the three minutes takes under two seconds).
    int start = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            start = ThumbAt();
            return start >= 0;
        },
        kStepBound, "the seek bar's thumb"));
    EXPECT_LT(start, 10);
    ASSERT_TRUE(
        WaitUntil([&] { return ThumbAt() > start + 2; }, kStepBound, "the thumb moving with the song"))
        << ThumbAt();

    // The thumb dragged to three quarters of the bar: the song goes on from
    // there (two minutes and a quarter into it).
    const int at = ThumbAt();
    const POINT bar = Screen(kSeekStart);
    const int target = (kSeekLength - kThumbWidth) * 3 / 4;
    const POINT grab{bar.x + at + kThumbWidth / 2, bar.y};
    ASSERT_TRUE(Xdotool("mousemove " + At(grab) + " mousedown 1"));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(Xdotool("mousemove " + At(POINT{grab.x + (target - at) * step / 4, grab.y})));
    ASSERT_TRUE(Xdotool("mouseup 1 mousemove " + At(Screen(kRest))));
    ASSERT_TRUE(WaitUntil([&] { return LabelText(kMinutes) == " 02 :"; }, kStepBound,
                          "the time from the thumb's place"))
        << Time();
    // It plays on from there: the time runs, sound follows, the thumb stays
    // where it was let go and moves on.
    const std::string seeked = Time();
    const std::uintmax_t seekedAt = Captured();
    ASSERT_TRUE(WaitUntil([&] { return Time() != seeked; }, kStepBound, "the time running after the seek"))
        << seeked;
    ASSERT_TRUE(WaitUntil([&] { return Captured() > seekedAt + 44100; }, kStepBound, "sound after the seek"));
    EXPECT_GE(ThumbAt(), target - 4);
    EXPECT_EQ(LabelText(kMinutes), " 02 :");

    ASSERT_TRUE(Click(kClose));
    EXPECT_EQ(first.WaitExit(), std::optional<DWORD>(0)) << player_.Events();
}

TEST_F(DefaultSite, EffectsPageBandDragRaisesTheLowTone) {
    const std::string song = WinePath((BinaryDir() / "site-face-media" / "low44k.mp3").string());
    Process& first = player_.StartReady("\"" + song + "\"");
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the song's sound"));

    // The effects button shows the effects page in the player's window.
    ASSERT_TRUE(Click(kEffects));
    ASSERT_TRUE(WaitUntil([&] { return PageTitle() == "Sound Effects"; }, kStepBound, "the effects page"))
        << PageTitle();
    // The effects and the equalizer on: their buttons light.
    ASSERT_TRUE(Click(kSfxOn));
    ASSERT_TRUE(WaitChecked(kSfxOn, true, "the effects switch lit"));
    ASSERT_TRUE(Click(kEqOn));
    ASSERT_TRUE(WaitChecked(kEqOn, true, "the equalizer switch lit"));
    const std::filesystem::path siteApp = player_ / "SiteApp.ini";
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(siteApp).find("EqualizeEnable=1") != std::string::npos; },
                          kStepBound, "the equalizer on in SiteApp.ini"));

    // Every bar shows its band's level: all flat.
    for (int band = 0; band < 10; ++band)
        EXPECT_TRUE(WaitUntil([&] { return std::abs(BandLevel(band) - 50) <= 2; }, kStepBound, "a flat band"))
            << "band " << band + 1 << " shows " << BandLevel(band);

    // What plays before the drag: the low tone at its own level.
    const auto before = DropSilentFrames(ReadPcm(CaptureFile()));
    ASSERT_GT(before.size(), 2u * 44100u);
    const double flat = ToneLevel(before, 100, before.size() / 2 - 22050, 22050);

    // The first band's knob dragged to the top of its bar; the mouse button
    // goes up even when a step fails.
    struct Release {
        ~Release() { (void)Xdotool("mouseup 1"); }
    };
    {
        Release release;
        ASSERT_TRUE(Xdotool("mousemove " + At(Screen(kBand1Knob)) + " mousedown 1"));
        for (int y : {90, 70, 50, kBand1Top.y})
            ASSERT_TRUE(Xdotool("mousemove " + At(Screen(Spot{kBand1Knob.x, y}))));
    }
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(siteApp).find("EqualizeBand1=100") != std::string::npos; },
                          kStepBound, "the band saved at its top"))
        << ReadAll(siteApp);
    // The bands are linked in the default site: the neighbours followed by
    // 80, 40, 10 and 3 percent of the move, in the file and on their bars.
    const int linked[10] = {100, 90, 70, 55, 51, 50, 50, 50, 50, 50};
    const std::string saved = ReadAll(siteApp);
    for (int band = 0; band < 10; ++band) {
        const std::string key = "EqualizeBand" + std::to_string(band + 1) + "=";
        const std::size_t at = saved.find(key);
        ASSERT_NE(at, std::string::npos) << key << " in " << saved;
        EXPECT_EQ(std::atoi(saved.c_str() + at + key.size()), linked[band]) << key;
        EXPECT_TRUE(WaitUntil([&] { return std::abs(BandLevel(band) - linked[band]) <= 2; }, kStepBound,
                              "a band's bar at its level"))
            << "band " << band + 1 << " shows " << BandLevel(band) << " for " << linked[band];
    }

    // The sound that follows has the low tone raised. What was on its way
    // when the band moved is passed over: the level is taken two seconds past
    // what had been played once the band was saved.
    const std::size_t from = DropSilentFrames(ReadPcm(CaptureFile())).size() / 2 + 2 * 44100;
    std::vector<std::int16_t> after;
    ASSERT_TRUE(WaitUntil(
        [&] {
            after = DropSilentFrames(ReadPcm(CaptureFile()));
            return after.size() / 2 > from + 22050;
        },
        kStepBound, "sound after the drag"));
    const double raised = ToneLevel(after, 100, from, 22050);
    // (The first band at its top doubles what lies low in it, 6 dB at 100 Hz;
    // unchanged sound stays within 0.5 dB.)
    EXPECT_GT(20 * std::log10(raised / flat), 4.0) << flat << " became " << raised;

    // Back to the player, which the close button ends.
    ASSERT_TRUE(Click(kBack));
    ASSERT_TRUE(WaitUntil([&] { return PageTitle() == "ZUL Player"; }, kStepBound, "the player's page"))
        << PageTitle();
    ASSERT_TRUE(Click(kClose));
    EXPECT_EQ(first.WaitExit(), std::optional<DWORD>(0)) << player_.Events();
}

TEST_F(DefaultSite, ThePlayListPageGrowsFromItsSizerAndKeepsItsSize) {
    Process* first = &player_.StartReady();
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    auto size = [&] {
        RECT r{};
        GetWindowRect(page_, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    ASSERT_TRUE(Click(kPlayList));
    ASSERT_TRUE(WaitUntil([&] { return PageTitle() == "Play List"; }, kStepBound, "the play list page"))
        << PageTitle();
    ASSERT_TRUE(WaitUntil([&] { return size().cx == kListWidth && size().cy == kListHeight; }, kStepBound,
                          "the page at its size"))
        << size().cx << "x" << size().cy;

    // The sizer dragged 120 right and 80 down, as a hand does: the pointer
    // rests on it (two moves) before the button goes down. The button goes up
    // even when a step fails. A drag whose press the page had not yet taken
    // as one on the sizer is made again from where the corner stands.
    const int grow[2] = {120, 80};
    const int width = kListWidth + grow[0], height = kListHeight + grow[1];
    auto dragSizer = [&]() -> ::testing::AssertionResult {
        struct Release {
            ~Release() { (void)Xdotool("mouseup 1"); }
        } release;
        const SIZE now = size();
        const POINT grab =
            Screen(Spot{kListSizer.x + now.cx - kListWidth, kListSizer.y + now.cy - kListHeight});
        for (int dx : {1, 0})
            if (auto moved = Xdotool("mousemove " + At(grab, dx)); !moved) return moved;
        if (auto pressed = Xdotool("mousedown 1"); !pressed) return pressed;
        for (int step = 1; step <= 4; ++step) {
            const POINT to{grab.x + (width - now.cx) * step / 4, grab.y + (height - now.cy) * step / 4};
            if (auto moved = Xdotool("mousemove " + At(to)); !moved) return moved;
        }
        return ::testing::AssertionSuccess();
    };
    bool grown = false;
    for (int attempt = 0; attempt < 3 && !grown; ++attempt) {
        ASSERT_TRUE(dragSizer());
        grown = WaitUntil([&] { return size().cx == width && size().cy == height; }, Bound{5000},
                          "the page at its new size");
    }
    ASSERT_TRUE(grown) << size().cx << "x" << size().cy;

    // The window's shape grew both ways: points near its new right and bottom
    // edges and its new corner lie in it; the rounded corners stay cut. (The
    // shape follows the size within the same drag's end.)
    auto shapeHolds = [&](std::string& box) {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        bool holds = GetWindowRgn(page_, rgn) != ERROR;
        RECT b{};
        GetRgnBox(rgn, &b);
        box = std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) + "," +
              std::to_string(b.bottom);
        for (Spot in : {Spot{width - 4, height / 2}, Spot{width / 2, height - 4},
                        Spot{width - 20, height - 20}, Spot{kListWidth + 10, kListHeight + 10}})
            holds = holds && PtInRegion(rgn, in.x, in.y);
        holds = holds && !PtInRegion(rgn, 1, 1) && !PtInRegion(rgn, width - 2, height - 2);
        DeleteObject(rgn);
        return holds;
    };
    std::string box;
    EXPECT_TRUE(WaitUntil([&] { return shapeHolds(box); }, kStepBound, "the shape at the new size")) << box;
    // The sizer stands in the new corner.
    EXPECT_TRUE(WaitUntil(
        [&] {
            HWND corner = ChildWindowFromPointEx(page_, POINT{kListSizer.x + grow[0], kListSizer.y + grow[1]},
                                                 CWP_SKIPINVISIBLE);
            return corner && corner != page_;
        },
        kStepBound, "the sizer in the new corner"));

    // The buttons kept to the right edge: the close button, where it now
    // stands, ends the program, which keeps the page's new size.
    const Button moved{{kListClose.glyph.x + grow[0], kListClose.glyph.y},
                       {kListClose.rim.x + grow[0], kListClose.rim.y}};
    ASSERT_TRUE(Click(moved));
    EXPECT_EQ(first->WaitExit(), std::optional<DWORD>(0)) << player_.Events();
    const std::string desc = ReadAll(player_ / "SiteDesc.ini");
    const std::string caption =
        "," + std::to_string(width) + "," + std::to_string(height) + ",0,2,Play List,";
    EXPECT_NE(desc.find(caption), std::string::npos) << desc;

    // Started again, the play list page comes at that size with that shape.
    first = &player_.StartReady();
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    // (It opens at the page it closed at, or at the player's page.)
    ASSERT_TRUE(WaitUntil([&] { return PageTitle() == "ZUL Player" || PageTitle() == "Play List"; },
                          kStepBound, "a page of the site"))
        << PageTitle();
    if (PageTitle() == "ZUL Player") {
        ASSERT_TRUE(Click(kPlayList));
    }
    ASSERT_TRUE(WaitUntil([&] { return PageTitle() == "Play List"; }, kStepBound, "the play list page again"))
        << PageTitle();
    ASSERT_TRUE(WaitUntil([&] { return size().cx == width && size().cy == height; }, kStepBound,
                          "the page at the size it kept"))
        << size().cx << "x" << size().cy;
    EXPECT_TRUE(WaitUntil([&] { return shapeHolds(box); }, kStepBound, "the shape it kept")) << box;
    ASSERT_TRUE(Click(moved));
    EXPECT_EQ(first->WaitExit(), std::optional<DWORD>(0)) << player_.Events();
}

TEST_F(DefaultSite, PlayListPageShowsTheLibraryTree) {
    // A list of the user's library, as the program keeps it.
    const std::filesystem::path lists = player_ / "Lists";
    WriteFile(lists / "dirinfo.di", "[List]\r\n1=Evening Songs\r\n");
    WriteFile(lists / "Evening Songs", "[List]\r\n1=First Song\r\n2=Second Song\r\n[First Song]\r\n"
                                       "Path=c:\\first.mp3\r\n[Second Song]\r\nPath=c:\\second.mp3\r\n");
    Process& first = player_.StartReady();
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    ASSERT_TRUE(Click(kPlayList));
    ASSERT_TRUE(WaitUntil([&] { return PageTitle() == "Play List"; }, kStepBound, "the play list page"))
        << PageTitle();

    // The pane fills the page's panel under the caption bar.
    HWND treeWindow = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            treeWindow = FindChildOfClass(page_, "SysTreeView32");
            return treeWindow && IsWindowVisible(treeWindow);
        },
        kStepBound, "the library tree on the page"));
    RECT pageRect, treeRect;
    GetWindowRect(page_, &pageRect);
    GetWindowRect(treeWindow, &treeRect);
    EXPECT_GE(treeRect.top - pageRect.top, 36) << "under the caption bar";
    EXPECT_GE(treeRect.right - treeRect.left, 120) << "wide enough to read";
    EXPECT_GE(treeRect.bottom - treeRect.top, 150);
    EXPECT_LE(treeRect.bottom, pageRect.bottom);
    HWND listWindow = FindChildOfClass(page_, "SysListView32");
    ASSERT_NE(listWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(listWindow)) << "the element list beside the tree";

    RemoteTreeView tree(treeWindow);
    ASSERT_TRUE(tree.Usable());
    ASSERT_EQ(tree.Texts(nullptr), (std::vector<std::string>{"Root List", "Network"}));
    const HTREEITEM root = tree.Children(nullptr).front();
    HTREEITEM songs = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            songs = tree.Child(root, "Evening Songs");
            return songs != nullptr;
        },
        kStepBound, "the user's list under the library root"));
    EXPECT_FALSE(tree.Expanded(songs));

    // Clicked and opened with the arrow key, the list shows its elements.
    ASSERT_TRUE(Xdotool("mousemove " + tree.At(songs) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return tree.Selected() == songs; }, kStepBound, "the list selected"));
    ASSERT_TRUE(Xdotool("key Right"));
    ASSERT_TRUE(WaitUntil([&] { return tree.Expanded(songs); }, kStepBound, "the list expanded"));
    EXPECT_EQ(tree.Texts(songs), (std::vector<std::string>{"First Song", "Second Song"}));

    // The look's pictures show on the dark panel, left of each node's text:
    // the folder picture (the site's rim blue), the collapse box's glyph of
    // the open library root and the element's note (the buttons' light glyph
    // colour, which no text of the tree has).
    auto pointsNear = [&](HTREEITEM item, COLORREF colour, int tolerance) {
        const std::optional<RECT> text = tree.ScreenRect(item);
        RECT view;
        GetWindowRect(treeWindow, &view);
        if (!text) return -1;
        HDC dc = GetDC(nullptr);
        int n = 0;
        for (int y = text->top; y < text->bottom; ++y)
            for (int x = view.left; x < text->left; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                n += std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
                     std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
                     std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance;
            }
        ReleaseDC(nullptr, dc);
        return n;
    };
    const HTREEITEM firstSong = tree.Child(songs, "First Song");
    ASSERT_NE(firstSong, nullptr);
    constexpr COLORREF kFolder = RGB(96, 132, 160), kGlyph = RGB(214, 226, 234);
    int folder = 0, minus = 0, note = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            folder = pointsNear(root, kFolder, 10);
            minus = pointsNear(root, kGlyph, 16);
            note = pointsNear(firstSong, kGlyph, 16);
            return folder >= 20 && minus >= 3 && note >= 6;
        },
        kStepBound, "the node pictures on the panel"))
        << "folder " << folder << ", minus " << minus << ", note " << note;

    ASSERT_TRUE(player_.Close(first).has_value());
}

// The buttons of the playlist pane's tool bar on a page.
BOOL CALLBACK CollectToolButton(HWND w, LPARAM p) {
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) == "TPListToolButton") reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}
std::vector<HWND> ToolButtons(HWND page) {
    std::vector<HWND> out;
    EnumChildWindows(page, CollectToolButton, reinterpret_cast<LPARAM>(&out));
    return out;
}

// The pixels of a window's rectangle on the screen that match a test.
template <class Test> int CountOnScreen(HWND w, Test test) {
    RECT r;
    GetWindowRect(w, &r);
    HDC dc = GetDC(nullptr);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += test(GetPixel(dc, x, y), GetPixel(dc, r.left, r.top)) ? 1 : 0;
    ReleaseDC(nullptr, dc);
    return n;
}

// The play list page's tool bar: every button shows its picture from the
// program's own collection over the page's panel, and the continuous-play
// button, clicked, turns the player's loop on and off, which its picture shows.
TEST_F(DefaultSite, PlayListPageToolBarShowsItsButtonsAndRunsThem) {
    Process& first = player_.StartReady();
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    ASSERT_TRUE(Click(kPlayList));
    ASSERT_TRUE(WaitUntil([&] { return PageTitle() == "Play List"; }, kStepBound, "the play list page"))
        << PageTitle();

    std::vector<HWND> buttons;
    ASSERT_TRUE(WaitUntil(
        [&] {
            buttons = ToolButtons(page_);
            return buttons.size() == 18 && std::all_of(buttons.begin(), buttons.end(),
                                                       [](HWND b) { return IsWindowVisible(b) != FALSE; });
        },
        kStepBound, "the tool bar's eighteen buttons"))
        << buttons.size();
    RECT pageRect;
    GetWindowRect(page_, &pageRect);
    HWND loop = nullptr;
    for (HWND b : buttons) {
        RECT r;
        GetWindowRect(b, &r);
        EXPECT_GE(r.top - pageRect.top, 36) << "under the caption bar";
        EXPECT_LE(r.right, pageRect.right);
        char text[32] = "";
        GetWindowTextA(b, text, sizeof text);
        if (std::string(text) == "Continious play") loop = b;
    }
    ASSERT_NE(loop, nullptr);
    // Each glyph stands out from the panel the button shows at its corner.
    auto differs = [](COLORREF c, COLORREF corner) { return c != corner; };
    for (HWND b : buttons) {
        char text[32] = "";
        GetWindowTextA(b, text, sizeof text);
        int drawn = 0;
        EXPECT_TRUE(WaitUntil([&] { return (drawn = CountOnScreen(b, differs)) >= 30; }, kStepBound,
                              "the button's glyph"))
            << text << ": " << drawn;
    }

    // Continuous play: its picture is lit while the player's loop is on.
    auto lit = [&] {
        return CountOnScreen(loop, [](COLORREF c, COLORREF) { return LooksChecked(c); }) >= 20;
    };
    const bool wasOn = lit();
    RECT r;
    GetWindowRect(loop, &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    for (bool on : {!wasOn, wasOn}) {
        ASSERT_TRUE(Xdotool("mousemove " + At(middle, 1)));
        ASSERT_TRUE(Xdotool("mousemove " + At(middle) + " click 1"));
        ASSERT_TRUE(WaitUntil([&] { return lit() == on; }, kStepBound, "the loop's picture")) << on;
        // The next press is a click of its own, not the second of a double click.
        Sleep(GetDoubleClickTime() + 100);
    }

    ASSERT_TRUE(player_.Close(first).has_value());
}

// A skinned scroll bar of a covered view: the TUniScroll window along the
// view's right edge (vertical) or its bottom edge; null while there is none.
struct BarSearch {
    RECT viewRect;
    bool vertical;
    HWND found;
};
BOOL CALLBACK MatchBar(HWND w, LPARAM p) {
    auto& search = *reinterpret_cast<BarSearch*>(p);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    RECT r;
    GetWindowRect(w, &r);
    const RECT& v = search.viewRect;
    const bool along = search.vertical ? r.right == v.right && r.top == v.top && r.bottom - r.top > 40
                                       : r.bottom == v.bottom && r.left == v.left && r.right - r.left > 40;
    if (std::string(cls) == "TUniScroll" && IsWindowVisible(w) && along) {
        search.found = w;
        return FALSE;
    }
    return TRUE;
}
HWND SkinnedBarOf(HWND page, HWND view, bool vertical) {
    BarSearch s{{}, vertical, nullptr};
    GetWindowRect(view, &s.viewRect);
    EnumChildWindows(page, MatchBar, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The default site's scroll bars: 12 pixels thick, an arrow 12 long at each
// end, a knob 24 long.
constexpr int kBarThickness = 12, kBarArrow = 12, kBarKnob = 24;

// A skinned bar read from the screen and moved by the pointer, along its length.
struct SkinnedBar {
    HWND bar;
    bool vertical;
    // The screen point `along` pixels from the bar's start (from its end when negative), on its middle line.
    [[nodiscard]] POINT At(int along) const {
        RECT r;
        GetWindowRect(bar, &r);
        if (vertical) return {r.left + kBarThickness / 2, along >= 0 ? r.top + along : r.bottom + along};
        return {along >= 0 ? r.left + along : r.right + along, r.top + kBarThickness / 2};
    }
    [[nodiscard]] int Thickness() const {
        RECT r;
        GetWindowRect(bar, &r);
        return vertical ? r.right - r.left : r.bottom - r.top;
    }
    // The knob's window: the one child that is not a part picture's image.
    [[nodiscard]] std::optional<RECT> Knob() const {
        for (HWND w = FindWindowExA(bar, nullptr, nullptr, nullptr); w;
             w = FindWindowExA(bar, w, nullptr, nullptr)) {
            char cls[32] = "";
            GetClassNameA(w, cls, sizeof cls);
            RECT k;
            GetWindowRect(w, &k);
            if (std::string(cls) != "TImage" && (vertical ? k.bottom - k.top : k.right - k.left) == kBarKnob)
                return k;
        }
        return std::nullopt;
    }
};

std::string XY(POINT p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Drags a bar's knob from where it is to past the bar's end.
::testing::AssertionResult DragToEnd(const SkinnedBar& bar) {
    std::optional<RECT> k;
    if (!WaitUntil([&] { return (k = bar.Knob()).has_value(); }, kStepBound, "the knob's window"))
        return ::testing::AssertionFailure() << "no knob";
    const POINT grab{(k->left + k->right) / 2, (k->top + k->bottom) / 2};
    const POINT end = bar.At(-1);
    const POINT past{bar.vertical ? grab.x : end.x + 20, bar.vertical ? end.y + 20 : grab.y};
    const POINT half{(grab.x + past.x) / 2, (grab.y + past.y) / 2};
    if (auto r = Xdotool("mousemove " + XY(grab) + " mousedown 1"); !r) return r;
    if (auto r = Xdotool("mousemove " + XY(half)); !r) return r;
    return Xdotool("mousemove " + XY(past) + " mouseup 1");
}

// A list longer than the views show.
constexpr int kElements = 60;

// The play list page with the library's one long list opened in the element
// list: its elements and the row that leads back up, in columns that scroll
// sideways by the list's bar along its bottom.
class DefaultSiteLongList : public DefaultSite {
  protected:
    void WriteLongList() {
        std::string list = "[List]\r\n", entries;
        for (int i = 1; i <= kElements; ++i) {
            const std::string name = "Song " + std::to_string(i);
            list += std::to_string(i) + "=" + name + "\r\n";
            entries += "[" + name + "]\r\nPath=c:\\song" + std::to_string(i) + ".mp3\r\n";
        }
        const std::filesystem::path lists = player_ / "Lists";
        WriteFile(lists / "dirinfo.di", "[List]\r\n1=Long List\r\n");
        WriteFile(lists / "Long List", list + entries);
    }
    // Starts the player, opens the play list page and, in its element list,
    // the long list (a click on its row, Enter).
    ::testing::AssertionResult OpenLongList() {
        WriteLongList();
        first_ = &player_.StartReady();
        if (auto r = player_.WaitWindow("SiteMainWindow", page_, true); !r) return r;
        if (auto r = Click(kPlayList); !r) return r;
        if (auto r = WaitUntil(
                [&] {
                    listWindow = FindChildOfClass(page_, "SysListView32");
                    treeWindow = FindChildOfClass(page_, "SysTreeView32");
                    return listWindow && IsWindowVisible(listWindow) && treeWindow &&
                           IsWindowVisible(treeWindow);
                },
                kStepBound, "the pane's views on the page");
            !r)
            return r;
        if (auto r = WaitUntil([&] { return Count() == 1; }, kStepBound, "the library root's entry"); !r)
            return r;
        RECT listRect;
        GetWindowRect(listWindow, &listRect);
        if (auto r = Xdotool("mousemove " + XY(POINT{listRect.left + 20, listRect.top + 8}) + " click 1"); !r)
            return r;
        if (auto r = Xdotool("key Return"); !r) return r;
        return WaitUntil([&] { return Count() == kElements + 1; }, kStepBound, "the list's elements shown");
    }
    [[nodiscard]] int Count() const {
        return static_cast<int>(SendMessageA(listWindow, LVM_GETITEMCOUNT, 0, 0));
    }
    // Waits until the screen shows about this colour at p.
    static ::testing::AssertionResult Looks(POINT p, int red, int green, int blue) {
        return WaitUntil([&] { return Near(PixelAt(p), red, green, blue); }, kStepBound, "the bar's colour");
    }

    HWND listWindow = nullptr, treeWindow = nullptr;
    Process* first_ = nullptr;
};

// The bars' colours: the arrows' glyphs, the knob's face and the groove.
constexpr COLORREF kBarGlyph = RGB(214, 226, 234), kKnobFace = RGB(140, 176, 198), kGroove = RGB(26, 44, 58);

TEST_F(DefaultSiteLongList, PlayListViewsScrollByTheirSkinnedBars) {
    ASSERT_TRUE(OpenLongList()) << Count();
    auto looks = [](POINT p, COLORREF c) { return Looks(p, GetRValue(c), GetGValue(c), GetBValue(c)); };
    auto glyph = [&](POINT p) { return looks(p, kBarGlyph); };
    auto knobFace = [&](POINT p) { return looks(p, kKnobFace); };
    auto groove = [&](POINT p) { return looks(p, kGroove); };
    auto dragToEnd = DragToEnd;
    const int rows = kElements + 1;
    Process& first = *first_;
    auto topRow = [&] { return static_cast<int>(SendMessageA(listWindow, LVM_GETTOPINDEX, 0, 0)); };
    const int perPage = static_cast<int>(SendMessageA(listWindow, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, rows);
    EXPECT_EQ(topRow(), 0);

    SkinnedBar listBar{nullptr, false};
    ASSERT_TRUE(WaitUntil([&] { return (listBar.bar = SkinnedBarOf(page_, listWindow, false)) != nullptr; },
                          kStepBound, "the element list's bar"));
    // The bar takes its skin's thickness a moment after it shows.
    EXPECT_TRUE(WaitUntil([&] { return listBar.Thickness() == kBarThickness; }, kStepBound,
                          "the element list's bar at its skin's thickness"))
        << listBar.Thickness();
    EXPECT_TRUE(WaitUntil([&] { return glyph(listBar.At(kBarArrow / 2)); }, kStepBound, "the left arrow"));
    EXPECT_TRUE(knobFace(listBar.At(kBarArrow + 5))) << "knob at the start";
    EXPECT_TRUE(groove(listBar.At(kBarArrow + kBarKnob + 8))) << "groove";
    EXPECT_TRUE(glyph(listBar.At(-kBarArrow / 2))) << "right arrow";

    // The right arrow scrolls by a column (the page holds the columns that
    // show whole: one here).
    ASSERT_TRUE(Xdotool("mousemove " + XY(listBar.At(-kBarArrow / 2)) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return topRow() > 0; }, kStepBound, "the list a column on")) << topRow();
    EXPECT_LE(topRow(), perPage) << "a click, one column";
    // The knob dragged to the end shows the last column whole: the first
    // column shown is less than two pages from the end.
    ASSERT_TRUE(dragToEnd(listBar));
    EXPECT_TRUE(
        WaitUntil([&] { return topRow() + 2 * perPage > rows; }, kStepBound, "the last elements shown"))
        << topRow();
    EXPECT_TRUE(knobFace(listBar.At(-kBarArrow - kBarKnob + 5))) << "knob at the end";
    EXPECT_TRUE(groove(listBar.At(kBarArrow + 5))) << "groove where the knob was";

    // The tree, with the list opened in it, grows taller than it shows: its
    // bar stands along its right edge.
    RemoteTreeView tree(treeWindow);
    ASSERT_TRUE(tree.Usable());
    const HTREEITEM root = tree.Children(nullptr).front();
    HTREEITEM songs = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (songs = tree.Child(root, "Long List")) != nullptr; }, kStepBound,
                          "the list in the tree"));
    ASSERT_TRUE(Xdotool("mousemove " + tree.At(songs) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return tree.Selected() == songs; }, kStepBound, "the list selected"));
    ASSERT_TRUE(Xdotool("key Right"));
    ASSERT_TRUE(WaitUntil([&] { return tree.Expanded(songs); }, kStepBound, "the list expanded"));
    // The rows shown: the root, the list, its elements and the network.
    const int treeRows = kElements + 3;
    auto firstShown = [&] {
        const auto top =
            reinterpret_cast<HTREEITEM>(SendMessageA(treeWindow, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
        int i = 0;
        for (HTREEITEM it = root; it && it != top; ++i)
            it = reinterpret_cast<HTREEITEM>(
                SendMessageA(treeWindow, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(it)));
        return i;
    };
    const int treePage = static_cast<int>(SendMessageA(treeWindow, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_LT(treePage, treeRows);
    SkinnedBar treeBar{nullptr, true};
    ASSERT_TRUE(WaitUntil([&] { return (treeBar.bar = SkinnedBarOf(page_, treeWindow, true)) != nullptr; },
                          kStepBound, "the tree's bar"));
    EXPECT_TRUE(WaitUntil([&] { return treeBar.Thickness() == kBarThickness; }, kStepBound,
                          "the tree's bar at its skin's thickness"))
        << treeBar.Thickness();
    EXPECT_TRUE(WaitUntil([&] { return glyph(treeBar.At(kBarArrow / 2)); }, kStepBound, "the up arrow"));
    EXPECT_TRUE(glyph(treeBar.At(-kBarArrow / 2))) << "down arrow";
    EXPECT_TRUE(groove(treeBar.At(-kBarArrow - 5))) << "groove at the end";
    const int before = firstShown();
    ASSERT_TRUE(Xdotool("mousemove " + XY(treeBar.At(-kBarArrow / 2)) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return firstShown() > before; }, kStepBound, "the tree a row down"))
        << before;
    ASSERT_TRUE(dragToEnd(treeBar));
    EXPECT_TRUE(
        WaitUntil([&] { return firstShown() + treePage >= treeRows; }, kStepBound, "the tree's last rows"))
        << firstShown();
    EXPECT_TRUE(knobFace(treeBar.At(-kBarArrow - kBarKnob + 5))) << "knob at the end";

    ASSERT_TRUE(player_.Close(first).has_value());
}

// The colour of a picture file at a point (CLR_INVALID when it cannot be read).
COLORREF PictureAt(const std::filesystem::path& file, POINT p) {
    HANDLE picture = LoadImageW(nullptr, file.wstring().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!picture) return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return c;
}

// With a look whose scroll bars are see-through, the element list's bar shows
// its colours three quarters strong over the page's panel under it, where the
// knob stands after a drag as where it stood before.
TEST_F(DefaultSiteLongList, SeeThroughBarsShowThePanelUnderThem) {
    const std::filesystem::path pictures = player_ / "Pictures" / "Default" / "PlayList";
    std::ifstream in(pictures / "TreeList.ini", std::ios::binary);
    std::string look((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_NE(look.find("ScrollBarTransparent=0"), std::string::npos);
    for (std::size_t at; (at = look.find("ScrollBarTransparent=0")) != std::string::npos;)
        look.replace(at, std::string("ScrollBarTransparent=0").size(), "ScrollBarTransparent=1");
    WriteFile(pictures / "TreeList.ini", look);
    ASSERT_TRUE(OpenLongList()) << Count();

    SkinnedBar bar{nullptr, false};
    ASSERT_TRUE(WaitUntil([&] { return (bar.bar = SkinnedBarOf(page_, listWindow, false)) != nullptr; },
                          kStepBound, "the element list's bar"));
    // The points below are read from the bar's window: it takes its skin's
    // thickness, and so its place along the list's bottom, a moment after it shows.
    ASSERT_TRUE(WaitUntil([&] { return bar.Thickness() == kBarThickness; }, kStepBound,
                          "the element list's bar at its skin's thickness"))
        << bar.Thickness();
    // What the bar shows at a screen point: its own colour over the page's
    // picture at that point (the panel), 3 to 1.
    auto seeThrough = [&](POINT p, COLORREF own) {
        RECT page;
        GetWindowRect(page_, &page);
        const COLORREF under = PictureAt(pictures / "back.bmp", POINT{p.x - page.left, p.y - page.top});
        auto mix = [](int o, int u) { return (3 * o + u) / 4; };
        return Looks(p, mix(GetRValue(own), GetRValue(under)), mix(GetGValue(own), GetGValue(under)),
                     mix(GetBValue(own), GetBValue(under)));
    };
    auto solid = [](POINT p, COLORREF c) {
        return Near(PixelAt(p), GetRValue(c), GetGValue(c), GetBValue(c));
    };
    const POINT leftGlyph = bar.At(kBarArrow / 2), rightGlyph = bar.At(-kBarArrow / 2);
    const POINT knobStart = bar.At(kBarArrow + 5), knobEnd = bar.At(-kBarArrow - kBarKnob + 5);
    EXPECT_TRUE(seeThrough(leftGlyph, kBarGlyph)) << "left arrow";
    EXPECT_FALSE(solid(leftGlyph, kBarGlyph));
    EXPECT_TRUE(seeThrough(rightGlyph, kBarGlyph)) << "right arrow";
    EXPECT_TRUE(seeThrough(knobStart, kKnobFace)) << "knob at the start";
    EXPECT_FALSE(solid(knobStart, kKnobFace));

    ASSERT_TRUE(DragToEnd(bar));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(listWindow, LVM_GETTOPINDEX, 0, 0) > 0; }, kStepBound,
                          "the list scrolled"));
    EXPECT_TRUE(seeThrough(knobEnd, kKnobFace)) << "knob at the end";
    EXPECT_TRUE(seeThrough(knobStart, kGroove)) << "groove where the knob was";
    EXPECT_TRUE(seeThrough(leftGlyph, kBarGlyph)) << "left arrow after the drag";

    ASSERT_TRUE(player_.Close(*first_).has_value());
}

} // namespace
