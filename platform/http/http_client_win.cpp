#include "platform/http/http_client_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/http/tls_channel_win.h"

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
    tls_.reset();
    CloseSocket();
    bool aborted = aborted_.load();
    SetState(THttpState::httpReady);
    if (aborted) throw THttpException(404, true, "aborted");
    throw THttpException(code, false, what);
}

void THttpCli::FailTls(TlsFailure failure) {
    // Reported under its own number with the text that names the reason; the
    // request never goes out in the clear instead.
    Fail(TlsErrorNumber(failure), TlsReasonText(failure));
}

void THttpCli::SendAll(const char* data, size_t n) {
    if (tls_) {
        if (!tls_->Send(data, n)) Fail(tls_->SocketError() ? tls_->SocketError() : WSAECONNRESET, "send");
        return;
    }
    const SOCKET s = static_cast<SOCKET>(sock_);
    size_t sent = 0;
    while (sent < n) {
        int k = send(s, data + sent, static_cast<int>(n - sent), 0);
        if (k <= 0) Fail(WSAGetLastError(), "send");
        sent += static_cast<size_t>(k);
    }
}

int THttpCli::RecvSome(char* buf, int len) {
    if (tls_) return tls_->Recv(buf, len);
    return AbortableRecv(static_cast<SOCKET>(sock_), buf, len, aborted_, TimeOutMs);
}

void THttpCli::OpenTunnel(const HttpUrl& origin) {
    // Through an HTTP proxy an https origin is reached by a tunnel: CONNECT,
    // then the TLS session with the origin runs inside it.
    const std::string req = BuildConnectRequest(origin, Agent, ProxyUsername, ProxyPassword);
    SendAll(req.data(), req.size());
    HeadParser hp;
    char c;
    // Byte by byte: what follows the proxy's answer belongs to the TLS session.
    while (!hp.Done() && !hp.Failed()) {
        const int n = RecvSome(&c, 1);
        if (n <= 0) {
            if (aborted_) Fail(0, "aborted");
            Fail(n == 0 ? WSAECONNRESET : WSAGetLastError(), "proxy");
        }
        hp.Feed(&c, 1);
    }
    if (hp.Failed()) Fail(WSAECONNRESET, "proxy");
    if (aborted_) Fail(0, "aborted");
    if (hp.Head().status / 100 == 2) return;
    // The proxy refused (407: it wants a login): its answer is the one the
    // caller sees, as a refusal of a plain request through it would be.
    head_ = hp.Head();
    if (OnHeaderEnd) OnHeaderEnd();
    tls_.reset();
    CloseSocket();
    SetState(THttpState::httpReady);
    throw THttpException(head_.status >= 400 ? head_.status : 502, false,
                         "proxy answered " + std::to_string(head_.status));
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
        // Plain http goes to the proxy as an absolute request; https tunnels.
        const bool tunnel = viaProxy && url->secure;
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
        if (tunnel) OpenTunnel(*url);
        if (url->secure) {
            const SOCKET raw = s;
            tls_ = std::make_unique<TlsChannel>(
                [raw](const char* data, int n) {
                    while (n > 0) {
                        const int k = send(raw, data, n, 0);
                        if (k <= 0) return false;
                        data += k;
                        n -= k;
                    }
                    return true;
                },
                [this, raw](char* buf, int n) { return AbortableRecv(raw, buf, n, aborted_, TimeOutMs); });
            const TlsHandshakeResult hs = tls_->Handshake(url->host);
            if (aborted_) Fail(0, "aborted");
            if (hs.socketError) Fail(hs.socketError, "handshake");
            if (!hs.Ok()) FailTls(hs.failure);
        }
        state_ = THttpState::httpConnected;
        if (OnSessionConnected) OnSessionConnected();

        RequestSpec spec;
        spec.method = method;
        spec.url = *url;
        spec.viaProxy = viaProxy && !tunnel;
        spec.agent = Agent;
        spec.noCache = NoCache;
        spec.rangeBegin = ContentRangeBegin;
        if (url->Origin() == credOrigin) {
            spec.authUser = credUser;
            spec.authPassword = credPass;
        }
        // The proxy's login goes to the proxy only: inside a tunnel the
        // origin would read it.
        if (spec.viaProxy) {
            spec.proxyUser = ProxyUsername;
            spec.proxyPassword = ProxyPassword;
        }
        if (OnRequestHeaderBegin) OnRequestHeaderBegin();
        std::string req = BuildRequest(spec);
        SendAll(req.data(), req.size());
        SetState(THttpState::httpWaitingHeader);

        if (buf.size() != static_cast<size_t>(std::max(RecvChunkBytes, 4096)))
            buf.assign(static_cast<size_t>(std::max(RecvChunkBytes, 4096)), 0);
        HeadParser hp;
        size_t have = 0, used = 0;
        while (!hp.Done() && !hp.Failed()) {
            int n = RecvSome(buf.data(), static_cast<int>(buf.size()));
            if (n <= 0) {
                if (aborted_) Fail(0, "aborted");
                // A connection closed before any answer: no header lines at all.
                if (n == 0) {
                    head_ = {};
                    tls_.reset();
                    CloseSocket();
                    SetState(THttpState::httpReady);
                    return;
                }
                Fail(tls_ ? (tls_->SocketError() ? tls_->SocketError() : WSAECONNRESET) : WSAGetLastError(),
                     "recv");
            }
            have = static_cast<size_t>(n);
            used = hp.Feed(buf.data(), have);
        }
        if (hp.Failed()) {
            head_ = {};
            tls_.reset();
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
                tls_.reset();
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
            bool dropped = false;
            while (ok && !bodyDone() && !aborted_) {
                int n = RecvSome(buf.data(), static_cast<int>(buf.size()));
                if (n <= 0) { // closed or dropped: the caller sees a short body
                    dropped = n < 0;
                    break;
                }
                ok = deliver(buf.data(), static_cast<size_t>(n));
            }
            // A body without a length ends with the connection; one cut off
            // mid-record by a secure session is short.
            bodyComplete_ = ok && (bodyDone() || (!head_.chunked && head_.contentLength < 0 && !aborted_ &&
                                                  !(tls_ && dropped)));
        } else {
            bodyComplete_ = true;
        }
        tls_.reset();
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
