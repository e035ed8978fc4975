// Real ZULServer.exe processes for the tests that start them: the program
// copied into a folder of the test's own and started there, a raw peer that
// speaks the byte-exact protocol from a loopback address of its own, and the
// server's spelling of its folders. Header-only; included by test programs.
#pragma once

#include <winsock2.h> // before windows.h
#include <ws2tcpip.h>

#include "core/util/process_test_util_win.h"
#include "protocol/wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zul::testing {

// A peer: a blocking socket bound to its own loopback address; every receive
// ends after 10 s without data.
class RawPeer {
  public:
    RawPeer(const std::string& server, std::uint16_t port, const std::string& self) {
        StartWinsock();
        s_.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in me{};
        me.sin_family = AF_INET;
        ::inet_pton(AF_INET, self.c_str(), &me.sin_addr);
        ::bind(s_.get(), reinterpret_cast<sockaddr*>(&me), sizeof me);
        DWORD timeout = 10000;
        ::setsockopt(s_.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                     sizeof timeout);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, server.c_str(), &to.sin_addr);
        connected_ = ::connect(s_.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    [[nodiscard]] bool Connected() const { return connected_; }
    void Send(const std::vector<std::uint8_t>& b) {
        ASSERT_EQ(::send(s_.get(), reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()), 0),
                  static_cast<int>(b.size()));
    }
    void Send(std::initializer_list<std::int32_t> v) {
        peer::WireWriter w;
        for (auto x : v)
            w.Int32(x);
        Send(w.Data());
    }
    void SendText(std::string_view t) {
        peer::WireWriter w;
        w.Text(t);
        Send(w.Data());
    }
    // Exactly n bytes, or fewer when the server closed or the bound passed.
    std::string Recv(std::size_t n) {
        std::string out;
        while (out.size() < n) {
            char buf[65536];
            const int r =
                ::recv(s_.get(), buf, static_cast<int>(std::min<std::size_t>(sizeof buf, n - out.size())), 0);
            if (r <= 0) break;
            out.append(buf, static_cast<std::size_t>(r));
        }
        return out;
    }
    // INT32_MIN when the value did not come.
    std::int32_t I32() {
        const std::string b = Recv(4);
        return b.size() == 4 ? peer::LoadInt32(reinterpret_cast<const std::uint8_t*>(b.data())) : INT32_MIN;
    }
    std::string Text() {
        const std::int32_t n = I32();
        if (n < 1 || n > 100000) return "<bad length>";
        const std::string b = Recv(static_cast<std::size_t>(n));
        return b.substr(0, b.find('\0'));
    }
    // true when the server closed the connection (recv answers 0).
    bool Closed() {
        char c;
        return ::recv(s_.get(), &c, 1, 0) == 0;
    }

  private:
    UniqueSocket s_;
    bool connected_ = false;
};

// True when something accepts on address:port (the probe ends its connection
// with the closing command).
inline bool Listening(const std::string& address, std::uint16_t port) {
    RawPeer probe(address, port, "127.0.0.9");
    if (!probe.Connected()) return false;
    probe.Send({peer::kCmdEnd});
    return true;
}

// ZULServer.exe started from a folder of its own (the program is copied there
// unless it is there already); ended by force when the test did not end it.
// Its message boxes are logged to boxes.txt in that folder.
class ZulServerProcess {
  public:
    ZulServerProcess(std::filesystem::path dir, std::string address, std::uint16_t port = 2332)
        : dir_(std::move(dir)), address_(std::move(address)), port_(port) {}
    ~ZulServerProcess() { Kill(); }
    ZulServerProcess(const ZulServerProcess&) = delete;
    ZulServerProcess& operator=(const ZulServerProcess&) = delete;

