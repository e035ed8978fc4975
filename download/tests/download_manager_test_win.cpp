#include <winsock2.h> // before windows.h

#include "download/tests/download_test_util_win.h"

#include "net/sparse_stream.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

using namespace zul::download::testing;
using Lines = std::vector<std::string>;

TEST(DownloadManager, HasSessionsReadsTheListSection) {
    char base[MAX_PATH];
    ::GetTempPathA(MAX_PATH, base);
    const std::string folder = std::string(base) + "zul-dl-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "\\download.inf";
    struct Case {
        const char* name;
        const char* content; // null: no file
        bool sessions;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"one session", "[List]\r\n1=example.test,http://example.test/\r\n[1]\r\n", true},
        {"empty list", "[List]\r\n\r\n[1]\r\nC:\\a$http://x/a$$$=0\r\n", false},
        {"sessions only elsewhere", "[Session State]\r\n1=Paused\r\n", false},
        {"session after other sections", "[Session State]\r\n2=Paused\r\n[list]\r\n2=peer,127.0.0.1\r\n",
         true},
    };
    for (const Case& c : cases) {
        ::DeleteFileA(file.c_str());
        if (c.content) std::ofstream(file, std::ios::binary) << c.content;
        TDownloadManager manager;
        manager.SetListsFolder(folder);
        EXPECT_EQ(manager.HasSessions(), c.sessions) << c.name;
        EXPECT_EQ(manager.ListFilePath(), file);
    }
    ::DeleteFileA(file.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

using Sessions = ManagerFixture;

TEST_F(Sessions, TheWindowLoadsStoredSessionsAndDropsEmptyOnes) {
    WriteFile(
        listFile_,
        "[List]\r\n1=host.test,http://127.0.0.1:1/\r\n2=Alice,127.0.0.9,extra\r\n3=empty,http://x/\r\n"
        "[Session State]\r\n1=Paused\r\n3=Paused\r\n"
        "[1]\r\nC:\\t\\a.bin$http://127.0.0.1:1/a.bin$$$=0\r\nC:\\t\\b.bin$http://127.0.0.1:1/b.bin$$$=0\r\n"
        "[2]\r\nC:\\d\\c.mp3$.\\Network\\Alice\\C:\\M\\c.mp3$C:\\L\\Best$Intro$Path=0\r\n");
    Window();
    ASSERT_NE(DownloaderWindowHandle.load(), nullptr);
    char cls[64] = "";
    ::GetClassNameA(DownloaderWindowHandle.load(), cls, sizeof cls);
    EXPECT_STREQ(cls, "ZULDownloaderForm");

    const auto sessions = Nodes();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(Text(sessions[0]), "host.test");
    EXPECT_EQ(Text(sessions[1]), "Alice");
    const auto alice = manager_->GetNodeRecord(sessions[1]);
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->sessionNumber, "2");
    EXPECT_EQ(alice->sessionBase, "127.0.0.9") << "only the first two fields are read";
    // Stored as paused, or never started: shown, not started.
    EXPECT_EQ(alice->runFlag, 0);
    EXPECT_EQ(manager_->GetNodeRecord(sessions[0])->runFlag, 0);
    EXPECT_EQ(manager_->RunningWorkers(), 0);

    const auto items = Nodes(sessions[0]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Text(items[1]), "b.bin");
    const auto peerItem = Nodes(sessions[1]);
    ASSERT_EQ(peerItem.size(), 1u);
    const auto c = manager_->GetNodeRecord(peerItem[0]);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->target, "C:\\d\\c.mp3");
    EXPECT_EQ(c->source, ".\\Network\\Alice\\C:\\M\\c.mp3");
    EXPECT_EQ(c->listFile, "C:\\L\\Best");
    EXPECT_EQ(c->elementName, "Intro");
    EXPECT_EQ(c->property, "Path");
    EXPECT_EQ(c->totalSize, -1);
    EXPECT_TRUE(manager_->IsItemNode(peerItem[0]));
    EXPECT_FALSE(manager_->IsItemNode(sessions[0]));

    // The empty session left [List]; its state stays.
    EXPECT_EQ(IniValue(listFile_, "List", "3"), "\x01");
    EXPECT_EQ(IniValue(listFile_, "Session State", "3"), "Paused");
    // With no limit set, one session runs at a time and the option then reads 1.
    EXPECT_EQ(IniValue((program_ / "Options.ini").string(), "Downloader", "Download Limit"), "1");
}

