// The peer socket against loopback servers, directly and through dante-server
// as SOCKS5 proxy (with and without a login; net/testservers/socks.sh).
#include "net/test_servers_win.h"
#include "testkit/threads_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "net/peer_socket_win.h"

namespace zul::net {
namespace {

using namespace std::chrono_literals;
using zul::testkit::Listener;

const int kEchoPort = testing::PeerTestPort(0);
const int kSilentPort = testing::PeerTestPort(1);
const int kClosingPort = testing::PeerTestPort(2);
const int kNothingPort = testing::PeerTestPort(3);
const int kSocksOpen = testing::SocksTestPort("open");
const int kSocksLogin = testing::SocksTestPort("login");

void Echo(SOCKET c) {
    char b[8192];
    for (;;) {
        const int r = ::recv(c, b, sizeof b, 0);
        if (r <= 0 || !zul::testkit::SendAll(c, b, r)) return;
    }
}

// Holds the connection open without a byte until released.
class Silence {
  public:
    void Serve(SOCKET) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, 60s, [this] { return released_; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> g(m_);
            released_ = true;
        }
        cv_.notify_all();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

class PeerSocket : public ::testing::Test {
  protected:
    void SetUp() override {
        zul::testkit::EnsureThreadRegistry();
        SetSocksSettingsSource([this] { return proxy; });
    }
    void TearDown() override { SetSocksSettingsSource(nullptr); }

    // Sends a pattern through an echo server and checks that it comes back whole.
    static void RoundTrip(TIUniSocket& s, std::size_t n) {
        const auto data = zul::testkit::Pattern(n, 3);
        std::vector<unsigned char> back(n);
        ASSERT_EQ(s.SendBuffer(data.data(), static_cast<int>(n)), static_cast<int>(n));
        ASSERT_EQ(s.ReceiveBuffer(back.data(), static_cast<int>(n)), static_cast<int>(n));
        EXPECT_EQ(back, data);
    }

    static std::pair<std::string, std::string> SocksLogin() {
        const char* bin = std::getenv("ZUL_BINARY_DIR");
        std::ifstream f(std::string(bin ? bin : ".") + "/testservers-socks/login.txt");
        std::string user, password;
        std::getline(f, user);
        std::getline(f, password);
        return {user, password};
    }

