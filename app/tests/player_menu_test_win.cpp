// The player's menu in a real ZULPlayer.exe, opened by a right click on its
// page and driven with the keyboard as a user does: Explore walks the library
// from "Root List" down to a list's element and plays that element, Network
// shows the network start panel, and Paste puts the shell files on the
// clipboard into "Last Opened" (the library's list and the one Load plays)
// and empties the clipboard.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;

// One page of 200 x 100 without controls: a right click anywhere on it is the page's.
constexpr char kSiteDesc[] =
    "[Interface]\r\nCaption=Caption{0,0,0,100,100,200,100,0,2,Main,1,1,1,0,1,0,0,None,0,None,"
    "WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\nControlsCount=0\r\n";

std::filesystem::path Media(const char* name) {
    return BinaryDir() / "audio-testdata" / name;
}

// The n-th (from 1) event line that starts with the text, without the text;
// empty until there is one.
std::string EventLine(const PlayerProgram& player, const std::string& text, int n) {
    const std::string log = "\n" + player.Events();
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = log.find("\n" + text, at);
        if (at == std::string::npos) return {};
        at += 1 + text.size();
    }
    return log.substr(at, log.find('\n', at) - at);
}

// Until that line is there; it is put into `line`.
::testing::AssertionResult WaitEventLine(const PlayerProgram& player, const std::string& text, int n,
                                         std::string& line) {
    return WaitUntil([&] { return !(line = EventLine(player, text, n)).empty(); }, kStepBound,
                     "event " + text + "#" + std::to_string(n));
}

// The top-level items of a menu's description ("a,b[c,d],-").
std::vector<std::string> TopItems(const std::string& described) {
    std::vector<std::string> items(1);
    int depth = 0;
    for (char c : described) {
        if (c == ',' && depth == 0) {
            items.emplace_back();
            continue;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        items.back() += c;
    }
    return items;
}

int IndexOf(const std::vector<std::string>& items, const std::string& item) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) return static_cast<int>(i);
    return -1;
}

class PlayerMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"xaudio.dll"}));
        WriteFile(player_ / "SiteDesc.ini", kSiteDesc);
    }
    void Close(Process& first) { EXPECT_EQ(player_.Close(first), std::optional<DWORD>(0)); }

    // Right-clicks the page and waits until the n-th menu (from 1) is on the
    // screen; its description is put into `items`.
    ::testing::AssertionResult OpenMenu(int n, std::string& items) {
        HWND page = nullptr;
        if (auto r = player_.WaitWindow("SiteMainWindow", page, true); !r) return r;
        RECT rect{};
        GetWindowRect(page, &rect);
        if (auto r = Xdotool("mousemove " + std::to_string(rect.left + 100) + " " +
                             std::to_string(rect.top + 50) + " click 3");
            !r)
            return r;
        if (auto r = WaitEventLine(player_, "player-menu ", n, items); !r) return r;
        HWND popup = nullptr;
        return player_.WaitWindow("#32768", popup, true);
    }

    PlayerProgram player_{"playermenu"};
};

TEST_F(PlayerMenu, ExploreWalksTheLibraryDownToAnElementAndPlaysIt) {
    // "Tunes" holds a 440 Hz song and then a 1000 Hz one.
    WriteFile(player_ / "Lists" / "dirinfo.di", "[List]\r\n1=Tunes\r\n");
    WriteFile(player_ / "Lists" / "Tunes",
              "[List]\r\n1=Four Forty\r\n2=One K\r\n[Four Forty]\r\nPath=" +
                  WinePath(Media("tone440.mp3").string()) +
                  "\r\n[One K]\r\nPath=" + WinePath(Media("tone1k.mp3").string()) + "\r\n");
    std::filesystem::remove(CaptureFile());
    Process& player = player_.StartReady();
    std::string menu;
    ASSERT_TRUE(OpenMenu(1, menu));
    EXPECT_EQ(TopItems(menu).at(3), "&Explore[-]") << "enabled, filled only when opened: " << menu;

    // Its mnemonic opens Explore: the library root's children, lists and
    // folders as submenus still to be filled.
    ASSERT_TRUE(Xdotool("key e"));
    std::string top;
    ASSERT_TRUE(WaitEventLine(player_, "player-menu-explore ", 1, top));
    const int tunes = IndexOf(TopItems(top), "Tunes[-]");
    ASSERT_GE(tunes, 0) << top;
    // The first entry is selected: down to Tunes, which opens to the right.
    for (int i = 0; i < tunes; ++i)
        ASSERT_TRUE(Xdotool("key Down"));
    ASSERT_TRUE(Xdotool("key Right"));
    std::string list;
    ASSERT_TRUE(WaitEventLine(player_, "player-menu-explore ", 2, list));
    EXPECT_EQ(list, "Tunes,-,Four Forty,One K") << "below the top, the list's own entry first";

    // Past the own entry and the first song to the second, chosen with Enter.
    ASSERT_TRUE(Xdotool("key Down Down Return"));
    ASSERT_TRUE(player_.WaitEvent("player-song "));
    ASSERT_TRUE(WaitUntil(
        [] {
            std::error_code ec;
            return std::filesystem::file_size(CaptureFile(), ec) > 4 * 44100 && !ec;
        },
        kStepBound, "a second of sound"));
    // What sounds is the chosen element, not the list's first.
    const std::vector<std::int16_t> pcm = DropSilentFrames(ReadPcm(CaptureFile()));
    ASSERT_GE(pcm.size(), std::size_t(2 * 11025));
    EXPECT_GT(ToneLevel(pcm, 1000, 0, 11025), 10 * ToneLevel(pcm, 440, 0, 11025));
    EXPECT_EQ(player_.Events().find("player-song Four Forty"), std::string::npos) << player_.Events();
    Close(player);
}

