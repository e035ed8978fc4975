// Real ZULServer processes: sharing a list places the Startup shortcut and
// starts the server when its presence mutex is absent; a user registers with a
// ZULServer in name-server mode on 127.0.0.30 and the user's own ZULServer
// renews that registration and holds its central-server session.
#include "core/util/handle_win.h"
#include "playlist/library_env.h"
#include "playlist/net_inf.h"
#include "playlist/netclient_options.h"
#include "playlist/plist.h"
#include "playlist/reg_ids.h"
#include "playlist/server_link_win.h"
#include "server/peer_wire.h"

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

fs::path BinDir() {
    char p[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, p, MAX_PATH);
    return fs::path(p).parent_path();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

template <class F> bool WaitUntil(F f, std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (f())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return f();
}

// The ZULServer.exe processes running in this prefix.
std::vector<DWORD> ServerProcesses() {
    std::vector<DWORD> pids;
    UniqueKernelHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    if (snap.get() == INVALID_HANDLE_VALUE || !::Process32First(snap.get(), &e))
        return pids;
    do {
        if (_stricmp(e.szExeFile, "ZULServer.exe") == 0)
            pids.push_back(e.th32ProcessID);
    } while (::Process32Next(snap.get(), &e));
    return pids;
}

void EndProcess(DWORD pid) {
    UniqueKernelHandle p(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!p)
        return;
    ::TerminateProcess(p.get(), 9);
    ::WaitForSingleObject(p.get(), 15000);
}

bool Listening(const char* address, std::uint16_t port) {
    UniqueSocket s(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &to.sin_addr);
    if (::connect(s.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        return false;
    const std::int32_t end = 12;
    ::send(s.get(), reinterpret_cast<const char*>(&end), 4, 0);
    return true;
}

// A started ZULServer.exe in a folder of its own.
class Server {
  public:
    explicit Server(const fs::path& dir) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string cmd = "\"" + (dir / "ZULServer.exe").string() + "\"";
        if (::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.string().c_str(), &si,
                             &pi)) {
            ::CloseHandle(pi.hThread);
            process_.reset(pi.hProcess);
        }
    }
    ~Server() {
        if (process_ && ::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_.get(), 9);
            ::WaitForSingleObject(process_.get(), 15000);
        }
    }
    [[nodiscard]] bool Started() const { return static_cast<bool>(process_); }

  private:
    UniqueKernelHandle process_;
};

class SharingProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        char tmp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, tmp);
        root = fs::path(tmp) / ("zul-sharing-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::create_directories(root);
        ::SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", (root / "boxes.txt").string().c_str());
        saved = plist::Hooks();
        plist::InstallPlatformHooks(plist::Hooks());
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
        WriteAll(dir / "Options.ini", "[Personal]\r\nNick=Tester\r\nName=T. Ester\r\n[Proxy]\r\nUse=No\r\n" + options);
        WriteAll(dir / "Lists" / "Net.inf", shares ? "[Shared Lists]\r\n1=Music\r\n" : "");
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

    const fs::path dir = Program("user", "[Server]\r\nListen Address=127.0.0.33\r\nListen Port=18654\r\n"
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
    ASSERT_TRUE(WaitUntil([] { return sharing::IsServerRunning(); }, std::chrono::seconds(60)))
        << ReadAll(root / "boxes.txt");
    ASSERT_TRUE(WaitUntil([] { return Listening("127.0.0.33", 18654); }, std::chrono::seconds(30)));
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
    UniqueSocket s(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    DWORD timeout = 10000;
    ::setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(18650);
    ::inet_pton(AF_INET, "127.0.0.30", &to.sin_addr);
    if (::connect(s.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        return "<no connection>";
    peer::WireWriter w;
    w.Int32(19);
    w.Int32(id);
    ::send(s.get(), reinterpret_cast<const char*>(w.Data().data()), 4, 0);
    std::string in;
    auto need = [&](std::size_t n) {
        while (in.size() < n) {
            char buf[512];
            const int r = ::recv(s.get(), buf, sizeof buf, 0);
            if (r <= 0)
                return false;
            in.append(buf, static_cast<std::size_t>(r));
        }
        return true;
    };
    if (!need(4) || peer::LoadInt32(reinterpret_cast<const std::uint8_t*>(in.data())) != 0)
        return "<not a name server>";
    ::send(s.get(), reinterpret_cast<const char*>(w.Data().data()) + 4, 4, 0);
    std::size_t at = 4;
    auto text = [&](std::string& out) {
        if (!need(at + 4))
            return false;
        const std::int32_t n = peer::LoadInt32(reinterpret_cast<const std::uint8_t*>(in.data() + at));
        if (n < 1 || n > 4096 || !need(at + 4 + static_cast<std::size_t>(n)))
            return false;
        out = in.substr(at + 4, static_cast<std::size_t>(n));
        out = out.substr(0, out.find('\0'));
        at += 4 + static_cast<std::size_t>(n);
        return true;
    };
    std::string host, nick;
    if (!text(host) || !need(at + 4))
        return "<bad reply>";
    at += 4;
    return text(nick) ? nick : "<bad reply>";
}

TEST_F(SharingProcess, RegistrationIsFilledAndRenewedByTheUsersServer) {
    const fs::path ns = Program("nameserver", "[Server]\r\nListen Address=127.0.0.30\r\nListen Port=18650\r\n"
                                              "Address Server=Yes\r\n[Main Server]\r\nCentral Server=127.0.0.31:18652\r\n");
    Server nameServer(ns);
    ASSERT_TRUE(nameServer.Started());
    ASSERT_TRUE(WaitUntil([] { return Listening("127.0.0.30", 18650); }, std::chrono::seconds(60)));

    // The user registers, as ZULPlayer does.
    const fs::path user = Program("user", "[Server]\r\nListen Address=127.0.0.32\r\nListen Port=18653\r\n"
                                          "Name Server Port=18650\r\n"
                                          "[Main Server]\r\nCentral Server=127.0.0.31:18651\r\n");
    WriteAll(user / "sfratu32.dll", std::string(1279, '\x5a'));
    plist::SetProgramFolder(user.string());
    netopt::SetReader([](const std::string& s, const std::string& k) -> std::string {
        if (s == "Server" && k == "Name Server Port")
            return "18650";
        if (s == "Personal" && k == "Nick")
            return "Tester";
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
    Server own(user);
    ASSERT_TRUE(own.Started());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return regids::ReadPairs((user / "sfratu32.dll").string(), 1, pairs) && pairs[0].control != first.control;
        },
        std::chrono::seconds(120)))
        << ReadAll(root / "boxes.txt");
    EXPECT_EQ(pairs[0].id, first.id);
    EXPECT_EQ(ReadAll(user / "sfratu32.dll").substr(0, 1279), std::string(1279, '\x5a'));
    EXPECT_EQ(ResolveNick(first.id), "Tester");
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(user / "Options.ini").find("Last Version on Server=184") != std::string::npos; },
                          std::chrono::seconds(60)))
        << ReadAll(user / "Options.ini");
    const std::string options = ReadAll(user / "Options.ini");
    EXPECT_NE(options.find("Add Criteria=7"), std::string::npos) << options;
    EXPECT_NE(options.find("NextSessionTime="), std::string::npos) << options;
    EXPECT_EQ(ReadAll(root / "boxes.txt").find("Security violation"), std::string::npos);
}

} // namespace
