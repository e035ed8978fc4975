// A song another user shares, played by the real program: a second user's
// ZULServer.exe on 127.0.0.44 shares an MP3; ZULPlayer.exe, started with the
// song's ".\Network\..." path on its command line, plays it through its
// "Last Opened" list, and Wine's ALSA output lands in capture.raw. The same
// file handed over to the running program from its local path must sound the
// same, and the first sound of the shared song must come while its transfer
// is still running (the server paces its blocks, and the program holds the
// connection until the whole file is in).
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <iphlpapi.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;

constexpr const char* kServerAddress = "127.0.0.44";
// From the suite's loopback port base, so two suites can run at once.
int ServerPort() {
    return TestPort(424);
}

fs::path Media() {
    return BinaryDir() / "audio-testdata";
}

// True while a connection to the server stands (the program's reader holds
// one until the stream is complete, then ends it).
bool ConnectionToServerOpen() {
    std::vector<std::uint8_t> buf(1 << 16);
    ULONG size = static_cast<ULONG>(buf.size());
    if (GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buf.data()), &size, FALSE) != NO_ERROR) return false;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buf.data());
    const DWORD address = inet_addr(kServerAddress);
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& r = table->table[i];
        if (r.dwState == MIB_TCP_STATE_ESTAB && r.dwRemoteAddr == address &&
            ntohs(static_cast<u_short>(r.dwRemotePort)) == ServerPort())
            return true;
    }
    return false;
}

class PeerSongProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"xaudio.dll"}));
        // This user knows the other one as the network link "Srv".
        WriteFile(player_ / "Lists" / "Net.inf",
                  std::string("[Network Links]\r\nSrv=") + kServerAddress + "\r\n");
        // The other user shares the list "Music".
        WriteSharingServer(peer_.Path(), kServerAddress, ServerPort());
        player_.SetEnv("ZUL_PEER_PORT", std::to_string(ServerPort()));
        // A box the program shows closes by itself (cancelled) and is logged.
        player_.AnswerModalForms(2);
    }
    void TearDown() override {
        if (first_) {
            EXPECT_EQ(player_.Close(*first_), std::optional<DWORD>(0));
        }
    }

    // Waits until the song that the event logged as `from` started has ended;
    // what was captured, without the frames the device filled with silence.
    std::vector<std::int16_t> CapturedUntilEnd(const std::string& from, const std::string& song) {
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::string log = player_.Events();
                const auto at = log.find(from);
                return at != std::string::npos &&
                       InOrder(log.substr(at), {"player-song " + song, "player-status 0"});
            },
            Bound{60000}, "the end of " + song))
            << Events();
        return DropSilentFrames(ReadPcm(CaptureFile()));
    }
    // The event log and the boxes the program showed, for failure messages.
    std::string Events() const { return player_.Events() + player_.ModalForms(); }

    PlayerProgram player_{"peersong-user"};
    ProgramFolder peer_{"peersong-peer"};
    ServerProgram server_{peer_.Path(), kServerAddress, ServerPort()};
    Process* first_ = nullptr;
};

TEST_F(PeerSongProgram, PlaysFromItsNetworkPathAsTheLocalFileAndStartsBeforeItHasArrived) {
    const fs::path song = Media() / "peer.mp3";
    fs::copy_file(song, peer_ / "Lists" / "Music" / "song.mp3");
    // Blocks 300 ms apart: the song takes some 7 s to arrive, so that a
    // loaded machine's slow start of the sound cannot outlast the transfer,
    // and still comes faster than the capture device takes it.
    ASSERT_TRUE(server_.Start({{"ZUL_SERVER_BLOCK_PAUSE", "300"}}));
    ASSERT_TRUE(server_.WaitListening());
    const std::string network = ".\\Network\\Srv\\" + ServerSpelling(peer_ / "Lists") + "\\Music\\song.mp3";

    std::error_code ec;
    fs::remove(CaptureFile(), ec);
    first_ = &player_.Start("\"" + network + "\"");
    // The first sound comes while the program still reads the song.
    bool early = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const bool reading = ConnectionToServerOpen();
            if (!SoundIn(CaptureFile())) return false;
            early = reading;
            return true;
        },
        kStepBound, "the first sound"))
        << Events();
    EXPECT_TRUE(early) << "the whole song had arrived before the first sound";
    EXPECT_TRUE(InOrder(Events(), {"play " + network, "player-status 8", "player-song song.mp3"}))
        << Events();
    const auto remote = CapturedUntilEnd("play " + network, "song.mp3");
    // With the whole song in, the program let go of the connection.
    EXPECT_TRUE(WaitUntil([] { return !ConnectionToServerOpen(); }, Bound{5000}, "the connection's end"));

    // The local file, handed over to the running program by a second start.
    fs::remove(CaptureFile(), ec);
    const std::string local = song.string();
    EXPECT_EQ(player_.Start("\"" + local + "\"").WaitExit(), std::optional<DWORD>(0));
    const auto localPcm = CapturedUntilEnd("play " + local, "peer.mp3");

    ASSERT_GT(localPcm.size(), 2u * 44100u * 15u);
    ASSERT_EQ(remote.size(), localPcm.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < localPcm.size(); ++i)
        differing += remote[i] != localPcm[i];
    EXPECT_EQ(differing, 0u);
}

} // namespace
