// The downloader window's commands on its tree's selection, its status bar,
// the transfer animation, the tray icon and its menu's commands, closing,
// minimising and Exit, and its tool bar under real pointer input.
#include <winsock2.h> // before windows.h

#include "download/tests/download_test_util_win.h"

#include "core/util/ipath.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "site/scroll/uni_scroll_win.h"
#include "testkit/env_win.h"
#include "testkit/input_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace zul::download::testing;
using Lines = std::vector<std::string>;

// The window's program folder (its Data pictures and icon, the library's
// Lists folder) is the scratch program folder.
class DownloaderWindow : public ManagerFixture {
  protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        before_ = ProgramFolder();
        beforeLibrary_ = plist::ProgramFolder();
        std::filesystem::create_directories(program_ / "Data");
        SetProgramFolder(program_.string());
        plist::SetProgramFolder(program_.string());
        DownloaderAppRegistry hooks;
        hooks.add = [this](vcl::TForm*) { events_.push_back("add"); };
        hooks.remove = [this](vcl::TForm*) { events_.push_back("remove"); };
        hooks.openApplication = [this](int kind) { events_.push_back("open " + std::to_string(kind)); };
        hooks.openOptions = [this](const std::string& category) {
            events_.push_back("options " + category + (Form9 && Form9->ModalShown() ? " modal" : ""));
        };
        hooks.showAbout = [this] { events_.push_back("about"); };
        hooks.browserIntegrationChanged = [this](bool on) {
            events_.push_back(on ? "integration on" : "integration off");
        };
        SetDownloaderAppRegistry(std::move(hooks));
    }
    void TearDown() override {
        ManagerFixture::TearDown();
        SetDownloaderAppRegistry({});
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, TForm9::kBrowserIntegrationKey);
        SetProgramFolder(before_);
        plist::SetProgramFolder(beforeLibrary_);
    }
    void Command(UINT id) { ::SendMessageA(Form9->GetHandle(), WM_COMMAND, id, 0); }
    void CommandOn(TDownloadNode node, UINT id) {
        Form9->Select(node);
        Command(id);
    }
    void InstallIcon() {
        std::filesystem::copy_file(zul::testkit::SourceDir() / "core" / "defaults" / "Data" /
                                       "downloader.ico",
                                   program_ / "Data" / "downloader.ico");
    }
    [[nodiscard]] int Picture(TDownloadNode node) {
        TVITEMA it{};
        it.mask = TVIF_HANDLE | TVIF_IMAGE;
        it.hItem = Form9->TreeItemOf(node);
        if (!TreeView_GetItem(Form9->Tree(), &it)) return -1;
        return it.iImage;
    }

    std::string before_, beforeLibrary_;
    std::vector<std::string> events_;
};

