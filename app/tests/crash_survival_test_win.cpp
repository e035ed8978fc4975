// A real ZULPlayer.exe ended hard, as a crash or a kill ends it, at the
// moments its stored files are written, then started again:
// - Options.ini, written at the start, is the old file or the new one whole
//   after a stop at each step of its write (temporary file made, half
//   written, flushed, put in place), and SiteApp.ini, written at closing, is
//   the old file after a stop halfway; the next runs leave no scrap behind;
// - a list of songs turned into a folder by pasting a folder of songs on it,
//   stopped between each two steps of the conversion, shows in the tree after
//   the next start with every one of its songs, once, in the list or in the
//   folder that replaced it.
#include "core/util/ini_image.h"
#include "testkit/default_site_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/remote_tree_win.h"
#include "testkit/stored_file_checks.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;
namespace fs = std::filesystem;

class CrashSurvival : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(player_.Installed()); }
    // The program folder as the user has it installed: its site, its pictures.
    PlayerProgram player_{"crash", BinaryDir() / "installed-program"};
};

TEST_F(CrashSurvival, SettingsAreTheOldOrTheNewFileWheneverTheProgramEnds) {
    const fs::path options = player_ / "Options.ini", siteApp = player_ / "SiteApp.ini";
    // The files as installed: the first start writes Options.ini. Stopped
    // before the new file is in place, the next start is a first start again.
    const std::string oldOptions = ReadAll(options);
    ASSERT_FALSE(oldOptions.empty());
    for (const char* step : {"open", "half", "flushed", "replaced"}) {
        SCOPED_TRACE(step);
        player_.StopAt(std::string("Options.ini:") + step);
        ASSERT_TRUE(EndedAtStopPoint(player_.Start()));
        const std::string now = ReadAll(options);
        if (std::string(step) == "replaced")
            EXPECT_TRUE(HoldsEveryKeyOf(now, oldOptions));
        else
            EXPECT_EQ(now, oldOptions) << "the old file, untouched";
    }

    const std::string oldSiteApp = ReadAll(siteApp);
    ASSERT_FALSE(oldSiteApp.empty());
    player_.StopAt("SiteApp.ini:half");
    {
        Process& first = player_.StartReady();
        ASSERT_TRUE(player_.BackWindow());
        PostMessageA(player_.BackWindow(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(EndedAtStopPoint(first));
    }
    EXPECT_EQ(ReadAll(siteApp), oldSiteApp);
    EXPECT_FALSE(Scraps(player_.Folder().Path()).empty()) << "the stopped writes left their temporary files";

    // A run that ends normally, first start again, writes both files and
    // sweeps up what the stopped writes of each left.
    WriteFile(options, oldOptions);
    player_.StopAt(std::nullopt);
    {
        Process& first = player_.StartReady();
        ASSERT_EQ(player_.Close(first), std::optional<DWORD>(0));
    }
    EXPECT_TRUE(HoldsEveryKeyOf(ReadAll(options), oldOptions));
    EXPECT_TRUE(HoldsEveryKeyOf(ReadAll(siteApp), oldSiteApp));
    EXPECT_EQ(Scraps(player_.Folder().Path()), std::vector<std::string>{});
}

// The songs of the list "Artist <n>".
const std::vector<std::string> kSongs = {"Intro", "Ballad", "Finale"};

std::string ArtistName(int n) {
    return "Artist " + std::to_string(n);
}

// [List] values of a list file, in order.
std::vector<std::string> ListedIn(const fs::path& file) {
    std::vector<std::string> values;
    for (const std::string& line : IniImage(ReadAll(file)).ReadSectionValues("List"))
        values.push_back(line.substr(line.find('=') + 1));
    return values;
}

// After a restart the list is where the tree shows it, as a list file or as
// a folder whose own list holds its songs: each song once, none elsewhere.
::testing::AssertionResult ListWhole(const PlayerProgram& player, const RemoteTreeView& tree, int n) {
    const std::string name = ArtistName(n);
    const fs::path lists = player / "Lists";
    HTREEITEM node = nullptr;
    if (auto r = WaitUntil(
            [&] {
                const std::vector<HTREEITEM> roots = tree.Children(nullptr);
                node = roots.empty() ? nullptr : tree.Child(roots.front(), name);
                return node != nullptr;
            },
            kStepBound, "the node " + name);
        !r)
        return r;
    const fs::path own = fs::is_directory(lists / name) ? lists / name / ("_" + name) : lists / name;
    std::vector<std::string> songs = ListedIn(own);
    songs.resize(std::min(songs.size(), kSongs.size() + 5));
    if (songs.size() < kSongs.size() || !std::equal(kSongs.begin(), kSongs.end(), songs.begin()))
        return ::testing::AssertionFailure() << name << " holds " << ::testing::PrintToString(songs);
    const std::vector<std::string> root = ListedIn(lists / "dirinfo.di");
    if (std::count(root.begin(), root.end(), name) != 1)
        return ::testing::AssertionFailure() << "the library lists " << ::testing::PrintToString(root);
    for (int i = 0; i < 200; ++i)
        if (fs::exists(lists / (name + std::to_string(i))))
            return ::testing::AssertionFailure() << "the set-aside " << name << i << " stayed";
    return ::testing::AssertionSuccess();
}

TEST_F(CrashSurvival, AListTurnedIntoAFolderKeepsItsSongsWhereverTheProgramEnds) {
    // The steps of the conversion at which a run is stopped, one list each.
    const std::vector<std::string> steps = {"convert:staged", "convert:journal", "convert:aside",
                                            "convert:moved",  "convert:listed",  "convert:aside-removed"};
    const fs::path lists = player_ / "Lists", album = player_ / "Pasted" / "New Album";
    fs::create_directories(album);
    const std::string song = WinePath((BinaryDir() / "audio-testdata" / "tone440.mp3").string());
    for (const char* file : {"one.mp3", "two.mp3"})
        fs::copy_file(BinaryDir() / "audio-testdata" / "tone440.mp3", album / file);
    std::string root = "[List]\r\n";
    for (int n = 0; n < static_cast<int>(steps.size()); ++n) {
        root += std::to_string(n + 1) + "=" + ArtistName(n) + "\r\n";
        std::string list = "[List]\r\n";
        for (std::size_t i = 0; i < kSongs.size(); ++i)
            list += std::to_string(i + 1) + "=" + kSongs[i] + "\r\n";
        for (const std::string& s : kSongs)
            list += "\r\n[" + s + "]\r\nPath=" + song + "\r\nDescription=" + s + "\r\n";
        WriteFile(lists / ArtistName(n), list);
    }
    WriteFile(lists / "dirinfo.di", root);
    WriteFile(lists / "_Lists", "[List]\r\n");

    ClipboardOwner clipboard;
    for (int run = 0; run <= static_cast<int>(steps.size()); ++run) {
        const bool last = run == static_cast<int>(steps.size());
        SCOPED_TRACE(last ? "the last start" : steps[static_cast<std::size_t>(run)]);
        if (last)
            player_.StopAt(std::nullopt);
        else
            player_.StopAt(steps[static_cast<std::size_t>(run)]);
        Process& program = player_.Start();
        HWND treeWindow = nullptr;
        ASSERT_TRUE(OpenPlayerTree(player_, treeWindow));
        RemoteTreeView tree(treeWindow);
        ASSERT_TRUE(tree.Usable());
        // What the run before left, finished or undone by this start.
        if (run > 0) {
            EXPECT_TRUE(ListWhole(player_, tree, run - 1));
        }
        if (last) {
            EXPECT_EQ(Scraps(lists), std::vector<std::string>{});
            EXPECT_EQ(player_.Close(program), std::optional<DWORD>(0));
            break;
        }
        // The folder of songs pasted on this run's list, which becomes a folder.
        HTREEITEM node = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<HTREEITEM> roots = tree.Children(nullptr);
                node = roots.empty() ? nullptr : tree.Child(roots.front(), ArtistName(run));
                return node && tree.ScreenPoint(node);
            },
            kStepBound, "the list's node on the screen"));
        ASSERT_TRUE(Xdotool("mousemove " + tree.At(node) + " click 1"));
        ASSERT_TRUE(WaitUntil([&] { return tree.Selected() == node; }, kStepBound, "the list selected"));
        ASSERT_TRUE(clipboard.PutFiles({WinePath(album.string())}));
        ASSERT_TRUE(Xdotool("key ctrl+v"));
        ASSERT_TRUE(EndedAtStopPoint(program));
    }
}

} // namespace
