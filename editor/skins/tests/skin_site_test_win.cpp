// ZULPlayer dressed in a Winamp 2 skin, installed as a user gets it: the
// skin lies in the program's skin store (a folder or a .zip archive), the
// options choose it for the four classes, and SiteApp.ini selects the
// Winamp pages. The main page, the shade strip (its shade button), the play
// list and the equaliser (their buttons) must each show the skin whole: every
// element held region by region against the window composed from the skin's
// own bitmaps at the published places (testkit/winamp_layout.h), no region
// with more than 1% of its pixels off; a restart keeps the skin. Besides
// three third-party skins (Debian's with balance.bmp and a volume.bmp without
// thumb rows, the other two without balance.bmp), two made from them with
// bitmaps cut short or left out (no balance.bmp, a volume.bmp without its
// thumb rows, a main.bmp of 100 rows) show the format's fallbacks. The menu
// buttons open the page's menu and the presets button the effect presets. A
// skin of the test's own that holds only main.bmp wears the base collection's
// pictures everywhere else.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/sound.h"
#include "testkit/winamp_layout.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/util/pic_collection.h"
#include "core/util/screen_test_win.h"
#include "editor/skins/tests/skin_test_util.h"
#include "platform/picture/bmp_codec.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;
using zul::pic::Bitmap;
using namespace zul::skins::testing;
namespace winamp = zul::testkit::winamp;

// The share of a region's pixels that may differ from the composed window.
constexpr double kRegionBound = 0.01;
// The player's volume is the sound mixer's: none under the test's Wine (0),
// full (100) where the mixer starts so.
constexpr int kStartVolumes[] = {0, 100};
// The effect settings start with the preamplifier at its lowest level.
constexpr int kStartPreamp = 0;

