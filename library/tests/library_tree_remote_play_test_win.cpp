// The request the whole system is built around, from the library views: a
// second user's ZULServer.exe on 127.0.0.57 shares a song in its list "Music";
// in ZULPlayer's play list page the user opens the network link to that user,
// the shared list, and double-clicks the song in the tree. It plays while it
// still arrives (the server paces its blocks, and the program holds the
// connection until the whole file is in), through to its end; Wine's sound
// output lands in the test's capture file.
#include "testkit/default_site_win.h"
#include "testkit/zulserver_win.h" // before windows.h: it brings winsock2.h

#include <gtest/gtest.h>

#include <iphlpapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/ports.h"
#include "testkit/remote_tree_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::testkit;

constexpr const char* kServerAddress = "127.0.0.57";
int ServerPort() {
    return TestPort(457);
}

fs::path CaptureFile() {
    const char* file = std::getenv("ZUL_SOUND_CAPTURE");
    return file ? fs::path(file) : fs::path();
}

// The connections to the server that stand, by their local ports: the
// tree's to the link's user for the listings, and while a song is read, the
// reader's. Nullopt when the table cannot be read.
std::optional<std::set<u_short>> ConnectionsToServer() {
    // The table lists the whole machine's connections: it may need more room.
    std::vector<std::uint8_t> buf(1 << 16);
    ULONG size = static_cast<ULONG>(buf.size());
    DWORD got = ERROR_INSUFFICIENT_BUFFER;
    for (int tries = 0; tries < 4 && got == ERROR_INSUFFICIENT_BUFFER; ++tries) {
        buf.resize(std::max<std::size_t>(buf.size(), size + 4096));
        size = static_cast<ULONG>(buf.size());
        got = GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buf.data()), &size, FALSE);
    }
    if (got != NO_ERROR) return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buf.data());
    const DWORD address = inet_addr(kServerAddress);
    std::set<u_short> ports;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& r = table->table[i];
        if (r.dwState == MIB_TCP_STATE_ESTAB && r.dwRemoteAddr == address &&
            ntohs(static_cast<u_short>(r.dwRemotePort)) == ServerPort())
            ports.insert(ntohs(static_cast<u_short>(r.dwLocalPort)));
    }
    return ports;
}

// Whether a connection stands now that did not when the listings were
// counted. A listing's connection that closes meanwhile must not hide the
// reader's, so connections are told apart by port, not counted.
bool NewConnection(const std::set<u_short>& listings) {
    const auto now = ConnectionsToServer();
    if (!now) return false;
    for (u_short port : *now)
        if (!listings.count(port)) return true;
    return false;
}

