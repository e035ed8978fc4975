// The browser window in a real ZULPlayer.exe on the browser test servers,
// driven by real input through the program's own message loop: it opens from
// the command line on the tab of its settings file; a page is opened from its
// address box (Go, or Enter, also for an address typed without a scheme and
// an entry of the box's history), and a link to an MP3 followed with the real
// pointer plays (the sound is captured); with "Download Selected URL" down the
// same link is downloaded into the data-files folder. "Type of Browser"
// shows the page's links as a list and the page again; the FTP tab lists a
// folder of the FTP server, where a double-clicked song plays once; the URL
// catcher of the program registers with the add-on named in its options, and
// the add-on's report of a response answers the pane that followed it. On the
// Local tab a folder of the test's own is listed under the player's file types
// and a song double-clicked there plays.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "browser/tests/browser_servers_win.h"
#include "browser/tests/program_windows_win.h"
#include "browser/tests/web_gleaner_win.h"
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
using zul::browser::testing::ServerPort;
using zul::browser::testing::SiteUrl;
using zul::browser::testing::StateDir;

namespace {

constexpr double kTone = 330; // one.mp3 of the library's play songs

std::string Caption(HWND wnd) {
    char caption[256] = "";
    SendMessageA(wnd, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
    return caption;
}

::testing::AssertionResult WaitCaption(HWND window, const std::string& title) {
    return WaitUntil([&] { return Caption(window) == title; }, kStepBound, "the caption " + title);
}

// Until the window has the keyboard focus of its (other) process.
::testing::AssertionResult WaitFocus(HWND wnd) {
    return WaitUntil(
        [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(GetWindowThreadProcessId(wnd, nullptr), &info) && info.hwndFocus == wnd;
        },
        kStepBound, "the focus");
}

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
    void TearDown() override {
        std::filesystem::remove(song_);
        for (const std::filesystem::path& p : served_)
            std::filesystem::remove(p);
    }

    // The song put where a server serves it, under the name; gone after the test.
    std::filesystem::path Serve(const std::filesystem::path& where) {
        std::filesystem::copy_file(song_, where, std::filesystem::copy_options::overwrite_existing);
        served_.push_back(where);
        return where;
    }

    static std::string Page() { return SiteUrl("web/tone.html"); }

    // Until the song's tone is in the captured sound.
    static ::testing::AssertionResult HearsTheSong() {
        return WaitUntil([] { return !TonesHeard(PlayedSound(CaptureFile()), {kTone}).empty(); },
                         Bound{60000}, "the song's tone");
    }

    // The page's link, three lines of a heading in the view's top left corner.
    ::testing::AssertionResult FollowLink(HWND view) { return ClickAt(view, 60, 60); }

    // Closes the browser window and then the program as the user does; the
    // browser settings file as the window left it.
    std::string CloseAll(HWND window) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }, kStepBound, "the browser window closed"));
        EXPECT_EQ(player_.Close(*started_), std::optional<DWORD>(0)) << player_.Events();
        return ReadAll(player_ / "data" / "foption.ini");
    }

    // Starts the program with "/BROWSER" and gives its browser window (null
    // when it did not show), with the browser settings file given or as it is.
    HWND StartBrowser(std::optional<std::string> settings = std::nullopt) {
        if (settings) WriteFile(player_ / "data" / "foption.ini", *settings);
        started_ = &player_.StartReady("/BROWSER");
        HWND window = nullptr;
        EXPECT_TRUE(player_.WaitWindow("TAdvancedFileOpenForm", window, true)) << player_.Events();
        return window;
    }

    // The address box of the tab shown: the edit of a combo box.
    static HWND AddressBox(HWND window) {
        HWND edit = Child(window, "Edit");
        char cls[64] = "";
        if (edit) GetClassNameA(GetParent(edit), cls, sizeof cls);
        return std::string(cls) == "ComboBox" ? edit : nullptr;
    }

    // Types the address into the box with real keys and presses Enter.
    static ::testing::AssertionResult EnterAddress(HWND window, const std::string& address) {
        HWND box = nullptr;
        if (auto found = WaitUntil([&] { return (box = AddressBox(window)) != nullptr; }, kStepBound,
                                   "the address box");
            !found)
            return found;
        if (auto clicked = ClickAt(box, 5, 5); !clicked) return clicked;
        if (auto focused = WaitFocus(box); !focused) return focused;
        if (auto cleared = Xdotool("key End shift+Home Delete"); !cleared) return cleared;
        if (auto typed = Xdotool(KeysFor(address)); !typed) return typed;
        if (auto shown = WaitUntil([&] { return Caption(box) == address; }, kStepBound, "the typed address");
            !shown)
            return shown << " (the box reads " << Caption(box) << ")";
        return Xdotool("key Return");
    }

    // The link list of the tab shown (the web pane's view in link-list mode)
    // once it shows the entry; null when it does not within the bound.
    static HWND LinkListWith(HWND window, const std::string& entry) {
        HWND list = nullptr;
        (void)WaitUntil(
            [&] {
                list = Child(window, "SysListView32");
                return list && RemoteListView(list).Find(entry) >= 0;
            },
            kStepBound, "the link list with " + entry);
        return list && RemoteListView(list).Find(entry) >= 0 ? list : nullptr;
    }

    // Until the song that `from` started has played to its end ("player-status
    // 0" after its "player-song"); the event log then.
    std::string EventsUntilSongEnd(const std::string& from) {
        std::string log;
        EXPECT_TRUE(WaitUntil(
            [&] {
                log = player_.Events();
                const auto at = log.find(from);
                return at != std::string::npos &&
                       InOrder(log.substr(at), {"player-song ", "player-status 0"});
            },
            Bound{60000}, "the end of the song"))
            << log;
        return log;
    }

    PlayerProgram player_{"browserplay"};
    std::filesystem::path song_;
    std::vector<std::filesystem::path> served_;
    Process* started_ = nullptr;
};

} // namespace