TEST_F(Sessions, NumbersItemsAndRefusedFields) {
    Window();
    EXPECT_EQ(manager_->AddSession("h", "http://h/"), "1");
    WriteFile(listFile_, "[List]\r\n1=a,http://a/\r\n2=b,http://b/\r\n5=c,http://c/\r\n");
    EXPECT_EQ(manager_->AddSession("host.test", "http://host.test/"), "6");
    EXPECT_EQ(IniValue(listFile_, "List", "6"), "host.test,http://host.test/");
    EXPECT_EQ(manager_->AddSession("a,b", "http://x/"), "") << "a comma would split the name";

    EXPECT_TRUE(manager_->AddItem("6", "C:\\t\\f.bin", "http://host.test/f.bin", "", "", ""));
    EXPECT_TRUE(manager_->AddItem("6", "C:\\t\\f.bin", "http://host.test/f.bin", "", "", ""))
        << "the same line";
    EXPECT_FALSE(manager_->AddItem("6", "C:\\t\\g$.bin", "http://host.test/g.bin", "", "", ""));
    EXPECT_FALSE(manager_->AddItem("6", "C:\\t\\h.bin", "http://host.test/h.bin?a=b", "", "", ""));
    EXPECT_EQ(IniSection(listFile_, "6"), Lines{"C:\\t\\f.bin$http://host.test/f.bin$$$=0"});
}

TEST_F(Sessions, RemovingMovingAndDeletingKeepTheFileInStep) {
    // Long targets: the section is far past 30000 bytes.
    const std::string folder = "C:\\" + std::string(120, 'd') + "\\";
    std::string section;
    Lines expected;
    for (int i = 0; i < 400; ++i) {
        const std::string line =
            folder + std::to_string(i) + ".bin$http://127.0.0.1:1/" + std::to_string(i) + "$$$";
        section += line + "=0\r\n";
        expected.push_back(line + "=0");
    }
    WriteFile(listFile_,
              "[List]\r\n4=h,http://127.0.0.1:1/\r\n[Session State]\r\n4=Paused\r\n[4]\r\n" + section);
    Window();
    const auto sessions = Nodes();
    ASSERT_EQ(sessions.size(), 1u);
    auto items = Nodes(sessions[0]);
    ASSERT_EQ(items.size(), 400u);

    manager_->RemoveItem(items[2], "4");
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(IniSection(listFile_, "4"), expected);
    EXPECT_FALSE(manager_->GetNodeRecord(items[2])) << "the node and its record are gone";
    EXPECT_EQ(Nodes(sessions[0]).size(), 399u);

    manager_->MoveItemLine(items[4], 3, 0);
    std::rotate(expected.begin(), expected.begin() + 3, expected.begin() + 4);
    manager_->MoveItemLine(items[1], 1, 399);
    std::rotate(expected.begin() + 1, expected.begin() + 2, expected.end());
    EXPECT_EQ(IniSection(listFile_, "4"), expected);

    // A failed item goes to the end of its session; it keeps its id, so
    // whoever held it still reaches it.
    items = Nodes(sessions[0]);
    const auto first = manager_->GetNodeRecord(items[0]);
    ASSERT_TRUE(first);
    manager_->MoveFailedItemToEnd(items[0]);
    const auto after = Nodes(sessions[0]);
    EXPECT_EQ(after.back(), items[0]);
    EXPECT_EQ(manager_->GetNodeRecord(after.back())->target, first->target);
    EXPECT_EQ(manager_->GetNodeRecord(items[0])->picture, zul::download::kPictureFailed)
        << "with the failure picture";
    std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    EXPECT_EQ(IniSection(listFile_, "4"), expected);

    manager_->DeleteSession(sessions[0], "4");
    EXPECT_TRUE(Nodes().empty());
    EXPECT_EQ(IniValue(listFile_, "List", "4"), "\x01");
    EXPECT_EQ(IniValue(listFile_, "Session State", "4"), "\x01");
    EXPECT_TRUE(IniSection(listFile_, "4").empty());
}

