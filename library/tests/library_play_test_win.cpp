// ZULPlayer installed as a user gets it, playing through its library tree:
// a list of three songs, double-clicked in the play list page's tree, plays
// its songs in the list's order through its end and then stops; the tree
// marks nothing as failed on the way and the player remembers the list and
// the last element it played, and after a restart Play with nothing open
// plays that element again. Elements played get the play lengths and the
// titles their files give, in the list file, the tree and the element list.
// A list's short cut of ShortCuts.ini, pressed in the tree, opens that list as
// the play list, which steps back as a list (the player menu's Previous on
// its first element and its Play both play that element again) and keeps
// what it played as the tree does; Play before anything ever played makes
// "Favorites" and "Last Opened".
// The sound is read from the test's capture file.
#include "testkit/default_site_win.h"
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

constexpr double kTones[] = {330, 550, 880}; // the songs' tones, in the list's order

std::vector<double> TonesHeard(const std::vector<std::int16_t>& pcm) {
    return zul::testkit::TonesHeard(pcm, std::vector<double>(std::begin(kTones), std::end(kTones)));
}

// An ID3v1 tag with the title at the end of an MP3 file.
void AppendTitleTag(const std::filesystem::path& file, const std::string& title) {
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, std::min<std::size_t>(title.size(), 30), title.substr(0, 30));
    tag[127] = static_cast<char>(255); // no genre
    std::string bytes = ReadAll(file);
    WriteFile(file, bytes + tag);
}

std::string IniValue(const std::filesystem::path& file, const char* section, const char* key) {
    char value[256] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, WinePath(file.string()).c_str());
    return value;
}

// The play length an element's record keeps: the fourth number of its AdvProp.
long StoredLength(const std::filesystem::path& list, const char* element) {
    const std::string adv = IniValue(list, element, "AdvProp");
    const std::size_t cut = adv.rfind(';');
    return cut == std::string::npos ? 0 : std::atol(adv.c_str() + cut + 1);
}

// The list's text of a play length in ms: mm:ss.
std::string LengthText(long ms) {
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld", ms / 1000 / 60, ms / 1000 % 60);
    return text;
}

// The list "Three Songs" of the songs One, Two and Three.
void WriteThreeSongs(const PlayerProgram& player) {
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
}

// A double click on the row that reads text, once the element list shows it.
::testing::AssertionResult DoubleClickRow(const RemoteListView& rows, const std::string& text) {
    int row = -1;
    if (auto r = WaitUntil([&] { return (row = rows.Find(text)) >= 0; }, kStepBound, "the row " + text); !r)
        return r << " rows: " << ::testing::PrintToString(rows.Texts());
    if (!Xdotool("mousemove " + rows.At(row) + " click --repeat 2 --delay 60 1"))
        return ::testing::AssertionFailure() << "xdotool";
    return ::testing::AssertionSuccess();
}

// Until the capture has stopped growing for a while: the play list's end.
::testing::AssertionResult SoundEnded() {
    std::size_t size = PlayedSound(CaptureFile()).size();
    return WaitUntil(
        [&] {
            Sleep(1500);
            const std::size_t now = PlayedSound(CaptureFile()).size();
            const bool still = now == size;
            size = now;
            return still;
        },
        kStepBound, "the sound ending after the last song");
}

// The player started with the list "Three Songs": its play list page open
// and the list's node in the tree clicked and selected.
::testing::AssertionResult SelectThreeSongs(PlayerProgram& player, HWND& treeWindow, HTREEITEM& threeSongs) {
    if (auto r = OpenPlayerTree(player, treeWindow); !r) return r;
    RemoteTreeView tree(treeWindow);
    if (!tree.Usable()) return ::testing::AssertionFailure() << "the tree cannot be read";
    if (auto r = WaitUntil(
            [&] {
                const std::vector<HTREEITEM> roots = tree.Children(nullptr);
                threeSongs = roots.empty() ? nullptr : tree.Child(roots.front(), "Three Songs");
                return threeSongs != nullptr;
            },
            kStepBound, "the list in the tree");
        !r)
        return r;
    if (!Xdotool("mousemove " + tree.At(threeSongs) + " click 1"))
        return ::testing::AssertionFailure() << "xdotool";
    return WaitUntil([&] { return tree.Selected() == threeSongs; }, kStepBound, "the list selected");
}