std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(nullptr)) return "(no clipboard)";
    if (const HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const auto* p = static_cast<const char*>(::GlobalLock(data))) {
            text = p;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

TEST_F(DownloaderWindow, CommandsWorkOnTheSelectionInTreeAndFile) {
    SilentServer silent;
    const std::string base = silent.Base();
    const std::string listFile = TPList::GetListsDir() + "\\Rock\\Best";
    auto line = [&](const char* name, const char* list = "") {
        return std::string("C:\\t\\") + name + "$" + base + name + "$" + list + "$$=0";
    };
    WriteFile(listFile_, "[List]\r\n1=one," + base + "\r\n2=two," + base + "\r\n3=three," + base +
                             "\r\n[Session State]\r\n1=Paused\r\n2=Paused\r\n3=Paused\r\n[1]\r\n" +
                             line("a", listFile.c_str()) + "\r\n" + line("b") + "\r\n" + line("c") +
                             "\r\n[2]\r\n" + line("d") + "\r\n[3]\r\n" + line("e") + "\r\n");
    Window();
    const auto sessions = Nodes();
    ASSERT_EQ(sessions.size(), 3u);
    const auto one = Nodes(sessions[0]);
    ASSERT_EQ(one.size(), 3u);
    const TDownloadNode d = Nodes(sessions[1])[0];

    // Before any selection the status bar names its panels; then it tells
    // the selected item's list (below the library folder) and how often it
    // was resumed; a session tells its first item's.
    EXPECT_EQ(Form9->StatusText(1), "Playlist:");
    EXPECT_EQ(Form9->StatusText(2), "Resumes:");
    ASSERT_TRUE(manager_->List().Update(one[0], [](TProcessInfo& r) { r.failures = 2; }));
    Form9->Select(sessions[0]);
    EXPECT_EQ(Form9->StatusText(1), "Playlist:  Rock\\Best");
    EXPECT_EQ(Form9->StatusText(2), "Resumed:  2");
    Form9->Select(one[1]);
    EXPECT_EQ(Form9->StatusText(1), "Playlist:  ");
    EXPECT_EQ(Form9->StatusText(2), "Resumed:  0");

    // Stop on one running item of several: it goes to the end of its session.
    ASSERT_TRUE(manager_->List().SetRunning(one[1], true, ::GetTickCount()));
    CommandOn(one[1], TForm9::kCmdStop);
    EXPECT_FALSE(manager_->GetNodeRecord(one[1])->running);
    EXPECT_EQ(Nodes(sessions[0]), (std::vector<TDownloadNode>{one[0], one[2], one[1]}));
    EXPECT_EQ(IniSection(listFile_, "1"), (Lines{line("a", listFile.c_str()), line("c"), line("b")}));
    // Stop on the only item of a running session pauses the session too.
    ASSERT_TRUE(manager_->List().SetRunning(sessions[1], true, ::GetTickCount()));
    ASSERT_TRUE(manager_->List().SetRunning(d, true, ::GetTickCount()));
    CommandOn(d, TForm9::kCmdStop);
    EXPECT_FALSE(manager_->GetNodeRecord(d)->running);
    EXPECT_FALSE(manager_->GetNodeRecord(sessions[1])->running);
    EXPECT_EQ(IniValue(listFile_, "Session State", "2"), "Paused");
    // Stop on a node that does not run changes nothing.
    CommandOn(one[0], TForm9::kCmdStop);
    EXPECT_EQ(Nodes(sessions[0]).front(), one[0]);

    // Copy URL: the item's location; for a session its first item's.
    CommandOn(one[2], TForm9::kCmdCopyURL);
    EXPECT_EQ(ClipboardText(), base + "c");
    CommandOn(sessions[0], TForm9::kCmdCopyURL);
    EXPECT_EQ(ClipboardText(), base + "a");

    // Download in new session: the item leaves its one-item session, which
    // goes, for a new session of the same name and base that starts.
    CommandOn(d, TForm9::kCmdNewSession);
    EXPECT_EQ(IniValue(listFile_, "List", "2"), "\x01") << "the emptied session left [List]";
    EXPECT_TRUE(IniSection(listFile_, "2").empty());
    EXPECT_EQ(IniValue(listFile_, "List", "4"), "two," + base);
    EXPECT_EQ(IniSection(listFile_, "4"), Lines{line("d")});
    ASSERT_TRUE(PumpUntil(
        [this] {
            const auto now = Nodes();
            return now.size() == 3u && manager_->GetNodeRecord(now[2])->sessionNumber == "4";
        },
        10000ms, "the new session in the tree"));
    EXPECT_EQ(manager_->RunningWorkers(), 1) << "the new session started";

    // Delete: the only item of a session takes its session along; a session
    // goes with its items.
    CommandOn(Nodes(sessions[2])[0], TForm9::kCmdDelete);
    EXPECT_FALSE(manager_->GetNodeRecord(sessions[2]));
    EXPECT_EQ(IniValue(listFile_, "List", "3"), "\x01");
    EXPECT_TRUE(IniSection(listFile_, "3").empty());
    EXPECT_EQ(Form9->StatusText(1), "");
    CommandOn(sessions[0], TForm9::kCmdDelete);
    EXPECT_FALSE(manager_->GetNodeRecord(one[0]));
    EXPECT_EQ(IniValue(listFile_, "List", "1"), "\x01");
    EXPECT_TRUE(IniSection(listFile_, "1").empty());
    EXPECT_EQ(Nodes().size(), 1u);

    // The browser and the Options dialog (at the downloads' page, while the
    // window counts as showing a question of its own) through the program.
    Command(TForm9::kCmdBrowser);
    Command(TForm9::kCmdOptions);
    EXPECT_EQ(events_, (Lines{"add", "open 2", "options Network\\Download modal"}));
    EXPECT_FALSE(Form9->ModalShown());
    silent.Close();
}

TEST_F(DownloaderWindow, ARunningItemIsAnimatedAndItsSessionMarked) {
    WriteFile(listFile_, "[List]\r\n1=h,http://127.0.0.1:1/\r\n[Session State]\r\n1=Paused\r\n[1]\r\n"
                         "C:\\t\\a$http://127.0.0.1:1/a$$$=0\r\nC:\\t\\b$http://127.0.0.1:1/b$$$=0\r\n");
    TForm9& window = Window();
    const TDownloadNode session = Nodes()[0];
    const auto items = Nodes(session);
    EXPECT_EQ(Picture(items[0]), 0);
    EXPECT_EQ(Picture(session), 0);
    ASSERT_TRUE(manager_->List().SetRunning(items[0], true, ::GetTickCount()));

    // Collapsed, the session shows the frames; its items are not seen.
    ASSERT_TRUE(PumpUntil([&] { return Picture(session) != 0; }, 10000ms, "the first frame"));
    std::set<int> frames;
    ASSERT_TRUE(PumpUntil(
        [&] {
            frames.insert(Picture(session));
            return frames.size() >= 3;
        },
        15000ms, "three frames on the collapsed session"));
    for (int f : frames)
        EXPECT_TRUE(f >= 1 && f <= 9) << f;

    // Open, the item shows the frames and the session the running picture;
    // the waiting item stays still.
    TreeView_Expand(window.Tree(), window.TreeItemOf(session), TVE_EXPAND);
    ASSERT_TRUE(PumpUntil([&] { return Picture(items[0]) != 0; }, 10000ms, "the item's first frame"));
    frames.clear();
    ASSERT_TRUE(PumpUntil(
        [&] {
            frames.insert(Picture(items[0]));
            return frames.size() >= 3 && Picture(session) == 10;
        },
        15000ms, "three frames on the item"));
    for (int f : frames)
        EXPECT_TRUE(f >= 1 && f <= 9) << f;
    EXPECT_EQ(Picture(items[1]), 0);

    // Stopped, both are still again.
    ASSERT_TRUE(manager_->List().SetRunning(items[0], false, 0));
    ASSERT_TRUE(PumpUntil([&] { return Picture(items[0]) == 0 && Picture(session) == 0; }, 10000ms));
}

TEST_F(DownloaderWindow, TrayIconMenuCloseAndExit) {
    InstallIcon();
    const std::string base = "http://127.0.0.1:1/";
    WriteFile(listFile_, "[List]\r\n1=h," + base + "\r\n[Session State]\r\n1=Paused\r\n[1]\r\nC:\\t\\a$" +
                             base + "a$$$=0\r\n");
    TForm9& window = Window();
    const HWND handle = window.GetHandle();
    EXPECT_TRUE(window.HasTrayIcon());

    // The icon's left click shows the window; minimising hides it again.
    ::SendMessageA(handle, WM_DL_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(::IsWindowVisible(handle));
    ::SendMessageA(handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(::IsWindowVisible(handle));
    EXPECT_FALSE(::IsIconic(handle));
    // Closing with sessions keeps the window (hidden), its icon and its
    // place among the applications.
    ::SendMessageA(handle, WM_DL_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    ::SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(handle));
    EXPECT_TRUE(window.HasTrayIcon());
    EXPECT_EQ(events_, Lines{"add"});

    // Browser Integration switches the key and tells the program.
    Command(TForm9::kCmdBrowserIntegration);
    HKEY key = nullptr;
    EXPECT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, TForm9::kBrowserIntegrationKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    if (key) ::RegCloseKey(key);
    Command(TForm9::kCmdBrowserIntegration);
    EXPECT_NE(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, TForm9::kBrowserIntegrationKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    Command(TForm9::kCmdAbout);

    // Exit: the sessions leave the window but stay stored; the icon goes and
    // so does the window's place among the applications.
    Command(TForm9::kCmdExit);
    EXPECT_FALSE(window.HasTrayIcon());
    EXPECT_TRUE(manager_->List().Empty());
    EXPECT_EQ(TreeView_GetCount(window.Tree()), 0u);
    EXPECT_EQ(IniSection(listFile_, "1").size(), 1u);
    EXPECT_EQ(events_, (Lines{"add", "integration on", "integration off", "about", "remove"}));
    // Shown again, the window has them back.
    ::SendMessageA(handle, WM_DL_TRAY_NOTIFY, 1, WM_LBUTTONDOWN);
    ASSERT_TRUE(PumpUntil([this] { return Nodes().size() == 1; }, 10000ms, "the stored session back"));
    EXPECT_TRUE(window.HasTrayIcon());

    // With the list emptied, closing takes the window out of the applications
    // and the tray.
    window.Select(Nodes()[0]);
    Command(TForm9::kCmdDelete);
    ::SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(window.HasTrayIcon());
    EXPECT_EQ(events_.back(), "remove");
}

TEST_F(DownloaderWindow, TheToolBarUnderThePointer) {
    const std::string base = "http://127.0.0.1:1/";
    WriteFile(listFile_, "[List]\r\n1=h," + base + "\r\n[Session State]\r\n1=Paused\r\n[1]\r\nC:\\t\\a$" +
                             base + "a$$$=0\r\nC:\\t\\b$" + base + "b$$$=0\r\n");
    TForm9& window = Window();
    const HWND handle = window.GetHandle();
    ::ShowWindow(handle, SW_SHOWNORMAL);
    ::SetForegroundWindow(handle);
    const TDownloadNode session = Nodes()[0];
    const auto items = Nodes(session);
    TreeView_Expand(window.Tree(), window.TreeItemOf(session), TVE_EXPAND);
    window.Select(items[1]);

    // The buttons in their order, 28 pixels high, the seek bar's panel 16
    // pixels after the last of them.
    const HWND bar = window.ToolBar();
    ASSERT_NE(bar, nullptr);
    const int commands[] = {TForm9::kCmdGo,         TForm9::kCmdStop,       TForm9::kCmdGoAll,
                            TForm9::kCmdStopAll,    TForm9::kCmdBrowser,    TForm9::kCmdNewURL,
                            TForm9::kCmdNewSession, TForm9::kCmdDelete,     TForm9::kCmdOptions,
                            TForm9::kCmdPlay,       TForm9::kCmdStopPlaying};
    std::vector<int> shown;
    const int count = static_cast<int>(::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        ASSERT_TRUE(::SendMessageA(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
        if (!(b.fsStyle & BTNS_SEP)) shown.push_back(b.idCommand);
    }
    EXPECT_EQ(shown, std::vector<int>(std::begin(commands), std::end(commands)));
    RECT last{}, deleteBox{};
    ASSERT_TRUE(::SendMessageA(bar, TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)));
    const int deleteIndex = static_cast<int>(::SendMessageA(bar, TB_COMMANDTOINDEX, TForm9::kCmdDelete, 0));
    ASSERT_TRUE(::SendMessageA(bar, TB_GETITEMRECT, deleteIndex, reinterpret_cast<LPARAM>(&deleteBox)));
    EXPECT_EQ(deleteBox.bottom - deleteBox.top, 28);
    ASSERT_NE(window.SeekBar(), nullptr);
    RECT seek{};
    ASSERT_TRUE(::GetWindowRect(window.SeekBar()->GetHandle(), &seek));
    POINT lastRight{last.right, last.top};
    ::ClientToScreen(bar, &lastRight);
    EXPECT_EQ(seek.left, lastRight.x + 16);
    EXPECT_EQ(seek.right - seek.left, 130) << "the seek bar takes its track picture's width";
    EXPECT_TRUE(std::filesystem::exists(program_ / "Data" / "dtbHTH0.bmp")) << "the thumb picture is written";

    // A real click on "Delete" removes the selected item.
    POINT at{(deleteBox.left + deleteBox.right) / 2, (deleteBox.top + deleteBox.bottom) / 2};
    ::ClientToScreen(bar, &at);
    ASSERT_TRUE(
        zul::testkit::Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return !manager_->GetNodeRecord(items[1]); }, 10000ms, "the item deleted"));
    EXPECT_EQ(IniSection(listFile_, "1").size(), 1u);
    EXPECT_EQ(Nodes(session), std::vector<TDownloadNode>{items[0]});
}

TEST_F(DownloaderWindow, DraggedColumnWidthsAreKeptAndReadBack) {
    TForm9& window = Window();
    ::ShowWindow(window.GetHandle(), SW_SHOWNORMAL);
    ::SetForegroundWindow(window.GetHandle());
    TTreeList& list = window.DownloadsTree();
    const HWND header = list.Header();
    ASSERT_NE(header, nullptr);
    const auto sectionWidth = [header](int i) {
        RECT r{};
        Header_GetItemRect(header, i, &r);
        return static_cast<int>(r.right - r.left);
    };
    // Drags the border at header x `from` to `to`.
    const auto drag = [header](int from, int to) {
        RECT box{};
        ::GetClientRect(header, &box);
        POINT a{from, box.bottom / 2}, b{to, box.bottom / 2};
        ::ClientToScreen(header, &a);
        ::ClientToScreen(header, &b);
        const std::string y = " " + std::to_string(a.y);
        return zul::testkit::Xdotool("mousemove " + std::to_string(a.x) + y + " mousedown 1 mousemove " +
                                     std::to_string((a.x + b.x) / 2) + y + " mousemove " +
                                     std::to_string(b.x) + y + " mouseup 1");
    };

    // The "Progress" border from 350 to 400.
    ASSERT_TRUE(drag(349, 399));
    ASSERT_TRUE(PumpUntil([&] { return list.Columns[1].Width == 100; }, 10000ms, "the new width"))
        << list.Columns[1].Width;
    EXPECT_EQ(sectionWidth(1), 100);
    // The first column narrower than the indent and the picture: it keeps
    // them (19 + 16).
    ASSERT_TRUE(drag(299, 20));
    ASSERT_TRUE(PumpUntil([&] { return list.Columns[0].Width == 35; }, 10000ms, "the least width"))
        << list.Columns[0].Width;
    EXPECT_EQ(sectionWidth(0), 35);
    // Without resizing allowed a drag changes nothing.
    list.HeaderSettings().SetAllowResize(false);
    const int est = 35 + 100 + 50;
    ASSERT_TRUE(drag(est - 1, est + 40));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(list.Columns[2].Width, 50);
    EXPECT_EQ(sectionWidth(2), 50);

    // The header's colour fills its sections; flat means no border.
    list.HeaderSettings().SetColor(RGB(0, 128, 0));
    ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const HDC dc = ::GetDC(header);
    const COLORREF inside = ::GetPixel(dc, est + 50 + 45, 3);
    ::ReleaseDC(header, dc);
    EXPECT_EQ(inside, RGB(0, 128, 0)) << std::hex << inside;
    EXPECT_TRUE(::GetWindowLongPtrA(header, GWL_STYLE) & WS_BORDER);
    list.HeaderSettings().SetFlat(true);
    EXPECT_FALSE(::GetWindowLongPtrA(header, GWL_STYLE) & WS_BORDER);

    // Once a width changed, all six are written when the window goes (a
    // width missing from the file would read as 0 and make its column 1
    // pixel wide); the window's place did not change and is not written. The
    // next window reads the widths back.
    delete Form9;
    const std::string options = (program_ / "Options.ini").string();
    const char* keys[] = {"DownloadingColSize", "ProgressColSize", "EstTimeColSize",
                          "TotalColSize",       "SpeedColSize",    "URLColSize"};
    const char* written[] = {"35", "100", "50", "50", "50", "300"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IniValue(options, "Downloader", keys[i]), written[i]) << keys[i];
    EXPECT_EQ(IniValue(options, "Downloader", "Width"), "\x01");
    TForm9& again = Window();
    const HWND header2 = again.DownloadsTree().Header();
    ASSERT_NE(header2, nullptr);
    const int expected[] = {35, 100, 50, 50, 50, 300};
    for (int i = 0; i < 6; ++i) {
        RECT r{};
        Header_GetItemRect(header2, i, &r);
        EXPECT_EQ(r.right - r.left, expected[i]) << "section " << i;
    }
}

} // namespace
