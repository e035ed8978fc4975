#include "server/winsock_transport_win.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zulserver {

namespace {

timeval ToTimeval(peer::Millis d) {
    timeval tv{};
    tv.tv_sec = static_cast<long>(d.count() / 1000);
    tv.tv_usec = static_cast<long>((d.count() % 1000) * 1000);
    return tv;
}

// A socket time-out in ms; at least 1, since 0 means none.
int TimeoutMs(peer::Millis d) {
    return static_cast<int>(std::clamp<std::int64_t>(d.count(), 1, INT_MAX));
}

// A wait's bound in ms, short of INFINITE.
DWORD WaitMs(peer::Millis d) {
    return static_cast<DWORD>(std::clamp<std::int64_t>(d.count(), 0, INFINITE - 1));
}

peer::Transport::Wait SelectWritable(SOCKET s, peer::Millis timeout) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set err;
    FD_ZERO(&err);
    FD_SET(s, &err);
    timeval tv = ToTimeval(timeout);
    const int r = ::select(0, nullptr, &set, &err, &tv);
    if (r < 0) return peer::Transport::Wait::kError;
    if (r == 0) return peer::Transport::Wait::kTimeout;
    // An error condition counts as ready: the next send reports it.
    return peer::Transport::Wait::kReady;
}

} // namespace

std::string DottedAddress(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text)) return {};
    return text;
}

// The connection's received bytes not read yet, and the one receive that may
// be in flight into the space after them.
struct WinsockTransport::Inbox {
    WSAOVERLAPPED ov{};
    UniqueKernelHandle done; // auto-reset; signalled when a receive finishes
    bool armed = false;      // a receive is in flight
    std::size_t begin = 0, end = 0;
    // A request's fields (a text is at most 4096 bytes) usually come in one receive.
    std::array<std::uint8_t, 8192> bytes{};
};

WinsockTransport::WinsockTransport(UniqueSocket s, std::string peer_address)
    : s_(std::move(s)), peer_address_(std::move(peer_address)), inbox_(std::make_unique<Inbox>()) {}

WinsockTransport::~WinsockTransport() {
    Close();
}

peer::Transport::Wait WinsockTransport::WaitReadable(peer::Millis timeout) {
    return AwaitInput(WaitMs(timeout));
}

peer::Transport::Wait WinsockTransport::WaitWritable(peer::Millis timeout) {
    return SelectWritable(s_.get(), timeout);
}

