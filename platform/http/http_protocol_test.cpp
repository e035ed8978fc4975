#include "platform/http/http_protocol.h"

#include <gtest/gtest.h>

using namespace zul::http;

TEST(HttpProtocol, UrlSplitting) {
    auto u = ParseHttpUrl("http://user:pw@Example.org:8080/a/b?q=1");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->host, "Example.org");
    EXPECT_EQ(u->port, 8080);
    EXPECT_EQ(u->path, "/a/b?q=1");
    EXPECT_EQ(u->user, "user");
    EXPECT_EQ(u->password, "pw");
    EXPECT_EQ(u->Origin(), "http://example.org:8080");
    EXPECT_EQ(ParseHttpUrl("http://h")->path, "/");
    EXPECT_EQ(ParseHttpUrl("http://h?x")->path, "/?x");
    for (const char* bad :
         {"ftp://h/x", "http://", "http://h:99999/", "http://h:x/", "http://h/a\r\nX: y", "zul://h/"})
        EXPECT_FALSE(ParseHttpUrl(bad)) << bad;
}

TEST(HttpProtocol, RedirectTargets) {
    EXPECT_EQ(ResolveLocation("http://h:81/a/b.html", "/x"), "http://h:81/x");
    EXPECT_EQ(ResolveLocation("http://h/a/b.html", "c.mp3"), "http://h/a/c.mp3");
    EXPECT_EQ(ResolveLocation("http://h/a/", "http://o/z"), "http://o/z");
    EXPECT_EQ(ResolveLocation("http://h/a/", "//o/z"), "http://o/z");
}

TEST(HttpProtocol, SecureUrlsAreTheirOwnOrigin) {
    auto u = ParseHttpUrl("HTTPS://u:p@Host.org:8443/a?b");
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->secure);
    EXPECT_EQ(u->host, "Host.org");
    EXPECT_EQ(u->port, 8443);
    EXPECT_EQ(u->path, "/a?b");
    EXPECT_EQ(u->user, "u");
    EXPECT_EQ(u->HostHeader(), "Host.org:8443");
    auto d = ParseHttpUrl("https://h");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->port, 443);
    EXPECT_EQ(d->HostHeader(), "h");
    EXPECT_EQ(d->Origin(), "https://h:443");
    // The same host and port over http is another origin: a login given for
    // one is never sent to the other.
    EXPECT_NE(ParseHttpUrl("http://h:443/")->Origin(), d->Origin());
    EXPECT_EQ(ParseHttpUrl("http://h:443/")->HostHeader(), "h:443");
    EXPECT_FALSE(ParseHttpUrl("mms://h")->secure);
    EXPECT_FALSE(ParseHttpUrl("httpx://h"));
}

