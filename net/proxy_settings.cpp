#include "net/proxy_settings.h"

#include "net/netclient_options.h"
#include "net/protected_text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace proxy {
namespace {

std::string StoreOption(const std::string& key) {
    return netopt::Read("Proxy", key);
}

void AddEntry(QuorArrays::TIPArray<TBrowserProxySettings>& list, std::string address, std::string port) {
    auto e = std::make_unique<TBrowserProxySettings>();
    e->address = std::move(address);
    e->port = std::move(port);
    list.Add(e.release());
}

std::string Password(const OptionReader& option, const std::string& key) {
    std::string plain;
    // A protected value that cannot be turned back gives no password at all.
    if (!zul::net::RevealPassword(option(key), plain)) return {};
    return plain;
}

// The per-kind login and password, else the one pair the Options dialog writes.
void Credentials(const OptionReader& option, const char* loginKey, const char* passwordKey,
                 std::string& login, std::string& password) {
    login = option(loginKey);
    password = Password(option, passwordKey);
    if (login.empty() && password.empty()) {
        login = option("Login");
        password = Password(option, "Password");
    }
}

} // namespace

int ParsePort(const std::string& text) {
    if (text.empty()) return 0;
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+') i = 1;
    if (i == text.size()) return 0;
    long long v = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return 0;
        v = v * 10 + (text[k] - '0');
        if (v > INT_MAX) return 0;
    }
    return static_cast<int>(text[0] == '-' ? -v : v);
}

void ParseProxyServer(const std::string& text, QuorArrays::TIPArray<TBrowserProxySettings>& list) {
    list.Clear(true);
    if (text.empty()) {
        for (int i = 0; i < 3; ++i)
            AddEntry(list, {}, {});
        return;
    }
    if (text.find('=') == std::string::npos) {
        // One proxy for everything: "host:port".
        const auto colon = text.find(':');
        std::string address, port;
        if (colon == std::string::npos)
            port = text;
        else {
            address = text.substr(0, colon);
            port = text.substr(colon + 1);
        }
        for (int i = 0; i < 3; ++i)
            AddEntry(list, address, port);
        return;
    }
    for (const char* prefix : {"http=", "ftp=", "socks="}) {
        const auto at = text.find(prefix);
        if (at == std::string::npos) {
            AddEntry(list, {}, {});
            continue;
        }
        const std::size_t start = at + std::char_traits<char>::length(prefix);
        const auto colon = text.find(':', start);
        const auto semi = text.find(';', start);
        const std::size_t addrEnd = std::min(colon, semi);
        std::string address =
            start < text.size()
                ? text.substr(start, addrEnd == std::string::npos ? std::string::npos : addrEnd - start)
                : std::string();
        std::string port;
        if (colon != std::string::npos && (semi == std::string::npos || colon < semi) &&
            colon + 1 < text.size())
            port = text.substr(colon + 1, semi == std::string::npos ? std::string::npos : semi - colon - 1);
        AddEntry(list, std::move(address), std::move(port));
    }
}

TProxySettings ReadProxySettings(unsigned char kinds, int useBrowser, const OptionReader& option,
                                 const BrowserReader& browser) {
    TProxySettings s;
    if (option("Use") != "Yes") return s;
    if (useBrowser == -1) useBrowser = option("UseBrowserSettings") == "Yes" ? 1 : 0;
    if (useBrowser != 0) {
        std::string server;
        bool enabled = false;
        QuorArrays::TIPArray<TBrowserProxySettings> list;
        const bool opened = browser && browser(server, enabled);
        ParseProxyServer(opened ? server : std::string(), list);
        s.Use = opened && enabled;
        if (s.Use) {
            s.HTTPAddress = list[0]->address;
            s.HTTPPort = ParsePort(list[0]->port);
            s.FTPAddress = list[1]->address;
            s.FTPPort = ParsePort(list[1]->port);
            s.SocksAddress = list[2]->address;
            s.SocksPort = ParsePort(list[2]->port);
        }
        return s;
    }
    s.Use = true;
    if (kinds & kProxyFTP) {
        s.FTPAddress = option("FTPAddress");
        s.FTPType = ParsePort(option("FTPType")) + 1;
        s.FTPPort = ParsePort(option("FTPPort"));
        Credentials(option, "FTPLogin", "FTPPassword", s.FTPLogin, s.FTPPassword);
    }
    if (kinds & kProxyHTTP) {
        s.HTTPAddress = option("HTTPAddress");
        s.HTTPPort = ParsePort(option("HTTPPort"));
        Credentials(option, "HttpLogin", "HttpPassword", s.HTTPLogin, s.HTTPPassword);
    }
    if (kinds & kProxySocks) {
        s.SocksAddress = option("SocksAddress");
        s.SocksPort = ParsePort(option("SocksPort"));
        Credentials(option, "SocksLogin", "SocksPassword", s.SocksLogin, s.SocksPassword);
    }
    return s;
}

} // namespace proxy

TProxySettings::TProxySettings(unsigned char kinds, int useBrowser)
    : TProxySettings(
          proxy::ReadProxySettings(kinds, useBrowser, proxy::StoreOption, proxy::ReadSystemBrowserProxy)) {}

bool ReadBrowserProxySettings(QuorArrays::TIPArray<TBrowserProxySettings>& list) {
    std::string server;
    bool enabled = false;
    if (!proxy::ReadSystemBrowserProxy(server, enabled)) {
        proxy::ParseProxyServer({}, list);
        return false;
    }
    proxy::ParseProxyServer(server, list);
    return enabled;
}

zul::net::TInternetClientOptions GetInternetClientOptions(int useBrowser) {
    zul::net::TInternetClientOptions o;
    const TProxySettings p(kProxyFTP | kProxyHTTP, useBrowser);
    if (!p.Use) return o;
    o.FtpProxyAddress = p.FTPAddress;
    o.FtpProxyType = static_cast<std::uint8_t>(p.FTPType);
    o.FtpProxyPort = p.FTPPort;
    o.FtpProxyLogin = p.FTPLogin;
    o.FtpProxyPassword = p.FTPPassword;
    o.HttpProxyAddress = p.HTTPAddress;
    o.HttpProxyPort = p.HTTPPort;
    o.HttpProxyLogin = p.HTTPLogin;
    o.HttpProxyPassword = p.HTTPPassword;
    return o;
}

zul::net::TICheckContentTypeThreadParams GetCheckContentTypeParams(int useBrowser) {
    zul::net::TICheckContentTypeThreadParams o;
    const TProxySettings p(kProxyHTTP, useBrowser);
    if (!p.Use) return o;
    o.ProxyHost = p.HTTPAddress;
    o.ProxyPort = p.HTTPPort;
    return o;
}
