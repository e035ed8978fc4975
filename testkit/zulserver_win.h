// Real ZULServer.exe processes for the tests that start them: the program in a
// folder of its own with the files a sharing user has, started there and
// waited for until it listens; and a raw peer that speaks the byte-exact
// protocol from a loopback address of its own. The raw peer writes its bytes
// by hand, not through the protocol code the server uses, so that a fault in
// that code cannot hide itself. Include before windows.h (winsock2.h).
#pragma once

#include "testkit/net_win.h"
#include "testkit/process_win.h"

#include "core/util/handle_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zul::testkit {

// The peer port users' servers listen on when nothing else is set.
inline constexpr int kDefaultPeerPort = 2332;
// The closing command: a probe ends its connection with it.
inline constexpr std::int32_t kPeerEndCommand = 12;
// The version command: the server answers with its version text.
inline constexpr std::int32_t kPeerVersionCommand = 22;
// The class of the server's hidden tray window, as uninstall finds it.
inline constexpr char kServerWindowClass[] = "Z.U.L. Server Window Class";

// A peer: a blocking socket bound to its own loopback address (so a server
// tells peers apart by address); every receive ends after 10 s without data.
class RawPeer {
  public:
    RawPeer(const std::string& server, int port, const std::string& self);
    [[nodiscard]] bool Connected() const { return connected_; }

    // A failed send is a test failure.
    void Send(const std::vector<std::uint8_t>& bytes);
    // Each value as four little-endian bytes.
    void Send(std::initializer_list<std::int32_t> values);
    // For a peer that expects the server to go away: false when the send failed.
    [[nodiscard]] bool TrySend(const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] bool TrySend(std::initializer_list<std::int32_t> values);
    // A text as the protocol has it: its length with the closing zero, the
    // characters, the zero.
    void SendText(std::string_view text);

    // Exactly n bytes, or fewer when the server closed or the bound passed.
    [[nodiscard]] std::string Recv(std::size_t n);
    // INT32_MIN when the value did not come.
    [[nodiscard]] std::int32_t I32();
    [[nodiscard]] std::string Text();
    // True when the server closed the connection.
    [[nodiscard]] bool Closed();

  private:
    UniqueSocket s_;
    bool connected_ = false;
};

// True when a server on address:port answers: the probe asks for the version
// and ends its connection with the closing command. A connection alone proves
// nothing: under Wine, the listening socket of a program ended by force can
// outlive it (seen with ZULServer.exe killed while its accept waits), and it
// still takes connections that nobody serves.
[[nodiscard]] bool Listening(const std::string& address, int port);

// Options.ini and Lists of a user whose server shares the list "Music" (empty
// but for what the test copies into it): nick, version 1.8, the Data folder
// and the listen address and port.
void WriteSharingServer(const std::filesystem::path& dir, const std::string& address, int port,
                        const std::string& nick = "Peer");

// A sharing user's program folder for the peer tests: the named MP3s of the
// peer client media fixture in Media, Options.ini with the nick Alice, the
// extra [Personal] lines, the data folder and the listen address and port, and
// the library folder Music holding the list Best (Intro: a.mp3 as its Path and
// Icon; Long: b.mp3). The caller writes the library's top dirinfo.di and Net.inf.
void WriteMusicUser(const std::filesystem::path& dir, const std::string& address, int port,
                    const std::string& personal, std::initializer_list<const char*> media);

// The server's own spelling of a folder of its: long form, capital letters.
[[nodiscard]] std::string ServerSpelling(const std::filesystem::path& folder);

// ZULServer.exe started from a folder of the test's own (the program is copied
// there unless it is there already); ended when the test did not end it, the
// way uninstall ends it (WM_QUIT to its tray window), and by force only when
// that fails: a server ended by force may leave its port taken under Wine
// (see Listening). Its message boxes are answered and logged to boxes.txt in
// that folder.
class ServerProgram {
  public:
    ServerProgram(std::filesystem::path dir, std::string address, int port = kDefaultPeerPort);
    ~ServerProgram();
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;

    [[nodiscard]] bool Start(const EnvChanges& env = {});
    // Until the server accepts connections; fails at once when it ended.
    [[nodiscard]] ::testing::AssertionResult WaitListening(Bound bound = kStepBound);
    [[nodiscard]] ::testing::AssertionResult StartAndWait();
    [[nodiscard]] bool Exited() const { return !process_.Running(); }
    // The exit code; nullopt while it still runs after the bound.
    [[nodiscard]] std::optional<DWORD> WaitExit(Bound bound = kExitBound) { return process_.WaitExit(bound); }
    // Ends it by force; its port may stay taken afterwards (see Listening).
    void Kill() { process_.Kill(); }
    // Ends it as uninstall does and gives the exit code; ends it by force (and
    // gives nullopt) when it did not end within the bound.
    std::optional<DWORD> Quit(Bound bound = kExitBound);
    [[nodiscard]] DWORD Pid() const { return process_.Pid(); }
    [[nodiscard]] std::string Boxes() const;
    [[nodiscard]] const std::filesystem::path& Folder() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::string address_;
    int port_;
    Process process_;
};

} // namespace zul::testkit
