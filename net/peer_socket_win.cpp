#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/peer_socket_win.h"

#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/thread_registry_win.h"
#include "net/peer_status_win.h"
#include "net/socks5.h"
#include "net/proxy_settings.h"

namespace zul::net {

namespace {

std::mutex g_sourceMutex;
SocksSettingsSource g_source;

void StartWinsock() {
    static const bool started = [] {
        WSADATA d;
        return ::WSAStartup(MAKEWORD(2, 2), &d) == 0;
    }();
    (void)started;
}

} // namespace

void SetSocksSettingsSource(SocksSettingsSource source) {
    std::lock_guard<std::mutex> g(g_sourceMutex);
    g_source = std::move(source);
}

SocksSettings CurrentSocksSettings() {
    SocksSettingsSource s;
    {
        std::lock_guard<std::mutex> g(g_sourceMutex);
        s = g_source;
    }
    return s ? s() : ReadSocksOptions();
}

SocksSettings ReadSocksOptions() {
    const TProxySettings p(kProxySocks);
    SocksSettings s;
    s.use = p.Use;
    s.address = p.SocksAddress;
    s.port = p.SocksPort;
    s.login = p.SocksLogin;
    s.password = p.SocksPassword;
    return s;
}

// What TRunSocketOpen and its caller share, under the mutex: the socket the
// thread is connecting (so an abandoning caller can close it and end the
// system's wait), and the outcome.
struct RunSocketOpenState {
    std::mutex m;
    SOCKET inFlight = INVALID_SOCKET;
    bool abandoned = false;
    bool closedByCaller = false;
    bool failed = false;
    UniqueSocket connected;
};

namespace {

class TRunSocketOpen final : public TIRegThread {
  public:
    TRunSocketOpen(std::shared_ptr<RunSocketOpenState> state, std::string host, int port)
        : TIRegThread("TRunSocketOpen"), state_(std::move(state)), host_(std::move(host)), port_(port) {}
    ~TRunSocketOpen() override {
        Terminate();
        WaitFor(INFINITE);
    }

  protected:
    void Execute() override {
        SOCKET s = Terminated() ? INVALID_SOCKET : Open();
        std::lock_guard<std::mutex> g(state_->m);
        if (state_->closedByCaller) return; // the caller closed it and went away
        state_->inFlight = INVALID_SOCKET;
        if (s == INVALID_SOCKET) {
            state_->failed = true;
        } else if (state_->abandoned) {
            ::closesocket(s);
        } else {
            state_->connected.reset(s);
        }
    }

  private:
    SOCKET Open() {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port_);
        if (::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found) != 0 || !found)
            return INVALID_SOCKET;
        SOCKET result = INVALID_SOCKET;
        for (addrinfo* a = found; a && result == INVALID_SOCKET; a = a->ai_next) {
            SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (s == INVALID_SOCKET) continue;
            {
                std::lock_guard<std::mutex> g(state_->m);
                if (state_->abandoned) {
                    ::closesocket(s);
                    break;
                }
                state_->inFlight = s;
            }
            const int rc = ::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen));
            std::lock_guard<std::mutex> g(state_->m);
            if (state_->closedByCaller) {
                ::freeaddrinfo(found);
                return INVALID_SOCKET; // not ours any more
            }
            state_->inFlight = INVALID_SOCKET;
            if (rc == 0) {
                result = s;
            } else {
                ::closesocket(s);
            }
        }
        ::freeaddrinfo(found);
        return result;
    }

    std::shared_ptr<RunSocketOpenState> state_;
    std::string host_;
    int port_;
};