// Until the three songs were heard (in whatever order) and the sound ended.
::testing::AssertionResult ThreeSongsPlayedThrough() {
    std::vector<double> heard;
    if (auto r = WaitUntil(
            [&] {
                heard = TonesHeard(PlayedSound(CaptureFile()));
                return heard.size() >= 3;
            },
            Bound{60000}, "the three songs");
        !r)
        return r << " " << heard.size() << " songs heard";
    return SoundEnded();
}

TEST(LibraryPlay, AListDoubleClickedInTheTreePlaysInOrderThroughItsEnd) {
    PlayerProgram player("libraryplay", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
        std::filesystem::remove(p);
    WriteThreeSongs(player);

    Process& first = player.StartReady();
    HWND treeWindow = nullptr;
    HTREEITEM threeSongs = nullptr;
    ASSERT_TRUE(SelectThreeSongs(player, treeWindow, threeSongs));

    // A double click on the list plays it from its first song.
    ASSERT_TRUE(Xdotool("click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the list's sound"))
        << player.Events();

    // Every song in turn, then nothing more: the capture stops growing.
    ASSERT_TRUE(ThreeSongsPlayedThrough());
    const std::size_t size = PlayedSound(CaptureFile()).size();
    const std::vector<std::int16_t> pcm = PlayedSound(CaptureFile());
    EXPECT_EQ(TonesHeard(pcm), (std::vector<double>(std::begin(kTones), std::end(kTones))));
    // Each song whole (two seconds each; the decoder may pad a frame or two).
    EXPECT_GE(pcm.size() / 2, std::size_t(3 * 2 * 44100 * 95 / 100));
    EXPECT_LE(pcm.size() / 2, std::size_t(3 * 2 * 44100 * 110 / 100));
    // Nothing plays after the end.
    Sleep(2000);
    EXPECT_EQ(PlayedSound(CaptureFile()).size(), size);

    // The list and its last element are remembered for the next start.
    const std::string options = ReadAll(player / "Options.ini");
    EXPECT_NE(options.find("\\Lists\\Three Songs\r\n"), std::string::npos) << options;
    EXPECT_NE(options.find("LastPlayedElem="), std::string::npos) << options;
    EXPECT_NE(options.find("\\Three Songs\\Three\r\n"), std::string::npos) << options;
    EXPECT_NE(options.find("LastPlayedPos=2\r\n"), std::string::npos) << options;

    ASSERT_TRUE(player.Close(first).has_value());
}

TEST(LibraryPlay, PlayedElementsKeepTheirLengthsAndTheTitlesOfTheirFiles) {
    PlayerProgram player("librarytitles", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
        std::filesystem::remove(p);
    const std::filesystem::path songs = BinaryDir() / "library-play-songs";
    // One element still named by its file (a track number before the file
    // name), whose file's tag has a title; one the user named, whose file has
    // no title: only the first is renamed, both get their lengths.
    const std::filesystem::path tagged = player / "tagged.mp3";
    std::filesystem::copy_file(songs / "two.mp3", tagged, std::filesystem::copy_options::overwrite_existing);
    AppendTitleTag(tagged, "Tagged Song");
    const std::filesystem::path listFile = player / "Lists" / "Titles";
    WriteFile(player / "Lists" / "dirinfo.di", "[List]\r\n1=Titles\r\n");
    WriteFile(listFile, "[List]\r\n1=01tagged.mp3\r\n2=Kept Name\r\n[01tagged.mp3]\r\nPath=" +
                            WinePath(tagged.string()) +
                            "\r\n[Kept Name]\r\nPath=" + WinePath((songs / "one.mp3").string()) + "\r\n");
    const std::string options = WinePath((player / "Options.ini").string());
    ASSERT_TRUE(WritePrivateProfileStringA("OptionsSheet", "ReadFileTitles", "1", options.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("OptionsSheet", "ShowPlayLengths", "Yes", options.c_str()));

    Process& first = player.StartReady();
    HWND page = nullptr;
    ASSERT_TRUE(player.WaitWindow("SiteMainWindow", page, true));
    HWND treeWindow = nullptr;
    ASSERT_TRUE(OpenPlayListPage(page, treeWindow));
    HWND listWindow = FindChildOfClass(page, "SysListView32");
    ASSERT_NE(listWindow, nullptr);
    RemoteTreeView tree(treeWindow);
    RemoteListView rows(listWindow);
    ASSERT_TRUE(tree.Usable() && rows.Usable());

    // The element list shows the library's top: the list's row opens it.
    int titlesRow = -1;
    ASSERT_TRUE(WaitUntil([&] { return (titlesRow = rows.Find("Titles")) >= 0; }, kStepBound,
                          "the list's row in the element list"));
    ASSERT_TRUE(Xdotool("mousemove " + rows.At(titlesRow) + " click --repeat 2 --delay 60 1"));
    int firstRow = -1;
    ASSERT_TRUE(WaitUntil([&] { return (firstRow = rows.Find("01tagged.mp3")) >= 0; }, kStepBound,
                          "the list's elements in the element list"))
        << ::testing::PrintToString(rows.Texts());
    // A double click on the first element plays the list from it.
    ASSERT_TRUE(Xdotool("mousemove " + rows.At(firstRow) + " click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the list's sound"))
        << player.Events();

    // Both played: the list file holds the new name and both lengths.
    long taggedLength = 0, keptLength = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            taggedLength = StoredLength(listFile, "Tagged Song");
            keptLength = StoredLength(listFile, "Kept Name");
            return taggedLength > 0 && keptLength > 0;
        },
        Bound{60000}, "both elements' lengths in the list file"))
        << ReadAll(listFile) << player.Events();
    const std::string list = ReadAll(listFile);
    // Two-second songs (the decoder may count a frame more or less).
    EXPECT_GE(taggedLength, 1000) << list;
    EXPECT_LE(taggedLength, 3000) << list;
    EXPECT_GE(keptLength, 1000) << list;
    EXPECT_LE(keptLength, 3000) << list;
    EXPECT_EQ(IniValue(listFile, "List", "1"), "Tagged Song") << list;
    EXPECT_EQ(IniValue(listFile, "List", "2"), "Kept Name") << list;
    EXPECT_NE(IniValue(listFile, "Tagged Song", "Path").find("tagged.mp3"), std::string::npos) << list;
    EXPECT_EQ(IniValue(listFile, "01tagged.mp3", "Path"), "") << list;

    // The tree's node and the element list's rows show the same.
    const HTREEITEM titles = tree.Child(tree.Children(nullptr).front(), "Titles");
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(tree.Texts(titles), (std::vector<std::string>{"Tagged Song", "Kept Name"}));
    const std::vector<std::string> expected{"..", "Tagged Song [" + LengthText(taggedLength) + "]",
                                            "Kept Name [" + LengthText(keptLength) + "]"};
    EXPECT_TRUE(WaitUntil([&] { return rows.Texts() == expected; }, kStepBound, "the rows with the lengths"))
        << ::testing::PrintToString(rows.Texts());
    // The last played element is remembered under its list's new names.
    EXPECT_TRUE(WaitUntil(
        [&] { return ReadAll(player / "Options.ini").find("\\Titles\\Kept Name\r\n") != std::string::npos; },
        kStepBound, "the last played element in Options.ini"))
        << ReadAll(player / "Options.ini");

    ASSERT_TRUE(player.Close(first).has_value());
}

