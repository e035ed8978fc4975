// Real ZULServer processes: sharing a list places the Startup shortcut and
// starts the server when its presence mutex is absent; a user registers with a
// ZULServer in name-server mode on 127.0.0.30 and the user's own ZULServer
// renews that registration and holds its central-server session. The servers
// meet under the test's name prefix and listen on ports of the suite's base.
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include "playlist/library_env.h"
#include "playlist/net_inf.h"
#include "net/netclient_options.h"
#include "net/protected_text.h"
#include "playlist/plist.h"
#include "playlist/reg_ids.h"
#include "playlist/server_link_win.h"
#include "protocol/wire.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using namespace zul::testkit;

// The scripted central server, a port where nothing listens, the name server's
// port and the two users' servers' ports.
std::string Central() {
    return "127.0.0.31:" +
           std::to_string(ScriptPort(BinaryDir() / "testservers" / "central" / "ports", "central", 40));
}
const std::string kNobody = "127.0.0.31:" + std::to_string(TestPort(41));
const int kNameServerPort = TestPort(43);
const int kOwnServerPort = TestPort(44);
const int kSharingPort = TestPort(45);

class SharingProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        StartWinsock();
        // The server the sharing code starts inherits this process's environment.
        ::SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", (root / "boxes.txt").string().c_str());
        saved = plist::Hooks();
        // Share passwords protected as ZULPlayer and ZULServer protect them.
        zul::net::Protection() = zul::net::PlatformProtection();
    }
    void TearDown() override {
        // Every server started from this test's folders ends with them.
        EndProcessesRunningFrom(root.Path());
        ::SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", nullptr);
        plist::Hooks() = saved;
        netopt::SetReader(nullptr);
        regids::SetConnector(nullptr);
    }
    // The ZULServer.exe processes running from this test's folders.
    std::vector<DWORD> ServerProcesses() const { return ProcessesRunningFrom(root.Path()); }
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
    ProgramFolder root{"sharing"};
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

    const fs::path dir =
        Program("user",
                "[Server]\r\nListen Address=127.0.0.33\r\nListen Port=" + std::to_string(kSharingPort) +
                    "\r\n[Main Server]\r\nCentral Server=" + kNobody + "\r\n",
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
    ASSERT_TRUE(WaitUntil([] { return sharing::IsServerRunning(); }, Bound{60000}, "the presence mutex"))
        << ReadAll(root / "boxes.txt");
    ASSERT_TRUE(WaitUntil([] { return Listening("127.0.0.33", kSharingPort); }, kStepBound,
                          "the started server listening"));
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
    RawPeer c("127.0.0.30", kNameServerPort, "127.0.0.1");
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
        Program("nameserver",
                "[Server]\r\nListen Address=127.0.0.30\r\nListen Port=" + std::to_string(kNameServerPort) +
                    "\r\nAddress Server=Yes\r\n[Main Server]\r\nCentral Server=" + kNobody + "\r\n");
    ServerProgram nameServer(ns, "127.0.0.30", kNameServerPort);
    ASSERT_TRUE(nameServer.Start());
    ASSERT_TRUE(nameServer.WaitListening(Bound{60000}));

    // The user registers, as ZULPlayer does.
    const fs::path user = Program(
        "user", "[Server]\r\nListen Address=127.0.0.32\r\nListen Port=" + std::to_string(kOwnServerPort) +
                    "\r\nName Server Port=" + std::to_string(kNameServerPort) +
                    "\r\n[Main Server]\r\nCentral Server=" + Central() + "\r\n");
    WriteFile(user / "sfratu32.dll", std::string(1279, '\x5a'));
    plist::SetProgramFolder(user.string());
    netopt::SetReader([](const std::string& s, const std::string& k) -> std::string {
        if (s == "Server" && k == "Name Server Port") return std::to_string(kNameServerPort);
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
    ServerProgram own(user, "127.0.0.32", kOwnServerPort);
    ASSERT_TRUE(own.Start());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return regids::ReadPairs((user / "sfratu32.dll").string(), 1, pairs) &&
                   pairs[0].control != first.control;
        },
        Bound{120000}, "the renewed control number"))
        << own.Boxes();
    EXPECT_EQ(pairs[0].id, first.id);
    EXPECT_EQ(ReadAll(user / "sfratu32.dll").substr(0, 1279), std::string(1279, '\x5a'));
    EXPECT_EQ(ResolveNick(first.id), "Tester");
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadAll(user / "Options.ini").find("Last Version on Server=184") != std::string::npos; },
        Bound{60000}, "the central server's answer in Options.ini"))
        << ReadAll(user / "Options.ini");
    const std::string options = ReadAll(user / "Options.ini");
    EXPECT_NE(options.find("Add Criteria=7"), std::string::npos) << options;
    EXPECT_NE(options.find("NextSessionTime="), std::string::npos) << options;
    EXPECT_EQ(own.Boxes().find("Security violation"), std::string::npos) << own.Boxes();
    EXPECT_EQ(nameServer.Boxes().find("Security violation"), std::string::npos) << nameServer.Boxes();
}

} // namespace
