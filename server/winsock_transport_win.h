// A blocking Winsock connection as the peer session's Transport.
#pragma once

#include "core/util/handle_win.h"
#include "server/peer_session.h"

#include <mutex>

namespace zulserver {

// Under Wine every socket call is a round trip to the wineserver, so the
// transport makes as few as it can: the receive and send time-outs ride on
// the socket (set when they change, not before each call), the buffer
// options are set only when their values change, and the peer's address is
// the one the accept gave.
class WinsockTransport final : public peer::Transport {
  public:
    explicit WinsockTransport(UniqueSocket s, std::string peer_address = {})
        : s_(std::move(s)), peer_address_(std::move(peer_address)) {}
    Wait WaitReadable(peer::Millis timeout) override;
    Wait WaitWritable(peer::Millis timeout) override;
    long Recv(std::uint8_t* buf, std::size_t n) override;
    bool SendAll(std::span<const std::uint8_t> data) override;
    long RecvWithin(std::uint8_t* buf, std::size_t n, peer::Millis timeout) override;
    bool SendWithin(std::span<const std::uint8_t> data, peer::Millis timeout) override;
    std::size_t Pending() override;
    bool SetSendBuffer(int bytes) override;
    bool SetOobInline(bool on) override;
    std::string PeerAddress() override;
    // Ends any blocking call of the connection's thread (used at shut-down);
    // any thread may call it.
    void Shutdown();
    // Shuts the connection down and closes the socket; called by the
    // connection's own thread when it is done with it.
    void Close();
    [[nodiscard]] SOCKET Handle() const { return s_.get(); }

  private:
    // Sets an int-sized socket option unless it already holds value.
    bool SetOnce(int level, int name, int value, int& current);

    std::mutex close_mu_; // Shutdown from other threads against Close
    UniqueSocket s_;
    std::string peer_address_;
    int recv_timeout_ = 0, send_timeout_ = 0; // ms; 0: none (the socket's default)
    int send_buffer_ = -1;                    // -1: not set yet
    int oob_inline_ = 0;                      // a new socket's own: urgent data apart
};

// The dotted address of an IPv4 socket address.
[[nodiscard]] std::string DottedAddress(const sockaddr_in& a);

} // namespace zulserver
