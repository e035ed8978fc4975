// A song another user shares, played by the real program: a second user's
// ZULServer.exe on 127.0.0.44 shares an MP3; ZULPlayer.exe, started with the
// song's ".\Network\..." path on its command line, plays it through its
// "Last Opened" list, and Wine's ALSA output lands in capture.raw. The same
// file handed over to the running program from its local path must sound the
// same, and the first sound of the shared song must come while its transfer
// is still running (the server paces its blocks, and the program holds the
// connection until the whole file is in).
#include "server/tests/zulserver_kit_win.h" // before windows.h: it brings winsock2.h
#include "core/instance_names.h"
#include "core/util/process_test_util_win.h"

#include <gtest/gtest.h>

#include <iphlpapi.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/playback_testkit_win.h"
#include "net/test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testing;
using zul::audio::testkit::DropSilentFrames;
using zul::audio::testkit::ReadPcm;

constexpr const char* kServerAddress = "127.0.0.44";
// From the suite's loopback port base, so two suites can run at once.
std::uint16_t ServerPort() {
    return static_cast<std::uint16_t>(zul::net::testing::NetTestPortBase() + 424);
}

fs::path Media() {
    return fs::path(Env("ZUL_BINARY_DIR")) / "audio-testdata";
}
fs::path Capture() {
    return Media() / "capture.raw";
}

// True once a sample that is not silence has reached the capture file.
bool SoundCaptured() {
    for (std::int16_t s : ReadPcm(Capture().string()))
        if (s != 0) return true;
    return false;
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
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        root_ = fs::path(temp) / ("zul-peer-song-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(root_);
        player_ = root_ / "user";
        server_ = root_ / "peer";
        const fs::path bin = BinDir();
        fs::create_directories(player_);
        fs::copy_file(bin / "ZULPlayer.exe", player_ / "ZULPlayer.exe");
        fs::copy_file(bin / "xaudio.dll", player_ / "xaudio.dll");
        fs::copy_file(fs::path(Env("ZUL_SOURCE_DIR")) / "core" / "defaults" / "Options.ini",
                      player_ / "Options.ini");
        // This user knows the other one as the network link "Srv".
        WriteFile(player_ / "Lists" / "Net.inf",
                  std::string("[Network Links]\r\nSrv=") + kServerAddress + "\r\n");

        // The other user shares the list "Music".
        WriteFile(
            server_ / "Options.ini",
            "[Personal]\r\nNick=Peer\r\n[Program]\r\nVersion=1.8\r\n[Directories]\r\nData Files Directory=" +
                (server_ / "Data").string() + "\r\n[Server]\r\nListen Address=" + kServerAddress +
                "\r\nListen Port=" + std::to_string(ServerPort()) + "\r\n");
        WriteFile(server_ / "Lists" / "Net.inf", "[Shared Lists]\r\n1=Music\r\n");
        WriteFile(server_ / "Lists" / "Music" / "dirinfo.di", "[List]\r\n");
        WriteFile(server_ / "Lists" / "Music" / "_Music", "[List]\r\n");

        events_ = player_ / "events.log";
        SetEnvironmentVariableA("ZUL_EVENT_LOG", events_.string().c_str());
        SetEnvironmentVariableA("ZUL_TEST_SEAMS", "1");
        SetEnvironmentVariableA("ZUL_PEER_PORT", std::to_string(ServerPort()).c_str());
        // A box the program shows closes by itself (cancelled) and is logged.
        SetEnvironmentVariableA("ZUL_MODAL_ANSWER", "2");
        SetEnvironmentVariableA("ZUL_MODAL_LOG", (player_ / "boxes.log").string().c_str());
    }
    void TearDown() override {
        if (HWND back = FindWindowA(zul::kBackWindowClass, nullptr)) PostMessageA(back, WM_CLOSE, 0, 0);
        for (auto& p : processes_)
            if (WaitForSingleObject(p.get(), 15000) != WAIT_OBJECT_0) {
                TerminateProcess(p.get(), 99);
                WaitForSingleObject(p.get(), 5000);
            }
        processes_.clear();
        server_process_.reset();
        for (const char* v :
             {"ZUL_EVENT_LOG", "ZUL_TEST_SEAMS", "ZUL_PEER_PORT", "ZUL_MODAL_ANSWER", "ZUL_MODAL_LOG"})
            SetEnvironmentVariableA(v, nullptr);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    HANDLE StartPlayer(const std::string& file) {
        std::string cmd = "\"" + (player_ / "ZULPlayer.exe").string() + "\" \"" + file + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   player_.string().c_str(), &si, &pi));
        CloseHandle(pi.hThread);
        processes_.emplace_back(pi.hProcess);
        return pi.hProcess;
    }

    // Waits until the song that the event logged as `from` started has ended;
    // what was captured, without the frames the device filled with silence.
    std::vector<std::int16_t> CapturedUntilEnd(const std::string& from, const std::string& song) {
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::string log = Events();
                const auto at = log.find(from);
                return at != std::string::npos &&
                       InOrder(log.substr(at), {"player-song " + song, "player-status 0"});
            },
            60000))
            << Events();
        return DropSilentFrames(ReadPcm(Capture().string()));
    }
    // The event log and the boxes the program showed, for failure messages.
    std::string Events() const { return ReadAll(events_) + ReadAll(player_ / "boxes.log"); }

    fs::path root_, player_, server_, events_;
    std::unique_ptr<ZulServerProcess> server_process_;
    std::vector<UniqueKernelHandle> processes_;
};

TEST_F(PeerSongProgram, PlaysFromItsNetworkPathAsTheLocalFileAndStartsBeforeItHasArrived) {
    const fs::path song = Media() / "peer.mp3";
    fs::copy_file(song, server_ / "Lists" / "Music" / "song.mp3");
    server_process_ = std::make_unique<ZulServerProcess>(server_, kServerAddress, ServerPort());
    ASSERT_TRUE(server_process_->StartAndWait()) << server_process_->Boxes();
    const std::string network = ".\\Network\\Srv\\" + ServerSpelling(server_ / "Lists") + "\\Music\\song.mp3";

    std::error_code ec;
    fs::remove(Capture(), ec);
    StartPlayer(network);
    // The first sound comes while the program still reads the song.
    bool early = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const bool reading = ConnectionToServerOpen();
            if (!SoundCaptured()) return false;
            early = reading;
            return true;
        },
        30000))
        << Events();
    EXPECT_TRUE(early) << "the whole song had arrived before the first sound";
    EXPECT_TRUE(InOrder(Events(), {"play " + network, "player-status 8", "player-song song.mp3"}))
        << Events();
    const auto remote = CapturedUntilEnd("play " + network, "song.mp3");
    // With the whole song in, the program let go of the connection.
    EXPECT_TRUE(WaitUntil([] { return !ConnectionToServerOpen(); }, 5000));

    // The local file, handed over to the running program by a second start.
    fs::remove(Capture(), ec);
    const std::string local = song.string();
    HANDLE second = StartPlayer(local);
    EXPECT_EQ(WaitForSingleObject(second, 20000), WAIT_OBJECT_0);
    const auto localPcm = CapturedUntilEnd("play " + local, "peer.mp3");

    ASSERT_GT(localPcm.size(), 2u * 44100u * 15u);
    ASSERT_EQ(remote.size(), localPcm.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < localPcm.size(); ++i)
        differing += remote[i] != localPcm[i];
    EXPECT_EQ(differing, 0u);
}

} // namespace
