// A blocking Winsock connection as the peer session's Transport.
#pragma once

#include "core/util/handle_win.h"
#include "server/peer_session.h"

#include <memory>
#include <mutex>

namespace zulserver {

// Under Wine every socket call is a round trip to the wineserver, so the
// transport makes as few as it can. The receive side is buffered: one
// overlapped receive at a time fills the connection's own inbox, and the reads
// take from it, so a request arrives with one receive however many fields it
// has, and asking whether bytes wait (once per file block) reads the receive's
// state in memory instead of asking the system. The send time-out rides on the
// socket (set when it changes, not before each send), the buffer options are
// set only when their values change, and the peer's address is the one the
// accept gave.
//
// Who owns what: the inbox and its receive belong to the connection's thread,
// the only one that reads; other threads only call Shutdown.
class WinsockTransport final : public peer::Transport {
  public:
    explicit WinsockTransport(UniqueSocket s, std::string peer_address = {});
    ~WinsockTransport() override;
    WinsockTransport(const WinsockTransport&) = delete;
    WinsockTransport& operator=(const WinsockTransport&) = delete;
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
    // Shuts the connection down, waits for the receive in flight to finish and
    // closes the socket; called by the connection's own thread when it is done
    // with it.
    void Close();
    [[nodiscard]] SOCKET Handle() const { return s_.get(); }

  private:
    struct Inbox;
    enum class Input { kOpen, kClosed, kFailed };

    // Sets an int-sized socket option unless it already holds value.
    bool SetOnce(int level, int name, int value, int& current);
    // Starts a receive into the inbox unless one runs, the inbox is full or
    // the input has ended.
    void Arm();
    // Takes the bytes of a finished receive; true when one had finished.
    bool Harvest();
    // Waits until bytes are buffered or the input has ended: kReady, or
    // kTimeout when timeout passed first.
    Wait AwaitInput(DWORD timeout_ms);
    [[nodiscard]] std::size_t Buffered() const;
    long Take(std::uint8_t* buf, std::size_t n);
    // A finished receive (or the input's end) after the buffered bytes.
    long AfterWait(Wait w, std::uint8_t* buf, std::size_t n);

    std::mutex close_mu_; // Shutdown from other threads against Close
    UniqueSocket s_;
    std::string peer_address_;
    std::unique_ptr<Inbox> inbox_;
    Input input_ = Input::kOpen;
    DWORD recv_bound_ = INFINITE; // ms; the last bound a timed receive gave
    int send_timeout_ = 0;        // ms; 0: none (the socket's default)
    int send_buffer_ = -1;        // -1: not set yet
    int oob_inline_ = 0;          // a new socket's own: urgent data apart
};

// The dotted address of an IPv4 socket address.
[[nodiscard]] std::string DottedAddress(const sockaddr_in& a);

} // namespace zulserver
