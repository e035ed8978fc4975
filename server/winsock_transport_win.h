// A blocking Winsock connection as the peer session's Transport.
#pragma once

#include "core/util/handle_win.h"
#include "server/peer_session.h"

namespace zulserver {

class WinsockTransport final : public peer::Transport {
  public:
    explicit WinsockTransport(UniqueSocket s) : s_(std::move(s)) {}
    Wait WaitReadable(peer::Millis timeout) override;
    Wait WaitWritable(peer::Millis timeout) override;
    long Recv(std::uint8_t* buf, std::size_t n) override;
    bool SendAll(std::span<const std::uint8_t> data) override;
    std::size_t Pending() override;
    bool SetSendBuffer(int bytes) override;
    bool SetOobInline(bool on) override;
    std::string PeerAddress() override;
    // Ends any blocking call of the connection's thread (used at shut-down).
    void Shutdown();
    [[nodiscard]] SOCKET Handle() const { return s_.get(); }

  private:
    UniqueSocket s_;
};

// The dotted address of an IPv4 socket address.
[[nodiscard]] std::string DottedAddress(const sockaddr_in& a);

} // namespace zulserver
