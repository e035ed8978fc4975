// The browser window in a real ZULPlayer.exe on the browser test servers: it
// opens from the command line on the HTTP tab of its settings file, a page
// is opened from its address box, and a link to an MP3 followed with the
// real pointer plays (the sound is captured); with "Download Selected URL"
// down the same link is downloaded into the data-files folder. On the Local
// tab a folder of the test's own is listed under the player's file types and
// a song double-clicked there plays.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "browser/tests/browser_servers_win.h"
#include "browser/tests/program_windows_win.h"
#include "core/util/ini_image.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/remote_tree_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zul::testkit;
using zul::browser::testing::Child;
using zul::browser::testing::ClickAt;
using zul::browser::testing::ClickMiddle;
using zul::browser::testing::SiteUrl;
using zul::browser::testing::StateDir;

namespace {

constexpr double kTone = 330; // one.mp3 of the library's play songs

class BrowserPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"xaudio.dll"}));
        song_ = StateDir() / "www" / "site" / "tone.mp3";
        std::filesystem::copy_file(BinaryDir() / "library-play-songs" / "one.mp3", song_,
                                   std::filesystem::copy_options::overwrite_existing);
        IniImage options;
        ASSERT_TRUE(options.LoadFromFile((player_ / "Options.ini").string()));
        ASSERT_TRUE(
            options.WriteString("Directories", "Data Files Directory", WinePath((player_ / "Got").string())));
        ASSERT_TRUE(options.SaveToFile((player_ / "Options.ini").string()));
        std::filesystem::create_directories(player_ / "Got");
        WriteFile(player_ / "data" / "foption.ini",
                  "[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n[HTTPSettings]\r\nWBURLOpen=" + Page() +
                      "\r\n");
        player_.AnswerModalForms(6); // the download question: Yes
        for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
            std::filesystem::remove(p);
    }
    void TearDown() override { std::filesystem::remove(song_); }

    static std::string Page() { return SiteUrl("web/tone.html"); }

    // Until the song's tone is in the captured sound.
    static ::testing::AssertionResult HearsTheSong() {
        return WaitUntil([] { return !TonesHeard(PlayedSound(CaptureFile()), {kTone}).empty(); },
                         Bound{60000}, "the song's tone");
    }

    // The page's link, three lines of a heading in the view's top left corner.
    ::testing::AssertionResult FollowLink(HWND view) { return ClickAt(view, 60, 60); }

    PlayerProgram player_{"browserplay"};
    std::filesystem::path song_;
};

} // namespace

TEST_F(BrowserPlayer, AChosenSongPlaysAndDownloads) {
    Process& player = player_.StartReady("/BROWSER");
    HWND window = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TAdvancedFileOpenForm", window, true)) << player_.Events();

    // The HTTP tab shows the start address; Go opens it.
    HWND address = nullptr, go = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            address = Child(window, "Edit", Page());
            go = Child(window, "Button", "Go");
            view = Child(window, "TCppWebBrowser_V1");
            return address && go && view;
        },
        kStepBound, "the HTTP tab's address box, Go button and view"));
    ASSERT_TRUE(ClickMiddle(go));
    ASSERT_TRUE(WaitUntil(
        [&] {
            char caption[256] = "";
            SendMessageA(window, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
            return std::string(caption) == "Tone page";
        },
        kStepBound, "the page's title as the window's caption"));

    // The link is not shown: the song plays through the library.
    ASSERT_TRUE(FollowLink(view));
    ASSERT_TRUE(player_.WaitEvent("browser-play " + SiteUrl("tone.mp3")));
    EXPECT_TRUE(HearsTheSong()) << player_.Events();
    const std::string lastOpened = ReadAll(player_ / "Lists" / "Last Opened");
    EXPECT_NE(lastOpened.find("tone.mp3"), std::string::npos) << lastOpened;

    // "Download Selected URL" down: the song is downloaded into the data-files folder.
    HWND download = Child(window, "Button", "D");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(ClickMiddle(download));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(download, BM_GETCHECK, 0, 0) == BST_CHECKED; },
                          kStepBound, "the download switch down"));
    ASSERT_TRUE(FollowLink(view));
    const std::filesystem::path got = player_ / "Got" / "tone.mp3";
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::error_code ec;
            return std::filesystem::file_size(got, ec) == std::filesystem::file_size(song_);
        },
        Bound{60000}, "the downloaded song"))
        << player_.ModalForms();
    EXPECT_EQ(ReadBytes(got), ReadBytes(song_));

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }, kStepBound, "the browser window closed"));
    EXPECT_EQ(player_.Close(player), std::optional<DWORD>(0)) << player_.Events();
    const std::string settings = ReadAll(player_ / "data" / "foption.ini");
    EXPECT_NE(settings.find("WBDownloadURL=1"), std::string::npos) << settings;
}

TEST_F(BrowserPlayer, ASongChosenOnTheLocalTabPlays) {
    const std::filesystem::path songs = player_ / "Songs";
    std::filesystem::create_directories(songs);
    std::filesystem::copy_file(song_, songs / "tone.mp3");
    WriteFile(songs / "notes.txt", "no song");
    WriteFile(player_ / "data" / "foption.ini",
              "[FileOpenWndSettings]\r\nOpenTabSheetNumber=0\r\n[LocalSettings]\r\nFileListInitDir=" +
                  WinePath(songs.string()) + "\r\nViewStyle=2\r\n");
    Process& player = player_.StartReady("/BROWSER");
    HWND window = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TAdvancedFileOpenForm", window, true)) << player_.Events();

    // The folder is listed; the player's file types leave the text file out.
    HWND list = nullptr;
    std::vector<std::string> shown;
    ASSERT_TRUE(WaitUntil(
        [&] {
            list = Child(window, "SysListView32");
            if (!list) return false;
            shown = RemoteListView(list).Texts();
            return !shown.empty();
        },
        kStepBound, "the Local tab's file list"));
    EXPECT_EQ(shown, std::vector<std::string>{"tone.mp3"});

    // A double click plays the song through the library.
    ASSERT_TRUE(Xdotool("mousemove " + RemoteListView(list).At(0) + " click --repeat 2 1"));
    ASSERT_TRUE(player_.WaitEvent("browser-play "));
    EXPECT_NE(player_.Events().find("\\Songs\\tone.mp3"), std::string::npos) << player_.Events();
    EXPECT_TRUE(HearsTheSong()) << player_.Events();
    EXPECT_TRUE(IsWindow(window)) << "the program sets no close request: the window stays";

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }, kStepBound, "the browser window closed"));
    EXPECT_EQ(player_.Close(player), std::optional<DWORD>(0)) << player_.Events();
    const std::string settings = ReadAll(player_ / "data" / "foption.ini");
    EXPECT_NE(settings.find("FileListInitDir=" + WinePath(songs.string())), std::string::npos) << settings;
}