TEST_F(BrowserPlayer, AChosenSongPlaysAndDownloads) {
    const HWND window = StartBrowser();
    ASSERT_NE(window, nullptr);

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

    const std::string settings = CloseAll(window);
    EXPECT_NE(settings.find("WBDownloadURL=1"), std::string::npos) << settings;
}

TEST_F(BrowserPlayer, ASongChosenOnTheLocalTabPlays) {
    const std::filesystem::path songs = player_ / "Songs";
    std::filesystem::create_directories(songs);
    std::filesystem::copy_file(song_, songs / "tone.mp3");
    WriteFile(songs / "notes.txt", "no song");
    const HWND window =
        StartBrowser("[FileOpenWndSettings]\r\nOpenTabSheetNumber=0\r\n[LocalSettings]\r\nFileListInitDir=" +
                     WinePath(songs.string()) + "\r\nViewStyle=2\r\n");
    ASSERT_NE(window, nullptr);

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

    const std::string settings = CloseAll(window);
    EXPECT_NE(settings.find("FileListInitDir=" + WinePath(songs.string())), std::string::npos) << settings;
}

// Enter in the address box opens the address as Go does, in the program's own
// message loop (which hands a window's keys to the dialog manager first): an
// address typed without a scheme opens over http, and an entry of the box's
// history (kept without its scheme) opens again when chosen from its list.
TEST_F(BrowserPlayer, EnterOpensTypedAddressesAndHistoryEntries) {
    const HWND window = StartBrowser("[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n");
    ASSERT_NE(window, nullptr);

    const std::string tone = SiteUrl("web/tone.html");
    ASSERT_TRUE(EnterAddress(window, tone.substr(7))); // without "http://"
    ASSERT_TRUE(WaitCaption(window, "Tone page"));
    HWND box = AddressBox(window);
    EXPECT_TRUE(WaitUntil([&] { return Caption(box) == tone; }, kStepBound, "the address opened"))
        << Caption(box);
    ASSERT_TRUE(EnterAddress(window, SiteUrl("web/second.html")));
    ASSERT_TRUE(WaitCaption(window, "Second page"));

    // The history's first entry, chosen with the pointer from the box's list.
    HWND combo = GetParent(box);
    RECT r{};
    GetClientRect(combo, &r);
    ASSERT_TRUE(ClickAt(combo, r.right - 6, r.bottom / 2));
    HWND drop = nullptr;
    ASSERT_TRUE(player_.WaitWindow("ComboLBox", drop, true)) << "the history's list dropped down";
    const int itemHeight = static_cast<int>(SendMessageA(drop, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_EQ(SendMessageA(drop, LB_GETCOUNT, 0, 0), 2);
    ASSERT_TRUE(ClickAt(drop, 20, itemHeight / 2));
    ASSERT_TRUE(WaitCaption(window, "Tone page"));

    const std::string settings = CloseAll(window);
    const std::string host = tone.substr(7, tone.find("/site/") - 7);
    EXPECT_TRUE(
        InOrder(settings, {"[history]", host + "/site/web/tone.html=", host + "/site/web/second.html="}))
        << settings;
}

// "Type of Browser" shows the page's links as a list in place of the page, and
// the page again: the view holds one of the two at a time.
TEST_F(BrowserPlayer, TypeOfBrowserSwitchesToTheLinkListAndBack) {
    const std::string media = SiteUrl("web/media.html");
    const HWND window = StartBrowser(
        "[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n[HTTPSettings]\r\nWBURLOpen=" + media + "\r\n");
    ASSERT_NE(window, nullptr);
    HWND go = nullptr, type = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            go = Child(window, "Button", "Go");
            type = Child(window, "Button", "L");
            return go && type && Child(window, "TCppWebBrowser_V1");
        },
        kStepBound, "the HTTP tab's Go and Type of Browser buttons and its web view"));
    ASSERT_TRUE(ClickMiddle(go));
    ASSERT_TRUE(WaitCaption(window, "Media links"));
    EXPECT_EQ(Child(window, "SysListView32"), nullptr) << "no link list beside the web view";

    // Link-list mode: the page's links, the web view gone.
    ASSERT_TRUE(ClickMiddle(type));
    HWND list = LinkListWith(window, "SONG LINK");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Child(window, "TCppWebBrowser_V1"), nullptr) << "the web view is freed in link-list mode";
    EXPECT_GE(RemoteListView(list).Find("PAGE LINK"), 0) << "pages are listed whatever the file types";
    EXPECT_EQ(SendMessageA(type, BM_GETCHECK, 0, 0), BST_CHECKED);

    // And back: the page again, the list gone.
    ASSERT_TRUE(ClickMiddle(type));
    ASSERT_TRUE(
        WaitUntil([&] { return Child(window, "TCppWebBrowser_V1") && !Child(window, "SysListView32"); },
                  kStepBound, "the web view in place of the link list"));
    ASSERT_TRUE(WaitCaption(window, "Media links"));

    const std::string settings = CloseAll(window);
    EXPECT_NE(settings.find("WBViewerIsListView=0"), std::string::npos) << settings;
}

