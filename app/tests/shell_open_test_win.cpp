// Files opened from the shell reach ZULPlayer, and an uninstall leaves the
// system as it was. In a prefix of the test's own (its file types are the
// prefix's), with another player registered for .mp3 first:
//   - in a running ZULPlayer the user ticks MP3 and M3U on the Options
//     dialog's File associations page and presses Apply: both extensions name
//     the player's type where the shell reads them, the other player's type is
//     kept beside .mp3, and the page says the types are set for all users;
//   - ShellExecute with the default verb, as a double click does, plays an MP3
//     and an M3U through the launcher, each in a running ZULPlayer (the
//     single-instance hand-over) and in a new one (the sound is captured);
//   - uninstall.exe, its Ok pressed by the pointer, gives .mp3 back to the
//     other player (which then opens the song again) and .m3u its former
//     state; afterwards no key of the classes names the player or its
//     launcher, and the program folder holds only the user's lists and
//     downloads.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;

constexpr double kOne = 330, kTwo = 550, kThree = 880; // the songs' tones
const std::vector<double> kTones = {kOne, kTwo, kThree};
constexpr char kOtherType[] = "ZulTestOther.mp3";

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// ------------------------------------------------------------ the registry

std::optional<std::string> Value(const std::string& key, const char* name) {
    return RegistryText(HKEY_CLASSES_ROOT, key, name);
}

void SetValue(const std::string& key, const char* name, const std::string& text) {
    ASSERT_EQ(RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, text.c_str(),
                              static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS)
        << key;
}

// What an extension key holds that an uninstall must give back: its type
// (none and an empty one are the same to the shell: nothing opens the file;
// the uninstall leaves an extension that had none with an empty one) and its
// content type.
struct Extension {
    std::string type;
    std::optional<std::string> contentType;
    bool operator==(const Extension&) const = default;
};
Extension ExtensionOf(const std::string& ext) {
    return {Value("." + ext, nullptr).value_or(""), Value("." + ext, "Content Type")};
}
void PrintTo(const Extension& e, std::ostream* os) {
    *os << "type \"" << e.type << "\", content type " << e.contentType.value_or("<none>");
}

// Every key below `key` whose name, or a value's text, names the player or
// its launcher (the names of the kept values excepted: those the uninstall
// leaves empty).
void FindPlayer(HKEY key, const std::string& path, std::vector<std::string>& found) {
    char name[512];
    std::vector<char> data(4096);
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, dataSize = static_cast<DWORD>(data.size()), type = 0;
        const LONG status = RegEnumValueA(key, i, name, &nameSize, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) break;
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        const std::string text = Upper(std::string(data.data(), strnlen(data.data(), dataSize)));
        if (text.find("ZULPLAYER") != std::string::npos || text.find("ZULLAUNCHER") != std::string::npos)
            found.push_back(path + " [" + name + "] = " + text);
    }
    std::vector<std::string> subKeys;
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.emplace_back(name);
    }
    for (const std::string& sub : subKeys) {
        const std::string below = path + "\\" + sub;
        if (Upper(sub).find("ZULPLAYER") != std::string::npos) found.push_back(below);
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, sub.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
        FindPlayer(child, below, found);
        RegCloseKey(child);
    }
}

// ------------------------------------------------------------ windows