// The screen's pixels of the window's rectangle (its top-left corner first).
Bitmap Grab(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) return Bitmap();
    return zul::testing::Screen(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A block of the page that must show a block of a picture, pixel for pixel.
struct Spot {
    const char* what;
    const Bitmap* source;
    int sx, sy, dx, dy, w, h;
};

// The spots that differ from what the screen shows, with their first wrong pixel.
std::string Mismatches(const Bitmap& shot, const std::vector<Spot>& spots) {
    std::ostringstream out;
    for (const Spot& s : spots) {
        for (int y = 0; y < s.h; ++y) {
            int x = 0;
            for (; x < s.w; ++x) {
                const int px = s.dx + x, py = s.dy + y;
                if (!shot.Contains(px, py) || !s.source->Contains(s.sx + x, s.sy + y) ||
                    !(shot.Pixel(px, py) == s.source->Pixel(s.sx + x, s.sy + y)))
                    break;
            }
            if (x < s.w) {
                out << s.what << " at " << s.dx + x << "," << s.dy + y << "; ";
                break;
            }
        }
    }
    return out.str();
}

struct SkinCase {
    const char* name;
    const char* packing; // "" a folder, ".zip" an archive; "own": the test's own main.bmp only
};
void PrintTo(const SkinCase& c, std::ostream* os) {
    *os << c.name << (*c.packing ? c.packing : " folder");
}

class SkinSiteBase : public ::testing::Test {
  protected:
    // Puts the skin in the store and chooses it for the four Winamp pages.
    void Install(const SkinCase& c) {
        ASSERT_TRUE(player_.Installed());
        const fs::path store = player_ / "Data" / "WinAmp" / "Skins";
        fs::create_directories(store);
        if (std::string(c.packing) == "own") {
            // A skin of our own: main.bmp only, a pattern of three colours.
            Bitmap main(275, 116);
            for (int y = 0; y < 116; ++y)
                for (int x = 0; x < 275; ++x)
                    main.SetPixel(x, y,
                                  {static_cast<std::uint8_t>(40 + x % 3 * 60),
                                   static_cast<std::uint8_t>(90 + y % 5 * 30), 200});
            fs::create_directories(store / c.name);
            const auto bytes = zul::pic::WriteBmp(main);
            WriteFile(store / c.name / "main.bmp", std::string(bytes.begin(), bytes.end()));
            main_ = main;
        } else {
            if (*c.packing)
                fs::copy_file(Artefacts() / (std::string(c.name) + c.packing),
                              store / (std::string(c.name) + c.packing));
            else
                fs::copy(Artefacts() / c.name, store / c.name, fs::copy_options::recursive);
        }
        // The choice, as the options pages store it.
        const std::string options = (player_ / "Options.ini").string();
        const std::string siteApp = (player_ / "SiteApp.ini").string();
        for (const char* cls : {"Interface", "WinShade", "PlayList", "SFX"})
            WritePrivateProfileStringA("DesignSheet", (std::string(cls) + "SkinName").c_str(), c.name,
                                       options.c_str());
        WritePrivateProfileStringA("SiteApp", "InterfacePageName", "Winamp FullMode", siteApp.c_str());
        WritePrivateProfileStringA("SiteApp", "WinShadePageName", "Winamp ShadowMode", siteApp.c_str());
        WritePrivateProfileStringA("SiteApp", "PlayListPageName", "Winamp Playlist", siteApp.c_str());
        WritePrivateProfileStringA("SiteApp", "SFXPageName", "Winamp SFX", siteApp.c_str());
    }

    // The skin of main.bmp alone: main.bmp around the controls, the base
    // collection's pictures for the rest.
    std::vector<Spot> FullSpots() {
        basePlay_ = FromCollection(BaseCollectionPath(), "PlayButton.bmp");
        baseStop_ = FromCollection(BaseCollectionPath(), "StopButton.bmp");
        baseCaption_ = FromCollection(BaseCollectionPath(), "ACaption.bmp");
        return {{"main.bmp above the display", &main_, 0, 14, 0, 14, 275, 8},
                {"main.bmp below the buttons", &main_, 0, 106, 0, 106, 275, 10},
                {"main.bmp left of the display", &main_, 0, 40, 0, 40, 10, 30},
                {"the base play button", &basePlay_, 0, 0, 39, 88, 23, 18},
                {"the base stop button", &baseStop_, 0, 0, 85, 88, 23, 18},
                {"the base title bar", &baseCaption_, 20, 0, 20, 0, 220, 14}};
    }

    // Its play list: the list over black (no pledit.txt), the base collection's frame.
    std::vector<Spot> PlaylistSpots() {
        listBack_ = Bitmap(100, 40);
        baseCorner_ = FromCollection(BaseCollectionPath(), "APlLUCorn.bmp");
        return {{"the list on black", &listBack_, 0, 0, 60, 60, 100, 40},
                {"the base collection's corner", &baseCorner_, 0, 0, 0, 0, 25, 20}};
    }

    // Its equaliser: the base collection's title bar.
    std::vector<Spot> EffectsSpots() {
        baseEqCaption_ = FromCollection(BaseCollectionPath(), "AEqCaption.bmp");
        return {{"the base collection's title bar", &baseEqCaption_, 0, 0, 0, 0, 260, 14}};
    }

    ::testing::AssertionResult WaitShows(const std::vector<Spot>& spots, int width, int height,
                                         const char* what) {
        std::string wrong = "no page window";
        Bitmap last;
        auto shown = WaitUntil(
            [&] {
                if (!player_.WaitWindow("SiteMainWindow", page_, true, Bound{200})) return false;
                RECT r;
                GetWindowRect(page_, &r);
                if (r.right - r.left != width || r.bottom - r.top != height) {
                    wrong = "the page is " + std::to_string(r.right - r.left) + " by " +
                            std::to_string(r.bottom - r.top);
                    return false;
                }
                last = Grab(page_);
                wrong = Mismatches(last, spots);
                return wrong.empty();
            },
            kStepBound, what);
        if (!shown) return shown << ": " << wrong << "(the screen: " << SaveScreen(last) << ")";
        return shown;
    }

    // The screen as last read, beside the test, for whoever looks into a
    // failure (and what it was held against, named "composed_" the same).
    static std::string SaveScreen(const Bitmap& last, const Bitmap* composed = nullptr) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string file = std::string("skin_site_") + info->name() + ".bmp";
        for (char& ch : file)
            if (ch == '/') ch = '_';
        if (!last.Empty()) zul::testing::SaveShot(last, file.c_str());
        if (composed) zul::testing::SaveShot(*composed, ("composed_" + file).c_str());
        return file;
    }

    // Waits until the page window of the size shows the composed window
    // (every region within the bound); one of several composed windows when
    // the page may show either (the equaliser's switch on or off).
    ::testing::AssertionResult WaitComposed(const std::vector<winamp::Composed>& any, const char* what) {
        std::string wrong = "no page window";
        std::size_t nearest = 0;
        Bitmap last;
        auto shown = WaitUntil(
            [&] {
                if (!player_.WaitWindow("SiteMainWindow", page_, true, Bound{200})) return false;
                const Bitmap& want = any.front().picture;
                RECT r;
                GetWindowRect(page_, &r);
                if (r.right - r.left != want.Width() || r.bottom - r.top != want.Height()) {
                    wrong = "the page is " + std::to_string(r.right - r.left) + " by " +
                            std::to_string(r.bottom - r.top);
                    return false;
                }
                last = Grab(page_);
                // Told of a failure: the composed window nearest to the screen.
                int fewest = -1;
                for (std::size_t i = 0; i < any.size(); ++i) {
                    const auto differences = winamp::Compare(last, any[i]);
                    const std::string off = winamp::Outside(differences, kRegionBound);
                    if (off.empty()) return true;
                    const int differing = differences.empty() ? 0 : differences.front().differing;
                    if (fewest < 0 || differing < fewest) {
                        fewest = differing;
                        nearest = i;
                        wrong = off;
                    }
                }
                return false;
            },
            kStepBound, what);
        if (!shown)
            return shown << ": " << wrong << "(the screen: " << SaveScreen(last, &any[nearest].picture)
                         << ")";
        return shown;
    }

    // A click at the page's point, the pointer then parked right of the page,
    // off every window the click may bring (a button under a parked pointer
    // would take the next move for itself).
    ::testing::AssertionResult ClickAt(int x, int y) {
        RECT r;
        GetWindowRect(page_, &r);
        return Xdotool("mousemove " + std::to_string(r.left + x) + " " + std::to_string(r.top + y) +
                       " click 1 mousemove " + std::to_string(r.right + 40) + " " + std::to_string(r.top));
    }

    PlayerProgram player_{"skinsite", BinaryDir() / "installed-program"};
    HWND page_ = nullptr;
    Bitmap main_, listBack_;
    Bitmap basePlay_, baseStop_, baseCaption_, baseCorner_, baseEqCaption_;
};

