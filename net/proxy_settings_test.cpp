#include "net/proxy_settings.h"

#include "net/netclient_options.h"
#include "net/protected_text.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Browser {
    bool opens = true;
    std::string server;
    bool enabled = true;
};

TProxySettings Read(const std::map<std::string, std::string>& opts, unsigned char kinds, int useBrowser,
                    const Browser& b = {}) {
    auto option = [&](const std::string& k) {
        auto it = opts.find(k);
        return it == opts.end() ? std::string() : it->second;
    };
    auto browser = [&](std::string& s, bool& on) {
        s = b.server;
        on = b.enabled;
        return b.opens;
    };
    return proxy::ReadProxySettings(kinds, useBrowser, option, browser);
}

struct ServerCase {
    const char* text;
    const char* http[2];
    const char* ftp[2];
    const char* socks[2];
};

TEST(ProxySettings, BrowserProxyServerTexts) {
    const ServerCase cases[] = {
        {"proxy:8080", {"proxy", "8080"}, {"proxy", "8080"}, {"proxy", "8080"}},
        {"8080", {"", "8080"}, {"", "8080"}, {"", "8080"}},
        {"", {"", ""}, {"", ""}, {"", ""}},
        {"http=h1:80;ftp=h2:21", {"h1", "80"}, {"h2", "21"}, {"", ""}},
        // The colon after the HTTP prefix lies behind the next semicolon: no port.
        {"http=h1;ftp=h2:21", {"h1", ""}, {"h2", "21"}, {"", ""}},
        {"socks=h3:1080", {"", ""}, {"", ""}, {"h3", "1080"}},
        {"ftp=h2:21;http=h1:3128;socks=h3:1080;", {"h1", "3128"}, {"h2", "21"}, {"h3", "1080"}},
        // Letter case of the prefixes counts; a prefix at the very end gives empty fields.
        {"HTTP=h1:80;socks=", {"", ""}, {"", ""}, {"", ""}},
        {"http=h1:", {"h1", ""}, {"", ""}, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QuorArrays::TIPArray<TBrowserProxySettings> list;
        list.Add(new TBrowserProxySettings{"stale", "1"});
        proxy::ParseProxyServer(c.text, list);
        ASSERT_EQ(list.GetCount(), 3);
        const char* const* want[] = {c.http, c.ftp, c.socks};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list[i]->address, want[i][0]) << i;
            EXPECT_EQ(list[i]->port, want[i][1]) << i;
        }
    }
}

TEST(ProxySettings, OwnKeysOnlyForTheKindsAsked) {
    const std::map<std::string, std::string> opts = {
        {"Use", "Yes"},          {"FTPAddress", "ftpproxy"}, {"FTPPort", "2121"},    {"FTPType", "3"},
        {"FTPLogin", "fl"},      {"FTPPassword", "fp"},      {"HTTPAddress", "web"}, {"HTTPPort", "3128"},
        {"SocksAddress", "sox"}, {"SocksPort", "x1080"},     {"Login", "one"},       {"Password", "secret"}};
    const TProxySettings http = Read(opts, kProxyHTTP, -1);
    EXPECT_TRUE(http.Use);
    EXPECT_EQ(http.HTTPAddress, "web");
    EXPECT_EQ(http.HTTPPort, 3128);
    // Nothing writes the per-kind HTTP keys: the dialog's one login applies.
    EXPECT_EQ(http.HTTPLogin, "one");
    EXPECT_EQ(http.HTTPPassword, "secret");
    EXPECT_EQ(http.FTPAddress, "");
    EXPECT_EQ(http.FTPType, 0);
    EXPECT_EQ(http.SocksAddress, "");

    const TProxySettings all = Read(opts, kProxyFTP | kProxyHTTP | kProxySocks, 0);
    EXPECT_EQ(all.FTPAddress, "ftpproxy");
    EXPECT_EQ(all.FTPPort, 2121);
    EXPECT_EQ(all.FTPType, 4);
    EXPECT_EQ(all.FTPLogin, "fl");
    EXPECT_EQ(all.FTPPassword, "fp");
    EXPECT_EQ(all.SocksAddress, "sox");
    EXPECT_EQ(all.SocksPort, 0); // not a number
    EXPECT_EQ(all.SocksLogin, "one");

    auto noType = opts;
    noType.erase("FTPType");
    EXPECT_EQ(Read(noType, kProxyFTP, 0).FTPType, 1);
}

