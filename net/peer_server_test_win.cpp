// A file another user shares, read through the opener from a real ZULServer.exe
// on 127.0.0.40 (its own folder, Options.ini and shares).
#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "net/files_buffer_win.h"
#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"
#include "testkit/threads_win.h"
#include "testkit/zulserver_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zul::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kServerAddress = "127.0.0.40";
const int kServerPort = testing::PeerTestPort(5);

class ZulServerPeer : public ::testing::Test {
  protected:
    void SetUp() override {
        zul::testkit::EnsureThreadRegistry();
        zul::testkit::StartWinsock();
        SetLinkAddressSource([](const std::string& link) { return link == "Srv" ? kServerAddress : ""; });
        SetPeerPort(kServerPort);
        SetSocksSettingsSource([] { return SocksSettings{}; });
    }
    void TearDown() override {
        SetSocksSettingsSource(nullptr);
        SetPeerPort(2332);
        SetLinkAddressSource(nullptr);
    }

    ::testing::AssertionResult Launch() {
        zul::testkit::WriteSharingServer(server.Path(), kServerAddress, kServerPort);
        zul::testkit::WriteFile(server / "Lists" / "Private" / "hidden.mp3", "private");
        return server_.StartAndWait();
    }

    zul::testkit::ScratchDir client{"zsclient"};
    zul::testkit::ProgramFolder server{"zsserver"};
    zul::testkit::ServerProgram server_{server.Path(), kServerAddress, kServerPort};
};

TEST_F(ZulServerPeer, SharedSongPlaysWhileItArrivesAndUnsharedFilesAreRefused) {
    const auto song = zul::testkit::Pattern(700000, 11);
    zul::testkit::WriteFile(server / "Lists" / "Music" / "song.mp3", song);
    ASSERT_TRUE(Launch());
    TMFilesBuffer buffer(client.str(), CacheSettings{1000, true, true, 0});

    const std::string lists = zul::testkit::ServerSpelling(server / "Lists");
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
    EXPECT_TRUE(
        zul::testkit::WaitUntil([&] { return buffer.RunningReadings() == 0; }, 60s, "the readings' end"));
    EXPECT_TRUE(buffer.IsCached(where));

    // A file outside the shares: the server refuses it.
    const std::string hidden = ".\\Network\\Srv\\" + lists + "\\Private\\hidden.mp3";
    TMFileStream refused(&buffer);
    if (buffer.Open(hidden, &refused, nullptr) == 0) {
        std::vector<unsigned char> b(7);
        EXPECT_EQ(refused.Read(7, b.data()), -1);
    }
    EXPECT_TRUE(
        zul::testkit::WaitUntil([&] { return buffer.RunningReadings() == 0; }, 60s, "the readings' end"));
    EXPECT_FALSE(buffer.IsCached(hidden));
}

} // namespace
} // namespace zul::net
