#include "platform/http/http_client_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

namespace zul::http {
namespace {

void EnsureWinsock() {
    static const bool ok = [] {
        WSADATA d;
        return WSAStartup(MAKEWORD(2, 2), &d) == 0;
    }();
    (void)ok;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A recv that an Abort from another thread ends at once: a recv blocked on a
// server that went silent is not woken by the other thread's shutdown
// everywhere, so the wait looks at the flag every 50 ms. -1 after an abort,
// and (WSAETIMEDOUT) after timeoutMs without a byte (0: no time limit).
int AbortableRecv(SOCKET s, char* buf, int len, const std::atomic<bool>& aborted, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (aborted) return -1;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval tv{0, 50 * 1000};
        const int ready = select(0, &set, nullptr, nullptr, &tv);
        if (ready == SOCKET_ERROR) return -1;
        if (ready > 0) return recv(s, buf, len, 0);
        if (timeoutMs > 0 && std::chrono::steady_clock::now() > until) {
            WSASetLastError(WSAETIMEDOUT);
            return -1;
        }
    }
}

} // namespace

THttpCli::THttpCli() : sock_(INVALID_SOCKET) {
    EnsureWinsock();
}

THttpCli::~THttpCli() {
    CloseSocket();
}

void THttpCli::SetState(THttpState s) {
    state_ = s;
    if (OnStateChange) OnStateChange(s);
}

void THttpCli::CloseSocket() {
    std::lock_guard<std::mutex> g(sockMutex_);
    if (sock_ != INVALID_SOCKET) {
        closesocket(static_cast<SOCKET>(sock_));
        sock_ = INVALID_SOCKET;
    }
}

void THttpCli::Abort() {
    aborted_ = true;
    std::lock_guard<std::mutex> g(sockMutex_);
    // Shutting the socket down wakes a blocked recv/send in the other thread; the
    // owner closes it.
    if (sock_ != INVALID_SOCKET) shutdown(static_cast<SOCKET>(sock_), SD_BOTH);
}

void THttpCli::Fail(int code, const std::string& what) {
    CloseSocket();
    bool aborted = aborted_.load();
    SetState(THttpState::httpReady);
    if (aborted) throw THttpException(404, true, "aborted");
    throw THttpException(code, false, what);
}

void THttpCli::Get() {
    Request("GET");
}
void THttpCli::Head() {
    Request("HEAD");
}

void THttpCli::Request(const std::string& method) {
    // An Abort that came before the request started still ends it: one client
    // object serves one transfer attempt.
    head_ = {};
    rcvdCount_ = 0;
    location_.clear();
    bodyComplete_ = false;
    std::string current = URL;
    auto first = ParseHttpUrl(current);
    if (!first) Fail(WSAHOST_NOT_FOUND, "bad URL");
    // Credentials belong to the origin of the URL they were set for; a
    // redirect to another origin never carries them.
    const std::string credOrigin = first->Origin();
    std::string credUser = Username, credPass = Password;
    if (!first->user.empty()) {
        credUser = first->user;
        credPass = first->password;
    }
    int redirects = 0;
    std::vector<char> buf; // one receive buffer for every hop of the request
    for (;;) {
        auto url = ParseHttpUrl(current);
        if (!url) Fail(WSAHOST_NOT_FOUND, "bad URL");
        const bool viaProxy = !Proxy.empty();
        std::string connHost = viaProxy ? Proxy : url->host;
        std::string connPort = viaProxy ? (ProxyPort.empty() ? "80" : ProxyPort) : std::to_string(url->port);

        SetState(THttpState::httpDnsLookup);
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        int gai = getaddrinfo(connHost.c_str(), connPort.c_str(), &hints, &res);
        if (aborted_) {
            if (res) freeaddrinfo(res);
            Fail(0, "aborted");
        }
        if (gai != 0 || !res) Fail(gai ? gai : WSAHOST_NOT_FOUND, "host not found");
        SetState(THttpState::httpDnsLookupDone);
        SOCKET s = socket(res->ai_family, res->ai_socktype, res->ai_protocol);
        if (s == INVALID_SOCKET) {
            freeaddrinfo(res);
            Fail(WSAGetLastError(), "socket");
        }
        {
            std::lock_guard<std::mutex> g(sockMutex_);
            sock_ = s;
        }
        int rcvbuf = ReceiveBufferBytes;
        if (rcvbuf > 0)
            setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&rcvbuf), sizeof rcvbuf);
        // Connect without blocking so that an abort or the time-out ends it.
        u_long nb = 1;
        ioctlsocket(s, FIONBIO, &nb);
        int cr = connect(s, res->ai_addr, static_cast<int>(res->ai_addrlen));
        freeaddrinfo(res);
        if (cr != 0) {
            int err = WSAGetLastError();
            if (err != WSAEWOULDBLOCK) Fail(err, "connect");
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOutMs);
            for (;;) {
                if (aborted_) Fail(0, "aborted");
                fd_set wr, ex;
                FD_ZERO(&wr);
                FD_ZERO(&ex);
                FD_SET(s, &wr);
                FD_SET(s, &ex);
                timeval tv{0, 100000};
                int n = select(0, nullptr, &wr, &ex, &tv);
                if (n > 0) {
                    if (FD_ISSET(s, &ex)) {
                        int soerr = 0;
                        int len = sizeof soerr;
                        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soerr), &len);
                        Fail(soerr ? soerr : WSAECONNREFUSED, "connect");
                    }
                    int soerr = 0;
                    int len = sizeof soerr;
                    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soerr), &len);
                    if (soerr) Fail(soerr, "connect");
                    break;
                }
                if (n < 0) Fail(WSAGetLastError(), "connect");
                if (std::chrono::steady_clock::now() > until) Fail(WSAETIMEDOUT, "connect time-out");
            }
        }
        nb = 0;
        ioctlsocket(s, FIONBIO, &nb);
        DWORD tmo = static_cast<DWORD>(TimeOutMs);
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&tmo), sizeof tmo);
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&tmo), sizeof tmo);
        if (aborted_) Fail(0, "aborted");
        state_ = THttpState::httpConnected;
        if (OnSessionConnected) OnSessionConnected();

        RequestSpec spec;
        spec.method = method;
        spec.url = *url;
        spec.viaProxy = viaProxy;
        spec.agent = Agent;
        spec.noCache = NoCache;
        spec.rangeBegin = ContentRangeBegin;
        if (url->Origin() == credOrigin) {
            spec.authUser = credUser;
            spec.authPassword = credPass;
        }
        spec.proxyUser = ProxyUsername;
        spec.proxyPassword = ProxyPassword;
        if (OnRequestHeaderBegin) OnRequestHeaderBegin();
        std::string req = BuildRequest(spec);
        size_t sent = 0;
        while (sent < req.size()) {
            int n = send(s, req.data() + sent, static_cast<int>(req.size() - sent), 0);
            if (n <= 0) Fail(WSAGetLastError(), "send");
            sent += static_cast<size_t>(n);
        }
        SetState(THttpState::httpWaitingHeader);

        if (buf.size() != static_cast<size_t>(std::max(RecvChunkBytes, 4096)))
            buf.assign(static_cast<size_t>(std::max(RecvChunkBytes, 4096)), 0);
        HeadParser hp;
        size_t have = 0, used = 0;
        while (!hp.Done() && !hp.Failed()) {
            int n = AbortableRecv(s, buf.data(), static_cast<int>(buf.size()), aborted_, TimeOutMs);
            if (n <= 0) {
                if (aborted_) Fail(0, "aborted");
                // A connection closed before any answer: no header lines at all.
                if (n == 0) {
                    head_ = {};
                    CloseSocket();
                    SetState(THttpState::httpReady);
                    return;
                }
                Fail(WSAGetLastError(), "recv");
            }
            have = static_cast<size_t>(n);
            used = hp.Feed(buf.data(), have);
        }
        if (hp.Failed()) {
            head_ = {};
            CloseSocket();
            SetState(THttpState::httpReady);
            return;
        }
        head_ = hp.Head();
        if (OnHeaderEnd) OnHeaderEnd();
        if (aborted_) Fail(0, "aborted");

        if (IsRedirect(head_.status) && !head_.location.empty() && redirects < MaxRedirects) {
            std::string next = ResolveLocation(current, head_.location);
            if (ParseHttpUrl(next)) {
                ++redirects;
                if (OnLocationChange) OnLocationChange(next);
                location_ = next;
                current = next;
                CloseSocket();
                continue;
            }
        }

        SetState(THttpState::httpWaitingBody);
        if (OnDocBegin) OnDocBegin();
        const bool noBody = method == "HEAD" || head_.status == 204 || head_.status == 304 ||
                            (head_.status >= 100 && head_.status < 200);
        std::int64_t left = head_.contentLength;
        ChunkedDecoder chunks;
        std::string decoded;
        auto deliver = [&](const char* p, size_t n) -> bool {
            if (n == 0) return true;
            if (head_.chunked) {
                decoded.clear();
                if (!chunks.Feed(p, n, decoded)) return false;
                if (!decoded.empty()) {
                    rcvdCount_ += static_cast<std::int64_t>(decoded.size());
                    if (OnDocData) OnDocData(decoded.data(), decoded.size());
                }
                return true;
            }
            if (left >= 0 && static_cast<std::int64_t>(n) > left) n = static_cast<size_t>(left);
            rcvdCount_ += static_cast<std::int64_t>(n);
            if (left >= 0) left -= static_cast<std::int64_t>(n);
            if (OnDocData) OnDocData(p, n);
            return true;
        };
        auto bodyDone = [&] { return head_.chunked ? chunks.Done() : (left == 0); };
        bool ok = true;
        if (!noBody) {
            if (used < have) ok = deliver(buf.data() + used, have - used);
            while (ok && !bodyDone() && !aborted_) {
                int n = AbortableRecv(s, buf.data(), static_cast<int>(buf.size()), aborted_, TimeOutMs);
                if (n <= 0) break; // closed or dropped: the caller sees a short body
                ok = deliver(buf.data(), static_cast<size_t>(n));
            }
            bodyComplete_ = ok && (bodyDone() || (!head_.chunked && head_.contentLength < 0 && !aborted_));
        } else {
            bodyComplete_ = true;
        }
        CloseSocket();
        if (aborted_) Fail(0, "aborted");
        if (OnDocEnd) OnDocEnd();
        SetState(THttpState::httpReady);
        if (head_.status >= 400)
            throw THttpException(head_.status, false, "HTTP " + std::to_string(head_.status));
        return;
    }
}

} // namespace zul::http