class SkinSite : public SkinSiteBase, public ::testing::WithParamInterface<SkinCase> {
  protected:
    void SetUp() override { Install(GetParam()); }
};

class OwnSkinSite : public SkinSiteBase {
  protected:
    void SetUp() override { Install({"Bare", "own"}); }
};

class RefugeeSite : public SkinSiteBase {
  protected:
    void SetUp() override { Install({"Refugee", ""}); }

    // A click at the page's point opens the page's menu, which Escape closes.
    ::testing::AssertionResult ClickOpensTheMenu(int x, int y, const char* what) {
        if (auto clicked = ClickAt(x, y); !clicked) return clicked;
        return MenuShownAndClosed(what);
    }

    // The page's menu comes up after a click (`what`); Escape closes it.
    ::testing::AssertionResult MenuShownAndClosed(const char* what) {
        HWND menu = nullptr;
        if (auto shown = player_.WaitWindow("#32768", menu, true); !shown)
            return shown << " (" << what << "); the player's events: " << player_.Events();
        if (auto closed = Xdotool("key Escape"); !closed) return closed;
        return WaitUntil([&] { return !IsWindowVisible(menu); }, kStepBound, "the menu closed");
    }

    // The page's window thread has a window that holds the mouse.
    bool Captured(DWORD thread) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndCapture != nullptr;
    }

    // The pointer rests on the button at `from` (which takes the mouse while
    // the pointer is over it); then, while the player is busy, the user moves
    // to `to`, clicks and moves on. The player takes the whole gesture at
    // once when it gets back to its input.
    ::testing::AssertionResult ClickWhileBusyOpensTheMenu(POINT from, POINT to, const char* what) {
        RECT r;
        GetWindowRect(page_, &r);
        const DWORD thread = GetWindowThreadProcessId(page_, nullptr);
        if (auto rested = Xdotool("mousemove " + std::to_string(r.left + from.x) + " " +
                                  std::to_string(r.top + from.y));
            !rested)
            return rested;
        if (auto held =
                WaitUntil([&] { return Captured(thread); }, kStepBound, "the button under the pointer");
            !held)
            return held;
        HANDLE busy = OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread);
        if (!busy) return ::testing::AssertionFailure() << "the page's thread cannot be held";
        SuspendThread(busy);
        auto clicked = ClickAt(to.x, to.y);
        Sleep(200); // the gesture reaches the player's input while it is held
        ResumeThread(busy);
        CloseHandle(busy);
        if (!clicked) return clicked;
        return MenuShownAndClosed(what);
    }
};