TEST(LibraryPlay, AListShortCutOpensItsListAsThePlayListInItsOrder) {
    PlayerProgram player("libraryshortcut", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
        std::filesystem::remove(p);
    WriteThreeSongs(player);
    // A second list, "Backwards", whose local short cut is Ctrl+7; Ctrl+8
    // is the other list's. (Ctrl+1 to Ctrl+3 start the applications.)
    const std::filesystem::path songs = BinaryDir() / "library-play-songs";
    const std::filesystem::path lists = player / "Lists";
    WriteFile(lists / "dirinfo.di", "[List]\r\n1=Three Songs\r\n2=Backwards\r\n");
    WriteFile(lists / "Backwards",
              "[List]\r\n1=Last\r\n2=First\r\n[Last]\r\nPath=" + WinePath((songs / "three.mp3").string()) +
                  "\r\n[First]\r\nPath=" + WinePath((songs / "one.mp3").string()) + "\r\n");
    // The program names its lists below its folder in upper case, as the
    // library root is compared letter for letter.
    std::string root = WinePath(player.Folder().str());
    for (char& c : root)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WriteFile(lists / "ShortCuts.ini", "[Local]\r\nCtrl+8=" + root + "\\Lists\\Three Songs\r\nCtrl+7=" +
                                           root + "\\Lists\\Backwards\r\n");

    Process& first = player.StartReady();
    HWND treeWindow = nullptr;
    HTREEITEM threeSongs = nullptr;
    // The tree has the keys, its selection on another list.
    ASSERT_TRUE(SelectThreeSongs(player, treeWindow, threeSongs));
    ASSERT_TRUE(Xdotool("key ctrl+7"));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the short cut's list playing"))
        << player.Events();
    ASSERT_TRUE(WaitUntil([] { return TonesHeard(PlayedSound(CaptureFile())).size() >= 2; }, Bound{60000},
                          "the list's two songs"))
        << player.Events();
    ASSERT_TRUE(SoundEnded());
    EXPECT_EQ(TonesHeard(PlayedSound(CaptureFile())), (std::vector<double>{880, 330}));
    // The player names the songs as the list does.
    EXPECT_TRUE(InOrder(player.Events(), {"player-song Last", "player-song First"})) << player.Events();
    ASSERT_TRUE(player.Close(first).has_value());
}

// The player's menu over the play list page (clicked at a point first, so
// that it is the page in front; the menu leaves the back window there), by
// the Apps key, and an item of its Playback submenu chosen by its mnemonic:
// the n-th command the menu ran (from 1) is awaited.
::testing::AssertionResult PlaybackMenu(const PlayerProgram& player, HWND page, const std::string& pagePoint,
                                        char mnemonic, int n) {
    if (auto r = Xdotool("mousemove " + pagePoint + " click 1"); !r) return r;
    if (auto r = WaitUntil([&] { return GetForegroundWindow() == page; }, kStepBound, "the page in front");
        !r)
        return r;
    if (auto r = Xdotool("key Menu"); !r) return r;
    if (auto r = WaitUntil([&] { return CountOf(player.Events(), "player-menu &") >= n; }, kStepBound,
                           "the player's menu");
        !r)
        return r << "\n" << player.Events();
    HWND popup = nullptr;
    if (auto r = player.WaitWindow("#32768", popup, true); !r) return r << "\n" << player.Events();
    if (auto r = Xdotool(std::string("key p ") + mnemonic); !r) return r;
    auto r = WaitUntil([&] { return CountOf(player.Events(), "player-menu-command ") >= n; }, kStepBound,
                       "the menu's command");
    if (!r) r << "\n" << player.Events();
    return r;
}

// A list opened by its short cut is the play list itself: Previous on its
// first element plays that element again, the menu's Play plays the element
// at the list's cursor again from its start, the songs are named with their
// list, and what plays keeps its title and length in the list and is
// remembered as the last played element (with no position: no node of the
// tree stands for it).
TEST(LibraryPlay, AShortCutsListStepsBackAsAListAndKeepsWhatItPlayed) {
    PlayerProgram player("libraryshortcutback", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    WriteThreeSongs(player);
    // A long song named by its file, whose tag has a title, then a short one.
    const std::filesystem::path tagged = player / "long.mp3";
    std::filesystem::copy_file(BinaryDir() / "audio-testdata" / "sweep60.mp3", tagged,
                               std::filesystem::copy_options::overwrite_existing);
    AppendTitleTag(tagged, "Long Tagged");
    const std::filesystem::path lists = player / "Lists";
    const std::filesystem::path listFile = lists / "Long List";
    WriteFile(lists / "dirinfo.di", "[List]\r\n1=Three Songs\r\n2=Long List\r\n");
    WriteFile(listFile, "[List]\r\n1=01long.mp3\r\n2=Short\r\n[01long.mp3]\r\nPath=" +
                            WinePath(tagged.string()) + "\r\n[Short]\r\nPath=" +
                            WinePath((BinaryDir() / "library-play-songs" / "one.mp3").string()) + "\r\n");
    std::string root = WinePath(player.Folder().str());
    for (char& c : root)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WriteFile(lists / "ShortCuts.ini", "[Local]\r\nCtrl+7=" + root + "\\Lists\\Long List\r\n");
    const std::string options = WinePath((player / "Options.ini").string());
    ASSERT_TRUE(WritePrivateProfileStringA("OptionsSheet", "ReadFileTitles", "1", options.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("OptionsSheet", "ShowPLinSongTitle", "Yes", options.c_str()));

    Process& first = player.StartReady();
    HWND treeWindow = nullptr;
    HTREEITEM threeSongs = nullptr;
    ASSERT_TRUE(SelectThreeSongs(player, treeWindow, threeSongs));
    // The tree's empty space at its bottom: a click there only brings the
    // page to the front (one on the selected node would start its renaming).
    RECT treeRect{};
    GetWindowRect(treeWindow, &treeRect);
    const std::string tree = std::to_string(treeRect.left + 20) + " " + std::to_string(treeRect.bottom - 6);
    const HWND page = GetAncestor(treeWindow, GA_ROOT);
    ASSERT_TRUE(Xdotool("key ctrl+7"));
    ASSERT_TRUE(player.WaitEvent("player-song Long List\\01long.mp3")) << player.Events();

    // Previous on the first element: it again, now under its title.
    ASSERT_TRUE(PlaybackMenu(player, page, tree, 'v', 1));
    ASSERT_TRUE(player.WaitEvent("player-song Long List\\Long Tagged")) << player.Events();
    // Play: the element at the list's cursor again.
    ASSERT_TRUE(PlaybackMenu(player, page, tree, 'p', 2));
    ASSERT_TRUE(WaitUntil([&] { return CountOf(player.Events(), "player-song Long List\\Long Tagged") >= 2; },
                          kStepBound, "the first element played again"))
        << player.Events();
    EXPECT_TRUE(InOrder(player.Events(), {"player-menu-command 113", "player-menu-command 110"}))
        << player.Events();
    EXPECT_EQ(player.Events().find("player-song Long List\\Short"), std::string::npos) << player.Events();
    // The player's caption (its main page's, on the taskbar) names the list too.
    HWND main = nullptr;
    ASSERT_TRUE(player.WaitWindow("SiteMainWindow", main));
    std::string caption;
    EXPECT_TRUE(WaitUntil(
        [&] {
            char text[256] = "";
            GetWindowTextA(main, text, sizeof text);
            caption = text;
            return caption.find(" Long List\\Long Tagged [01:00] ") != std::string::npos;
        },
        kStepBound, "the list's name in the caption"))
        << caption;

    // The list keeps the element's title and length.
    EXPECT_EQ(IniValue(listFile, "List", "1"), "Long Tagged") << ReadAll(listFile);
    const long length = StoredLength(listFile, "Long Tagged");
    EXPECT_GE(length, 59000) << ReadAll(listFile);
    EXPECT_LE(length, 61000) << ReadAll(listFile);
    // (Read whole: this process's profile cache may still hold what it wrote;
    // read again while the player may be writing it.)
    std::string stored;
    EXPECT_TRUE(WaitUntil(
        [&] {
            stored = ReadAll(player / "Options.ini");
            return stored.find("LastPlayedElem=" + root + "\\Lists\\Long List\\Long Tagged\r\n") !=
                       std::string::npos &&
                   stored.find("LastPlayedPos=-1\r\n") != std::string::npos;
        },
        kStepBound, "the last played element stored"))
        << stored;
    ASSERT_TRUE(player.Close(first).has_value());
}

// The player's command window: where a remote control's commands go.
::testing::AssertionResult CommandWindow(PlayerProgram& player, HWND& control) {
    return WaitUntil(
        [&] {
            const HWND back = player.BackWindow();
            control = back ? FindWindowExA(back, nullptr, "TPluginsManagerWindow", nullptr) : nullptr;
            return control != nullptr;
        },
        kStepBound, "the player's command window");
}

TEST(LibraryPlay, PlayWithNothingEverPlayedMakesTheSpecialListsAndPlaysNothing) {
    PlayerProgram player("libraryspecial", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
        std::filesystem::remove(p);
    WriteThreeSongs(player);
    const std::filesystem::path lists = player / "Lists";
    Process& first = player.StartReady();
    HWND control = nullptr;
    ASSERT_TRUE(CommandWindow(player, control));
    // The play list page was never opened: the lists are not there yet.
    ASSERT_FALSE(std::filesystem::exists(lists / "Favorites"));
    ASSERT_FALSE(std::filesystem::exists(lists / "Last Opened"));
    ASSERT_TRUE(PostMessageA(control, WM_COMMAND, 40045, 0));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return std::filesystem::exists(lists / "Favorites") &&
                   std::filesystem::exists(lists / "Last Opened");
        },
        kStepBound, "the special lists made by Play"))
        << player.Events();
    // "Favorites" is a folder, "Last Opened" a list, both named by the library root.
    EXPECT_TRUE(std::filesystem::is_directory(lists / "Favorites"));
    EXPECT_TRUE(std::filesystem::is_regular_file(lists / "Last Opened"));
    // The root's index is written after the two are made.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return InOrder(ReadAll(lists / "dirinfo.di"), {"=Three Songs", "=Favorites"});
        },
        kStepBound, "the root's index naming the new folder after the list"))
        << ReadAll(lists / "dirinfo.di");
    ASSERT_TRUE(player.Close(first).has_value());
    // Nothing was played.
    EXPECT_FALSE(SoundIn(CaptureFile()));
}

