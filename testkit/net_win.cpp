#include "testkit/net_win.h"

namespace zul::testkit {

void StartWinsock() {
    static const bool ok = [] {
        WSADATA d;
        return ::WSAStartup(MAKEWORD(2, 2), &d) == 0;
    }();
    (void)ok;
}

bool SendAll(SOCKET s, const void* data, int n) {
    auto b = static_cast<const char*>(data);
    while (n > 0) {
        const int r = ::send(s, b, n, 0);
        if (r <= 0) return false;
        b += r;
        n -= r;
    }
    return true;
}

bool RecvAll(SOCKET s, void* data, int n) {
    auto b = static_cast<char*>(data);
    while (n > 0) {
        const int r = ::recv(s, b, n, 0);
        if (r <= 0) return false;
        b += r;
        n -= r;
    }
    return true;
}

Listener::Listener(const std::string& ip, int port, std::function<void(SOCKET)> serve)
    : serve_(std::move(serve)) {
    StartWinsock();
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

Listener::~Listener() {
    stop_ = true;
    ::closesocket(listen_); // ends the accept the thread waits in
    if (thread_.joinable()) thread_.join();
}

void Listener::Loop() {
    while (!stop_) {
        SOCKET c = ::accept(listen_, nullptr, nullptr);
        if (c == INVALID_SOCKET) return;
        ++accepted_;
        serve_(c);
        ::closesocket(c);
    }
}

} // namespace zul::testkit