// Threads whose caller stopped waiting; freed once they have ended.
class Lingering {
  public:
    ~Lingering() {
        // At process end a thread may still sit in a name lookup: leave it.
        for (auto& t : threads_)
            if (!Ended(*t)) (void)t.release();
    }
    void Add(std::unique_ptr<TRunSocketOpen> t) {
        std::lock_guard<std::mutex> g(m_);
        threads_.push_back(std::move(t));
    }
    void Reap() {
        std::vector<std::unique_ptr<TRunSocketOpen>> done;
        {
            std::lock_guard<std::mutex> g(m_);
            for (auto it = threads_.begin(); it != threads_.end();) {
                if (Ended(**it)) {
                    done.push_back(std::move(*it));
                    it = threads_.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

  private:
    static bool Ended(TIRegThread& t) {
        return !t.Handle() || ::WaitForSingleObject(t.Handle(), 0) == WAIT_OBJECT_0;
    }
    std::mutex m_;
    std::vector<std::unique_ptr<TRunSocketOpen>> threads_;
};

Lingering& LingeringThreads() {
    static Lingering l;
    return l;
}

bool SetNonBlocking(SOCKET s) {
    u_long on = 1;
    return ::ioctlsocket(s, FIONBIO, &on) == 0;
}

} // namespace

TIUniSocket::TIUniSocket(TPListTree* statusTree) : statusTree_(statusTree), savedStatusTree_(statusTree) {
    StartWinsock();
}

TIUniSocket::~TIUniSocket() {
    Disconnect();
}

void TIUniSocket::Throw() {
    stop_ = false;
    throw TTerminateThrow{};
}

bool TIUniSocket::OpenConnection(const std::string& host, int port) {
    socket_.reset();
    LingeringThreads().Reap();
    auto state = std::make_shared<RunSocketOpenState>();
    auto thread = std::make_unique<TRunSocketOpen>(state, host, port);
    thread->Start();
    for (;;) {
        {
            std::lock_guard<std::mutex> g(state->m);
            if (state->connected) {
                socket_ = std::move(state->connected);
                break;
            }
            if (state->failed) return false; // the thread has ended or is about to
        }
        if (stop_) {
            {
                std::lock_guard<std::mutex> g(state->m);
                state->abandoned = true;
                if (state->inFlight != INVALID_SOCKET) {
                    // Ends the system's wait in connect at once.
                    ::closesocket(state->inFlight);
                    state->inFlight = INVALID_SOCKET;
                    state->closedByCaller = true;
                }
            }
            LingeringThreads().Add(std::move(thread));
            Throw();
        }
        ::Sleep(10);
    }
    thread.reset(); // it has handed the socket over and ends at once
    if (!SetNonBlocking(socket_.get())) {
        socket_.reset();
        return false;
    }
    const BOOL noDelay = TRUE;
    ::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                 sizeof noDelay);
    return true;
}

bool TIUniSocket::Connect(const std::string& host, void* owner, int port) {
    if (connected_) return false;
    host_ = host;
    owner_ = owner;
    const SocksSettings proxy = CurrentSocksSettings();
    const bool useProxy = proxy.use && !proxy.address.empty();
    viaProxy_ = useProxy ? 1 : 0;
    if (!useProxy) {
        if (!OpenConnection(host, port)) return false;
        connected_ = true;
        return true;
    }
    if (!OpenConnection(proxy.address, proxy.port)) return false;
    if (!Socks5Handshake(proxy, host, port)) {
        socket_.reset();
        connected_ = false;
        return false;
    }
    connected_ = true;
    return true;
}

bool TIUniSocket::Socks5Handshake(const SocksSettings& proxy, const std::string& host, int port) {
    // Refuse what cannot be said before anything goes out.
    const auto connect = socks5::ConnectRequest(host, static_cast<std::uint16_t>(port));
    if (!connect || port <= 0 || port > 0xFFFF) return false;
    const bool withLogin = !proxy.login.empty();
    std::optional<std::vector<std::uint8_t>> login;
    if (withLogin) {
        login = socks5::LoginRequest(proxy.login, proxy.password);
        if (!login) return false;
    }
    auto send = [&](std::vector<std::uint8_t> b) {
        return Transfer(true, b.data(), static_cast<int>(b.size()), false, 10) == static_cast<int>(b.size());
    };
    auto receive = [&](std::uint8_t* p, int n) { return Transfer(false, p, n, false, 10) == n; };

    std::uint8_t reply[4];
    if (!send(socks5::Greeting(withLogin)) || !receive(reply, 2)) return false;
    if (reply[0] != socks5::kVersion || reply[1] == socks5::kMethodRefused) return false;
    if (reply[1] == socks5::kMethodLogin) {
        if (!login) return false; // we offered no login: a proxy that asks for one breaks the protocol
        if (!send(*login) || !receive(reply, 2) || reply[1] != 0) return false;
    } else if (reply[1] != socks5::kMethodNone) {
        return false;
    }
    if (!send(*connect) || !receive(reply, 4)) return false;
    if (reply[0] != socks5::kVersion || reply[1] != 0) return false;
    std::uint8_t nameLength = 0;
    if (reply[3] == 3 && !receive(&nameLength, 1)) return false;
    const auto bound = socks5::BoundAddressLength(reply[3], nameLength);
    if (!bound) return false;
    std::vector<std::uint8_t> rest(*bound + 2);
    return receive(rest.data(), static_cast<int>(rest.size()));
}

void TIUniSocket::Disconnect() {
    socket_.reset();
    connected_ = false;
}

int TIUniSocket::GetReceiveLength() {
    u_long n = 0;
    if (!socket_ || ::ioctlsocket(socket_.get(), FIONREAD, &n) != 0) return 0;
    return static_cast<int>(n);
}

int TIUniSocket::SendBuffer(const void* data, int n) {
    return Transfer(true, static_cast<std::uint8_t*>(const_cast<void*>(data)), n, true, 30);
}

int TIUniSocket::ReceiveBuffer(void* data, int n) {
    return Transfer(false, static_cast<std::uint8_t*>(data), n, true, 30);
}

// The frame of both transfers: poll the socket every pollMs, show progress,
// honour the stop flag, and fail after the idle limit without a byte moving.
int TIUniSocket::Transfer(bool sending, std::uint8_t* data, int n, bool withStatus, int pollMs) {
    if (withStatus) statusTree_ = savedStatusTree_.load();
    StatusSlot slot;
    if (withStatus) slot.Open(statusTree_);
    auto finish = [&](int result) {
        slot.Close();
        if (withStatus) statusTree_ = nullptr;
        return result;
    };
    if (n < 0 || !socket_) return finish(-1);
    int done = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    while (done < n) {
        if (stop_) {
            slot.Close();
            if (withStatus) statusTree_ = nullptr;
            Throw();
        }
        fd_set set;
        FD_ZERO(&set);
        FD_SET(socket_.get(), &set);
        timeval tv{0, pollMs * 1000};
        const int ready =
            sending ? ::select(0, nullptr, &set, nullptr, &tv) : ::select(0, &set, nullptr, nullptr, &tv);
        if (ready == SOCKET_ERROR) {
            connected_ = false;
            return finish(-1);
        }
        int moved = 0;
        if (ready > 0) {
            const int r = sending
                              ? ::send(socket_.get(), reinterpret_cast<const char*>(data + done), n - done, 0)
                              : ::recv(socket_.get(), reinterpret_cast<char*>(data + done), n - done, 0);
            if (r == SOCKET_ERROR) {
                if (::WSAGetLastError() != WSAEWOULDBLOCK) {
                    connected_ = false;
                    return finish(-1);
                }
            } else if (r == 0 && !sending) {
                connected_ = false; // the peer closed the connection
                return finish(-1);
            } else {
                moved = r;
            }
        }
        done += moved;
        const auto now = std::chrono::steady_clock::now();
        if (moved > 0) lastProgress = now;
        if (done >= n) break;
        if (slot.IsOpen()) {
            char text[128];
            std::snprintf(text, sizeof text,
                          sending ? "Sent %d bytes of %d (at %.0f bytes/sec)"
                                  : "Receieved %d bytes of %d (at %.0f  bytes/sec)",
                          done, n, moved * 1024.0 / 30);
            slot.Show(text);
        }
        if (now - lastProgress >= idleLimit_) return finish(-1);
    }
    return finish(n);
}

} // namespace zul::net