// The FTP tab lists a folder of the FTP server as its settings say (a link
// list), and a song double-clicked there is fetched and played once.
TEST_F(BrowserPlayer, TheFtpTabListsAFolderAndADoubleClickedSongPlaysOnce) {
    (void)Serve(StateDir() / "ftp" / "pub" / "tone.mp3");
    const std::string folder = "ftp://127.0.0.1:" + std::to_string(ServerPort("ftp")) + "/pub/";
    const HWND window = StartBrowser(
        "[FileOpenWndSettings]\r\nOpenTabSheetNumber=2\r\n[FTPSettings]\r\nWBURLOpen=" + folder + "\r\n");
    ASSERT_NE(window, nullptr);
    HWND go = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (go = Child(window, "Button", "Go")) != nullptr; }, kStepBound,
                          "the FTP tab's Go button"));
    ASSERT_TRUE(ClickMiddle(go));
    HWND list = LinkListWith(window, "tone.mp3");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Child(window, "TCppWebBrowser_V1"), nullptr) << "the FTP tab lists, it shows no page";

    ASSERT_TRUE(Xdotool("mousemove " + RemoteListView(list).At(RemoteListView(list).Find("tone.mp3")) +
                        " click --repeat 2 1"));
    ASSERT_TRUE(player_.WaitEvent("browser-play " + folder + "tone.mp3"));
    EXPECT_TRUE(HearsTheSong()) << player_.Events();
    const std::string events = EventsUntilSongEnd("browser-play ");
    EXPECT_EQ(CountOf(events, "browser-play "), 1) << events;
    EXPECT_EQ(CountOf(events, "player-song "), 1) << events;
    EXPECT_EQ(CapturedStreams(CaptureFile()).size(), 1u) << "the song started once";
    const std::string ftpLog = zul::browser::testing::ReadLog("ftp.out");
    EXPECT_EQ(CountOf(ftpLog, "/pub/tone.mp3 completed="), 1) << "the song was fetched once\n" << ftpLog;

    // A double-clicked folder is listed in its place; the address box follows.
    ASSERT_TRUE(Xdotool("mousemove " + RemoteListView(list).At(RemoteListView(list).Find("sub/")) +
                        " click --repeat 2 1"));
    EXPECT_NE(LinkListWith(window, "inner.mp3"), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Caption(AddressBox(window)) == folder + "sub/"; }, kStepBound,
                          "the folder's address in the box"))
        << Caption(AddressBox(window));

    const IniImage settings(CloseAll(window));
    EXPECT_EQ(settings.ReadString("FTPSettings", "WBViewerIsListView", ""), "1");
}