TEST(HttpProtocol, RedirectsBetweenHttpAndHttps) {
    struct {
        const char *base, *location, *target;
    } cases[] = {
        {"https://h/a/b.html", "c.mp3", "https://h/a/c.mp3"},
        {"https://h:8443/a/", "/x", "https://h:8443/x"},
        {"https://h/a/", "//o/z", "https://o/z"},
        {"https://h/a/", "http://o/z", "http://o/z"},
        {"http://h/a/", "https://o/z", "https://o/z"},
        {"http://h:443/a/", "/x", "http://h:443/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveLocation(c.base, c.location), c.target) << c.base << " + " << c.location;
}

TEST(HttpProtocol, SecureRequestsAndTheProxyTunnel) {
    RequestSpec s;
    s.url = *ParseHttpUrl("https://h/f.mp3");
    std::string r = BuildRequest(s);
    EXPECT_EQ(r.rfind("GET /f.mp3 HTTP/1.1\r\nHost: h\r\n", 0), 0u) << r;

    const std::string c = BuildConnectRequest(*ParseHttpUrl("https://h:8443/x"), "ZULPlayer/1.8 WireLib/1.42",
                                              "Aladdin", "open sesame");
    EXPECT_EQ(c, "CONNECT h:8443 HTTP/1.1\r\nHost: h:8443\r\nUser-Agent: ZULPlayer/1.8 WireLib/1.42\r\n"
                 "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
    EXPECT_EQ(BuildConnectRequest(*ParseHttpUrl("https://h/"), "", "", ""),
              "CONNECT h:443 HTTP/1.1\r\nHost: h:443\r\n\r\n");
}

TEST(HttpProtocol, LoginsTakenOutOfShownAddresses) {
    struct {
        const char *in, *out;
    } cases[] = {
        {"https://user:secret@h:8443/a", "https://h:8443/a"},
        {"http://u@h/x@y", "http://h/x@y"}, // an at sign in the path stays
        {"http://h/?mail=a@b", "http://h/?mail=a@b"},
        {"ftp://a:b@h", "ftp://h"},
        {"about:blank", "about:blank"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutUserInfo(c.in), c.out) << c.in;
}

TEST(HttpProtocol, RequestCarriesRangeAgentAndCredentials) {
    RequestSpec s;
    s.url = *ParseHttpUrl("http://h:8080/f.mp3");
    s.agent = "ZULPlayer/1.8 WireLib/1.42";
    s.rangeBegin = "1234";
    s.authUser = "Aladdin";
    s.authPassword = "open sesame";
    std::string r = BuildRequest(s);
    EXPECT_EQ(r.rfind("GET /f.mp3 HTTP/1.1\r\nHost: h:8080\r\n", 0), 0u) << r;
    EXPECT_NE(r.find("User-Agent: ZULPlayer/1.8 WireLib/1.42\r\n"), std::string::npos);
    EXPECT_NE(r.find("Range: bytes=1234-\r\n"), std::string::npos);
    EXPECT_NE(r.find("Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"), std::string::npos);
    EXPECT_EQ(r.substr(r.size() - 4), "\r\n\r\n");
    s.viaProxy = true;
    s.authUser.clear();
    r = BuildRequest(s);
    EXPECT_EQ(r.rfind("GET http://h:8080/f.mp3 HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(r.find("Authorization"), std::string::npos);
}

TEST(HttpProtocol, HeadParserFedByteByByte) {
    const std::string head =
        "HTTP/1.1 206 Partial Content\r\nContent-Type: audio/mpeg\r\nContent-Length: 100\r\n"
        "Location: /next\r\n\r\nBODY";
    HeadParser p;
    size_t used = 0;
    for (size_t i = 0; i < head.size() && !p.Done(); ++i)
        used += p.Feed(&head[i], 1);
    ASSERT_TRUE(p.Done());
    EXPECT_FALSE(p.Failed());
    EXPECT_EQ(head.substr(used), "BODY");
    EXPECT_EQ(p.Head().status, 206);
    EXPECT_EQ(p.Head().contentLength, 100);
    EXPECT_EQ(p.Head().contentType, "audio/mpeg");
    EXPECT_EQ(p.Head().location, "/next");
    EXPECT_EQ(p.Head().lines.size(), 3u);

    for (const char* bad :
         {"garbage\r\n\r\n", "HTTP/1.1 abc OK\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"}) {
        HeadParser b;
        b.Feed(bad, strlen(bad));
        EXPECT_TRUE(b.Failed()) << bad;
    }
}

TEST(HttpProtocol, ChunkedBodyAcrossPieces) {
    const std::string body = "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-T: 1\r\n\r\n";
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        ChunkedDecoder d;
        std::string out;
        ASSERT_TRUE(d.Feed(body.data(), cut, out));
        ASSERT_TRUE(d.Feed(body.data() + cut, body.size() - cut, out));
        EXPECT_EQ(out, "hello world");
        EXPECT_TRUE(d.Done());
    }
    ChunkedDecoder bad;
    std::string out;
    EXPECT_FALSE(bad.Feed("zz\r\n", 4, out));
}

TEST(HttpProtocol, OnlyAnAnswerOfTheAskedRangeContinuesAFile) {
    struct Case {
        int status;
        const char* range;
        std::int64_t length, start;
        bool proven;
    };
    const Case cases[] = {
        {206, "bytes 45904-99999/100000", 54096, 45904, true},
        {206, "bytes 45904-99999/*", -1, 45904, true},
        {206, "Bytes  0-9/10", 10, 0, true},
        {200, "", 100000, 45904, false}, // the whole file
        {200, "bytes 45904-99999/100000", 54096, 45904, false},
        {206, "bytes 0-99999/100000", 100000, 45904, false}, // another range
        {206, "bytes 45000-99999/100000", 55000, 45904, false},
        {206, "bytes 45904-99999/100000", 1000, 45904, false}, // a body of another length
        {206, "", 54096, 45904, false},                        // no range at all
        {206, "bytes 45904-/100000", -1, 45904, false},
        {206, "bytes 9-3/100", -1, 9, false},
        {206, "bytes 0-99/50", -1, 0, false}, // past the total
        {206, "items 0-9/10", 10, 0, false},
        {206, "bytes 0-99999999999999999999/*", -1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zul::http::RangeAnswerProven(c.status, c.range, c.length, c.start), c.proven)
            << c.status << " " << c.range << " from " << c.start;
    const auto r = zul::http::ParseContentRange("bytes 5-9/10");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->first, 5);
    EXPECT_EQ(r->last, 9);
    EXPECT_EQ(r->total, 10);
}