TEST(ProxySettings, UseAndBrowserChoice) {
    const Browser browser{true, "http=bh:8000;ftp=bf:2100;socks=bs:1081", true};
    // "Use" off: nothing, whatever the browser choice says.
    for (const char* use : {"No", "", "yes"}) {
        const TProxySettings s =
            Read({{"Use", use}, {"UseBrowserSettings", "Yes"}, {"HTTPAddress", "web"}}, 7, -1, browser);
        EXPECT_FALSE(s.Use) << use;
        EXPECT_EQ(s.HTTPAddress, "");
        EXPECT_EQ(s.HTTPPort, 0);
    }
    // Browser branch: addresses and ports of all three, no logins, whatever kinds were asked.
    const std::map<std::string, std::string> viaBrowser = {
        {"Use", "Yes"}, {"UseBrowserSettings", "Yes"}, {"HTTPAddress", "web"}, {"Login", "one"}};
    const TProxySettings b = Read(viaBrowser, kProxyHTTP, -1, browser);
    EXPECT_TRUE(b.Use);
    EXPECT_EQ(b.HTTPAddress, "bh");
    EXPECT_EQ(b.HTTPPort, 8000);
    EXPECT_EQ(b.FTPAddress, "bf");
    EXPECT_EQ(b.FTPPort, 2100);
    EXPECT_EQ(b.SocksAddress, "bs");
    EXPECT_EQ(b.SocksPort, 1081);
    EXPECT_EQ(b.HTTPLogin, "");
    EXPECT_EQ(b.FTPType, 0);
    // The browser's proxy switched off, or its key missing: no proxy.
    EXPECT_FALSE(Read(viaBrowser, kProxyHTTP, -1, {true, "bh:1", false}).Use);
    EXPECT_FALSE(Read(viaBrowser, kProxyHTTP, -1, {false, "bh:1", true}).Use);
    // An explicit choice overrides the option in both directions.
    EXPECT_EQ(Read(viaBrowser, kProxyHTTP, 0, browser).HTTPAddress, "web");
    EXPECT_EQ(Read({{"Use", "Yes"}, {"HTTPAddress", "web"}}, kProxyHTTP, 1, browser).HTTPAddress, "bh");
    // "UseBrowserSettings" missing: the program's own keys.
    EXPECT_EQ(Read({{"Use", "Yes"}, {"HTTPAddress", "web"}}, kProxyHTTP, -1, browser).HTTPAddress, "web");
}

TEST(ProxySettings, ProtectedPasswords) {
    // A protected value the platform can turn back is read in the clear; one it
    // cannot is no password at all, never the stored text.
    auto& h = zul::net::Protection();
    const auto saved = h;
    h.protect = [](const std::string& p, std::string& b) {
        b = "x" + p;
        return true;
    };
    h.unprotect = [](const std::string& b, std::string& p) {
        if (b.empty() || b[0] != 'x') return false;
        p = b.substr(1);
        return true;
    };
    std::string stored;
    ASSERT_TRUE(zul::net::ProtectPassword("pw1", stored));
    ASSERT_NE(stored, "pw1");
    EXPECT_EQ(
        Read({{"Use", "Yes"}, {"HttpLogin", "u"}, {"HttpPassword", stored}}, kProxyHTTP, 0).HTTPPassword,
        "pw1");
    EXPECT_EQ(
        Read({{"Use", "Yes"}, {"HttpLogin", "u"}, {"HttpPassword", "plain"}}, kProxyHTTP, 0).HTTPPassword,
        "plain");
    const std::string broken = "dpapi:" + zul::net::Base64Encode("not ours");
    EXPECT_EQ(
        Read({{"Use", "Yes"}, {"HttpLogin", "u"}, {"HttpPassword", broken}}, kProxyHTTP, 0).HTTPPassword, "");
    h = saved;
}

