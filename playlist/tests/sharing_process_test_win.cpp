// Real ZULServer processes: sharing a list places the Startup shortcut and
// starts the server when its presence mutex is absent; a user registers with a
// ZULServer in name-server mode on 127.0.0.30 and the user's own ZULServer
// renews that registration and holds its central-server session.
#include "server/tests/zulserver_kit_win.h"

#include "playlist/library_env.h"
#include "playlist/net_inf.h"
#include "net/netclient_options.h"
#include "net/protected_text.h"
#include "playlist/plist.h"
#include "playlist/reg_ids.h"
#include "playlist/server_link_win.h"
#include "protocol/wire.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace {

using zul::testing::BinDir;
using zul::testing::Listening;
using zul::testing::ReadAll;
using zul::testing::WaitUntil;
using zul::testing::WriteFile;
using zul::testing::ZulServerProcess;

// The ZULServer.exe processes running in this prefix.
std::vector<DWORD> ServerProcesses() {
    std::vector<DWORD> pids;
    UniqueKernelHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    if (snap.get() == INVALID_HANDLE_VALUE || !::Process32First(snap.get(), &e)) return pids;
    do {
        if (_stricmp(e.szExeFile, "ZULServer.exe") == 0) pids.push_back(e.th32ProcessID);
    } while (::Process32Next(snap.get(), &e));
    return pids;
}

void EndProcess(DWORD pid) {
    UniqueKernelHandle p(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!p) return;
    ::TerminateProcess(p.get(), 9);
    ::WaitForSingleObject(p.get(), 15000);
}

class SharingProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        zul::testing::StartWinsock();
        root = zul::testing::FreshTempFolder("zul-sharing-",
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ::SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", (root / "boxes.txt").string().c_str());
        saved = plist::Hooks();
        // Share passwords protected as ZULPlayer and ZULServer protect them.
        zul::net::Protection() = zul::net::PlatformProtection();
    }
    void TearDown() override {
        for (DWORD pid : ServerProcesses())
            EndProcess(pid);
        plist::Hooks() = saved;
        netopt::SetReader(nullptr);
        regids::SetConnector(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A program folder with ZULServer.exe, Options.ini and a shared list.
    fs::path Program(const std::string& name, const std::string& options, bool shares = true) {
        const fs::path dir = root / name;
        fs::create_directories(dir / "Lists" / "Music");
        fs::copy_file(BinDir() / "ZULServer.exe", dir / "ZULServer.exe");
        WriteFile(dir / "Options.ini",
                  "[Personal]\r\nNick=Tester\r\nName=T. Ester\r\n[Proxy]\r\nUse=No\r\n" + options);
        WriteFile(dir / "Lists" / "Net.inf", shares ? "[Shared Lists]\r\n1=Music\r\n" : "");
        return dir;
    }
    fs::path root;
    plist::LibraryHooks saved;
};

std::string LinkTarget(const std::string& link, std::string& description) {
    std::string target;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkA* sl = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void**>(&sl)))) {
        IPersistFile* pf = nullptr;
        if (SUCCEEDED(sl->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf)))) {
            wchar_t wide[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
            if (SUCCEEDED(pf->Load(wide, STGM_READ))) {
                char path[MAX_PATH] = {}, desc[MAX_PATH] = {};
                sl->GetPath(path, MAX_PATH, nullptr, 0);
                sl->GetDescription(desc, MAX_PATH);
                target = path;
                description = desc;
            }
            pf->Release();
        }
        sl->Release();
    }
    ::CoUninitialize();
    return target;
}

TEST_F(SharingProcess, SharingPlacesTheShortcutAndStartsTheServerOnce) {
    char startup[MAX_PATH] = {};
    // Makes the prefix fill in the Startup folder and its registry value.
    ASSERT_TRUE(::SHGetSpecialFolderPathA(nullptr, startup, CSIDL_STARTUP, TRUE));
    ASSERT_FALSE(sharing::StartupFolder().empty());
    (void)sharing::RemoveServerShortcut();
    ASSERT_TRUE(ServerProcesses().empty());
    ASSERT_FALSE(sharing::IsServerRunning());

    const fs::path dir = Program("user",
                                 "[Server]\r\nListen Address=127.0.0.33\r\nListen Port=18654\r\n"
                                 "[Main Server]\r\nCentral Server=127.0.0.31:18652\r\n",
                                 false);
    plist::SetProgramFolder(dir.string());
    sharing::InstallSharingHooks(plist::Hooks());
    TPList ctx;
    ASSERT_TRUE(ctx.ShareList((dir / "Lists" / "Music").string(), "pw", "my music"));
    EXPECT_EQ(plist::ReadNetInf().ReadString("Shared Lists", "1"), "Music");

    // The shortcut points to ZULServer.exe beside the running program.
    ASSERT_TRUE(sharing::IsServerShortcutPresent());
    std::string description;
    const std::string target = LinkTarget(sharing::StartupFolder() + sharing::kShortcutName, description);
    EXPECT_EQ(_stricmp(target.c_str(), (BinDir() / "ZULServer.exe").string().c_str()), 0) << target;
    EXPECT_EQ(description, ".");

    // The server came up from the program folder and holds its presence mutex.
    ASSERT_TRUE(WaitUntil([] { return sharing::IsServerRunning(); }, 60000)) << ReadAll(root / "boxes.txt");
    ASSERT_TRUE(WaitUntil([] { return Listening("127.0.0.33", 18654); }, 30000));
    ASSERT_EQ(ServerProcesses().size(), 1u);

    // Sharing while it runs starts no second server.
    fs::create_directories(dir / "Lists" / "Rock");
    ASSERT_TRUE(ctx.ShareList((dir / "Lists" / "Rock").string(), "", ""));
    EXPECT_EQ(ServerProcesses().size(), 1u);

    // Unsharing one list keeps the shortcut; unsharing the last removes it.
    ASSERT_TRUE(ctx.UnshareList((dir / "Lists" / "Music").string()));
    EXPECT_TRUE(sharing::IsServerShortcutPresent());
    ASSERT_TRUE(ctx.UnshareList((dir / "Lists" / "Rock").string()));
    EXPECT_FALSE(sharing::IsServerShortcutPresent());
    EXPECT_TRUE(plist::ReadNetInf().SectionKeys("Shared Lists").empty());
}

