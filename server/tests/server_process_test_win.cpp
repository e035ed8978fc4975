// Real ZULServer.exe processes on 127.0.0.N, driven by a raw-socket client that
// speaks the byte-exact protocol. Each test copies the program into a folder of
// its own with its own Options.ini and Lists; the servers listen on ports of
// the suite's base (testkit/ports.h) and meet under the test's name prefix,
// but for one case that checks the real names.
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include "core/machine_names.h"
#include "protocol/user_record.h"
#include "server/server_messages.h"
#include "protocol/wire.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/sha256_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace zul::testkit;
using Client = RawPeer;

std::string Bytes(std::size_t n) {
    std::string s(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 13 + i / 256);
    return s;
}

// The port of the test's own server: base+301 .. base+309.
int Port(int n) {
    return TestPort(300 + n);
}

constexpr char kMenuClass[] = "#32768";

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartWinsock();
        fs::create_directories(dir_ / "Lists");
    }
    void TearDown() override { server_.reset(); }
    void Options(const std::string& address, int port, const std::string& extra = "") {
        WriteFile(dir_ / "Options.ini",
                  "[Personal]\r\nNick=Tester\r\nName=T. Ester\r\nEMail=t@example.org\r\n"
                  "Comment=hello\r\n[Program]\r\nVersion=1.8\r\n[Directories]\r\n"
                  "Data Files Directory=D:\\DATA\r\n[Server]\r\nListen Address=" +
                      address + "\r\nListen Port=" + std::to_string(port) + "\r\n" + extra);
    }
    void Shares(const std::string& netinf) { WriteFile(dir_ / "Lists" / "Net.inf", netinf); }
    ServerProgram& Launch(const std::string& address, int port, const EnvChanges& env = {}) {
        server_ = std::make_unique<ServerProgram>(dir_.Path(), address, port);
        EXPECT_TRUE(server_->Start(env));
        EXPECT_TRUE(server_->WaitListening());
        return *server_;
    }
    std::string ListsDir() { return ServerSpelling(dir_.Path()) + "\\Lists"; }
    // The server's tray window.
    ::testing::AssertionResult WaitWindow(ServerProgram& server, HWND& w) {
        return WaitUntil([&] { return (w = TopWindowOf(server.Pid(), kServerWindowClass)) != nullptr; },
                         kStepBound, "the server's tray window");
    }

    ProgramFolder dir_{"zulserver"};
    std::unique_ptr<ServerProgram> server_;
};

const std::vector<std::uint8_t> kMarker(peer::kAbortMarker.begin(), peer::kAbortMarker.end());

// The ids of a process's threads.
std::set<DWORD> ThreadIds(DWORD pid) {
    std::set<DWORD> ids;
    UniqueKernelHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snap || snap.get() == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 t{};
    t.dwSize = sizeof t;
    for (BOOL more = ::Thread32First(snap.get(), &t); more; more = ::Thread32Next(snap.get(), &t))
        if (t.th32OwnerProcessID == pid) ids.insert(t.th32ThreadID);
    return ids;
}

// The address a thread of another process started at (its start routine), or
// 0 when it cannot be read.
std::uintptr_t StartAddress(DWORD thread_id) {
    using Query = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    constexpr ULONG kThreadQuerySetWin32StartAddress = 9;
    const UniqueKernelHandle thread(::OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread_id));
    void* start = nullptr;
    if (!query || !thread ||
        query(thread.get(), kThreadQuerySetWin32StartAddress, &start, sizeof start, nullptr) != 0)
        return 0;
    return reinterpret_cast<std::uintptr_t>(start);
}

// The threads of a process that started at start.
std::set<DWORD> ThreadsStartedAt(DWORD pid, std::uintptr_t start) {
    std::set<DWORD> ids;
    for (const DWORD id : ThreadIds(pid))
        if (StartAddress(id) == start) ids.insert(id);
    return ids;
}

} // namespace

