// Proxy settings of every network client: from Options.ini [Proxy], or, when the
// user chose so, from the web browser's settings in the registry. A caller asks
// for the kinds it needs (bit 1 FTP, 2 HTTP, 4 SOCKS) and gets a record by value.
//
// Passwords are stored protected per user (the form Net.inf's share passwords
// use); a plain value from an older file is the password itself.
#pragma once

#include "core/util/qarrays.h"
#include "net/transfer_params.h"

#include <cstdint>
#include <functional>
#include <string>

// One proxy entry of the browser's settings: the host and the port digits as
// the registry holds them.
struct TBrowserProxySettings {
    std::string address;
    std::string port;
};

// Replaces the list's contents by exactly three entries, [0] HTTP, [1] FTP,
// [2] SOCKS; answers whether the browser has its proxy switched on.
bool ReadBrowserProxySettings(QuorArrays::TIPArray<TBrowserProxySettings>& list);

enum : unsigned char { kProxyFTP = 1, kProxyHTTP = 2, kProxySocks = 4 };

class TProxySettings {
  public:
    // useBrowser: -1 follows [Proxy] "UseBrowserSettings", 0 the program's own
    // keys, anything else the browser's settings.
    explicit TProxySettings(unsigned char kinds, int useBrowser = -1);
    TProxySettings() = default;

    bool Use = false;
    std::string FTPAddress;
    int FTPType = 0; // 1..5: the stored "FTPType" + 1
    int FTPPort = 0;
    std::string FTPLogin, FTPPassword;
    std::string HTTPAddress;
    int HTTPPort = 0;
    std::string HTTPLogin, HTTPPassword;
    std::string SocksAddress;
    int SocksPort = 0;
    std::string SocksLogin, SocksPassword;
};

// The proxies a web or FTP client of the program uses (useBrowser as for
// TProxySettings): all empty when the proxies are off.
[[nodiscard]] zul::net::TInternetClientOptions GetInternetClientOptions(int useBrowser);
// The options of a content-type probe (useBrowser as for TProxySettings):
// port 80, a 90 s bound, and the HTTP proxy when the proxies are on.
[[nodiscard]] zul::net::TICheckContentTypeThreadParams GetCheckContentTypeParams(int useBrowser);

namespace proxy {

// The value of [Proxy] key (empty when missing).
using OptionReader = std::function<std::string(const std::string& key)>;
// The browser's "ProxyServer" text and "ProxyEnable" state; false when the
// settings key cannot be opened.
using BrowserReader = std::function<bool(std::string& proxyServer, bool& enabled)>;

// The record as the constructor builds it, from the given sources.
[[nodiscard]] TProxySettings ReadProxySettings(unsigned char kinds, int useBrowser,
                                               const OptionReader& option, const BrowserReader& browser);
// The three browser entries a "ProxyServer" text stands for.
void ParseProxyServer(const std::string& text, QuorArrays::TIPArray<TBrowserProxySettings>& list);
// A whole decimal number (optional sign); anything else is 0.
[[nodiscard]] int ParsePort(const std::string& text);

// The platform's browser settings (the registry on Win32).
[[nodiscard]] bool ReadSystemBrowserProxy(std::string& proxyServer, bool& enabled);

} // namespace proxy
