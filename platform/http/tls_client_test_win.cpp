// The HTTP client over TLS (the system's Schannel under Wine) against nginx on
// loopback with certificates of a test CA made at the fixture's start, the CA
// trusted in the prefix while the test runs: pages and a large body arrive
// whole, a range goes on where asked; certificates the check refuses fail with
// their reason and no request ever goes out; redirects cross between http and
// https within the bound; a proxy is passed by a tunnel that keeps its login to
// itself.
#include <winsock2.h> // before windows.h

#include "platform/http/http_client_win.h"
#include "testkit/files.h"
#include "testkit/tls_servers_win.h"
#include "testkit/trusted_root_win.h"
#include "testkit/wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace zul::http;
namespace tls = zul::testkit::tls;

namespace {

// Trusted before the first secure connection of the process: a process reads
// the roots when it first checks a chain.
zul::testkit::TrustedRoot& Root() {
    static zul::testkit::TrustedRoot root(tls::CaFile());
    return root;
}

class TlsClient : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Root().Trusted()); }
};

struct Fetch {
    std::string body;
    int status = 0;
    int error = 0; // the exception's number, 0 when none
    std::string what;
    std::string location;
    bool complete = false;
};

Fetch Get(const std::string& url, const std::function<void(THttpCli&)>& setUp = {}) {
    THttpCli cli;
    cli.URL = url;
    cli.Agent = "ZULPlayer/1.8 WireLib/1.42";
    cli.TimeOutMs = 30000;
    Fetch f;
    cli.OnDocData = [&](const char* p, size_t n) { f.body.append(p, n); };
    if (setUp) setUp(cli);
    try {
        cli.Get();
    } catch (const THttpException& e) {
        f.error = e.StatusCode;
        f.what = e.what();
    }
    f.status = cli.StatusCode();
    f.location = cli.Location();
    f.complete = cli.BodyComplete();
    return f;
}

} // namespace

TEST_F(TlsClient, PagesLargeBodiesAndRangesArriveWhole) {
    Fetch page = Get(tls::Url("good", "/index.html"));
    EXPECT_EQ(page.error, 0) << page.what;
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.complete);
    EXPECT_EQ(page.body, zul::testkit::ReadAll(tls::StateDir() / "www" / "index.html"));

    // Many records, read in pieces of every size the socket hands out.
    const std::string big = zul::testkit::ReadAll(tls::StateDir() / "www" / "big.bin");
    ASSERT_EQ(big.size(), 3000000u);
    Fetch whole = Get(tls::Url("good", "/big.bin"));
    EXPECT_EQ(whole.error, 0) << whole.what;
    EXPECT_TRUE(whole.complete);
    EXPECT_TRUE(whole.body == big) << "got " << whole.body.size() << " bytes";

    Fetch tail = Get(tls::Url("good", "/big.bin"), [](THttpCli& c) { c.ContentRangeBegin = "2999000"; });
    EXPECT_EQ(tail.status, 206);
    EXPECT_TRUE(tail.body == big.substr(2999000)) << "got " << tail.body.size() << " bytes";

    // A content-type probe's question.
    THttpCli head;
    head.URL = tls::Url("good", "/tone.mp3");
    head.Head();
    EXPECT_EQ(head.StatusCode(), 200);
    EXPECT_EQ(head.ContentType(), "audio/mpeg");

    // A login in the address goes inside the session.
    Fetch priv =
        Get("https://zul:secret@localhost:" + std::to_string(tls::Port("good")) + "/private/index.html");
    EXPECT_EQ(priv.status, 200) << priv.what;
    EXPECT_TRUE(tls::Logged(std::to_string(tls::Port("good")) +
                            " GET /private/index.html 200 range=\"-\" pa=\"-\" user=\"zul\""));
}