// The program's URL catcher binds the add-on that its options name and
// registers its listeners there; the add-on runs in the program's web view, so
// the catcher finds it active, and a followed address waits for the add-on's
// report of the response: a playable one plays.
TEST_F(BrowserPlayer, TheUrlCatcherAnswersAFollowedAddressFromTheAddOnsReport) {
    ASSERT_TRUE(player_.Folder().Install({"WGlean.dll"}));
    std::filesystem::rename(player_ / "WGlean.dll", player_ / "TestGlean.dll");
    IniImage options;
    ASSERT_TRUE(options.LoadFromFile((player_ / "Options.ini").string()));
    ASSERT_TRUE(options.WriteString("Web Gleaner", "DLLName", "TestGlean.dll"));
    ASSERT_TRUE(options.SaveToFile((player_ / "Options.ini").string()));
    const std::string library = WinePath((player_ / "TestGlean.dll").string());
    zul::browser::testing::AddOnInWebView inWebView(library);
    (void)Serve(StateDir() / "www" / "site" / "caught.mp3");

    const HWND window = StartBrowser("[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n");
    ASSERT_NE(window, nullptr);
    HWND catcher = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TFOURLMimeCatcher", catcher)) << "the catcher's window in the program";
    EXPECT_FALSE(IsWindowVisible(catcher));

    // What the program registered, as the add-on holds it.
    zul::browser::testing::AddOn addOn(library);
    ASSERT_NE(addOn.count, nullptr) << library;
    EXPECT_GE(addOn.inits(), 1);
    const auto listeners = addOn.Listeners();
    ASSERT_GT(listeners.size(), 14u) << "the player's types, the fixed lists and the catch-all";
    for (const auto& r : listeners)
        EXPECT_EQ(r.window, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(catcher)));
    EXPECT_EQ(listeners.back().kind, 0) << "the catch-all comes last";

    // The add-on is active: the pane lets the address load and waits for the
    // add-on's report, which the browser gives once the response is there.
    const std::string url = SiteUrl("caught.mp3");
    ASSERT_TRUE(EnterAddress(window, url));
    ASSERT_TRUE(WaitUntil(
        [] { return CountOf(zul::browser::testing::ReadLog("access.log"), "GET /site/caught.mp3 ") > 0; },
        kStepBound, "the web view's request"))
        << player_.Events();
    EXPECT_EQ(player_.Events().find("browser-play " + url), std::string::npos) << "played before the report";
    EXPECT_EQ(addOn.catchUrl(url.c_str(), "audio/mpeg"), 1) << "the program takes the song over";
    ASSERT_TRUE(player_.WaitEvent("browser-play " + url));
    EXPECT_TRUE(HearsTheSong()) << player_.Events();

    (void)CloseAll(window);
}
