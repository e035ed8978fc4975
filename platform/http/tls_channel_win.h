// TlsChannel: a TLS client session over a connected socket, through the
// system's Schannel (SSPI). The socket stays the caller's: the channel reads
// and writes it only through the two functions it is given, so the caller's
// abort and time-out rules hold for the handshake and the records alike.
//
// The server's certificate is checked here, not by Schannel (which is told to
// leave it to us): the chain is built against the system's certificate store
// and checked with the SSL policy for the host name the caller connects to.
// A session whose check fails is never used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/http/tls_reason.h"

namespace zul::http {

struct TlsHandshakeResult {
    TlsFailure failure = TlsFailure::None;
    // The connection itself failed underneath (a Winsock code; failure is
    // then Handshake): a time-out or a reset is reported as such.
    int socketError = 0;
    std::uint32_t status = 0; // the SSPI or chain-policy status behind the failure
    [[nodiscard]] bool Ok() const { return failure == TlsFailure::None && socketError == 0; }
};

class TlsChannel {
  public:
    // RawSend sends all the bytes or fails. RawRecv: >0 bytes read, 0 the
    // peer closed, <0 failed (WSAGetLastError tells why).
    using RawSend = std::function<bool(const char* data, int n)>;
    using RawRecv = std::function<int(char* buf, int n)>;

    TlsChannel(RawSend send, RawRecv recv);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Negotiates the session with the server named host (also the name its
    // certificate must carry) and checks the certificate.
    [[nodiscard]] TlsHandshakeResult Handshake(const std::string& host);
    // Encrypts and sends all of it.
    [[nodiscard]] bool Send(const char* data, std::size_t n);
    // Decrypted bytes: >0 read, 0 the server ended the session properly
    // (close_notify), <0 failed or cut off without close_notify.
    [[nodiscard]] int Recv(char* buf, int n);
    // The last Winsock error of the socket underneath (0 when none).
    [[nodiscard]] int SocketError() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zul::http
