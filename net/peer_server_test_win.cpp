// A file another user shares, read through the opener from a real ZULServer.exe
// on 127.0.0.40 (its own folder, Options.ini and shares).
#include "net/peer_test_util_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/util/handle_win.h"
#include "net/files_buffer_win.h"
#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"
#include "net/test_util.h"
#include "net/transfer_test_util.h"

namespace zul::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kServerAddress = "127.0.0.40";
const int kServerPort = testing::PeerTestPort(5);

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

fs::path BinDir() {
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    return fs::path(exe).parent_path();
}

// The server's own idea of a folder: long form, capital letters.
std::string ServerForm(const fs::path& p) {
    char longPath[MAX_PATH] = {};
    ::GetLongPathNameA(p.string().c_str(), longPath, MAX_PATH);
    std::string s = longPath;
    for (auto& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

class ZulServerPeer : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::EnsureThreadManager();
        zul::testing::StartWinsock();
        SetLinkAddressSource([](const std::string& link) { return link == "Srv" ? kServerAddress : ""; });
        SetPeerPort(kServerPort);
        SetSocksSettingsSource([] { return SocksSettings{}; });
    }
    void TearDown() override {
        if (process_ && ::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_.get(), 9);
            ::WaitForSingleObject(process_.get(), 15000);
        }
        SetSocksSettingsSource(nullptr);
        SetPeerPort(2332);
        SetLinkAddressSource(nullptr);
    }

    bool Launch() {
        const fs::path dir = server.str();
        Write(dir / "Options.ini",
              std::string("[Personal]\r\nNick=Peer\r\n[Program]\r\nVersion=1.8\r\n[Directories]\r\n") +
                  "Data Files Directory=" + dir.string() + "\\Data\r\n[Server]\r\n" + "Listen Address=" +
                  kServerAddress + "\r\nListen Port=" + std::to_string(kServerPort) + "\r\n");
        Write(dir / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Music\r\n");
        Write(dir / "Lists" / "Music" / "dirinfo.di", "[List]\r\n");
        Write(dir / "Lists" / "Music" / "_Music", "[List]\r\n");
        Write(dir / "Lists" / "Private" / "hidden.mp3", "private");
        fs::copy_file(BinDir() / "ZULServer.exe", dir / "ZULServer.exe", fs::copy_options::skip_existing);
        ::SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", (dir / "boxes.txt").string().c_str());
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string cmd = "\"" + (dir / "ZULServer.exe").string() + "\"";
        if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.string().c_str(),
                              &si, &pi))
            return false;
        ::CloseHandle(pi.hThread);
        process_.reset(pi.hProcess);
        // Listening within 30 s (a busy prefix starts slowly), unless it ended.
        return testing::WaitFor(
                   [&] {
                       if (::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return true;
                       TIUniSocket probe(nullptr);
                       if (!probe.Connect(kServerAddress, nullptr, kServerPort)) return false;
                       const std::uint8_t end[4] = {12, 0, 0, 0};
                       (void)probe.SendBuffer(end, 4);
                       return true;
                   },
                   30s) &&
               ::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0;
    }

    testing::ScratchDir client{"zsclient"};
    testing::ScratchDir server{"zsserver"};
    UniqueKernelHandle process_;
};

TEST_F(ZulServerPeer, SharedSongPlaysWhileItArrivesAndUnsharedFilesAreRefused) {
    const auto song = testing::Pattern(700000, 11);
    fs::create_directories(server.file("Lists") + "\\Music");
    testing::WriteFile(server.file("Lists") + "\\Music\\song.mp3", song);
    ASSERT_TRUE(Launch());
    TMFilesBuffer buffer(client.str(), CacheSettings{1000, true, true, 0});

    const std::string lists = ServerForm(server.file("Lists"));
    const std::string where = ".\\Network\\Srv\\" + lists + "\\Music\\song.mp3";
    {
        TMFileStream r(&buffer);
        ASSERT_EQ(buffer.Open(where, &r, nullptr), 0);
        EXPECT_EQ(r.GetSize(), 700000);
        // A seek ahead, as a player jumping into the song.
        ASSERT_EQ(r.Seek(600000, soFromBeginning), 600000);
        std::vector<unsigned char> mid(4096);
        ASSERT_EQ(r.Read(4096, mid.data()), 4096);
        EXPECT_TRUE(std::equal(mid.begin(), mid.end(), song.begin() + 600000));
        ASSERT_EQ(r.Seek(0, soFromBeginning), 0);
        std::vector<unsigned char> all(700000);
        int got = 0;
        while (got < 700000) {
            const int n = r.Read(std::min(8192, 700000 - got), all.data() + got);
            if (n <= 0) break;
            got += n;
        }
        EXPECT_EQ(got, 700000);
        EXPECT_EQ(all, song);
    }
    EXPECT_TRUE(testing::WaitFor([&] { return buffer.RunningReadings() == 0; }, 60s));
    EXPECT_TRUE(buffer.IsCached(where));

    // A file outside the shares: the server refuses it.
    const std::string hidden = ".\\Network\\Srv\\" + lists + "\\Private\\hidden.mp3";
    TMFileStream refused(&buffer);
    if (buffer.Open(hidden, &refused, nullptr) == 0) {
        std::vector<unsigned char> b(7);
        EXPECT_EQ(refused.Read(7, b.data()), -1);
    }
    EXPECT_TRUE(testing::WaitFor([&] { return buffer.RunningReadings() == 0; }, 60s));
    EXPECT_FALSE(buffer.IsCached(hidden));
}

} // namespace
} // namespace zul::net
