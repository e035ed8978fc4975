// A real ZULPlayer.exe under Wine whose download list still holds a running
// web session: start-up opens the downloader window, whose worker fetches the
// item from the transfer tests' web server; the finished session leaves
// download.inf, and the program still ends cleanly when its windows close.
#include "core/instance_names.h"
#include "core/util/process_test_util_win.h"
#include "net/transfer_test_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace {

using namespace zul::testing;
using zul::net::testing::ExpectedBytes;
using zul::net::testing::ServerUrl;

TEST(DownloadInThePlayer, AStoredSessionRunsFromStartUpAndLeavesTheListWhenDone) {
    ASSERT_FALSE(::FindWindowA(zul::kBackWindowClass, nullptr)) << "a ZULPlayer is already running";
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::filesystem::path folder =
        std::filesystem::path(temp) / ("zul-dlplayer-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Lists");
    const std::filesystem::path exe = folder / "ZULPlayer.exe";
    std::filesystem::copy_file(std::filesystem::path(Env("ZUL_BINARY_DIR")) / "bin" / "ZULPlayer.exe", exe);
    std::filesystem::copy_file(std::filesystem::path(Env("ZUL_SOURCE_DIR")) / "core" / "defaults" /
                                   "Options.ini",
                               folder / "Options.ini");
    const std::string base = ServerUrl("http", "nginx") + "/";
    const std::filesystem::path target = folder / "Downloads" / "small.bin";
    const std::string list = (folder / "Lists" / "download.inf").string();
    WriteFile(list, "[List]\r\n1=127.0.0.1," + base + "\r\n[Session State]\r\n1=Downloading\r\n[1]\r\n" +
                        target.string() + "$" + base + "files/small.bin$$$=0\r\n");

    std::string cmd = "\"" + exe.string() + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessA(exe.string().c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 folder.string().c_str(), &si, &pi));
    ::CloseHandle(pi.hThread);
    UniqueKernelHandle process(pi.hProcess);

    HWND downloader = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        return (downloader = ::FindWindowA("ZULDownloaderForm", nullptr)) != nullptr;
    })) << "start-up opened no downloader";
    EXPECT_TRUE(WaitUntil(
        [&] {
            char b[64] = "";
            return ::GetPrivateProfileSectionA("List", b, sizeof b, list.c_str()) == 0;
        },
        60000))
        << ReadAll(list);
    const std::vector<unsigned char> expected = ExpectedBytes(1, 100000);
    EXPECT_TRUE(ReadAll(target) == std::string(expected.begin(), expected.end())) << ReadAll(target).size();

    // The empty downloader leaves the applications when closed; the player's
    // page is the last one.
    if (downloader) ::PostMessageA(downloader, WM_CLOSE, 0, 0);
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = ::FindWindowA("SiteMainWindow", nullptr)) != nullptr; }));
    ::PostMessageA(page, WM_CLOSE, 0, 0);
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(process.get(), 20000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
    if (code == STILL_ACTIVE) ::TerminateProcess(process.get(), 99);
    ::WaitForSingleObject(process.get(), 5000);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace
