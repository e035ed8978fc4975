// The net tests' loopback servers as the tests reach them: the transfer test
// servers (testservers/servers.sh), the web client's (testservers/webclient/
// servers.sh) and the SOCKS5 proxies (testservers/socks.sh), each at the port
// its script wrote into its state folder; the bytes they serve; and what a
// transfer into a stream left there. Include before windows.h (winsock2.h).
#pragma once

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/net_win.h"
#include "testkit/ports.h"
#include "testkit/wait.h"

#include "net/transfer_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zul::net::testing {

// The bytes make_files.py and fault_server.py serve: x = x * 1103515245 + 12345.
inline std::vector<unsigned char> ExpectedBytes(std::uint32_t seed, size_t size) {
    std::vector<unsigned char> out(size);
    std::uint32_t x = seed;
    for (auto& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<unsigned char>((x >> 16) & 0xff);
    }
    return out;
}

// huge.bin of make_files.py: 5 GB, a hole but for its last 100000 bytes,
// which are ExpectedBytes(7, 100000).
constexpr std::int64_t kHugeSize = std::int64_t{5} << 30;
constexpr int kHugeTail = 100000;

// A file of the transfer servers' state folder, as Wine sees it.
inline std::string ServerFile(const std::string& rel) {
    return (zul::testkit::BinaryDir() / "testservers" / rel).string();
}

// The port of a transfer test server: "nginx", "faults", "ftp" or "proxy".
inline int ServerPort(const std::string& name) {
    const int offset = name == "nginx" ? 1 : name == "faults" ? 2 : name == "ftp" ? 3 : 4;
    return zul::testkit::ScriptPort(ServerFile("ports"), name, offset);
}

// "http://127.0.0.1:<port>" of a transfer test server.
inline std::string ServerUrl(const std::string& scheme, const std::string& name) {
    return scheme + "://127.0.0.1:" + std::to_string(ServerPort(name));
}

// The web client servers' state folder (pages, logs, the ports they took).
inline std::filesystem::path WebClientStateDir() {
    return zul::testkit::BinaryDir() / "testservers-webclient";
}

inline std::string WebClientAccessLog() {
    return zul::testkit::ReadAll(WebClientStateDir() / "logs" / "access.log");
}

// The port of the web client's "web", "probe" or "ftp" server.
inline int WebClientPort(const std::string& name) {
    const int offset = name == "web" ? 5 : name == "probe" ? 6 : 7;
    return zul::testkit::ScriptPort(WebClientStateDir() / "ports", name, offset);
}

// Asks the web client's nginx for a path no page has and waits (bounded) for
// its line in the access log. nginx logs each answer once it went out, so
// every request answered before this one is in the log by then.
inline ::testing::AssertionResult WebClientLogCaughtUp() {
    static int serial = 0;
    const std::string path =
        "/zul-log-marker-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++serial);
    zul::testkit::StartWinsock();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(WebClientPort("web")));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    const bool sent = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                      zul::testkit::SendAll(s, request.data(), static_cast<int>(request.size()));
    char answer[512];
    while (sent && ::recv(s, answer, sizeof answer, 0) > 0) {
    }
    ::closesocket(s);
    if (!sent) return ::testing::AssertionFailure() << "nginx took no request";
    return zul::testkit::WaitUntil(
        [&] { return WebClientAccessLog().find("GET " + path + " ") != std::string::npos; },
        zul::testkit::Bound{10000}, "nginx logging " + path);
}

// "http://127.0.0.1:<port>" of a web client server.
inline std::string WebClientUrl(const std::string& scheme, const std::string& name) {
    return scheme + "://127.0.0.1:" + std::to_string(WebClientPort(name));
}

// The port of a SOCKS5 test proxy: "open" takes no login, "login" a user name
// and password.
inline int SocksTestPort(const std::string& name) {
    return zul::testkit::ScriptPort(zul::testkit::BinaryDir() / "testservers-socks" / "ports", name,
                                    name == "login" ? 31 : 30);
}

// A loopback port of the peer tests' own listeners: base+20 .. base+29.
inline int PeerTestPort(int offset) {
    return zul::testkit::TestPort(20 + offset);
}

// Records what a stream reports: its statuses, errors and ends.
struct StreamRecorder {
    std::mutex m;
    std::vector<std::pair<int, std::string>> statuses;
    std::vector<std::pair<int, std::string>> errors;
    std::atomic<int> done{0};
    void Attach(TIHTTPFTPStream& s) {
        s.OnStatus = [this](TIHTTPFTPStream*, int t, const std::string& x) {
            std::lock_guard<std::mutex> g(m);
            statuses.emplace_back(t, x);
        };
        s.OnError = [this](TIHTTPFTPStream*, int n, const std::string& x) {
            std::lock_guard<std::mutex> g(m);
            errors.emplace_back(n, x);
        };
        s.OnTransferDone = [this](TIHTTPFTPStream*) { ++done; };
    }
    bool Has(int type, const std::string& text) {
        std::lock_guard<std::mutex> g(m);
        for (auto& s : statuses)
            if (s.first == type && s.second == text) return true;
        return false;
    }
    std::string All() {
        std::lock_guard<std::mutex> g(m);
        std::string r;
        for (auto& s : statuses)
            r += std::to_string(s.first) + ":" + s.second + "\n";
        for (auto& e : errors)
            r += "E" + std::to_string(e.first) + ":" + e.second + "\n";
        return r;
    }
};

// Everything a finished transfer put into the stream, read from its start.
inline std::vector<unsigned char> Contents(TIMapedMemStream& s) {
    std::vector<unsigned char> out(static_cast<size_t>(s.GetFileLength()));
    s.SetReadPosition(0);
    if (!out.empty()) {
        int got = s.ReadAvailable(out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return out;
}

// Waits (bounded) for a transfer to end, then for its thread to finish.
inline void WaitDone(TIHTTPFTPStream& s) {
    ASSERT_TRUE(zul::testkit::WaitUntil([&] { return s.IsTransferFinished(); }, zul::testkit::Bound{90000},
                                        "the transfer's end"));
    (void)s.WaitUntilDone();
}

} // namespace zul::net::testing
