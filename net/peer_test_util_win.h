// Loopback servers for the peer tests: a listening socket whose accepted
// connections are served one after the other by a test's function on a thread
// of its own.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/thread_registry_win.h"
#include "core/util/process_test_util_win.h"
#include "net/test_util.h"

namespace zul::net::testing {

// A loopback port of the peer tests' own listeners, counted from the base the
// other net test servers count from (ZUL_NET_PORT_BASE, default 18100): offsets
// 20 to 29 are theirs, so two suites run with different bases do not meet.
inline int PeerTestPort(int offset) {
    const int base = NetTestPortBase();
    return base + 20 + offset;
}

// The port of a SOCKS5 test proxy (net/testservers/socks.sh): "open" takes no
// login, "login" a user name and password. Read from the ports file the script
// writes into the fixture's folder; without it counted from the same base
// (ZUL_NET_PORT_BASE, default 18100): open base+30, login base+31.
inline int SocksTestPort(const std::string& name) {
    const char* dir = std::getenv("ZUL_BINARY_DIR");
    std::string path = std::string("Z:") + (dir ? dir : "") + "/testservers-socks/ports";
    for (auto& c : path)
        if (c == '/') c = '\\';
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size() + 1, name + "=") == 0)
            return std::atoi(line.c_str() + name.size() + 1);
    }
    const int base = NetTestPortBase();
    return base + (name == "login" ? 31 : 30);
}

// The thread registry the socket's connect thread registers with.
inline void EnsureThreadManager() {
    static TIThreadManager manager(false);
    if (!ThreadManager) ThreadManager = &manager;
}

class Listener {
  public:
    Listener(const std::string& ip, int port, std::function<void(SOCKET)> serve) : serve_(std::move(serve)) {
        zul::testing::StartWinsock();
        listen_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const BOOL reuse = TRUE;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<u_short>(port));
        ::inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
        ok_ = ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listen_, 8) == 0;
        if (ok_) thread_ = std::thread([this] { Loop(); });
    }
    ~Listener() {
        stop_ = true;
        ::closesocket(listen_);
        if (thread_.joinable()) thread_.join();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] int Accepted() const { return accepted_; }

  private:
    void Loop() {
        while (!stop_) {
            SOCKET c = ::accept(listen_, nullptr, nullptr);
            if (c == INVALID_SOCKET) return;
            ++accepted_;
            serve_(c);
            ::closesocket(c);
        }
    }
    std::function<void(SOCKET)> serve_;
    SOCKET listen_ = INVALID_SOCKET;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

inline bool RecvAll(SOCKET s, void* p, int n) {
    auto b = static_cast<char*>(p);
    while (n > 0) {
        const int r = ::recv(s, b, n, 0);
        if (r <= 0) return false;
        b += r;
        n -= r;
    }
    return true;
}

inline bool SendAll(SOCKET s, const void* p, int n) {
    auto b = static_cast<const char*>(p);
    while (n > 0) {
        const int r = ::send(s, b, n, 0);
        if (r <= 0) return false;
        b += r;
        n -= r;
    }
    return true;
}

} // namespace zul::net::testing
