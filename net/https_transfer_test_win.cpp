// The download stream over https (net/testservers/tls.sh, the test CA trusted
// in the prefix while the test runs): a file arrives whole with its size and
// resume statuses, a suspended download goes on with a range, a redirect from
// http lands on the secure location, a refused certificate fails the transfer
// with its numbered reason and nothing fetched, and no status or error text
// shows a login of the address or of the proxy.
#include <gtest/gtest.h>

#include "net/test_servers_win.h"
#include "net/transfer_win.h"
#include "net/url_texts.h"
#include "platform/http/tls_reason.h"
#include "testkit/threads_win.h"
#include "testkit/tls_servers_win.h"
#include "testkit/trusted_root_win.h"

using namespace zul::net;
using namespace zul::net::testing;
using namespace zul::testkit;
namespace tls = zul::testkit::tls;

namespace {

[[maybe_unused]] const bool kRegistry = (zul::testkit::EnsureThreadRegistry(), true);

zul::testkit::TrustedRoot& Root() {
    static zul::testkit::TrustedRoot root(tls::CaFile());
    return root;
}

using Recorder = StreamRecorder;

class HttpsTransfer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Root().Trusted()); }
};

// The file the server has (random bytes the fixture made).
std::vector<unsigned char> Big() {
    const std::string bytes = ReadAll(tls::StateDir() / "www" / "big.bin");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace

TEST_F(HttpsTransfer, AFileArrivesWholeAndASuspendedOneGoesOnWithARange) {
    ScratchDir dir("https-fresh");
    {
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        s.GetFile(tls::Url("good", "/big.bin"), false);
        WaitDone(s);
        EXPECT_TRUE(s.IsTransferDone()) << rec.All();
        EXPECT_EQ(s.GetTransferResult(), 0);
        EXPECT_TRUE(Contents(s) == Big());
        EXPECT_TRUE(rec.Has(2, "Connecting to: localhost:" + std::to_string(tls::Port("good"))));
        EXPECT_TRUE(rec.Has(16, "3000000"));
        EXPECT_TRUE(rec.Has(9, "This server can resume download"));
        EXPECT_EQ(s.GetContentType(), "application/octet-stream");
        EXPECT_EQ(s.GetLocation(), tls::Url("good", "/big.bin"));
    }
    {
        TIHTTPFTPStream s("", dir.str(), "");
        s.GetFile(tls::Url("good", "/slow/big.bin"), false);
        ASSERT_TRUE(WaitUntil([&] { return s.GetLoadedSize() > 300000; }, kStepBound, "part of the file"));
        s.SuspendStream();
        const std::int64_t kept = s.GetLoadedSize();
        ASSERT_LT(kept, 3000000) << "the slow file arrived whole before the stop";
        EXPECT_EQ(s.ResumeStream(), 1);
        WaitDone(s);
        EXPECT_TRUE(s.IsTransferDone()) << s.GetTransferResult();
        EXPECT_TRUE(Contents(s) == Big());
        // Asked from the last byte kept (fetched again), over the secure connection.
        EXPECT_TRUE(tls::Logged(std::to_string(tls::Port("good")) +
                                " GET /slow/big.bin 206 range=\"bytes=" + std::to_string(kept - 1) + "-\""));
    }
}

TEST_F(HttpsTransfer, ARedirectFromHttpLandsOnTheSecureLocation) {
    ScratchDir dir("https-redirect");
    Recorder rec;
    TIHTTPFTPStream s("", dir.str(), "");
    rec.Attach(s);
    s.GetFile(tls::Url("plain", "/to-secure"), false);
    WaitDone(s);
    EXPECT_TRUE(s.IsTransferDone()) << rec.All();
    EXPECT_EQ(s.GetLocation(), tls::Url("good", "/index.html"));
    EXPECT_TRUE(rec.Has(25, "Redirected to: " + tls::Url("good", "/index.html")));
    const auto body = Contents(s);
    EXPECT_NE(std::string(body.begin(), body.end()).find("<title>Secure page</title>"), std::string::npos);
}

TEST_F(HttpsTransfer, ARefusedCertificateFailsWithItsReasonAndFetchesNothing) {
    ScratchDir dir("https-refused");
    const struct {
        const char* server;
        zul::http::TlsFailure failure;
    } cases[] = {
        {"untrusted", zul::http::TlsFailure::UntrustedIssuer},
        {"wrongname", zul::http::TlsFailure::NameMismatch},
    };
    for (const auto& c : cases) {
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        const std::string url = tls::Url(c.server, "/big.bin");
        s.GetFile(url, false);
        WaitDone(s);
        const int number = zul::http::TlsErrorNumber(c.failure);
        EXPECT_FALSE(s.IsTransferDone()) << c.server;
        EXPECT_EQ(s.GetTransferResult(), number) << c.server << "\n" << rec.All();
        ASSERT_EQ(rec.errors.size(), 1u) << rec.All();
        // The text comes from the program's error texts, by the number.
        EXPECT_EQ(rec.errors[0].second, zul::http::TlsReasonText(c.failure));
        EXPECT_TRUE(rec.Has(29, "Error!!!"));
        EXPECT_TRUE(rec.Has(13, "Done"));
        EXPECT_EQ(s.GetLoadedSize(), 0);
        EXPECT_EQ(s.GetLocation(), url) << "no other location was tried";
    }
    // The refused servers never saw a request.
    for (const char* server : {"untrusted", "wrongname"})
        EXPECT_TRUE(tls::LogOf(server).empty()) << tls::AccessLog();
}

TEST_F(HttpsTransfer, NoLoginIsShownInStatusesOrErrors) {
    ScratchDir dir("https-logins");
    const std::string login = "zul:secret@";
    for (const char* server : {"good", "untrusted"}) {
        Recorder rec;
        TIHTTPFTPStream s("", dir.str(), "");
        rec.Attach(s);
        // The proxy wants the same login: both must stay out of every text.
        s.HttpProxyAddress = "127.0.0.1";
        s.HttpProxyPort = tls::Port("proxy");
        s.HttpProxyLogin = "zul";
        s.HttpProxyPassword = "secret";
        s.GetFile("https://" + login + "localhost:" + std::to_string(tls::Port(server)) +
                      "/private/index.html",
                  false);
        WaitDone(s);
        if (std::string(server) == "good") {
            EXPECT_TRUE(s.IsTransferDone()) << rec.All();
            const auto body = Contents(s);
            EXPECT_NE(std::string(body.begin(), body.end()).find("Private page"), std::string::npos);
        } else {
            EXPECT_EQ(s.GetTransferResult(), zul::http::kTlsErrorUntrustedIssuer) << rec.All();
        }
        EXPECT_FALSE(rec.statuses.empty());
        EXPECT_EQ(rec.All().find("secret"), std::string::npos) << rec.All();
    }
}
