// Sockets of the tests: Winsock started once, whole sends and receives, and a
// loopback listener whose connections a test serves on a thread of its own.
// Include before windows.h: it brings winsock2.h.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zul::testkit {

// Winsock for the test program, started once.
void StartWinsock();

// Sends or receives exactly n bytes; false when the connection ended first.
[[nodiscard]] bool SendAll(SOCKET s, const void* data, int n);
[[nodiscard]] bool RecvAll(SOCKET s, void* data, int n);

// A listening socket on ip:port; its connections are accepted one after the
// other and handed to `serve` on the listener's thread, then closed.
class Listener {
  public:
    Listener(const std::string& ip, int port, std::function<void(SOCKET)> serve);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] int Accepted() const { return accepted_; }

  private:
    void Loop();

    std::function<void(SOCKET)> serve_;
    SOCKET listen_ = INVALID_SOCKET;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

} // namespace zul::testkit
