// Name-server connections on Winsock: a bounded connect and bounded sends and
// receives, so a silent name server costs at most a few seconds.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "core/util/handle_win.h"
#include "net/netclient_options.h"
#include "playlist/reg_ids.h"

namespace regids {
namespace {

constexpr int kConnectMs = 10000;
constexpr DWORD kTransferMs = 30000;

void EnsureWinsock() {
    static const bool ok = [] {
        WSADATA d;
        return ::WSAStartup(MAKEWORD(2, 2), &d) == 0;
    }();
    (void)ok;
}

class WinsockLink final : public Link {
  public:
    explicit WinsockLink(UniqueSocket s) : s_(std::move(s)) {}
    bool Send(const void* data, std::size_t n) override {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            const int sent = ::send(s_.get(), p, static_cast<int>(n > 65536 ? 65536 : n), 0);
            if (sent <= 0) return false;
            p += sent;
            n -= static_cast<std::size_t>(sent);
        }
        return true;
    }
    bool Receive(void* data, std::size_t n) override {
        char* p = static_cast<char*>(data);
        while (n > 0) {
            const int got = ::recv(s_.get(), p, static_cast<int>(n > 65536 ? 65536 : n), 0);
            if (got <= 0) return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

  private:
    UniqueSocket s_;
};

// The name server stores the address a registration comes from as the
// user's host; when ZULServer listens on one address of the machine only, the
// registration leaves from that address, or other users would be sent where
// nothing answers. An address that cannot be bound leaves the choice to the
// system.
void BindToListenAddress(SOCKET s) {
    const std::string address = netopt::Read("Server", "Listen Address");
    sockaddr_in me{};
    me.sin_family = AF_INET;
    if (address.empty() || ::inet_pton(AF_INET, address.c_str(), &me.sin_addr) != 1 ||
        me.sin_addr.s_addr == INADDR_ANY)
        return;
    (void)::bind(s, reinterpret_cast<sockaddr*>(&me), sizeof me);
}

} // namespace

std::unique_ptr<Link> ConnectPlatform(const std::string& host, int port) {
    EnsureWinsock();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return nullptr;
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    for (addrinfo* a = found; a; a = a->ai_next) {
        UniqueSocket s(::socket(a->ai_family, a->ai_socktype, a->ai_protocol));
        if (!s) continue;
        BindToListenAddress(s.get());
        u_long nonBlocking = 1;
        ::ioctlsocket(s.get(), FIONBIO, &nonBlocking);
        const int r = ::connect(s.get(), a->ai_addr, static_cast<int>(a->ai_addrlen));
        if (r != 0 && ::WSAGetLastError() != WSAEWOULDBLOCK) continue;
        if (r != 0) {
            fd_set w, e;
            FD_ZERO(&w);
            FD_ZERO(&e);
            FD_SET(s.get(), &w);
            FD_SET(s.get(), &e);
            timeval tv{kConnectMs / 1000, (kConnectMs % 1000) * 1000};
            if (::select(0, nullptr, &w, &e, &tv) <= 0 || FD_ISSET(s.get(), &e) || !FD_ISSET(s.get(), &w))
                continue;
            int err = 0;
            int len = sizeof err;
            if (::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) != 0 ||
                err != 0)
                continue;
        }
        u_long blocking = 0;
        ::ioctlsocket(s.get(), FIONBIO, &blocking);
        const DWORD t = kTransferMs;
        ::setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
        ::setsockopt(s.get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
        return std::make_unique<WinsockLink>(std::move(s));
    }
    return nullptr;
}

} // namespace regids