::testing::AssertionResult ClickAt(POINT p) {
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

::testing::AssertionResult ClickWindow(HWND w) {
    RECT r{};
    if (!GetWindowRect(w, &r)) return ::testing::AssertionFailure() << "no window to click";
    return ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The item of a list box of another process whose text is `text`; -1 when
// none. (The text goes to the list's process; Wine hands LB_GETTEXT's text
// back across processes in the wide form, so the items are not read here.)
int ListItem(HWND list, const std::string& text) {
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    return at == LB_ERR ? -1 : static_cast<int>(at);
}

// A click on the check box of a check list's item (its first square), the
// list scrolled by the wheel until the item is in view.
::testing::AssertionResult ClickItemBox(HWND list, int item) {
    RECT r{}, client{};
    GetClientRect(list, &client);
    auto inView = [&] {
        return SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)) !=
                   LB_ERR &&
               r.top >= 0 && r.bottom <= client.bottom;
    };
    for (int turn = 0; turn < 40 && !inView(); ++turn) {
        POINT middle{client.right / 2, client.bottom / 2};
        ClientToScreen(list, &middle);
        const int below = r.top >= 0 ? 5 : 4; // wheel down to items below, up to those above
        auto moved = Xdotool("mousemove " + std::to_string(middle.x) + " " + std::to_string(middle.y) +
                             " click " + std::to_string(below));
        if (!moved) return moved;
        const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        (void)WaitUntil([&] { return SendMessageA(list, LB_GETTOPINDEX, 0, 0) != top || inView(); },
                        Bound{2000}, "the list scrolled");
    }
    if (!inView()) return ::testing::AssertionFailure() << "item " << item << " not brought into view";
    POINT p{r.left + (r.bottom - r.top) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return ClickAt(p);
}

class ShellOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(fs::exists(player_ / "ZULLauncher.exe")) << "the launcher ships with the program";
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The logs of the player's test seams lie outside the program folder,
        // for the starts the shell makes too (they inherit this environment).
        for (const auto& [name, file] :
             {std::pair{"ZUL_EVENT_LOG", "events.log"}, std::pair{"ZUL_HANDOVER_LOG", "handover.log"}}) {
            SetEnvironmentVariableA(name, logs_.file(file).c_str());
            player_.SetEnv(name, logs_.file(file));
        }
        for (const char* song : {"one.mp3", "two.mp3", "three.mp3"})
            fs::copy_file(BinaryDir() / "library-play-songs" / song, music_ / song);
        WriteFile(music_ / "list.m3u", "#EXTM3U\r\ntwo.mp3\r\n" + (music_ / "three.mp3").string() + "\r\n");
        // The user's downloads go to a folder inside the program folder.
        fs::create_directories(player_ / "Downloads");
        WriteFile(player_ / "Downloads" / "fetched.mp3", "a song the user downloaded");
        WritePrivateProfileStringA("Directories", "Data Files Directory",
                                   (player_ / "Downloads").string().c_str(),
                                   (player_ / "Options.ini").string().c_str());
        for (const fs::path& p : CapturedStreams(CaptureFile()))
            fs::remove(p);
    }
    void TearDown() override { CoUninitialize(); }

    // The tones heard since `from` samples; waits until `count` are.
    std::vector<double> TonesSince(std::size_t from, std::size_t count) {
        std::vector<double> heard;
        (void)WaitUntil(
            [&] {
                std::vector<std::int16_t> pcm = PlayedSound(CaptureFile());
                pcm.erase(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(std::min(from, pcm.size())));
                heard = TonesHeard(pcm, kTones);
                return heard.size() >= count;
            },
            Bound{60000}, "the songs");
        return heard;
    }

    // Opens the file as a double click does: the default verb of its type.
    // The launcher's exit code once it has handed the file on.
    std::optional<DWORD> OpenFromShell(const fs::path& file) {
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        const std::string path = file.string();
        info.lpFile = path.c_str();
        info.nShow = SW_SHOWNORMAL;
        if (!ShellExecuteExA(&info)) {
            ADD_FAILURE() << "ShellExecuteEx " << path << ": error " << GetLastError();
            return std::nullopt;
        }
        if (!info.hProcess) return std::nullopt;
        std::optional<DWORD> code;
        if (WaitForSingleObject(info.hProcess, 90000) == WAIT_OBJECT_0) {
            DWORD c = 0;
            GetExitCodeProcess(info.hProcess, &c);
            code = c;
        }
        CloseHandle(info.hProcess);
        return code;
    }

    // Closes the ZULPlayer that runs from the folder (one the shell started)
    // as the user does, and waits for every program of the folder to end.
    ::testing::AssertionResult CloseShellStartedPlayer() {
        HWND back =
            TopWindowOf(ProcessesRunningFrom(player_.Folder().Path()), player_.Name(kPlayerBackWindowClass));
        if (!back) return ::testing::AssertionFailure() << "no player runs from the folder";
        PostMessageA(back, WM_CLOSE, 0, 0);
        return WaitUntil([&] { return ProcessesRunningFrom(player_.Folder().Path()).empty(); }, kStepBound,
                         "the player's end");
    }

    void TickOnOptionsPage(Process& first);

    ScratchDir logs_{"shellopen-logs"};
    ScratchDir music_{"shell music"};
    PlayerProgram player_{"shellopen", BinaryDir() / "installed-program"};
};

