// Playlists that other players wrote, named on ZULPlayer's command line: the
// first instance's own and the ones second instances hand over. Each goes
// into the library's "Last Opened" list through the playlist import and plays
// in the playlist's order, as the captured sound shows; "Last Opened" is a
// list of the library, so it is still there after a restart.
#include "audio/audio_messages.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;

constexpr double kOne = 330, kTwo = 550, kThree = 880; // the songs' tones
const std::vector<double> kTones = {kOne, kTwo, kThree};

struct PlaylistCase {
    const char* what;
    const char* file; // below the program folder
    std::string text;
    std::vector<double> order;
};

// The songs of library/tests/make_play_songs.sh, as the build made them.
std::string BuiltSongs() {
    return WinePath((BinaryDir() / "library-play-songs").string());
}

std::vector<PlaylistCase> Cases() {
    const std::string songs = BuiltSongs();
    return {
        {"extended M3U with CRLF lines, titles and entries relative to its folder",
         "Playlists\\ext.m3u",
         "#EXTM3U\r\n#EXTINF:2,Third Song\r\n..\\Music\\three.mp3\r\n#EXTINF:2,First Song\r\n"
         "..\\Music\\one.mp3\r\n#EXTINF:-1,Second Song\r\n../Music/two.mp3\r\n",
         {kThree, kOne, kTwo}},
        {"plain M3U in another folder with absolute entries",
         "Other\\plain.m3u",
         songs + "\\two.mp3\n" + songs + "\\three.mp3\n" + songs + "\\one.mp3\n",
         {kTwo, kThree, kOne}},
        {"PLS with keys in mixed letter case and entries without titles",
         "Playlists\\mixed.pls",
         "[Playlist]\r\nnumberofentries=3\r\nFILE1=..\\Music\\one.mp3\r\nfile2=" + songs +
             "\\three.mp3\r\nLength2=2\r\nFile3=..\\Music\\two.mp3\r\ntitle3=Last One\r\nVersion=2\r\n",
         {kOne, kThree, kTwo}},
    };
}

class PlaylistCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"xaudio.dll"}));
        for (const char* song : {"one.mp3", "two.mp3", "three.mp3"}) {
            std::filesystem::create_directories(player_ / "Music");
            std::filesystem::copy_file(BinaryDir() / "library-play-songs" / song, player_ / "Music" / song);
        }
        for (const PlaylistCase& c : Cases())
            WriteFile(player_ / c.file, c.text);
        for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
            std::filesystem::remove(p);
    }

    // Frames captured so far.
    static std::size_t Heard() { return PlayedSound(CaptureFile()).size(); }

    // Until the songs played since `from` (a count of samples) are the case's
    // three in its order and the sound has stopped growing.
    ::testing::AssertionResult PlaysInOrder(const PlaylistCase& c, std::size_t from) {
        std::vector<double> heard;
        auto since = [&] {
            std::vector<std::int16_t> pcm = PlayedSound(CaptureFile());
            pcm.erase(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(std::min(from, pcm.size())));
            return pcm;
        };
        auto r = WaitUntil(
            [&] {
                heard = TonesHeard(since(), kTones);
                return heard.size() >= c.order.size();
            },
            Bound{60000}, std::string("the songs of the ") + c.what);
        if (!r) return r << " heard " << ::testing::PrintToString(heard) << "\n" << player_.Events();
        std::size_t size = Heard();
        r = WaitUntil(
            [&] {
                // The end of the list: nothing new for a second and a half.
                Sleep(1500);
                const std::size_t now = Heard();
                const bool still = now == size;
                size = now;
                return still;
            },
            kStepBound, std::string("the end of the ") + c.what);
        if (!r) return r;
        heard = TonesHeard(since(), kTones);
        if (heard != c.order)
            return ::testing::AssertionFailure() << c.what << ": heard " << ::testing::PrintToString(heard)
                                                 << ", wanted " << ::testing::PrintToString(c.order);
        return ::testing::AssertionSuccess();
    }

    PlayerProgram player_{"plcmdline"};
};

TEST_F(PlaylistCommandLine, PlaylistsOfOtherPlayersPlayInTheirOrderFromEitherInstance) {
    const std::vector<PlaylistCase> cases = Cases();
    // Each playlist once on the first instance's command line (named relative
    // to its current folder, the program folder) and once handed over by a
    // second instance (a full quoted path, as the shell gives it).
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PlaylistCase& first = cases[i];
        const PlaylistCase& second = cases[(i + 1) % cases.size()];
        SCOPED_TRACE(std::string("first: ") + first.what + "; second: " + second.what);
        std::size_t from = Heard();
        Process& player = player_.StartReady(first.file);
        EXPECT_TRUE(PlaysInOrder(first, from));

        from = Heard();
        const std::string path = WinePath((player_ / second.file).string());
        EXPECT_EQ(player_.Start("\"" + path + "\"").WaitExit(), std::optional<DWORD>(0));
        EXPECT_TRUE(PlaysInOrder(second, from));
        EXPECT_EQ(player_.Close(player), std::optional<DWORD>(0)) << player_.Events();
    }

    // The last list handed over (the extended M3U) is the library's "Last
    // Opened", its elements named by the playlist's titles in its order.
    const std::string list = ReadAll(player_ / "Lists" / "Last Opened");
    EXPECT_TRUE(InOrder(list, {"[List]", "1=Third Song", "2=First Song", "3=Second Song"})) << list;
    EXPECT_EQ(CountOf(list, "Path="), 3) << list;
    // The player named each song as the list does, by its title.
    EXPECT_TRUE(InOrder(player_.Events(),
                        {"player-song Third Song", "player-song First Song", "player-song Second Song"}))
        << player_.Events();

    // A start without a file keeps it: the player's Winamp window counts it.
    Process& again = player_.StartReady();
    HWND plugins = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            plugins = FindWindowExA(player_.BackWindow(), nullptr, "TPluginsManagerWindow", nullptr);
            return plugins != nullptr;
        },
        kStepBound, "the player's Winamp window"));
    DWORD_PTR count = 0;
    ASSERT_TRUE(SendMessageTimeoutA(plugins, WM_PLUGIN_REQUEST, 0, zul::plugins::kRequestListLength,
                                    SMTO_NORMAL, 10000, &count));
    EXPECT_EQ(static_cast<LRESULT>(count), 3);
    EXPECT_EQ(ReadAll(player_ / "Lists" / "Last Opened"), list);
    EXPECT_EQ(player_.Close(again), std::optional<DWORD>(0)) << player_.Events();
}

} // namespace
