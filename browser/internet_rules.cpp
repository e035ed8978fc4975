#include "browser/internet_rules.h"

#include <algorithm>

namespace zul::browser {

namespace {

bool SafeName(const std::string& name) {
    if (name.empty() || name.size() > kMaxEntryName) return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '/' || c == 0x7f; });
}

} // namespace

bool ListingEntry(const std::string& line, const std::string& mask, zul::net::IFILEDATA& entry) {
    entry = {};
    if (!zul::net::ParseListingRecord(line, entry) || !SafeName(entry.Name)) return false;
    if (entry.Name == "." || entry.Name == "..") return false;
    if (entry.Kind == 1) {
        entry.Name += '/';
        return true;
    }
    return zul::net::MatchesFileFilter(entry.Name, mask);
}

bool ShowProbedEntry(bool page, const std::string& contentType, const std::string& mask) {
    if (page) return true;
    if (contentType.empty()) return false;
    std::string test = "a." + contentType;
    std::replace(test.begin(), test.end(), '/', '-');
    return zul::net::MatchesFileFilter(test, mask);
}

std::vector<FilterItem> FilterItems(const std::string& filter) {
    std::vector<FilterItem> out;
    std::string rest = filter;
    for (std::size_t bar = rest.find('|'); bar != std::string::npos; bar = rest.find('|')) {
        FilterItem item;
        item.name = rest.substr(0, bar);
        rest = rest.substr(bar + 1);
        const std::size_t next = rest.find('|');
        item.mask = rest.substr(0, next);
        rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
        item.name.erase(0, item.name.find_first_not_of(' '));
        out.push_back(std::move(item));
    }
    return out;
}

ComboText ComboTextOf(const std::string& url) {
    const std::string scheme = zul::net::GetURLProtocol(url);
    if (scheme == "http://") return {url.substr(7), kBarHttp};
    if (scheme == "ftp://") return {url.substr(6), kBarFtp};
    // The drop-down has no https: the box keeps the scheme, under http's entry.
    if (scheme == zul::net::kSecureHttp) return {url, kBarHttp};
    return {url, -1};
}

void UpdateAddressHistory(std::vector<std::string>& history, const std::string& url, int protocol,
                          const std::string& boxText) {
    const std::string scheme = zul::net::GetURLProtocol(url);
    std::string address = url;
    if (scheme != "http://" && scheme != "ftp://" && scheme != zul::net::kSecureHttp)
        address = (protocol == kBarHttp ? "http://" : "ftp://") + boxText;
    history.erase(std::remove(history.begin(), history.end(), address), history.end());
    history.insert(history.begin(), address);
    if (history.size() > 10) history.resize(10);
}

Exploration ExploreTarget(const std::string& url, int protocol) {
    const std::string scheme = zul::net::GetURLProtocol(url);
    Exploration e;
    if (scheme == "http://") {
        e = {false, url, url.substr(7), kBarHttp};
    } else if (scheme == zul::net::kSecureHttp) {
        e = {false, url, url, kBarHttp};
    } else if (scheme == "ftp://") {
        std::string u = url;
        if (u.empty() || u.back() != '/') u += '/';
        e = {true, u, u.substr(6), kBarFtp};
    } else if (protocol == kBarHttp) {
        e = {false, "http://" + url, url, kBarHttp};
    } else {
        std::string shown = url;
        if (shown.empty() || shown.back() != '/') shown += '/';
        e = {true, "ftp://" + shown, shown, kBarFtp};
    }
    return e;
}

std::string ChangeDirTarget(const std::string& target, int lastProtocol, const std::string& addressText) {
    if (!zul::net::GetURLProtocol(target).empty()) return target;
    // The box may still hold a scheme typed with the address; shown as the bar
    // shows it, it has none.
    const std::string shown = ComboTextOf(addressText).text;
    // A secure address is shown whole and its folders stay secure.
    const bool secure = zul::net::GetURLProtocol(shown) == zul::net::kSecureHttp;
    const std::string prefix =
        secure ? std::string(zul::net::kSecureHttp) : zul::net::ProtocolToPrefix(lastProtocol);
    const std::string asHttp = secure ? shown : "http://" + shown;
    if (!target.empty() && target[0] == '/') return prefix + zul::net::GetURLHost(asHttp) + target;
    return prefix + zul::net::GetURLHost(asHttp) + zul::net::GetURLDirPath(asHttp) + target;
}

} // namespace zul::browser
