// A real ZULPlayer.exe under Wine whose download list still holds a running
// web session: start-up opens the downloader window, whose worker fetches the
// item from the transfer tests' web server; the finished session leaves
// download.inf, and the program still ends cleanly when its windows close.
#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "testkit/files.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace {

using namespace zul::testkit;
using zul::net::testing::ExpectedBytes;
using zul::net::testing::ServerUrl;

TEST(DownloadInThePlayer, AStoredSessionRunsFromStartUpAndLeavesTheListWhenDone) {
    PlayerProgram player("dlplayer");
    ASSERT_TRUE(player.Installed());
    const std::string base = ServerUrl("http", "nginx") + "/";
    const std::filesystem::path target = player / "Downloads" / "small.bin";
    const std::string list = (player / "Lists" / "download.inf").string();
    WriteFile(list, "[List]\r\n1=127.0.0.1," + base + "\r\n[Session State]\r\n1=Downloading\r\n[1]\r\n" +
                        target.string() + "$" + base + "files/small.bin$$$=0\r\n");

    Process& process = player.Start();
    HWND downloader = nullptr;
    EXPECT_TRUE(player.WaitWindow("ZULDownloaderForm", downloader)) << "start-up opened no downloader";
    EXPECT_TRUE(WaitUntil(
        [&] {
            char b[64] = "";
            return ::GetPrivateProfileSectionA("List", b, sizeof b, list.c_str()) == 0;
        },
        Bound{60000}, "the finished session leaving the list"))
        << ReadAll(list);
    const std::vector<unsigned char> expected = ExpectedBytes(1, 100000);
    EXPECT_TRUE(ReadAll(target) == std::string(expected.begin(), expected.end())) << ReadAll(target).size();

    // The empty downloader leaves the applications when closed; the player's
    // page is the last one.
    if (downloader) ::PostMessageA(downloader, WM_CLOSE, 0, 0);
    HWND page = nullptr;
    ASSERT_TRUE(player.WaitWindow("SiteMainWindow", page));
    ::PostMessageA(page, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitExit(), std::optional<DWORD>(0));
}

} // namespace