// The Options dialog from the player's pop-up menu, its File associations
// page, MP3 and M3U ticked and applied by the pointer, then Ok.
void ShellOpen::TickOnOptionsPage(Process& first) {
    const HWND dialog = player_.OpenOptionsDialog();
    ASSERT_NE(dialog, nullptr);

    // Miscellaneous (the fifth root) and its second page, File associations.
    HWND categories = nullptr;
    for (HWND tree : ChildWindows(dialog, WC_TREEVIEWA))
        if (GetParent(tree) == dialog) categories = tree;
    ASSERT_NE(categories, nullptr);
    HTREEITEM files = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (files = TreeItem(categories, TreeItem(categories, nullptr, 4), 1)); },
                          kStepBound, "the category tree filled"));
    SendMessageA(categories, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(files));
    ASSERT_TRUE(
        WaitUntil([&] { return !ChildWindows(dialog, "", "Miscellaneous\\File associations").empty(); },
                  kStepBound, "the page's title"));

    HWND list = nullptr;
    int mp3 = -1, m3u = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND l : ChildWindows(dialog, "ListBox"))
                if (IsWindowVisible(l) && (mp3 = ListItem(l, "MP3")) >= 0 &&
                    (m3u = ListItem(l, "M3U")) >= 0) {
                    list = l;
                    return true;
                }
            return false;
        },
        kStepBound, "the standard file types with MP3 and M3U"));
    EXPECT_FALSE(ChildWindows(dialog, "", "File types are set for all users of this computer.").empty())
        << "the page says where the types go";

    const auto applies = ChildWindows(dialog, "", "A&pply");
    ASSERT_EQ(applies.size(), 1u);
    HWND apply = applies.front();
    ASSERT_TRUE(ClickItemBox(list, mp3));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(apply) != FALSE; }, kStepBound, "the tick marked"));
    // The second tick and the Apply reach the dialog's thread in the order
    // they were made.
    ASSERT_TRUE(ClickItemBox(list, m3u));
    ASSERT_TRUE(ClickWindow(apply));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(apply); }, kStepBound, "the apply done"));
    const auto oks = ChildWindows(dialog, "", "&Ok");
    ASSERT_EQ(oks.size(), 1u);
    ASSERT_TRUE(ClickWindow(oks.front()));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kStepBound,
                          "the dialog closed"));
}

