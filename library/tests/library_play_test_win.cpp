// ZULPlayer installed as a user gets it, playing through its library tree:
// a list of three songs, double-clicked in the play list page's tree, plays
// its songs in the list's order through its end and then stops; the tree
// marks nothing as failed on the way and the player remembers the list and
// the last element it played. The sound is read from the test's capture file.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/remote_tree_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;

// The play list button of the default site's main page (a point of its
// glyph and one of its rim, which lights under the pointer).
constexpr POINT kPlayListGlyph{299, 19}, kPlayListRim{299, 9};
constexpr double kTones[] = {330, 550, 880}; // the songs' tones, in the list's order

std::filesystem::path CaptureFile() {
    const char* file = std::getenv("ZUL_SOUND_CAPTURE");
    return file ? std::filesystem::path(file) : std::filesystem::path();
}

// Every stream the player opened keeps a file of its own: the capture file,
// then the ones the sound device numbers after it (".0001", ...), in order.
std::vector<std::filesystem::path> Streams() {
    std::vector<std::filesystem::path> out;
    for (int i = 0;; ++i) {
        std::filesystem::path p = CaptureFile();
        if (i > 0) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, ".%04d", i);
            p += suffix;
        }
        if (!std::filesystem::exists(p)) return out;
        out.push_back(p);
    }
}

// What was played, all streams one after the other.
std::vector<std::int16_t> Played() {
    std::vector<std::int16_t> all;
    for (const std::filesystem::path& p : Streams()) {
        const std::vector<std::int16_t> pcm = ReadPcm(p);
        all.insert(all.end(), pcm.begin(), pcm.end());
    }
    return DropSilentFrames(all);
}

// The songs heard, in order: the capture cut into tenths of a second, each
// taken for the tone that is strongest in it, and runs of one tone that last
// at least half a second kept (the tenths across a change say nothing).
std::vector<double> TonesHeard(const std::vector<std::int16_t>& pcm) {
    constexpr std::size_t kTenth = 4410, kRun = 5;
    std::vector<double> heard;
    double runTone = 0;
    std::size_t run = 0;
    for (std::size_t first = 0; (first + kTenth) * 2 <= pcm.size(); first += kTenth) {
        double best = 0, level = 0;
        for (double tone : kTones)
            if (const double l = ToneLevel(pcm, tone, first, kTenth); l > level) best = tone, level = l;
        run = best == runTone ? run + 1 : 1;
        runTone = best;
        if (run == kRun && (heard.empty() || heard.back() != best)) heard.push_back(best);
    }
    return heard;
}

bool Near(COLORREF c, int red, int green, int blue) {
    return std::abs(GetRValue(c) - red) < 24 && std::abs(GetGValue(c) - green) < 24 &&
           std::abs(GetBValue(c) - blue) < 24;
}

COLORREF PixelAt(POINT p) {
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return c;
}

std::string At(POINT p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

TEST(LibraryPlay, AListDoubleClickedInTheTreePlaysInOrderThroughItsEnd) {
    PlayerProgram player("libraryplay", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    for (const std::filesystem::path& p : Streams())
        std::filesystem::remove(p);
    const std::filesystem::path songs = BinaryDir() / "library-play-songs";
    const std::filesystem::path lists = player / "Lists";
    WriteFile(lists / "dirinfo.di", "[List]\r\n1=Three Songs\r\n");
    std::string list = "[List]\r\n1=One\r\n2=Two\r\n3=Three\r\n";
    for (const char* name : {"One", "Two", "Three"}) {
        std::string file = name;
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        list +=
            std::string("[") + name + "]\r\nPath=" + WinePath((songs / (file + ".mp3")).string()) + "\r\n";
    }
    WriteFile(lists / "Three Songs", list);

    Process& first = player.StartReady();
    HWND page = nullptr;
    ASSERT_TRUE(player.WaitWindow("SiteMainWindow", page, true));
    auto screen = [&](POINT p) {
        RECT r;
        GetWindowRect(page, &r);
        return POINT{r.left + p.x, r.top + p.y};
    };
    // The play list button, under a pointer that moves until the button
    // shows that it has it, then clicked: the page shows the play list.
    int wiggle = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const POINT p = screen(kPlayListGlyph);
            (void)Xdotool("mousemove " + At(POINT{p.x + wiggle, p.y}));
            wiggle = 1 - wiggle;
            return Near(PixelAt(screen(kPlayListRim)), 140, 214, 250);
        },
        kStepBound, "the play list button under the pointer"));
    ASSERT_TRUE(Xdotool("click 1"));
    HWND treeWindow = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            treeWindow = FindChildOfClass(page, "SysTreeView32");
            return treeWindow && IsWindowVisible(treeWindow);
        },
        kStepBound, "the library tree on the play list page"));
    RemoteTreeView tree(treeWindow);
    ASSERT_TRUE(tree.Usable());
    HTREEITEM threeSongs = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<HTREEITEM> roots = tree.Children(nullptr);
            threeSongs = roots.empty() ? nullptr : tree.Child(roots.front(), "Three Songs");
            return threeSongs != nullptr;
        },
        kStepBound, "the list in the tree"));

    // A double click on the list plays it from its first song.
    ASSERT_TRUE(Xdotool("mousemove " + tree.At(threeSongs) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return tree.Selected() == threeSongs; }, kStepBound, "the list selected"));
    ASSERT_TRUE(Xdotool("click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the list's sound"))
        << player.Events();

    // Every song in turn, then nothing more: the capture stops growing.
    std::vector<double> heard;
    ASSERT_TRUE(WaitUntil(
        [&] {
            heard = TonesHeard(Played());
            return heard.size() >= 3;
        },
        Bound{60000}, "the three songs"))
        << heard.size() << " songs heard";
    std::size_t size = Played().size();
    ASSERT_TRUE(WaitUntil(
        [&] {
            Sleep(1500);
            const std::size_t now = Played().size();
            const bool still = now == size;
            size = now;
            return still;
        },
        kStepBound, "the sound ending after the last song"));
    const std::vector<std::int16_t> pcm = Played();
    EXPECT_EQ(TonesHeard(pcm), (std::vector<double>(std::begin(kTones), std::end(kTones))));
    // Each song whole (two seconds each; the decoder may pad a frame or two).
    EXPECT_GE(pcm.size() / 2, std::size_t(3 * 2 * 44100 * 95 / 100));
    EXPECT_LE(pcm.size() / 2, std::size_t(3 * 2 * 44100 * 110 / 100));
    // Nothing plays after the end.
    Sleep(2000);
    EXPECT_EQ(Played().size(), size);

    // The list and its last element are remembered for the next start.
    const std::string options = ReadAll(player / "Options.ini");
    EXPECT_NE(options.find("\\Lists\\Three Songs\r\n"), std::string::npos) << options;
    EXPECT_NE(options.find("LastPlayedElem="), std::string::npos) << options;
    EXPECT_NE(options.find("\\Three Songs\\Three\r\n"), std::string::npos) << options;
    EXPECT_NE(options.find("LastPlayedPos=2\r\n"), std::string::npos) << options;

    ASSERT_TRUE(player.Close(first).has_value());
}

} // namespace