    bool Start() {
        std::filesystem::copy_file(BinDir() / "ZULServer.exe", dir_ / "ZULServer.exe",
                                   std::filesystem::copy_options::skip_existing);
        const std::string log = (dir_ / "boxes.txt").string();
        ::SetEnvironmentVariableA("ZUL_SERVER_MSGBOX_LOG", log.c_str());
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string cmd = "\"" + (dir_ / "ZULServer.exe").string() + "\"";
        if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir_.string().c_str(),
                              &si, &pi))
            return false;
        ::CloseHandle(pi.hThread);
        process_.reset(pi.hProcess);
        pid_ = pi.dwProcessId;
        return true;
    }
    // Waits until the server accepts connections, or its process ended. Up to
    // 30 s: the first start in a busy prefix (wine's services still coming up
    // while other test programs start) can take well over 10 s.
    bool WaitListening() {
        const ULONGLONG deadline = ::GetTickCount64() + 30000;
        while (::GetTickCount64() < deadline) {
            if (Exited()) return false;
            if (Listening(address_, port_)) return true;
            ::Sleep(50);
        }
        return false;
    }
    bool StartAndWait() { return Start() && WaitListening(); }
    bool Exited() { return !process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }
    // Waits up to 15 s for the end; the exit code, or -1000 when still running.
    int WaitExit() {
        if (!process_ || ::WaitForSingleObject(process_.get(), 15000) != WAIT_OBJECT_0) return -1000;
        DWORD code = 0;
        ::GetExitCodeProcess(process_.get(), &code);
        return static_cast<int>(code);
    }
    void Kill() {
        if (process_ && !Exited()) {
            ::TerminateProcess(process_.get(), 9);
            ::WaitForSingleObject(process_.get(), 15000);
        }
    }
    [[nodiscard]] DWORD Pid() const { return pid_; }
    [[nodiscard]] std::string Boxes() const { return ReadAll(dir_ / "boxes.txt"); }

  private:
    std::filesystem::path dir_;
    std::string address_;
    std::uint16_t port_;
    UniqueKernelHandle process_;
    DWORD pid_ = 0;
};

// A sharing user's program folder for the peer tests: the named MP3s of the
// media fixture in Media, Options.ini with the nick Alice, the extra
// [Personal] lines, the data folder and the listen address, and the library
// folder Music holding the list Best (Intro: a.mp3 as its Path and Icon;
// Long: b.mp3). The caller writes the library's top dirinfo.di and Net.inf.
inline void WriteMusicUser(const std::filesystem::path& dir, const std::string& address,
                           const std::string& personal, std::initializer_list<const char*> media) {
    const std::filesystem::path from = std::filesystem::path(Env("ZUL_BINARY_DIR")) / "peerclient-media";
    std::filesystem::create_directories(dir / "Media");
    for (const char* f : media)
        std::filesystem::copy_file(from / f, dir / "Media" / f);
    WriteFile(dir / "Options.ini", "[Personal]\r\nNick=Alice\r\n" + personal +
                                       "[Directories]\r\nData Files Directory=" + (dir / "Data").string() +
                                       "\r\n[Server]\r\nListen Address=" + address +
                                       "\r\nListen Port=2332\r\n");
    const std::filesystem::path music = dir / "Lists" / "Music";
    WriteFile(music / "dirinfo.di", "[List]\r\n1=Best\r\n");
    WriteFile(music / "_Music", "[List]\r\n");
    WriteFile(music / "Best", "[List]\r\n1=Intro\r\n2=Long\r\n\r\n[Intro]\r\nPath=#\\Media\\a.mp3\r\n"
                              "Icon=#\\Media\\a.mp3\r\n\r\n[Long]\r\nPath=#\\Media\\b.mp3\r\n");
}

// The server's own spelling of a folder of its: long form, capital letters.
inline std::string ServerSpelling(const std::filesystem::path& p) {
    char longPath[MAX_PATH] = {};
    ::GetLongPathNameA(p.string().c_str(), longPath, MAX_PATH);
    std::string s = longPath;
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace zul::testing