TEST_F(Sessions, FindsTheStreamOfARunningItemByItsExactPath) {
    WriteFile(listFile_, "[List]\r\n1=h,http://127.0.0.1:1/\r\n[Session State]\r\n1=Paused\r\n"
                         "[1]\r\nC:\\t\\a.bin$http://127.0.0.1:1/a.bin$$$=0\r\n");
    Window();
    const TDownloadNode item = Nodes(Nodes()[0])[0];
    const std::string path = (program_ / "Song.mp3").string();
    WriteFile(path, "data");
    auto stream = std::make_shared<zul::net::TIMapedMemStream>("", path, false);
    manager_->SetStream(item, stream);
    std::shared_ptr<zul::net::TIMapedMemStream> found;
    EXPECT_FALSE(manager_->FindStreamByFileName(path, found)) << "a stream of an item that does not run";
    manager_->SetSessionState(item, true);
    EXPECT_TRUE(manager_->FindStreamByFileName(path, found));
    EXPECT_EQ(found, stream);
    std::string other = path;
    for (char& ch : other)
        ch = static_cast<char>(::toupper(static_cast<unsigned char>(ch)));
    EXPECT_FALSE(manager_->FindStreamByFileName(other, found));
    EXPECT_EQ(found, nullptr);
    manager_->ReleaseStream(item, std::move(stream));
    EXPECT_FALSE(manager_->FindStreamByFileName(path, found)) << "released";
    manager_->SetSessionState(item, false);
}

TEST_F(Sessions, AnItemThatFailsThirtyTimesParksItsSession) {
    // Nothing listens on port 1: every attempt fails at once.
    Window();
    const std::string session = manager_->AddSession("127.0.0.1", "http://127.0.0.1:1/");
    ASSERT_TRUE(manager_->AddItem(session, (program_ / "Data" / "x.bin").string(), "http://127.0.0.1:1/x.bin",
                                  "", "", ""));
    ASSERT_TRUE(manager_->AddItem(session, (program_ / "Data" / "y.bin").string(), "http://127.0.0.1:1/y.bin",
                                  "", "", ""));
    manager_->StartSession(session);
    ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 60000ms));
    const TDownloadNode s = Nodes()[0];
    auto items = Nodes(s);
    ASSERT_EQ(items.size(), 2u);
    // The failed item went to the end of its session, in the file too, with
    // the failure picture; the session is paused.
    const TDownloadNode failed = items[1];
    const auto record = manager_->GetNodeRecord(failed);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->target, (program_ / "Data" / "x.bin").string());
    EXPECT_EQ(record->failures, 30);
    EXPECT_EQ(record->running, 0);
    TVITEMA it{};
    it.mask = TVIF_HANDLE | TVIF_IMAGE;
    it.hItem = Form9->TreeItemOf(items[1]);
    ASSERT_TRUE(TreeView_GetItem(Form9->Tree(), &it));
    EXPECT_EQ(it.iImage, zul::download::kPictureFailed);
    it.hItem = Form9->TreeItemOf(s);
    ASSERT_TRUE(TreeView_GetItem(Form9->Tree(), &it));
    EXPECT_EQ(it.iImage, zul::download::kPictureFailed) << "and its session";
    const Lines lines = IniSection(listFile_, session);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(zul::download::SplitItemLine(lines[1]).target, record->target);
    EXPECT_EQ(IniValue(listFile_, "Session State", session), "Paused");
    EXPECT_EQ(manager_->GetNodeRecord(s)->runFlag, 0);

    // Even marked to run, a session whose first item failed 30 times is not
    // started (the other item goes behind it).
    Form9->MoveFailedItemToEnd(items[0]);
    items = Nodes(s);
    ASSERT_EQ(items[0], failed);
    manager_->SetRunFlags(s, zul::download::kNoNode, 0, 1);
    manager_->RunQueue();
    EXPECT_EQ(manager_->RunningWorkers(), 0);

    // Go clears the counts and fetches it again. The worker first marks its
    // session running in download.inf: while this thread holds the file's
    // lock it has counted nothing.
    {
        TDownloadLock hold(manager_->FileLock());
        ASSERT_TRUE(hold.Taken());
        Form9->Go(s);
        EXPECT_EQ(manager_->RunningWorkers(), 1);
        EXPECT_EQ(manager_->GetNodeRecord(failed)->failures, 0);
    }
    ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 60000ms));
    EXPECT_EQ(manager_->GetNodeRecord(failed)->failures, 30) << "tried again from 0";
}

