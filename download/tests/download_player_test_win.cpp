// A real ZULPlayer.exe under Wine whose download list still holds a running
// web session: start-up opens the downloader window, whose worker fetches the
// item from the transfer tests' web server; the finished session leaves
// download.inf, its file stands in the library's "Downloaded" list though the
// play list page was never opened, and the program still ends cleanly when
// its windows close. A program ended by force in the middle of a transfer goes
// on at its next start after the bytes it left on disk.
#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "testkit/files.h"
#include "testkit/sha256_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;
using zul::net::testing::ExpectedBytes;
using zul::net::testing::ServerFile;
using zul::net::testing::ServerUrl;

std::string StoredSession(const std::string& base, const std::filesystem::path& target,
                          const std::string& url) {
    return "[List]\r\n1=127.0.0.1," + base + "\r\n[Session State]\r\n1=Downloading\r\n[1]\r\n" +
           target.string() + "$" + url + "$$$=0\r\n";
}

bool ListEmpty(const std::string& list) {
    char b[64] = "";
    return ::GetPrivateProfileSectionA("List", b, sizeof b, list.c_str()) == 0;
}

// The songs of a library list file by element name, as the file says them:
// its [List] names and each one's Path, "#" standing for the program folder.
std::map<std::string, std::string> ListSongs(const std::filesystem::path& listFile,
                                             const std::filesystem::path& program) {
    std::map<std::string, std::string> songs;
    std::vector<char> names(32768, '\0');
    const DWORD n = ::GetPrivateProfileSectionA("List", names.data(), static_cast<DWORD>(names.size()),
                                                listFile.string().c_str());
    for (const char* line = names.data(); line < names.data() + n && *line; line += std::strlen(line) + 1) {
        const std::string entry(line);
        const std::string name = entry.substr(entry.find('=') + 1);
        char path[1024] = "";
        ::GetPrivateProfileStringA(name.c_str(), "Path", "", path, sizeof path, listFile.string().c_str());
        std::string song = path;
        if (song.rfind('#', 0) == 0) song = program.string() + song.substr(1);
        songs[name] = song;
    }
    return songs;
}

std::uintmax_t SizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(file, ec);
    return ec ? 0 : n;
}

TEST(DownloadInThePlayer, AStoredSessionRunsFromStartUpAndItsFileStandsInDownloadedWhenDone) {
    PlayerProgram player("dlplayer");
    ASSERT_TRUE(player.Installed());
    const std::string base = ServerUrl("http", "nginx") + "/";
    const std::filesystem::path target = player / "Downloads" / "small.bin";
    const std::string list = (player / "Lists" / "download.inf").string();
    WriteFile(list, StoredSession(base, target, base + "files/small.bin"));

    Process& process = player.Start();
    HWND downloader = nullptr;
    EXPECT_TRUE(player.WaitWindow("ZULDownloaderForm", downloader)) << "start-up opened no downloader";
    EXPECT_TRUE(
        WaitUntil([&] { return ListEmpty(list); }, Bound{60000}, "the finished session leaving the list"))
        << ReadAll(list);
    const std::vector<unsigned char> expected = ExpectedBytes(1, 100000);
    EXPECT_TRUE(ReadAll(target) == std::string(expected.begin(), expected.end())) << ReadAll(target).size();
    // The library's "Downloaded" list was made for it and holds the file,
    // though no view of the library was ever shown.
    const std::filesystem::path downloaded = player / "Lists" / "Downloaded" / "_Downloaded";
    const auto songs = ListSongs(downloaded, player.Folder().Path());
    EXPECT_EQ(songs.size(), 1u) << ReadAll(downloaded);
    std::error_code ec;
    EXPECT_TRUE(songs.count("small.bin") && std::filesystem::equivalent(songs.at("small.bin"), target, ec))
        << ReadAll(downloaded);

    // The empty downloader leaves the applications when closed; the player's
    // page is the last one.
    if (downloader) ::PostMessageA(downloader, WM_CLOSE, 0, 0);
    HWND page = nullptr;
    ASSERT_TRUE(player.WaitWindow("SiteMainWindow", page));
    ::PostMessageA(page, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitExit(), std::optional<DWORD>(0));
}

TEST(DownloadInThePlayer, EndedByForceMidTransferItGoesOnAfterItsBytesAtTheNextStart) {
    PlayerProgram player("dlkill");
    ASSERT_TRUE(player.Installed());
    const std::string base = ServerUrl("http", "nginx") + "/";
    const std::filesystem::path target = player / "Downloads" / "big.bin";
    const std::string list = (player / "Lists" / "download.inf").string();
    // The web server hands this file out at 400 KB/s: 3 MB take 7 s.
    WriteFile(list, StoredSession(base, target, base + "slow/big.bin"));
    const std::size_t logBefore = ReadAll(ServerFile("logs/access.log")).size();

    Process& first = player.Start();
    ASSERT_TRUE(
        WaitUntil([&] { return SizeOf(target) >= 600000; }, Bound{60000}, "the first 600 KB on disk"));
    first.Kill();
    const std::uintmax_t kept = SizeOf(target);
    ASSERT_LT(kept, 3000000u) << "the transfer was over before the program was ended";
    ASSERT_FALSE(ListEmpty(list)) << "the unfinished session stays stored";

    Process& second = player.Start();
    EXPECT_TRUE(WaitUntil([&] { return ListEmpty(list); }, Bound{90000}, "the resumed session ending"))
        << ReadAll(list);
    const std::vector<unsigned char> expected = ExpectedBytes(2, 3000000);
    EXPECT_EQ(Sha256Hex(ReadAll(target)), Sha256Hex(std::string(expected.begin(), expected.end())));
    // The second start asked for the rest: 4096 bytes before the end of what
    // the first one left.
    const std::string log = ReadAll(ServerFile("logs/access.log")).substr(logBefore);
    EXPECT_TRUE(InOrder(log, {"GET /slow/big.bin 206 range=\"bytes=0-\"",
                              "GET /slow/big.bin 206 range=\"bytes=" + std::to_string(kept - 4096) + "-\""}))
        << "kept " << kept << "\n"
        << log;
    EXPECT_EQ(player.Close(second), std::optional<DWORD>(0));
}

} // namespace