TEST(LibraryPlay, PlayWithNothingOpenAfterARestartPlaysTheLastPlayedElementAgain) {
    PlayerProgram player("libraryrestore", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
        std::filesystem::remove(p);
    WriteThreeSongs(player);
    {
        // The second song started from the element list: it and the third play.
        Process& first = player.StartReady();
        HWND page = nullptr;
        ASSERT_TRUE(player.WaitWindow("SiteMainWindow", page, true));
        HWND treeWindow = nullptr;
        ASSERT_TRUE(OpenPlayListPage(page, treeWindow));
        HWND listWindow = FindChildOfClass(page, "SysListView32");
        ASSERT_NE(listWindow, nullptr);
        RemoteListView rows(listWindow);
        ASSERT_TRUE(rows.Usable());
        ASSERT_TRUE(DoubleClickRow(rows, "Three Songs"));
        ASSERT_TRUE(DoubleClickRow(rows, "Two"));
        ASSERT_TRUE(WaitUntil([] { return TonesHeard(PlayedSound(CaptureFile())).size() >= 2; }, Bound{60000},
                              "two songs"))
            << player.Events();
        ASSERT_TRUE(SoundEnded());
        EXPECT_EQ(TonesHeard(PlayedSound(CaptureFile())), (std::vector<double>{550, 880}));
        ASSERT_TRUE(player.Close(first).has_value());
    }
    const std::string options = ReadAll(player / "Options.ini");
    ASSERT_NE(options.find("\\Three Songs\\Two\r\n"), std::string::npos) << options;
    ASSERT_NE(options.find("\\Three Songs\\Three\r\n"), std::string::npos) << options;

    for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
        std::filesystem::remove(p);
    // Started again, the play list page never opened: Play (the command a
    // remote control sends) finds the list and the element it played last
    // and plays that element again, then what follows it in the list (nothing).
    Process& second = player.StartReady();
    HWND control = nullptr;
    ASSERT_TRUE(CommandWindow(player, control));
    ASSERT_TRUE(PostMessageA(control, WM_COMMAND, 40045, 0));
    ASSERT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the restored element's sound"))
        << player.Events();
    ASSERT_TRUE(SoundEnded());
    EXPECT_EQ(TonesHeard(PlayedSound(CaptureFile())), (std::vector<double>{880}));
    ASSERT_TRUE(player.Close(second).has_value());
}

} // namespace
