// A real ZULPlayer.exe ended hard, as a crash or a kill ends it, in the
// middle of the user's actions that write its stored files, at the steps of
// those writes (the stop-point seam: temporary file made, half written,
// flushed, put in place), then started again. Each file is then its old self
// byte for byte or the new file whole, and the next run that writes it again
// sweeps what the stopped writes left:
// - the library edited in the tree: a song pasted into a list (the list
//   file), a list deleted (dirinfo.di), a network link added (Net.inf), and
//   the settings written when the program closes (Options.ini);
// - the browser window's settings when it closes (data\foption.ini);
// - a control added in the site editor (SiteDesc.ini);
// - a download session deleted in the downloader (download.inf);
// - an interface removed in the Options dialog, which compacts the site's
//   packed store (marged.mrg and its index marged.ini): stopped before the
//   new files replace the old ones and between the two replaces, the store
//   reads whole and holds exactly the files it keeps once it is next used;
// - a Winamp skin converted: stopped before the page's main picture is
//   written, the folder does not claim the skin and the next start converts
//   it whole; stopped in the middle of a conversion applied in the Options
//   dialog, every picture and text file is the old skin's or the new one's;
// - and ZULServer, which writes Net.inf when it drops a share whose list is
//   gone.
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include "core/util/file_writer.h"
#include "core/util/ini_image.h"
#include "testkit/default_site_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/ports.h"
#include "testkit/remote_tree_win.h"
#include "testkit/stored_file_checks.h"
#include "testkit/windows_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zul::testkit;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- windows

HWND Descendant(HWND parent, std::string_view cls, std::string_view text = {}) {
    const std::vector<HWND> found = ChildWindows(parent, cls, text);
    return found.empty() ? nullptr : found.front();
}

// The visible control of the class on the row of the label, nearest to its right.
HWND NextTo(HWND form, std::string_view label, std::string_view cls) {
    HWND l = Descendant(form, "Static", label);
    if (!l) return nullptr;
    RECT lr{};
    GetWindowRect(l, &lr);
    HWND best = nullptr;
    long nearest = 1L << 30;
    for (HWND w : ChildWindows(form, cls)) {
        RECT r{};
        GetWindowRect(w, &r);
        if (!IsWindowVisible(w) || std::labs(r.top - lr.top) > 8 || r.left < lr.right - 1) continue;
        if (r.left - lr.right < nearest) nearest = r.left - lr.right, best = w;
    }
    return best;
}

// Clicks the middle of a window with the pointer.
::testing::AssertionResult ClickOn(HWND w) {
    if (!w) return ::testing::AssertionFailure() << "no window to click";
    RECT r{};
    GetWindowRect(w, &r);
    return Xdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                   std::to_string((r.top + r.bottom) / 2) + " click 1");
}

// Sets an edit's text as typing it would: the edit tells its form.
void SetText(HWND edit, const std::string& text) {
    DWORD_PTR r = 0;
    SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 5000, &r);
}

// The child of the tree node (null: a root) with the text, once it is shown
// on the screen; clicked, and selected.
::testing::AssertionResult ClickNode(const RemoteTreeView& tree, const std::function<HTREEITEM()>& find,
                                     const std::string& what) {
    HTREEITEM node = nullptr;
    if (auto r = WaitUntil(
            [&] {
                node = find();
                return node && tree.ScreenPoint(node);
            },
            kStepBound, what + " on the screen");
        !r)
        return r;
    if (auto r = Xdotool("mousemove " + tree.At(node) + " click 1"); !r) return r;
    return WaitUntil([&] { return tree.Selected() == node; }, kStepBound, what + " selected");
}

// ---------------------------------------------------------------- files

// An address where nothing listens: links and downloads that go nowhere.
std::string Nowhere() {
    return "http://127.0.0.1:" + std::to_string(TestPort(499));
}

// [section] values of an ini text in the order of their keys "1".."n".
std::vector<std::string> Listed(const std::string& text, const std::string& section = "List") {
    const IniImage ini(text);
    std::vector<std::string> values;
    for (int i = 1; ini.ValueExists(section, std::to_string(i)); ++i)
        values.push_back(ini.ReadString(section, std::to_string(i), ""));
    return values;
}

// The files of a folder (not below it) by name, with their bytes.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = ReadAll(e.path());
    return files;
}

std::string Names(const std::map<std::string, std::string>& files) {
    std::string names;
    for (const auto& [name, bytes] : files)
        names += " " + name;
    return names;
}

class StoredFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(player_.Installed()); }

    using Action = std::function<::testing::AssertionResult()>;
    using Check = std::function<::testing::AssertionResult(const std::string& now, const std::string& old)>;

    // One start of the program (with the arguments) that must end at the
    // stop point while `act` does the user's action.
    ::testing::AssertionResult StopIn(const std::string& point, const Action& act,
                                      const std::string& arguments = "") {
        player_.StopAt(point);
        Process& program = player_.Start(arguments);
        if (auto r = act(); !r) return r << " (on the way to " << point << ")";
        auto r = EndedAtStopPoint(program);
        if (!r) r << " at " << point << "; events: " << player_.Events();
        return r;
    }
    // The same, for an action that writes the file: afterwards it is the old
    // file or, once the stop came after its replace, the new one (`isNew`).
    ::testing::AssertionResult StopLeavesOldOrNew(const std::string& point, const fs::path& file,
                                                  const Action& act, const Check& isNew,
                                                  const std::string& arguments = "") {
        const std::string old = ReadAll(file);
        if (auto r = StopIn(point, act, arguments); !r) return r;
        return OldOrNewFile(file, point, old, [&](const std::string& now) { return isNew(now, old); });
    }
    // A run without a stop point, closed as the user closes it.
    ::testing::AssertionResult ClosesNormally(Process& program) {
        if (player_.Close(program) == std::optional<DWORD>(0)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the run did not end normally";
    }

    PlayerProgram player_{"storedfiles", BinaryDir() / "installed-program"};
};

// ---------------------------------------------------------------- library

// The library of the tree tests: the lists Songs (one song), Old1 and Old2,
// and a network link.
class LibraryFiles : public StoredFiles {
  protected:
    void SetUp() override {
        StoredFiles::SetUp();
        const std::string song = WinePath((BinaryDir() / "audio-testdata" / "tone440.mp3").string());
        WriteFile(lists_ / "dirinfo.di", "[List]\r\n1=Songs\r\n2=Old1\r\n3=Old2\r\n");
        WriteFile(lists_ / "_Lists", "[List]\r\n");
        WriteFile(lists_ / "Songs",
                  "[List]\r\n1=Intro\r\n\r\n[Intro]\r\nPath=" + song + "\r\nDescription=Intro\r\n");
        WriteFile(lists_ / "Old1", "[List]\r\n");
        WriteFile(lists_ / "Old2", "[List]\r\n");
        WriteFile(lists_ / "Net.inf", "[Network Links]\r\nOld Friend=" + Nowhere() + "/old/\r\n");
        fs::copy_file(BinaryDir() / "audio-testdata" / "tone440.mp3", player_ / "new.mp3");
        siteApp_ = ReadAll(player_ / "SiteApp.ini");
    }

    // A run closed with the play list page shown starts on that page; each
    // run here starts on the player's page and opens the play list with its
    // button.
    void OnThePlayersPage() { WriteFile(player_ / "SiteApp.ini", siteApp_); }
    // The play list page of a started program, its tree read from here.
    ::testing::AssertionResult OpenTree() {
        HWND window = nullptr;
        if (auto r = OpenPlayerTree(player_, window); !r) return r;
        tree_ = std::make_unique<RemoteTreeView>(window);
        if (!tree_->Usable()) return ::testing::AssertionFailure() << "the tree's process is out of reach";
        return ::testing::AssertionSuccess();
    }
    HTREEITEM Root(const std::string& text) const {
        const std::vector<HTREEITEM> roots = tree_->Children(nullptr);
        if (text.empty()) return roots.empty() ? nullptr : roots.front();
        return tree_->Child(nullptr, text);
    }
    ::testing::AssertionResult Select(const std::string& list) {
        return ClickNode(
            *tree_, [&] { return Root("") ? tree_->Child(Root(""), list) : nullptr; }, "the list " + list);
    }

    // The user's actions: a song pasted into Songs, a list deleted, a
    // network link added.
    ::testing::AssertionResult PasteSong() {
        if (auto r = Select("Songs"); !r) return r;
        if (auto r = clipboard_.PutFiles({WinePath((player_ / "new.mp3").string())}); !r) return r;
        return Xdotool("key ctrl+v");
    }
    ::testing::AssertionResult DeleteList(const std::string& list) {
        if (auto r = Select(list); !r) return r;
        return Xdotool("key Delete");
    }
    ::testing::AssertionResult AddLink(const std::string& name) {
        if (auto r = ClickNode(
                *tree_, [&] { return Root("Network"); }, "the Network node");
            !r)
            return r;
        if (auto r = Xdotool("key Insert"); !r) return r;
        HWND form = nullptr;
        if (auto r = player_.WaitWindow("TAddNetLinkForm", form, true); !r) return r;
        const std::vector<HWND> edits = ChildWindows(form, "Edit");
        if (edits.size() != 2) return ::testing::AssertionFailure() << edits.size() << " edits on the form";
        // The name box above the address box.
        RECT a{}, b{};
        GetWindowRect(edits[0], &a);
        GetWindowRect(edits[1], &b);
        const bool firstIsName = a.top < b.top;
        SetText(edits[firstIsName ? 0 : 1], name);
        SetText(edits[firstIsName ? 1 : 0], Nowhere() + "/" + name + "/");
        HWND ok = Descendant(form, "Button", "OK");
        if (auto r = WaitUntil([&] { return ok && IsWindowEnabled(ok); }, kStepBound, "OK enabled"); !r)
            return r;
        return ClickOn(ok);
    }
    ::testing::AssertionResult CloseProgram() {
        if (!player_.BackWindow()) return ::testing::AssertionFailure() << "no back window";
        PostMessageA(player_.BackWindow(), WM_CLOSE, 0, 0);
        return ::testing::AssertionSuccess();
    }

