// The client side of a SOCKS5 proxy handshake (RFC 1928, with the user name and
// password sub-negotiation of RFC 1929) as plain bytes: what the peer socket
// sends and how it reads the proxy's answers. No sockets here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zul::net::socks5 {

inline constexpr std::uint8_t kVersion = 5;
inline constexpr std::uint8_t kMethodNone = 0x00;
inline constexpr std::uint8_t kMethodLogin = 0x02;
inline constexpr std::uint8_t kMethodRefused = 0xFF;
inline constexpr std::size_t kMaxField = 255;

// The greeting: version 5 and the methods offered. Without a login only "no
// authentication"; with one, user name and password are offered as well.
[[nodiscard]] std::vector<std::uint8_t> Greeting(bool offerLogin);

// The user name and password request: 01, length, name, length, password.
// Nothing when either is longer than one length byte can say.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> LoginRequest(const std::string& user,
                                                                    const std::string& password);

// The CONNECT request for a host name: 05 01 00 03, length, name, port (high
// byte first). Nothing for an empty name or one longer than 255 bytes.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ConnectRequest(const std::string& host,
                                                                      std::uint16_t port);

// What follows the first four bytes of a CONNECT reply before the bound port:
// the address bytes by type (01: 4, 04: 16, 03: the length byte and as many
// bytes). For type 03 the caller passes the length byte it read. Nothing for an
// unknown type.
[[nodiscard]] std::optional<std::size_t> BoundAddressLength(std::uint8_t addressType,
                                                            std::uint8_t nameLength);

} // namespace zul::net::socks5