long WinsockTransport::Recv(std::uint8_t* buf, std::size_t n) {
    if (n == 0) return 0;
    return AfterWait(AwaitInput(recv_bound_), buf, n);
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

long WinsockTransport::RecvWithin(std::uint8_t* buf, std::size_t n, peer::Millis timeout) {
    if (n == 0) return 0;
    recv_bound_ = WaitMs(timeout);
    return AfterWait(AwaitInput(recv_bound_), buf, n);
}

bool WinsockTransport::SendWithin(std::span<const std::uint8_t> data, peer::Millis timeout) {
    // SO_SNDTIMEO fails a blocking send that the connection does not take in time.
    if (!SetOnce(SOL_SOCKET, SO_SNDTIMEO, TimeoutMs(timeout), send_timeout_)) return false;
    return SendAll(data);
}

std::size_t WinsockTransport::Pending() {
    // A receive stays in flight while the connection waits for nothing else,
    // so this is a look at memory: the bytes it brought, or none.
    (void)Harvest();
    Arm();
    (void)Harvest(); // a receive that finished at once
    return Buffered();
}

std::size_t WinsockTransport::Buffered() const {
    return inbox_->end - inbox_->begin;
}

long WinsockTransport::Take(std::uint8_t* buf, std::size_t n) {
    Inbox& in = *inbox_;
    const std::size_t k = std::min({n, Buffered(), static_cast<std::size_t>(LONG_MAX)});
    std::memcpy(buf, in.bytes.data() + in.begin, k);
    in.begin += k;
    return static_cast<long>(k);
}

long WinsockTransport::AfterWait(Wait w, std::uint8_t* buf, std::size_t n) {
    if (Buffered() > 0) return Take(buf, n);
    if (w == Wait::kReady && input_ == Input::kClosed) return 0;
    return -1;
}

void WinsockTransport::Arm() {
    Inbox& in = *inbox_;
    if (in.armed || input_ != Input::kOpen) return;
    if (in.begin == in.end) {
        in.begin = in.end = 0;
    } else if (in.end == in.bytes.size()) {
        std::memmove(in.bytes.data(), in.bytes.data() + in.begin, in.end - in.begin);
        in.end -= in.begin;
        in.begin = 0;
    }
    if (in.end == in.bytes.size()) return; // full: the reader makes room first
    if (!in.done) {
        in.done.reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
        if (!in.done) {
            input_ = Input::kFailed;
            return;
        }
    }
    in.ov = WSAOVERLAPPED{};
    in.ov.hEvent = in.done.get();
    WSABUF b{static_cast<ULONG>(in.bytes.size() - in.end), reinterpret_cast<char*>(in.bytes.data() + in.end)};
    DWORD got = 0, flags = 0;
    // Finished at once or in flight, the bytes are taken in Harvest alike.
    if (::WSARecv(s_.get(), &b, 1, &got, &flags, &in.ov, nullptr) == 0 ||
        ::WSAGetLastError() == WSA_IO_PENDING)
        in.armed = true;
    else
        input_ = Input::kFailed;
}

bool WinsockTransport::Harvest() {
    Inbox& in = *inbox_;
    if (!in.armed || !HasOverlappedIoCompleted(&in.ov)) return false;
    in.armed = false;
    DWORD n = 0, flags = 0;
    if (!::WSAGetOverlappedResult(s_.get(), &in.ov, &n, FALSE, &flags))
        input_ = Input::kFailed;
    else if (n == 0)
        input_ = Input::kClosed;
    else
        in.end += n;
    return true;
}

peer::Transport::Wait WinsockTransport::AwaitInput(DWORD timeout_ms) {
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        (void)Harvest();
        if (Buffered() > 0 || input_ != Input::kOpen) return Wait::kReady;
        Arm();
        if (input_ != Input::kOpen) return Wait::kReady;
        if (Harvest()) continue;
        DWORD left = INFINITE;
        if (timeout_ms != INFINITE) {
            const ULONGLONG spent = ::GetTickCount64() - start;
            if (spent >= timeout_ms) return Wait::kTimeout;
            left = static_cast<DWORD>(timeout_ms - spent);
        }
        // A signal left from a receive that Harvest took earlier wakes this
        // once too early; the loop then finds the receive still in flight
        // and waits again.
        if (::WaitForSingleObject(inbox_->done.get(), left) == WAIT_FAILED) return Wait::kError;
    }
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
    if (!s_) return;
    ::shutdown(s_.get(), SD_BOTH);
    // The receive in flight ends with the shutdown; the cancel makes certain,
    // whatever the stack does with a shut connection.
    ::CancelIoEx(reinterpret_cast<HANDLE>(s_.get()), nullptr);
}

void WinsockTransport::Close() {
    {
        std::lock_guard<std::mutex> lock(close_mu_);
        if (!s_) return;
        ::shutdown(s_.get(), SD_BOTH);
    }
    if (inbox_ && inbox_->armed) {
        // The system writes into the inbox until the receive ends, so the
        // receive ends first: the cancel finishes it, in this thread's wait.
        ::CancelIoEx(reinterpret_cast<HANDLE>(s_.get()), &inbox_->ov);
        for (int i = 0; i < 50 && !HasOverlappedIoCompleted(&inbox_->ov); ++i)
            ::WaitForSingleObject(inbox_->done.get(), 100);
        // A receive that never ended keeps its inbox: never freed under it.
        if (!HasOverlappedIoCompleted(&inbox_->ov))
            (void)inbox_.release();
        else
            inbox_->armed = false;
    }
    std::lock_guard<std::mutex> lock(close_mu_);
    s_.reset();
}

} // namespace zulserver