TEST_P(SkinSite, EveryPageWearsTheSkinWholeAndKeepsItAfterARestart) {
    const SkinCase c = GetParam();
    const winamp::SkinFolder skin = winamp::SkinFolder::Read(Artefacts() / c.name);
    std::vector<winamp::Composed> main;
    for (int volume : kStartVolumes)
        main.push_back(winamp::MainWindow(skin, volume));
    Process& first = player_.StartReady();
    ASSERT_TRUE(WaitComposed(main, "the main page in the skin"));
    EXPECT_EQ(ReadAll(player_ / "Pictures" / "WinAmp" / "FullMode" / "Name.txt"), c.name);

    ASSERT_TRUE(ClickAt(258, 7));
    ASSERT_TRUE(WaitComposed({winamp::ShadeStrip(skin)}, "the shade strip in the skin"));
    ASSERT_TRUE(ClickAt(258, 7));
    ASSERT_TRUE(WaitComposed(main, "the main page back from the shade strip"));

    ASSERT_TRUE(ClickAt(253, 64));
    ASSERT_TRUE(WaitComposed({winamp::Playlist(skin, 275, 174)}, "the play list in the skin"));
    ASSERT_TRUE(ClickAt(268, 7));
    ASSERT_TRUE(WaitComposed(main, "the main page back from the play list"));

    ASSERT_TRUE(ClickAt(230, 64));
    ASSERT_TRUE(WaitComposed(
        {winamp::Equalizer(skin, false, kStartPreamp), winamp::Equalizer(skin, true, kStartPreamp)},
        "the equaliser in the skin"));
    ASSERT_TRUE(ClickAt(268, 7));
    ASSERT_TRUE(WaitComposed(main, "the main page back from the equaliser"));

    ASSERT_TRUE(player_.Close(first).has_value());
    (void)player_.StartReady();
    ASSERT_TRUE(WaitComposed(main, "the main page in the skin after a restart"));
}

TEST_F(RefugeeSite, TheSkinsButtonsDoWhatThePlayerHasThemDo) {
    const winamp::SkinFolder skin = winamp::SkinFolder::Read(Artefacts() / "Refugee");
    std::vector<winamp::Composed> main;
    for (int volume : kStartVolumes)
        main.push_back(winamp::MainWindow(skin, volume));
    (void)player_.StartReady();
    ASSERT_TRUE(WaitComposed(main, "the main page"));
    // The title bar's menu button, the clutterbar's O and the shade strip's
    // menu button: the page's menu.
    ASSERT_TRUE(ClickOpensTheMenu(10, 7, "the title bar's menu button"));
    ASSERT_TRUE(ClickOpensTheMenu(13, 28, "the clutterbar's O"));
    // From the play button, while the player is busy.
    ASSERT_TRUE(ClickWhileBusyOpensTheMenu({50, 96}, {10, 7}, "the menu button clicked while busy"));
    ASSERT_TRUE(ClickAt(258, 7));
    ASSERT_TRUE(WaitComposed({winamp::ShadeStrip(skin)}, "the shade strip"));
    ASSERT_TRUE(ClickOpensTheMenu(10, 7, "the shade strip's menu button"));
    ASSERT_TRUE(ClickAt(258, 7));
    ASSERT_TRUE(WaitComposed(main, "the main page back"));
    // The equaliser's presets button: the effect presets.
    ASSERT_TRUE(ClickAt(230, 64));
    ASSERT_TRUE(WaitComposed(
        {winamp::Equalizer(skin, false, kStartPreamp), winamp::Equalizer(skin, true, kStartPreamp)},
        "the equaliser"));
    ASSERT_TRUE(ClickAt(239, 24));
    HWND presets = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TPresetsForm", presets, true))
        << "the presets button opens the effect presets";
    PostMessageA(presets, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(presets); }, kStepBound, "the presets closed"));
}