    const fs::path lists_ = player_ / "Lists";
    std::string siteApp_;
    std::unique_ptr<RemoteTreeView> tree_;
    ClipboardOwner clipboard_;
};

// Songs with one more song whose section is whole.
::testing::AssertionResult SongAdded(const std::string& now, const std::string& old) {
    const std::vector<std::string> before = Listed(old), after = Listed(now);
    if (after.size() != before.size() + 1 || !std::equal(before.begin(), before.end(), after.begin()))
        return ::testing::AssertionFailure() << "the list is not the old one and a song:\n" << now;
    const IniImage ini(now);
    for (const std::string& name : after)
        if (ini.ReadString(name, "Path", "").find(".mp3") == std::string::npos)
            return ::testing::AssertionFailure() << name << " has no whole section:\n" << now;
    return ::testing::AssertionSuccess();
}

// dirinfo.di without the list, the others in their order.
::testing::AssertionResult ListGone(const std::string& now, const std::string& old, const std::string& list) {
    std::vector<std::string> expected = Listed(old);
    expected.erase(std::remove(expected.begin(), expected.end(), list), expected.end());
    if (Listed(now) == expected && !IniImage(now).SectionExists(list)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "dirinfo.di still lists " << list << " or lost others:\n" << now;
}

// Net.inf with the new link beside the old ones.
::testing::AssertionResult LinkAdded(const std::string& now, const std::string& old,
                                     const std::string& name) {
    if (IniImage(now).ReadString("Network Links", name, "") != Nowhere() + "/" + name + "/")
        return ::testing::AssertionFailure() << "no link " << name << ":\n" << now;
    return HoldsEveryKeyOf(now, old);
}

TEST_F(LibraryFiles, ListsDirInfoNetInfAndSettingsAreTheOldOrTheNewFileWhereverTheProgramEnds) {
    struct Case {
        std::string point;
        fs::path file;
        Action act;
        Check isNew;
    };
    const std::vector<Case> cases = {
        {"Songs:half", lists_ / "Songs", [&] { return PasteSong(); }, SongAdded},
        {"Songs:replaced", lists_ / "Songs", [&] { return PasteSong(); }, SongAdded},
        {"dirinfo.di:half", lists_ / "dirinfo.di", [&] { return DeleteList("Old1"); },
         [](const std::string& now, const std::string& old) { return ListGone(now, old, "Old1"); }},
        {"dirinfo.di:replaced", lists_ / "dirinfo.di", [&] { return DeleteList("Old1"); },
         [](const std::string& now, const std::string& old) { return ListGone(now, old, "Old1"); }},
        {"Net.inf:half", lists_ / "Net.inf", [&] { return AddLink("Friend"); },
         [](const std::string& now, const std::string& old) { return LinkAdded(now, old, "Friend"); }},
        {"Net.inf:replaced", lists_ / "Net.inf", [&] { return AddLink("Friend"); },
         [](const std::string& now, const std::string& old) { return LinkAdded(now, old, "Friend"); }},
        // The play list page's settings, written as the program closes
        // (the first start, which writes the file as it begins, is over).
        {"Options.ini:half", player_ / "Options.ini", [&] { return CloseProgram(); }, HoldsEveryKeyOf},
        {"Options.ini:replaced", player_ / "Options.ini", [&] { return CloseProgram(); }, HoldsEveryKeyOf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        OnThePlayersPage();
        EXPECT_TRUE(StopLeavesOldOrNew(
            c.point, c.file,
            [&] {
                if (auto r = OpenTree(); !r) return r;
                return c.act();
            },
            c.isNew));
    }
    EXPECT_FALSE(Scraps(player_.Folder().Path()).empty()) << "the stopped writes left their temporary files";

    // A run that ends normally does each action again: every file is read
    // whole and written again, and what the stopped writes left is gone.
    player_.StopAt(std::nullopt);
    const std::string songs = ReadAll(lists_ / "Songs"), dirInfo = ReadAll(lists_ / "dirinfo.di"),
                      netInf = ReadAll(lists_ / "Net.inf"), options = ReadAll(player_ / "Options.ini");
    OnThePlayersPage();
    Process& program = player_.Start();
    ASSERT_TRUE(OpenTree());
    ASSERT_TRUE(PasteSong());
    EXPECT_TRUE(WaitUntil([&] { return SongAdded(ReadAll(lists_ / "Songs"), songs); }, kStepBound,
                          "the song in Songs"));
    ASSERT_TRUE(DeleteList("Old2"));
    EXPECT_TRUE(WaitUntil([&] { return ListGone(ReadAll(lists_ / "dirinfo.di"), dirInfo, "Old2"); },
                          kStepBound, "Old2 gone from dirinfo.di"));
    ASSERT_TRUE(AddLink("Second"));
    EXPECT_TRUE(WaitUntil([&] { return LinkAdded(ReadAll(lists_ / "Net.inf"), netInf, "Second"); },
                          kStepBound, "the link in Net.inf"));
    ASSERT_TRUE(ClosesNormally(program));
    EXPECT_TRUE(HoldsEveryKeyOf(ReadAll(player_ / "Options.ini"), options));
    EXPECT_EQ(Listed(ReadAll(lists_ / "dirinfo.di")), std::vector<std::string>{"Songs"});
    EXPECT_EQ(Scraps(player_.Folder().Path()), std::vector<std::string>{});
}

// The user's ZULServer drops the shares whose lists are gone when another
// user asks for the shared lists: it writes Net.inf too.
TEST(StoredFilesOfTheServer, NetInfIsTheOldOrTheNewFileWhenTheServerDropsADeadShareWhereverItEnds) {
    StartWinsock();
    ProgramFolder dir("storedfiles-server");
    const fs::path file = dir / "Lists" / "Net.inf";
    const std::string address = "127.0.0.2";
    const auto share = [&](const std::string& dead) {
        WriteFile(file, "[Shared Lists]\r\n1=Music\r\n2=" + dead +
                            "\r\n\r\n[Music]\r\nComment=kept\r\n\r\n[" + dead + "]\r\nComment=gone\r\n");
    };
    // Music alone stays shared, with its section.
    const auto isNew = [](const std::string& now) {
        const IniImage ini(now);
        if (Listed(now, "Shared Lists") != std::vector<std::string>{"Music"} ||
            ini.ReadString("Music", "Comment", "") != "kept" || ini.ReadSectionNames().size() != 2)
            return ::testing::AssertionFailure() << "not the shares without the dead one:\n" << now;
        return ::testing::AssertionSuccess();
    };
    // A server on a port of its own each time: one ended hard may leave its
    // port taken.
    int port = TestPort(320);
    const auto askForShares = [&](ServerProgram& server) {
        if (auto r = server.WaitListening(); !r) return r;
        RawPeer peer(address, port, "127.0.0.3");
        if (!peer.Connected()) return ::testing::AssertionFailure() << "no connection";
        peer.Send({1});
        return ::testing::AssertionSuccess();
    };
    for (const char* point : {"Net.inf:half", "Net.inf:replaced"}) {
        SCOPED_TRACE(point);
        WriteSharingServer(dir.Path(), address, port);
        share("Gone");
        const std::string old = ReadAll(file);
        ServerProgram server(dir.Path(), address, port);
        ASSERT_TRUE(server.Start({{"ZUL_TEST_STOP_AT", point}}));
        ASSERT_TRUE(askForShares(server));
        EXPECT_EQ(server.WaitExit(), std::optional<DWORD>(zul::kStopPointExitCode)) << server.Boxes();
        EXPECT_TRUE(OldOrNewFile(file, point, old, isNew));
        ++port;
    }
    EXPECT_FALSE(Scraps(dir / "Lists").empty());

    // Another share gone; the next run drops it and sweeps the scraps.
    WriteSharingServer(dir.Path(), address, port);
    share("Gone too");
    ServerProgram server(dir.Path(), address, port);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(askForShares(server));
    EXPECT_TRUE(WaitUntil([&] { return isNew(ReadAll(file)); }, kStepBound, "the dead share dropped"));
    EXPECT_EQ(server.Quit(), std::optional<DWORD>(0));
    EXPECT_EQ(Scraps(dir / "Lists"), std::vector<std::string>{});
}

// ---------------------------------------------------------------- browser

TEST_F(StoredFiles, TheBrowserWindowsSettingsAreTheOldOrTheNewFileWhenItClosesWhereverTheProgramEnds) {
    const fs::path file = player_ / "data" / "foption.ini";
    // The Local tab on a folder of the test's own, and an address typed earlier.
    WriteFile(file, "[FileOpenWndSettings]\r\nOpenTabSheetNumber=0\r\n[LocalSettings]\r\nFileListInitDir=" +
                        WinePath(player_.Folder().Path().string()) + "\r\nViewStyle=2\r\n[history]\r\n" +
                        Nowhere() + "/earlier.html=\r\n");
    HWND window = nullptr;
    const Action closeBrowser = [&] {
        if (auto r = player_.WaitWindow("TAdvancedFileOpenForm", window, true); !r) return r;
        PostMessageA(window, WM_CLOSE, 0, 0);
        return ::testing::AssertionSuccess();
    };
    // The window's place is stored beside what was there.
    const Check isNew = [](const std::string& now, const std::string& old) {
        if (IniImage(now).ReadString("FileOpenForm", "State", "") != "normal")
            return ::testing::AssertionFailure() << "no window place:\n" << now;
        return HoldsEveryKeyOf(now, old);
    };
    for (const char* point : {"foption.ini:half", "foption.ini:replaced"}) {
        SCOPED_TRACE(point);
        EXPECT_TRUE(StopLeavesOldOrNew(point, file, closeBrowser, isNew, "/BROWSER"));
    }
    EXPECT_FALSE(Scraps(player_ / "data").empty());

    // Closed normally: the browser is the only application, and the program
    // ends with its window.
    player_.StopAt(std::nullopt);
    const std::string old = ReadAll(file);
    Process& program = player_.Start("/BROWSER");
    ASSERT_TRUE(closeBrowser());
    EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(isNew(ReadAll(file), old));
    EXPECT_EQ(Scraps(player_ / "data"), std::vector<std::string>{});
}

// ---------------------------------------------------------------- site editor

TEST_F(StoredFiles, TheSiteDescriptionIsTheOldOrTheNewFileWhenTheEditorAddsAControlWhereverTheProgramEnds) {
    // Design mode: the site editor opens with the program.
    const std::string siteApp = (player_ / "SiteApp.ini").string();
    WritePrivateProfileStringA("SiteApp", "OpenMode", "0", siteApp.c_str());
    const fs::path file = player_ / "SiteDesc.ini";
    // The editor's "Controls" button: a new control on the page shown.
    HWND editor = nullptr;
    const Action addControl = [&] {
        if (auto r = player_.WaitWindow("TISiteEditor", editor, true); !r) return r;
        return ClickOn(NextTo(editor, "Controls", "Button"));
    };
    const Check isNew = [](const std::string& now, const std::string& old) {
        const int before = IniImage(old).ReadInteger("Interface", "ControlsCount", -1);
        const IniImage after(now);
        if (after.ReadInteger("Interface", "ControlsCount", -1) != before + 1 ||
            after.ReadString("Interface", "Control" + std::to_string(before), "").rfind("Control{", 0) != 0)
            return ::testing::AssertionFailure() << "no new control on the page:\n" << now;
        return HoldsEveryKeyOf(now, old);
    };
    for (const char* point : {"SiteDesc.ini:half", "SiteDesc.ini:replaced"}) {
        SCOPED_TRACE(point);
        EXPECT_TRUE(StopLeavesOldOrNew(point, file, addControl, isNew));
    }
    EXPECT_FALSE(Scraps(player_.Folder().Path()).empty());

    player_.StopAt(std::nullopt);
    const std::string old = ReadAll(file);
    Process& program = player_.StartReady();
    ASSERT_TRUE(addControl());
    EXPECT_TRUE(WaitUntil([&] { return isNew(ReadAll(file), old); }, kStepBound, "the control stored"));
    ASSERT_TRUE(ClosesNormally(program));
    EXPECT_EQ(Scraps(player_.Folder().Path()), std::vector<std::string>{});
}

// ---------------------------------------------------------------- downloader

TEST_F(StoredFiles, TheDownloadListIsTheOldOrTheNewFileWhenASessionIsDeletedWhereverTheProgramEnds) {
    // Two paused sessions: start-up shows them in the downloader, fetching nothing.
    const fs::path file = player_ / "Lists" / "download.inf";
    WriteFile(file, "[List]\r\n1=first.test," + Nowhere() + "/\r\n2=second.test," + Nowhere() +
                        "/\r\n[Session State]\r\n1=Paused\r\n2=Paused\r\n"
                        "[1]\r\nC:\\t\\a.bin$" +
                        Nowhere() + "/a.bin$$$=0\r\n[2]\r\nC:\\t\\b.bin$" + Nowhere() + "/b.bin$$$=0\r\n");
    // The session's node clicked in the downloader's tree, and Delete.
    std::unique_ptr<RemoteTreeView> tree;
    const auto deleteSession = [&](const std::string& name) {
        HWND downloader = nullptr;
        if (auto r = player_.WaitWindow("ZULDownloaderForm", downloader, true); !r) return r;
        HWND window = FindChildOfClass(downloader, "SysTreeView32");
        if (!window) return ::testing::AssertionFailure() << "the downloader has no tree";
        tree = std::make_unique<RemoteTreeView>(window);
        if (auto r = ClickNode(
                *tree, [&] { return tree->Child(nullptr, name); }, "the session " + name);
            !r)
            return r;
        return Xdotool("key Delete");
    };
    // Without the session, the other one whole.
    const auto isNew = [](const std::string& now, const std::string& old, const std::string& key) {
        const IniImage before(old), after(now);
        if (after.ValueExists("List", key) || after.ValueExists("Session State", key) ||
            after.SectionExists(key))
            return ::testing::AssertionFailure() << "session " << key << " stays:\n" << now;
        for (const std::string& section : before.ReadSectionNames()) {
            if (section == key) continue;
            for (const std::string& k : before.ReadSection(section))
                if (k != key && after.ReadString(section, k, "?") != before.ReadString(section, k, ""))
                    return ::testing::AssertionFailure() << "[" << section << "] " << k << " changed:\n"
                                                         << now;
        }
        return ::testing::AssertionSuccess();
    };
    for (const char* point : {"download.inf:half", "download.inf:replaced"}) {
        SCOPED_TRACE(point);
        EXPECT_TRUE(StopLeavesOldOrNew(
            point, file, [&] { return deleteSession("first.test"); },
            [&](const std::string& now, const std::string& old) { return isNew(now, old, "1"); }));
        tree.reset();
    }
    EXPECT_FALSE(Scraps(player_ / "Lists").empty());

    player_.StopAt(std::nullopt);
    const std::string old = ReadAll(file);
    Process& program = player_.StartReady();
    ASSERT_TRUE(deleteSession("second.test"));
    EXPECT_TRUE(WaitUntil([&] { return isNew(ReadAll(file), old, "2"); }, kStepBound, "the session gone"));
    tree.reset();
    ASSERT_TRUE(ClosesNormally(program));
    EXPECT_EQ(Listed(ReadAll(file)), std::vector<std::string>{});
    EXPECT_EQ(Scraps(player_ / "Lists"), std::vector<std::string>{});
}

// ---------------------------------------------------------------- Options dialog

// The Options dialog of a started program, where the user converts a skin
// and removes an interface.
class OptionsDialog : public StoredFiles {
  protected:
    // Opened from the player page's pop-up menu, on the page of the
    // player's interfaces once it lists the interface.
    ::testing::AssertionResult OpenOnPlayers(const std::string& listed) {
        HWND page = nullptr;
        if (auto r = player_.WaitWindow("SiteMainWindow", page, true); !r) return r;
        dialog_ = player_.OpenOptionsDialog(page);
        if (!dialog_)
            return ::testing::AssertionFailure() << "no Options dialog; events: " << player_.Events();
        // Interface\Player: the first child of the first category, in the
        // category tree that is the dialog's own child.
        HWND categories = nullptr;
        for (HWND tree : ChildWindows(dialog_, WC_TREEVIEWA))
            if (GetParent(tree) == dialog_) categories = tree;
        const auto first = [&](HTREEITEM parent) {
            return reinterpret_cast<HTREEITEM>(SendMessageA(categories, TVM_GETNEXTITEM,
                                                            parent ? TVGN_CHILD : TVGN_ROOT,
                                                            reinterpret_cast<LPARAM>(parent)));
        };
        HTREEITEM players = nullptr;
        if (auto r = WaitUntil([&] { return categories && (players = first(first(nullptr))); }, kStepBound,
                               "the category tree filled");
            !r)
            return r;
        SendMessageA(categories, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(players));
        return WaitUntil(
            [&] {
                for (HWND tree : ChildWindows(dialog_, WC_TREEVIEWA))
                    if (GetParent(tree) != dialog_ && IsWindowVisible(tree) &&
                        RemoteTreeView(tree).Child(nullptr, listed)) {
                        interfaces_ = std::make_unique<RemoteTreeView>(tree);
                        return true;
                    }
                return false;
            },
            kStepBound, "the player's interfaces listing " + listed);
    }
    // An interface of the tree (a root), or a skin of one, clicked.
    ::testing::AssertionResult Choose(const std::string& face, const std::string& skin = "") {
        return ClickNode(
            *interfaces_,
            [&]() -> HTREEITEM {
                HTREEITEM node = interfaces_->Child(nullptr, face);
                if (!node || skin.empty()) return node;
                SendMessageA(interfaces_->Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
                node = interfaces_->Child(node, skin);
                if (node)
                    SendMessageA(interfaces_->Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(node));
                return node;
            },
            face + " " + skin);
    }
    ::testing::AssertionResult Press(HWND form, const std::string& caption) {
        HWND button = Descendant(form, "", caption);
        if (!button) return ::testing::AssertionFailure() << "no button " << caption;
        if (auto r =
                WaitUntil([&] { return IsWindowEnabled(button) != 0; }, kStepBound, caption + " enabled");
            !r)
            return r;
        return ClickOn(button);
    }
    // Closed as the user closes it, the program then closed normally.
    ::testing::AssertionResult CloseAll(Process& program) {
        PostMessageA(dialog_, WM_CLOSE, 0, 0);
        if (auto r = WaitUntil([&] { return !IsWindow(dialog_); }, kStepBound, "the dialog closed"); !r)
            return r;
        interfaces_.reset();
        return ClosesNormally(program);
    }

    HWND dialog_ = nullptr;
    std::unique_ptr<RemoteTreeView> interfaces_;
};

// ---------------------------------------------------------------- skins

TEST_F(OptionsDialog, TheFilesOfAWinampSkinAreTheOldOrTheNewSkinsWhereverItsConversionEnds) {
    const fs::path store = player_ / "Data" / "WinAmp" / "Skins",
                   folder = player_ / "Pictures" / "WinAmp" / "FullMode";
    fs::create_directories(store);
    for (const char* skin : {"Refugee", "Debian"})
        fs::copy(BinaryDir() / "test-skins" / skin, store / skin, fs::copy_options::recursive);
    // The Winamp player in Refugee is the player's page: the first start
    // converts the skin into its empty folder as the page loads.
    WritePrivateProfileStringA("SiteApp", "InterfacePageName", "Winamp FullMode",
                               (player_ / "SiteApp.ini").string().c_str());
    WritePrivateProfileStringA("DesignSheet", "InterfaceSkinName", "Refugee",
                               (player_ / "Options.ini").string().c_str());
    const auto pictures = [](const std::map<std::string, std::string>& files) {
        // The collections are made new and filled in place: not the writer's;
        // the scraps of a stopped write are looked at apart.
        std::map<std::string, std::string> out;
        for (const auto& [name, bytes] : files)
            if ((name.size() < 4 || name.compare(name.size() - 4, 4, ".pcl") != 0) &&
                name.find(".~z") == std::string::npos)
                out[name] = bytes;
        return out;
    };

    // Stopped before the main picture is written: the folder does not claim
    // the skin, and the next start converts it whole.
    ASSERT_TRUE(StopIn("MainBitmap.bmp:half", [] { return ::testing::AssertionSuccess(); }));
    EXPECT_FALSE(fs::exists(folder / "Name.txt")) << "the folder claims a conversion cut short";
    player_.StopAt(std::nullopt);
    {
        Process& program = player_.StartReady();
        ASSERT_TRUE(WaitUntil([&] { return ReadAll(folder / "Name.txt") == "Refugee"; }, kStepBound,
                              "the skin converted at the next start"));
        ASSERT_TRUE(ClosesNormally(program));
    }
    const std::map<std::string, std::string> refugee = pictures(FilesOf(folder));
    EXPECT_TRUE(refugee.count("MainBitmap.bmp") && refugee.count("PlayButton.bmp")) << Names(refugee);

    // Another skin chosen in the Options dialog and applied: stopped in the
    // middle of its conversion, then converted whole.
    const auto applyDebian = [&] {
        if (auto r = OpenOnPlayers("The player in a Winamp 2 skin"); !r) return r;
        if (auto r = Choose("The player in a Winamp 2 skin", "Debian"); !r) return r;
        return Press(dialog_, "A&pply");
    };
    ASSERT_TRUE(StopIn("PlayButton.bmp:half", applyDebian));
    const std::map<std::string, std::string> stopped = pictures(FilesOf(folder));
    player_.StopAt(std::nullopt);
    {
        Process& program = player_.StartReady();
        ASSERT_TRUE(applyDebian());
        ASSERT_TRUE(WaitUntil([&] { return ReadAll(folder / "Name.txt") == "Debian"; }, kStepBound,
                              "the other skin converted"));
        ASSERT_TRUE(CloseAll(program));
    }
    const std::map<std::string, std::string> debian = pictures(FilesOf(folder));
    EXPECT_EQ(Names(debian), Names(refugee));
    // Every picture and text file the stop left is one skin's or the
    // other's, whole; the folder still names the old skin.
    EXPECT_EQ(stopped.count("Name.txt") ? stopped.at("Name.txt") : "", "Refugee");
    int old = 0, changed = 0;
    for (const auto& [name, bytes] : stopped) {
        SCOPED_TRACE(name);
        const bool isOld = refugee.count(name) && bytes == refugee.at(name);
        const bool isNew = debian.count(name) && bytes == debian.at(name);
        EXPECT_TRUE(isOld || isNew) << "neither skin's file";
        old += isOld && !isNew;
        changed += isNew && !isOld;
    }
    EXPECT_TRUE(old > 0 && changed > 0) << "the stop was not in the middle of the conversion";
    EXPECT_EQ(Scraps(player_ / "Pictures"), std::vector<std::string>{});
}

// ---------------------------------------------------------------- packed store

// An interface of the user's own whose pictures wait in the site's packed
// store, beside files of others that the store keeps.
class PackedStore : public OptionsDialog {
  protected:
    void SetUp() override {
        OptionsDialog::SetUp();
        const fs::path pictures = player_ / "Pictures" / "Default" / "Interface";
        const std::vector<unsigned char> one = Pattern(3000, 1), two = Pattern(2000, 4);
        files_ = {{"#\\Pictures\\Keep\\one.bin", std::string(one.begin(), one.end())},
                  {"#\\Pictures\\Extra\\face.bmp", ReadAll(pictures / "back.bmp")},
                  {"#\\Pictures\\Extra\\back.bmp", ReadAll(pictures / "PlayOn.bmp")},
                  {"#\\Pictures\\Keep\\two.bin", std::string(two.begin(), two.end())}};
        // The store as its format has it: the files one after the other, an
        // index of offsets and lengths in the order they were added.
        std::string data, positions = "[FilesPos]\r\n", lengths = "[FilesDl]\r\n";
        for (const auto& [key, bytes] : files_) {
            positions += key + "=" + std::to_string(data.size()) + "\r\n";
            lengths += key + "=" + std::to_string(bytes.size()) + "\r\n";
            data += bytes;
        }
        WriteFile(data_, data);
        WriteFile(index_, positions + lengths);
        const std::string desc = ReadAll(player_ / "SiteDesc.ini");
        WriteFile(
            player_ / "SiteDesc.ini",
            desc +
                "\r\n[Extra]\r\nCaption=Caption{0,0,0,20,20,275,116,0,2,Extra,1,1,1,0,1,1,1,"
                "#\\Pictures\\Extra\\back.bmp,0,None,WindowRegion{CombinedRegion{},CombinedRegion{},0}}\r\n"
                "ControlsCount=0\r\nClassName=Interface\r\nFacePicture=#\\Pictures\\Extra\\face.bmp\r\n"
                "Description=The extra player\r\n");
    }

    // The store holds exactly these files, each whole where its index says,
    // and nothing else.
    ::testing::AssertionResult Holds(const std::vector<std::pair<std::string, std::string>>& files) const {
        const IniImage index(ReadAll(index_));
        const std::string data = ReadAll(data_);
        std::vector<std::string> wanted;
        for (const auto& [key, bytes] : files)
            wanted.push_back(key);
        if (index.ReadSection("FilesPos") != wanted)
            return ::testing::AssertionFailure() << "the index holds:\n" << index.GetText();
        std::size_t total = 0;
        for (const auto& [key, bytes] : files) {
            const std::size_t at = static_cast<std::size_t>(index.ReadInteger("FilesPos", key, -1));
            const std::size_t length = static_cast<std::size_t>(index.ReadInteger("FilesDl", key, -1));
            if (length != bytes.size() || at > data.size() || data.compare(at, length, bytes) != 0)
                return ::testing::AssertionFailure() << key << " is not whole where the index says";
            total += length;
        }
        if (total != data.size()) return ::testing::AssertionFailure() << "the data file holds more";
        return ::testing::AssertionSuccess();
    }
    std::vector<std::pair<std::string, std::string>> Kept() const { return {files_[0], files_[3]}; }

    // The user's interface removed from the player's interfaces, the
    // question answered.
    ::testing::AssertionResult RemoveExtra() {
        if (auto r = OpenOnPlayers("The extra player"); !r) return r;
        if (auto r = Choose("The extra player"); !r) return r;
        if (auto r = Press(dialog_, "&Unregister"); !r) return r;
        HWND question = nullptr;
        if (auto r = player_.WaitWindow("TMessageForm", question, true); !r) return r;
        return Press(question, "&Yes");
    }

    const fs::path data_ = player_ / "marged.mrg", index_ = player_ / "marged.ini";
    std::vector<std::pair<std::string, std::string>> files_;
};

TEST_F(PackedStore, RemovingAnInterfaceLeavesTheStoreWholeWhereverTheProgramEnds) {
    const std::string oldData = ReadAll(data_), oldIndex = ReadAll(index_);
    std::string newData;
    for (const auto& [key, bytes] : Kept())
        newData += bytes;
    // Stopped while the new files are written beside the old ones, and
    // between putting the new data file and the new index in place.
    for (const char* point :
         {"marged.mrg.~pending:half", "marged.ini.~pending:flushed", "marged:compacted"}) {
        SCOPED_TRACE(point);
        ASSERT_TRUE(StopIn(point, [&] { return RemoveExtra(); }));
        const bool dataReplaced = std::string(point) == "marged:compacted";
        EXPECT_TRUE(ReadAll(data_) == (dataReplaced ? newData : oldData)) << "the data file is cut";
        EXPECT_EQ(ReadAll(index_), oldIndex);
        EXPECT_NE(ReadAll(player_ / "SiteDesc.ini").find("[Extra]"), std::string::npos);
    }

    // The next use of the store finishes what the last stop cut short: the
    // interface removed again, the store holds what it keeps, whole.
    player_.StopAt(std::nullopt);
    Process& program = player_.StartReady();
    ASSERT_TRUE(RemoveExtra());
    EXPECT_TRUE(
        WaitUntil([&] { return ReadAll(player_ / "SiteDesc.ini").find("[Extra]") == std::string::npos; },
                  kStepBound, "the interface gone from the site"));
    ASSERT_TRUE(CloseAll(program));
    EXPECT_TRUE(Holds(Kept()));
    EXPECT_EQ(Scraps(player_.Folder().Path()), std::vector<std::string>{});
}

} // namespace