TEST(LibraryTreeRemotePlay, ASharedSongDoubleClickedInTheTreePlaysWhileItArrives) {
    StartWinsock();
    PlayerProgram player("treeremote", BinaryDir() / "installed-program");
    ASSERT_TRUE(player.Installed());
    ProgramFolder peer("treeremote-peer");
    // This user knows the other one as the network link "Srv"; the other
    // user shares the folder "Music", whose own list holds one song.
    WriteFile(player / "Lists" / "Net.inf", std::string("[Network Links]\r\nSrv=") + kServerAddress + "\r\n");
    WriteSharingServer(peer.Path(), kServerAddress, ServerPort());
    fs::create_directories(peer / "Media");
    fs::copy_file(BinaryDir() / "audio-testdata" / "peer.mp3", peer / "Media" / "song.mp3");
    WriteFile(peer / "Lists" / "Music" / "_Music",
              "[List]\r\n1=song.mp3\r\n\r\n[song.mp3]\r\nPath=#\\Media\\song.mp3\r\n");
    // The server's blocks come 400 ms apart: the song (24 blocks) takes
    // nearly 10 s to arrive, still twice as fast as it plays, so that a
    // loaded machine's slow start of the sound cannot outlast the transfer.
    ServerProgram server(peer.Path(), kServerAddress, ServerPort());
    ASSERT_TRUE(server.Start({{"ZUL_SERVER_BLOCK_PAUSE", "400"}}));
    ASSERT_TRUE(server.WaitListening());
    player.SetEnv("ZUL_PEER_PORT", std::to_string(ServerPort()));
    player.AnswerModalForms(2);
    std::error_code ec;
    fs::remove(CaptureFile(), ec);

    Process& first = player.StartReady();
    HWND treeWindow = nullptr;
    ASSERT_TRUE(OpenPlayerTree(player, treeWindow));
    RemoteTreeView tree(treeWindow);
    ASSERT_TRUE(tree.Usable());

    // Each node opened as the user does: a click on it, then the Right key;
    // the next node appears once the peer has answered.
    HTREEITEM node = nullptr;
    auto open = [&](HTREEITEM parent, const std::string& text) -> ::testing::AssertionResult {
        if (auto r = WaitUntil([&] { return (node = tree.Child(parent, text)) != nullptr; }, kStepBound,
                               "the node " + text);
            !r)
            return r << " beside: " << ::testing::PrintToString(tree.Texts(parent));
        if (!Xdotool("mousemove " + tree.At(node) + " click 1"))
            return ::testing::AssertionFailure() << "xdotool";
        if (auto r = WaitUntil([&] { return tree.Selected() == node; }, kStepBound, text + " selected"); !r)
            return r;
        return Xdotool("key Right");
    };
    ASSERT_TRUE(open(nullptr, "Network"));
    const HTREEITEM network = node;
    ASSERT_TRUE(open(network, "Srv"));
    const HTREEITEM link = node;
    ASSERT_TRUE(open(link, "Music")) << player.Events() << player.ModalForms();
    const HTREEITEM music = node;
    HTREEITEM element = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (element = tree.Child(music, "song.mp3")) != nullptr; }, kStepBound,
                          "the shared song in the tree"))
        << ::testing::PrintToString(tree.Texts(music)) << player.Events();

    // A double click on the song plays it; its first sound comes while the
    // program still reads it from the other user (a connection stands that
    // the listings did not have).
    ASSERT_TRUE(Xdotool("mousemove " + tree.At(element) + " click 1"));
    ASSERT_TRUE(WaitUntil([&] { return tree.Selected() == element; }, kStepBound, "the song selected"));
    const auto standing = ConnectionsToServer();
    ASSERT_TRUE(standing.has_value());
    const std::set<u_short> listings = *standing;
    ASSERT_TRUE(Xdotool("click --repeat 2 --delay 60 1"));
    bool early = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const bool reading = NewConnection(listings);
            if (!SoundIn(CaptureFile())) return false;
            early = reading;
            return true;
        },
        kStepBound, "the first sound"))
        << player.Events() << player.ModalForms();
    EXPECT_TRUE(early) << "the whole song had arrived before the first sound";

    // Played through its end: as many frames as the song has; the reader
    // let go of its connection once the whole song was in.
    ASSERT_TRUE(WaitUntil([&] { return !NewConnection(listings); }, Bound{60000}, "the whole song read"));
    std::size_t frames = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            Sleep(1500);
            const std::size_t now = DropSilentFrames(ReadPcm(CaptureFile())).size();
            const bool still = now == frames && now > 0;
            frames = now;
            return still;
        },
        Bound{60000}, "the sound's end"));
    EXPECT_GT(frames, 2u * 44100u * 15u) << player.Events();
    // The song played is the tree's playing node: the player remembers it.
    const std::string options = ReadAll(player / "Options.ini");
    EXPECT_NE(options.find("LastPlayedElem=.\\Network\\Srv\\"), std::string::npos) << options;
    EXPECT_NE(options.find("\\Music\\song.mp3\r\n"), std::string::npos) << options;

    ASSERT_TRUE(player.Close(first).has_value());
}

} // namespace