// Command 19 on a name server: the nick registered under the ID.
std::string ResolveNick(std::int32_t id) {
    zul::testing::RawPeer c("127.0.0.30", 18650, "127.0.0.1");
    if (!c.Connected()) return "<no connection>";
    c.Send({peer::kCmdResolve});
    if (c.I32() != 0) return "<not a name server>";
    c.Send({id});
    (void)c.Text(); // host
    (void)c.I32();  // port
    return c.Text();
}

TEST_F(SharingProcess, RegistrationIsFilledAndRenewedByTheUsersServer) {
    const fs::path ns =
        Program("nameserver", "[Server]\r\nListen Address=127.0.0.30\r\nListen Port=18650\r\n"
                              "Address Server=Yes\r\n[Main Server]\r\nCentral Server=127.0.0.31:18652\r\n");
    ZulServerProcess nameServer(ns, "127.0.0.30", 18650);
    ASSERT_TRUE(nameServer.Start());
    ASSERT_TRUE(WaitUntil([] { return Listening("127.0.0.30", 18650); }, 60000));

    // The user registers, as ZULPlayer does.
    const fs::path user = Program("user", "[Server]\r\nListen Address=127.0.0.32\r\nListen Port=18653\r\n"
                                          "Name Server Port=18650\r\n"
                                          "[Main Server]\r\nCentral Server=127.0.0.31:18651\r\n");
    WriteFile(user / "sfratu32.dll", std::string(1279, '\x5a'));
    plist::SetProgramFolder(user.string());
    netopt::SetReader([](const std::string& s, const std::string& k) -> std::string {
        if (s == "Server" && k == "Name Server Port") return "18650";
        if (s == "Personal" && k == "Nick") return "Tester";
        return {};
    });
    TRegIDs reg;
    ASSERT_TRUE(reg.HasIdFile());
    ASSERT_TRUE(reg.Register("127.0.0.30"));
    const std::string entry = plist::ReadNetInf().ReadString("Registration Servers", "1");
    ASSERT_EQ(entry.rfind("127.0.0.30:", 0), 0u) << entry;
    std::vector<regids::Pair> pairs;
    ASSERT_TRUE(regids::ReadPairs((user / "sfratu32.dll").string(), 1, pairs));
    const regids::Pair first = pairs[0];
    EXPECT_EQ(entry, "127.0.0.30:" + std::to_string(first.id));
    EXPECT_EQ(ReadAll(user / "sfratu32.dll").size(), 1287u);
    EXPECT_EQ(ResolveNick(first.id), "Tester");

    // The user's own server renews the control number after its first address
    // reading, and holds a session with the central server.
    ZulServerProcess own(user, "127.0.0.32", 18653);
    ASSERT_TRUE(own.Start());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return regids::ReadPairs((user / "sfratu32.dll").string(), 1, pairs) &&
                   pairs[0].control != first.control;
        },
        120000))
        << ReadAll(root / "boxes.txt");
    EXPECT_EQ(pairs[0].id, first.id);
    EXPECT_EQ(ReadAll(user / "sfratu32.dll").substr(0, 1279), std::string(1279, '\x5a'));
    EXPECT_EQ(ResolveNick(first.id), "Tester");
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadAll(user / "Options.ini").find("Last Version on Server=184") != std::string::npos; },
        60000))
        << ReadAll(user / "Options.ini");
    const std::string options = ReadAll(user / "Options.ini");
    EXPECT_NE(options.find("Add Criteria=7"), std::string::npos) << options;
    EXPECT_NE(options.find("NextSessionTime="), std::string::npos) << options;
    EXPECT_EQ(ReadAll(root / "boxes.txt").find("Security violation"), std::string::npos);
}

} // namespace
