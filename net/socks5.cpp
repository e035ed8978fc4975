#include "net/socks5.h"

namespace zul::net::socks5 {

std::vector<std::uint8_t> Greeting(bool offerLogin) {
    if (offerLogin) return {kVersion, 2, kMethodNone, kMethodLogin};
    return {kVersion, 1, kMethodNone};
}

std::optional<std::vector<std::uint8_t>> LoginRequest(const std::string& user, const std::string& password) {
    if (user.size() > kMaxField || password.size() > kMaxField) return std::nullopt;
    std::vector<std::uint8_t> b;
    b.reserve(3 + user.size() + password.size());
    b.push_back(1);
    b.push_back(static_cast<std::uint8_t>(user.size()));
    b.insert(b.end(), user.begin(), user.end());
    b.push_back(static_cast<std::uint8_t>(password.size()));
    b.insert(b.end(), password.begin(), password.end());
    return b;
}

std::optional<std::vector<std::uint8_t>> ConnectRequest(const std::string& host, std::uint16_t port) {
    if (host.empty() || host.size() > kMaxField) return std::nullopt;
    std::vector<std::uint8_t> b{kVersion, 1, 0, 3, static_cast<std::uint8_t>(host.size())};
    b.insert(b.end(), host.begin(), host.end());
    b.push_back(static_cast<std::uint8_t>(port >> 8));
    b.push_back(static_cast<std::uint8_t>(port & 0xFF));
    return b;
}

std::optional<std::size_t> BoundAddressLength(std::uint8_t addressType, std::uint8_t nameLength) {
    switch (addressType) {
    case 1:
        return 4;
    case 3:
        return nameLength;
    case 4:
        return 16;
    default:
        return std::nullopt;
    }
}

} // namespace zul::net::socks5