TEST_F(ServerTest, AnswersIdentityAbortAndEndOverTheWire) {
    Options("127.0.0.2", Port(1));
    Shares("[Shared Lists]\r\n1=Music\r\n");
    Launch("127.0.0.2", Port(1));
    Client c("127.0.0.2", Port(1), "127.0.0.3");
    ASSERT_TRUE(c.Connected());
    c.Send({0});
    EXPECT_EQ(c.Text(), "Tester");
    c.Send({21});
    EXPECT_EQ(c.Text(), "T. Ester");
    EXPECT_EQ(c.Text(), "t@example.org");
    EXPECT_EQ(c.Text(), "hello");
    c.Send({24});
    EXPECT_EQ(c.Text(), ListsDir().substr(0, ListsDir().size() - 6));
    EXPECT_EQ(c.Text(), "D:\\DATA");
    // Ignored numbers, then the marker in two sends (whether they arrive apart
    // is up to the sockets; the session test splits it for certain), then a command.
    c.Send({13, 14, 26, 1000, -1});
    c.Send({kMarker.begin(), kMarker.begin() + 4});
    c.Send({kMarker.begin() + 4, kMarker.end()});
    EXPECT_EQ(c.Recv(8), std::string(kMarker.begin(), kMarker.end()));
    c.Send({22});
    EXPECT_EQ(c.Text(), "1.8");
    c.Send({12});
    EXPECT_TRUE(c.Closed());
}

TEST_F(ServerTest, ServesAFileInBlocksWithARangeRequestAndRefusesEscapes) {
    Options("127.0.0.2", Port(2));
    Shares("[Shared Lists]\r\n1=Music\r\n2=Locked\r\n[Locked]\r\nPassword=pw\r\n");
    const std::string file = Bytes(45000);
    WriteFile(dir_ / "Lists" / "Music" / "a.mp3", file);
    WriteFile(dir_ / "Lists" / "Locked" / "b.mp3", "secret");
    for (const char* f : {"Music", "Locked"}) {
        WriteFile(dir_ / "Lists" / f / "dirinfo.di", "[List]\r\n");
        WriteFile(dir_ / "Lists" / f / (std::string("_") + f), "[List]\r\n");
    }
    WriteFile(dir_ / "Lists" / "Private" / "c.mp3", "private");
    Launch("127.0.0.2", Port(2));

    Client c("127.0.0.2", Port(2), "127.0.0.3");
    c.Send({7});
    c.SendText(ListsDir() + "\\Music\\a.mp3");
    c.Send({20000});
    ASSERT_EQ(c.I32(), 45000);
    EXPECT_EQ(c.I32(), 0);
    ASSERT_EQ(c.I32(), 20000);
    EXPECT_EQ(c.Recv(20000), file.substr(0, 20000));
    c.Send({30000, 100}); // a range in the middle: served next, then the sequence goes on after it
    std::map<std::int32_t, std::int32_t> blocks;
    // The block after the first may already be on its way when the range request lands.
    for (int i = 0; i < 3 && !blocks.count(30100); ++i) {
        const std::int32_t o = c.I32(), n = c.I32();
        ASSERT_GE(o, 0);
        EXPECT_EQ(c.Recv(static_cast<std::size_t>(n)),
                  file.substr(static_cast<std::size_t>(o), static_cast<std::size_t>(n)));
        blocks[o] = n;
    }
    EXPECT_TRUE(blocks.count(30000) && blocks[30000] == 100);
    EXPECT_TRUE(blocks.count(30100) && blocks[30100] == 14900);
    // The end pair and the next command in one send: the command is still read.
    c.Send({-1, -1, 22});
    EXPECT_EQ(c.Text(), "1.8");

    // Each refused like an unknown path, and the connection goes on serving.
    for (const std::string& p : {ListsDir() + "\\Music\\..\\..\\Options.ini", ListsDir() + "\\Private\\c.mp3",
                                 ListsDir() + "\\Locked\\b.mp3", std::string("C:\\windows\\win.ini"),
                                 ListsDir() + "\\Music\\a.mp3:s", std::string("\\\\.\\NUL"),
                                 ListsDir() + "\\Music", ListsDir() + "\\Net.inf"}) {
        c.Send({7});
        c.SendText(p);
        c.Send({20000});
        EXPECT_EQ(c.I32(), -1) << p;
    }
    c.Send({0});
    EXPECT_EQ(c.Text(), "Tester");

    // The share's password, given on one connection, opens its files to this address on another.
    Client lister("127.0.0.2", Port(2), "127.0.0.3");
    lister.Send({4});
    lister.SendText("Locked");
    ASSERT_EQ(lister.I32(), 1);
    EXPECT_EQ(lister.Text(), "");
    lister.Send({1});
    lister.SendText("pw");
    EXPECT_EQ(lister.I32(), 1);
    EXPECT_EQ(lister.I32(), 0); // no folders
    EXPECT_EQ(lister.I32(), 0); // no list files
    Client fetch("127.0.0.2", Port(2), "127.0.0.3");
    fetch.Send({7});
    fetch.SendText(ListsDir() + "\\Locked\\b.mp3");
    fetch.Send({20000});
    EXPECT_EQ(fetch.I32(), 6);
    Client other("127.0.0.2", Port(2), "127.0.0.4");
    other.Send({7});
    other.SendText(ListsDir() + "\\Locked\\b.mp3");
    other.Send({20000});
    EXPECT_EQ(other.I32(), -1);

    // Command 1 lists both shares.
    other.Send({1});
    EXPECT_EQ(other.I32(), 2);
    EXPECT_EQ(other.Text(), "Music");
}

