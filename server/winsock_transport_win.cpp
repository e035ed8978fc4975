#include "server/winsock_transport_win.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zulserver {

namespace {

timeval ToTimeval(peer::Millis d) {
    timeval tv{};
    tv.tv_sec = static_cast<long>(d.count() / 1000);
    tv.tv_usec = static_cast<long>((d.count() % 1000) * 1000);
    return tv;
}

peer::Transport::Wait SelectOne(SOCKET s, bool write, peer::Millis timeout) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set err;
    FD_ZERO(&err);
    FD_SET(s, &err);
    timeval tv = ToTimeval(timeout);
    const int r = ::select(0, write ? nullptr : &set, write ? &set : nullptr, &err, &tv);
    if (r < 0) return peer::Transport::Wait::kError;
    if (r == 0) return peer::Transport::Wait::kTimeout;
    // An error condition reads as readable: the next receive reports it.
    return peer::Transport::Wait::kReady;
}

} // namespace

std::string DottedAddress(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text)) return {};
    return text;
}

peer::Transport::Wait WinsockTransport::WaitReadable(peer::Millis timeout) {
    return SelectOne(s_.get(), false, timeout);
}

peer::Transport::Wait WinsockTransport::WaitWritable(peer::Millis timeout) {
    return SelectOne(s_.get(), true, timeout);
}

long WinsockTransport::Recv(std::uint8_t* buf, std::size_t n) {
    const int want = static_cast<int>(n > INT_MAX ? INT_MAX : n);
    const int r = ::recv(s_.get(), reinterpret_cast<char*>(buf), want, 0);
    return r == SOCKET_ERROR ? -1 : r;
}

bool WinsockTransport::SendAll(std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t left = data.size() - done;
        const int r = ::send(s_.get(), reinterpret_cast<const char*>(data.data() + done),
                             static_cast<int>(left > INT_MAX ? INT_MAX : left), 0);
        if (r == SOCKET_ERROR || r == 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool WinsockTransport::SetOnce(int level, int name, int value, int& current) {
    if (value == current) return true;
    if (::setsockopt(s_.get(), level, name, reinterpret_cast<const char*>(&value), sizeof value) != 0)
        return false;
    current = value;
    return true;
}

namespace {
// A socket time-out in ms; at least 1, since 0 means none.
int TimeoutMs(peer::Millis d) {
    return static_cast<int>(std::clamp<std::int64_t>(d.count(), 1, INT_MAX));
}
} // namespace

long WinsockTransport::RecvWithin(std::uint8_t* buf, std::size_t n, peer::Millis timeout) {
    // A blocking receive with SO_RCVTIMEO waits for the first byte itself and
    // fails with WSAETIMEDOUT when none comes.
    if (!SetOnce(SOL_SOCKET, SO_RCVTIMEO, TimeoutMs(timeout), recv_timeout_)) return -1;
    return Recv(buf, n);
}

bool WinsockTransport::SendWithin(std::span<const std::uint8_t> data, peer::Millis timeout) {
    // SO_SNDTIMEO fails a blocking send that the connection does not take in time.
    if (!SetOnce(SOL_SOCKET, SO_SNDTIMEO, TimeoutMs(timeout), send_timeout_)) return false;
    return SendAll(data);
}

std::size_t WinsockTransport::Pending() {
    // Counting the waiting bytes needs the socket's Unix descriptor, which Wine
    // hands to one thread of the process at a time, each time by a round trip
    // to the wineserver; with hundreds of transfers asking once per block, they
    // queue behind each other. A poll needs no descriptor, and it finds nothing
    // readable almost always: only then is the count asked for.
    if (SelectOne(s_.get(), false, peer::Millis(0)) != Wait::kReady) return 0;
    u_long n = 0;
    if (::ioctlsocket(s_.get(), FIONREAD, &n) != 0) return 0;
    return n;
}

bool WinsockTransport::SetSendBuffer(int bytes) {
    return SetOnce(SOL_SOCKET, SO_SNDBUF, bytes, send_buffer_);
}

bool WinsockTransport::SetOobInline(bool on) {
    static_assert(sizeof(BOOL) == sizeof(int));
    return SetOnce(SOL_SOCKET, SO_OOBINLINE, on ? TRUE : FALSE, oob_inline_);
}

std::string WinsockTransport::PeerAddress() {
    if (!peer_address_.empty()) return peer_address_;
    sockaddr_in a{};
    int len = sizeof a;
    if (::getpeername(s_.get(), reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
    return DottedAddress(a);
}

void WinsockTransport::Shutdown() {
    std::lock_guard<std::mutex> lock(close_mu_);
    if (s_) ::shutdown(s_.get(), SD_BOTH);
}

void WinsockTransport::Close() {
    std::lock_guard<std::mutex> lock(close_mu_);
    if (!s_) return;
    ::shutdown(s_.get(), SD_BOTH);
    s_.reset();
}

} // namespace zulserver