TEST_F(ShellOpen, DoubleClickedFilesPlayAndUninstallGivesTheSystemBack) {
    const fs::path folder = player_.Folder().Path();
    // Another player has .mp3 and says so in the machine's classes.
    const fs::path opened = logs_ / "other-player.log";
    SetValue(".mp3", nullptr, kOtherType);
    SetValue(kOtherType, nullptr, "Another player's song");
    SetValue(std::string(kOtherType) + "\\shell\\open\\command", nullptr,
             "\"" + (BinDir() / "testkit_probe.exe").string() + "\" append \"" + opened.string() +
                 "\" \"%1\"");
    const Extension mp3Before = ExtensionOf("mp3"), m3uBefore = ExtensionOf("m3u");
    ASSERT_EQ(OpenFromShell(music_ / "one.mp3"), std::optional<DWORD>(5)) << "the other player first";
    EXPECT_EQ(ReadAll(opened), (music_ / "one.mp3").string() + "\n");

    {
        Process& first = player_.StartReady();
        ASSERT_NO_FATAL_FAILURE(TickOnOptionsPage(first));
        EXPECT_EQ(Value(".mp3", nullptr), std::optional<std::string>("ZULPlayer.File"));
        EXPECT_EQ(Value(".mp3", "ZulPlayer_Back"), std::optional<std::string>(kOtherType));
        EXPECT_EQ(Value(".m3u", nullptr), std::optional<std::string>("ZULPlayer.File"));
        EXPECT_EQ(Upper(Value("ZULPlayer.File\\shell\\Play\\command", nullptr).value_or("")),
                  Upper("\"" + (folder / "ZulLauncher.exe").string() + "\" \"%1\""));
        EXPECT_TRUE(player_.Close(first).has_value());
    }

    // Each file in a running player (handed over) and in a new one.
    const struct {
        const char* file;
        bool running;
        std::vector<double> tones;
    } cases[] = {
        {"list.m3u", true, {kTwo, kThree}},
        {"one.mp3", false, {kOne}},
        {"one.mp3", true, {kOne}},
        {"list.m3u", false, {kTwo, kThree}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.running ? " in a running player" : " in a new player"));
        Process* first = c.running ? &player_.StartReady() : nullptr;
        const std::size_t from = PlayedSound(CaptureFile()).size();
        EXPECT_EQ(OpenFromShell(music_ / c.file), std::optional<DWORD>(0)) << "the launcher's exit";
        EXPECT_EQ(TonesSince(from, c.tones.size()), c.tones) << ReadAll(logs_ / "events.log");
        if (first) {
            EXPECT_NE(ReadAll(logs_ / "handover.log").find((music_ / c.file).string()), std::string::npos)
                << "handed over";
            EXPECT_EQ(player_.Close(*first), std::optional<DWORD>(0));
        } else {
            EXPECT_TRUE(CloseShellStartedPlayer());
        }
    }

    // The player made its own files in the folder as it ran (its network
    // cache among them); the user has a list of the library.
    EXPECT_TRUE(fs::is_directory(folder / "Cache"));
    WriteFile(folder / "Lists" / "mine.zpl", "my list");
    std::string before;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        before += fs::relative(e.path(), folder).string() + " ";

    char temp[MAX_PATH + 1] = "";
    GetTempPathA(sizeof temp, temp);
    Process uninstall;
    ASSERT_TRUE(uninstall.Start(folder / "uninstall.exe", "", folder));
    HWND form = nullptr;
    ASSERT_TRUE(WaitShownWindow(uninstall.Pid(), "TForm1", form));
    const auto ok = ChildWindows(form, "", "Ok");
    ASSERT_EQ(ok.size(), 1u);
    ASSERT_TRUE(ClickWindow(ok.front()));
    EXPECT_EQ(uninstall.WaitExit(kStepBound), std::optional<DWORD>(0));
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(fs::path(temp) / "SiteApp.ini"); }, kStepBound,
                          "the second stage's end"));

    // The system as it was: the other player has .mp3 again, .m3u is as it was.
    EXPECT_EQ(ExtensionOf("mp3"), mp3Before);
    EXPECT_EQ(ExtensionOf("m3u"), m3uBefore);
    ASSERT_EQ(OpenFromShell(music_ / "one.mp3"), std::optional<DWORD>(5)) << "the other player again";
    EXPECT_EQ(ReadAll(opened), (music_ / "one.mp3").string() + "\n" + (music_ / "one.mp3").string() + "\n");
    std::vector<std::string> named;
    FindPlayer(HKEY_CLASSES_ROOT, "HKCR", named);
    HKEY user = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_READ, &user) == ERROR_SUCCESS) {
        FindPlayer(user, "HKCU\\Software\\Classes", named);
        RegCloseKey(user);
    }
    EXPECT_TRUE(named.empty()) << ::testing::PrintToString(named);

    // The folder: the user's lists and downloads, nothing else.
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        left.push_back(fs::relative(e.path(), folder).string());
    std::sort(left.begin(), left.end());
    for (const std::string& p : left)
        EXPECT_TRUE(p.rfind("Lists", 0) == 0 || p.rfind("Downloads", 0) == 0)
            << p << " left behind; before the uninstall: " << before;
    EXPECT_EQ(ReadAll(folder / "Lists" / "mine.zpl"), "my list");
    EXPECT_EQ(ReadAll(folder / "Downloads" / "fetched.mp3"), "a song the user downloaded");
}

} // namespace