    SocksSettings proxy;
};

TEST_F(PeerSocket, DirectConnectionCarriesBytesBothWays) {
    Listener echo("127.0.0.1", kEchoPort, Echo);
    ASSERT_TRUE(echo.Ok());
    TIUniSocket s(nullptr);
    ASSERT_TRUE(s.Connect("127.0.0.1", nullptr, kEchoPort));
    EXPECT_TRUE(s.IsConnected());
    EXPECT_EQ(s.ViaProxy(), 0);
    EXPECT_EQ(s.Host(), "127.0.0.1");
    // A second connect leaves the connection alone.
    EXPECT_FALSE(s.Connect("127.0.0.1", nullptr, kEchoPort));
    EXPECT_TRUE(s.IsConnected());
    RoundTrip(s, 300000);
    EXPECT_EQ(echo.Accepted(), 1);
    s.Disconnect();
    EXPECT_FALSE(s.IsConnected());
}

TEST_F(PeerSocket, ProxyWithoutAddressConnectsDirectly) {
    proxy.use = true;
    Listener echo("127.0.0.1", kEchoPort, Echo);
    TIUniSocket s(nullptr);
    ASSERT_TRUE(s.Connect("127.0.0.1", nullptr, kEchoPort));
    EXPECT_EQ(s.ViaProxy(), 0);
    RoundTrip(s, 1000);
}

TEST_F(PeerSocket, RefusedAndUnknownHostsFail) {
    TIUniSocket s(nullptr);
    EXPECT_FALSE(s.Connect("127.0.0.1", nullptr, kNothingPort));
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(s.Connect("no-such-host.invalid", nullptr, 2332));
    EXPECT_EQ(s.SendBuffer("x", 1), -1);
}

TEST_F(PeerSocket, PeerThatClosesFailsTheReceive) {
    Listener closing("127.0.0.1", kClosingPort, [](SOCKET c) { (void)zul::testkit::SendAll(c, "abc", 3); });
    TIUniSocket s(nullptr);
    ASSERT_TRUE(s.Connect("127.0.0.1", nullptr, kClosingPort));
    char b[10];
    EXPECT_EQ(s.ReceiveBuffer(b, 10), -1); // three bytes came, then the end
    EXPECT_FALSE(s.IsConnected());
}

TEST_F(PeerSocket, SilentPeerFailsAfterTheIdleLimit) {
    Silence quiet;
    Listener silent("127.0.0.1", kSilentPort, [&](SOCKET c) { quiet.Serve(c); });
    TIUniSocket s(nullptr);
    ASSERT_TRUE(s.Connect("127.0.0.1", nullptr, kSilentPort));
    s.SetIdleLimit(400ms);
    char b[4];
    EXPECT_EQ(s.ReceiveBuffer(b, 4), -1);
    quiet.Release();
}

TEST_F(PeerSocket, StopRequestEndsAWaitingReceiveOnce) {
    Silence quiet;
    Listener silent("127.0.0.1", kSilentPort, [&](SOCKET c) { quiet.Serve(c); });
    TIUniSocket s(nullptr);
    ASSERT_TRUE(s.Connect("127.0.0.1", nullptr, kSilentPort));
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        s.SetStop(true);
    });
    char b[4];
    EXPECT_THROW((void)s.ReceiveBuffer(b, 4), TTerminateThrow);
    stopper.join();
    EXPECT_FALSE(s.StopRequested()); // one-shot: the receive that saw it cleared it
    quiet.Release();
}

TEST_F(PeerSocket, ThroughSocksWithoutLogin) {
    Listener echo("127.0.0.1", kEchoPort, Echo);
    proxy = {true, "127.0.0.1", kSocksOpen, "", ""};
    TIUniSocket s(nullptr);
    ASSERT_TRUE(s.Connect("127.0.0.1", nullptr, kEchoPort));
    EXPECT_EQ(s.ViaProxy(), 1);
    RoundTrip(s, 200000);
    EXPECT_EQ(echo.Accepted(), 1);

    // The proxy cannot reach the target: its reply refuses.
    TIUniSocket refused(nullptr);
    EXPECT_FALSE(refused.Connect("127.0.0.1", nullptr, kNothingPort));
    // A host name the request cannot carry is refused before anything is sent.
    TIUniSocket longName(nullptr);
    EXPECT_FALSE(longName.Connect(std::string(256, 'a'), nullptr, kEchoPort));
}

TEST_F(PeerSocket, ThroughSocksWithLogin) {
    const auto [user, password] = SocksLogin();
    ASSERT_FALSE(user.empty()) << "the SOCKS fixture wrote no login";
    Listener echo("127.0.0.1", kEchoPort, Echo);

    proxy = {true, "127.0.0.1", kSocksLogin, user, password};
    TIUniSocket s(nullptr);
    ASSERT_TRUE(s.Connect("127.0.0.1", nullptr, kEchoPort));
    EXPECT_EQ(s.ViaProxy(), 1);
    RoundTrip(s, 50000);

    // Wrong password: the sub-negotiation fails.
    proxy.password = password + "x";
    TIUniSocket wrong(nullptr);
    EXPECT_FALSE(wrong.Connect("127.0.0.1", nullptr, kEchoPort));
    // No login offered: the proxy accepts none of our methods (FF).
    proxy.login.clear();
    proxy.password.clear();
    TIUniSocket none(nullptr);
    EXPECT_FALSE(none.Connect("127.0.0.1", nullptr, kEchoPort));
    EXPECT_EQ(echo.Accepted(), 1);
}

} // namespace
} // namespace zul::net