TEST_F(ServerTest, HostileLengthsCloseOnlyTheirConnection) {
    Options("127.0.0.2", Port(3));
    Shares("[Shared Lists]\r\n1=Music\r\n");
    Launch("127.0.0.2", Port(3));
    Client keeper("127.0.0.2", Port(3), "127.0.0.4");
    for (const std::vector<std::int32_t>& bad :
         std::vector<std::vector<std::int32_t>>{{23, 0x7FFFFFFF}, {23, -5}, {7, 2, 0x66, 0x7FFFFFFF}, {19}}) {
        Client c("127.0.0.2", Port(3), "127.0.0.3");
        peer::WireWriter w;
        for (auto x : bad)
            w.Int32(x);
        c.Send(w.Data());
        if (bad[0] == 19) {
            EXPECT_EQ(c.I32(), -1); // not a name server: the gate alone
            c.Send({12});
        }
        EXPECT_TRUE(c.Closed());
    }
    keeper.Send({22});
    EXPECT_EQ(keeper.Text(), "1.8");
}

TEST_F(ServerTest, NameServerRegistersResolvesAndSurvivesAKill) {
    Options("127.0.0.5", Port(4), "Address Server=yes\r\n");
    Shares("[Shared Lists]\r\n1=Music\r\n");
    Launch("127.0.0.5", Port(4));
    auto record = [](std::int32_t id, std::int32_t control) {
        peer::UserRecord r;
        r.SetId(id);
        r.SetControl(control);
        r.SetHost("8.8.8.8");
        r.SetPort(2332);
        r.SetNick("peer");
        return std::vector<std::uint8_t>(r.Bytes().begin(), r.Bytes().end());
    };
    Client c("127.0.0.5", Port(4), "127.0.0.6");
    c.Send({15});
    ASSERT_EQ(c.I32(), 0);
    c.Send({176});
    c.Send(record(0, 0));
    const std::int32_t id = c.I32(), number = c.I32();
    EXPECT_EQ(id, 1);
    c.Send({18});
    ASSERT_EQ(c.I32(), 0);
    c.Send({176});
    c.Send(record(id, number));
    EXPECT_EQ(c.I32(), 1);
    c.Send({19});
    ASSERT_EQ(c.I32(), 0);
    c.Send({id});
    EXPECT_EQ(c.Text(), "127.0.0.6"); // the caller's address, never the one it wrote
    EXPECT_EQ(c.I32(), 2332);
    EXPECT_EQ(c.Text(), "peer");

    // Registrations from another thread while the server is killed: the kill
    // comes once a few have gone through, so it lands amid the writes.
    std::atomic<bool> go{true};
    std::atomic<int> registered{0};
    std::thread hammer([&] {
        while (go) {
            Client h("127.0.0.5", Port(4), "127.0.0.7");
            if (!h.Connected()) continue;
            // The server goes away under it: a failed send ends the connection.
            for (int i = 0; i < 20 && go; ++i) {
                if (!h.TrySend({15}) || h.I32() != 0) break;
                if (!h.TrySend({176}) || !h.TrySend(record(0, 0)) || h.I32() < 1) break;
                (void)h.I32();
                ++registered;
            }
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return registered >= 5; }, kStepBound, "five registrations"));
    server_->Kill();
    go = false;
    hammer.join();

    // Index and Data agree after the restart: every slot's ID resolves to a record.
    const std::string index = ReadAll(dir_ / "Registrants" / "Index");
    const std::string data = ReadAll(dir_ / "Registrants" / "Data");
    ASSERT_GE(index.size(), 4u);
    const auto* ib = reinterpret_cast<const std::uint8_t*>(index.data());
    const std::int32_t count = peer::LoadInt32(ib);
    EXPECT_GT(count, 1);
    EXPECT_LE(static_cast<std::size_t>(count) * 4 + 4, index.size());
    // On a port of its own: the killed server's may still be taken (see Listening).
    Options("127.0.0.5", Port(8), "Address Server=yes\r\n");
    Launch("127.0.0.5", Port(8));
    Client after("127.0.0.5", Port(8), "127.0.0.6");
    std::int32_t checked = 0;
    for (std::int32_t slot = 0; slot < count; ++slot) {
        const std::int32_t sid = peer::LoadInt32(ib + 4 + 4 * slot);
        if (sid == 0) continue;
        EXPECT_LE(static_cast<std::size_t>(sid) * 176, data.size()) << sid;
        after.Send({19});
        ASSERT_EQ(after.I32(), 0) << "slot " << slot << ", ID " << sid << ", after " << checked
                                  << " resolved";
        after.Send({sid});
        EXPECT_FALSE(after.Text().empty()) << sid;
        EXPECT_EQ(after.I32(), 2332);
        EXPECT_FALSE(after.Text().empty());
        ++checked;
    }
    EXPECT_GT(checked, 1);
    after.Send({20});
    ASSERT_EQ(after.I32(), 0);
    after.Send({0, count});
    EXPECT_EQ(after.I32(), checked);
}