TEST_F(Sessions, ATargetThatCannotBeWrittenPausesTheSessionAndTellsTheUser) {
    // A file stands where the target's folder would be.
    WriteFile(program_ / "Data", "not a folder");
    const std::string target = (program_ / "Data" / "x.bin").string();
    Window();
    const std::string session = manager_->AddSession("127.0.0.1", "http://127.0.0.1:1/");
    ASSERT_TRUE(manager_->AddItem(session, target, "http://127.0.0.1:1/x.bin", "", "", ""));
    manager_->StartSession(session);
    ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 30000ms));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Downloader: Can not write to " + target});
    EXPECT_EQ(IniValue(listFile_, "Session State", session), "Paused");
    EXPECT_EQ(IniSection(listFile_, session).size(), 1u) << "the item stays";
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(manager_->GetNodeRecord(Nodes(Nodes()[0])[0])->failures, 0) << "not a network failure";
}

TEST_F(Sessions, GoOnAnItemPutsItFirstInTreeAndFile) {
    // A server that takes connections and never answers: the worker stays
    // on its first item until the server goes.
    SilentServer silent;
    const std::string base = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    WriteFile(listFile_, "[List]\r\n1=h," + base + "\r\n[Session State]\r\n1=Paused\r\n[1]\r\n" +
                             "C:\\t\\a.bin$" + base + "a$$$=0\r\nC:\\t\\b.bin$" + base + "b$$$=0\r\n" +
                             "C:\\t\\c.bin$" + base + "c$$$=0\r\n");
    Window();
    const TDownloadNode s = Nodes()[0];
    const auto items = Nodes(s);
    ASSERT_EQ(items.size(), 3u);
    Form9->Go(items[2]);
    // The item moved before the worker looked for its first item.
    const auto after = Nodes(s);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], items[2]);
    EXPECT_EQ(manager_->GetNodeRecord(after[0])->target, "C:\\t\\c.bin");
    EXPECT_EQ(IniSection(listFile_, "1"),
              (Lines{"C:\\t\\c.bin$" + base + "c$$$=0", "C:\\t\\a.bin$" + base + "a$$$=0",
                     "C:\\t\\b.bin$" + base + "b$$$=0"}));
    EXPECT_EQ(manager_->RunningWorkers(), 1);
    ASSERT_TRUE(
        PumpUntil([this, &items] { return manager_->GetNodeRecord(items[2])->running == 1; }, 30000ms))
        << "the worker fetches the item that went first";
    silent.Close();
    ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 60000ms));
}

// The tree's client area as pixels (0x00RRGGBB, top row first).
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // Pixels in the box that are not the background colour.
    [[nodiscard]] int Inked(const RECT& r, std::uint32_t background) const {
        int n = 0;
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width); ++x)
                n += At(x, y) != background;
        return n;
    }
};