TEST_F(TlsClient, RefusedCertificatesFailWithTheirReasonAndSendNothing) {
    const struct {
        const char* server;
        TlsFailure failure;
    } cases[] = {
        {"untrusted", TlsFailure::UntrustedIssuer},
        {"wrongname", TlsFailure::NameMismatch},
        {"expired", TlsFailure::Expired},
        // A server that does not speak TLS at all.
        {"plain", TlsFailure::Handshake},
    };
    // A mark of this run in every address: the log may hold earlier runs'.
    const std::string mark =
        "refused-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    for (const auto& c : cases) {
        const std::string url =
            "https://localhost:" + std::to_string(tls::Port(c.server)) + "/index.html?" + mark;
        Fetch f = Get(url);
        EXPECT_EQ(f.error, TlsErrorNumber(c.failure)) << c.server << ": " << f.what;
        EXPECT_EQ(f.what, TlsReasonText(c.failure)) << c.server;
        EXPECT_TRUE(f.body.empty()) << c.server;
        EXPECT_TRUE(f.location.empty()) << c.server << " went on to " << f.location;
    }
    // No server saw any of these requests: the handshake ended first, and
    // nothing was tried in the clear instead. (nginx logs in order: once a
    // later request is in the log, earlier ones would be too.)
    ASSERT_EQ(Get(tls::Url("good", "/index.html?after-" + mark)).status, 200);
    ASSERT_TRUE(tls::Logged("GET /index.html?after-" + mark + " 200"));
    EXPECT_EQ(tls::AccessLog().find("?" + mark), std::string::npos) << tls::AccessLog();
}

TEST_F(TlsClient, RedirectsCrossBetweenHttpAndHttpsWithinTheBound) {
    Fetch up = Get(tls::Url("plain", "/to-secure"));
    EXPECT_EQ(up.error, 0) << up.what;
    EXPECT_EQ(up.location, tls::Url("good", "/index.html"));
    EXPECT_NE(up.body.find("<title>Secure page</title>"), std::string::npos) << up.body;

    Fetch down = Get(tls::Url("good", "/to-plain"));
    EXPECT_EQ(down.error, 0) << down.what;
    EXPECT_EQ(down.location, tls::Url("plain", "/plain.txt"));
    EXPECT_EQ(down.body, "in the clear\n");

    // http -> https -> http -> ... : followed only as far as the bound, then
    // the last answer stands.
    Fetch loop = Get(tls::Url("plain", "/loop"), [](THttpCli& c) { c.MaxRedirects = 4; });
    EXPECT_EQ(loop.status, 302);
    EXPECT_EQ(loop.location, tls::Url("plain", "/loop")); // four hops: back where it began
}

TEST_F(TlsClient, AProxyIsPassedByATunnelThatKeepsItsLogin) {
    const auto viaProxy = [](const std::string& user, const std::string& password) {
        return [=](THttpCli& c) {
            c.Proxy = "127.0.0.1";
            c.ProxyPort = std::to_string(tls::Port("proxy"));
            c.ProxyUsername = user;
            c.ProxyPassword = password;
        };
    };
    Fetch f = Get(tls::Url("good", "/index.html?tunnel"), viaProxy("zul", "secret"));
    EXPECT_EQ(f.error, 0) << f.what;
    EXPECT_EQ(f.status, 200);
    EXPECT_NE(f.body.find("<title>Secure page</title>"), std::string::npos);
    // The origin got the request through the tunnel, without the proxy's login.
    EXPECT_TRUE(
        tls::Logged(std::to_string(tls::Port("good")) + " GET /index.html?tunnel 200 range=\"-\" pa=\"-\""));
    EXPECT_TRUE(zul::testkit::WaitUntil(
        [] {
            return zul::testkit::ReadAll(tls::StateDir() / "logs" / "tinyproxy.log").find("CONNECT") !=
                   std::string::npos;
        },
        zul::testkit::Bound{10000}, "the tunnel in the proxy's log"));

    // Without the login the proxy's refusal is the answer.
    Fetch refused = Get(tls::Url("good", "/index.html?refused"), viaProxy("", ""));
    EXPECT_EQ(refused.error, 407) << refused.what;
    EXPECT_EQ(refused.status, 407);
    EXPECT_TRUE(refused.body.empty());
}