TEST_F(ServerTest, OneInstanceTrayMenuAndQuitFromOutside) {
    // Without the test seams: the presence mutex under its real name, as
    // ZULPlayer and uninstall know it.
    Options("127.0.0.8", Port(5));
    Shares("[Shared Lists]\r\n1=Music\r\n");
    ServerProgram& first = Launch("127.0.0.8", Port(5), WithoutTestSeams());
    // The server listens first and marks its presence once it knows it has shares.
    EXPECT_TRUE(WaitUntil([] { return MutexExists("ZULServer program running!"); }, kStepBound,
                          "the presence mutex"));

    // A second server on the same address cannot listen: its message, and it ends with 0.
    ServerProgram second(dir_.Path(), "127.0.0.8", Port(5));
    ASSERT_TRUE(second.Start(WithoutTestSeams()));
    EXPECT_EQ(second.WaitExit(), std::optional<DWORD>(0));
    EXPECT_NE(first.Boxes().find("ZUL Server|Server already running or TCP/IP protocol not installed."),
              std::string::npos);

    HWND w = nullptr;
    ASSERT_TRUE(WaitWindow(first, w));
    auto aboutShown = [&] { return CountOf(first.Boxes(), "ZULServer About"); };
    // The left button does nothing: the About command posted after it shows
    // its box (posted messages keep their order) while no menu opened.
    ::PostMessageA(w, WM_ZUL_SERVER_TRAY, 0, WM_LBUTTONDOWN);
    ::PostMessageA(w, WM_COMMAND, 1, 0); // About
    ASSERT_TRUE(WaitUntil([&] { return aboutShown() == 1; }, kStepBound, "the About box"));
    EXPECT_EQ(TopWindowOf(first.Pid(), kMenuClass), nullptr);
    EXPECT_NE(first.Boxes().find("ZULServer About| Z.U.L. Player Server version 1.8 "), std::string::npos);

    // The right one opens the menu; Escape closes it.
    ::PostMessageA(w, WM_ZUL_SERVER_TRAY, 0, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (menu = TopWindowOf(first.Pid(), kMenuClass)) != nullptr; },
                          kStepBound, "the tray menu"));
    if (menu) ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(menu) || !::IsWindowVisible(menu); }, kStepBound,
                          "the tray menu closing"));

    ::PostMessageA(w, WM_QUIT, 0, 0);
    EXPECT_EQ(first.WaitExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(MutexExists("ZULServer program running!"));
}