TEST_F(PlayerMenu, NetworkShowsTheNetworkStartPanel) {
    Process& player = player_.StartReady();
    EXPECT_FALSE(player_.Window("TForm3"));
    std::string menu;
    ASSERT_TRUE(OpenMenu(1, menu));
    EXPECT_EQ(menu.rfind("&Options,&Network,-,", 0), 0u) << "from a page both are on: " << menu;
    ASSERT_TRUE(Xdotool("key n"));
    HWND panel = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TForm3", panel, true));
    char caption[64] = "";
    GetWindowTextA(panel, caption, sizeof caption);
    EXPECT_STREQ(caption, "Network Operations");
    EXPECT_TRUE(WaitUntil([&] { return (GetWindowLongA(panel, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; },
                          kStepBound, "the panel on top"));
    Close(player);
}

TEST_F(PlayerMenu, PasteAddsTheClipboardsFilesToLastOpenedAndEmptiesIt) {
    const std::filesystem::path song = player_ / "Music" / "Pasted Song.mp3";
    std::filesystem::create_directories(song.parent_path());
    std::filesystem::copy_file(Media("tone440.mp3"), song);
    Process& player = player_.StartReady();
    ClipboardOwner owner;

    // An empty clipboard: nothing to paste.
    ASSERT_TRUE(owner.Empty());
    std::string menu;
    ASSERT_TRUE(OpenMenu(1, menu));
    EXPECT_NE(IndexOf(TopItems(menu), "Pas&te(off)"), -1) << menu;
    EXPECT_NE(IndexOf(TopItems(menu), "&Playback[&Play,&Stop,P&ause,Pre&vious,&Next,&Load,-,Shu&ffle,L&oop]"),
              -1)
        << "Load asks for files, so it is on before anything was opened; " << menu;
    ASSERT_TRUE(Xdotool("key Escape"));
    ASSERT_TRUE(
        WaitUntil([&] { return !player_.Window("#32768") || !IsWindowVisible(player_.Window("#32768")); },
                  kStepBound, "the menu closed"));

    // A song the shell copied: Paste is on and adds it.
    const std::string path = WinePath(song.string());
    ASSERT_TRUE(owner.PutFiles({path}));
    Sleep(GetDoubleClickTime() + 100); // the next right click is a click of its own
    ASSERT_TRUE(OpenMenu(2, menu));
    ASSERT_NE(IndexOf(TopItems(menu), "Pas&te"), -1) << menu;
    ASSERT_TRUE(Xdotool("key t"));
    std::string pasted;
    ASSERT_TRUE(WaitEventLine(player_, "player-menu-paste ", 1, pasted));
    EXPECT_EQ(pasted, "1 1") << "one file read, one element in the library's list";
    // The library's list is the player's "Last Opened": the file is in it once.
    const std::string lastOpened = ReadAll(player_ / "Lists" / "Last Opened");
    EXPECT_EQ(CountOf(lastOpened, "Path=" + path), 1) << lastOpened;
    EXPECT_TRUE(
        WaitUntil([] { return !IsClipboardFormatAvailable(CF_HDROP); }, kStepBound, "the clipboard emptied"));

    Sleep(GetDoubleClickTime() + 100);
    ASSERT_TRUE(OpenMenu(3, menu));
    EXPECT_NE(IndexOf(TopItems(menu), "Pas&te(off)"), -1) << "nothing left to paste: " << menu;
    ASSERT_TRUE(Xdotool("key Escape"));
    Close(player);
}

} // namespace