// The two getters read Options.ini [Proxy] through the network clients' reader.
class ClientOptions : public ::testing::Test {
  protected:
    void Use(std::map<std::string, std::string> keys) {
        netopt::SetReader([keys = std::move(keys)](const std::string& section, const std::string& key) {
            if (section != "Proxy") return std::string();
            auto it = keys.find(key);
            return it == keys.end() ? std::string() : it->second;
        });
    }
    void TearDown() override { netopt::SetReader(nullptr); }

    const std::map<std::string, std::string> filled_ = {
        {"FTPAddress", "fp"},   {"FTPPort", "2121"},    {"FTPType", "0"},     {"FTPLogin", "fl"},
        {"FTPPassword", "fw"},  {"HTTPAddress", "hp"},  {"HTTPPort", "8080"}, {"HttpLogin", "hl"},
        {"HttpPassword", "hw"}, {"SocksAddress", "sp"}, {"SocksPort", "1080"}};
};

TEST_F(ClientOptions, NothingFilledWhileTheProxiesAreOff) {
    auto keys = filled_;
    keys["Use"] = "No";
    Use(keys);
    for (int useBrowser : {-1, 0, 1}) {
        const auto o = GetInternetClientOptions(useBrowser);
        EXPECT_EQ(o.HttpProxyAddress, "") << useBrowser;
        EXPECT_EQ(o.HttpProxyPort, 0);
        EXPECT_EQ(o.FtpProxyAddress, "");
        EXPECT_EQ(o.FtpProxyType, 0);
        const auto p = GetCheckContentTypeParams(useBrowser);
        EXPECT_EQ(p.ProxyHost, "") << useBrowser;
        EXPECT_EQ(p.ProxyPort, 0);
        EXPECT_EQ(p.Port, 80);
        EXPECT_EQ(p.TimeOut, 90000);
    }
}

TEST_F(ClientOptions, ProxiesCopiedWhenInUse) {
    auto keys = filled_;
    keys["Use"] = "Yes";
    Use(keys);
    const auto o = GetInternetClientOptions(0);
    EXPECT_EQ(o.FtpProxyAddress, "fp");
    EXPECT_EQ(o.FtpProxyPort, 2121);
    EXPECT_EQ(o.FtpProxyType, 1) << "the stored FTPType plus 1";
    EXPECT_EQ(o.FtpProxyLogin, "fl");
    EXPECT_EQ(o.FtpProxyPassword, "fw");
    EXPECT_EQ(o.HttpProxyAddress, "hp");
    EXPECT_EQ(o.HttpProxyPort, 8080);
    EXPECT_EQ(o.HttpProxyLogin, "hl");
    EXPECT_EQ(o.HttpProxyPassword, "hw");

    const auto p = GetCheckContentTypeParams(0);
    EXPECT_EQ(p.ProxyHost, "hp");
    EXPECT_EQ(p.ProxyPort, 8080);
    EXPECT_EQ(p.Port, 80);
    EXPECT_EQ(p.TimeOut, 90000);
    EXPECT_EQ(p.ProxyUserName, "") << "the probe's record carries no proxy login";

    // A copy is a record of its own.
    auto copy = p;
    copy.ProxyHost = "other";
    EXPECT_EQ(p.ProxyHost, "hp");

    // With the browser's settings chosen and no browser to read: no proxy.
    EXPECT_EQ(GetCheckContentTypeParams(1).ProxyHost, "");
    EXPECT_EQ(GetInternetClientOptions(1).HttpProxyAddress, "");
}

TEST(ProtectedText, Base64RoundTripsEveryLength) {
    std::string bytes;
    for (int n = 0; n < 40; ++n) {
        std::string back;
        ASSERT_TRUE(zul::net::Base64Decode(zul::net::Base64Encode(bytes), back));
        EXPECT_EQ(back, bytes);
        bytes.push_back(static_cast<char>(n * 37 + 200));
    }
    std::string out;
    EXPECT_FALSE(zul::net::Base64Decode("abc", out));
    EXPECT_FALSE(zul::net::Base64Decode("ab!=", out));
}

} // namespace