// Whether the screen's block at (x, y) is the bitmap's block at (sx, sy).
bool Shows(const Bitmap& shot, int x, int y, const Bitmap& source, int sx, int sy, int w, int h) {
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            if (!shot.Contains(x + dx, y + dy) || !source.Contains(sx + dx, sy + dy) ||
                !(shot.Pixel(x + dx, y + dy) == source.Pixel(sx + dx, sy + dy)))
                return false;
    return true;
}

TEST_F(RefugeeSite, WhileASongPlaysTheDisplayShowsItsStateTimeChannelsAndPosition) {
    const fs::path skin = Artefacts() / "Refugee";
    const Bitmap main = ReadBmpFile(skin / "main.bmp"), playpaus = ReadBmpFile(skin / "playpaus.bmp");
    const Bitmap monoster = ReadBmpFile(skin / "monoster.bmp"), posbar = ReadBmpFile(skin / "posbar.bmp");
    const Bitmap digits = ReadBmpFile(skin / "nums_ex.bmp");
    const std::string song = WinePath((BinaryDir() / "site-face-media" / "long.mp3").string());
    (void)player_.StartReady("\"" + song + "\"");
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the song's sound"));

    // Playing: the play sign at x 26 with the working light over x 24, the
    // stereo light lit, the position bar's thumb, and the time in the skin's
    // digits 12 pixels apart (minutes at 48 and 60, seconds at 78 and 90).
    const auto digitAt = [&](const Bitmap& shot, int x) {
        for (int d = 0; d < 10; ++d)
            if (Shows(shot, x, 26, digits, 9 * d, 0, 9, 13)) return d;
        return -1;
    };
    std::string wrong;
    Bitmap shot;
    const bool playing = WaitUntil(
        [&] {
            shot = Grab(page_);
            wrong.clear();
            if (!Shows(shot, 24, 28, playpaus, 39, 0, 3, 9) || !Shows(shot, 27, 28, playpaus, 1, 0, 8, 9))
                wrong += "the play state; ";
            if (!Shows(shot, 239, 41, monoster, 0, 0, 29, 12) ||
                !Shows(shot, 212, 41, monoster, 29, 12, 27, 12))
                wrong += "stereo lit, mono dark; ";
            if (Shows(shot, 16, 72, posbar, 0, 0, 248, 10)) wrong += "the position thumb; ";
            if (digitAt(shot, 48) != 0 || digitAt(shot, 60) < 0 || digitAt(shot, 78) < 0 ||
                digitAt(shot, 90) < 0)
                wrong += "the time's digits; ";
            return wrong.empty();
        },
        kStepBound, "the display of a playing song");
    ASSERT_TRUE(playing) << wrong << "(the screen: " << SaveScreen(shot) << ")";

    // Stopped: the stop sign, both lights dark, the bar empty, no time.
    ASSERT_TRUE(ClickAt(96, 97));
    const bool stopped = WaitUntil(
        [&] {
            shot = Grab(page_);
            wrong.clear();
            if (!Shows(shot, 26, 28, playpaus, 18, 0, 9, 9) || !Shows(shot, 24, 28, main, 24, 28, 2, 9))
                wrong += "the stop state; ";
            if (!Shows(shot, 212, 41, monoster, 29, 12, 27, 12) ||
                !Shows(shot, 239, 41, monoster, 0, 12, 29, 12))
                wrong += "the lights dark; ";
            if (!Shows(shot, 16, 72, posbar, 0, 0, 248, 10)) wrong += "the position bar empty; ";
            if (!Shows(shot, 48, 26, main, 48, 26, 51, 13)) wrong += "no time; ";
            return wrong.empty();
        },
        kStepBound, "the display of a stopped song");
    ASSERT_TRUE(stopped) << wrong << "(the screen: " << SaveScreen(shot) << ")";
}

