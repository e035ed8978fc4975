// TIUniSocket: the client connection to another user's server (TCP 2332) and
// to name servers, directly or through a SOCKS5 proxy. Two primitives carry the
// whole peer protocol: send exactly n bytes and receive exactly n bytes. Both
// show progress in the status tree's busy indicator, give up after 60 s without
// progress, and throw TTerminateThrow when another thread sets the stop flag.
//
// The connect runs on a registered thread of its own (TRunSocketOpen) while
// the caller polls every 10 ms, so a stop request also ends a connect that the
// system would keep waiting on.
//
// Who owns what: the socket, its host, proxy mark and idle limit belong to the
// thread that connects and transfers; the stop, connected and suspended flags
// and the status trees are atomics that the owner's thread sets while the
// transfer runs; the connect thread shares only a state record with the
// caller (held by both, guarded by its own mutex), so a caller that stopped
// waiting leaves nothing the thread could write into.
#pragma once

#include "core/util/handle_win.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/peer_read.h"

class TPListTree;

namespace zul::net {

// Thrown by the peer socket's waits when the stop flag is set.
struct TTerminateThrow {
    std::int32_t code = 0;
};

// The SOCKS part of the proxy settings.
struct SocksSettings {
    bool use = false; // a proxy is to be used at all
    std::string address;
    int port = 0;
    std::string login;
    std::string password;
};

// Where the socket reads its proxy settings: by default the SOCKS part of the
// program's proxy settings (Options.ini [Proxy] or the browser's); tests
// install their own.
using SocksSettingsSource = std::function<SocksSettings()>;
void SetSocksSettingsSource(SocksSettingsSource source); // empty: back to the default
[[nodiscard]] SocksSettings CurrentSocksSettings();
[[nodiscard]] SocksSettings ReadSocksOptions();

struct RunSocketOpenState;

class TIUniSocket : public PeerChannel {
  public:
    static constexpr std::chrono::milliseconds kIdleLimit{60000};

    explicit TIUniSocket(TPListTree* statusTree);
    ~TIUniSocket() override;
    TIUniSocket(const TIUniSocket&) = delete;
    TIUniSocket& operator=(const TIUniSocket&) = delete;

    // true when connected (through the proxy: when the proxy opened the path).
    // A socket that is already connected answers false and stays as it is.
    [[nodiscard]] bool Connect(const std::string& host, void* owner, int port);
    void Disconnect();
    // n when all bytes went, -1 on failure; TTerminateThrow on a stop request.
    [[nodiscard]] int SendBuffer(const void* data, int n) override;
    [[nodiscard]] int ReceiveBuffer(void* data, int n) override;
    [[nodiscard]] int GetReceiveLength();
    void SetStop(bool stop) { stop_ = stop; }
    [[nodiscard]] bool StopRequested() const { return stop_; }
    void SuspendStatus() {
        suspended_ = true;
        statusTree_ = nullptr;
    }
    void ResumeStatus() {
        suspended_ = false;
        statusTree_ = savedStatusTree_.load();
    }
    // The tree that shows the socket's status from now on (may be null).
    void SetPListTree(TPListTree* tree) {
        savedStatusTree_ = tree;
        if (!suspended_) statusTree_ = tree;
    }

    [[nodiscard]] bool IsConnected() const { return connected_; }
    [[nodiscard]] int ViaProxy() const { return viaProxy_; }
    [[nodiscard]] const std::string& Host() const { return host_; }
    [[nodiscard]] void* Owner() const { return owner_; }
    [[nodiscard]] UINT_PTR Handle() const { return socket_.get(); }

    // How long a transfer may go without progress (60 s; shorter in tests).
    void SetIdleLimit(std::chrono::milliseconds limit) { idleLimit_ = limit; }

  private:
    bool OpenConnection(const std::string& host, int port);
    bool Socks5Handshake(const SocksSettings& proxy, const std::string& host, int port);
    int Transfer(bool sending, std::uint8_t* data, int n, bool withStatus, int pollMs);
    void Throw();

    std::atomic<bool> connected_{false};
    std::atomic<bool> stop_{false};
    std::string host_;
    void* owner_ = nullptr;
    UniqueSocket socket_;
    // Set by the owner's thread while the socket's thread may be reading them.
    std::atomic<TPListTree*> statusTree_;
    std::atomic<TPListTree*> savedStatusTree_;
    std::atomic<bool> suspended_{false};
    int viaProxy_ = 0;
    std::chrono::milliseconds idleLimit_ = kIdleLimit;
};

} // namespace zul::net
