#include "library/net_link_rules.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>

namespace zul::library {

namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kFtp = "ftp://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool EqualsNoCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && StartsWithNoCase(text, lower);
}

} // namespace

std::string FirstFreeLinkName(const std::vector<std::string>& keys) {
    constexpr int kLast = 4999;
    const std::unordered_set<std::string> taken(keys.begin(), keys.end());
    for (int n = 1; n < kLast; ++n) {
        std::string name = "List" + std::to_string(n);
        if (!taken.count(name)) return name;
    }
    return "List" + std::to_string(kLast);
}

std::string AddressForLinkType(const std::string& address, LinkType type) {
    std::string_view rest = address;
    // A secure address stays secure as long as it stays a web address.
    const bool secure = StartsWithNoCase(rest, kHttps);
    if (secure) rest.remove_prefix(kHttps.size());
    if (StartsWithNoCase(rest, kHttp)) rest.remove_prefix(kHttp.size());
    if (StartsWithNoCase(rest, kFtp)) rest.remove_prefix(kFtp.size());
    switch (type) {
    case LinkType::Http:
        return std::string(secure ? kHttps : kHttp) + std::string(rest);
    case LinkType::Ftp:
        return std::string(kFtp) + std::string(rest);
    case LinkType::Member:
        break;
    }
    return std::string(rest);
}

LinkType LinkTypeOfAddress(const std::string& address) {
    if (StartsWithNoCase(address, kHttp) || StartsWithNoCase(address, kHttps)) return LinkType::Http;
    if (StartsWithNoCase(address, kFtp)) return LinkType::Ftp;
    return LinkType::Member;
}

bool IsStorableLinkName(const std::string& name) {
    if (name.empty() || name.front() == '[' || name.front() == ';') return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '=' || u < 0x20 || u == 0x7f;
    });
}

bool CanAddLink(const std::string& name, const std::string& address) {
    return IsStorableLinkName(name) && !address.empty() && !EqualsNoCase(address, kHttp) &&
           !EqualsNoCase(address, kHttps) && !EqualsNoCase(address, kFtp);
}

} // namespace zul::library