TEST_F(ServerTest, RefusesToRunWithoutSharedLists) {
    Options("127.0.0.8", Port(6));
    Shares("[Network Links]\r\n1=x\r\n");
    ServerProgram p(dir_.Path(), "127.0.0.8", Port(6));
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    EXPECT_NE(p.Boxes().find("ZULServer|Shared playlists not found. There is no sense to start ZULServer!"),
              std::string::npos);
}

TEST_F(ServerTest, LoadOnStartupTogglesTheShortcutAndHelpOpensTheServerPage) {
    Options("127.0.0.8", Port(7));
    Shares("[Shared Lists]\r\n1=Music\r\n");
    // The help viewer found first is the one in the program folder.
    fs::copy_file(BinDir() / "hh_probe.exe", dir_ / "hh.exe", fs::copy_options::overwrite_existing);
    ServerProgram& server = Launch("127.0.0.8", Port(7));
    HWND w = nullptr;
    ASSERT_TRUE(WaitWindow(server, w));

    char startup[MAX_PATH] = {};
    DWORD size = sizeof startup - 1;
    ASSERT_EQ(::RegGetValueA(HKEY_CURRENT_USER,
                             "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                             "Startup", RRF_RT_REG_SZ, nullptr, startup, &size),
              ERROR_SUCCESS);
    const fs::path link = fs::path(startup) / "Z.U.L. Server.lnk";
    std::error_code ec;
    fs::remove(link, ec);
    // "Load on Startup" adds the shortcut when it is missing and removes it when present.
    ::PostMessageA(w, WM_COMMAND, 3, 0);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(link); }, kStepBound, "the Startup shortcut"));
    ::PostMessageA(w, WM_COMMAND, 3, 0);
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(link); }, kStepBound, "the Startup shortcut going"));

    // "Help" starts the viewer on the server's page, the path quoted as one argument.
    ::PostMessageA(w, WM_COMMAND, 2, 0);
    ASSERT_TRUE(WaitUntil([&] { return !ReadAll(dir_ / "hh_args.txt").empty(); }, kStepBound,
                          "the help viewer's command line"));
    const std::string args = ReadAll(dir_ / "hh_args.txt");
    const std::string page = "\\Zul.chm::/Zul_server.htm";
    const std::size_t open = args.find('"');
    const std::size_t close = args.rfind('"');
    ASSERT_TRUE(open != std::string::npos && close > open) << args;
    EXPECT_EQ(args.substr(0, open), "hh.exe ");
    const std::string inner = args.substr(open + 1, close - open - 1);
    ASSERT_GT(inner.size(), page.size()) << args;
    EXPECT_EQ(inner.substr(inner.size() - page.size()), page);
    auto canonical = [](const std::string& folder) {
        char buf[MAX_PATH] = {};
        ::GetLongPathNameA(folder.c_str(), buf, MAX_PATH);
        std::string out = buf;
        for (auto& c : out)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return out;
    };
    EXPECT_EQ(canonical(inner.substr(0, inner.size() - page.size())), canonical(dir_.str()));

    ::PostMessageA(w, WM_QUIT, 0, 0);
    EXPECT_EQ(server.WaitExit(), std::optional<DWORD>(0));
}