Shot TakeShot(HWND window) {
    Shot shot;
    RECT client{};
    ::GetClientRect(window, &client);
    shot.width = client.right;
    shot.height = client.bottom;
    const HDC dc = ::GetDC(window);
    const HDC mem = ::CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, shot.width, shot.height, dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    shot.pixels.assign(p, p + static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    for (std::uint32_t& px : shot.pixels)
        px &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(window, dc);
    return shot;
}

TEST_F(Sessions, TheWindowShowsARunningItemsColumnsUnderTheHeader) {
    const std::string base = "http://127.0.0.1:1/";
    WriteFile(listFile_, "[List]\r\n1=127.0.0.1," + base + "\r\n[Session State]\r\n1=Paused\r\n[1]\r\n" +
                             "C:\\t\\song.mp3$http://user:pw@127.0.0.1:1/m/song.mp3$$$=0\r\n" +
                             "C:\\t\\next.mp3$" + base + "next.mp3$$$=0\r\n");
    TForm9& window = Window();
    ::ShowWindow(window.GetHandle(), SW_SHOWNORMAL);
    const TDownloadNode session = Nodes()[0];
    const auto items = Nodes(session);
    ASSERT_EQ(items.size(), 2u);
    const HWND tree = window.Tree();
    TreeView_Expand(tree, window.TreeItemOf(session), TVE_EXPAND);

    // The first item runs (as a worker marks it), resumed at 600 KB of 1 MB,
    // with 100 KB of this run.
    ASSERT_TRUE(manager_->List().SetRunning(items[0], true, ::GetTickCount() - 2000));
    ASSERT_TRUE(manager_->List().Update(items[0], [](TProcessInfo& r) {
        r.totalSize = 1048576;
        r.bytesAtStart = 614400;
        r.position = 716800;
    }));
    TTreeList& list = window.DownloadsTree();
    const HTREEITEM running = window.TreeItemOf(items[0]);
    ASSERT_TRUE(PumpUntil([&] { return list.GetNodeColumn(running, 1) == "68%"; }, 10000ms))
        << list.NodeText(running);
    EXPECT_EQ(list.GetNodeColumn(running, 0), "song.mp3");
    EXPECT_EQ(list.GetNodeColumn(running, 3), "1MB");
    EXPECT_EQ(list.GetNodeColumn(running, 2).substr(0, 4), "00:0") << list.NodeText(running);
    EXPECT_NE(list.GetNodeColumn(running, 4).find("KB/sec"), std::string::npos) << list.NodeText(running);
    EXPECT_EQ(list.GetNodeColumn(running, 5), "http://127.0.0.1:1/m/song.mp3")
        << "no credentials in the window";
    EXPECT_EQ(list.NodeText(window.TreeItemOf(items[1])), "next.mp3") << "a waiting item shows its name";
    EXPECT_EQ(list.NodeText(window.TreeItemOf(session)), "127.0.0.1") << "an open session shows its name";

    // The header: six sections of the stored (default) widths.
    const HWND header = list.Header();
    ASSERT_NE(header, nullptr);
    const char* titles[] = {"Downloading...", "Progress", "Est.Time", "Total", "Speed", "URL"};
    const int widths[] = {300, 50, 50, 50, 50, 300};
    ASSERT_EQ(Header_GetItemCount(header), 6);
    for (int i = 0; i < 6; ++i) {
        char text[64] = "";
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ASSERT_TRUE(::SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item)));
        EXPECT_STREQ(text, titles[i]);
        EXPECT_EQ(item.cxy, widths[i]);
    }
    RECT headerBox{}, treeBox{};
    ::GetWindowRect(header, &headerBox);
    ::GetWindowRect(tree, &treeBox);
    EXPECT_LT(headerBox.top, treeBox.top) << "the header stands above the rows";

    // Screen points: the column lines, and the cells drawn under their columns.
    ::RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Shot shot = TakeShot(tree);
    ASSERT_GT(shot.width, 600);
    const std::uint32_t background = ::GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
    const auto rgb = [](std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    const int lowY = shot.height - 5; // below every row
    for (int x : {298, 348, 398, 448, 498})
        EXPECT_EQ(shot.At(x, lowY), 0xC0C0C0u) << "a column line at x " << x;
    EXPECT_EQ(shot.At(320, lowY), rgb(background)) << "between the lines";
    RECT rowBox{}, nextBox{};
    *reinterpret_cast<HTREEITEM*>(&rowBox) = running;
    ASSERT_TRUE(::SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rowBox)));
    *reinterpret_cast<HTREEITEM*>(&nextBox) = window.TreeItemOf(items[1]);
    ASSERT_TRUE(::SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&nextBox)));
    // "68%" in the progress cell of the running row; nothing there in the
    // waiting item's row (its text is one cell).
    EXPECT_GT(shot.Inked(RECT{301, rowBox.top, 346, rowBox.bottom}, rgb(background)), 10);
    EXPECT_EQ(shot.Inked(RECT{301, nextBox.top, 346, nextBox.bottom}, rgb(background)), 0);
    // The URL cell of the running row has ink too.
    EXPECT_GT(shot.Inked(RECT{501, rowBox.top, 700, rowBox.bottom}, rgb(background)), 10);

    ASSERT_TRUE(manager_->List().SetRunning(items[0], false, 0));
}

} // namespace