// The shade strip of a song that plays from `from` to `to` seconds into it:
// the time shown and the position bar's thumb, for each second (the thumb
// from the percent the song's length gives, or one either side of it, as the
// player's idea of the length may differ by a second).
std::vector<winamp::Composed> ShadePlaying(const winamp::SkinFolder& skin, int from, int to, int length) {
    std::vector<winamp::Composed> out;
    for (int t = from; t < to; ++t)
        for (int d : {0, -1, 1}) {
            const int percent = t * 100 / length + d;
            if (percent >= 0 && percent <= 100)
                out.push_back(winamp::ShadeStrip(skin, {{t / 60, t % 60, percent}}));
        }
    return out;
}

// A song of twenty minutes (the tests' sound device takes it in about five).
constexpr int kLongSongSeconds = 1200;

class PlayingSite : public SkinSiteBase, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { Install({GetParam(), ""}); }
};

TEST_P(PlayingSite, TheShadeStripShowsThePlayingSongsTimeAndPositionAndSeeks) {
    const winamp::SkinFolder skin = winamp::SkinFolder::Read(Artefacts() / GetParam());
    const std::string song = WinePath((BinaryDir() / "site-face-media" / "beat-long.mp3").string());
    (void)player_.StartReady("\"" + song + "\"");
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page_, true));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the song's sound"));

    // Rolled up while the song plays: the time in text.bmp's digits and the
    // thumb on the strip's position bar (within the first ten minutes).
    ASSERT_TRUE(ClickAt(258, 7));
    ASSERT_TRUE(WaitComposed(ShadePlaying(skin, 0, 600, kLongSongSeconds), "the strip of a playing song"));

    // A click on the middle of the strip's bar seeks there.
    ASSERT_TRUE(ClickAt(234, 7));
    ASSERT_TRUE(WaitComposed(ShadePlaying(skin, 360, 840, kLongSongSeconds), "the strip after a seek"));

    // The strip's own stop button: the bar empty again, no time.
    ASSERT_TRUE(ClickAt(201, 7));
    ASSERT_TRUE(WaitComposed({winamp::ShadeStrip(skin)}, "the strip of a stopped song"));
}

INSTANTIATE_TEST_SUITE_P(Skins, PlayingSite, ::testing::Values("Refugee", "Debian"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(OwnSkinSite, ASkinOfMainBmpAloneWearsTheBaseCollectionElsewhere) {
    (void)player_.StartReady();
    ASSERT_TRUE(WaitShows(FullSpots(), 275, 116, "the main page in the skin"));
    ASSERT_TRUE(ClickAt(253, 64));
    ASSERT_TRUE(WaitShows(PlaylistSpots(), 275, 174, "the play list page in the base collection's frame"));
    ASSERT_TRUE(ClickAt(268, 7));
    ASSERT_TRUE(WaitShows(FullSpots(), 275, 116, "the main page back from the play list"));
    ASSERT_TRUE(ClickAt(230, 64));
    ASSERT_TRUE(WaitShows(EffectsSpots(), 275, 116, "the effects page in the base collection's pictures"));
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinSite,
                         ::testing::Values(SkinCase{"Refugee", ""}, SkinCase{"Refugee", ".zip"},
                                           SkinCase{"Default", ""}, SkinCase{"Default", ".zip"},
                                           SkinCase{"Debian", ""}, SkinCase{"Thumbless", ""},
                                           SkinCase{"Short", ""}),
                         [](const auto& info) {
                             return std::string(info.param.name) +
                                    (*info.param.packing ? "Archive" : "Folder");
                         });

} // namespace