// A hundred transfers at once from four addresses, 64 of them from one: every
// copy arrives whole, a 65th connection from that address is closed unserved
// while the 64 hold theirs, and a connection from another address is still
// served. Nothing waits on time: each step follows the server's answers.
// Afterwards at most 64 of the hundred threads stay, waiting for connections:
// the next connections are served by them (no connection thread the process
// did not have), and the server still ends at once when told to. Connection
// threads are told from the server's others by their start routine: the
// server's own background thread may start while the test runs.
TEST_F(ServerTest, HundredConcurrentTransfersAndThePerAddressCap) {
    const int port = Port(9);
    Options("127.0.0.2", port);
    Shares("[Shared Lists]\r\n1=Music\r\n");
    const std::string file = Bytes(101000); // five whole blocks and a short one
    WriteFile(dir_ / "Lists" / "Music" / "song.mp3", file);
    WriteFile(dir_ / "Lists" / "Music" / "dirinfo.di", "[List]\r\n");
    WriteFile(dir_ / "Lists" / "Music" / "_Music", "[List]\r\n");
    ServerProgram& server = Launch("127.0.0.2", port);
    const std::set<DWORD> threads_before = ThreadIds(server.Pid());
    const std::string path = ListsDir() + "\\Music\\song.mp3";
    constexpr std::int32_t kBlock = 20000;

    // 64 peers from 127.0.0.20 (the cap per address), 12 from each of three others.
    std::vector<std::unique_ptr<Client>> peers;
    for (int i = 0; i < 100; ++i) {
        const std::string self = i < 64 ? "127.0.0.20" : "127.0.0." + std::to_string(21 + (i - 64) / 12);
        peers.push_back(std::make_unique<Client>("127.0.0.2", port, self));
        ASSERT_TRUE(peers.back()->Connected()) << i;
    }
    for (auto& p : peers) {
        p->Send({7});
        p->SendText(path);
        p->Send({kBlock});
    }
    // The length answers that each connection has its thread; then the blocks,
    // a round of all peers at a time, so all transfers run together.
    std::vector<std::string> copies(peers.size());
    for (std::size_t i = 0; i < peers.size(); ++i)
        ASSERT_EQ(peers[i]->I32(), static_cast<std::int32_t>(file.size())) << i;
    // Every transfer holds a thread now: the start routine most of the new
    // threads share is the connections'.
    std::map<std::uintptr_t, int> starts;
    for (const DWORD id : ThreadIds(server.Pid()))
        if (!threads_before.count(id)) ++starts[StartAddress(id)];
    const auto most = std::max_element(starts.begin(), starts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(most, starts.end());
    const std::uintptr_t connection_start = most->first;
    ASSERT_NE(connection_start, 0u);
    ASSERT_GE(ThreadsStartedAt(server.Pid(), connection_start).size(), 100u);
    for (std::size_t at = 0; at < file.size(); at += kBlock) {
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(kBlock, file.size() - at));
        for (std::size_t i = 0; i < peers.size(); ++i) {
            ASSERT_EQ(peers[i]->I32(), static_cast<std::int32_t>(at)) << i;
            ASSERT_EQ(peers[i]->I32(), n) << i;
            copies[i] += peers[i]->Recv(static_cast<std::size_t>(n));
        }
    }
    const std::string want = Sha256Hex(file);
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(Sha256Hex(copies[i]), want) << i;

    // All 100 still hold their connections (each waits at the end of its file).
    Client over("127.0.0.2", port, "127.0.0.20");
    // The system completes the handshake; the server closes the connection
    // unread (a request sent now could turn that close into a reset).
    ASSERT_TRUE(over.Connected());
    EXPECT_TRUE(over.Closed());
    Client other("127.0.0.2", port, "127.0.0.24");
    other.Send({0});
    EXPECT_EQ(other.Text(), "Tester");

    for (auto& p : peers) {
        p->Send({-1, -1});
        p->Send({22});
    }
    for (std::size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(peers[i]->Text(), "1.8") << i;

    for (auto& p : peers)
        p->Send({12});
    peers.clear();
    other.Send({12});
    std::set<DWORD> kept;
    ASSERT_TRUE(WaitUntil(
        [&] {
            kept = ThreadsStartedAt(server.Pid(), connection_start);
            return kept.size() <= 64;
        },
        kStepBound, "the threads past the cache's 64 to end"));
    EXPECT_GE(kept.size(), 32u); // the served connections' threads wait for more
    for (int i = 0; i < 20; ++i) {
        Client again("127.0.0.2", port, "127.0.0.25");
        again.Send({0});
        ASSERT_EQ(again.Text(), "Tester") << i;
        again.Send({12});
    }
    for (const DWORD id : ThreadsStartedAt(server.Pid(), connection_start))
        EXPECT_TRUE(kept.count(id)) << "a new thread " << id << " served a connection";
    EXPECT_EQ(server.Quit(), std::optional<DWORD>(0));
}
